// The offset between a one-frame flash and its one-frame beep, the player beside ffplay, both
// through the same chain: SDL's PulseAudio driver into a null sink of a sound server of the
// bench's own, whose monitor parec records, and the picture in the given display (Xvfb).
//   bench_av_offset [seconds]
// For each movie (flash and beep at every whole second, made with ffmpeg): the sound's onsets
// come from the recording, placed in steady-clock time by the arrival of its samples; the
// picture's onsets are when the engine player makes the flash frame current (what a viewer
// draws next) and when ffplay's window turns white (its pixels polled through X). Positive
// offsets: the sound comes after the picture.
#include "tests/engine/timeline/sound/SoundServer.h"

#include "engine/core/Context.h"
#include "engine/timeline/Player.h"
#include "engine/timeline/System.h"
#include "engine/timeline/Timeline.h"

#include "tests/support/Beeps.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace vl;
using mirelo::test::sound::SoundServer;
using mirelo::test::sound::Spawned;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point t, Clock::time_point origin) {
    return std::chrono::duration<double>(t - origin).count();
}

//! Follows a recording's file as it grows: the steady time of its first sample is the earliest
//! of (arrival time - samples before it), since samples arrive after they were rendered.
struct RecordingClock {
    explicit RecordingClock(std::string fileName)
        : fileName(std::move(fileName)) {}

    void poll(Clock::time_point origin) {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(fileName, error);
        if (!error && bytes > 0) {
            const double start =
                seconds(Clock::now(), origin) - static_cast<double>(bytes / 8) / 48000.0;
            first = std::min(first, start);
        }
    }

    std::string fileName;
    double first = 1.0e9;
};

struct Result {
    std::vector<double> offsets;
    int flashes = 0;
    int beeps = 0;
};

//! Pairs each picture onset with the sound onset nearest to it.
Result pair(const std::vector<double>& pictures, const std::vector<mirelo::test::Beep>& beeps,
            double recordingStart) {
    Result out;
    out.flashes = static_cast<int>(pictures.size());
    out.beeps = static_cast<int>(beeps.size());
    for (double p : pictures) {
        double best = 1.0e9;
        for (const auto& b : beeps) {
            const double s = recordingStart + b.seconds(48000.0);
            if (std::fabs(s - p) < std::fabs(best)) {
                best = s - p;
            }
        }
        if (std::fabs(best) < 0.5) {
            out.offsets.push_back(best);
        }
    }
    return out;
}

void print(const std::string& name, Result r) {
    if (r.offsets.empty()) {
        std::printf("  %-8s no flash and beep paired (%d flashes, %d beeps)\n", name.c_str(),
                    r.flashes, r.beeps);
        return;
    }
    std::sort(r.offsets.begin(), r.offsets.end());
    const double median = r.offsets[r.offsets.size() / 2];
    std::printf("  %-8s offset median %+6.1f ms, min %+6.1f, max %+6.1f (%zu pairs of %d flashes, "
                "%d beeps)\n",
                name.c_str(), median * 1000.0, r.offsets.front() * 1000.0,
                r.offsets.back() * 1000.0, r.offsets.size(), r.flashes, r.beeps);
}

Result playEngine(const SoundServer& server, const std::string& movie, double length,
                  const std::string& recordingFile) {
    auto context = system::Context::create();
    timeline::init(context);
    auto timeline = timeline::Timeline::create(movie, context);
    auto player = timeline::Player::create(timeline, context);
    SoundServer::Recording recording(server, recordingFile);
    recording.waitStarted();
    RecordingClock clock(recordingFile);
    const auto origin = Clock::now();
    std::vector<double> pictures;
    double last = -1.0;
    player->setPlayback(timeline::Playback::Forward);
    while (seconds(Clock::now(), origin) < length + 30.0) {
        context->tick();
        player->tick();
        clock.poll(origin);
        const auto& video = player->getCurrentVideo();
        if (!video.empty()) {
            const double t = (video[0].time - timeline->getTimeRange().start_time()).to_seconds();
            // The first frame is current before playback starts: its flash tells nothing.
            if (t != last && t > 0.5 && std::fabs(t - std::round(t)) < 0.01) {
                pictures.push_back(seconds(Clock::now(), origin));
            }
            last = t;
            if (t >= length - 0.5) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    player.reset();
    const auto samples = recording.stop();
    return pair(pictures, mirelo::test::findBeeps(samples.data(), samples.size() / 2, 2, 48000.0),
                clock.first);
}

Result playFFplay(const SoundServer& server, const std::string& movie, double length,
                  const std::string& recordingFile, const std::string& dir, bool& usable) {
    usable = false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return {};
    }
    const Window root = DefaultRootWindow(display);
    SoundServer::Recording recording(server, recordingFile);
    recording.waitStarted();
    RecordingClock clock(recordingFile);
    std::vector<double> pictures;
    const auto origin = Clock::now();
    {
        Spawned ffplay({"ffplay", "-hide_banner", "-loglevel", "error", "-autoexit", "-noborder",
                        "-left", "0", "-top", "0", "-x", "320", "-y", "180", movie},
                       {"SDL_AUDIODRIVER=pulseaudio", "SDL_VIDEODRIVER=x11",
                        "PULSE_SERVER=" + server.address()},
                       dir + "/ffplay.out", dir + "/ffplay.log");
        bool white = false;
        while (ffplay.running() && seconds(Clock::now(), origin) < length + 30.0) {
            clock.poll(origin);
            if (XImage* image = XGetImage(display, root, 160, 90, 1, 1, AllPlanes, ZPixmap)) {
                const unsigned long pixel = XGetPixel(image, 0, 0);
                XDestroyImage(image);
                const bool now = ((pixel >> 8) & 0xff) > 200;
                if (now && !white) {
                    pictures.push_back(seconds(Clock::now(), origin));
                }
                white = now;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    XCloseDisplay(display);
    usable = pictures.size() > 2;
    const auto samples = recording.stop();
    return pair(pictures, mirelo::test::findBeeps(samples.data(), samples.size() / 2, 2, 48000.0),
                clock.first);
}

} // namespace

int main(int argc, char** argv) {
    const int length = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
    SoundServer server;
    if (!server.ready()) {
        std::printf("The sound server did not start (pulseaudio, pactl):\n%s\n",
                    server.log().c_str());
        return 1;
    }
    server.useInThisProcess();
    mirelo::test::TempDir dir;
    struct Movie {
        std::string name;
        std::string audio;
    };
    const std::vector<Movie> movies = {{"PCM 48 kHz", "-c:a pcm_s16le"},
                                       {"AAC 44.1 kHz", "-c:a aac -ar 44100"}};
    std::printf("A/V offset of a one-frame flash and beep, %d s at 24 fps, load %s\n", length,
                mirelo::test::sound::readText("/proc/loadavg").substr(0, 14).c_str());
    for (size_t i = 0; i < movies.size(); ++i) {
        const std::string movie = (dir / ("movie" + std::to_string(i) + ".mov")).string();
        const std::string d = std::to_string(length);
        const int rc = mirelo::test::run(
            "ffmpeg -nostdin -v error -y -f lavfi -i \"color=c=black:s=320x180:r=24:d=" + d +
            ",drawbox=c=white:t=fill:enable='lt(mod(t,1),0.04)'\" -f lavfi -i "
            "\"aevalsrc='0.5*sin(2*PI*1000*t)*lt(mod(t,1),1/24)|0.5*sin(2*PI*1000*t)*lt(mod(t,1),"
            "1/24)':s=48000:c=stereo:d=" +
            d + "\" -c:v mpeg4 -q:v 3 " + movies[i].audio + " '" + movie + "'");
        if (rc != 0) {
            std::printf("ffmpeg could not make the movie\n");
            return 1;
        }
        std::printf("%s:\n", movies[i].name.c_str());
        print("player", playEngine(server, movie, length, (dir / "engine.raw").string()));
        bool usable = false;
        const auto ffplay =
            playFFplay(server, movie, length, (dir / "ffplay.raw").string(), dir.path(), usable);
        if (usable) {
            print("ffplay", ffplay);
        } else {
            std::printf("  ffplay   its window showed no flash in the display (%s): %s\n",
                        getenv("DISPLAY") ? getenv("DISPLAY") : "no DISPLAY",
                        mirelo::test::sound::readText((dir / "ffplay.log").string()).c_str());
        }
    }
    return 0;
}
