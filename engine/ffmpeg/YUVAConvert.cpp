#include "engine/ffmpeg/YUVAConvert.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace vl {
namespace ffmpeg {

namespace {

// The scaler's matrix works at 14 fractional bits and rounds by adding half before the shift.
const int64_t fixedOne = 1 << 14;
const int64_t fixedHalf = 1 << 13;
// Taken off before the shift and given back after it, so that the sums stay within 32 bits.
const int32_t bias = 1 << 29;

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

int64_t ceilDiv(int64_t a, int64_t b) {
    return -floorDiv(-a, b);
}

bool isUnclipped(int value) {
    return value > 0 && value < 65535;
}

//! The one coefficient `k` for which round(base + d * k) at 14 fractional bits gives each
//! sample of the row not clipped; none when no integer or more than one fits.
std::optional<int32_t> fitCoefficient(int64_t base, const std::vector<int64_t>& d,
                                      const std::vector<int>& out) {
    int64_t lo = std::numeric_limits<int32_t>::min();
    int64_t hi = std::numeric_limits<int32_t>::max();
    bool any = false;
    for (size_t i = 0; i < d.size(); ++i) {
        if (0 == d[i] || !isUnclipped(out[i])) {
            continue;
        }
        const int64_t from = fixedOne * out[i] - base;
        const int64_t to = from + fixedOne - 1;
        if (d[i] > 0) {
            lo = std::max(lo, ceilDiv(from, d[i]));
            hi = std::min(hi, floorDiv(to, d[i]));
        } else {
            lo = std::max(lo, ceilDiv(to, d[i]));
            hi = std::min(hi, floorDiv(from, d[i]));
        }
        any = true;
    }
    if (!any || lo != hi) {
        return std::nullopt;
    }
    return static_cast<int32_t>(lo);
}

} // namespace

bool YUVAConvert::isSupported(AVPixelFormat format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    if (!d || 4 != d->nb_components || d->log2_chroma_w || d->log2_chroma_h ||
        !(d->flags & AV_PIX_FMT_FLAG_PLANAR) || !(d->flags & AV_PIX_FMT_FLAG_ALPHA) ||
        (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_FLOAT))) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        const AVComponentDescriptor& c = d->comp[i];
        if (c.plane != i || c.step != 2 || c.offset != 0 || c.shift != 0 ||
            c.depth != d->comp[0].depth) {
            return false;
        }
    }
    return d->comp[0].depth > 8 && d->comp[0].depth <= 16;
}

bool YUVAConvert::learn(AVPixelFormat format,
                        const std::function<SwsContext*(int w, int h)>& makeScaler) {
    _valid = false;
    if (!isSupported(format)) {
        return false;
    }
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    _depth = desc->comp[0].depth;
    _up = 1 << (17 - _depth);
    _centre = 1 << (_depth - 1);
    _alphaShift = 16 - _depth;
    const int maximum = (1 << _depth) - 1;

    // The rows: luma rising through every level with neutral chroma (and alpha rising), each
    // chroma rising on mid grey, then scattered samples to check the whole.
    const int w = std::min(maximum + 1, 4096);
    const int ramps = 3;
    const int h = ramps + 5;
    std::vector<uint16_t> planes[4];
    for (auto& plane : planes) {
        plane.resize(static_cast<size_t>(w) * h);
    }
    const int grey = _centre;
    uint32_t seed = 12345;
    for (int x = 0; x < w; ++x) {
        const auto ramp = static_cast<uint16_t>(static_cast<int64_t>(x) * maximum / (w - 1));
        const size_t r0 = x;
        const size_t r1 = w + x;
        const size_t r2 = 2 * w + x;
        planes[0][r0] = ramp;
        planes[1][r0] = planes[2][r0] = static_cast<uint16_t>(_centre);
        planes[3][r0] = ramp;
        planes[0][r1] = static_cast<uint16_t>(grey);
        planes[1][r1] = static_cast<uint16_t>(_centre);
        planes[2][r1] = ramp;
        planes[3][r1] = static_cast<uint16_t>(maximum);
        planes[0][r2] = static_cast<uint16_t>(grey);
        planes[1][r2] = ramp;
        planes[2][r2] = static_cast<uint16_t>(_centre);
        planes[3][r2] = static_cast<uint16_t>(maximum);
        for (int y = ramps; y < h; ++y) {
            for (auto& plane : planes) {
                seed = seed * 1664525u + 1013904223u;
                plane[static_cast<size_t>(y) * w + x] =
                    static_cast<uint16_t>((seed >> 8) % (maximum + 1));
            }
        }
    }
    std::vector<uint16_t> expected(static_cast<size_t>(w) * h * 4);
    SwsContext* scaler = makeScaler(w, h);
    if (!scaler) {
        return false;
    }
    const uint8_t* src[4] = {};
    int srcStride[4] = {};
    for (int i = 0; i < 4; ++i) {
        src[i] = reinterpret_cast<const uint8_t*>(planes[i].data());
        srcStride[i] = w * 2;
    }
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(expected.data())};
    int dstStride[4] = {w * 8};
    const int scaled = sws_scale(scaler, src, srcStride, 0, h, dst, dstStride);
    sws_freeContext(scaler);
    if (scaled != h) {
        return false;
    }
    auto sample = [&](int y, int x, int c) {
        return static_cast<int>(expected[(static_cast<size_t>(y) * w + x) * 4 + c]);
    };

    // Luma: round((up * Y - offset) * scale) at 14 fractional bits, the same in each channel.
    std::vector<int> lumaOut;
    std::vector<int64_t> luma;
    for (int x = 0; x < w; ++x) {
        if (isUnclipped(sample(0, x, 0))) {
            luma.push_back(static_cast<int64_t>(planes[0][x]) * _up);
            lumaOut.push_back(sample(0, x, 0));
        }
    }
    if (luma.size() < 2 || luma.back() == luma.front()) {
        return false;
    }
    const double slope = static_cast<double>(fixedOne) * (lumaOut.back() - lumaOut.front()) /
                         static_cast<double>(luma.back() - luma.front());
    bool found = false;
    for (int64_t scale = static_cast<int64_t>(slope) - 64;
         scale <= static_cast<int64_t>(slope) + 64 && !found; ++scale) {
        if (scale <= 0) {
            continue;
        }
        // (up * Y - offset) * scale + half within the output's step: offset * scale in [lo, hi].
        int64_t lo = std::numeric_limits<int64_t>::min();
        int64_t hi = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < luma.size(); ++i) {
            const int64_t top = luma[i] * scale + fixedHalf - fixedOne * lumaOut[i];
            lo = std::max(lo, top - fixedOne + 1);
            hi = std::min(hi, top);
        }
        const int64_t offset = ceilDiv(lo, scale);
        if (lo <= hi && offset * scale <= hi) {
            _yScale = static_cast<int32_t>(scale);
            _yOffset = static_cast<int32_t>(offset);
            found = true;
        }
    }
    if (!found) {
        return false;
    }

    // Each chroma coefficient from its ramp on mid grey.
    const int64_t base = (static_cast<int64_t>(grey) * _up - _yOffset) * _yScale + fixedHalf;
    std::vector<int64_t> d(w);
    std::vector<int> out(w);
    auto fit = [&](int row, int plane, int channel) {
        for (int x = 0; x < w; ++x) {
            d[x] =
                (static_cast<int64_t>(planes[plane][static_cast<size_t>(row) * w + x]) - _centre) *
                _up;
            out[x] = sample(row, x, channel);
        }
        return fitCoefficient(base, d, out);
    };
    const auto v2r = fit(1, 2, 0);
    const auto v2g = fit(1, 2, 1);
    const auto u2g = fit(2, 1, 1);
    const auto u2b = fit(2, 1, 2);
    if (!v2r || !v2g || !u2g || !u2b) {
        return false;
    }
    _v2r = *v2r;
    _v2g = *v2g;
    _u2g = *u2g;
    _u2b = *u2b;

    // The sums must stay within 32 bits for every sample.
    const int64_t chromaMost = static_cast<int64_t>(_centre) * _up *
                               std::max({std::abs(int64_t(_v2r)), std::abs(int64_t(_u2b)),
                                         std::abs(int64_t(_v2g)) + std::abs(int64_t(_u2g))});
    const int64_t lumaTop = static_cast<int64_t>(maximum) * _up * _yScale;
    const int64_t high = lumaTop - int64_t(_yOffset) * _yScale + fixedHalf - bias + chromaMost;
    const int64_t low = -int64_t(_yOffset) * _yScale + fixedHalf - bias - chromaMost;
    if (lumaTop > std::numeric_limits<int32_t>::max() ||
        high > std::numeric_limits<int32_t>::max() || low < std::numeric_limits<int32_t>::min()) {
        return false;
    }

    // Every probe sample, alpha included, as the scaler gave it.
    std::vector<uint16_t> row(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        const size_t o = static_cast<size_t>(y) * w;
        _row(planes[0].data() + o, planes[1].data() + o, planes[2].data() + o, planes[3].data() + o,
             row.data(), w);
        if (std::memcmp(row.data(), expected.data() + o * 4, row.size() * 2) != 0) {
            return false;
        }
    }
    _valid = true;
    return true;
}

bool YUVAConvert::isValid() const {
    return _valid;
}

void YUVAConvert::_row(const uint16_t* y, const uint16_t* u, const uint16_t* v, const uint16_t* a,
                       uint16_t* out, int width) const {
    const int32_t up = _up;
    const int32_t yBase = -_yOffset * _yScale + static_cast<int32_t>(fixedHalf) - bias;
    const int32_t yScale = _yScale * up;
    const int32_t centre = _centre * up;
    const int32_t v2r = _v2r;
    const int32_t v2g = _v2g;
    const int32_t u2g = _u2g;
    const int32_t u2b = _u2b;
    const int32_t alphaShift = _alphaShift;
    auto pack = [](int32_t value) {
        return static_cast<uint16_t>(std::clamp((value >> 14) + 32768, 0, 65535));
    };
    for (int x = 0; x < width; ++x) {
        const int32_t luma = static_cast<int32_t>(y[x]) * yScale + yBase;
        const int32_t cu = static_cast<int32_t>(u[x]) * up - centre;
        const int32_t cv = static_cast<int32_t>(v[x]) * up - centre;
        out[x * 4 + 0] = pack(luma + cv * v2r);
        out[x * 4 + 1] = pack(luma + cv * v2g + cu * u2g);
        out[x * 4 + 2] = pack(luma + cu * u2b);
        out[x * 4 + 3] = static_cast<uint16_t>(a[x] << alphaShift);
    }
}

void YUVAConvert::convert(const AVFrame* frame, uint8_t* dst, size_t dstStride, int y0,
                          int y1) const {
    for (int y = y0; y < y1; ++y) {
        const uint16_t* planes[4] = {};
        for (int i = 0; i < 4; ++i) {
            planes[i] = reinterpret_cast<const uint16_t*>(
                frame->data[i] + static_cast<ptrdiff_t>(y) * frame->linesize[i]);
        }
        _row(planes[0], planes[1], planes[2], planes[3],
             reinterpret_cast<uint16_t*>(dst + static_cast<size_t>(y) * dstStride), frame->width);
    }
}

} // namespace ffmpeg
} // namespace vl
