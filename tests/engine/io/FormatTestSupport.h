#pragma once

// Helpers of the image format tests: reference pixels decoded by oiiotool, frames read through
// a plugin, and the warnings the readers log.

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/io/IO.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mirelo::test {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string getBytes(const std::shared_ptr<vl::image::Image>& image) {
    return std::string(reinterpret_cast<const char*>(image->getData()), image->getDataByteCount());
}

//! A binary greymap or pixmap ("P5", "P6") with its samples as stored (16-bit big-endian).
struct Netpbm {
    int w = 0;
    int h = 0;
    int channels = 0;
    int bytes = 1;
    std::string data;
};

inline Netpbm readNetpbm(const std::filesystem::path& path) {
    const std::string s = readFile(path);
    Netpbm out;
    size_t pos = 2;
    auto number = [&] {
        while (pos < s.size() &&
               (std::isspace(static_cast<unsigned char>(s[pos])) || '#' == s[pos])) {
            if ('#' == s[pos]) {
                while (pos < s.size() && s[pos] != '\n') {
                    ++pos;
                }
            } else {
                ++pos;
            }
        }
        int v = 0;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            v = v * 10 + (s[pos++] - '0');
        }
        return v;
    };
    if (s.size() < 2 || s[0] != 'P' || (s[1] != '5' && s[1] != '6')) {
        return out;
    }
    out.channels = '5' == s[1] ? 1 : 3;
    out.w = number();
    out.h = number();
    out.bytes = number() > 255 ? 2 : 1;
    out.data = s.substr(pos + 1);
    return out;
}

//! The pixels of another implementation's decoding of a file, in the machine's byte order:
//! oiiotool's for 8-bit samples; ImageMagick's for 16-bit samples, since the PNM writer of
//! oiiotool 2.4 stores only the high bytes of 16-bit samples. Empty when it fails.
inline std::string decodeReference(const std::filesystem::path& file, int channels, int bytes,
                                   const std::filesystem::path& dir) {
    std::string out;
    if (2 == bytes) {
        const std::string raw = (dir / "ref.rgba").string();
        if (run("convert \"" + file.string() + "\" -depth 16 -endian MSB rgba:\"" + raw + "\"") !=
            0) {
            return out;
        }
        const std::string rgba = readFile(raw);
        std::vector<int> picks = {0};
        switch (channels) {
            case 2:
                picks = {0, 3};
                break;
            case 3:
                picks = {0, 1, 2};
                break;
            case 4:
                picks = {0, 1, 2, 3};
                break;
            default:
                break;
        }
        for (size_t i = 0; i + 8 <= rgba.size(); i += 8) {
            for (int c : picks) {
                out.push_back(rgba[i + c * 2 + 1]);
                out.push_back(rgba[i + c * 2]);
            }
        }
        return out;
    }
    std::vector<Netpbm> parts;
    const int colour = channels >= 3 ? 3 : 1;
    const std::string colourOut = (dir / (3 == colour ? "ref.ppm" : "ref.pgm")).string();
    const std::string colourChannels = 3 == colour ? "0,1,2" : "0";
    // One run of the tool for both parts (its start is most of its time): a copy of the image
    // gives the colour channels, the image itself then the alpha channel.
    const bool alpha = channels == colour + 1;
    const std::string alphaOut = (dir / "ref_alpha.pgm").string();
    std::string command = "oiiotool --iconfig oiio:UnassociatedAlpha 1 \"" + file.string() + "\"" +
                          (alpha ? " --dup" : "") + " --ch " + colourChannels + " -d uint8 -o \"" +
                          colourOut + "\"";
    if (alpha) {
        command += " --pop --ch " + std::to_string(colour) + " -d uint8 -o \"" + alphaOut + "\"";
    }
    if (run(command) != 0) {
        return out;
    }
    parts.push_back(readNetpbm(colourOut));
    if (alpha) {
        parts.push_back(readNetpbm(alphaOut));
    }
    const size_t pixels = static_cast<size_t>(parts[0].w) * parts[0].h;
    for (size_t i = 0; i < pixels; ++i) {
        for (const auto& part : parts) {
            for (int c = 0; c < part.channels; ++c) {
                out.push_back(part.data[i * part.channels + c]);
            }
        }
    }
    return out;
}

//! Empty when the buffers are equal, otherwise where they first differ.
inline std::string describeDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return "byte " + std::to_string(i) + ": " +
                   std::to_string(static_cast<unsigned char>(a[i])) + " and " +
                   std::to_string(static_cast<unsigned char>(b[i]));
        }
    }
    return std::string();
}

//! The largest difference between two buffers of 8-bit samples; -1 when the sizes differ.
inline int maxDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    int out = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        out = std::max(
            out, std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])));
    }
    return out;
}

//! Reads the frame of a file (or of its bytes) through a plugin; a number in the file name is
//! taken as the frame number.
inline vl::io::VideoData readFrame(const std::shared_ptr<vl::io::IPlugin>& plugin,
                                   const std::string& fileName,
                                   const std::string* bytes = nullptr) {
    std::vector<vl::file::MemoryRead> memory;
    if (bytes) {
        memory.emplace_back(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    }
    const vl::file::Path path(fileName);
    auto read = plugin->read(path, memory);
    const double frame = path.getNumber().empty() ? 0.0 : std::stod(path.getNumber());
    return read->readVideo(opentime::RationalTime(frame, 24)).get();
}

inline vl::io::Info readInfo(const std::shared_ptr<vl::io::IPlugin>& plugin,
                             const std::string& fileName, const std::string* bytes = nullptr) {
    std::vector<vl::file::MemoryRead> memory;
    if (bytes) {
        memory.emplace_back(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    }
    auto read = plugin->read(vl::file::Path(fileName), memory);
    return read->getInfo().get();
}

//! A context whose log items can be collected.
struct LogCapture {
    LogCapture()
        : context(vl::system::Context::create())
        , log(context->getSystem<vl::log::System>()) {}

    //! The messages of the given type printed since the last call.
    std::vector<std::string> take(vl::log::Type type) {
        log->tick();
        std::vector<std::string> out;
        for (const auto& item : log->observeLog()->get()) {
            if (item.type == type) {
                out.push_back(item.message);
            }
        }
        return out;
    }

    std::shared_ptr<vl::system::Context> context;
    std::shared_ptr<vl::log::System> log;
};

//! Writes an image through a plugin as frame 1 of "name.#.ext" and returns the file written.
inline std::filesystem::path writeFrame(const std::shared_ptr<vl::io::IPlugin>& plugin,
                                        const std::shared_ptr<vl::image::Image>& image,
                                        const std::filesystem::path& dir, const std::string& ext,
                                        const vl::io::Options& options = vl::io::Options()) {
    vl::io::Info info;
    info.video.push_back(image->getInfo());
    auto write = plugin->write(vl::file::Path((dir / ("out.0001" + ext)).string()), info, options);
    write->writeVideo(opentime::RationalTime(1, 24), image);
    return dir / ("out.0001" + ext);
}

} // namespace mirelo::test
