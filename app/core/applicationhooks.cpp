#include "app/core/applicationhooks.h"

// Never destroyed: the neighbours that empty their slots when they go may outlive every other
// static at the end of the program.
ApplicationHooks& GetApplicationHooks() {
    static auto* hooks = new ApplicationHooks();
    return *hooks;
}

void ResetApplicationHooksForTests() {
    GetApplicationHooks() = ApplicationHooks();
}
