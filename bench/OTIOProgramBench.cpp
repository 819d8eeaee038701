// OTIO timelines in the program: the built program started as a new user does on an OTIO
// timeline of 10, 100 and 1,000 clips of 2 s (one video track cutting between four 20 s 320x180
// H.264 movies) in a session file given on its command line (the one item of the session, as
// the program saves a timeline; a bare .otio is not a file its command line opens); for each, the
// first frame (the engine log's "First frame shown", polled, beside the log's own time stamp), the
// seconds until the program is at rest (two seconds in a row under a tenth of a core, after the
// first frame), its resident memory and threads then, and the paused timeline's processor time over
// the next 10 s as a share of one core. Then the frames the player's cache holds at rest (the
// engine log's last "Video: ... cached" report) and the memory beside them: the cache's window is
// the configured size over the size of a frame (with the default 1 GiB, about 470 s of these
// small frames), so a timeline shorter than that caches all of itself and a longer one fills the
// size, and the resident memory grows with the timeline's length up to the cache size whatever
// the clips cost. Each figure is printed beside its ratio to the 10-clip timeline.
//
//     bench_otio_program [runs] [program...]
//
// Programs named after the run count (builds to compare) are started in turn for every count of
// every run, each against its own 10-clip figures. It needs a display (DISPLAY). Goals: a
// 1,000-clip timeline at rest within 10 s and its resident memory at most 1.5x that of a 10-clip
// one (beside the cached frames, which the cache size bounds); its first frame as fast as a
// 10-clip one's.

#include "PlayerBenchSupport.h"
#include "ProgramStart.h"

#include "app/core/filehash.h"

#include "engine/core/Image.h"

#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Stack.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Track.h"

using namespace playerbench;
using namespace programstart;

namespace {

using Clock = std::chrono::steady_clock;
namespace otio = opentimelineio;

const int movieCount = 4;
const int movieFrames = 480;
const int clipFrames = 48;

//! The movies the clips cut between, made once; empty when ffmpeg failed.
std::vector<std::string> movies() {
    std::vector<std::string> out;
    for (int m = 0; m < movieCount; ++m) {
        const std::string file = (mediaDir() / ("otio-" + std::to_string(m) + ".mov")).string();
        if (!std::filesystem::exists(file)) {
            const std::string tmp = file + ".tmp.mov";
            // A test picture of its own per movie, so no two movies decode alike.
            const std::string command =
                "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=320x180:r=24:d=20 "
                "-vf hue=h=" +
                std::to_string(m * 90) +
                " -c:v libx264 -preset ultrafast -g 24 -pix_fmt yuv420p '" + tmp + "'";
            if (std::system(command.c_str()) != 0) {
                return {};
            }
            std::filesystem::rename(tmp, file);
        }
        out.push_back(file);
    }
    return out;
}

//! An OTIO file of one video track of `count` clips of 2 s: clip k plays movie k % 4 from its
//! frame 48 * (k / 4 % 10). Written once; empty when it could not be.
std::string timelineOf(int count, const std::vector<std::string>& sources) {
    const std::string file = (mediaDir() / ("clips-" + std::to_string(count) + ".otio")).string();
    if (std::filesystem::exists(file)) {
        return file;
    }
    otio::SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline("clips"));
    timeline->set_tracks(new otio::Stack());
    auto track = new otio::Track("video");
    const otio::TimeRange available(opentime::RationalTime(0, 24),
                                    opentime::RationalTime(movieFrames, 24));
    for (int k = 0; k < count; ++k) {
        const std::string& movie = sources[static_cast<size_t>(k % movieCount)];
        track->append_child(new otio::Clip(
            "clip" + std::to_string(k), new otio::ExternalReference(movie, available),
            otio::TimeRange(opentime::RationalTime((k / movieCount % 10) * clipFrames, 24),
                            opentime::RationalTime(clipFrames, 24))));
    }
    timeline->tracks()->append_child(track);
    const std::string tmp = file + ".tmp";
    if (!timeline->to_json_file(tmp)) {
        return std::string();
    }
    std::filesystem::rename(tmp, file);
    return file;
}

//! A session file holding the timeline as its one item, as the program saves one: the program
//! opens no timeline given bare on its command line (only movies, pictures, sound and sessions),
//! a session names it. Empty when it could not be written.
std::string sessionOf(const std::string& timeline) {
    char hash[64] = {};
    GetShortHashForFile(timeline.c_str(), hash);
    const std::string file = timeline.substr(0, timeline.size() - 5) + ".mvs";
    const std::string name = std::filesystem::path(timeline).filename().string();
    std::ofstream out(file);
    out << "{\"groups\": [], \"movies\": [{\"name\": \"" << name << "\", \"filePath\": \""
        << timeline << "\", \"sourceFilePath\": \"" << timeline << "\", \"hash\": \"" << hash
        << "\", \"lastDisplayedFrame\": 0}]}\n";
    return out.good() && hash[0] ? file : std::string();
}

struct Figures {
    double firstFrame = -1.0;  //!< seconds from the start of the process, polled
    double loggedFrame = -1.0; //!< seconds in the engine log's time stamp
    double restSeconds = -1.0;
    double residentMiB = -1.0;
    double coreShare = -1.0; //!< paused, at rest, over 10 s
    int threads = -1;
    int cachedFrames = -1; //!< in the player's cache, from its last report in the engine log
};

//! The frames cached in the player's last state report in the log ("    Video: 12 requests, 480
//! cached"); -1 when there is none.
int lastCachedFrames(const std::string& log) {
    const std::string text = readFile(log);
    const std::string marker = "    Video: ";
    for (size_t at = text.rfind(" cached\n"); at != std::string::npos && at > 0;
         at = text.rfind(" cached\n", at - 1)) {
        const size_t line = text.rfind('\n', at);
        const size_t begin = line == std::string::npos ? 0 : line + 1;
        if (text.compare(begin, marker.size(), marker) == 0) {
            const size_t comma = text.find(", ", begin);
            if (comma != std::string::npos && comma < at) {
                return std::atoi(text.c_str() + comma + 2);
            }
        }
    }
    return -1;
}

//! The bytes of one frame of the movies as the player's cache counts them.
double frameMiB() {
    return static_cast<double>(vl::image::getDataByteCount(
               vl::image::Info(320, 180, vl::image::PixelType::YUV_420P_U8))) /
           (1024.0 * 1024.0);
}

Figures openTimeline(const std::string& program, const std::string& file) {
    Figures out;
    const std::string home = makeHome();
    if (home.empty()) {
        return out;
    }
    const auto t0 = Clock::now();
    const pid_t pid = start(program, {file}, home);
    out.firstFrame = waitForLogLine(pid, programLog(home), " Mirelo Player: First frame shown", t0,
                                    &out.loggedFrame);
    if (out.firstFrame < 0.0) {
        std::fprintf(stderr, "The program ended before showing a frame\n");
    } else {
        out.restSeconds = waitForRest(pid, t0);
        out.residentMiB = residentMiB(pid);
        out.threads = threadCount(pid);
        out.coreShare = coreShareOver(pid, 10);
        // The player reports its cache every 10 s: the last report is from the quiet span.
        out.cachedFrames = lastCachedFrames(programLog(home));
    }
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (!haveDisplay("bench_otio_program")) {
        return 1;
    }
    const int runs = runsFrom(argc, argv);
    const std::vector<std::string> programs = programsFrom(argc, argv, 2, MIRELO_PLAYER_PATH);
    std::filesystem::create_directories(mediaDir());
    const std::vector<std::string> sources = movies();
    if (sources.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the movies\n");
        return 1;
    }
    std::printf("An OTIO timeline of N 2 s clips over four 320x180 H.264 movies opened at start "
                "(goals: 1,000 at rest within 10 s, its memory beside the cached frames at most "
                "1.5x and its first frame as fast as 10 clips')\n");
    for (int run = 0; run < runs; ++run) {
        std::vector<Figures> first(programs.size());
        for (const int count : {10, 100, 1000}) {
            const std::string timeline = timelineOf(count, sources);
            const std::string file = timeline.empty() ? timeline : sessionOf(timeline);
            if (file.empty()) {
                std::fprintf(stderr, "could not write the %d-clip timeline\n", count);
                return 1;
            }
            for (size_t p = 0; p < programs.size(); ++p) {
                const Figures figures = openTimeline(programs[p], file);
                if (10 == count) {
                    first[p] = figures;
                }
                const Figures& base = first[p];
                if (programs.size() > 1) {
                    std::printf("%s\n", programs[p].c_str());
                }
                std::printf(
                    "%5d clips: first frame %7.1f ms (x%4.2f; engine log %6.0f ms)  at rest "
                    "%5.1f s (x%4.2f)  resident %7.1f MiB (x%4.2f)  paused %5.1f %% of a "
                    "core (x%4.2f)  threads %3d (x%4.2f)\n",
                    count, figures.firstFrame * 1000.0, figures.firstFrame / base.firstFrame,
                    figures.loggedFrame * 1000.0, figures.restSeconds,
                    figures.restSeconds / base.restSeconds, figures.residentMiB,
                    figures.residentMiB / base.residentMiB, 100.0 * figures.coreShare,
                    figures.coreShare / base.coreShare, figures.threads,
                    static_cast<double>(figures.threads) / base.threads);
                if (figures.cachedFrames < 0 || base.cachedFrames < 0) {
                    std::printf("             no cache report in the engine log\n");
                    std::fflush(stdout);
                    continue;
                }
                const double cacheMiB = figures.cachedFrames * frameMiB();
                const double beside = figures.residentMiB - cacheMiB;
                const double baseBeside = base.residentMiB - base.cachedFrames * frameMiB();
                std::printf("             cached %5d frames (%6.1f MiB, x%5.2f)  beside the cache "
                            "%7.1f MiB (x%4.2f, %5.1f KiB a clip beyond 10)\n",
                            figures.cachedFrames, cacheMiB,
                            static_cast<double>(figures.cachedFrames) / base.cachedFrames, beside,
                            beside / baseBeside,
                            count > 10 ? (beside - baseBeside) * 1024.0 / (count - 10) : 0.0);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
