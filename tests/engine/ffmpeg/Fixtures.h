#pragma once

#include "engine/core/Image.h"
#include "engine/ffmpeg/Read.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace mirelo::test::ffmpeg {

//! Runs the ffmpeg command line quietly with the arguments; true on success.
inline bool makeMedia(const std::string& args) {
    return 0 == run("ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " >/dev/null 2>&1");
}

//! An ffmpeg input of frames whose luma is 16 + 4 * frame number, drawn in the pixel format
//! ("rgb24" draws the grey that converts to that luma, for sizes that subsampled formats
//! cannot be drawn in).
inline std::string greyFrames(int w, int h, int frames, const std::string& format = "yuv420p",
                              int rate = 24) {
    const std::string draw = "rgb24" == format
                                 ? "geq=r='4*N*255/219':g='4*N*255/219':b='4*N*255/219'"
                             : "gray" == format ? "geq=lum='16+4*N'"
                                                : "geq=lum='16+4*N':cb=128:cr=128";
    return "-f lavfi -i \"color=c=black:s=" + std::to_string(w) + "x" + std::to_string(h) +
           ":r=" + std::to_string(rate) + ",format=" + format + "," + draw +
           ",trim=end_frame=" + std::to_string(frames) + "\"";
}

//! The frame number drawn by greyFrames() from a luma or grey code value of 8 bits.
inline int frameFromLuma(double luma) {
    return static_cast<int>(std::lround((luma - 16.0) / 4.0));
}

inline std::vector<uint8_t> readBytes(const std::string& fileName) {
    std::ifstream f(fileName, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f),
                                std::istreambuf_iterator<char>());
}

//! The luma (or first channel) of the pixel in storage row y, on the 8-bit scale.
inline double valueAt(const std::shared_ptr<vl::image::Image>& image, int x, int y) {
    const auto& info = image->getInfo();
    const auto planes = vl::image::getPlanes(info);
    const auto& plane = planes[0];
    const int channels = vl::image::getChannelCount(info.pixelType);
    const bool wide = vl::image::getBitDepth(info.pixelType) > 8;
    const int samples = planes.size() > 1 ? 1 : channels;
    const uint8_t* p =
        image->getData() + plane.offset + y * plane.rowByteCount + x * samples * (wide ? 2 : 1);
    if (wide) {
        const int value = p[0] | (p[1] << 8);
        // Codes kept as decoded are on the scale of their own bits.
        return info.unscaledCodes && info.sampleBits > 0
                   ? value * 255.0 / ((1 << info.sampleBits) - 1)
                   : value / 257.0;
    }
    return p[0];
}

//! The same of the image's centre pixel.
inline double centreValue(const std::shared_ptr<vl::image::Image>& image) {
    return valueAt(image, image->getInfo().size.w / 2, image->getInfo().size.h / 2);
}

//! The value of a reader's future, which must be ready within a minute.
template <typename T>
T get(std::future<T> future) {
    EXPECT_EQ(std::future_status::ready, future.wait_for(std::chrono::seconds(60)));
    return future.get();
}

//! A reader without cache or log.
inline std::shared_ptr<vl::ffmpeg::Read> openReader(const std::string& fileName,
                                                    const vl::io::Options& options = {}) {
    return vl::ffmpeg::Read::create(vl::file::Path(fileName), options, nullptr, {});
}

} // namespace mirelo::test::ffmpeg
