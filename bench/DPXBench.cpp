// Frames per second of a 2048x1556 10-bit DPX sequence of 48 frames read through the sequence
// reader with 1, 4 and 16 decoding threads, beside oiiotool reading the same files in the same
// run (every pixel of every frame, through --printstats). The files are written into a
// temporary folder first.
#include "engine/io/dpx/DPX.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vl;

namespace {

constexpr int width = 2048;
constexpr int height = 1556;
constexpr int frameCount = 48;

// Writes the frames when constructed and deletes their folder when destroyed; the process id in
// the folder name keeps two runs at once apart.
struct Sequence {
    Sequence() {
        dir = std::filesystem::temp_directory_path() /
              ("mirelo-dpx-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto plugin = dpx::Plugin::create(nullptr, std::weak_ptr<log::System>());
        // The plugin picks the layout it can write, and the loop below fills it as one 32-bit word
        // per pixel with no padding between rows.
        auto image = image::Image::create(
            plugin->getWriteInfo(image::Info(width, height, image::PixelType::RGB_U10)));
        auto* p = reinterpret_cast<uint32_t*>(image->getData());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Three 10-bit values sit above two zero bits: x from bit 22, y from bit 12, a
                // constant 512 from bit 2. The mask wraps the ramps at 1024, so x = 1025, y = 3
                // gives (1 << 22) | (3 << 12) | (512 << 2) = 4208640.
                p[y * width + x] = (static_cast<uint32_t>(x & 0x3FF) << 22) |
                                   (static_cast<uint32_t>(y & 0x3FF) << 12) | (512U << 2);
            }
        }
        io::Info info;
        info.video.push_back(image->getInfo());
        auto write = plugin->write(file::Path((dir / "frame.0001.dpx").string()), info);
        for (int frame = 1; frame <= frameCount; ++frame) {
            write->writeVideo(opentime::RationalTime(frame, 24), image);
        }
    }

    ~Sequence() {
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    std::filesystem::path dir;
};

Sequence& getSequence() {
    // Built on the first call and shared by both benchmarks, which call this ahead of their loops
    // so that writing the files is not timed.
    static Sequence sequence;
    return sequence;
}

void DPXSequenceRead(benchmark::State& state) {
    auto& sequence = getSequence();
    const io::Options options = {{"SequenceIO/ThreadCount", std::to_string(state.range(0))}};
    for (auto _ : state) {
        // No cache: every frame is decoded.
        auto read = dpx::Read::create(file::Path((sequence.dir / "frame.0001.dpx").string()),
                                      options, nullptr, std::weak_ptr<log::System>());
        std::vector<std::future<io::VideoData>> futures;
        // All 48 frames are requested before the first wait, so the decoding threads have a queue
        // to share; waiting after each request would leave them one frame at a time.
        for (int frame = 1; frame <= frameCount; ++frame) {
            futures.push_back(read->readVideo(opentime::RationalTime(frame, 24)));
        }
        for (auto& future : futures) {
            auto data = future.get();
            if (!data.image) {
                state.SkipWithError("a frame could not be read");
                return;
            }
            benchmark::DoNotOptimize(data.image->getData());
        }
    }
    // The library divides this total by the elapsed time: 10 iterations in 4 s give 480 / 4 = 120
    // fps.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frameCount) *
                                                   static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
// Wall time is needed because the decoding runs on other threads, whose work the main thread's CPU
// time leaves out.
BENCHMARK(DPXSequenceRead)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void OiiotoolSequenceRead(benchmark::State& state) {
    auto& sequence = getSequence();
    // oiiotool expands # to four digits, matching frame.0001.dpx. Each timed pass also includes
    // starting the shell and the process.
    const std::string command = "oiiotool --threads " + std::to_string(state.range(0)) +
                                " --frames 1-" + std::to_string(frameCount) + " " +
                                (sequence.dir / "frame.#.dpx").string() +
                                " --printstats > /dev/null 2>&1";
    if (std::system("oiiotool --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("oiiotool is not installed");
        return;
    }
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("oiiotool failed");
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frameCount) *
                                                   static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
// One pass per thread count, so each rate rests on a single reading of the 48 frames.
BENCHMARK(OiiotoolSequenceRead)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
