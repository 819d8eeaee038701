/*
 * Checks that a ContextObject drives the context's tick from Qt's event loop, by queuing a log
 * item and waiting until an observer sees it.
 */
#include "engine/qt/ContextObject.h"

#include "QtTestSupport.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vl;

TEST(QtContextObject, TicksTheContextFromTheEventLoop) {
    // The application comes first because Qt timers need its event loop.
    qt::test::app();
    auto context = system::Context::create();
    auto logSystem = context->getSystem<log::System>();
    bool published = false;
    auto observer = observer::ListObserver<log::Item>::create(
        logSystem->observeLog(),
        [&published](const std::vector<log::Item>& items) {
            for (const auto& item : items) {
                // The flag only ever turns on, so later batches without the item cannot clear it.
                published |= "tick" == item.prefix;
            }
        },
        observer::CallbackAction::SkipNow);
    context->log("tick", "message", log::Type::Message);

    qt::ContextObject object(context);
    EXPECT_EQ(context, object.context());
    // The log system publishes what was queued from its tick, which only the timer calls here.
    EXPECT_TRUE(QTest::qWaitFor([&published] { return published; }, 30000));
}
