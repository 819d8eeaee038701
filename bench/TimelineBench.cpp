// Frames per second of Timeline::getVideo over every frame of a 10 s 1080p movie, next to the
// movie reader alone on the same file. Each run uses a fresh engine context, so neither side
// is served from the shared read cache of an earlier run.
//
// TimelineClips/N: frames per second of Timeline::getVideo through an OTIO timeline of N clips
// of 48 frames (10, 100, 1,000 and 3,000), all cut from one 320x180 movie of 480 intra-coded
// frames, so every N decodes the same 480 different frames with one reader: 480 requests
// spread over the whole timeline, the timeline keeping its 16 in progress. Printed with the
// time to make the timeline and the rate's ratio to that of 10 clips (the goal: 1, a request
// costing the same whatever the clip count).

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

#include <chrono>
#include <cstdlib>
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
        readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        frames += smallMovieFrames;
        state.PauseTiming();
        timeline.reset();
        context.reset();
        state.ResumeTiming();
    }
    const double fps = readSeconds > 0.0 ? static_cast<double>(frames) / readSeconds : 0.0;
    if (10 == count) {
        clipsRateOf10 = fps;
    }
    state.counters["fps"] = fps;
    state.counters["open_ms"] = openSeconds * 1000.0 / static_cast<double>(state.iterations());
    if (clipsRateOf10 > 0.0) {
        state.counters["ratio_to_10"] = fps / clipsRateOf10;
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

BENCHMARK_MAIN();
