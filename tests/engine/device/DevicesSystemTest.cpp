/*
 * Checks how the devices system loads a driver and how the devices model turns choices into a
 * configuration. One test names libraries that cannot supply a driver and expects one log line, no
 * devices and a closed output. The other installs a fake driver, ticks until its device is
 * published and reads the model. The library and driver overrides are static, so they are set
 * before the context is created and cleared after each test.
 */
#include "engine/device/DevicesSystem.h"
#include "engine/device/FakeDriver.h"
#include "engine/device/Init.h"
#include "engine/device/OutputDevice.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace vl::bmd {
namespace {

//! The lines the devices system logged, besides its "Create".
std::vector<std::string> deviceLogLines(const std::shared_ptr<system::Context>& context) {
    auto log = context->getSystem<log::System>();
    // These tests never tick the context, so the log is ticked here before its list is read.
    log->tick();
    std::vector<std::string> out;
    for (const auto& item : log->observeLog()->get()) {
        if (item.prefix == "vl::bmd::DevicesSystem" && item.message != "Create") {
            out.push_back(item.message);
        }
    }
    return out;
}

class DevicesSystemTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so an override does not reach the next test.
    void TearDown() override {
        DevicesSystem::setLibraryForTests(std::string());
        DevicesSystem::setDriverForTests(nullptr);
    }
};

TEST_F(DevicesSystemTest, EveryLibraryWithoutADriverGivesNoDevicesAndOneLogLine) {
    // Each row gets one step further: the file does not open, it opens but lacks the entry point,
    // or it has the entry point but the SDK is missing. The last field is a part of the expected
    // message.
    const struct {
        std::string library;
        DriverLoad load;
        std::string logged;
    } cases[] = {
        {"/nowhere/libDeckLinkAPI.so", DriverLoad::NoLibrary, "cannot be opened"},
        {MIRELO_TEST_DRIVER_NONE, DriverLoad::NoEntryPoint, "has no entry point"},
        {MIRELO_TEST_DRIVER_ENTRY, DriverLoad::NoSDK, "without the vendor's SDK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        DevicesSystem::setLibraryForTests(c.library);
        auto context = system::Context::create();
        device::init(context);
        // A second init must change nothing; a repeated load would show as a second log line
        // below.
        device::init(context);
        auto system = context->getSystem<DevicesSystem>();
        ASSERT_TRUE(system);
        EXPECT_EQ(c.load, system->getDriverLoad());
        EXPECT_FALSE(system->getDriver());
        system->tick();
        EXPECT_TRUE(system->observeDevices()->get().empty());
        const auto lines = deviceLogLines(context);
        // Must be an ASSERT, because the next line reads the first element.
        ASSERT_EQ(1U, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find(c.logged)) << lines[0];

        // The model offers nothing and gives no configuration; the device stays closed.
        auto model = DevicesModel::create(context);
        model->setDeviceEnabled(true);
        EXPECT_EQ(DeviceConfig(), getConfig(model->observeData()->get()));
        auto output = OutputDevice::create(context);
        output->setConfig(getConfig(model->observeData()->get()));
        output->setEnabled(true);
        output->tick();
        EXPECT_EQ(math::Size2<int>(0, 0), output->getSize());
    }
}

TEST_F(DevicesSystemTest, TheModelFollowsTheDriversDevicesAndKeepsItsChoices) {
    DevicesSystem::setDriverForTests(std::make_shared<FakeDriver>());
    auto context = system::Context::create();
    device::init(context);
    auto system = context->getSystem<DevicesSystem>();
    auto model = DevicesModel::create(context);
    // Choices made before any device is known are kept.
    model->setDeviceIndex(0);
    model->setDisplayModeIndex(0);
    model->setPixelTypeIndex(0);
    // The index 0 is stored, but with no device to match it the configuration says -1.
    EXPECT_EQ(-1, getConfig(model->observeData()->get()).deviceIndex);

    // The poll thread finds the device; the tick publishes it.
    for (int i = 0; i < 200 && system->observeDevices()->get().empty(); ++i) {
        // Waits 2 s at most (200 times 10 ms). If no device turns up, the comparisons below fail
        // instead of the test hanging.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        system->tick();
    }
    const DevicesModelData data = model->observeData()->get();
    EXPECT_EQ(std::vector<std::string>{"Fake Output"}, data.devices);
    EXPECT_EQ(std::vector<std::string>{"1080p25"}, data.displayModes);
    // The zeros chosen before the device was known now match its first entries.
    const DeviceConfig config = getConfig(data);
    EXPECT_EQ(0, config.deviceIndex);
    EXPECT_EQ(0, config.displayModeIndex);
    EXPECT_EQ(image::PixelType::RGBA_U8, config.pixelType);

    // An index the device does not offer stays chosen but gives no configuration.
    model->setDisplayModeIndex(3);
    // The fake device offers one mode, so 3 is out of range: the model still reports 3 while the
    // configuration reports -1.
    EXPECT_EQ(3, model->observeData()->get().displayModeIndex);
    EXPECT_EQ(-1, getConfig(model->observeData()->get()).displayModeIndex);
}

} // namespace
} // namespace vl::bmd
