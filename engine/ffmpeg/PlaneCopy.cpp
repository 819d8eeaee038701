/*
 * Copies, widens and transposes rows of picture samples, and shares such work between threads.
 * widenRows stretches samples of fewer bits to 16 and hands 16-bit little-endian input to
 * copyRows; on x86 the row functions pick AVX2 or SSE2 code at run time. With stream set, those
 * rows are written past the caches and a fence follows the last one. transposeRows fills a range
 * of destination rows, so several calls can share a picture, and Bands runs a job once per band,
 * the calling thread taking band 0 and helper threads the others.
 */
#include "engine/ffmpeg/PlaneCopy.h"

#include <algorithm>
#include <cstring>
#include <exception>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Selects the vector code below; without it the versions after the #else are built, which ignore
// the stream flag.
#define VL_PLANE_COPY_X86 1
#endif

namespace vl {
namespace ffmpeg {

namespace {

// Built from single bytes, so neither the alignment of s nor the byte order of the machine
// matters: the bytes 03 FF read as big-endian give 1023.
inline unsigned load16(const uint8_t* s, bool bigEndian) {
    return bigEndian ? (static_cast<unsigned>(s[0]) << 8) | s[1]
                     : static_cast<unsigned>(s[0]) | (static_cast<unsigned>(s[1]) << 8);
}

// Starts at sample x rather than at 0, so that it can do the head and the tail of a row around the
// vector loops.
void widenScalar(const uint8_t* s, uint16_t* d, std::size_t x, std::size_t samples, unsigned up,
                 unsigned down, bool bigEndian) {
    for (; x < samples; ++x) {
        const unsigned v = load16(s + x * 2, bigEndian);
        // The rows of a caller's buffer need not be aligned to two bytes.
        const uint16_t w = static_cast<uint16_t>((v << up) | (v >> down));
        std::memcpy(reinterpret_cast<uint8_t*>(d) + x * 2, &w, sizeof w);
    }
}

//! Samples before the destination reaches a boundary of `align` bytes (none when it cannot).
std::size_t headSamples(const uint16_t* d, std::size_t samples, std::size_t align) {
    const std::size_t offset = reinterpret_cast<uintptr_t>(d) % align;
    // Steps of two bytes never lead from an odd address to the boundary, so the whole row is left
    // to the scalar code. From an even one they do: with align 32 and an offset of 10, 11 samples
    // come first.
    if (offset % 2) {
        return samples;
    }
    return std::min(samples, (align - offset) % align / 2);
}

#if defined(VL_PLANE_COPY_X86)

// The shift counts are known only at run time, so the loops are written with vectors: the
// compiler leaves such loops scalar.

template <bool BigEndian, bool Stream>
__attribute__((target("avx2"))) std::size_t widenAVX2(const uint8_t* s, uint16_t* d, std::size_t x,
                                                      std::size_t samples, unsigned up,
                                                      unsigned down) {
    // One count serves all lanes. A shift by 16 gives 0 in a 16-bit lane, so big-endian samples of
    // depth 16 (up 0, down 16) are only byte-swapped.
    const __m128i upCount = _mm_cvtsi32_si128(static_cast<int>(up));
    const __m128i downCount = _mm_cvtsi32_si128(static_cast<int>(down));
    // The shuffle works inside each 128-bit half, hence the same 16 indices twice.
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1,
                                          0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    // Only full vectors are done, and the returned x says where the scalar tail goes on: 40
    // samples from 0 stop at 32, leaving 8.
    for (; x + 16 <= samples; x += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x * 2));
        if (BigEndian) {
            v = _mm256_shuffle_epi8(v, swap);
        }
        const __m256i w =
            _mm256_or_si256(_mm256_sll_epi16(v, upCount), _mm256_srl_epi16(v, downCount));
        if (Stream) {
            // This store faults unless the address is a multiple of 32, which the scalar head in
            // widenRow has seen to.
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x), w);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), w);
        }
    }
    return x;
}

// There is no big-endian form: the byte shuffle used in the AVX2 version is not part of SSE2.
template <bool Stream>
std::size_t widenSSE2(const uint8_t* s, uint16_t* d, std::size_t x, std::size_t samples,
                      unsigned up, unsigned down) {
    const __m128i upCount = _mm_cvtsi32_si128(static_cast<int>(up));
    const __m128i downCount = _mm_cvtsi32_si128(static_cast<int>(down));
    for (; x + 8 <= samples; x += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 2));
        const __m128i w = _mm_or_si128(_mm_sll_epi16(v, upCount), _mm_srl_epi16(v, downCount));
        if (Stream) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + x), w);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), w);
        }
    }
    return x;
}

//! One row: the samples up to the vectors' alignment, the vectors, the rest.
void widenRow(const uint8_t* s, uint16_t* d, std::size_t samples, unsigned up, unsigned down,
              bool bigEndian, bool stream) {
    const bool avx2 = hasAVX2();
    std::size_t x = 0;
    if (stream) {
        x = headSamples(d, samples, avx2 ? 32 : 16);
        widenScalar(s, d, 0, x, up, down, bigEndian);
    }
    if (avx2) {
        if (bigEndian) {
            x = stream ? widenAVX2<true, true>(s, d, x, samples, up, down)
                       : widenAVX2<true, false>(s, d, x, samples, up, down);
        } else {
            x = stream ? widenAVX2<false, true>(s, d, x, samples, up, down)
                       : widenAVX2<false, false>(s, d, x, samples, up, down);
        }
    } else if (!bigEndian) {
        x = stream ? widenSSE2<true>(s, d, x, samples, up, down)
                   : widenSSE2<false>(s, d, x, samples, up, down);
    }
    // For big-endian rows without AVX2, x is still at the end of the head, so this call does all
    // the rest.
    widenScalar(s, d, x, samples, up, down, bigEndian);
}

__attribute__((target("avx2"))) void streamRowAVX2(const uint8_t* s, uint8_t* d,
                                                   std::size_t bytes) {
    // Counted in bytes, so any destination address can reach the boundary. For 100 bytes and an
    // offset of 20, the head is 12 bytes, two vectors follow up to 76, and the tail is 24. The
    // source may stay unaligned, as its loads allow that.
    std::size_t x = std::min(bytes, (32 - reinterpret_cast<uintptr_t>(d) % 32) % 32);
    std::memcpy(d, s, x);
    for (; x + 32 <= bytes; x += 32) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)));
    }
    std::memcpy(d + x, s + x, bytes - x);
}

void streamRowSSE2(const uint8_t* s, uint8_t* d, std::size_t bytes) {
    // The minimum keeps a row shorter than its head inside the first memcpy; the loop and the tail
    // then have nothing to do.
    std::size_t x = std::min(bytes, (16 - reinterpret_cast<uintptr_t>(d) % 16) % 16);
    std::memcpy(d, s, x);
    for (; x + 16 <= bytes; x += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)));
    }
    std::memcpy(d + x, s + x, bytes - x);
}

void copyRow(const uint8_t* s, uint8_t* d, std::size_t bytes, bool stream) {
    if (!stream) {
        std::memcpy(d, s, bytes);
    } else if (hasAVX2()) {
        streamRowAVX2(s, d, bytes);
    } else {
        streamRowSSE2(s, d, bytes);
    }
}

//! Streamed stores are ordered before whatever the thread does next (handing the picture on).
void fence(bool stream) {
    if (stream) {
        _mm_sfence();
    }
}

#else

void widenRow(const uint8_t* s, uint16_t* d, std::size_t samples, unsigned up, unsigned down,
              bool bigEndian, bool) {
    widenScalar(s, d, 0, samples, up, down, bigEndian);
}

void copyRow(const uint8_t* s, uint8_t* d, std::size_t bytes, bool) {
    std::memcpy(d, s, bytes);
}

void fence(bool) {}

#endif

} // namespace

bool hasAVX2() {
#if defined(VL_PLANE_COPY_X86)
    // The processor is asked once; the initialisation of a local static is thread-safe, so bands
    // may call this at the same time.
    static const bool out = __builtin_cpu_supports("avx2");
    return out;
#else
    return false;
#endif
}

void widenRows(const uint8_t* src, std::ptrdiff_t srcStride, uint8_t* dst, std::size_t dstStride,
               std::size_t samples, std::size_t rows, int depth, bool bigEndian, bool stream) {
    // These samples already have their final form, so their bytes are copied, two per sample.
    if (16 == depth && !bigEndian) {
        copyRows(src, srcStride, dst, dstStride, samples * 2, rows, stream);
        return;
    }
    // The top bits of a sample fill the low bits freed by the shift, so full scale stays full
    // scale: at depth 10, up is 6 and down is 4, and 1023 becomes 65472 | 63 = 65535. The depth
    // must be 8 to 16; below 8, down would wrap round to a huge count.
    const unsigned up = static_cast<unsigned>(16 - depth);
    const unsigned down = static_cast<unsigned>(depth) - up;
    for (std::size_t y = 0; y < rows; ++y) {
        // The offset is signed: with a negative srcStride, src points at the first row to read and
        // the rows before it in memory follow.
        widenRow(src + static_cast<std::ptrdiff_t>(y) * srcStride,
                 reinterpret_cast<uint16_t*>(dst + y * dstStride), samples, up, down, bigEndian,
                 stream);
    }
    fence(stream);
}

void copyRows(const uint8_t* src, std::ptrdiff_t srcStride, uint8_t* dst, std::size_t dstStride,
              std::size_t bytes, std::size_t rows, bool stream) {
    // Rows without gaps on either side form one block. Padded, bottom-up or streamed rows go one
    // at a time.
    if (!stream && srcStride >= 0 && static_cast<std::size_t>(srcStride) == bytes &&
        dstStride == bytes) {
        std::memcpy(dst, src, bytes * rows);
        return;
    }
    for (std::size_t y = 0; y < rows; ++y) {
        copyRow(src + static_cast<std::ptrdiff_t>(y) * srcStride, dst + y * dstStride, bytes,
                stream);
    }
    fence(stream);
}

// No thread starts here; run starts them when a count first needs them.
Bands::Bands(std::size_t helpers)
    : _helpers(helpers) {}

Bands::~Bands() {
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _stopped = true;
    }
    _start.notify_all();
    for (auto& thread : _threads) {
        thread.join();
    }
}

std::size_t Bands::getMax() const {
    return _helpers + 1;
}

void Bands::run(std::size_t count, const std::function<void(std::size_t)>& job) {
    // A larger count is cut without telling the job: with 3 helpers, run(6) calls bands 0 to 3
    // only. Work has to be divided by no more than getMax().
    count = std::max<std::size_t>(1, std::min(count, getMax()));
    if (count > 1) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // Threads are kept for later runs, and each keeps its band number for life, from 1 up.
            while (_threads.size() < count - 1) {
                const std::size_t band = _threads.size() + 1;
                _threads.emplace_back([this, band] { _helper(band); });
            }
            _job = &job;
            _count = count;
            _pending = count - 1;
            // The new number is how a helper tells this run from the one it has already done. It
            // changes under the same lock as the job and the counts, so a helper sees them
            // together.
            ++_generation;
        }
        _start.notify_all();
    }
    std::exception_ptr error;
    try {
        job(0);
    } catch (...) {
        // Held back until the other bands have finished, because they still use the job.
        error = std::current_exception();
    }
    if (count > 1) {
        // The job is the caller's: every band is done with it before this returns.
        std::unique_lock<std::mutex> lock(_mutex);
        _done.wait(lock, [this] { return 0 == _pending; });
        _job = nullptr;
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

namespace {

// Row r of the destination collects pixel r of each source row: with 4 bytes, r = 2 and c = 5 read
// at 5 * srcStride + 8 and write at 2 * dstStride + 20. The size is a template argument so that
// memcpy has a constant length.
template <std::size_t bytes>
void transposeTiles(const uint8_t* src, std::size_t srcStride, std::size_t rows, uint8_t* dst,
                    std::size_t dstStride, std::size_t y0, std::size_t y1) {
    // In tiles, so that the rows read and the rows written both stay in the caches.
    const std::size_t tile = 32;
    for (std::size_t r0 = y0; r0 < y1; r0 += tile) {
        const std::size_t r1 = std::min(r0 + tile, y1);
        for (std::size_t c0 = 0; c0 < rows; c0 += tile) {
            const std::size_t c1 = std::min(c0 + tile, rows);
            for (std::size_t r = r0; r < r1; ++r) {
                uint8_t* d = dst + r * dstStride;
                const uint8_t* s = src + r * bytes;
                for (std::size_t c = c0; c < c1; ++c) {
                    std::memcpy(d + c * bytes, s + c * srcStride, bytes);
                }
            }
        }
    }
}

} // namespace

// y0 and y1 count destination rows, which are source columns, and rows is the width of the
// destination. Calls with separate ranges write separate rows. The default case gives the same
// result for other sizes, without tiles.
void transposeRows(const uint8_t* src, std::size_t srcStride, std::size_t rows, uint8_t* dst,
                   std::size_t dstStride, std::size_t bytes, std::size_t y0, std::size_t y1) {
    switch (bytes) {
        case 1:
            transposeTiles<1>(src, srcStride, rows, dst, dstStride, y0, y1);
            break;
        case 2:
            transposeTiles<2>(src, srcStride, rows, dst, dstStride, y0, y1);
            break;
        case 3:
            transposeTiles<3>(src, srcStride, rows, dst, dstStride, y0, y1);
            break;
        case 4:
            transposeTiles<4>(src, srcStride, rows, dst, dstStride, y0, y1);
            break;
        case 6:
            transposeTiles<6>(src, srcStride, rows, dst, dstStride, y0, y1);
            break;
        case 8:
            transposeTiles<8>(src, srcStride, rows, dst, dstStride, y0, y1);
            break;
        default:
            for (std::size_t r = y0; r < y1; ++r) {
                for (std::size_t c = 0; c < rows; ++c) {
                    std::memcpy(dst + r * dstStride + c * bytes, src + c * srcStride + r * bytes,
                                bytes);
                }
            }
            break;
    }
}

void Bands::_helper(std::size_t band) {
    // Generations start counting before a helper can look, so a thread started in a later run also
    // finds its first one new.
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(_mutex);
    while (true) {
        _start.wait(lock, [this, seen] { return _stopped || _generation != seen; });
        if (_stopped) {
            return;
        }
        seen = _generation;
        // A helper beyond this run's bands goes back to waiting and leaves _pending alone, which
        // counts only bands 1 to _count - 1.
        if (band >= _count || !_job) {
            continue;
        }
        const auto* job = _job;
        lock.unlock();
        try {
            (*job)(band);
        } catch (...) {
            // The bands copy pixels: nothing in them throws; a failure leaves its rows as
            // they were.
        }
        lock.lock();
        // The last band to finish wakes run; a band that threw is counted too, or run would wait
        // for ever.
        if (0 == --_pending) {
            _done.notify_one();
        }
    }
}

} // namespace ffmpeg
} // namespace vl
