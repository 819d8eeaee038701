// Frames per second of 2048x1080 RGBA half OpenEXR sequences read through the sequence reader
// with 1, 4 and 16 decoding threads, beside oiiotool decoding the same files in the same run.
//
//     bench_exr [frame count]
//
// The frames are made in a temporary folder that is removed afterwards. oiiotool reads each
// frame fully in its own pixel type ("--native -i:now=1") with "--threads N"; its start-up time
// (one run over a single frame) is taken off, so both figures count decoding only.
#include "engine/io/exr/EXR.h"

#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfRgbaFile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using namespace vl;

namespace {

const int width = 2048;
const int height = 1080;

std::string frameName(const std::filesystem::path& dir, int frame) {
    char name[32];
    std::snprintf(name, sizeof(name), "seq.%04d.exr", frame);
    return (dir / name).string();
}

//! A smooth picture with a little grain, moving a bit from frame to frame.
void writeFrame(const std::string& fileName, int frame, Imf::Compression compression) {
    std::vector<Imf::Rgba> pixels(static_cast<size_t>(width) * height);
    uint32_t seed = 12345U + static_cast<uint32_t>(frame);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525U + 1013904223U;
            const float grain = (static_cast<float>(seed >> 16) / 65536.F - 0.5F) * 0.02F;
            const float fx = static_cast<float>(x + frame * 4) / width;
            const float fy = static_cast<float>(y) / height;
            auto& p = pixels[static_cast<size_t>(y) * width + x];
            p.r = fx + grain;
            p.g = fy + grain;
            p.b = 0.5F + 0.4F * std::sin(fx * 12.F) * std::cos(fy * 9.F) + grain;
            p.a = 1.F;
        }
    }
    Imf::Header header(width, height);
    header.compression() = compression;
    Imf::RgbaOutputFile out(fileName.c_str(), header, Imf::WRITE_RGBA, 0);
    out.setFrameBuffer(pixels.data(), 1, width);
    out.writePixels(height);
}

void writeSequence(const std::filesystem::path& dir, int frames, Imf::Compression compression) {
    std::filesystem::create_directories(dir);
    std::vector<std::thread> threads;
    const int count = std::max(1U, std::thread::hardware_concurrency());
    for (int t = 0; t < count; ++t) {
        threads.emplace_back([=] {
            for (int frame = 1 + t; frame <= frames; frame += count) {
                writeFrame(frameName(dir, frame), frame, compression);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

//! Frames per second of the sequence reader; no cache, so every frame is decoded.
double readSequence(const std::shared_ptr<exr::Plugin>& plugin, const std::filesystem::path& dir,
                    int frames, int threads) {
    double best = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        auto read = plugin->read(file::Path(frameName(dir, 1)),
                                 {{"SequenceIO/ThreadCount", std::to_string(threads)}});
        read->getInfo().get();
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::future<io::VideoData>> futures;
        for (int frame = 1; frame <= frames; ++frame) {
            futures.push_back(read->readVideo(opentime::RationalTime(frame, 24)));
        }
        int decoded = 0;
        for (auto& future : futures) {
            decoded += future.get().image ? 1 : 0;
        }
        const double elapsed = seconds(start);
        if (decoded != frames) {
            std::cerr << "only " << decoded << " of " << frames << " frames decoded\n";
        }
        best = std::max(best, frames / elapsed);
    }
    return best;
}

double runOiiotool(const std::filesystem::path& dir, int first, int last, int threads) {
    const std::string command = "oiiotool --threads " + std::to_string(threads) + " --frames " +
                                std::to_string(first) + "-" + std::to_string(last) +
                                " --native -i:now=1 " + (dir / "seq.#.exr").string() +
                                " >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        return -1.0;
    }
    return seconds(start);
}

//! Frames per second of oiiotool with its start-up taken off; 0 when it is not available.
double readOiiotool(const std::filesystem::path& dir, int frames, int threads) {
    if (std::system("command -v oiiotool >/dev/null 2>&1") != 0) {
        return 0.0;
    }
    double startup = 1e9;
    double all = 1e9;
    for (int pass = 0; pass < 2; ++pass) {
        startup = std::min(startup, runOiiotool(dir, 1, 1, threads));
        all = std::min(all, runOiiotool(dir, 1, frames, threads));
    }
    return all > startup && startup >= 0.0 ? (frames - 1) / (all - startup) : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 48;
    char pattern[] = "/tmp/mirelo-bench-exr-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::cerr << "cannot make a temporary folder\n";
        return 1;
    }
    const std::filesystem::path root(pattern);
    auto plugin = exr::Plugin::create(nullptr, std::weak_ptr<log::System>());
    struct Method {
        const char* name;
        Imf::Compression compression;
    };
    const std::vector<Method> methods = {{"ZIP", Imf::ZIP_COMPRESSION},
                                         {"PIZ", Imf::PIZ_COMPRESSION},
                                         {"DWAA", Imf::DWAA_COMPRESSION}};
    std::cout << frames << " frames of " << width << "x" << height
              << " RGBA half; frames per second (higher is better)\n";
    std::cout << "compression threads  reader  oiiotool  ratio\n";
    for (const auto& method : methods) {
        const auto dir = root / method.name;
        writeSequence(dir, frames, method.compression);
        for (int threads : {1, 4, 16}) {
            const double reader = readSequence(plugin, dir, frames, threads);
            const double oiio = readOiiotool(dir, frames, threads);
            std::printf("%-11s %7d %7.1f %9.1f %6.2f\n", method.name, threads, reader, oiio,
                        oiio > 0.0 ? reader / oiio : 0.0);
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(root);
    return 0;
}
