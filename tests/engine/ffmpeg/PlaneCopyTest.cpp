/*
 * Checks the row copying, widening and transposing routines against plain scalar results, and the
 * helper that splits work into bands. Expected widened values come from `widened`, while copies
 * and transposes are compared byte for byte with the source. The buffers carry filler bytes around
 * or after the output, so a write just past the rows shows up. The random source has a fixed seed,
 * so a failing combination fails again on the next run.
 */
#include "engine/ffmpeg/PlaneCopy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace vl::ffmpeg;

namespace {

//! The widening one sample at a time, as the scaler does it.
uint16_t widened(const uint8_t* s, int depth, bool bigEndian) {
    // The code is shifted to the top of 16 bits and its own high bits fill the gap, so full scale
    // stays full scale: at depth 10, 1023 gives 0xFFC0 | 0x3F = 0xFFFF. At depth 16 both shifts
    // leave the value as it was. Depths below 8 would make the second shift negative.
    const unsigned v = bigEndian ? (unsigned(s[0]) << 8) | s[1] : s[0] | (unsigned(s[1]) << 8);
    const unsigned up = 16 - depth;
    return static_cast<uint16_t>((v << up) | (v >> (depth - up)));
}

} // namespace

TEST(FFmpegPlaneCopy, WideningAndCopyingGiveEverySampleAtAnyLengthAndAlignment) {
    std::mt19937 random(7);
    // Rows shorter than a vector, and longer with every remainder; destinations that start
    // off the vectors' alignment (the streamed stores align first), and on an odd byte.
    const std::vector<size_t> lengths = {1, 7, 15, 16, 17, 31, 33, 67, 960, 1023};
    const std::vector<size_t> offsets = {0, 2, 6, 30, 1};
    for (const bool stream : {false, true}) {
        for (const size_t samples : lengths) {
            for (const size_t offset : offsets) {
                const size_t rows = 3;
                // Ten bytes of padding follow each source row, while destination rows are packed,
                // so mixing up the two strides gives wrong samples.
                const size_t srcStride = samples * 2 + 10;
                const size_t dstStride = samples * 2;
                std::vector<uint8_t> src(srcStride * rows + 1);
                // All 16 bits are random at every depth, so bits above the depth must come out as
                // in `widened` too.
                for (auto& v : src) {
                    v = static_cast<uint8_t>(random());
                }
                std::vector<uint8_t> dst(64 + dstStride * rows + 64);
                // The bracket gives 33 to 64 bytes and lands on a 32-byte boundary; `offset` then
                // sets the misalignment exactly. out[-1] therefore stays inside the buffer, and so
                // does the byte after the last row, since at most 94 of the 128 spare bytes lie in
                // front.
                uint8_t* out =
                    dst.data() + (64 - reinterpret_cast<uintptr_t>(dst.data()) % 32) + offset;
                for (int depth = 9; depth <= 16; ++depth) {
                    for (const bool bigEndian : {false, true}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "stream " << stream << " samples " << samples << " offset "
                                     << offset << " depth " << depth << " BE " << bigEndian);
                        // Refilled for each combination, so samples left by the previous one
                        // cannot pass for new output.
                        std::fill(dst.begin(), dst.end(), uint8_t(0xEE));
                        widenRows(src.data() + 1, static_cast<ptrdiff_t>(srcStride), out, dstStride,
                                  samples, rows, depth, bigEndian, stream);
                        size_t wrong = 0;
                        for (size_t y = 0; y < rows; ++y) {
                            for (size_t x = 0; x < samples; ++x) {
                                uint16_t value = 0;
                                // With offset 1 the samples sit on odd addresses, where reading
                                // through a uint16_t pointer is undefined; memcpy is not.
                                std::memcpy(&value, out + y * dstStride + x * 2, 2);
                                wrong += value != widened(src.data() + 1 + y * srcStride + x * 2,
                                                          depth, bigEndian);
                            }
                        }
                        EXPECT_EQ(0U, wrong);
                        // Nothing written outside the rows.
                        EXPECT_EQ(0xEE, out[-1]);
                        EXPECT_EQ(0xEE, out[dstStride * rows]);
                    }
                }
                std::fill(dst.begin(), dst.end(), uint8_t(0xEE));
                copyRows(src.data() + 1, static_cast<ptrdiff_t>(srcStride), out, dstStride,
                         dstStride, rows, stream);
                for (size_t y = 0; y < rows; ++y) {
                    EXPECT_EQ(0, std::memcmp(out + y * dstStride, src.data() + 1 + y * srcStride,
                                             dstStride));
                }
                EXPECT_EQ(0xEE, out[-1]);
                EXPECT_EQ(0xEE, out[dstStride * rows]);
            }
        }
    }
}

TEST(FFmpegPlaneCopy, TransposingInBandsMovesEverySampleOfEverySizeToItsPlace) {
    // Planes of sizes across the tiles' edges, samples of each width; the rows in two bands.
    for (const size_t bytes : {1, 2, 3, 4, 6, 8, 5}) {
        for (const auto& [w, h] : {std::pair<size_t, size_t>{1, 1}, {33, 65}, {70, 31}}) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes, " + std::to_string(w) + "x" +
                         std::to_string(h));
            const size_t srcStride = w * bytes + 3;
            std::vector<uint8_t> src(srcStride * h);
            for (size_t i = 0; i < src.size(); ++i) {
                // i * 7 alone repeats every 256 bytes; the i / 251 term shifts the pattern so that
                // samples taken from a wrong place are noticed.
                src[i] = static_cast<uint8_t>(i * 7 + i / 251);
            }
            const size_t dstStride = h * bytes;
            std::vector<uint8_t> dst(dstStride * w + 1, 0xAB);
            // Bands are ranges of destination rows, which are source columns: w = 33 splits into 0
            // to 16 and 16 to 33. With w = 1 the first band is empty and must write nothing.
            transposeRows(src.data(), srcStride, h, dst.data(), dstStride, bytes, 0, w / 2);
            transposeRows(src.data(), srcStride, h, dst.data(), dstStride, bytes, w / 2, w);
            int wrong = 0;
            for (size_t r = 0; r < w; ++r) {
                for (size_t c = 0; c < h; ++c) {
                    wrong += std::memcmp(&dst[r * dstStride + c * bytes],
                                         &src[c * srcStride + r * bytes], bytes) != 0;
                }
            }
            EXPECT_EQ(0, wrong);
            EXPECT_EQ(0xAB, dst.back()) << "written past the plane";
        }
    }
}

TEST(FFmpegPlaneCopy, BandsRunEveryBandOnceAndWaitForThemAll) {
    // One object serves all the counts, so a run must leave nothing behind that disturbs the next,
    // as when 3 bands follow 9.
    Bands bands(3);
    EXPECT_EQ(4U, bands.getMax());
    for (const size_t count : {1U, 4U, 2U, 9U, 3U}) {
        // A counter for each band, as the total alone would miss one band run twice and another
        // skipped. For a count of 2, slots 2 and 3 must stay at 0.
        std::vector<std::atomic<int>> runs(4);
        std::atomic<int> done{0};
        bands.run(count, [&](size_t band) {
            ++runs[band];
            ++done;
        });
        // Done when `run` returns; more bands than helpers are clamped to them.
        const size_t expected = std::min<size_t>(count, 4);
        EXPECT_EQ(static_cast<int>(expected), done.load());
        for (size_t b = 0; b < runs.size(); ++b) {
            EXPECT_EQ(b < expected ? 1 : 0, runs[b].load()) << count << " " << b;
        }
    }
}
