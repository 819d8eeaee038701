#include "app/core/servicehooks.h"

ServiceHooks& GetServiceHooks() {
    static ServiceHooks hooks;
    return hooks;
}
