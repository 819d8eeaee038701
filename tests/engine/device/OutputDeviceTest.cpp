#include "engine/device/DevicesSystem.h"
#include "engine/device/FakeDriver.h"
#include "engine/device/Init.h"
#include "engine/device/OutputDevice.h"

#include "engine/timeline/Player.h"
#include "engine/timeline/Timeline.h"

#include "engine/gl/GLFWSystem.h"
#include "engine/gl/Init.h"

#include "engine/core/Context.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

namespace vl::bmd {
namespace {

//! A 2 s movie, 1920 x 1080 at 25 fps: red with a blue centre quarter and a white top band; and 2 s
//! of a 440 Hz tone.
struct Media {
    mirelo::test::TempDir dir;
    std::string movie = (dir / "centre.mov").string();
    std::string tone = (dir / "tone.wav").string();
    bool ok = false;

    Media() {
        ok = mirelo::test::makeFiles(
            dir.path(),
            {"ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=1920x1080:r=25:d=2 -vf "
             "drawbox=x=480:y=270:w=960:h=540:c=blue:t=fill,"
             "drawbox=x=0:y=0:w=1920:h=60:c=white:t=fill -c:v mjpeg -q:v 2 '{dir}/centre.mov'",
             "ffmpeg -nostdin -v error -y -f lavfi -i "
             "sine=frequency=440:sample_rate=48000:duration=2 -c:a pcm_s16le '{dir}/tone.wav'"});
    }
};

struct RGB {
    int r = 0;
    int g = 0;
    int b = 0;
};

RGB pixel(const std::shared_ptr<image::Image>& frame, int x, int y) {
    const uint8_t* p = frame->getData() + (static_cast<size_t>(y) * frame->getWidth() + x) * 4;
    return RGB{p[0], p[1], p[2]};
}

::testing::AssertionResult near(const RGB& c, const RGB& want) {
    if (std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << c.r << "," << c.g << "," << c.b;
}

const RGB red{255, 0, 0};
const RGB blue{0, 0, 255};
const RGB green{0, 255, 0};
const RGB white{255, 255, 255};

//! The largest sample of a 16-bit block, 0 to 1.
float peak(const std::shared_ptr<audio::Audio>& block) {
    const auto* s = reinterpret_cast<const int16_t*>(block->getData());
    int out = 0;
    for (size_t i = 0; i < block->getSampleCount() * block->getChannelCount(); ++i) {
        out = std::max(out, std::abs(static_cast<int>(s[i])));
    }
    return static_cast<float>(out) / 32768.F;
}

class OutputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Made once per test program, and removed with its folder when the program exits.
        static Media shared;
        if (!shared.ok) {
            MIRELO_SKIP_MISSING() << "ffmpeg cannot make the test media";
        }
        media = &shared;
        DevicesSystem::setDriverForTests(driver);
        context = system::Context::create();
        gl::init(context);
        auto glfw = context->getSystem<gl::GLFWSystem>();
        if (!glfw || !glfw->isInitialized()) {
            MIRELO_SKIP_MISSING() << "No display can be opened for OpenGL";
        }
        device::init(context);
        auto timeline = timeline::Timeline::create(media->movie, media->tone, context);
        player = timeline::Player::create(timeline, context);
        model = DevicesModel::create(context);
        output = OutputDevice::create(context);
        output->setPlayer(player);
        auto system = context->getSystem<DevicesSystem>();
        ASSERT_TRUE(tickUntil([&] { return !system->observeDevices()->get().empty(); }, system));
        model->setDeviceEnabled(true);
        output->setConfig(getConfig(model->observeData()->get()));
        output->setEnabled(true);
        ASSERT_TRUE(tickUntil([&] { return driver->getOutput() != nullptr; }));
        ASSERT_TRUE(tickUntil([&] { return !player->observeCurrentVideo()->get().empty(); }));
    }

    void TearDown() override {
        output.reset();
        player.reset();
        model.reset();
        context.reset();
        DevicesSystem::setDriverForTests(nullptr);
    }

    //! Ticks the player, the device and the systems until the condition holds (20 s at most).
    bool tickUntil(const std::function<bool()>& f,
                   const std::shared_ptr<DevicesSystem>& system = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (system) {
                system->tick();
            }
            player->tick();
            output->tick();
            if (f()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    //! The frame last drawn once one shows the pixel colour (or after 20 s): frames drawn
    //! before the last change may still arrive after it.
    std::shared_ptr<image::Image> frameShowing(int x, int y, const RGB& colour) {
        auto fake = driver->getOutput();
        std::shared_ptr<image::Image> frame;
        tickUntil([&] {
            frame = fake->waitForFrame(0, std::chrono::milliseconds(0));
            return frame && near(pixel(frame, x, y), colour);
        });
        return frame;
    }

    Media* media = nullptr;
    std::shared_ptr<FakeDriver> driver = std::make_shared<FakeDriver>();
    std::shared_ptr<system::Context> context;
    std::shared_ptr<timeline::Player> player;
    std::shared_ptr<DevicesModel> model;
    std::shared_ptr<OutputDevice> output;
};

TEST_F(OutputDeviceTest, FramesShowTheVideoTheViewAndTheOverlay) {
    EXPECT_EQ(math::Size2<int>(1920, 1080), output->getSize());
    EXPECT_EQ(math::Size2<int>(1920, 1080), output->observeSize()->get());

    // Fitted: the blue centre quarter inside red.
    output->setView(math::Vector2<int>(), 1.0, true);
    auto frame = frameShowing(960, 540, blue);
    ASSERT_TRUE(frame);
    ASSERT_EQ(1920, frame->getWidth());
    ASSERT_EQ(1080, frame->getHeight());
    EXPECT_TRUE(near(pixel(frame, 960, 540), blue));
    EXPECT_TRUE(near(pixel(frame, 20, 20), white));
    EXPECT_TRUE(near(pixel(frame, 20, 100), red));
    EXPECT_TRUE(near(pixel(frame, 1900, 1060), red));

    // Zoom 2 about the centre: the centre quarter fills the output.
    output->setView(math::Vector2<int>(-960, -540), 2.0, false);
    frame = frameShowing(20, 20, blue);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(near(pixel(frame, 20, 20), blue));
    EXPECT_TRUE(near(pixel(frame, 1900, 1060), blue));

    // An overlay stroke lands where it was drawn, top row first.
    output->setView(math::Vector2<int>(), 1.0, true);
    auto overlay = image::Image::create(1920, 1080, image::PixelType::RGBA_U8);
    overlay->zero();
    for (int y = 100; y < 110; ++y) {
        for (int x = 200; x < 600; ++x) {
            uint8_t* p = overlay->getData() + (static_cast<size_t>(y) * 1920 + x) * 4;
            p[1] = 255;
            p[3] = 255;
        }
    }
    output->setOverlay(overlay);
    frame = frameShowing(400, 105, green);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(near(pixel(frame, 400, 105), green));
    EXPECT_TRUE(near(pixel(frame, 400, 120), red));
    EXPECT_TRUE(near(pixel(frame, 960, 540), blue));

    // Disabled: the output is let go and the size falls back.
    output->setEnabled(false);
    EXPECT_TRUE(tickUntil([&] { return output->getSize() == math::Size2<int>(0, 0); }));
}

// The window's controller sets the configuration and the enabled flag on every 5 ms tick: a
// paused picture with nothing else changing is drawn no more, and a change is drawn at once.
TEST_F(OutputDeviceTest, SettingsSetAgainUnchangedDrawNothing) {
    auto fake = driver->getOutput();
    ASSERT_TRUE(fake);
    const DeviceConfig config = getConfig(model->observeData()->get());
    ASSERT_TRUE(tickUntil([&] { return fake->getFrameCount() > 0; }));
    // Frames still on their way from the set-up arrive first: the set-up is over once a whole
    // second passes without one (a loaded machine can hold a late frame back for a few hundred
    // milliseconds).
    std::size_t count = fake->getFrameCount();
    for (int i = 0; i < 50; ++i) {
        fake->waitForFrame(count, std::chrono::milliseconds(1000));
        if (fake->getFrameCount() == count) {
            break;
        }
        count = fake->getFrameCount();
    }
    for (int i = 0; i < 40; ++i) {
        output->setConfig(config);
        output->setEnabled(true);
        player->tick();
        output->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fake->waitForFrame(count, std::chrono::milliseconds(100));
    EXPECT_EQ(count, fake->getFrameCount());

    output->setView(math::Vector2<int>(10, 10), 1.0, false);
    fake->waitForFrame(count, std::chrono::milliseconds(5000));
    EXPECT_GT(fake->getFrameCount(), count);
}

TEST_F(OutputDeviceTest, TheVolumeScalesTheSoundTheDeviceAsksFor) {
    auto fake = driver->getOutput();
    ASSERT_TRUE(fake);
    // Stopped: silence.
    EXPECT_EQ(0.F, peak(fake->pullAudio(4800)));

    player->setPlayback(timeline::Playback::Forward);
    ASSERT_TRUE(tickUntil([&] { return player->getCurrentAudio().size() >= 2; }));
    output->tick();
    fake->pullAudio(4800);
    const float full = peak(fake->pullAudio(4800));
    ASSERT_GT(full, 0.05F);

    output->setVolume(0.5F);
    fake->pullAudio(4800);
    const float half = peak(fake->pullAudio(4800));
    EXPECT_NEAR(full * 0.5F, half, full * 0.05F);
    player->setPlayback(timeline::Playback::Stop);
}

} // namespace
} // namespace vl::bmd
