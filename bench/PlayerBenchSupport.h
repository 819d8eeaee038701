#pragma once

// The media and the playback measure of the player benchmark, shared with the benchmarks that
// play the same media through the application's layers.

#include "engine/timeline/Player.h"
#include "engine/timeline/System.h"
#include "engine/timeline/Timeline.h"

#include "engine/core/Context.h"
#include "engine/core/FrameTrace.h"
#include "engine/io/Cache.h"
#include "engine/io/System.h"

#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfRgbaFile.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace playerbench {

using namespace vl;

inline const std::filesystem::path& mediaDir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "mirelo-player-bench";
    return dir;
}

//! A 10 s movie of the ffmpeg command line's test picture at 24 fps with a tone, made unless the
//! file exists.
inline bool makeMovie(const std::string& file, const std::string& codec,
                      const std::string& size = "1920x1080") {
    if (std::filesystem::exists(file)) {
        return true;
    }
    const std::string tmp = file + ".tmp" + std::filesystem::path(file).extension().string();
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + size +
                                ":rate=24:duration=10 "
                                "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=10 " +
                                codec + " -shortest '" + tmp + "'";
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    std::filesystem::rename(tmp, file);
    return true;
}

inline std::string frameName(const std::filesystem::path& dir, int frame) {
    char name[32];
    std::snprintf(name, sizeof(name), "exr.%04d.exr", frame);
    return (dir / name).string();
}

// A smooth picture with a little grain that moves from frame to frame.
inline void writeFrame(const std::string& fileName, int frame, int width, int height) {
    std::vector<Imf::Rgba> pixels(static_cast<size_t>(width) * height);
    uint32_t seed = 12345U + static_cast<uint32_t>(frame);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525U + 1013904223U;
            const float grain = (static_cast<float>(seed >> 16) / 65536.F - 0.5F) * 0.02F;
            const float fx = static_cast<float>(x + frame * 8) / static_cast<float>(width);
            const float fy = static_cast<float>(y) / static_cast<float>(height);
            auto& p = pixels[static_cast<size_t>(y) * width + x];
            p.r = fx + grain;
            p.g = fy + grain;
            p.b = 0.5F + 0.4F * std::sin(fx * 12.F) * std::cos(fy * 9.F) + grain;
            p.a = 1.F;
        }
    }
    Imf::Header header(width, height);
    header.compression() = Imf::ZIP_COMPRESSION;
    const std::string tmp = fileName + ".tmp";
    {
        Imf::RgbaOutputFile out(tmp.c_str(), header, Imf::WRITE_RGB, 1);
        out.setFrameBuffer(pixels.data(), 1, width);
        out.writePixels(height);
    }
    std::filesystem::rename(tmp, fileName);
}

inline bool makeSequence(const std::filesystem::path& dir, int frames) {
    std::filesystem::create_directories(dir);
    std::vector<std::thread> threads;
    const int count = static_cast<int>(std::max(1U, std::thread::hardware_concurrency() / 2));
    for (int t = 0; t < count; ++t) {
        threads.emplace_back([=] {
            for (int frame = 1 + t; frame <= frames; frame += count) {
                const auto name = frameName(dir, frame);
                if (!std::filesystem::exists(name)) {
                    writeFrame(name, frame, 2048, 1080);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    return std::filesystem::exists(frameName(dir, frames));
}

//! A sequence of half-float RGB OpenEXR files with DWAA compression, the frames of the ffmpeg
//! command line's test picture (read as 16-bit RGB through a pipe), made unless its last
//! frame exists.
inline bool makeDWAASequence(const std::filesystem::path& dir, int frames, int width, int height) {
    if (std::filesystem::exists(frameName(dir, frames))) {
        return true;
    }
    std::filesystem::create_directories(dir);
    const std::string command =
        "ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
        std::to_string(height) + ":rate=24 -frames:v " + std::to_string(frames) +
        " -f rawvideo -pix_fmt rgb48le -";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return false;
    }
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint16_t> samples(count * 3);
    std::vector<Imf::Rgba> pixels(count);
    const int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency() / 2));
    int frame = 1;
    for (; frame <= frames; ++frame) {
        if (std::fread(samples.data(), sizeof(uint16_t), samples.size(), pipe) != samples.size()) {
            break;
        }
        for (size_t i = 0; i < count; ++i) {
            auto& p = pixels[i];
            p.r = static_cast<float>(samples[i * 3]) / 65535.F;
            p.g = static_cast<float>(samples[i * 3 + 1]) / 65535.F;
            p.b = static_cast<float>(samples[i * 3 + 2]) / 65535.F;
            p.a = 1.F;
        }
        Imf::Header header(width, height);
        header.compression() = Imf::DWAA_COMPRESSION;
        const std::string name = frameName(dir, frame);
        const std::string tmp = name + ".tmp";
        {
            Imf::RgbaOutputFile out(tmp.c_str(), header, Imf::WRITE_RGB, threads);
            out.setFrameBuffer(pixels.data(), 1, width);
            out.writePixels(height);
        }
        std::filesystem::rename(tmp, name);
    }
    const bool complete = pclose(pipe) == 0 && frame > frames;
    return complete && std::filesystem::exists(frameName(dir, frames));
}

//! Where the frames of the first second of playback waited, in milliseconds: the median and
//! the largest over those frames of each stage, and the first frame's own.
struct Waits {
    static const int stages = 6;
    //! decode (request to decoder), copy (into the image; for a sequence the file's whole
    //! read), answer (the reader's hand-back in order), cache (until the player's cache took
    //! it), hand-over (from the later of the cache taking it and its time until it was
    //! current), late (shown after its time, which runs from the first frame shown on)
    std::array<double, stages> median{};
    std::array<double, stages> max{};
    std::array<double, stages> first{-1.0, -1.0, -1.0, -1.0, -1.0, -1.0}; //!< -1: not known
    int frames = 0;
    bool sequence = false;
};

struct Result {
    int frames = 0;
    int shown = 0;
    int dropped = 0;
    double firstFrame = -1.0;
    double seconds = 0.0;
    Waits waits;
    //! The frames never shown, as "a-b" runs.
    std::string droppedFrames;
    //! How often a reader was asked for a frame during a cold run, and for how many frames.
    int reads = 0;
    int framesRead = 0;
};

//! With --trace, each of the first second's frames is printed with its stages.
inline bool printTrace = false;

//! The stage times of the first second's frames from the frame trace taken during the run and
//! the times the frames were shown. Times are relative to the start of playback.
inline Waits getWaits(const std::vector<frametrace::Stamp>& stamps,
                      const std::map<int64_t, std::chrono::steady_clock::time_point>& shownAt,
                      std::chrono::steady_clock::time_point t0, double rate, int64_t startFrame,
                      bool reverse) {
    Waits out;
    using Stage = frametrace::Stage;
    const size_t count = static_cast<size_t>(Stage::Count);
    // The first stamp of each stage of each frame at or after the start of playback (the
    // requests made before it, while stopped, count from it).
    std::map<int64_t, std::array<double, static_cast<size_t>(Stage::Count)>> frames;
    for (const auto& stamp : stamps) {
        const int64_t frame = std::llround(stamp.seconds * rate);
        auto i = frames.find(frame);
        if (i == frames.end()) {
            std::array<double, static_cast<size_t>(Stage::Count)> empty;
            empty.fill(-1.0);
            i = frames.emplace(frame, empty).first;
        }
        auto& t = i->second[static_cast<size_t>(stamp.stage)];
        if (t < 0.0) {
            t = std::max(0.0, std::chrono::duration<double, std::milli>(stamp.when - t0).count());
        }
    }
    std::array<std::vector<double>, Waits::stages> values;
    const int64_t step = reverse ? -1 : 1;
    const int second = static_cast<int>(std::lround(rate));
    for (int k = 0; k < second; ++k) {
        const int64_t frame = startFrame + step * k;
        const auto i = frames.find(frame);
        const auto shown = shownAt.find(frame);
        if (i == frames.end() || shown == shownAt.end()) {
            if (printTrace && i != frames.end()) {
                const auto& t = i->second;
                std::printf("    frame %lld: requested %.0f decoded %.0f copied %.0f answered %.0f "
                            "cached %.0f, not shown\n",
                            static_cast<long long>(frame), t[0], t[1], t[2], t[3], t[4]);
            }
            continue;
        }
        auto t = i->second;
        if (printTrace) {
            std::printf("    frame %lld: requested %.0f decoded %.0f copied %.0f answered %.0f "
                        "cached %.0f shown %.0f ms\n",
                        static_cast<long long>(frame), t[0], t[1], t[2], t[3], t[4],
                        std::chrono::duration<double, std::milli>(shown->second - t0).count());
        }
        if (t[static_cast<size_t>(Stage::Decoded)] < 0.0) {
            out.sequence = true;
            t[static_cast<size_t>(Stage::Decoded)] = t[static_cast<size_t>(Stage::Requested)];
        }
        bool complete = true;
        for (size_t j = 0; j < count; ++j) {
            complete = complete && t[j] >= 0.0;
        }
        if (!complete) {
            continue;
        }
        const double shownMs =
            std::chrono::duration<double, std::milli>(shown->second - t0).count();
        // A frame's time comes once playback runs: from the first frame shown on, one frame a
        // 1/rate s.
        const auto start = shownAt.count(startFrame) ? shownAt.find(startFrame) : shownAt.begin();
        const double first = std::chrono::duration<double, std::milli>(start->second - t0).count();
        const double due = first + 1000.0 * k / rate;
        const std::array<double, Waits::stages> w = {t[1] - t[0],
                                                     t[2] - t[1],
                                                     t[3] - t[2],
                                                     t[4] - t[3],
                                                     shownMs - std::max(t[4], due),
                                                     std::max(0.0, shownMs - due)};
        for (int j = 0; j < Waits::stages; ++j) {
            values[j].push_back(std::max(0.0, w[j]));
        }
        if (0 == k) {
            out.first = w;
        }
        ++out.frames;
    }
    for (int j = 0; j < Waits::stages; ++j) {
        auto v = values[j];
        if (v.empty()) {
            continue;
        }
        std::sort(v.begin(), v.end());
        out.median[j] = v[v.size() / 2];
        out.max[j] = v.back();
    }
    return out;
}

// Plays the file once from one end to the other in the direction given; when warm, playback
// starts once the cache holds the whole window around the start (or after 10 s at most). The
// window is the one of the direction played: for reverse the player is started backwards and
// stopped at once at the end, as a reviewer who plays backwards, pauses and plays on leaves it
// (a player that has only been stopped there holds the window ahead, most of it past the end).
//! A limit in bytes for the shared I/O cache replaces the default one (0 keeps it). Without
//! `warmBehind`, reverse playback starts warm from the window a player only stopped at the
//! end holds.
inline Result play(const std::string& file, timeline::Playback playback, bool warm,
                   uint64_t ioCacheBytes = 0, bool warmBehind = true) {
    Result out;
    auto context = system::Context::create();
    timeline::init(context);
    if (ioCacheBytes > 0) {
        context->getSystem<io::System>()->getCache()->setMax(ioCacheBytes);
    }
    auto timelineObject = timeline::Timeline::create(file, context);
    const auto range = timelineObject->getTimeRange();
    out.frames = static_cast<int>(range.duration().value());
    // SDL's dummy driver waits whole milliseconds per buffer: 480 frames at 48 kHz is 10 ms
    // exactly, so the audio clock keeps real time.
    timeline::PlayerOptions options;
    options.audioBufferFrameCount = 480;
    frametrace::take();
    frametrace::setEnabled(true);
    auto player = timeline::Player::create(timelineObject, context, options);
    player->setLoop(timeline::Loop::Once);
    if (timeline::Playback::Reverse == playback) {
        player->seek(range.end_time_inclusive());
    }

    if (warm) {
        if (timeline::Playback::Reverse == playback && warmBehind) {
            player->setPlayback(playback);
            player->setPlayback(timeline::Playback::Stop);
            player->seek(range.end_time_inclusive());
        }
        const auto warmLimit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < warmLimit &&
               player->observeCacheInfo()->get().videoPercentage < 100.F) {
            context->tick();
            player->tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The frames whose picture was current while their time was.
    std::set<double> shown;
    auto current = [&player]() -> std::optional<double> {
        const auto time = player->getCurrentTime();
        const auto& video = player->getCurrentVideo();
        if (!video.empty() && video[0].time.rescaled_to(time.rate()).value() == time.value()) {
            return time.value();
        }
        return std::nullopt;
    };
    // The picture on screen when playback starts counts: played backwards on the clock of media
    // without audio, the time leaves the end frame at the first tick (it is floored), so that
    // frame is current only until then.
    std::map<int64_t, std::chrono::steady_clock::time_point> shownAt;
    const auto t0 = std::chrono::steady_clock::now();
    if (const auto frame = current()) {
        shown.insert(*frame);
        shownAt[static_cast<int64_t>(*frame)] = t0;
        out.firstFrame = 0.0;
    }
    // The frames of a warm start were read before it: only the stamps of a cold one count.
    if (warm) {
        frametrace::take();
    }
    const int64_t startFrame = static_cast<int64_t>(player->getCurrentTime().value());
    player->setPlayback(playback);
    const auto limit = t0 + std::chrono::duration<double>(range.duration().to_seconds() + 10.0);
    std::chrono::steady_clock::time_point stopped;
    auto next = t0;
    while (std::chrono::steady_clock::now() < limit) {
        context->tick();
        player->tick();
        const auto now = std::chrono::steady_clock::now();
        const auto frame = current();
        if (frame && shown.insert(*frame).second) {
            shownAt[static_cast<int64_t>(*frame)] = now;
            if (out.firstFrame < 0.0) {
                out.firstFrame = std::chrono::duration<double>(now - t0).count();
            }
        }
        // Playback stops on the last frame; give its picture a moment to arrive.
        if (timeline::Playback::Stop == player->getPlayback()) {
            if (stopped == std::chrono::steady_clock::time_point()) {
                stopped = now;
                out.seconds = std::chrono::duration<double>(now - t0).count();
            } else if (now - stopped > std::chrono::milliseconds(100)) {
                break;
            }
        }
        next += std::chrono::milliseconds(5);
        std::this_thread::sleep_until(next);
    }
    if (stopped == std::chrono::steady_clock::time_point()) {
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    out.shown = static_cast<int>(shown.size());
    out.dropped = out.frames - out.shown;
    {
        const int64_t first = static_cast<int64_t>(range.start_time().value());
        int64_t runStart = -1;
        for (int64_t f = first; f <= first + out.frames; ++f) {
            const bool missing = f < first + out.frames && !shown.count(static_cast<double>(f));
            if (missing && runStart < 0) {
                runStart = f;
            } else if (!missing && runStart >= 0) {
                out.droppedFrames += (out.droppedFrames.empty() ? "" : " ") +
                                     std::to_string(runStart) +
                                     (f - 1 > runStart ? "-" + std::to_string(f - 1) : "");
                runStart = -1;
            }
        }
    }
    frametrace::setEnabled(false);
    if (!warm) {
        const auto stamps = frametrace::take();
        std::set<int64_t> frames;
        for (const auto& stamp : stamps) {
            if (frametrace::Stage::Requested == stamp.stage) {
                ++out.reads;
                frames.insert(std::llround(stamp.seconds * range.duration().rate()));
            }
        }
        out.framesRead = static_cast<int>(frames.size());
        out.waits = getWaits(stamps, shownAt, t0, range.duration().rate(), startFrame,
                             timeline::Playback::Reverse == playback);
    }
    frametrace::take();
    return out;
}

// Frames per second of the ffmpeg command line decoding the whole movie, as a reference.
inline double referenceFPS(const std::string& file, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string command = "ffmpeg -v error -i '" + file + "' -f null -";
    if (std::system(command.c_str()) != 0) {
        return 0.0;
    }
    return frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline void print(const std::string& name, const Result& r) {
    std::printf("%-44s frames %4d  shown %4d  dropped %4d  first frame %7.1f ms  played %5.2f s\n",
                name.c_str(), r.frames, r.shown, r.dropped, r.firstFrame * 1000.0, r.seconds);
    if (!r.droppedFrames.empty()) {
        std::printf("    dropped frames: %s\n", r.droppedFrames.c_str());
    }
    if (printTrace && r.reads > 0) {
        std::printf("    the readers were asked %d times for %d frames\n", r.reads, r.framesRead);
    }
    if (r.waits.frames > 0) {
        const auto& w = r.waits;
        // A sequence's reader reads and decodes a file in one step: its copy is the read.
        const char* names[Waits::stages] = {
            "decode", w.sequence ? "read" : "copy", "answer", "cache", "hand-over", "shown late"};
        std::printf("    the first second's %d frames waited (ms, median/most/first frame):",
                    w.frames);
        for (int j = w.sequence ? 1 : 0; j < Waits::stages; ++j) {
            std::printf(" %s %.0f/%.0f/", names[j], w.median[j], w.max[j]);
            if (w.first[j] >= 0.0) {
                std::printf("%.0f", w.first[j]);
            } else {
                std::printf("-");
            }
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

//! The three media of the benchmark, made once into the benchmark's folder.
struct Media {
    std::string h264;
    std::string prores;
    std::string exr; //!< the first frame of the sequence
};

//! Makes the media (kept for later runs); false when they cannot be made.
inline bool makeMedia(int exrFrames, Media& out) {
    std::filesystem::create_directories(mediaDir());
    out.h264 = (mediaDir() / "h264_1080p24.mp4").string();
    out.prores = (mediaDir() / "prores422hq_1080p24.mov").string();
    const auto exrDir = mediaDir() / ("exr_" + std::to_string(exrFrames));
    std::printf("Making the media in %s\n", mediaDir().string().c_str());
    std::fflush(stdout);
    if (!makeMovie(out.h264, "-c:v libx264 -pix_fmt yuv420p -g 24 -c:a aac") ||
        !makeMovie(out.prores, "-c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le -c:a pcm_s16le")) {
        std::fprintf(stderr, "ffmpeg could not make the movies\n");
        return false;
    }
    if (!makeSequence(exrDir, exrFrames)) {
        std::fprintf(stderr, "Cannot write the OpenEXR sequence\n");
        return false;
    }
    out.exr = frameName(exrDir, 1);
    return true;
}

} // namespace playerbench
