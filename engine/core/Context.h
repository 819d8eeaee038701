#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace log {

class System;
enum class Type;

} // namespace log

namespace system {

class Context;

//! The base of everything a context holds: a name, the owning context and an optional tick.
class ICoreSystem : public std::enable_shared_from_this<ICoreSystem> {
protected:
    void _init(const std::string& name, const std::shared_ptr<Context>& context);

    ICoreSystem() = default;

public:
    virtual ~ICoreSystem();

    //! Called by the context once the tick interval has passed; does nothing here.
    virtual void tick();

    //! The tick interval; zero or less means the system is never ticked.
    virtual std::chrono::milliseconds getTickTime() const;

    const std::string& getName() const { return _name; }
    const std::weak_ptr<Context>& getContext() const { return _context; }

protected:
    std::weak_ptr<Context> _context;
    std::string _name;
};

//! The engine's root object: it owns the process-wide systems and ticks them from the GUI
//! thread.
class Context : public std::enable_shared_from_this<Context> {
protected:
    void _init();

    Context() = default;

public:
    ~Context();

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    //! Creates the context with its log and timer systems (and the other core systems).
    static std::shared_ptr<Context> create();

    //! Appends a system to the system list and stamps its last tick with the current time.
    void addSystem(const std::shared_ptr<ICoreSystem>& system);

    //! The first registered system that is a T, or an empty pointer.
    template <typename T>
    std::shared_ptr<T> getSystem() const;

    //! Prints an item to the log system.
    void log(const std::string& prefix, const std::string& value, log::Type type);

    //! Ticks every system whose interval has passed since its last tick.
    void tick();

    //! The clock that drives the context ticks, the timers and the log times.
    using Clock = std::chrono::steady_clock;
    using ClockFunction = Clock::time_point (*)();

    //! Replaces the steady clock (for tests); an empty function restores it.
    static void setClock(ClockFunction);

    //! The current time of the clock.
    static Clock::time_point now();

private:
    std::shared_ptr<log::System> _logSystem;
    std::vector<std::shared_ptr<ICoreSystem>> _systems;
    std::map<std::shared_ptr<ICoreSystem>, Clock::time_point> _tickTimes;
};

template <typename T>
inline std::shared_ptr<T> Context::getSystem() const {
    for (const auto& system : _systems) {
        if (auto out = std::dynamic_pointer_cast<T>(system)) {
            return out;
        }
    }
    return nullptr;
}

} // namespace system
} // namespace vl
