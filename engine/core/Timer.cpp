#include "engine/core/Timer.h"

#include <cstdint>
#include <vector>

namespace vl::time {

struct TimerSystem::Private {
    std::vector<std::weak_ptr<Timer>> timers;
};

TimerSystem::TimerSystem()
    : _p(new Private) {}

TimerSystem::~TimerSystem() {}

void TimerSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::time::TimerSystem", context);
}

std::shared_ptr<TimerSystem> TimerSystem::create(const std::shared_ptr<system::Context>& context) {
    if (context) {
        if (auto out = context->getSystem<TimerSystem>()) {
            return out;
        }
    }
    auto out = std::shared_ptr<TimerSystem>(new TimerSystem);
    out->_init(context);
    return out;
}

void TimerSystem::addTimer(const std::shared_ptr<Timer>& timer) {
    _p->timers.push_back(timer);
}

void TimerSystem::tick() {
    // A callback may drop the last reference to the context and with it this system.
    const auto self = weak_from_this().lock();
    // The size is read again on every step: a callback may register new timers, which are
    // reached in the same pass.
    for (std::size_t i = 0; i < _p->timers.size();) {
        if (auto timer = _p->timers[i].lock()) {
            // The strong reference keeps the timer alive through its own callbacks.
            if (timer->isActive()) {
                timer->tick();
            }
            ++i;
        } else {
            _p->timers.erase(_p->timers.begin() + i);
        }
    }
}

std::chrono::milliseconds TimerSystem::getTickTime() const {
    return std::chrono::milliseconds(1);
}

struct Timer::Private {
    bool repeating = false;
    bool active = false;
    std::chrono::microseconds timeout = std::chrono::microseconds(0);
    Callback callback;
    TimeCallback timeCallback;
    TimePoint startTime;

    // Counted up by every start() that replaces the callback of that form.
    uint64_t callbackSerial = 0;
    uint64_t timeCallbackSerial = 0;
};

namespace {

// Calls a callback held in a slot that the callback itself may replace (a restart from inside
// the callback). The callback is moved out of the slot while it runs, so replacing the slot
// never destroys the running function; afterwards it goes back unless it was replaced.
template <typename F, typename... Args>
void callFromSlot(F& slot, const uint64_t& serial, Args&&... args) {
    struct Restore {
        F& slot;
        const uint64_t& serial;
        const uint64_t start;
        F f;
        ~Restore() {
            if (serial == start) {
                slot.swap(f);
            }
        }
    } running{slot, serial, serial, F()};
    running.f.swap(slot);
    running.f(std::forward<Args>(args)...);
}

} // namespace

Timer::Timer()
    : _p(new Private) {}

Timer::~Timer() {}

void Timer::_init(const std::shared_ptr<system::Context>& context) {
    if (!context) {
        return;
    }
    if (auto timerSystem = context->getSystem<TimerSystem>()) {
        timerSystem->addTimer(shared_from_this());
    }
}

std::shared_ptr<Timer> Timer::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<Timer>(new Timer);
    out->_init(context);
    return out;
}

bool Timer::isRepeating() const {
    return _p->repeating;
}

void Timer::setRepeating(bool value) {
    _p->repeating = value;
}

void Timer::start(const std::chrono::microseconds& timeout, const Callback& callback) {
    _p->active = true;
    _p->timeout = timeout;
    _p->callback = callback;
    ++_p->callbackSerial;
    _p->startTime = system::Context::now();
}

void Timer::start(const std::chrono::microseconds& timeout, const TimeCallback& callback) {
    _p->active = true;
    _p->timeout = timeout;
    _p->timeCallback = callback;
    ++_p->timeCallbackSerial;
    _p->startTime = system::Context::now();
}

void Timer::stop() {
    _p->active = false;
}

bool Timer::isActive() const {
    return _p->active;
}

const std::chrono::microseconds& Timer::getTimeout() const {
    return _p->timeout;
}

void Timer::tick() {
    const auto now = system::Context::now();
    if (now < _p->startTime + _p->timeout) {
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - _p->startTime);

    // Re-arm or deactivate before the callbacks, so that a callback which restarts or stops
    // the timer has the last word.
    if (_p->repeating) {
        _p->startTime = now;
    } else {
        _p->active = false;
    }

    if (_p->callback) {
        callFromSlot(_p->callback, _p->callbackSerial);
    }
    if (_p->timeCallback) {
        callFromSlot(_p->timeCallback, _p->timeCallbackSerial, now, elapsed);
    }
}

} // namespace vl::time
