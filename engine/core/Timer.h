#pragma once

#include "engine/core/ISystem.h"

#include <chrono>
#include <functional>
#include <memory>

namespace vl::time {

class Timer;

//! Ticks the timers on the thread that ticks the context.
class TimerSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>& context);

    TimerSystem();

public:
    ~TimerSystem() override;

    //! The context's timer system if it has one, otherwise a new one (not registered).
    static std::shared_ptr<TimerSystem> create(const std::shared_ptr<system::Context>& context);

    //! Registers a timer; the system keeps only a weak reference.
    void addTimer(const std::shared_ptr<Timer>& timer);

    //! Ticks every active timer in registration order and forgets the timers that are gone.
    void tick() override;

    std::chrono::milliseconds getTickTime() const override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! A one-shot or repeating timer, fired from the context's timer system.
class Timer : public std::enable_shared_from_this<Timer> {
protected:
    void _init(const std::shared_ptr<system::Context>& context);

    Timer();

public:
    ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    using TimePoint = std::chrono::steady_clock::time_point;
    using Callback = std::function<void()>;
    using TimeCallback = std::function<void(const TimePoint&, const std::chrono::microseconds&)>;

    //! Creates an inactive timer registered with the context's timer system (a context
    //! without one gives a timer that never fires).
    static std::shared_ptr<Timer> create(const std::shared_ptr<system::Context>& context);

    bool isRepeating() const;
    void setRepeating(bool);

    //! Starts (or restarts) the timer; the callback replaces the previous plain callback.
    void start(const std::chrono::microseconds& timeout, const Callback& callback);

    //! Starts (or restarts) the timer; the callback, given the time of the firing and the
    //! elapsed time, replaces the previous time callback.
    void start(const std::chrono::microseconds& timeout, const TimeCallback& callback);

    //! Stops the timer; it keeps its callbacks and can be started again.
    void stop();

    bool isActive() const;
    const std::chrono::microseconds& getTimeout() const;

    //! Fires the timer when its timeout has passed; called by the timer system.
    void tick();

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace vl::time
