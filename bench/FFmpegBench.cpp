// Decodes every frame of a 1920x1080 H.264 and a ProRes 422 HQ movie through the FFmpeg reader,
// with the I/O cache off and on, and sets the rate beside the ffmpeg command line decoding the
// same file with the same thread count, measured in the same run; repeated, medians printed.
#include "engine/ffmpeg/Read.h"
#include "engine/io/Cache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <vector>

namespace {

const int frameCount = 480; // 20 seconds at 24 frames per second
const int repetitions = 5;
const int threadCount = 0; // the reader's default: FFmpeg chooses

//! A temporary folder removed with the movies in it when the program ends.
struct TempFolder {
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mirelo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            path = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

std::filesystem::path tempDir() {
    static TempFolder folder;
    if (folder.path.empty()) {
        throw std::runtime_error("Cannot create a temporary folder");
    }
    return folder.path;
}

std::string movie(const std::string& name, const std::string& codecArgs) {
    const auto path = tempDir() / name;
    if (!std::filesystem::exists(path)) {
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                    "testsrc2=s=1920x1080:r=24 -frames:v " +
                                    std::to_string(frameCount) + " " + codecArgs + " " +
                                    path.string() + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("Cannot make " + path.string());
        }
    }
    return path.string();
}

double ffmpegFPS(const std::string& fileName) {
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -threads " +
                                std::to_string(threadCount) + " -i " + fileName +
                                " -f null - >/dev/null 2>&1";
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        return 0.0;
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    return frameCount / d.count();
}

//! Every frame through the reader, with requests in flight as the timeline keeps them; with
//! the cache on, each frame also goes into a cache of the default size, which the later frames
//! push the earlier ones out of.
double readerFPS(const std::string& fileName, bool cache) {
    const auto t0 = std::chrono::steady_clock::now();
    auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName),
                                         {{"FFmpeg/ThreadCount", std::to_string(threadCount)}},
                                         cache ? vl::io::Cache::create() : nullptr, {});
    const auto info = read->getInfo().get();
    const auto start = info.videoTime.start_time();
    const int frames = static_cast<int>(info.videoTime.duration().value());
    std::deque<std::future<vl::io::VideoData>> pending;
    int next = 0;
    int decoded = 0;
    while (decoded < frames) {
        while (next < frames && pending.size() < 16) {
            pending.push_back(read->readVideo(start + opentime::RationalTime(next, start.rate())));
            ++next;
        }
        if (pending.front().get().image) {
            benchmark::DoNotOptimize(decoded);
        }
        pending.pop_front();
        ++decoded;
    }
    read.reset();
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    return decoded / d.count();
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

//! Each repetition measures ffmpeg, the reader without cache and the reader with cache one
//! after the other, so all three see the same machine load; the medians of the rates and of
//! the per-repetition ratios are reported.
void run(benchmark::State& state, const std::string& fileName) {
    std::vector<double> reference;
    std::vector<double> plain;
    std::vector<double> cached;
    std::vector<double> plainRatio;
    std::vector<double> cachedRatio;
    for (auto _ : state) {
        for (int i = 0; i < repetitions; ++i) {
            reference.push_back(ffmpegFPS(fileName));
            plain.push_back(readerFPS(fileName, false));
            cached.push_back(readerFPS(fileName, true));
            const double r = reference.back();
            plainRatio.push_back(r > 0.0 ? plain.back() / r : 0.0);
            cachedRatio.push_back(r > 0.0 ? cached.back() / r : 0.0);
        }
    }
    state.counters["ffmpeg_fps"] = median(reference);
    state.counters["reader_fps"] = median(plain);
    state.counters["reader_cache_fps"] = median(cached);
    state.counters["ratio"] = median(plainRatio);
    state.counters["ratio_cache"] = median(cachedRatio);
    std::cout << std::filesystem::path(fileName).filename().string() << " (median of "
              << plainRatio.size() << "): ffmpeg " << median(reference) << " fps; reader "
              << median(plain) << " fps, ratio " << median(plainRatio) << "; with cache "
              << median(cached) << " fps, ratio " << median(cachedRatio)
              << " (first repetition, on memory new to the program: ratio "
              << (cachedRatio.empty() ? 0.0 : cachedRatio.front()) << ")" << std::endl;
}

void BM_ReadH264(benchmark::State& state) {
    run(state, movie("h264.mp4", "-c:v libx264 -preset veryfast -pix_fmt yuv420p"));
}

void BM_ReadProResHQ(benchmark::State& state) {
    run(state, movie("prores_hq.mov", "-c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le"));
}

} // namespace

BENCHMARK(BM_ReadH264)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReadProResHQ)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
