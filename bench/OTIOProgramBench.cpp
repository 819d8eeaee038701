// OTIO timelines in the program: the built program started as a new user does on an OTIO
// timeline of 10, 100 and 1,000 clips of 2 s (one video track cutting between four 20 s 320x180
// H.264 movies) in a session file given on its command line (the one item of the session, as
// the program saves a timeline; a bare .otio is not a file its command line opens); for each, the
// first frame (the engine log's "First frame shown", polled, beside the log's own time stamp), the
// seconds until the program is at rest (two seconds in a row under a tenth of a core, after the
// first frame), its resident memory and threads then, and the paused timeline's processor time over
// the next 10 s as a share of one core. Then the frames the player's cache holds at rest (the
// engine log's last "Video: ... cached" report), the images they hold and the memory beside
// those: the cache's window is the configured size over the size of a frame (with the default
// 1 GiB, about 470 s of these small frames), so a timeline shorter than that caches all of itself
// and a longer one fills the size; clips that show one frame of one file share its image, so the
// resident memory grows with the distinct frames the window shows, not with its length. Each
// figure is printed beside its ratio to the 10-clip timeline.
//
// Last, timelines of 10 and 1,000 clips each on a hard link of its own of one of those movies,
// added by a script given with `-r` (one call of the playlist module): the peak resident memory
// (VmHWM) at rest and beside the cached frames' images then, and the first frame, beside 10
// clips'. Then the same of small shots: 10 and 1,000 clips each playing the whole of a hard link
// of its own of one 160x90 movie of 2 s with a stereo tone, on a video track and an audio track
// of the same clips; the cache's frames all share the movie's 48 images and its seconds its two
// seconds of sound, so nothing but what the program keeps per clip grows with the count (the
// cache's window, the configured size over the size of so small a frame, spans the whole of
// 1,000 clips).
//
//     bench_otio_program [--links | --small] [runs] [program...]
//
// `--links`: only the hard-linked clips; `--small`: only the small shots. Programs named after the
// run count (builds to compare) are started in turn for every count of every run, each against its
// own 10-clip figures. It needs a display (DISPLAY). Goals: a 1,000-clip timeline at rest within 10
// s and its resident memory at most 1.5x that of a 10-clip one (beside the cached frames, which the
// cache size bounds); its first frame as fast as a 10-clip one's; 1,000 hard-linked clips' peak
// memory at most 1.5x 10 clips', the small shots' too.

#include "PlayerBenchSupport.h"
#include "ProgramStart.h"

#include "app/core/filehash.h"

#include <set>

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

//! The small shot: a 160x90 movie of 2 s with a stereo tone, made once; empty when ffmpeg
//! failed.
std::string smallMovie() {
    const std::string file = (mediaDir() / "otio-shot.mov").string();
    if (!std::filesystem::exists(file)) {
        const std::string tmp = file + ".tmp.mov";
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=160x90:r=24:d=2 -f lavfi -i "
            "sine=frequency=440:sample_rate=48000:duration=2 -ac 2 -c:v libx264 -preset "
            "ultrafast -g 24 -pix_fmt yuv420p -c:a aac -shortest '" +
            tmp + "'";
        if (std::system(command.c_str()) != 0) {
            return std::string();
        }
        std::filesystem::rename(tmp, file);
    }
    return file;
}

//! How many images the timeline's first `frames` frames hold, laid out as `timelineOf` lays
//! them out over `files` files: clips that show one frame of one file share its decoded image
//! (the reader's cache answers each clip's request with it), so the cached frames take that
//! many images' memory, not one a frame.
int imagesOf(int count, int files, int frames, int sourceFrames = movieFrames) {
    std::set<std::pair<int, int>> images;
    for (int k = 0; k < count && k * clipFrames < frames; ++k) {
        for (int f = 0; f < std::min(clipFrames, frames - k * clipFrames); ++f) {
            images.emplace(k % files,
                           (k / movieCount % (sourceFrames / clipFrames)) * clipFrames + f);
        }
    }
    return static_cast<int>(images.size());
}

//! An OTIO file of one video track of `count` clips of 2 s: clip k plays movie k % 4 of
//! `sources` (or its own one of 1,000 there), `sourceFrames` long, from its frame
//! 48 * (k / 4 % (sourceFrames / 48)); with `sound`, an audio track of the same clips beside
//! it. Written once, as "<name>-<count>.otio"; empty when it could not be.
std::string timelineOf(int count, const std::vector<std::string>& sources,
                       const std::string& name = "clips", int sourceFrames = movieFrames,
                       bool sound = false) {
    const std::string file = (mediaDir() / (name + "-" + std::to_string(count) + ".otio")).string();
    if (std::filesystem::exists(file)) {
        return file;
    }
    otio::SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline(name));
    timeline->set_tracks(new otio::Stack());
    auto track = new otio::Track("video");
    auto audio = sound ? new otio::Track("audio", std::nullopt, otio::Track::Kind::audio) : nullptr;
    const otio::TimeRange available(opentime::RationalTime(0, 24),
                                    opentime::RationalTime(sourceFrames, 24));
    const size_t kinds = sources.size() > static_cast<size_t>(movieCount)
                             ? sources.size()
                             : static_cast<size_t>(movieCount);
    for (int k = 0; k < count; ++k) {
        const std::string& movie = sources[static_cast<size_t>(k) % kinds];
        const otio::TimeRange range(
            opentime::RationalTime((k / movieCount % (sourceFrames / clipFrames)) * clipFrames, 24),
            opentime::RationalTime(clipFrames, 24));
        track->append_child(new otio::Clip("clip" + std::to_string(k),
                                           new otio::ExternalReference(movie, available), range));
        if (audio) {
            audio->append_child(new otio::Clip(
                "sound" + std::to_string(k), new otio::ExternalReference(movie, available), range));
        }
    }
    timeline->tracks()->append_child(track);
    if (audio) {
        timeline->tracks()->append_child(audio);
    }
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
    double peakMiB = -1.0; //!< the most resident memory until then (VmHWM)
};

//! The memory one frame of the movies takes in the player's cache (whole pages).
double frameMiB(int width = 320, int height = 180) {
    return static_cast<double>(vl::image::getStorageByteCount(vl::image::getDataByteCount(
               vl::image::Info(width, height, vl::image::PixelType::YUV_420P_U8)))) /
           (1024.0 * 1024.0);
}

//! The program started on `arguments` (a session naming the timeline, or a script adding it).
//! `cacheMiB`: the timeline cache of the settings, the default when 0.
Figures openTimeline(const std::string& program, const std::vector<std::string>& arguments,
                     uint64_t cacheMiB = 0) {
    Figures out;
    const std::string home = makeHome();
    if (home.empty()) {
        return out;
    }
    if (cacheMiB > 0) {
        writePreference(home, "otioPlaybackCacheSize", std::to_string(cacheMiB << 20));
    }
    const auto t0 = Clock::now();
    const pid_t pid = start(program, arguments, home);
    out.firstFrame = waitForLogLine(pid, programLog(home), " Mirelo Player: First frame shown", t0,
                                    &out.loggedFrame);
    if (out.firstFrame < 0.0) {
        std::fprintf(stderr, "The program ended before showing a frame\n");
    } else {
        out.restSeconds = waitForRest(pid, t0);
        out.residentMiB = residentMiB(pid);
        const double peakKiB = statusField(pid, "VmHWM:");
        out.peakMiB = peakKiB < 0.0 ? -1.0 : peakKiB / 1024.0;
        out.threads = threadCount(pid);
        out.coreShare = coreShareOver(pid, 10);
        // The player reports its cache every 10 s: the last report is from the quiet span.
        out.cachedFrames = lastCachedFrames(programLog(home));
    }
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

//! `count` hard links of `movie` in `folder` of the media, made once: as many names of one file.
std::vector<std::string> hardLinks(const std::string& movie, int count,
                                   const std::string& name = "links") {
    std::vector<std::string> out;
    const std::filesystem::path folder = mediaDir() / name;
    std::filesystem::create_directories(folder);
    for (int k = 0; k < count; ++k) {
        const std::string link = (folder / ("link-" + std::to_string(k) + ".mov")).string();
        std::error_code error;
        if (!std::filesystem::exists(link)) {
            std::filesystem::create_hard_link(movie, link, error);
        }
        if (error) {
            return {};
        }
        out.push_back(link);
    }
    return out;
}

//! A script for `-r` that adds the timeline to the playlist through the playlist module.
std::string addScript(const std::string& timeline) {
    const std::string path = timeline.substr(0, timeline.size() - 5) + ".py";
    std::ofstream out(path);
    out << "vadidozAvarlist.AddItemToPlaylist('" << timeline << "', 'links')\n";
    return out ? path : std::string();
}

//! The hard-linked clips of one run: the movie linked, its size and length.
struct LinkedClips {
    std::string movie;
    std::string name; //!< of the links' folder and of the timelines
    int width = 320;
    int height = 180;
    int sourceFrames = movieFrames;
    bool sound = false; //!< the movie has sound, the timelines an audio track of the clips
    std::vector<uint64_t> cacheSizes; //!< MiB, 0 for the default
};

//! Timelines of 10 and 1,000 clips, clip k on hard link k of one movie, each added by a script:
//! its peak memory and first frame beside the 10-clip one's, with each of the timeline cache
//! sizes (the default: 1,000 clips of the 320x180 movie fill it, 10 clips take 40 MiB; 32 MiB,
//! which both fill). The links share one file, so what grows with the clips is what the program
//! keeps per clip, not per file.
bool hardLinkedClips(const std::vector<std::string>& programs, const LinkedClips& clips) {
    const std::vector<std::string> links = hardLinks(clips.movie, 1000, clips.name);
    if (links.empty()) {
        std::fprintf(stderr, "could not make the hard links\n");
        return false;
    }
    std::printf("An OTIO timeline of N 2 s clips, each on a hard link of its own of one %dx%d "
                "H.264 movie of %d s%s, added by a script (goal: 1,000 clips' peak memory at "
                "most 1.5x 10 clips')\n",
                clips.width, clips.height, clips.sourceFrames / 24,
                clips.sound ? " with a stereo tone, on a video and an audio track" : "");
    const double frame = frameMiB(clips.width, clips.height);
    for (const uint64_t cacheMiB : clips.cacheSizes) {
        std::vector<Figures> first(programs.size());
        for (const int count : {10, 1000}) {
            const std::string timeline =
                timelineOf(count, links, clips.name, clips.sourceFrames, clips.sound);
            const std::string script = timeline.empty() ? timeline : addScript(timeline);
            if (script.empty()) {
                std::fprintf(stderr, "could not write the %d-clip timeline\n", count);
                return false;
            }
            for (size_t p = 0; p < programs.size(); ++p) {
                const Figures figures = openTimeline(programs[p], {"-r", script}, cacheMiB);
                if (10 == count) {
                    first[p] = figures;
                }
                const Figures& base = first[p];
                if (programs.size() > 1) {
                    std::printf("%s\n", programs[p].c_str());
                }
                if (cacheMiB > 0) {
                    std::printf("(timeline cache set to %d MiB) ", static_cast<int>(cacheMiB));
                }
                // Every link is a name of one file: the cached frames share its images.
                const int images = imagesOf(count, 1, figures.cachedFrames, clips.sourceFrames);
                const double cachedMiB = figures.cachedFrames * frame;
                const double imagesMiB = images * frame;
                const double baseImagesMiB =
                    imagesOf(10, 1, base.cachedFrames, clips.sourceFrames) * frame;
                std::printf(
                    "%5d linked clips: first frame %7.1f ms (x%4.2f)  at rest %5.1f s  peak "
                    "%7.1f MiB (x%4.2f)  resident %7.1f MiB  cached %5d frames (%6.1f MiB) of "
                    "%4d images (%6.1f MiB)  peak beside them %7.1f MiB (x%4.2f)  threads %3d\n",
                    count, figures.firstFrame * 1000.0, figures.firstFrame / base.firstFrame,
                    figures.restSeconds, figures.peakMiB, figures.peakMiB / base.peakMiB,
                    figures.residentMiB, figures.cachedFrames, cachedMiB, images, imagesMiB,
                    figures.peakMiB - imagesMiB,
                    (figures.peakMiB - imagesMiB) / (base.peakMiB - baseImagesMiB),
                    figures.threads);
                std::fflush(stdout);
            }
        }
    }
    return true;
}

//! The two kinds of hard-linked clips: those of the first 320x180 movie at both cache sizes,
//! and the small shots at the default.
bool hardLinkedClips(const std::vector<std::string>& programs, const std::string& movie, bool large,
                     bool small) {
    if (large &&
        !hardLinkedClips(programs, {movie, "links", 320, 180, movieFrames, false, {0, 32}})) {
        return false;
    }
    if (!small) {
        return true;
    }
    const std::string shot = smallMovie();
    if (shot.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the small movie\n");
        return false;
    }
    return hardLinkedClips(programs, {shot, "shots", 160, 90, clipFrames, true, {0}});
}

} // namespace

int main(int argc, char** argv) {
    if (!haveDisplay("bench_otio_program")) {
        return 1;
    }
    // "--links" first: only the hard-linked clips added by a script; "--small": only the
    // small shots among them.
    const bool smallOnly = argc > 1 && std::string("--small") == argv[1];
    const bool linksOnly = smallOnly || (argc > 1 && std::string("--links") == argv[1]);
    if (linksOnly) {
        --argc;
        ++argv;
    }
    const int runs = runsFrom(argc, argv);
    const std::vector<std::string> programs = programsFrom(argc, argv, 2, MIRELO_PLAYER_PATH);
    std::filesystem::create_directories(mediaDir());
    const std::vector<std::string> sources = movies();
    if (sources.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the movies\n");
        return 1;
    }
    if (linksOnly) {
        for (int run = 0; run < runs; ++run) {
            if (!hardLinkedClips(programs, sources.front(), !smallOnly, true)) {
                return 1;
            }
        }
        return 0;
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
                const Figures figures = openTimeline(programs[p], {file});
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
                const int images = imagesOf(count, movieCount, figures.cachedFrames);
                const double cacheMiB = figures.cachedFrames * frameMiB();
                const double beside = figures.residentMiB - images * frameMiB();
                const double baseBeside =
                    base.residentMiB - imagesOf(10, movieCount, base.cachedFrames) * frameMiB();
                std::printf("             cached %5d frames (%6.1f MiB, x%5.2f) of %4d images "
                            "(%6.1f MiB)  beside them %7.1f MiB (x%4.2f, %5.1f KiB a clip beyond "
                            "10)\n",
                            figures.cachedFrames, cacheMiB,
                            static_cast<double>(figures.cachedFrames) / base.cachedFrames, images,
                            images * frameMiB(), beside, beside / baseBeside,
                            count > 10 ? (beside - baseBeside) * 1024.0 / (count - 10) : 0.0);
                std::fflush(stdout);
            }
        }
        if (!hardLinkedClips(programs, sources.front(), true, true)) {
            return 1;
        }
    }
    return 0;
}
