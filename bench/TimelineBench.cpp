// Frames per second of Timeline::getVideo over every frame of a 10 s 1080p movie, next to the
// movie reader alone on the same file. Each run uses a fresh engine context, so neither side
// is served from the shared read cache of an earlier run.
//
// TimelineClips/N: frames per second of Timeline::getVideo through an OTIO timeline of N clips
// of 48 frames (10, 100, 1,000 and 3,000), all cut from one 320x180 movie of 480 intra-coded
// frames, so every N decodes the same 480 different frames with one reader: 480 requests
// spread over the whole timeline, the timeline keeping its 16 in progress. Printed with the
// time to make the timeline and the rate's ratio to that of 10 clips. The rate is bound by the
// request thread's 5 ms pass (16 requests a pass); the cost of one request is measured apart:
// the same 480 requests again once the I/O cache holds their frames, the process's processor
// time over them less that of as long a wait with no request (the threads' wake-ups), per
// request, and its ratio to that of 10 clips (the goal: 1, a request costing the same whatever
// the clip count).
//
// PausedPlayerClips/N/kept: a player paused at the start of an OTIO timeline of N clips of 2 s
// (10, 100, 1,000), cut from ten 320x180 movies with sound (so up to ten readers), with a
// read-ahead of 30 s as a large video cache gives. It prints the first frame's time, the time
// until the cache holds its window, then, 3 s later, the process's processor time over 3 s
// (percent of a core), its threads and resident memory, and the memory's ratio to 10 clips.
// kept=1 keeps every reader open however long unused, as the timeline did before it closed
// idle ones.

#include "ProgramStart.h"

#include "engine/timeline/Player.h"
#include "engine/timeline/System.h"
#include "engine/timeline/Timeline.h"

#include "engine/core/Context.h"
#include "engine/io/System.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Stack.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Track.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

const int frameCount = 240;

const std::string& moviePath() {
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() / "mirelo-timeline-bench";
        std::filesystem::create_directories(dir);
        const std::string file = (dir / "movie1080.mp4").string();
        if (!std::filesystem::exists(file)) {
            const std::string command =
                "ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=24:duration=10 "
                "-c:v libx264 -pix_fmt yuv420p -g 24 '" +
                file + "'";
            if (std::system(command.c_str()) != 0) {
                return std::string();
            }
        }
        return file;
    }();
    return path;
}

const int clipFrames = 48;
const int smallMovieFrames = 480;

const std::string& smallMoviePath() {
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() / "mirelo-timeline-bench";
        std::filesystem::create_directories(dir);
        const std::string file = (dir / "movie180intra.mp4").string();
        if (!std::filesystem::exists(file)) {
            const std::string command =
                "ffmpeg -v error -y -f lavfi -i testsrc2=size=320x180:rate=24:duration=20 "
                "-c:v libx264 -pix_fmt yuv420p -g 1 '" +
                file + "'";
            if (std::system(command.c_str()) != 0) {
                return std::string();
            }
        }
        return file;
    }();
    return path;
}

namespace otio = opentimelineio;

//! One video track of `count` clips of `clipFrames` frames; clip k plays the movie's frames
//! from 48 * (k % 10).
otio::SerializableObject::Retainer<otio::Timeline> clipsTimeline(int count) {
    otio::SerializableObject::Retainer<otio::Timeline> out(new otio::Timeline("clips"));
    out->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    const otio::TimeRange available(opentime::RationalTime(0, 24),
                                    opentime::RationalTime(smallMovieFrames, 24));
    for (int k = 0; k < count; ++k) {
        track->append_child(new otio::Clip(
            "clip" + std::to_string(k), new otio::ExternalReference(smallMoviePath(), available),
            otio::TimeRange(opentime::RationalTime((k % 10) * clipFrames, 24),
                            opentime::RationalTime(clipFrames, 24))));
    }
    out->tracks()->append_child(track);
    return out;
}

double clipsRateOf10 = 0.0;
//! The processor time of one request through 10 clips, its frame cached, in microseconds.
double clipsRequestUsOf10 = 0.0;

//! Ten 20 s 320x180 movies with a tone, "sound0.mp4" to "sound9.mp4"; empty when ffmpeg failed.
const std::vector<std::string>& soundMovies() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        const auto dir = std::filesystem::temp_directory_path() / "mirelo-timeline-bench";
        std::filesystem::create_directories(dir);
        const std::string first = (dir / "sound0.mp4").string();
        if (!std::filesystem::exists(first)) {
            const std::string command =
                "ffmpeg -v error -y -f lavfi -i testsrc2=size=320x180:rate=24:duration=20 "
                "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 "
                "-c:v libx264 -pix_fmt yuv420p -g 24 -c:a aac -shortest '" +
                first + "'";
            if (std::system(command.c_str()) != 0) {
                return out;
            }
        }
        for (int i = 0; i < 10; ++i) {
            const auto path = dir / ("sound" + std::to_string(i) + ".mp4");
            if (!std::filesystem::exists(path)) {
                std::filesystem::copy_file(first, path);
            }
            out.push_back(path.string());
        }
        return out;
    }();
    return paths;
}

//! A field of /proc/self/status ("Threads", "VmRSS" in kB).
int64_t statusField(const std::string& name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::atoll(line.c_str() + name.size() + 1);
        }
    }
    return -1;
}

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::map<int64_t, double> pausedRssOf10;

std::shared_ptr<vl::system::Context> makeContext() {
    auto context = vl::system::Context::create();
    vl::timeline::init(context);
    return context;
}

void MovieReader(benchmark::State& state) {
    if (moviePath().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto context = makeContext();
        auto read = context->getSystem<vl::io::System>()->read(vl::file::Path(moviePath()));
        const auto info = read->getInfo().get();
        state.ResumeTiming();
        std::vector<std::future<vl::io::VideoData>> futures;
        for (int i = 0; i < frameCount; ++i) {
            futures.push_back(read->readVideo(
                opentime::RationalTime(info.videoTime.start_time().value() + i, 24)));
        }
        for (auto& future : futures) {
            benchmark::DoNotOptimize(future.get().image);
        }
        frames += frameCount;
        state.PauseTiming();
        read.reset();
        context.reset();
        state.ResumeTiming();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void TimelineGetVideo(benchmark::State& state) {
    if (moviePath().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto context = makeContext();
        auto timeline = vl::timeline::Timeline::create(moviePath(), context);
        const auto range = timeline->getTimeRange();
        state.ResumeTiming();
        std::vector<vl::timeline::VideoRequest> requests;
        for (int i = 0; i < frameCount; ++i) {
            requests.push_back(timeline->getVideo(
                opentime::RationalTime(range.start_time().value() + i, range.duration().rate())));
        }
        for (auto& request : requests) {
            benchmark::DoNotOptimize(request.future.get().layers);
        }
        frames += frameCount;
        state.PauseTiming();
        timeline.reset();
        context.reset();
        state.ResumeTiming();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void TimelineClips(benchmark::State& state) {
    if (smallMoviePath().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    int64_t frames = 0;
    double openSeconds = 0.0;
    double readSeconds = 0.0;
    double requestSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto context = makeContext();
        const auto otioTimeline = clipsTimeline(count);
        const auto t0 = std::chrono::steady_clock::now();
        auto timeline = vl::timeline::Timeline::create(otioTimeline, context);
        openSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
        const auto t1 = std::chrono::steady_clock::now();
        // Read i is the movie's frame i, in clip (i / 48) + 10 * m with m spread over the
        // timeline: every N reads the same frames, in timeline order.
        const auto readAll = [&] {
            std::vector<vl::timeline::VideoRequest> requests;
            for (int i = 0; i < smallMovieFrames; ++i) {
                const int64_t m = static_cast<int64_t>(i) * (count / 10) / smallMovieFrames;
                const int64_t clip = i / clipFrames + 10 * m;
                requests.push_back(timeline->getVideo(opentime::RationalTime(
                    static_cast<double>(clip * clipFrames + i % clipFrames), 24)));
            }
            for (auto& request : requests) {
                benchmark::DoNotOptimize(request.future.get().layers);
            }
        };
        readAll();
        readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        frames += smallMovieFrames;
        // Again, every frame in the I/O cache now: what is left is the requests' own work,
        // less what the threads' wake-ups cost over as long with no request.
        const double cpu = processSeconds();
        const auto t2 = std::chrono::steady_clock::now();
        readAll();
        const auto cached = std::chrono::steady_clock::now() - t2;
        const double cpuCached = processSeconds();
        std::this_thread::sleep_for(cached);
        requestSeconds += (cpuCached - cpu) - (processSeconds() - cpuCached);
        state.PauseTiming();
        timeline.reset();
        context.reset();
        state.ResumeTiming();
    }
    const double fps = readSeconds > 0.0 ? static_cast<double>(frames) / readSeconds : 0.0;
    const double requestUs =
        frames > 0 ? requestSeconds * 1.0e6 / static_cast<double>(frames) : 0.0;
    if (10 == count) {
        clipsRateOf10 = fps;
        clipsRequestUsOf10 = requestUs;
    }
    state.counters["fps"] = fps;
    state.counters["open_ms"] = openSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["request_us"] = requestUs;
    if (clipsRateOf10 > 0.0) {
        state.counters["ratio_to_10"] = fps / clipsRateOf10;
    }
    if (clipsRequestUsOf10 > 0.0) {
        state.counters["request_ratio_to_10"] = requestUs / clipsRequestUsOf10;
    }
}

//! What PausedPlayerClips measures of one player, in the order it prints them.
struct PausedFigures {
    double firstFrame = -1.0;
    double filled = -1.0;
    double cpu = 0.0;
    double threads = 0.0;
    double rss = 0.0;
};

PausedFigures pausedPlayer(int count, bool kept) {
    PausedFigures out;
    auto context = makeContext();
    otio::SerializableObject::Retainer<otio::Timeline> otioTimeline(new otio::Timeline("clips"));
    otioTimeline->set_tracks(new otio::Stack());
    auto video = new otio::Track("video");
    auto sound = new otio::Track("audio", std::nullopt, otio::Track::Kind::audio);
    const otio::TimeRange available(opentime::RationalTime(0, 24),
                                    opentime::RationalTime(smallMovieFrames, 24));
    for (int k = 0; k < count; ++k) {
        const auto& path = soundMovies()[k % 10];
        const otio::TimeRange range(opentime::RationalTime((k % 10) * clipFrames, 24),
                                    opentime::RationalTime(clipFrames, 24));
        video->append_child(new otio::Clip("v" + std::to_string(k),
                                           new otio::ExternalReference(path, available), range));
        sound->append_child(new otio::Clip("a" + std::to_string(k),
                                           new otio::ExternalReference(path, available), range));
    }
    otioTimeline->tracks()->append_child(video);
    otioTimeline->tracks()->append_child(sound);

    const auto t0 = std::chrono::steady_clock::now();
    vl::timeline::Options timelineOptions;
    if (kept) {
        timelineOptions.readerIdleTimeout = std::chrono::hours(24);
    }
    auto timeline = vl::timeline::Timeline::create(otioTimeline, context, timelineOptions);
    vl::timeline::PlayerOptions options;
    options.audioBufferFrameCount = 480;
    options.cache.readAhead = opentime::RationalTime(30.0, 1.0);
    auto player = vl::timeline::Player::create(timeline, context, options);
    const auto limit = t0 + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < limit && out.filled < 0.0) {
        context->tick();
        player->tick();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const auto& current = player->getCurrentVideo();
        if (out.firstFrame < 0.0 && !current.empty() && !current[0].layers.empty() &&
            current[0].layers[0].image) {
            out.firstFrame = seconds;
        }
        if (player->observeCacheInfo()->get().videoPercentage >= 100.F) {
            out.filled = seconds;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // At rest: past the readers' idle time-out, then measured.
    const auto tick = [&](std::chrono::milliseconds length) {
        const auto end = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < end) {
            context->tick();
            player->tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    tick(std::chrono::milliseconds(3000));
    const double cpu0 = processSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    tick(std::chrono::milliseconds(3000));
    out.cpu = (processSeconds() - cpu0) /
              std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count() * 100.0;
    out.threads = static_cast<double>(statusField("Threads"));
    out.rss = static_cast<double>(statusField("VmRSS")) / 1024.0;
    return out;
}

void PausedPlayerClips(benchmark::State& state) {
    if (soundMovies().empty()) {
        state.SkipWithError("ffmpeg could not make the movies");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const bool kept = state.range(1) != 0;
    for (auto _ : state) {
        // Each player in a process of its own: memory freed by an earlier one would stay
        // resident and count.
        const std::optional<PausedFigures> measured =
            programstart::inChildProcess<PausedFigures>([&] { return pausedPlayer(count, kept); });
        if (!measured) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        const PausedFigures& figures = *measured;
        state.counters["first_frame_ms"] = figures.firstFrame * 1000.0;
        state.counters["filled_s"] = figures.filled;
        state.counters["cpu_pct"] = figures.cpu;
        state.counters["threads"] = figures.threads;
        state.counters["rss_MB"] = figures.rss;
        if (10 == count) {
            pausedRssOf10[kept] = figures.rss;
        }
        if (pausedRssOf10.count(kept)) {
            state.counters["rss_ratio_to_10"] = figures.rss / pausedRssOf10[kept];
        }
    }
}

} // namespace

BENCHMARK(MovieReader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(TimelineGetVideo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(TimelineClips)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(PausedPlayerClips)
    ->ArgsProduct({{10, 100, 1000}, {1, 0}})
    ->ArgNames({"clips", "kept"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK_MAIN();
