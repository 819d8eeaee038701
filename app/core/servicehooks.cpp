#include "app/core/servicehooks.h"

// Never destroyed: the neighbours that empty their slots when they go may outlive every other
// static at the end of the program.
ServiceHooks& GetServiceHooks() {
    static auto* hooks = new ServiceHooks();
    return *hooks;
}
