#pragma once

#include "engine/core/Context.h"
#include "engine/core/ObserverList.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vl::log {

//! The kind of a log message.
enum class Type { Message, Warning, Error };

//! One log record.
struct Item {
    //! Seconds since the log system was initialised, when the item was printed.
    float time = 0.F;
    std::string prefix;
    std::string message;
    Type type = Type::Message;

    bool operator==(const Item&) const = default;
};

//! Flag bit of toString(): put the time before the message.
constexpr std::size_t timeFlag = 1;

//! Flag bit of toString(): put the prefix before the message.
constexpr std::size_t prefixFlag = 2;

//! The text form of an item: the time with two decimals and a space (with timeFlag), the
//! prefix and ": " (with prefixFlag), "Warning: " or "ERROR: " by type, and the message.
std::string toString(const Item& item, std::size_t flags = timeFlag | prefixFlag);

//! Collects log messages from any thread and publishes them in batches from its tick.
class System : public system::ICoreSystem {
protected:
    void _init(const std::shared_ptr<system::Context>& context);

    System();

public:
    ~System() override;

    //! The context's log system if it has one, otherwise a new one (not registered).
    static std::shared_ptr<System> create(const std::shared_ptr<system::Context>& context);

    //! Queues an item; callable from any thread.
    void print(const std::string& prefix, const std::string& value, Type type = Type::Message);

    //! The batch published by the last tick.
    std::shared_ptr<observer::IList<Item>> observeLog() const;

    //! Publishes the items queued since the last tick, even when there are none.
    void tick() override;

    std::chrono::milliseconds getTickTime() const override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace vl::log
