/*
 * Follows messages from a system through its context to the log system, and checks that logging
 * does no harm when the context has gone or there never was one.
 */
#include "engine/core/ISystem.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using vl::system::Context;

namespace {

// Makes _log callable from the tests through write.
class LoggingSystem : public vl::system::ISystem {
public:
    static std::shared_ptr<LoggingSystem> create(const std::shared_ptr<Context>& context) {
        auto out = std::shared_ptr<LoggingSystem>(new LoggingSystem);
        out->_init("LoggingSystem", context);
        return out;
    }

    void write(const std::string& value, vl::log::Type type) { _log(value, type); }
};

} // namespace

TEST(ISystem, LogsCreateMessagesAndDeleteUnderItsName) {
    auto context = Context::create();
    auto logSystem = context->getSystem<vl::log::System>();
    // Ticking here first keeps start-up messages out of the list read below, which must hold just
    // what this system logged between the two ticks.
    logSystem->tick();

    auto system = LoggingSystem::create(context);
    system->write("Careful", vl::log::Type::Warning);
    // Releasing the system logs its Delete line, so this has to come before the tick that
    // publishes it.
    system.reset();
    logSystem->tick();

    std::vector<std::string> lines;
    for (const auto& item : logSystem->observeLog()->get()) {
        // The audio system's device-poll thread logs its first scan at a time of its own.
        if (item.prefix != "vl::audio::System") {
            lines.push_back(vl::log::toString(item, vl::log::prefixFlag));
        }
    }
    const std::vector<std::string> expected = {
        "LoggingSystem: Create", "LoggingSystem: Warning: Careful", "LoggingSystem: Delete"};
    EXPECT_EQ(lines, expected);
}

TEST(ISystem, DropsMessagesOnceTheLogSystemIsGone) {
    auto context = Context::create();
    auto system = LoggingSystem::create(context);
    context.reset();
    // The system does not keep its context alive.
    EXPECT_TRUE(system->getContext().expired());
    system->write("Nobody listens", vl::log::Type::Error);
    system.reset(); // its "Delete" line is dropped as well
}

TEST(ISystem, WithoutContextLogsNothing) {
    auto system = LoggingSystem::create(nullptr);
    system->write("Nobody listens", vl::log::Type::Message);
    // The name is set even without a context.
    EXPECT_EQ(system->getName(), "LoggingSystem");
}
