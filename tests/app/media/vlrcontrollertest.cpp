/*
 * Checks the holder of the engine context: the log file it writes, the ticks it runs from Qt's
 * event loop, and the labels of its time units model. The tests give it a fresh context where they
 * need one, then either tick the log system directly or spin the event loop until the effect
 * shows. A settable clock makes the log times predictable. Ticks are registered on the class, not
 * on one holder, so they outlast a reset and must be removed by their id.
 */
#include "app/media/vlrcontroller.h"

#include "mediatestsupport.h"

#include "app/media/vlrtimeunitsmodel.h"

#include "tests/app/support/apptestsupport.h"

#include <engine/core/Context.h>
#include <engine/io/Cache.h>
#include <engine/io/System.h>
#include <engine/timeline/System.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Kept outside the fixture because the engine takes its clock as a plain function, which can read
// only shared state.
std::chrono::steady_clock::time_point clockBase;
std::chrono::milliseconds clockOffset{0};

std::chrono::steady_clock::time_point testClock() {
    return clockBase + clockOffset;
}

QString logPath() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           "/Mirelo Player/log.txt";
}

class VlrControllerTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // A user's documents folder exists; the holder makes only its own folder inside it.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }
    void TearDown() override {
        MediaTest::TearDown();
        // The clock is set for the whole process, so later tests would otherwise go on reading the
        // frozen time.
        vl::system::Context::setClock(nullptr);
    }
};

} // namespace

TEST_F(VlrControllerTest, EngineLogLinesHaveThePrefixTimeAndType) {
    clockBase = std::chrono::steady_clock::now();
    clockOffset = std::chrono::milliseconds(0);
    // Set before the context is created, so that the context counts its time from `clockBase` and
    // the offset below is the time since its start.
    vl::system::Context::setClock(&testClock);
    auto context = vl::system::Context::create();
    vl::timeline::init(context);

    VlrController* controller = GetVlrController();
    EXPECT_FALSE(controller->GetContext());
    controller->SetContext(context);
    EXPECT_EQ(context, controller->GetContext());
    ASSERT_TRUE(controller->GetTimeUnitsModel());
    EXPECT_EQ(104857600U, context->getSystem<vl::io::System>()->getCache()->getMax());

    // 12345 ms are 12.345 seconds, which the log prints with two decimals as 12.35.
    clockOffset = std::chrono::milliseconds(12345);
    context->log("vl::test", "a warning", vl::log::Type::Warning);
    context->log("vl::test", "an error", vl::log::Type::Error);
    context->log("vl::test", "a message", vl::log::Type::Message);
    // The two secrets differ in form: one follows ": " and ends at a comma, the other follows "="
    // and ends at a space. Only the values may go; the separators and the thread count stay.
    context->log("vl::ffmpeg::Read",
                 "Options: FFmpeg/EncryptionCkey: 00112233445566778899aabbccddeeff, "
                 "FFmpeg/EncryptionIvec=0011223344556677 FFmpeg/ThreadCount: 4",
                 vl::log::Type::Message);
    // Log items are handed out on a tick, so this brings them to the file without running the
    // event loop.
    context->getSystem<vl::log::System>()->tick();

    const QStringList lines = mirelo::apptest::readTextFile(logPath()).split('\n');
    EXPECT_TRUE(lines.contains("[VLR] 12.35 vl::test: Warning: a warning"));
    EXPECT_TRUE(lines.contains("[VLR] 12.35 vl::test: ERROR: an error"));
    EXPECT_TRUE(lines.contains("[VLR] 12.35 vl::test: a message"));
    EXPECT_TRUE(lines.contains("[VLR] 12.35 vl::ffmpeg::Read: Options: FFmpeg/EncryptionCkey: "
                               "(redacted), FFmpeg/EncryptionIvec=(redacted) "
                               "FFmpeg/ThreadCount: 4"))
        << lines.join("\n").toStdString();
    const QRegularExpression format("^\\[VLR\\] \\d+\\.\\d\\d \\S+: .*$");
    // An item whose message holds line breaks goes on over several lines; each item starts
    // with the prefix.
    EXPECT_TRUE(lines.first().startsWith("[VLR] "));
    for (const QString& line : lines) {
        if (line.startsWith("[VLR]")) {
            EXPECT_TRUE(format.match(line).hasMatch()) << line.toStdString();
        }
    }
    // The time display's font is among the resources: nothing to report.
    EXPECT_TRUE(lines.filter("Cannot open font").isEmpty());
    // Searches the whole file, so a secret left on a line not compared above is found too.
    EXPECT_FALSE(mirelo::apptest::readTextFile(logPath()).contains("00112233"));

    // The next run starts an empty log.
    ResetVlrControllerForTests();
    GetVlrController();
    EXPECT_TRUE(mirelo::apptest::readTextFile(logPath()).isEmpty());
}

TEST_F(VlrControllerTest, TicksTheContextFromTheEventLoop) {
    VlrController* controller = GetVlrController();
    // Without a context the ticks do nothing.
    QCoreApplication::processEvents();
    auto context = vl::system::Context::create();
    controller->SetContext(context);
    context->log("vl::test", "ticked", vl::log::Type::Message);
    // Stops as soon as the line is in the file, and gives up after 100 rounds, so a missing tick
    // fails the test instead of hanging it.
    for (int i = 0; i < 100 && !mirelo::apptest::readTextFile(logPath()).contains("ticked"); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns when nothing is pending, so the pause gives the next tick time to
        // come due.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(mirelo::apptest::readTextFile(logPath()).contains("vl::test: ticked"));
}

TEST_F(VlrControllerTest, AddedTicksRunOnTheTickUntilRemovedAlsoOnAHolderMadeAnew) {
    GetVlrController();
    int first = 0;
    int second = 0;
    const int firstId = VlrController::AddTick([&first] { ++first; });
    const int secondId = VlrController::AddTick([&second] { ++second; });
    // Returns whether or not the condition was met, after 200 rounds at most; the checks that
    // follow it decide.
    auto spin = [](const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    // Without a context the added ticks run all the same.
    spin([&] { return first >= 2 && second >= 2; });
    EXPECT_GE(first, 2);
    EXPECT_GE(second, 2);
    VlrController::RemoveTick(firstId);
    // Taken after the removal, so any later call of the first tick would make the last comparison
    // fail.
    const int firstAtRemoval = first;
    ResetVlrControllerForTests();
    GetVlrController();
    // Counted from the new holder on, so the two further calls must come from its ticks.
    const int secondBefore = second;
    spin([&] { return second >= secondBefore + 2; });
    EXPECT_GE(second, secondBefore + 2);
    EXPECT_EQ(firstAtRemoval, first);
    // The tick holds a reference to a local variable and would outlive it if it stayed registered.
    VlrController::RemoveTick(secondId);
}

TEST_F(VlrControllerTest, LineRedactsSecretsWhereverTheyStand) {
    vl::log::Item item;
    item.time = 1.0F;
    item.prefix = "p";
    // Covers a lower-case name in JSON, whose quotes must survive around the redacted value, and a
    // value right after the colon with no space.
    item.message = "{\"ffmpeg/encryptionckey\": \"abc\"} FFmpeg/EncryptionIvec:def";
    EXPECT_EQ("[VLR] 1.00 p: {\"ffmpeg/encryptionckey\": \"(redacted)\"} "
              "FFmpeg/EncryptionIvec:(redacted)",
              VlrController::LogLine(item));
    // A name with no separator and no value has nothing to hide and stays as it is.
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
    // Frame 42 counted from a first frame of 1 is 43.
    EXPECT_EQ("43", model->getLabel(opentime::RationalTime(42, 24)));
    state->timeCodeStyle = 5;
    EXPECT_EQ("43", model->getLabel(opentime::RationalTime(42, 24)));
    state->timeCodeStyle = 2;
    // 42 frames at 24 per second are one second and 18 frames; the first frame number is not added
    // here.
    EXPECT_EQ("00:00:01:18", model->getLabel(opentime::RationalTime(42, 24)));
    state->timeCodeStyle = 1;
    EXPECT_EQ("00:00:01", model->getLabel(opentime::RationalTime(42, 24)));
    state->timeCodeStyle = 3;
    // Feet and frames at 16 frames to the foot, with the first frame number added: 43 = 2 × 16 +
    // 11.
    EXPECT_EQ("02'+ 11", model->getLabel(opentime::RationalTime(42, 24)));

    int calls = 0;
    // SkipNow leaves out the call at creation, so only the updates below are counted. The observer
    // is kept in a variable because the subscription ends with it.
    auto observer = vl::observer::ValueObserver<bool>::create(
        model->observeTimeUnitsChanged(), [&calls](const bool&) { ++calls; },
        vl::observer::CallbackAction::SkipNow);
    model->updateTimeUnits();
    model->updateTimeUnits();
    // Each update notifies, even though no setting changed between the two.
    EXPECT_EQ(2, calls);
}
