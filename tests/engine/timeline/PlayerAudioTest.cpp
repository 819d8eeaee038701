#include "engine/timeline/PlayerPrivate.h"

#include "FakeIO.h"
#include "PlayerTestSupport.h"

#include "engine/timeline/System.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::timeline::test::FakeControl;
using vl::timeline::test::FakePlugin;

namespace {

using Private = PlayerTest::Private;

const audio::Info stereo(2, audio::DataType::F32, 48000);

// The sample of every channel and frame of the synthetic audio, counted from the timeline's
// start: distinct, never zero and exact in single precision.
float sampleValue(int64_t frame, size_t channel) {
    return static_cast<float>(frame * 2 + static_cast<int64_t>(channel) + 1);
}

// A private state with seconds 0 to 3 of stereo audio cached and no device or thread: the
// tests call the audio callback themselves.
struct Callback {
    explicit Callback(const RationalTime& timelineStart = RationalTime(0, 24),
                      const audio::Info& device = stereo) {
        p->timeRange = TimeRange(timelineStart, RationalTime(240, 24));
        p->ioInfo.audio = stereo;
        p->audioThread.info = device;
        for (int64_t s = 0; s < 4; ++s) {
            auto audio = audio::Audio::create(stereo, stereo.sampleRate);
            float* samples = reinterpret_cast<float*>(audio->getData());
            for (size_t i = 0; i < stereo.sampleRate; ++i) {
                for (size_t c = 0; c < 2; ++c) {
                    samples[i * 2 + c] = sampleValue(s * 48000 + static_cast<int64_t>(i), c);
                }
            }
            AudioData data;
            data.seconds = timelineStart.to_seconds() + static_cast<double>(s);
            data.layers.push_back({audio});
            p->audioMutex.audioDataCache[s] = data;
        }
        play(Playback::Forward, 24.0, timelineStart);
    }

    void play(Playback playback, double speed, const RationalTime& start) {
        std::lock_guard<std::mutex> lock(p->audioMutex.mutex);
        p->audioMutex.playback = playback;
        p->audioMutex.speed = speed;
        p->audioReset(start);
    }

    // One device buffer of the given frames, as samples.
    std::vector<float> call(size_t frames = 500) {
        const size_t channels = p->audioThread.info.channelCount;
        std::vector<float> out(frames * channels, -1.F);
        Private::sdl2Callback(p.get(), reinterpret_cast<uint8_t*>(out.data()),
                              static_cast<int>(out.size() * sizeof(float)));
        return out;
    }

    // Several device buffers back to back.
    std::vector<float> calls(int count) {
        std::vector<float> out;
        for (int i = 0; i < count; ++i) {
            const auto block = call();
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }

    int64_t frame() {
        std::lock_guard<std::mutex> lock(p->audioMutex.mutex);
        return p->audioMutex.frame;
    }

    std::vector<float> peaks() {
        std::lock_guard<std::mutex> lock(p->audioMutex.mutex);
        return p->audioMutex.channelPeaks;
    }

    std::unique_ptr<Private> p = std::make_unique<Private>();
};

bool isSilent(const std::vector<float>& samples) {
    for (float s : samples) {
        if (s != 0.F) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(PlayerAudio, PlaysTheCachedSamplesForwardsFromTheClockStart) {
    struct Case {
        const char* name;
        RationalTime timelineStart;
        RationalTime start;
        int64_t firstFrame;
    };
    const Case cases[] = {
        {"from the start", RationalTime(0, 24), RationalTime(0, 24), 0},
        {"across a second", RationalTime(0, 24), RationalTime(47800, 48000), 47800},
        {"timeline starting at one hour", RationalTime(86400, 24), RationalTime(86412, 24), 24000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Callback f(c.timelineStart);
        f.play(Playback::Forward, 24.0, c.start);
        const auto out = f.calls(3);
        ASSERT_EQ(3000U, out.size());
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(sampleValue(c.firstFrame + static_cast<int64_t>(i / 2), i % 2), out[i])
                << "sample " << i;
        }
        // Two device buffers are kept ready, and the clock counts the samples mixed.
        EXPECT_EQ(2000, f.frame());
    }
}

TEST(PlayerAudio, AShortfallIsSilenceInItsPlaceAndNeverDelaysTheSoundAfterIt) {
    // The second after the start is not read yet when playback begins near the end of the one
    // before: every sample played is either silence or the one of its own time, however the
    // callback's buffers fall across the second's arrival, and the clock counts the device's
    // samples, silence included.
    struct Case {
        const char* name;
        int missingCalls;
    };
    const Case cases[] = {{"arrives at once", 0}, {"arrives later", 3}, {"arrives much later", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Callback f;
        const AudioData second = f.p->audioMutex.audioDataCache[1];
        f.p->audioMutex.audioDataCache.erase(1);
        const int64_t firstFrame = 47800;
        f.play(Playback::Forward, 24.0, RationalTime(firstFrame, 48000));
        std::vector<float> out;
        for (int i = 0; i < 12; ++i) {
            if (i == c.missingCalls) {
                std::lock_guard<std::mutex> lock(f.p->audioMutex.mutex);
                f.p->audioMutex.audioDataCache[1] = second;
            }
            const auto block = f.call();
            out.insert(out.end(), block.begin(), block.end());
        }
        size_t sound = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (out[i] != 0.F) {
                ASSERT_EQ(sampleValue(firstFrame + static_cast<int64_t>(i / 2), i % 2), out[i])
                    << "sample " << i;
                ++sound;
            }
        }
        // The last buffers are all sound, and the first 200 frames are from the second
        // that was there.
        EXPECT_GT(sound, 2000U);
        EXPECT_NE(0.F, out.back());
        EXPECT_NE(0.F, out.front());
        // Twelve buffers played and the next one ready.
        EXPECT_EQ(12 * 500 + 500, f.frame());
    }
}

TEST(PlayerAudio, ALoopIsReadAroundWithoutABreak) {
    // Looping over the first two seconds: the sound past the out point goes on from the in
    // point within the same device buffer, forwards and backwards. A loop of one second from
    // one second is a loop like any other (its times' values are their rate).
    struct Case {
        const char* name;
        Playback playback;
        int64_t start;
        int64_t in;
        int64_t length;
    };
    const Case cases[] = {{"forwards", Playback::Forward, 95800, 0, 96000},
                          {"backwards", Playback::Reverse, 200, 0, 96000},
                          {"one second from one second", Playback::Forward, 95800, 48000, 48000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Callback f;
        f.p->audioMutex.loopRange =
            TimeRange(RationalTime(static_cast<double>(c.in / 2000), 24),
                      RationalTime(static_cast<double>(c.length / 2000), 24));
        f.play(c.playback, 24.0, RationalTime(static_cast<double>(c.start), 48000));
        const auto out = f.calls(3);
        for (size_t i = 0; i < out.size(); ++i) {
            const int64_t k = static_cast<int64_t>(i / 2);
            const int64_t frame = Playback::Forward == c.playback
                                      ? c.in + (c.start + k - c.in) % c.length
                                      : c.in + (c.start - 1 - k - c.in + c.length) % c.length;
            ASSERT_EQ(sampleValue(frame, i % 2), out[i]) << "sample " << i;
        }
    }
}

TEST(PlayerAudio, PlaysBackwardsFromTheClockStart) {
    Callback f;
    f.play(Playback::Reverse, 24.0, RationalTime(24, 24));
    const auto out = f.calls(3);
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(sampleValue(47999 - static_cast<int64_t>(i / 2), i % 2), out[i])
            << "sample " << i;
    }
    EXPECT_EQ(2000, f.frame());
    EXPECT_EQ(2000, f.p->audioThread.inputFrame);
}

TEST(PlayerAudio, ChangesSpeedAndAdvancesTheClockAtThatRate) {
    {
        SCOPED_TRACE("twice the timeline rate");
        Callback f;
        f.play(Playback::Forward, 48.0, RationalTime(0, 24));
        auto out = f.call();
        // Four device buffers are fetched and shortened to two.
        EXPECT_EQ(2000, f.p->audioThread.inputFrame);
        EXPECT_EQ(1000, f.p->audioThread.outputFrame);
        EXPECT_EQ(2000, f.frame());
        const auto more = f.calls(2);
        out.insert(out.end(), more.begin(), more.end());
        // Each frame played is the one at twice its position, give or take the rounding of
        // the proportional position within each block.
        for (size_t i = 0; i < out.size(); i += 2) {
            const int64_t k = static_cast<int64_t>(i / 2);
            const int64_t source = static_cast<int64_t>(out[i] - 1.F) / 2;
            ASSERT_LE(2 * k, source) << "frame " << k;
            ASSERT_GE(2 * k + 2, source) << "frame " << k;
            ASSERT_EQ(out[i] + 1.F, out[i + 1]);
        }
        EXPECT_EQ(2 * f.p->audioThread.outputFrame, f.frame());
    }
    {
        SCOPED_TRACE("speed 0");
        Callback f;
        f.play(Playback::Forward, 0.0, RationalTime(0, 24));
        const auto out = f.calls(2);
        EXPECT_EQ(f.p->audioThread.inputFrame, f.p->audioThread.outputFrame);
        EXPECT_LT(0, f.p->audioThread.inputFrame);
        EXPECT_EQ(0, f.frame());
        // Time stands still, so there is nothing to hear.
        EXPECT_TRUE(isSilent(out));
    }
}

TEST(PlayerAudio, PlaysSilenceWhileTheClockRuns) {
    struct Case {
        const char* name;
        bool mute;
        double audioOffset;
        RationalTime start;
        bool stalled;
    };
    const Case cases[] = {
        {"muted", true, 0.0, RationalTime(0, 24), false},
        {"within the mute time-out", false, 0.0, RationalTime(0, 24), true},
        {"before the timeline start", false, 1.0, RationalTime(0, 24), false},
        {"second not cached", false, 0.0, RationalTime(240, 24), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Callback f;
        f.play(Playback::Forward, 24.0, c.start);
        {
            std::lock_guard<std::mutex> lock(f.p->audioMutex.mutex);
            f.p->audioMutex.mute = c.mute;
            f.p->audioMutex.audioOffset = c.audioOffset;
            if (c.stalled) {
                f.p->audioMutex.muteTimeout = system::Context::now() + std::chrono::hours(1);
            }
        }
        const auto out = f.calls(2);
        EXPECT_TRUE(isSilent(out));
        EXPECT_LE(1000, f.frame());
        EXPECT_EQ(f.p->audioThread.inputFrame, f.p->audioThread.outputFrame);
    }
}

TEST(PlayerAudio, StoppedOrEmptyCallsLeaveTheClockAlone) {
    {
        SCOPED_TRACE("stopped");
        Callback f;
        f.calls(2);
        const auto peaks = f.peaks();
        {
            std::lock_guard<std::mutex> lock(f.p->audioMutex.mutex);
            f.p->audioMutex.playback = Playback::Stop;
        }
        EXPECT_TRUE(isSilent(f.call()));
        EXPECT_EQ(1500, f.frame());
        EXPECT_EQ(peaks, f.peaks());
    }
    {
        SCOPED_TRACE("length 0");
        Callback f;
        uint8_t byte = 7;
        Private::sdl2Callback(f.p.get(), &byte, 0);
        EXPECT_EQ(7, byte);
        std::lock_guard<std::mutex> lock(f.p->audioMutex.mutex);
        EXPECT_TRUE(f.p->audioMutex.reset);
    }
    {
        SCOPED_TRACE("held at a start until its frame is there");
        Callback f;
        {
            std::lock_guard<std::mutex> lock(f.p->audioMutex.mutex);
            f.p->audioMutex.held = true;
        }
        EXPECT_TRUE(isSilent(f.calls(3)));
        EXPECT_EQ(0, f.frame());
        {
            std::lock_guard<std::mutex> lock(f.p->audioMutex.mutex);
            f.p->audioMutex.held = false;
        }
        // The sound starts at the clock's start, not three buffers into it.
        EXPECT_EQ(sampleValue(0, 0), f.call()[0]);
    }
    {
        SCOPED_TRACE("a reset while stopped empties the buffers");
        Callback f;
        f.calls(2);
        f.play(Playback::Stop, 24.0, RationalTime(24, 24));
        f.call();
        EXPECT_TRUE(f.p->audioThread.buffer.empty());
        EXPECT_EQ(0, f.p->audioThread.inputFrame);
        f.play(Playback::Forward, 24.0, RationalTime(24, 24));
        const auto out = f.call();
        EXPECT_EQ(sampleValue(48000, 0), out[0]);
    }
}

TEST(PlayerAudio, TheClockIsTheSoundHeard) {
    // The clock leaves out what is mixed but not heard yet (the buffer kept ready and two
    // device buffers), moves on with the steady clock between callbacks, by one device buffer
    // at most, and starts again at 0 with a reset.
    Callback f;
    auto elapsed = [&f](std::chrono::milliseconds after) {
        std::lock_guard<std::mutex> lock(f.p->audioMutex.mutex);
        return f.p->audioElapsed(f.p->audioMutex.frameTime + after) * 48000.0;
    };
    f.calls(3);
    EXPECT_EQ(2000, f.frame());
    EXPECT_NEAR(2000.0 - 500.0 - 1000.0, elapsed(std::chrono::milliseconds(0)), 1.0);
    EXPECT_NEAR(2000.0 - 500.0 - 1000.0 + 240.0, elapsed(std::chrono::milliseconds(5)), 1.0);
    EXPECT_NEAR(2000.0 - 500.0 - 1000.0 + 500.0, elapsed(std::chrono::hours(1)), 1.0);
    f.call();
    EXPECT_NEAR(1000.0, elapsed(std::chrono::milliseconds(0)), 1.0);
    f.play(Playback::Forward, 24.0, RationalTime(0, 24));
    EXPECT_EQ(0.0, elapsed(std::chrono::hours(1)));
    f.call();
    // The first sound is not heard before two device buffers have gone.
    EXPECT_EQ(0.0, elapsed(std::chrono::milliseconds(0)));
}

TEST(PlayerAudio, MeasuresChannelPeaksWithAVolumeAndPanPerChannel) {
    Callback f;
    EXPECT_TRUE(f.peaks().empty());
    f.call();
    EXPECT_EQ(std::vector<float>({0.F, 0.F}), f.peaks());
    {
        std::lock_guard<std::mutex> lock(f.p->audioMutex.mutex);
        f.p->audioMutex.channelVolume = {1.F, 1.F};
        f.p->audioMutex.channelPan = {0.F, 0.F};
        f.p->audioMutex.volume = 1.F;
    }
    f.call();
    const auto peaks = f.peaks();
    ASSERT_EQ(2U, peaks.size());
    EXPECT_GT(peaks[0], 0.F);
    EXPECT_GT(peaks[1], 0.F);
}

TEST(PlayerAudio, ConvertsToTheDeviceFormatAndCountsTheClockInMediaSamples) {
    Callback f(RationalTime(0, 24), audio::Info(2, audio::DataType::S16, 44100));
    std::vector<int16_t> out(500 * 2);
    bool sound = false;
    for (int i = 0; i < 4; ++i) {
        Private::sdl2Callback(f.p.get(), reinterpret_cast<uint8_t*>(out.data()),
                              static_cast<int>(out.size() * sizeof(int16_t)));
        for (auto s : out) {
            sound |= s != 0;
        }
    }
    EXPECT_TRUE(sound);
    // Two device buffers ahead of the four played, at the media's 48000 Hz.
    EXPECT_NEAR(5.0 * 500.0 * 48000.0 / 44100.0, static_cast<double>(f.frame()), 50.0);
}

namespace {

// A player of a fake movie with audio, on a context with the audio system of SDL's driver
// (the test command picks the "dummy" driver), collecting the log from its creation.
struct AudioPlayerFixture {
    AudioPlayerFixture() {
        timeline::init(context);
        control->autoAnswer = true;
        context->getSystem<io::System>()->addPlugin(std::make_shared<FakePlugin>(control));
        logObserver = observer::ListObserver<log::Item>::create(
            context->getSystem<log::System>()->observeLog(),
            [this](const std::vector<log::Item>& items) {
                log.insert(log.end(), items.begin(), items.end());
            },
            observer::CallbackAction::SkipNow);
        player = Player::create(Timeline::create(file::Path("a.fake"), context), context);
    }

    Private& p() { return PlayerTest::get(player); }

    std::vector<log::Item> flushLog() {
        context->getSystem<log::System>()->tick();
        return log;
    }

    int countLogged(const std::string& start, log::Type type) {
        int out = 0;
        for (const auto& item : flushLog()) {
            if (item.prefix == "vl::timeline::Player" && item.type == type &&
                0 == item.message.rfind(start, 0)) {
                ++out;
            }
        }
        return out;
    }

    bool logged(const std::string& start, log::Type type) { return countLogged(start, type) > 0; }

    std::shared_ptr<system::Context> context = system::Context::create();
    std::shared_ptr<FakeControl> control = std::make_shared<FakeControl>();
    std::vector<log::Item> log;
    std::shared_ptr<observer::ListObserver<log::Item>> logObserver;
    std::shared_ptr<Player> player;
};

// The audio devices open in this process; no other player is alive while a test runs.
int openDevices() {
    int out = 0;
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id) {
        out += SDL_AUDIO_STOPPED != SDL_GetAudioDeviceStatus(id) ? 1 : 0;
    }
    return out;
}

// Ticks until the current time moves past the start, for at most 20 s.
bool timeAdvances(AudioPlayerFixture& f) {
    const auto start = f.player->getCurrentTime();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        f.context->tick();
        f.player->tick();
        if (f.player->getCurrentTime() > start) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

TEST(PlayerAudio, OpensTheDefaultDeviceInTheFormatTheCallbackWrites) {
    AudioPlayerFixture f;
    auto& p = f.p();
    ASSERT_GT(p.sdlID.load(), 0) << SDL_GetError();
    EXPECT_TRUE(p.hasAudio());
    EXPECT_EQ(p.audioThread.info.channelCount, p.audioInfo.channelCount);
    EXPECT_EQ(p.audioThread.info.dataType, p.audioInfo.dataType);
    EXPECT_EQ(p.audioThread.info.sampleRate, p.audioInfo.sampleRate);
    // Once per creation, although the device observers fire while the player is made.
    EXPECT_EQ(1, f.countLogged("Opening audio device: -1 ", log::Type::Message));
    EXPECT_TRUE(f.logged("Audio device: -1 ", log::Type::Message));

    // Opening again closes the device first.
    f.player->setAudioDevice({0, std::string()});
    f.player->setAudioDevice({-1, std::string()});
    ASSERT_GT(p.sdlID.load(), 0);
    EXPECT_EQ(1, openDevices());

    f.player->setPlayback(Playback::Forward);
    EXPECT_TRUE(timeAdvances(f));
}

TEST(PlayerAudio, KeepsTimeWithoutSoundWhenTheDeviceCannotBeOpened) {
    AudioPlayerFixture f;
    auto& p = f.p();
    f.player->setAudioDevice({7, "No such loudspeaker"});
    EXPECT_TRUE(f.logged("Cannot open audio device: ", log::Type::Error));
    EXPECT_LE(p.sdlID.load(), 0);
    EXPECT_FALSE(p.hasAudio());
    EXPECT_EQ(0, openDevices());
    f.player->setPlayback(Playback::Forward);
    EXPECT_TRUE(timeAdvances(f));
}

TEST(PlayerAudio, SettersClampAndNotifyOnChangeOnly) {
    AudioPlayerFixture f;
    auto& p = f.p();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        int notified = 0;
        auto observer = observer::ValueObserver<float>::create(
            f.player->observeVolume(), [&notified](float) { ++notified; },
            observer::CallbackAction::SkipNow);
        struct Case {
            float value;
            float expected;
            int notified;
        };
        const Case cases[] = {
            {0.25F, 0.25F, 1}, {0.25F, 0.25F, 1}, {1.5F, 1.F, 2},
            {1.F, 1.F, 2},     {-0.5F, 0.F, 3},   {nan, 0.F, 3},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.value);
            f.player->setVolume(c.value);
            EXPECT_EQ(c.expected, f.player->getVolume());
            EXPECT_EQ(c.notified, notified);
            std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
            EXPECT_EQ(c.expected, p.audioMutex.volume);
        }
    }

    f.player->setChannelVolume({0.5F, 2.F, -1.F, nan});
    EXPECT_EQ(std::vector<float>({0.5F, 1.F, 0.F, 0.F}), f.player->getChannelVolume());
    f.player->setChannelPan({-3.F, 0.5F, nan});
    EXPECT_EQ(std::vector<float>({-1.F, 0.5F, 0.F}), f.player->getChannelPan());
    f.player->setMute(true);
    EXPECT_TRUE(f.player->isMuted());
    {
        std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
        EXPECT_EQ(std::vector<float>({0.5F, 1.F, 0.F, 0.F}), p.audioMutex.channelVolume);
        EXPECT_EQ(std::vector<float>({-1.F, 0.5F, 0.F}), p.audioMutex.channelPan);
        EXPECT_TRUE(p.audioMutex.mute);
    }

    f.player->setAudioOffset(0.4);
    f.player->setAudioOffset(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(0.4, f.player->getAudioOffset());
    {
        std::lock_guard<std::mutex> lock(p.mutex.mutex);
        EXPECT_EQ(0.4, p.mutex.audioOffset);
    }
    std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
    EXPECT_EQ(0.4, p.audioMutex.audioOffset);
}

TEST(PlayerAudio, TheSoundOfASeekStaysHeldUntilItsFrameIsRead) {
    // Seeks from 2.5 s to times outside the cached window, whose frames are not read yet: the
    // sound waits with the clock. A start released before its frame is in would play, and
    // play again from the start when the player thread restarts the clock while it waits.
    // One second is the time whose value is its rate.
    for (const double frame : {12.0, 24.0, 36.0}) {
        SCOPED_TRACE(frame);
        test::PlayerFixture f;
        PlayerOptions options;
        options.currentTime = RationalTime(60, 24);
        auto player = Player::create(f.makeTimeline(), f.context, options);
        test::AnswerAllAtEnd answerAll(f.control);
        auto& p = PlayerTest::get(player);
        auto held = [&p] {
            std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
            return p.audioMutex.held;
        };
        player->setPlayback(Playback::Forward);
        ASSERT_TRUE(test::tickUntil(player, [&] { return !held(); }));
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            f.control->autoAnswer = false;
        }
        const RationalTime target(frame, 24);
        player->seek(target);
        ASSERT_TRUE(f.control->waitForVideo(1));
        for (int i = 0; i < 20; ++i) {
            player->tick();
            EXPECT_TRUE(held());
            EXPECT_EQ(target, player->getCurrentTime());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Once its frames are in, the sound starts with the clock.
        EXPECT_TRUE(test::tickUntil(player, [&] {
            size_t count = 0;
            {
                std::unique_lock<std::mutex> lock(f.control->mutex);
                count = f.control->video.size();
            }
            for (size_t i = 0; i < count; ++i) {
                f.control->answer(0);
            }
            return !held();
        }));
    }
}
