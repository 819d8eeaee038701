/*
 * Stamps each printed message with its age since start-up, queues it, and hands the whole queue to
 * the observed list on every tick. print() and tick() share the queue under one mutex. _init() has
 * to run before either of them, as it sets the start time and creates the list.
 */
#include "engine/core/Log.h"

#include <charconv>
#include <mutex>
#include <vector>

namespace vl::log {

std::string toString(const Item& item, std::size_t flags) {
    std::string out;
    if (flags & timeFlag) {
        // A float in fixed notation has at most 39 digits before the point, so 64 bytes also hold
        // a sign and two decimals; 1.5 gives "1.50".
        char buf[64];
        const auto r =
            std::to_chars(buf, buf + sizeof(buf), item.time, std::chars_format::fixed, 2);
        out.append(buf, r.ptr);
        out += ' ';
    }
    if (flags & prefixFlag) {
        out += item.prefix;
        out += ": ";
    }
    switch (item.type) {
        case Type::Warning:
            out += "Warning: ";
            break;
        case Type::Error:
            out += "ERROR: ";
            break;
        default:
            break;
    }
    out += item.message;
    return out;
}

struct System::Private {
    system::Context::Clock::time_point startTime;
    std::shared_ptr<observer::List<Item>> log;
    std::vector<Item> queue;
    std::mutex mutex;
};

System::System()
    : _p(new Private) {}

// Defined here, where Private is complete, because unique_ptr needs the whole type to delete it.
System::~System() {}

void System::_init(const std::shared_ptr<system::Context>& context) {
    ICoreSystem::_init("vl::log::System", context);
    _p->startTime = system::Context::now();
    _p->log = observer::List<Item>::create();
}

std::shared_ptr<System> System::create(const std::shared_ptr<system::Context>& context) {
    if (context) {
        if (auto out = context->getSystem<System>()) {
            return out;
        }
    }
    auto out = std::shared_ptr<System>(new System);
    out->_init(context);
    return out;
}

void System::print(const std::string& prefix, const std::string& value, Type type) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
        system::Context::now() - _p->startTime);
    Item item{static_cast<float>(elapsed.count()) / 1000000000.F, prefix, value, type};
    std::lock_guard<std::mutex> lock(_p->mutex);
    _p->queue.push_back(std::move(item));
}

std::shared_ptr<observer::IList<Item>> System::observeLog() const {
    return _p->log;
}

void System::tick() {
    std::vector<Item> batch;
    {
        // The swap keeps the lock short and empties the queue. Publishing after the release lets
        // an observer call print() without locking a mutex its own thread already holds.
        std::lock_guard<std::mutex> lock(_p->mutex);
        batch.swap(_p->queue);
    }
    _p->log->setAlways(std::move(batch));
}

std::chrono::milliseconds System::getTickTime() const {
    return std::chrono::milliseconds(100);
}

} // namespace vl::log
