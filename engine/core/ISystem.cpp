/*
 * Logs a system's creation, messages and destruction through a weakly held log system, which
 * systems therefore don't keep alive.
 */
#include "engine/core/ISystem.h"

namespace vl::system {

void ISystem::_init(const std::string& name, const std::shared_ptr<Context>& context) {
    ICoreSystem::_init(name, context);
    if (context) {
        _logSystem = context->getSystem<log::System>();
    }
    // Without a context the pointer stays empty on a first call, and "Create" is skipped.
    if (auto logSystem = _logSystem.lock()) {
        logSystem->print(name, "Create", log::Type::Message);
    }
}

ISystem::~ISystem() {
    if (auto logSystem = _logSystem.lock()) {
        logSystem->print(_name, "Delete", log::Type::Message);
    }
}

void ISystem::_log(const std::string& value, log::Type type) {
    if (auto logSystem = _logSystem.lock()) {
        logSystem->print(_name, value, type);
    }
}

} // namespace vl::system
