#include "app/media/vlrcontroller.h"

#include "mediatestsupport.h"

#include "app/media/vlrtimeunitsmodel.h"

#include <engine/core/Context.h>
#include <engine/io/Cache.h>
#include <engine/io/System.h>
#include <engine/timeline/System.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <thread>

using VlrControllerTest = MediaTest;

TEST_F(VlrControllerTest, TicksTheContextFromTheEventLoop) {
    VlrController* controller = GetVlrController();
    // Without a context the ticks do nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->GetContext());
    auto context = vl::system::Context::create();
    vl::timeline::init(context);
    controller->SetContext(context);
    EXPECT_EQ(context, controller->GetContext());
    ASSERT_TRUE(controller->GetTimeUnitsModel());
    EXPECT_EQ(104857600U, context->getSystem<vl::io::System>()->getCache()->getMax());

    // The log system publishes only from its tick, which the holder's timer drives.
    std::vector<std::string> messages;
    auto observer = vl::observer::ListObserver<vl::log::Item>::create(
        context->getSystem<vl::log::System>()->observeLog(),
        [&messages](const std::vector<vl::log::Item>& items) {
            for (const auto& item : items) {
                messages.push_back(item.prefix + ": " + item.message);
            }
        },
        vl::observer::CallbackAction::SkipNow);
    context->log("vl::test", "ticked", vl::log::Type::Message);
    const auto seen = [&messages] {
        return std::find(messages.begin(), messages.end(), "vl::test: ticked") != messages.end();
    };
    for (int i = 0; i < 100 && !seen(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(seen());
    // The missing font resource is reported under the holder's own prefix.
    EXPECT_NE(messages.end(),
              std::find(messages.begin(), messages.end(), "VlrController: Cannot open font"));
}

TEST_F(VlrControllerTest, LineRedactsSecretsWhereverTheyStand) {
    vl::log::Item item;
    item.time = 1.0F;
    item.prefix = "p";
    item.message = "{\"ffmpeg/encryptionckey\": \"abc\"} FFmpeg/EncryptionIvec:def";
    EXPECT_EQ("[VLR] 1.00 p: {\"ffmpeg/encryptionckey\": \"(redacted)\"} "
              "FFmpeg/EncryptionIvec:(redacted)",
              VlrController::LogLine(item));
    item.message = "FFmpeg/EncryptionCkey";
    EXPECT_EQ("[VLR] 1.00 p: FFmpeg/EncryptionCkey", VlrController::LogLine(item));
}

TEST_F(VlrControllerTest, TimeLabelsFollowTheTimeStyle) {
    auto context = vl::system::Context::create();
    GetVlrController()->SetContext(context);
    auto model = GetVlrController()->GetTimeUnitsModel();
    ApplicationState* state = GetApplicationState();
    state->frameCountFirstFrame = 1;
    state->timeCodeStyle = 0;
    EXPECT_EQ("43", model->getLabel(opentime::RationalTime(42, 24)));
    state->timeCodeStyle = 5;
    EXPECT_EQ("43", model->getLabel(opentime::RationalTime(42, 24)));
    state->timeCodeStyle = 2;
    EXPECT_EQ("00:00:01:18", model->getLabel(opentime::RationalTime(42, 24)));
    state->timeCodeStyle = 1;
    EXPECT_EQ("00:00:01", model->getLabel(opentime::RationalTime(42, 24)));
    state->timeCodeStyle = 3;
    EXPECT_EQ("02'+ 11", model->getLabel(opentime::RationalTime(42, 24)));

    int calls = 0;
    auto observer = vl::observer::ValueObserver<bool>::create(
        model->observeTimeUnitsChanged(), [&calls](const bool&) { ++calls; },
        vl::observer::CallbackAction::SkipNow);
    model->updateTimeUnits();
    model->updateTimeUnits();
    EXPECT_EQ(2, calls);
}
