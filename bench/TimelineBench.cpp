// Frames per second of Timeline::getVideo over every frame of a 10 s 1080p movie, next to the
// movie reader alone on the same file. Each run uses a fresh engine context, so neither side
// is served from the shared read cache of an earlier run.

#include "engine/timeline/System.h"
#include "engine/timeline/Timeline.h"

#include "engine/core/Context.h"
#include "engine/io/System.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK(MovieReader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(TimelineGetVideo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
