#include "engine/ffmpeg/YUVAConvert.h"

#include "engine/ffmpeg/PlaneCopy.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MIRELO_YUVA_SSE41 1
#endif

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

//! The matrix with every factor ready for a row.
struct RowMatrix {
    int32_t up;
    int32_t yBase;
    int32_t yScale;
    int32_t centre;
    int32_t v2r;
    int32_t v2g;
    int32_t u2g;
    int32_t u2b;
    int32_t alphaShift;
};

//! The same sums rearranged for products of 16-bit numbers. With `s` = 17 - depth and every
//! sample taken less the chroma's zero (`centre`, which for luma is folded into the constant),
//! a channel's sum is 2^s * (M + Kh) + Kl, where M adds the samples times their factors, each
//! of 16 bits, and Kh and Kl (0 <= Kl < 2^s) split the constant; so its 14 fractional bits off
//! give (M + Kh) >> (14 - s). `base` is Kh less half the output's range, so that the signed
//! 16-bit saturation clips, and offset by half the range gives the scaler's unsigned sample.
struct PairMatrix {
    int32_t centre;
    int32_t yScale;
    int32_t v2r;
    int32_t v2g;
    int32_t u2g;
    int32_t u2b;
    int32_t base;
    int32_t shift;
    int32_t alphaShift;
};

uint16_t pack(int32_t value) {
    return static_cast<uint16_t>(std::clamp((value >> 14) + 32768, 0, 65535));
}

void scalarRow(const RowMatrix& m, const uint16_t* y, const uint16_t* u, const uint16_t* v,
               const uint16_t* a, uint16_t* out, int x, int width) {
    for (; x < width; ++x) {
        const int32_t luma = static_cast<int32_t>(y[x]) * m.yScale + m.yBase;
        const int32_t cu = static_cast<int32_t>(u[x]) * m.up - m.centre;
        const int32_t cv = static_cast<int32_t>(v[x]) * m.up - m.centre;
        out[x * 4 + 0] = pack(luma + cv * m.v2r);
        out[x * 4 + 1] = pack(luma + cv * m.v2g + cu * m.u2g);
        out[x * 4 + 2] = pack(luma + cu * m.u2b);
        out[x * 4 + 3] = static_cast<uint16_t>(a[x] << m.alphaShift);
    }
}

#if defined(MIRELO_YUVA_SSE41)
__attribute__((target("sse4.1"))) inline __m128i load(const uint16_t* p) {
    return _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("sse4.1"))) inline __m128i descale(__m128i half, __m128i value) {
    return _mm_add_epi32(_mm_srai_epi32(value, 14), half);
}

//! Four pixels at a time, the same sums as `scalarRow`; the number of pixels done.
__attribute__((target("sse4.1"))) int vectorRow(const RowMatrix& m, const uint16_t* y,
                                                const uint16_t* u, const uint16_t* v,
                                                const uint16_t* a, uint16_t* out, int width) {
    const __m128i up = _mm_set1_epi32(m.up);
    const __m128i yBase = _mm_set1_epi32(m.yBase);
    const __m128i yScale = _mm_set1_epi32(m.yScale);
    const __m128i centre = _mm_set1_epi32(m.centre);
    const __m128i v2r = _mm_set1_epi32(m.v2r);
    const __m128i v2g = _mm_set1_epi32(m.v2g);
    const __m128i u2g = _mm_set1_epi32(m.u2g);
    const __m128i u2b = _mm_set1_epi32(m.u2b);
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i alphaShift = _mm_cvtsi32_si128(m.alphaShift);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i luma = _mm_add_epi32(_mm_mullo_epi32(load(y + x), yScale), yBase);
        const __m128i cu = _mm_sub_epi32(_mm_mullo_epi32(load(u + x), up), centre);
        const __m128i cv = _mm_sub_epi32(_mm_mullo_epi32(load(v + x), up), centre);
        const __m128i r = descale(half, _mm_add_epi32(luma, _mm_mullo_epi32(cv, v2r)));
        const __m128i g = descale(
            half,
            _mm_add_epi32(luma, _mm_add_epi32(_mm_mullo_epi32(cv, v2g), _mm_mullo_epi32(cu, u2g))));
        const __m128i b = descale(half, _mm_add_epi32(luma, _mm_mullo_epi32(cu, u2b)));
        const __m128i alpha = _mm_sll_epi32(load(a + x), alphaShift);
        // Saturating to 16 bits clips as the scalar code does.
        const __m128i rb = _mm_packus_epi32(r, b);
        const __m128i ga = _mm_packus_epi32(g, alpha);
        const __m128i rg = _mm_unpacklo_epi16(rb, ga);
        const __m128i ba = _mm_unpackhi_epi16(rb, ga);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_unpacklo_epi32(rg, ba));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4 + 8), _mm_unpackhi_epi32(rg, ba));
    }
    return x;
}

bool hasVectors() {
    static const bool out = __builtin_cpu_supports("sse4.1");
    return out;
}

//! Two 16-bit factors in each 32-bit lane, the first in the low half.
__attribute__((target("avx2"))) inline __m256i pairFactors(int32_t first, int32_t second) {
    return _mm256_set1_epi32(
        static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16) |
                             static_cast<uint16_t>(first)));
}

//! One channel of eight pixels from their sums of products: the constant added, the fraction
//! shifted off.
__attribute__((target("avx2"))) inline __m256i pairChannel(__m256i sums, __m256i base,
                                                           __m128i shift) {
    return _mm256_sra_epi32(_mm256_add_epi32(sums, base), shift);
}

//! Sixteen samples of a channel from the sums of pixels 0-3 and 8-11 (`lo`) and of 4-7 and
//! 12-15 (`hi`), in order: saturated to signed 16 bits, then offset by half the range, which
//! is the scaler's clipping.
__attribute__((target("avx2"))) inline __m256i pairPack(__m256i lo, __m256i hi, __m256i base,
                                                        __m128i shift) {
    return _mm256_xor_si256(
        _mm256_packs_epi32(pairChannel(lo, base, shift), pairChannel(hi, base, shift)),
        _mm256_set1_epi16(static_cast<int16_t>(0x8000)));
}

__attribute__((target("avx2"))) inline __m256i load16(const uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

template <bool Stream>
__attribute__((target("avx2"))) inline void store(__m256i* p, __m256i value) {
    if (Stream) {
        _mm256_stream_si256(p, value);
    } else {
        _mm256_storeu_si256(p, value);
    }
}

template <bool Stream>
__attribute__((target("avx2"))) int pairRowAVX2(const PairMatrix& m, const uint16_t* y,
                                                const uint16_t* u, const uint16_t* v,
                                                const uint16_t* a, uint16_t* out, int width) {
    const __m256i centre = _mm256_set1_epi16(static_cast<int16_t>(m.centre));
    const __m256i red = pairFactors(m.yScale, m.v2r);
    const __m256i greenV = pairFactors(m.yScale, m.v2g);
    const __m256i greenU = pairFactors(0, m.u2g);
    const __m256i blue = pairFactors(m.yScale, m.u2b);
    const __m256i base = _mm256_set1_epi32(m.base);
    const __m128i shift = _mm_cvtsi32_si128(m.shift);
    const __m128i alphaShift = _mm_cvtsi32_si128(m.alphaShift);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        // Less the zero, every sample fits a signed 16-bit number.
        const __m256i ys = _mm256_sub_epi16(load16(y + x), centre);
        const __m256i us = _mm256_sub_epi16(load16(u + x), centre);
        const __m256i vs = _mm256_sub_epi16(load16(v + x), centre);
        // Pixels 0-3 and 8-11 in the low pairs, 4-7 and 12-15 in the high ones.
        const __m256i yvLo = _mm256_unpacklo_epi16(ys, vs);
        const __m256i yvHi = _mm256_unpackhi_epi16(ys, vs);
        const __m256i yuLo = _mm256_unpacklo_epi16(ys, us);
        const __m256i yuHi = _mm256_unpackhi_epi16(ys, us);
        const __m256i r =
            pairPack(_mm256_madd_epi16(yvLo, red), _mm256_madd_epi16(yvHi, red), base, shift);
        const __m256i g = pairPack(
            _mm256_add_epi32(_mm256_madd_epi16(yvLo, greenV), _mm256_madd_epi16(yuLo, greenU)),
            _mm256_add_epi32(_mm256_madd_epi16(yvHi, greenV), _mm256_madd_epi16(yuHi, greenU)),
            base, shift);
        const __m256i b =
            pairPack(_mm256_madd_epi16(yuLo, blue), _mm256_madd_epi16(yuHi, blue), base, shift);
        const __m256i alpha = _mm256_sll_epi16(load16(a + x), alphaShift);
        // RGBA of pixels 0, 1 | 8, 9, then 2, 3 | 10, 11, and so on; the last step puts the
        // halves in order.
        const __m256i rgLo = _mm256_unpacklo_epi16(r, g);
        const __m256i rgHi = _mm256_unpackhi_epi16(r, g);
        const __m256i baLo = _mm256_unpacklo_epi16(b, alpha);
        const __m256i baHi = _mm256_unpackhi_epi16(b, alpha);
        const __m256i p0 = _mm256_unpacklo_epi32(rgLo, baLo);
        const __m256i p2 = _mm256_unpackhi_epi32(rgLo, baLo);
        const __m256i p4 = _mm256_unpacklo_epi32(rgHi, baHi);
        const __m256i p6 = _mm256_unpackhi_epi32(rgHi, baHi);
        auto* o = reinterpret_cast<__m256i*>(out + x * 4);
        store<Stream>(o, _mm256_permute2x128_si256(p0, p2, 0x20));
        store<Stream>(o + 1, _mm256_permute2x128_si256(p4, p6, 0x20));
        store<Stream>(o + 2, _mm256_permute2x128_si256(p0, p2, 0x31));
        store<Stream>(o + 3, _mm256_permute2x128_si256(p4, p6, 0x31));
    }
    return x;
}
#endif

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
    _learnPairs();

    // Every probe sample, alpha included, as the scaler gave it (the rows take every path a
    // row takes: 16-bit products, vectors of 32-bit sums, the scalar end).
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

void YUVAConvert::_learnPairs() {
    _pairs = false;
    const int32_t factors[] = {_yScale, _v2r, _v2g, _u2g, _u2b};
    for (const int32_t factor : factors) {
        if (factor < std::numeric_limits<int16_t>::min() ||
            factor > std::numeric_limits<int16_t>::max()) {
            return;
        }
    }
    const int shift = 17 - _depth;
    const int64_t constant =
        int64_t(_up) * _centre * _yScale - int64_t(_yOffset) * _yScale + fixedHalf;
    const int64_t base = floorDiv(constant, _up) - (int64_t(32768) << (14 - shift));
    // Each channel's sums, over every sample less the zero, stay within 32 bits.
    auto span = [this](int64_t factor) {
        const int64_t a = factor * -_centre;
        const int64_t b = factor * (_centre - 1);
        return std::pair<int64_t, int64_t>(std::min(a, b), std::max(a, b));
    };
    const auto luma = span(_yScale);
    const std::pair<int64_t, int64_t> chroma[] = {
        span(_v2r),
        {span(_v2g).first + span(_u2g).first, span(_v2g).second + span(_u2g).second},
        span(_u2b)};
    for (const auto& c : chroma) {
        if (base + luma.first + c.first < std::numeric_limits<int32_t>::min() ||
            base + luma.second + c.second > std::numeric_limits<int32_t>::max()) {
            return;
        }
    }
    _pairBase = static_cast<int32_t>(base);
    _pairShift = 14 - shift;
    _pairs = true;
}

bool YUVAConvert::isValid() const {
    return _valid;
}

void YUVAConvert::_row(const uint16_t* y, const uint16_t* u, const uint16_t* v, const uint16_t* a,
                       uint16_t* out, int width, bool stream) const {
    RowMatrix m;
    m.up = _up;
    m.yBase = -_yOffset * _yScale + static_cast<int32_t>(fixedHalf) - bias;
    m.yScale = _yScale * _up;
    m.centre = _centre * _up;
    m.v2r = _v2r;
    m.v2g = _v2g;
    m.u2g = _u2g;
    m.u2b = _u2b;
    m.alphaShift = _alphaShift;
    int x = 0;
#if defined(MIRELO_YUVA_SSE41)
    if (_pairs && hasAVX2()) {
        const PairMatrix p = {_centre, _yScale,   _v2r,       _v2g,       _u2g,
                              _u2b,    _pairBase, _pairShift, _alphaShift};
        x = stream && 0 == reinterpret_cast<uintptr_t>(out) % 32
                ? pairRowAVX2<true>(p, y, u, v, a, out, width)
                : pairRowAVX2<false>(p, y, u, v, a, out, width);
    }
    if (hasVectors()) {
        x += vectorRow(m, y + x, u + x, v + x, a + x, out + x * 4, width - x);
    }
#else
    (void)stream;
#endif
    scalarRow(m, y, u, v, a, out, x, width);
}

void YUVAConvert::convert(const AVFrame* frame, uint8_t* dst, size_t dstStride, int y0, int y1,
                          bool stream) const {
    for (int y = y0; y < y1; ++y) {
        const uint16_t* planes[4] = {};
        for (int i = 0; i < 4; ++i) {
            planes[i] = reinterpret_cast<const uint16_t*>(
                frame->data[i] + static_cast<ptrdiff_t>(y) * frame->linesize[i]);
        }
        _row(planes[0], planes[1], planes[2], planes[3],
             reinterpret_cast<uint16_t*>(dst + static_cast<size_t>(y) * dstStride), frame->width,
             stream);
    }
#if defined(MIRELO_YUVA_SSE41)
    if (stream) {
        // The streamed stores are ordered before the picture is handed on.
        _mm_sfence();
    }
#endif
}

} // namespace ffmpeg
} // namespace vl
