/*
 * Runs the audio system on an SDL driver without hardware and follows it mainly through its log.
 * The fixture picks the driver through the environment, start then creates the context and
 * collects the system's log lines as they are published by ticks, and the teardown ends the
 * context before restoring the variable. The tests cover the device lists, the end of the poll
 * thread, signal handlers, a failed start and SDL audio shared by two contexts.
 */
#include "engine/core/AudioSystem.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <future>
#include <thread>

using namespace std::chrono_literals;
using vl::audio::DeviceID;
using vl::audio::DeviceInfo;
using vl::audio::System;
using vl::system::Context;

namespace {

// Runs with SDL's "dummy" driver (or another one named in the environment), and collects
// every log line of the audio system.
class AudioSystemTest : public ::testing::Test {
protected:
    // Only the variable is set here; the context waits for start, so a test can still name another
    // driver before SDL reads it.
    void SetUp() override { useDriver("dummy"); }
    void TearDown() override {
        // The context goes first, so the audio system shuts down while its driver is still the one
        // named.
        context.reset();
        if (saved) {
            setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

    void useDriver(const std::string& name) {
        // Only the first call records the old value; a test that changes the driver again would
        // otherwise save the "dummy" from SetUp.
        if (!saved) {
            const char* value = std::getenv("SDL_AUDIODRIVER");
            saved = std::make_shared<std::string>(value ? value : "");
        }
        setenv("SDL_AUDIODRIVER", name.c_str(), 1);
    }

    void start() {
        context = Context::create();
        log = context->getSystem<vl::log::System>();
        observer = vl::observer::ListObserver<vl::log::Item>::create(
            log->observeLog(),
            [this](const std::vector<vl::log::Item>& items) {
                for (const auto& item : items) {
                    if (item.prefix == "vl::audio::System") {
                        items_.push_back(item);
                    }
                }
            },
            vl::observer::CallbackAction::SkipNow);
        // Publishes what was logged while the context was being created, such as the "Create"
        // line, which the tests expect first.
        log->tick();
    }

    // Publishes the log until a line of the audio system starts with "text", or gives up
    // after a generous time.
    bool waitFor(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            log->tick();
            // The whole list is searched after each tick, so a line that came before the call
            // counts too.
            for (const auto& item : items_) {
                if (item.message.rfind(text, 0) == 0) {
                    return true;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& item : items_) {
            out.push_back(item.message);
        }
        return out;
    }

    // Matches the whole message. The pointer leads into items_, so it must not be kept across a
    // tick, which may add items and move them.
    const vl::log::Item* find(const std::string& text) const {
        for (const auto& item : items_) {
            if (item.message == text) {
                return &item;
            }
        }
        return nullptr;
    }

    std::shared_ptr<std::string> saved;
    std::shared_ptr<Context> context;
    std::shared_ptr<vl::log::System> log;
    std::shared_ptr<vl::observer::ListObserver<vl::log::Item>> observer;
    std::vector<vl::log::Item> items_;
};

const vl::audio::Info preferred(2, vl::audio::DataType::F32, 48000);

} // namespace

TEST(AudioDevice, EqualityComparesNumberNameAndFormat) {
    EXPECT_EQ(DeviceID(), (DeviceID{-1, ""}));
    EXPECT_NE((DeviceID{0, "A"}), (DeviceID{1, "A"}));
    EXPECT_NE((DeviceID{0, "A"}), (DeviceID{0, "B"}));
    const DeviceInfo device{{0, "A"}, preferred};
    DeviceInfo other = device;
    EXPECT_EQ(other, device);
    other.info.name = "Other";
    EXPECT_NE(other, device);
    other = device;
    other.info.sampleRate = 44100;
    EXPECT_NE(other, device);
    EXPECT_EQ(DeviceInfo().info, vl::audio::Info());
}

TEST_F(AudioSystemTest, ListsDriversAndDevicesAndLogsThem) {
    start();
    auto system = context->getSystem<System>();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getName(), "vl::audio::System");
    EXPECT_EQ(system->getTickTime(), 500ms);
    EXPECT_EQ(System::create(context), system) << "the registered system is returned";

    const auto& drivers = system->getDrivers();
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "dummy"), drivers.end());

    const auto& devices = system->getDevices();
    ASSERT_FALSE(devices.empty()) << "the dummy driver has one output device";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // The number is the position in the list, counted from 0.
        EXPECT_EQ(devices[i].id.number, static_cast<int>(i));
        EXPECT_EQ(devices[i].info, preferred);
    }
    // The default device is not an entry of the list: it has number -1 and an empty name.
    EXPECT_EQ(system->getDefaultDevice(), (DeviceInfo{DeviceID(), preferred}));
    EXPECT_EQ(system->observeDevices()->get(), devices);
    EXPECT_EQ(system->observeDefaultDevice()->get(), system->getDefaultDevice());

    // Both lines are awaited before messages takes its copy, since lines published later would be
    // missing from it.
    ASSERT_TRUE(waitFor("Default device: "));
    ASSERT_TRUE(waitFor("\n    Device: "));
    const auto lines = messages();
    ASSERT_GE(lines.size(), 5u);
    std::string driverLine = "Audio drivers: ";
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        driverLine += (i > 0 ? ", " : "") + drivers[i];
    }
    // The first three lines have fixed places; the device list and the default device are looked
    // up by text, so their order does not matter.
    EXPECT_EQ(lines[0], "Create");
    EXPECT_EQ(lines[1], driverLine);
    EXPECT_EQ(lines[2], "Current audio driver: dummy");
    std::string list;
    for (const auto& device : devices) {
        list += "\n    Device: " + std::to_string(device.id.number) + " " + device.id.name +
                "\n      Channels: 2\n      Data type: F32\n      Sample rate: 48000";
    }
    EXPECT_TRUE(find(list)) << list;
    // The space after -1 stands before the empty device name.
    EXPECT_TRUE(find("Default device: -1 \n      Channels: 2\n      Data type: F32\n"
                     "      Sample rate: 48000"));
    for (const auto& item : items_) {
        EXPECT_EQ(item.type, vl::log::Type::Message) << item.message;
    }

    // Unchanged devices publish nothing and are not logged again.
    bool called = false;
    auto devicesObserver = vl::observer::ListObserver<DeviceInfo>::create(
        system->observeDevices(), [&](const std::vector<DeviceInfo>&) { called = true; },
        vl::observer::CallbackAction::SkipNow);
    // Both observers skip the call on creation, so the flag can be set only by something published
    // during the tick below.
    auto defaultObserver = vl::observer::ValueObserver<DeviceInfo>::create(
        system->observeDefaultDevice(), [&](const DeviceInfo&) { called = true; },
        vl::observer::CallbackAction::SkipNow);
    system->tick();
    EXPECT_FALSE(called);
    const std::size_t count = items_.size();
    log->tick();
    EXPECT_EQ(items_.size(), count);
}

TEST_F(AudioSystemTest, ShutdownEndsThePollThreadWait) {
    start();
    ASSERT_TRUE(waitFor("Default device: "));
    // Let the poll thread reach its one-second wait, then tear the context down on another
    // thread; it must come back (a lost wake-up or a join that never ends would hang).
    std::this_thread::sleep_for(50ms);
    auto system = context->getSystem<System>();
    std::weak_ptr<System> weak = system;
    // The test gives up its own pointers to the system, the log and the observer; a pointer left
    // here would keep the system alive and the weak pointer would not expire.
    system.reset();
    log.reset();
    observer.reset();
    // The context moves into the task, so its last reference ends on that thread and the fixture's
    // pointer is left null for TearDown. The lambda is mutable because reset changes the captured
    // pointer.
    auto done = std::async(std::launch::async, [c = std::move(context)]() mutable { c.reset(); });
    ASSERT_EQ(done.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(weak.expired());
}

TEST_F(AudioSystemTest, LeavesTheTerminationSignalsToTheProgram) {
    struct sigaction before = {};
    // With a null new action, sigaction only reads the current handler.
    ASSERT_EQ(0, ::sigaction(SIGTERM, nullptr, &before));
    start();
    ASSERT_TRUE(waitFor("Default device: "));
    // SDL can install its own handlers for both signals and turn them into quit events, which
    // would keep a program from being ended by them. SIGTERM may also keep the handler found
    // before the start, as the test runner can have set one.
    for (const int sig : {SIGTERM, SIGINT}) {
        struct sigaction now = {};
        ASSERT_EQ(0, ::sigaction(sig, nullptr, &now));
        EXPECT_TRUE(now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN ||
                    (sig == SIGTERM && now.sa_handler == before.sa_handler))
            << "signal " << sig;
    }
}

TEST_F(AudioSystemTest, RepeatedStartAndShutdownJoinEveryTime) {
    for (int i = 0; i < 5; ++i) {
        // This local context hides the fixture's. Nothing waits for a log line here, so the
        // shutdown can meet the poll thread while it is still starting.
        auto context = Context::create();
        auto done =
            std::async(std::launch::async, [c = std::move(context)]() mutable { c.reset(); });
        ASSERT_EQ(done.wait_for(30s), std::future_status::ready) << i;
    }
}

TEST_F(AudioSystemTest, FailedStartLogsAnErrorAndStartsNoThread) {
    // Must come before start, as the driver is chosen when the context is created.
    useDriver("no-such-driver");
    start();
    auto system = context->getSystem<System>();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->getDrivers().empty());
    EXPECT_TRUE(system->getDevices().empty());
    EXPECT_EQ(system->getDefaultDevice(), (DeviceInfo{DeviceID(), preferred}));
    log->tick();
    // The exact list shows that neither drivers nor devices were logged after the failure.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Create", "Cannot initialize SDL2"}));
    const auto* error = find("Cannot initialize SDL2");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->type, vl::log::Type::Error);
    // A tick must also cope with a system that has no poll thread behind it.
    system->tick();
    EXPECT_TRUE(system->getDevices().empty());
}

TEST_F(AudioSystemTest, OneContextsEndLeavesTheAudioOfAnotherRunning) {
    // Two contexts live side by side (a program's and a tool's, or two tests' in a row); the end
    // of either must not shut SDL's audio down under the other's poll thread, which would then
    // walk device lists freed beneath it.
    for (int i = 0; i < 20; ++i) {
        // SDL's audio is one per process, so both contexts share it. The fixture's own start is
        // not called, as a third context would keep SDL's audio up at the end.
        auto a = Context::create();
        auto b = Context::create();
        ASSERT_NE(0u, SDL_WasInit(SDL_INIT_AUDIO)) << i;
        a.reset();
        EXPECT_NE(0u, SDL_WasInit(SDL_INIT_AUDIO))
            << "the other context's audio was shut down, " << i;
        // The flag alone is not enough: the device list must also still be there for the second
        // context.
        EXPECT_GT(SDL_GetNumAudioDevices(0), 0) << i;
        b.reset();
    }
    // Forty contexts have come and gone by now, so a single start without its matching shutdown
    // would leave the audio running here.
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_AUDIO)) << "the last context's end shuts SDL's audio down";
}
