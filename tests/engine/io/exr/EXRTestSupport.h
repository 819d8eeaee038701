/*
 * Writes small OpenEXR files with known samples and reads them back through the reader under test.
 * A test describes its parts with Part, writeParts stores them with values from sample, and the
 * test can work out the expected value of a pixel from its coordinates and channel alone.
 * readFrame and readInfo go through the reader's public, future-based calls, while Probe calls the
 * underlying operations directly, where exceptions reach the test.
 */
#pragma once

#include "engine/io/exr/EXRPrivate.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfMultiPartOutputFile.h>
#include <OpenEXR/ImfOutputPart.h>
#include <OpenEXR/ImfPartType.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace exrtest {

//! One part to write: FLOAT channels whose samples are made by "value".
struct Part {
    // The compression is not a parameter; a test that needs another one sets the field before
    // calling writeParts.
    Part(const Imath::Box2i& displayWindow, const Imath::Box2i& dataWindow,
         const std::vector<std::string>& channels, const std::string& view = std::string())
        : displayWindow(displayWindow)
        , dataWindow(dataWindow)
        , channels(channels)
        , view(view) {}

    Imath::Box2i displayWindow;
    // Both corners belong to the window, and it may start away from 0, 0 or differ from the
    // display window.
    Imath::Box2i dataWindow;
    // A name's position here is the k passed to sample: with {"R", "G"}, G holds R's value plus
    // 0.25.
    std::vector<std::string> channels;
    // When empty, the part's header gets no view attribute.
    std::string view;
    Imf::Compression compression = Imf::ZIP_COMPRESSION;
};

//! The sample written at x, y of channel k: x + 1000 y + 0.25 k (exact in 32-bit floats for
//! the small windows of the tests).
inline float sample(int x, int y, size_t k) {
    // For example sample(2, 3, 1) is 3002.25. Four steps of k add up to one step of x, so channel
    // 4 at x equals channel 0 at x + 1.
    return static_cast<float>(x) + 1000.F * static_cast<float>(y) + 0.25F * static_cast<float>(k);
}

// Both corners are included: box(0, 0, 3, 1) covers 4 x 2 pixels.
inline Imath::Box2i box(int x0, int y0, int x1, int y1) {
    return Imath::Box2i(Imath::V2i(x0, y0), Imath::V2i(x1, y1));
}

// All headers are built before the file is opened, because a multi-part file stores them together
// ahead of the pixels.
inline void writeParts(const std::string& fileName, const std::vector<Part>& parts) {
    std::vector<Imf::Header> headers;
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto& part = parts[i];
        Imf::Header header(part.displayWindow, part.dataWindow);
        header.compression() = part.compression;
        for (const auto& name : part.channels) {
            header.channels().insert(name, Imf::Channel(Imf::FLOAT));
        }
        // OpenEXR requires each part of a multi-part file to have a name of its own and a type.
        header.setName("part" + std::to_string(i));
        header.setType(Imf::SCANLINEIMAGE);
        if (!part.view.empty()) {
            header.setView(part.view);
        }
        headers.push_back(header);
    }
    Imf::MultiPartOutputFile file(fileName.c_str(), headers.data(),
                                  static_cast<int>(headers.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto& w = parts[i].dataWindow;
        const int width = w.max.x - w.min.x + 1;
        const int height = w.max.y - w.min.y + 1;
        const size_t count = parts[i].channels.size();
        // Channels are interleaved per pixel. The frame buffer keeps only pointers into this
        // vector, so it has to live until writePixels returns.
        std::vector<float> pixels(static_cast<size_t>(width) * height * count);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (size_t k = 0; k < count; ++k) {
                    pixels[(static_cast<size_t>(y) * width + x) * count + k] =
                        sample(w.min.x + x, w.min.y + y, k);
                }
            }
        }
        // The slices follow the channel list's own (sorted) order.
        Imf::FrameBuffer frameBuffer;
        size_t k = 0;
        for (const auto& name : parts[i].channels) {
            // OpenEXR finds a sample at base + x * xStride + y * yStride with the file's own
            // coordinates, so base is moved back by the window's corner. With one channel, width 4
            // and corner (2, 3) that is (2 + 3 * 4) * 4 = 56 bytes, which the strides 4 and 16 add
            // again at the first pixel. The signed casts keep negative corners correct.
            char* base =
                reinterpret_cast<char*>(pixels.data() + k) -
                (static_cast<ptrdiff_t>(w.min.x) + static_cast<ptrdiff_t>(w.min.y) * width) *
                    static_cast<ptrdiff_t>(count * sizeof(float));
            frameBuffer.insert(name, Imf::Slice(Imf::FLOAT, base, count * sizeof(float),
                                                count * sizeof(float) * width));
            ++k;
        }
        Imf::OutputPart out(file, static_cast<int>(i));
        out.setFrameBuffer(frameBuffer);
        out.writePixels(height);
    }
}

// Takes the future over from the caller; get rethrows an exception stored in it.
template <typename T>
T wait(std::future<T> future) {
    future.wait();
    return future.get();
}

//! Reads one frame of a file through the reader.
inline vl::io::VideoData readFrame(const std::string& fileName,
                                   const vl::io::Options& requestOptions = {},
                                   const vl::io::Options& options = {}) {
    // The local pointer keeps the reader alive until the request has been answered. No log is
    // passed, so messages are not available to the test.
    auto read = vl::exr::Read::create(vl::file::Path(fileName), options, nullptr,
                                      std::weak_ptr<vl::log::System>());
    return wait(read->readVideo(opentime::RationalTime(0, 24), requestOptions));
}

inline vl::io::Info readInfo(const std::string& fileName, const vl::io::Options& options = {}) {
    auto read = vl::exr::Read::create(vl::file::Path(fileName), options, nullptr,
                                      std::weak_ptr<vl::log::System>());
    return wait(read->getInfo());
}

//! Calls the reader's own operations, so that their errors can be seen.
class Probe : public vl::exr::Read {
public:
    static std::shared_ptr<Probe> create(const vl::io::Options& options = {}) {
        auto out = std::shared_ptr<Probe>(new Probe);
        // The name only sets the reader up; the file to read is passed with each _getInfo or
        // _readVideo call.
        out->_init(vl::file::Path("probe.exr"), {}, options, nullptr,
                   std::weak_ptr<vl::log::System>());
        return out;
    }

    using vl::exr::Read::_getInfo;
    using vl::exr::Read::_readVideo;

    // Returns the message of the error, or an empty string when the info could be read, so a test
    // can compare the result in one line.
    std::string getInfoError(const std::string& fileName) {
        try {
            _getInfo(fileName, nullptr);
        } catch (const std::exception& e) {
            return e.what();
        }
        return std::string();
    }
};

} // namespace exrtest
