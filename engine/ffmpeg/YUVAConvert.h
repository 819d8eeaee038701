#pragma once

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vl {
namespace ffmpeg {

//! Converts planar 4:4:4 YUV with alpha (9 to 16 bits a sample, little-endian) to packed RGBA of
//! 16 bits a sample in one pass a row, giving the very samples the scaler gives for the same
//! matrix and range (the scaler takes several times as long, on one thread a picture). The
//! scaler's fixed-point matrix is learnt from a few rows it converts; where its output does not
//! follow this conversion exactly, the conversion is not valid and the scaler stays in use.
class YUVAConvert {
public:
    //! Whether the format is one this conversion may take.
    static bool isSupported(AVPixelFormat);

    //! Learns the matrix of the scaler `makeScaler` makes (from the format to RGBA64LE, for
    //! pictures of the given size); false when the conversion cannot give its samples.
    bool learn(AVPixelFormat, const std::function<SwsContext*(int w, int h)>& makeScaler);

    bool isValid() const;

    //! Converts rows `y0` to `y1` of the frame into rows of packed RGBA; `stream` writes past
    //! the caches (a whole frame, which nobody reads soon), the same samples either way.
    void convert(const AVFrame*, uint8_t* dst, size_t dstStride, int y0, int y1,
                 bool stream = false) const;

private:
    void _row(const uint16_t* y, const uint16_t* u, const uint16_t* v, const uint16_t* a,
              uint16_t* out, int width, bool stream = false) const;
    void _learnPairs();

    bool _valid = false;
    int _depth = 0;
    int32_t _up = 0;      // multiplier of a sample to the scaler's inner scale
    int32_t _centre = 0;  // the chroma's zero
    int32_t _yOffset = 0; // black, at the inner scale
    int32_t _yScale = 0;
    int32_t _v2r = 0;
    int32_t _v2g = 0;
    int32_t _u2g = 0;
    int32_t _u2b = 0;
    int32_t _alphaShift = 0;
    //! The factors fit 16-bit products (always, for the scaler's matrices) and these give
    //! the constant of their sums.
    bool _pairs = false;
    int32_t _pairBase = 0;
    int32_t _pairShift = 0;
};

} // namespace ffmpeg
} // namespace vl
