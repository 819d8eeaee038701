#include "engine/core/Context.h"

#include "engine/core/AudioSystem.h"
#include "engine/core/FontSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/OS.h"
#include "engine/core/Timer.h"

#include <atomic>

namespace vl::system {

namespace {

std::atomic<Context::ClockFunction> clockFunction{nullptr};

} // namespace

void ICoreSystem::_init(const std::string& name, const std::shared_ptr<Context>& context) {
    _context = context;
    _name = name;
}

ICoreSystem::~ICoreSystem() {}

void ICoreSystem::tick() {}

std::chrono::milliseconds ICoreSystem::getTickTime() const {
    return std::chrono::milliseconds(0);
}

void Context::_init() {
    auto self = shared_from_this();

    // The log system comes first so that every later system finds it and logs its "Create"
    // line; it is also held apart so that it outlives the others at teardown.
    _logSystem = log::System::create(self);
    addSystem(_logSystem);

    // The machine this runs on, as the first item of the log.
    const auto info = os::getSystemInfo();
    _logSystem->print("vl::system::Context",
                      string::Format("\n    System: {0}\n    Cores:  {1}\n    RAM:    {2}GB")
                          .arg(info.name)
                          .arg(static_cast<unsigned long>(info.cores))
                          .arg(static_cast<unsigned long>(info.ramGB)),
                      log::Type::Message);

    // The systems that log through it, in order.
    addSystem(time::TimerSystem::create(self));
    addSystem(image::FontSystem::create(self));
    addSystem(audio::System::create(self));
}

Context::~Context() {
    _tickTimes.clear();
    // Tear the systems down in reverse registration order; their "Delete" lines still reach
    // the log system, which goes last.
    while (!_systems.empty()) {
        _systems.pop_back();
    }
    _logSystem.reset();
}

std::shared_ptr<Context> Context::create() {
    auto out = std::shared_ptr<Context>(new Context);
    out->_init();
    return out;
}

void Context::addSystem(const std::shared_ptr<ICoreSystem>& system) {
    if (!system) {
        return;
    }
    _systems.push_back(system);
    _tickTimes[system] = now();
}

void Context::log(const std::string& prefix, const std::string& value, log::Type type) {
    _logSystem->print(prefix, value, type);
}

void Context::tick() {
    // A callback run by a system's tick (a timer, a log observer) may drop the last reference
    // to the context; it goes away once this tick has ended.
    const auto self = weak_from_this().lock();
    const auto time = now();
    for (auto& [system, last] : _tickTimes) {
        const auto interval = system->getTickTime();
        if (interval.count() <= 0) {
            continue;
        }
        if (time >= last + interval) {
            system->tick();
            last = time;
        }
    }
}

void Context::setClock(ClockFunction value) {
    clockFunction.store(value);
}

Context::Clock::time_point Context::now() {
    if (const auto f = clockFunction.load(std::memory_order_relaxed)) {
        return f();
    }
    return Clock::now();
}

} // namespace vl::system
