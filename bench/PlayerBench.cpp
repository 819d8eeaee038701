// Real-time playback through the player with its default cache: a 10 s 1080p24 H.264 movie, a
// 10 s 1080p ProRes 422 HQ movie, a 2048x1080 half-float ZIP OpenEXR sequence, a 10 s
// 4096x2160 ProRes 4444 movie and a 48-frame 4096x2160 half-float DWAA OpenEXR sequence, each
// played forwards from start to end, then backwards from end to start. The bench thread ticks
// the context and the player every 5 ms, as the application's timer does. Each run is made
// cold (playback starts as soon as the player exists) and warm (playback starts once the
// player's cache holds its window).
//
//     bench_player [--4k | --hd] [--trace] [--only TEXT] [EXR frame count]
//     bench_player --decode
//     bench_player --memory [cache MiB [decoder threads]]
//
// --memory: resident memory of the 4K ProRes 4444 movie paused (3 s after its cache holds its
// window) and playing (the most over 8 s of playback), each in a process of its own, beside the
// configured video cache (1024 MiB unless given), the cache given to the player as the
// application does (five frames behind, the current one and those ahead within the size, its
// 100 MiB I/O cache). It
// prints what the process holds beyond what it held before the movie was opened, the excess
// over the configured size (goal: at most 400 MB), the image storage kept for reuse and the
// I/O cache's size at that moment. A decoder thread count ("FFmpeg/ThreadCount") shows their
// share of it.
//
// The 2048x1080 sequence has 240 frames unless a count is given; --4k plays the 4K media only,
// --hd the others only (each half fits one timing slot); --trace prints each of the first
// second's frames of a cold run with its stages; --only plays the runs whose name holds TEXT.
// For each run it prints the frames shown (the current video matched the current time while that
// frame was current), the frames dropped at 24 fps (the time moved past a frame whose picture never
// became current, or jumped over it) and the time from setPlayback to the first frame shown;
// after a cold run, where the first second's frames waited (the stages the engine's frame trace
// stamps: decode, copy, the reader's answer, the player's cache, then the hand-over to the
// current video, and how late each was shown). Before the 4K runs it prints the engine's decode
// rate of the two 4K media (every frame read through a timeline, 16 requests in flight, as fast as
// they come, first to last and last to first) beside the ffmpeg command line's for the movie and
// oiiotool's for the sequence, measured in the same run, and the movie's rates through its
// reader alone (16 requests in flight too). --decode prints the movie's decode rates alone. The
// 8-core goal is checked with `taskset -c 0-7 bench_player`. The media are made once with the
// ffmpeg command line and OpenEXR into a folder under the system's temporary folder and kept for
// later runs.

#include "PlayerBenchSupport.h"
#include "ProgramStart.h"

#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <future>

using namespace playerbench;

namespace {

const int sequence4KFrames = 48;

//! The I/O cache limit the application sets.
const uint64_t applicationIOCacheBytes = 104857600;

//! Frames per second of the engine reading every frame of the file through a timeline, from
//! the first to the last or from the last to the first.
double engineFPS(const std::string& file, bool backwards = false) {
    auto context = system::Context::create();
    timeline::init(context);
    auto timelineObject = timeline::Timeline::create(file, context);
    const auto range = timelineObject->getTimeRange();
    const int frames = static_cast<int>(range.duration().value());
    const auto t0 = std::chrono::steady_clock::now();
    std::deque<std::future<timeline::VideoData>> pending;
    int next = 0;
    int decoded = 0;
    while (decoded < frames) {
        while (next < frames && pending.size() < 16) {
            const int frame = backwards ? frames - 1 - next : next;
            pending.push_back(timelineObject
                                  ->getVideo(range.start_time() +
                                             opentime::RationalTime(frame, range.duration().rate()))
                                  .future);
            ++next;
        }
        const auto data = pending.front().get();
        if (data.layers.empty() || !data.layers[0].image) {
            return 0.0;
        }
        pending.pop_front();
        ++decoded;
    }
    return decoded / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

//! As engineFPS, through the file's reader alone.
double readerFPS(const std::string& file, bool backwards = false) {
    auto context = system::Context::create();
    timeline::init(context);
    auto read = context->getSystem<io::System>()->read(file::Path(file));
    const auto info = read->getInfo().get();
    const int frames = static_cast<int>(info.videoTime.duration().value());
    const auto t0 = std::chrono::steady_clock::now();
    std::deque<std::future<io::VideoData>> pending;
    int next = 0;
    int decoded = 0;
    while (decoded < frames) {
        while (next < frames && pending.size() < 16) {
            const int frame = backwards ? frames - 1 - next : next;
            pending.push_back(
                read->readVideo(info.videoTime.start_time() +
                                opentime::RationalTime(frame, info.videoTime.duration().rate())));
            ++next;
        }
        if (!pending.front().get().image) {
            return 0.0;
        }
        pending.pop_front();
        ++decoded;
    }
    return decoded / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

//! Frames per second of oiiotool reading every frame of the sequence (to its null output).
double oiiotoolFPS(const std::filesystem::path& dir, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string command = "oiiotool --frames 1-" + std::to_string(frames) + " '" +
                                (dir / "exr.#.exr").string() + "' -o '" +
                                (dir / "out.#.null").string() + "'";
    if (std::system(command.c_str()) != 0) {
        return 0.0;
    }
    return frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

//! The 4K ProRes 4444 movie's decode rates through a timeline and through its reader alone,
//! both ways, beside ffmpeg's.
void printProResDecodeRates(const std::string& movie) {
    const double ffmpeg = referenceFPS(movie, 240);
    const double forwards = engineFPS(movie);
    const double backwards = engineFPS(movie, true);
    std::printf("Decode rate, 4096x2160 ProRes 4444: engine %.1f fps (backwards %.1f fps), ffmpeg "
                "%.1f fps: %.3f and %.3f of ffmpeg; the reader alone %.1f fps (backwards %.1f "
                "fps)\n",
                forwards, backwards, ffmpeg, forwards / ffmpeg, backwards / ffmpeg,
                readerFPS(movie), readerFPS(movie, true));
    std::fflush(stdout);
}

} // namespace

//! The runs whose name holds this text (all when empty).
std::string onlyRuns;

template <typename Play>
void run(const std::string& name, Play&& play) {
    if (onlyRuns.empty() || name.find(onlyRuns) != std::string::npos) {
        print(name, play());
    }
}

//! A field of /proc/self/status in kB ("VmRSS").
int64_t statusKB(const std::string& name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::atoll(line.c_str() + name.size() + 1);
        }
    }
    return -1;
}

struct MemoryFigures {
    double baseMiB = 0.0;
    double heldMiB = 0.0;
    double recycledMiB = 0.0;
    double ioCacheMiB = 0.0;
    double cachedFrames = 0.0;
};

//! The movie opened with the cache as the application gives it, paused or played.
MemoryFigures memoryOf(const std::string& file, uint64_t cacheBytes, bool playing,
                       int decoderThreads) {
    MemoryFigures out;
    auto context = system::Context::create();
    timeline::init(context);
    auto ioCache = context->getSystem<io::System>()->getCache();
    ioCache->setMax(applicationIOCacheBytes);
    out.baseMiB = static_cast<double>(statusKB("VmRSS")) / 1024.0;
    timeline::Options timelineOptions;
    if (decoderThreads > 0) {
        timelineOptions.ioOptions["FFmpeg/ThreadCount"] = std::to_string(decoderThreads);
    }
    auto timelineObject = timeline::Timeline::create(file, context, timelineOptions);
    const auto& info = timelineObject->getIOInfo();
    const uint64_t frameBytes = info.video.empty() ? 0 : image::getDataByteCount(info.video[0]);
    const double rate = timelineObject->getTimeRange().duration().rate();
    const int readBehindFrames = 5;
    timeline::PlayerOptions options;
    options.audioBufferFrameCount = 480;
    options.cache = timeline::getCacheOptions(cacheBytes, readBehindFrames, frameBytes, rate);
    auto player = timeline::Player::create(timelineObject, context, options);
    player->setLoop(timeline::Loop::Loop);
    const auto tick = [&](std::chrono::milliseconds length, bool sample) {
        const auto end = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < end) {
            context->tick();
            player->tick();
            if (sample) {
                out.heldMiB = std::max(
                    out.heldMiB, static_cast<double>(statusKB("VmRSS")) / 1024.0 - out.baseMiB);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit &&
           player->observeCacheInfo()->get().videoPercentage < 100.F) {
        tick(std::chrono::milliseconds(5), false);
    }
    if (playing) {
        player->setPlayback(timeline::Playback::Forward);
        tick(std::chrono::milliseconds(8000), true);
    } else {
        tick(std::chrono::milliseconds(3000), false);
        out.heldMiB = static_cast<double>(statusKB("VmRSS")) / 1024.0 - out.baseMiB;
    }
    out.recycledMiB = static_cast<double>(image::getRecycledByteCount()) / 1048576.0;
    out.ioCacheMiB = static_cast<double>(ioCache->getSize()) / 1048576.0;
    for (const auto& range : player->observeCacheInfo()->get().videoFrames) {
        out.cachedFrames += range.duration().value();
    }
    return out;
}

int memoryBench(uint64_t cacheMiB, int decoderThreads) {
    const std::string prores4K = (mediaDir() / "prores4444_4096x2160p24.mov").string();
    std::filesystem::create_directories(mediaDir());
    if (!makeMovie(prores4K, "-c:v prores_ks -profile:v 4 -pix_fmt yuv444p10le -c:a pcm_s16le",
                   "4096x2160")) {
        std::fprintf(stderr, "ffmpeg could not make the 4K movie\n");
        return 1;
    }
    std::printf("4096x2160 ProRes 4444, video cache %llu MiB, I/O cache %llu MiB\n",
                static_cast<unsigned long long>(cacheMiB),
                static_cast<unsigned long long>(applicationIOCacheBytes >> 20));
    for (const bool playing : {false, true}) {
        const std::optional<MemoryFigures> measured = programstart::inChildProcess<MemoryFigures>(
            [&] { return memoryOf(prores4K, cacheMiB << 20, playing, decoderThreads); });
        if (!measured) {
            std::fprintf(stderr, "the measuring process failed\n");
            return 1;
        }
        const MemoryFigures& figures = *measured;
        const double excess = figures.heldMiB - static_cast<double>(cacheMiB);
        std::printf("%-8s held %6.0f MiB beyond the %4.0f MiB before (%.2fx the cache, %+5.0f MiB "
                    "over it), %3.0f frames cached, storage kept %4.0f MiB, I/O cache %4.0f MiB\n",
                    playing ? "playing" : "paused", figures.heldMiB, figures.baseMiB,
                    figures.heldMiB / static_cast<double>(cacheMiB), excess, figures.cachedFrames,
                    figures.recycledMiB, figures.ioCacheMiB);
    }
    return 0;
}

int main(int argc, char** argv) {
    // The player opens an audio device; without sound hardware SDL's dummy driver stands in.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 1 && std::string(argv[1]) == "--memory") {
        return memoryBench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 1024,
                           argc > 3 ? std::atoi(argv[3]) : 0);
    }
    bool only4K = false;
    bool decodeOnly = false;
    bool onlyHD = false;
    int exrFrames = 240;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--4k") {
            only4K = true;
        } else if (std::string(argv[i]) == "--hd") {
            onlyHD = true;
        } else if (std::string(argv[i]) == "--decode") {
            decodeOnly = true;
        } else if (std::string(argv[i]) == "--trace") {
            printTrace = true;
        } else if (std::string(argv[i]) == "--only" && i + 1 < argc) {
            onlyRuns = argv[++i];
        } else {
            exrFrames = std::max(1, std::atoi(argv[i]));
        }
    }

    if (decodeOnly) {
        const std::string movie = (mediaDir() / "prores4444_4096x2160p24.mov").string();
        std::filesystem::create_directories(mediaDir());
        if (!makeMovie(movie, "-c:v prores_ks -profile:v 4 -pix_fmt yuv444p10le -c:a pcm_s16le",
                       "4096x2160")) {
            std::fprintf(stderr, "ffmpeg could not make the 4K movie\n");
            return 1;
        }
        printProResDecodeRates(movie);
        return 0;
    }
    Media media;
    if (!makeMedia(exrFrames, media)) {
        return 1;
    }
    const std::string& h264 = media.h264;
    const std::string& prores = media.prores;
    const std::string& exr = media.exr;
    const std::string prores4K = (mediaDir() / "prores4444_4096x2160p24.mov").string();
    const auto exr4KDir = mediaDir() / ("exr_dwaa_4096x2160_" + std::to_string(sequence4KFrames));
    if (!makeMovie(prores4K, "-c:v prores_ks -profile:v 4 -pix_fmt yuv444p10le -c:a pcm_s16le",
                   "4096x2160")) {
        std::fprintf(stderr, "ffmpeg could not make the 4K movie\n");
        return 1;
    }
    if (!makeDWAASequence(exr4KDir, sequence4KFrames, 4096, 2160)) {
        std::fprintf(stderr, "Cannot write the 4K OpenEXR sequence\n");
        return 1;
    }
    const std::string exr4K = frameName(exr4KDir, 1);

    for (const bool warm : {false, true}) {
        if (only4K) {
            break;
        }
        if (!warm && onlyRuns.empty()) {
            std::printf(
                "Reference: the ffmpeg command line decodes the H.264 movie at %.0f fps and "
                "the ProRes movie at %.0f fps\n",
                referenceFPS(h264, 240), referenceFPS(prores, 240));
        }
        const std::string start = warm ? ", warm" : ", cold";
        run("H.264 1080p24 forward" + start,
            [&] { return play(h264, timeline::Playback::Forward, warm); });
        run("ProRes 422 HQ forward" + start,
            [&] { return play(prores, timeline::Playback::Forward, warm); });
        run("EXR 2048x1080 ZIP forward" + start,
            [&] { return play(exr, timeline::Playback::Forward, warm); });
        run("H.264 1080p24 reverse" + start,
            [&] { return play(h264, timeline::Playback::Reverse, warm); });
        run("ProRes 422 HQ reverse" + start,
            [&] { return play(prores, timeline::Playback::Reverse, warm); });
        run("EXR 2048x1080 ZIP reverse" + start,
            [&] { return play(exr, timeline::Playback::Reverse, warm); });
    }
    if (onlyHD) {
        return 0;
    }

    if (onlyRuns.empty()) {
        printProResDecodeRates(prores4K);
        std::printf("Decode rate, 4096x2160 DWAA OpenEXR: engine %.1f fps (backwards %.1f fps), "
                    "oiiotool %.1f fps\n",
                    engineFPS(exr4K), engineFPS(exr4K, true),
                    oiiotoolFPS(exr4KDir, sequence4KFrames));
    }
    std::fflush(stdout);
    for (const bool warm : {false, true}) {
        const std::string start = warm ? ", warm" : ", cold";
        for (const auto playback : {timeline::Playback::Forward, timeline::Playback::Reverse}) {
            const std::string direction =
                timeline::Playback::Forward == playback ? " forward" : " reverse";
            run("ProRes 4444 4096x2160" + direction + start,
                [&] { return play(prores4K, playback, warm); });
            run("EXR 4096x2160 DWAA" + direction + start,
                [&] { return play(exr4K, playback, warm); });
        }
    }
    // The application limits the I/O cache to 100 MiB, less than two 4K frames.
    run("ProRes 4444 4096x2160 reverse, warm, 100 MiB",
        [&] { return play(prores4K, timeline::Playback::Reverse, true, applicationIOCacheBytes); });
    // Stopped at the end, the player holds the window ahead: 12 frames behind the end.
    run("ProRes 4444 4096x2160 reverse, window ahead",
        [&] { return play(prores4K, timeline::Playback::Reverse, true, 0, false); });
    return 0;
}
