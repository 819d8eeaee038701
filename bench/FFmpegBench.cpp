// Decodes every frame of 1920x1080 movies of the codecs a reviewer meets (H.264 8-bit, 10-bit
// and 4:2:2; HEVC 8-bit and 10-bit; VP9; AV1; MJPEG; DNxHD; DNxHR HQ, HQX and 444; ProRes 422 HQ
// and 4444, without and with alpha), and of shorter 3840x2160 HEVC and ProRes 4444 movies,
// through the FFmpeg reader, with the I/O cache off and on, and sets the rate beside
// the ffmpeg command line decoding the same file with the same thread count, measured in the
// same run; repeated, medians printed. Each repetition also takes every frame through the
// reader's stages one after the other (decode, copy or convert into the image's packed planes,
// into the cache) and prints the median time of a frame in each. "decode" is the wait for the
// decoder's next frame and the image it goes into: the decoder's own threads go on with the
// packets they hold during the copy, as they do in the reader, which also overlaps the copy
// with the decoding of the next frame; so the reader's time per frame is less than the sum.
//
// Beside the first repetition's rates it prints the processor time of its runs, the reader's
// with the cache and without (all of the program's threads, the image storage's own included)
// and ffmpeg's: on a loaded machine the rates move with the processor time the run is given,
// while the work each run asks for holds still.
//
// Options besides Google Benchmark's (e.g. --benchmark_filter=ProResHQ): --repetitions=N (5 by
// default; 1 for a profile of the first, cold, repetition alone), --movies=DIR (the movies are
// made there once and kept, instead of in a temporary folder made anew each run).
#include "engine/ffmpeg/Read.h"
#include "engine/ffmpeg/ReadVideo.h"
#include "engine/io/Cache.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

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

const int frameCount = 480;   // 20 seconds at 24 frames per second
const int frameCount4K = 120; // 5 seconds: a 4K ProRes 4444 frame is some 2.6 MB of file
int repetitions = 5;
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

std::filesystem::path moviesDir;

std::filesystem::path tempDir() {
    if (!moviesDir.empty()) {
        std::filesystem::create_directories(moviesDir);
        return moviesDir;
    }
    static TempFolder folder;
    if (folder.path.empty()) {
        throw std::runtime_error("Cannot create a temporary folder");
    }
    return folder.path;
}

//! A movie of the codec, 1920x1080 and `frameCount` frames unless other figures are given.
std::string movie(const std::string& name, const std::string& codecArgs,
                  const std::string& size = "1920x1080", int frames = frameCount) {
    const auto path = tempDir() / name;
    if (!std::filesystem::exists(path)) {
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                    "testsrc2=s=" +
                                    size + ":r=24 -frames:v " + std::to_string(frames) + " " +
                                    codecArgs + " " + path.string() + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("Cannot make " + path.string());
        }
    }
    return path.string();
}

//! The processor time, user and system, of this process or of its ended children, in seconds.
double processorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1.0e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

//! Pages this process faulted in so far, by its own writes or asked of the system ahead
//! (the image storage's `MADV_POPULATE_WRITE` counts too), in MiB of 4 KiB pages.
double faultedMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt) * 4096.0 / 1048576.0;
}

//! The rate of a run, the processor time it took and the memory it faulted in.
struct Pass {
    double fps = 0.0;
    double seconds = 0.0;
    double faulted = 0.0;
};

Pass ffmpegPass(const std::string& fileName, int frames) {
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -threads " +
                                std::to_string(threadCount) + " -i " + fileName +
                                " -f null - >/dev/null 2>&1";
    const double cpu = processorSeconds(RUSAGE_CHILDREN);
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    return {frames / d.count(), processorSeconds(RUSAGE_CHILDREN) - cpu};
}

//! Every frame through the reader, with requests in flight as the timeline keeps them; with
//! the cache on, each frame also goes into a cache of the default size, which the later frames
//! push the earlier ones out of.
Pass readerPass(const std::string& fileName, bool cache) {
    const double cpu = processorSeconds(RUSAGE_SELF);
    const double faulted = faultedMiB();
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
    return {decoded / d.count(), processorSeconds(RUSAGE_SELF) - cpu, faultedMiB() - faulted};
}

//! The mean time of a frame in each stage of the reader, in milliseconds.
struct Stages {
    double decode = 0.0;
    double copy = 0.0;
    double cache = 0.0;
};

//! Every frame through the reader's video half on this thread, one stage after the other: the
//! decoder up to the frame's image (`process`), the copy thread filling it, then a cache of the
//! default size taking it (which the later frames push the earlier ones out of, so the images
//! are new memory, as in the reader with its cache on).
Stages stageTimes(const std::string& fileName) {
    using clock = std::chrono::steady_clock;
    vl::ffmpeg::Options options;
    options.threadCount = threadCount;
    vl::ffmpeg::ReadVideo video(fileName, {}, options);
    auto cache = vl::io::Cache::create();
    video.start();
    const auto range = video.getTimeRange();
    const int frames = static_cast<int>(range.duration().value());
    clock::duration decode{};
    clock::duration copy{};
    clock::duration cached{};
    int count = 0;
    for (int i = 0; i < frames; ++i) {
        const auto time = range.start_time() + opentime::RationalTime(i, range.duration().rate());
        const auto t0 = clock::now();
        while (video.isBufferEmpty() && video.process(time)) {
        }
        const auto t1 = clock::now();
        const auto pending = video.popPending();
        if (!pending.image || !pending.ready.get()) {
            break;
        }
        const auto t2 = clock::now();
        vl::io::VideoData data;
        data.time = time;
        data.image = pending.image;
        cache->addVideo(fileName + "@" + std::to_string(i), data);
        const auto t3 = clock::now();
        decode += t1 - t0;
        copy += t2 - t1;
        cached += t3 - t2;
        ++count;
    }
    Stages out;
    if (count > 0) {
        auto ms = [count](clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count() / count;
        };
        out.decode = ms(decode);
        out.copy = ms(copy);
        out.cache = ms(cached);
    }
    return out;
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
void run(benchmark::State& state, const std::string& fileName, int frames = frameCount) {
    std::vector<double> reference;
    std::vector<double> plain;
    std::vector<double> cached;
    std::vector<double> plainRatio;
    std::vector<double> cachedRatio;
    std::vector<double> decode;
    std::vector<double> copy;
    std::vector<double> cache;
    Pass firstReference;
    Pass firstPlain;
    Pass firstCached;
    Pass lastCached;
    for (auto _ : state) {
        for (int i = 0; i < repetitions; ++i) {
            const Pass referencePass = ffmpegPass(fileName, frames);
            reference.push_back(referencePass.fps);
            const Pass plainPass = readerPass(fileName, false);
            plain.push_back(plainPass.fps);
            const Pass cachedPass = readerPass(fileName, true);
            cached.push_back(cachedPass.fps);
            lastCached = cachedPass;
            if (0 == i) {
                firstReference = referencePass;
                firstPlain = plainPass;
                firstCached = cachedPass;
            }
            const double r = reference.back();
            plainRatio.push_back(r > 0.0 ? plain.back() / r : 0.0);
            cachedRatio.push_back(r > 0.0 ? cached.back() / r : 0.0);
            const Stages stages = stageTimes(fileName);
            decode.push_back(stages.decode);
            copy.push_back(stages.copy);
            cache.push_back(stages.cache);
        }
    }
    state.counters["ffmpeg_fps"] = median(reference);
    state.counters["reader_fps"] = median(plain);
    state.counters["reader_cache_fps"] = median(cached);
    state.counters["ratio"] = median(plainRatio);
    state.counters["ratio_cache"] = median(cachedRatio);
    state.counters["decode_ms"] = median(decode);
    state.counters["copy_ms"] = median(copy);
    state.counters["cache_ms"] = median(cache);
    std::cout << std::filesystem::path(fileName).filename().string() << " (median of "
              << plainRatio.size() << "): ffmpeg " << median(reference) << " fps; reader "
              << median(plain) << " fps, ratio " << median(plainRatio) << "; with cache "
              << median(cached) << " fps, ratio " << median(cachedRatio)
              << " (first repetition, on memory new to the program: ratio "
              << (cachedRatio.empty() ? 0.0 : cachedRatio.front()) << ", "
              << (cached.empty() ? 0.0 : cached.front()) << " fps beside ffmpeg's "
              << (reference.empty() ? 0.0 : reference.front()) << "; processor time "
              << firstCached.seconds << " s (without the cache " << firstPlain.seconds
              << " s) beside ffmpeg's " << firstReference.seconds
              << " s); faulted in with the cache " << firstCached.faulted
              << " MiB on the first repetition, " << lastCached.faulted << " MiB on the last"
              << std::endl;
    auto perFrame = [](double fps) { return fps > 0.0 ? 1000.0 / fps : 0.0; };
    std::cout << "    a frame: decode " << median(decode) << " ms, copy or convert " << median(copy)
              << " ms, cache " << median(cache) << " ms, one after the other; "
              << "the reader with cache " << perFrame(median(cached)) << " ms, ffmpeg "
              << perFrame(median(reference)) << " ms" << std::endl;
}

//! A benchmark's movie: the name it runs under, its file and how ffmpeg encodes it.
struct Movie {
    const char* benchmark;
    const char* file;
    const char* codecArgs;
    bool uhd = false; //!< 3840x2160 and `frameCount4K` frames
};

const Movie movies[] = {
    {"BM_ReadH264", "h264.mp4", "-c:v libx264 -preset veryfast -pix_fmt yuv420p"},
    {"BM_ReadH264_10bit", "h264_10bit.mp4", "-c:v libx264 -preset veryfast -pix_fmt yuv420p10le"},
    {"BM_ReadH264_422", "h264_422.mp4", "-c:v libx264 -preset veryfast -pix_fmt yuv422p"},
    {"BM_ReadHEVC", "hevc.mp4",
     "-c:v libx265 -preset veryfast -pix_fmt yuv420p -x265-params log-level=error"},
    {"BM_ReadHEVC_10bit", "hevc_10bit.mp4",
     "-c:v libx265 -preset veryfast -pix_fmt yuv420p10le -x265-params log-level=error"},
    {"BM_ReadHEVC_4K", "hevc_4k.mp4",
     "-c:v libx265 -preset veryfast -pix_fmt yuv420p10le -x265-params log-level=error", true},
    {"BM_ReadVP9", "vp9.webm",
     "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1 -b:v 8M -pix_fmt yuv420p"},
    {"BM_ReadAV1", "av1.mp4", "-c:v libsvtav1 -preset 10 -crf 30 -pix_fmt yuv420p"},
    {"BM_ReadMJPEG", "mjpeg.mov", "-c:v mjpeg -q:v 3 -pix_fmt yuvj422p"},
    {"BM_ReadDNxHD", "dnxhd.mov", "-c:v dnxhd -b:v 115M -pix_fmt yuv422p"},
    {"BM_ReadProResHQ", "prores_hq.mov", "-c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le"},
    {"BM_ReadProRes4444", "prores_4444.mov", "-c:v prores_ks -profile:v 4 -pix_fmt yuv444p10le"},
    {"BM_ReadProRes4444Alpha", "prores_4444_alpha.mov",
     "-c:v prores_ks -profile:v 4 -pix_fmt yuva444p10le"},
    {"BM_ReadDNxHRHQ", "dnxhr_hq.mov", "-c:v dnxhd -profile:v dnxhr_hq -pix_fmt yuv422p"},
    {"BM_ReadDNxHRHQX", "dnxhr_hqx.mov", "-c:v dnxhd -profile:v dnxhr_hqx -pix_fmt yuv422p10le"},
    {"BM_ReadDNxHR444", "dnxhr_444.mov", "-c:v dnxhd -profile:v dnxhr_444 -pix_fmt yuv444p10le"},
    {"BM_ReadProRes4444_4K", "prores_4444_4k.mov",
     "-c:v prores_ks -profile:v 4 -pix_fmt yuv444p10le", true},
};

} // namespace

int main(int argc, char** argv) {
    const std::string flag = "--repetitions=";
    const std::string moviesFlag = "--movies=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (0 == arg.rfind(flag, 0)) {
            repetitions = std::max(1, std::atoi(arg.c_str() + flag.size()));
        } else if (0 == arg.rfind(moviesFlag, 0)) {
            moviesDir = arg.substr(moviesFlag.size());
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    for (const Movie& m : movies) {
        benchmark::RegisterBenchmark(
            m.benchmark,
            [m](benchmark::State& state) {
                const int frames = m.uhd ? frameCount4K : frameCount;
                run(state, movie(m.file, m.codecArgs, m.uhd ? "3840x2160" : "1920x1080", frames),
                    frames);
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
