// Thumbnails per second of the toolkit's thumbnail generator at a height of 100: every frame
// of a 1920x1080 H.264 movie and of a 1920x1080 half-float EXR sequence (48 frames each),
// opened once and decoded, drawn and read back for each request, with the cache turned off
// so that no answer is reused. The reference line is the ffmpeg command line decoding the
// same movie to the null muxer. Needs a display (Xvfb is enough).
#include "engine/ui/Init.h"
#include "engine/ui/ThumbnailCache.h"
#include "engine/ui/ThumbnailGenerator.h"
#include "engine/ui/ThumbnailSystem.h"

#include "engine/gl/GLFWSystem.h"

#include "engine/core/Context.h"
#include "engine/core/Image.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

using namespace vl;

namespace {

// Both thumbnail benchmarks go through thumbnails(), which takes the test files from getMedia()
// and the generator from getService(); each is built once, on first use, and shared by later runs.
// Requests are made one at a time: the next starts only when the previous image is back. The
// ffmpeg reference uses only the media, so it can run without a display. This count sets the
// length of both files, the wrap of the requested frame and the reference's frame total.
const int frameCount = 48;

// An existing file is used as it stands, so a changed frameCount or encoding takes effect only
// after the old files are deleted. ok is true only when both files are present or were made with
// exit status 0.
struct Media {
    std::filesystem::path dir;
    std::string movie;
    std::string sequence;
    bool ok = false;

    Media() {
        dir = std::filesystem::temp_directory_path() / "mirelo-thumbnail-bench";
        std::filesystem::create_directories(dir);
        movie = (dir / "movie.mp4").string();
        sequence = (dir / "seq.0001.exr").string();
        const std::string input =
            "-f lavfi -i testsrc2=s=1920x1080:r=24 -frames:v " + std::to_string(frameCount);
        // The first EXR stands for the whole sequence in this check. Its number, 0001, has to
        // agree with -start_number below and with the offset of 1 in thumbnails().
        ok = (std::filesystem::exists(movie) ||
              0 == std::system(("ffmpeg -nostdin -loglevel error -y " + input +
                                " -c:v libx264 -pix_fmt yuv420p " + movie)
                                   .c_str())) &&
             (std::filesystem::exists(sequence) ||
              0 == std::system(("ffmpeg -nostdin -loglevel error -y " + input +
                                " -c:v exr -pix_fmt gbrpf32le -compression 0 -format 1 "
                                "-start_number 1 " +
                                (dir / "seq.%04d.exr").string())
                                   .c_str()));
    }
};

Media& getMedia() {
    static Media media;
    return media;
}

// A null generator is the sign of failure: each early return leaves it unset, and thumbnails()
// tests for that. Members are destroyed in reverse order, so the generator goes before the cache
// and the context.
struct Service {
    std::shared_ptr<system::Context> context;
    std::shared_ptr<ui::ThumbnailCache> cache;
    std::shared_ptr<ui::ThumbnailGenerator> generator;

    Service() {
        context = system::Context::create();
        try {
            ui::init(context);
        } catch (const std::exception&) {
            return;
        }
        auto glfw = context->getSystem<gl::GLFWSystem>();
        if (!glfw || !glfw->isInitialized()) {
            return;
        }
        cache = ui::ThumbnailCache::create(context);
        cache->setMax(0);
        generator = ui::ThumbnailGenerator::create(cache, context);
    }
};

Service& getService() {
    static Service service;
    return service;
}

void thumbnails(benchmark::State& state, const std::string& path) {
    auto& service = getService();
    if (!getMedia().ok || !service.generator) {
        state.SkipWithError("No display for OpenGL or no test media");
        return;
    }
    const file::Path filePath(path);
    // The first request opens the file; it is not measured.
    service.generator->getThumbnail(filePath, 100).future.get();
    // The index wraps at frameCount, so 96 iterations ask for each frame twice.
    int frame = 0;
    int64_t made = 0;
    for (auto _ : state) {
        // Movie times start at 0 and sequence times at the first file number: index 47 is time 47
        // in the movie but 48 in the sequence, its last file.
        const opentime::RationalTime time(frame + (path == getMedia().sequence ? 1 : 0), 24);
        // get() blocks until the image is ready, so the rate contains the full wait for each
        // request and no overlap between requests.
        auto image = service.generator->getThumbnail(filePath, 100, time).future.get();
        if (!image || image->getHeight() != 100) {
            state.SkipWithError("No thumbnail");
            return;
        }
        made += 1;
        frame = (frame + 1) % frameCount;
    }
    state.counters["thumbnails/s"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kIsRate);
}

void BM_ThumbnailH264(benchmark::State& state) {
    thumbnails(state, getMedia().movie);
}

void BM_ThumbnailEXRSequence(benchmark::State& state) {
    thumbnails(state, getMedia().sequence);
}

// Each iteration starts a new ffmpeg process, so its start-up is part of the figure. Decoding is
// held to one thread.
void BM_ReferenceFFmpegDecode(benchmark::State& state) {
    if (!getMedia().ok) {
        state.SkipWithError("No test media");
        return;
    }
    const std::string command =
        "ffmpeg -nostdin -loglevel error -threads 1 -i " + getMedia().movie + " -f null -";
    for (auto _ : state) {
        if (0 != std::system(command.c_str())) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
    // Three iterations of 48 frames give 144 frames, divided by the elapsed time.
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * frameCount), benchmark::Counter::kIsRate);
}

} // namespace

// Real time is needed because this thread mostly waits; its own processor time would leave out
// work done elsewhere.
BENCHMARK(BM_ThumbnailH264)->Unit(benchmark::kMillisecond)->Iterations(96)->UseRealTime();
BENCHMARK(BM_ThumbnailEXRSequence)->Unit(benchmark::kMillisecond)->Iterations(96)->UseRealTime();
BENCHMARK(BM_ReferenceFFmpegDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
