// The media controller's play from pause heard through a real sound server: a flash-and-beep
// movie (a 50 ms 1 kHz beep at every whole second) loaded through the media controller plays
// through SDL's PulseAudio driver into a null sink of the test's own server, whose monitor is
// recorded and searched for the beeps.
#include "app/media/mediacontroller.h"

#include "tests/app/media/enginemediatestsupport.h"
#include "tests/engine/timeline/sound/SoundServer.h"
#include "tests/support/Beeps.h"

#include <QElapsedTimer>

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace enginemedia;
using mirelo::test::sound::SoundServer;

namespace {

const double recordRate = 48000.0;
const double beepSeconds = 0.05;

class MediaControllerSound : public EngineMediaTest {
protected:
    static void SetUpTestSuite() {
        // As in the engine's sound suite: where the test may, the player, the sound server and
        // the recorder run before the machine's ordinary work, so a starved server adds no
        // silence between the beeps.
        (void)setpriority(PRIO_PROCESS, 0, -10);
        if (mirelo::test::haveProgram("pulseaudio") && mirelo::test::haveProgram("parec") &&
            mirelo::test::haveProgram("pactl") && mirelo::test::haveProgram("ffmpeg")) {
            server = new SoundServer;
            if (server->ready()) {
                server->useInThisProcess();
            }
            folder = new mirelo::test::TempDir;
            made = mirelo::test::makeFiles(
                folder->path() / "media",
                {"ffmpeg -nostdin -v error -y -f lavfi -i \"color=c=black:s=64x48:r=24:d=6,"
                 "drawbox=c=white:t=fill:enable='lt(mod(t,1),0.04)'\" -f lavfi -i "
                 "\"aevalsrc='0.5*sin(2*PI*1000*t)*lt(mod(t,1)," +
                 std::to_string(beepSeconds) +
                 ")':s=48000:c=stereo:d=6\" -c:v mpeg4 -q:v 5 -c:a pcm_s16le "
                 "{dir}/beeps.mov"});
        }
    }

    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server) {
            MIRELO_SKIP_MISSING() << "pulseaudio, pulseaudio-utils or ffmpeg is not installed";
        }
        ASSERT_TRUE(server->ready()) << server->log();
        ASSERT_TRUE(made);
        EngineMediaTest::SetUp();
    }

    void TearDown() override {
        if (MediaController::instance) {
            GetMediaController()->UnloadMedia(0);
        }
        EngineMediaTest::TearDown();
    }

    //! Runs the event loop for the time.
    static void runFor(int milliseconds) {
        QElapsedTimer timer;
        timer.start();
        waitFor([&] { return timer.elapsed() > milliseconds; }, milliseconds + 1000);
    }

    //! Whether the player shows the frame.
    static bool shows(int frame) {
        MediaController* controller = GetMediaController();
        return waitFor([&] {
            const auto videos = controller->currentMedia->Media_GetVideo(false);
            return controller->GetCurrentFrame() == frame && !videos.empty() &&
                   videos[0].time.value() ==
                       static_cast<double>(frame + controller->GetGlobalStartFrame(true));
        });
    }

    static SoundServer* server;
    static mirelo::test::TempDir* folder;
    static bool made;
};

SoundServer* MediaControllerSound::server = nullptr;
mirelo::test::TempDir* MediaControllerSound::folder = nullptr;
bool MediaControllerSound::made = false;

} // namespace

TEST_F(MediaControllerSound, PlayFromPauseHearsTheFirstBeepWhole) {
    // Paused on a beep's first frame (the movie's first frame, the one at one second, and the
    // first again after playing on and stepping to the start), then played as the play button
    // and the space bar do: the first beep is as long as the others, one second before the next.
    struct Case {
        const char* name;
        int frame;
        bool playedBefore;
    };
    for (const Case& c : {Case{"frame 0", 0, false}, Case{"frame 24", 24, false},
                          Case{"back to the start", 0, true}}) {
        SCOPED_TRACE(c.name);
        MediaController* controller = GetMediaController();
        Movie* movie = item((folder->path() / "media" / "beeps.mov").string());
        ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
        if (c.playedBefore) {
            controller->TogglePlay();
            runFor(1500);
            controller->TogglePlay();
        }
        controller->SendSetPlayState(0.0, c.frame, true);
        ASSERT_TRUE(shows(c.frame));
        std::vector<float> samples;
        {
            SoundServer::Recording recording(*server, (folder->path() / "recording.raw").string());
            ASSERT_TRUE(recording.waitStarted());
            controller->TogglePlay();
            ASSERT_TRUE(controller->IsMediaPlaying());
            runFor(2600);
            controller->TogglePlay();
            // The device's last buffers reach the sink.
            runFor(300);
            samples = recording.stop();
        }
        controller->UnloadMedia(0);
        const auto found =
            mirelo::test::findBeeps(samples.data(), samples.size() / 2, 2, recordRate);
        ASSERT_GE(found.size(), 3U) << mirelo::test::beepTimes(found, recordRate);
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(beepSeconds, found[i].length(recordRate), 0.001)
                << "beep " << i << ": " << mirelo::test::beepTimes(found, recordRate) << "\n"
                << server->underruns();
            if (i > 0) {
                EXPECT_NEAR(1.0, found[i].seconds(recordRate) - found[i - 1].seconds(recordRate),
                            0.001)
                    << "beep " << i << ": " << mirelo::test::beepTimes(found, recordRate);
            }
        }
    }
}
