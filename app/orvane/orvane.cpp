#include "app/orvane/orvane.h"

#include "app/core/applicationhooks.h"

#include <memory>

namespace {

std::unique_ptr<Orvane>& orvaneInstance() {
    static std::unique_ptr<Orvane> instance;
    return instance;
}

} // namespace

QStringList Orvane::CheckOrvaneAppDirs() {
    return callHook(GetApplicationHooks().orvaneAppDirs, QStringList());
}

Orvane* OrvaneInstance() {
    auto& instance = orvaneInstance();
    if (!instance) {
        instance = std::make_unique<Orvane>();
    }
    return instance.get();
}

void ResetOrvaneForTests() {
    orvaneInstance().reset();
}
