#include "app/core/applicationhooks.h"

namespace {

std::unique_ptr<ApplicationHooks>& hooksInstance() {
    static std::unique_ptr<ApplicationHooks> instance;
    return instance;
}

} // namespace

ApplicationHooks& GetApplicationHooks() {
    auto& instance = hooksInstance();
    if (!instance) {
        instance = std::make_unique<ApplicationHooks>();
    }
    return *instance;
}

void ResetApplicationHooksForTests() {
    hooksInstance().reset();
}
