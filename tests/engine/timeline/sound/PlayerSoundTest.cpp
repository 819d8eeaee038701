// The player heard through a real sound server: each case makes a flash-and-beep movie with the
// ffmpeg command line (a one-frame white flash and a one-frame 1 kHz beep at every whole
// second), plays it through SDL's PulseAudio driver into a null sink of the test's own server,
// records the sink's monitor and finds the beeps in the recording.
#include "tests/engine/timeline/sound/SoundServer.h"

#include "engine/timeline/Player.h"
#include "engine/timeline/System.h"
#include "engine/timeline/Timeline.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include "tests/support/Beeps.h"
#include "tests/support/TestSupport.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

using namespace vl;
using namespace mirelo::test;
using mirelo::test::sound::SoundServer;

namespace {

const double recordRate = 48000.0;

//! The ffmpeg inputs of the movie's picture and sound, `seconds` long, the beep in every
//! channel of the layout at the amplitude.
std::string flashAndBeep(int seconds, const std::string& layout = "stereo",
                         const std::string& amplitude = "0.5") {
    const std::string d = std::to_string(seconds);
    const std::string beep = amplitude + "*sin(2*PI*1000*t)*lt(mod(t,1),1/24)";
    std::string channels = beep;
    const int count = "5.1" == layout ? 6 : 2;
    for (int i = 1; i < count; ++i) {
        channels += "|" + beep;
    }
    return "-f lavfi -i \"color=c=black:s=64x48:r=24:d=" + d +
           ",drawbox=c=white:t=fill:enable='lt(mod(t,1),0.04)'\" -f lavfi -i \"aevalsrc='" +
           channels + "':s=48000:c=" + layout + ":d=" + d + "\" -c:v mpeg4 -q:v 5";
}

//! The movies, made once per run (the fixture cache).
struct Movies {
    Movies() {
        ok = makeFiles(
            dir.path() / "media",
            {"ffmpeg -nostdin -v error -y " + flashAndBeep(4) + " -c:a pcm_s16le {dir}/short.mov",
             "ffmpeg -nostdin -v error -y " + flashAndBeep(31) + " -c:a pcm_s16le {dir}/reel.mov",
             "ffmpeg -nostdin -v error -y " + flashAndBeep(6, "5.1") +
                 " -c:a aac -b:a 384k {dir}/surround.mov",
             // One AAC packet in four dropped between the beeps; the timestamps
             // keep the gaps.
             "ffmpeg -nostdin -v error -y " + flashAndBeep(12) +
                 " -c:a aac -b:a 128k -bsf:a \"noise=drop='eq(mod(n\\,4)\\,3)*"
                 "gt(mod(pts*tb\\,1)\\,0.15)*lt(mod(pts*tb\\,1)\\,0.85)'\" "
                 "{dir}/drops.mov"});
    }

    std::filesystem::path path(const std::string& name) const { return dir / "media" / name; }

    TempDir dir;
    bool ok = false;
};

//! A seek during playback: when the player's time reaches `at` seconds it goes to `to`
//! seconds (one after the other).
struct Seek {
    double at = -1.0;
    double to = 0.0;
};

class PlayerSound : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The sound is timed to the millisecond while the rest of the suite, and whatever else
        // the machine runs, goes on beside it: a starved sound server or player thread plays
        // silence the player never asked for. Where the test may (root, or CAP_SYS_NICE), this
        // thread, and so every thread and program it starts from here (the player's, the sound
        // server, the recorder), runs before the machine's ordinary work, as sound does on a
        // desktop; elsewhere they stay as they are.
        (void)setpriority(PRIO_PROCESS, 0, -10);
        if (haveProgram("pulseaudio") && haveProgram("parec") && haveProgram("pactl") &&
            haveProgram("ffmpeg")) {
            server = new SoundServer;
            if (server->ready()) {
                server->useInThisProcess();
            }
            movies = new Movies;
        }
    }

    static void TearDownTestSuite() {
        delete movies;
        movies = nullptr;
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server) {
            MIRELO_SKIP_MISSING() << "pulseaudio, pulseaudio-utils or ffmpeg is not installed";
        }
        ASSERT_TRUE(server->ready()) << server->log();
        ASSERT_TRUE(movies->ok);
    }

    //! Plays the timeline from its start until the player's time reaches `until` seconds
    //! (wall-clock time `limit` at most), recording the sink. With `pausedAt` at 0 or more,
    //! playback starts from pause there: the player played a little and was stopped, goes to
    //! that frame and plays once it shows it.
    std::vector<float> play(const std::shared_ptr<timeline::Timeline>& timeline, double until,
                            timeline::Loop loop = timeline::Loop::Once,
                            std::vector<Seek> seeks = {}, double pausedAt = -1.0) {
        auto context = timeline->getContext().lock();
        // The player's own lines of the engine log, for the messages of a failure.
        playerLog.clear();
        auto logObserver = observer::ListObserver<log::Item>::create(
            context->getSystem<log::System>()->observeLog(),
            [this](const std::vector<log::Item>& items) {
                for (const auto& item : items) {
                    if (0 == item.prefix.rfind("vl::timeline::Player", 0)) {
                        playerLog += item.message + "\n";
                    }
                }
            },
            observer::CallbackAction::SkipNow);
        auto player = timeline::Player::create(timeline, context);
        player->setLoop(loop);
        const opentime::RationalTime at =
            timeline->getTimeRange().start_time() + opentime::RationalTime(pausedAt * 24.0, 24.0);
        auto tickFor = [&](std::chrono::milliseconds time, const std::function<bool()>& done) {
            const auto end = std::chrono::steady_clock::now() + time;
            while (std::chrono::steady_clock::now() < end && !done()) {
                context->tick();
                player->tick();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        if (pausedAt >= 0.0) {
            // Played a little and paused, as a person does before going to the frame.
            player->setPlayback(timeline::Playback::Forward);
            tickFor(std::chrono::milliseconds(600), [] { return false; });
            // A pause is speed 0 and a stop, as the program's play state sets them.
            player->setSpeed(0.0);
            player->setPlayback(timeline::Playback::Stop);
            // Paused far from the frame: the cache around it holds neither its frames nor its
            // sound.
            const opentime::RationalTime far =
                timeline->getTimeRange().start_time() +
                opentime::RationalTime((pausedAt + 20.0) * 24.0, 24.0);
            player->seek(far);
            tickFor(std::chrono::milliseconds(1500), [] { return false; });
            // A paused player whose cache holds little more than the frame it shows (its window
            // grows again with the start): the frames after it are read once play starts, and
            // the start waits for them.
            timeline::PlayerCacheOptions small;
            small.readAhead = opentime::RationalTime(0.0, 1.0);
            small.readBehind = opentime::RationalTime(0.0, 1.0);
            player->setCacheOptions(small);
        }
        SoundServer::Recording recording(*server, (movies->dir / "recording.raw").string());
        EXPECT_TRUE(recording.waitStarted());
        if (pausedAt >= 0.0) {
            // The frame is gone to and shown; play starts once it is, as a person's click does.
            player->seek(at);
            bool shown = false;
            tickFor(std::chrono::seconds(10), [&] {
                const auto& video = player->getCurrentVideo();
                shown = !video.empty() && video[0].time.strictly_equal(at);
                return shown;
            });
            EXPECT_TRUE(shown) << "the paused frame was not shown";
            player->setSpeed(player->getDefaultSpeed());
            player->setCacheOptions(timeline::PlayerCacheOptions());
        }
        player->setPlayback(timeline::Playback::Forward);
        const auto limit = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<int>(until * 1000.0) + 60000);
        const auto start = std::chrono::steady_clock::now();
        double played = 0.0;
        while (std::chrono::steady_clock::now() < limit) {
            context->tick();
            player->tick();
            played =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double time =
                (player->getCurrentTime() - timeline->getTimeRange().start_time()).to_seconds();
            if (!seeks.empty() && time >= seeks.front().at) {
                player->seek(timeline->getTimeRange().start_time() +
                             opentime::RationalTime(seeks.front().to * 24.0, 24.0));
                seeks.erase(seeks.begin());
                continue;
            }
            if (timeline::Loop::Loop == loop ? played >= until : time >= until) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The device's last buffers reach the sink.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        player.reset();
        return recording.stop();
    }

    static std::vector<Beep> beeps(const std::vector<float>& samples) {
        return findBeeps(samples.data(), samples.size() / 2, 2, recordRate);
    }

    static std::shared_ptr<system::Context> makeContext() {
        auto context = system::Context::create();
        timeline::init(context);
        return context;
    }

    static SoundServer* server;
    static Movies* movies;
    std::string playerLog;
};

SoundServer* PlayerSound::server = nullptr;
Movies* PlayerSound::movies = nullptr;

//! Changes the working folder for the life of the object.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& path)
        : _previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~WorkingFolder() { std::filesystem::current_path(_previous); }

private:
    std::filesystem::path _previous;
};

} // namespace

TEST_F(PlayerSound, AMovieIsHeardByAnAbsoluteAndARelativePath) {
    struct Case {
        const char* name;
        bool relative;
    };
    for (const Case& c : {Case{"absolute", false}, Case{"relative", true}}) {
        SCOPED_TRACE(c.name);
        auto context = makeContext();
        std::unique_ptr<WorkingFolder> folder;
        std::string path = movies->path("short.mov").string();
        if (c.relative) {
            // As given on the command line from the folder above the movie's.
            folder = std::make_unique<WorkingFolder>(movies->dir.path());
            path = "media/short.mov";
        }
        auto timeline = timeline::Timeline::create(path, context);
        ASSERT_GT(timeline->getIOInfo().audio.channelCount, 0U);
        const auto found = beeps(play(timeline, 2.5));
        EXPECT_GE(found.size(), 3U) << beepTimes(found, recordRate);
    }
}

TEST_F(PlayerSound, BeepsStayOneSecondApartOverAWholeReel) {
    // Each one-frame beep is 2000 samples at 48 kHz; the spacing holds to a millisecond over
    // thirty seconds, so no silence was added between them and none of them was cut.
    auto context = makeContext();
    auto timeline = timeline::Timeline::create(movies->path("reel.mov").string(), context);
    const auto found = beeps(play(timeline, 30.5));
    ASSERT_GE(found.size(), 30U) << beepTimes(found, recordRate);
    for (size_t i = 1; i < found.size(); ++i) {
        EXPECT_NEAR(1.0, found[i].seconds(recordRate) - found[i - 1].seconds(recordRate), 0.001)
            << "beep " << i << ": " << beepTimes(found, recordRate) << "\n"
            << server->underruns();
        EXPECT_NEAR(1.0 / 24.0, found[i].length(recordRate), 0.001)
            << "beep " << i << ": " << beepTimes(found, recordRate) << "\n"
            << server->underruns();
    }
    EXPECT_NEAR(static_cast<double>(found.size() - 1),
                found.back().seconds(recordRate) - found.front().seconds(recordRate), 0.001)
        << server->underruns();
}

TEST_F(PlayerSound, SurroundFoldsDownToStereoWithoutClipping) {
    // Every channel of the 5.1 beep at half scale: summed without scaling, the front, centre
    // and surround channels reach 1.2, past full scale.
    auto context = makeContext();
    auto timeline = timeline::Timeline::create(movies->path("surround.mov").string(), context);
    ASSERT_EQ(6U, timeline->getIOInfo().audio.channelCount);
    const auto samples = play(timeline, 5.5);
    const auto found = beeps(samples);
    EXPECT_GE(found.size(), 5U) << beepTimes(found, recordRate);
    float peak = 0.F;
    size_t fullScale = 0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
        fullScale += std::fabs(s) >= 0.999F ? 1 : 0;
    }
    EXPECT_EQ(0U, fullScale) << "peak " << peak;
    EXPECT_GT(peak, 0.5F);
}

TEST_F(PlayerSound, TheFirstBeepAfterALoopWrapIsAsLongAsTheOthers) {
    // A four-second movie looped: beeps at 0, 1, 2 and 3 s of each pass, the first after each
    // wrap as long as the others (one frame), none spliced with the sound from before the wrap,
    // and still one second after the one before it: the sound goes on across the wrap.
    auto context = makeContext();
    auto timeline = timeline::Timeline::create(movies->path("short.mov").string(), context);
    const auto found = beeps(play(timeline, 11.0, timeline::Loop::Loop));
    ASSERT_GE(found.size(), 10U) << beepTimes(found, recordRate);
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(1.0 / 24.0, found[i].length(recordRate), 0.001)
            << "beep " << i << ": " << beepTimes(found, recordRate) << "\n"
            << server->underruns();
        if (i > 0) {
            EXPECT_NEAR(1.0, found[i].seconds(recordRate) - found[i - 1].seconds(recordRate), 0.001)
                << "beep " << i << ": " << beepTimes(found, recordRate) << "\n"
                << server->underruns();
        }
    }
}

TEST_F(PlayerSound, PlayFromPauseHearsTheFirstFramesBeepWhole) {
    // Paused on a beep's frame (the first frame, and the one at 1 s), then played: the sound of
    // the start begins with that frame's own sound, so the first beep is as long as the others
    // and one second before the next.
    auto context = makeContext();
    auto timeline = timeline::Timeline::create(movies->path("reel.mov").string(), context);
    for (const double pausedAt : {0.0, 1.0}) {
        SCOPED_TRACE(pausedAt);
        const auto found =
            beeps(play(timeline, pausedAt + 2.5, timeline::Loop::Once, {}, pausedAt));
        ASSERT_GE(found.size(), 3U) << beepTimes(found, recordRate);
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(1.0 / 24.0, found[i].length(recordRate), 0.001)
                << "beep " << i << ": " << beepTimes(found, recordRate) << "\n"
                << playerLog;
            if (i > 0) {
                EXPECT_NEAR(1.0, found[i].seconds(recordRate) - found[i - 1].seconds(recordRate),
                            0.001)
                    << "beep " << i << ": " << beepTimes(found, recordRate);
            }
        }
    }
}

TEST_F(PlayerSound, TheFirstBeepAfterASeekIsAsLongAsTheOthers) {
    // Playing on from a seek onto a beep: the sound starts once, with the picture, and the
    // beep is not spliced with the sound played while the picture was being found.
    // Back onto the beeps at 1 s and 0 s, and on to the one at 2 s.
    auto context = makeContext();
    auto timeline = timeline::Timeline::create(movies->path("short.mov").string(), context);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto found =
            beeps(play(timeline, 3.5, timeline::Loop::Once, {{2.5, 1.0}, {1.5, 2.0}, {2.5, 0.0}}));
        ASSERT_GE(found.size(), 9U) << beepTimes(found, recordRate);
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(1.0 / 24.0, found[i].length(recordRate), 0.001)
                << "beep " << i << ": " << beepTimes(found, recordRate) << "\n"
                << playerLog;
        }
    }
}

TEST_F(PlayerSound, AMovieWithMissingPacketsKeepsItsBeepsOneSecondApart) {
    auto context = makeContext();
    auto timeline = timeline::Timeline::create(movies->path("drops.mov").string(), context);
    const auto found = beeps(play(timeline, 11.5));
    ASSERT_EQ(12U, found.size()) << beepTimes(found, recordRate);
    for (size_t i = 1; i < found.size(); ++i) {
        EXPECT_NEAR(1.0, found[i].seconds(recordRate) - found[i - 1].seconds(recordRate), 0.002)
            << "beep " << i << ": " << beepTimes(found, recordRate) << "\n"
            << server->underruns();
    }
}
