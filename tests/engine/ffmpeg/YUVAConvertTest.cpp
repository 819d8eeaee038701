#include "engine/ffmpeg/YUVAConvert.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

namespace {

//! A scaler from the format to RGBA64LE set up as the reader sets up its own: bicubic, the
//! stream's matrix and range to full-range RGB.
SwsContext* makeScaler(AVPixelFormat format, int w, int h, int space, int range, int dstW = 0) {
    SwsContext* sws = sws_alloc_context();
    av_opt_set_int(sws, "srcw", w, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "srch", h, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "src_format", format, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "dstw", dstW > 0 ? dstW : w, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "dsth", h, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "dst_format", AV_PIX_FMT_RGBA64LE, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "sws_flags", SWS_BICUBIC, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "threads", 1, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "src_range", range, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "dst_range", 1, AV_OPT_SEARCH_CHILDREN);
    if (sws_init_context(sws, nullptr, nullptr) < 0) {
        sws_freeContext(sws);
        return nullptr;
    }
    int* inv = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    sws_getColorspaceDetails(sws, &inv, &srcRange, &table, &dstRange, &brightness, &contrast,
                             &saturation);
    const int* coefficients = sws_getCoefficients(space);
    sws_setColorspaceDetails(sws, coefficients, range, coefficients, 1, brightness, contrast,
                             saturation);
    return sws;
}

struct Frames {
    Frames(AVPixelFormat format, int w, int h) {
        in = av_frame_alloc();
        in->format = format;
        in->width = w;
        in->height = h;
        av_frame_get_buffer(in, 0);
        out = av_frame_alloc();
        out->format = AV_PIX_FMT_RGBA64LE;
        out->width = w;
        out->height = h;
        av_frame_get_buffer(out, 0);
    }
    ~Frames() {
        av_frame_free(&in);
        av_frame_free(&out);
    }
    AVFrame* in = nullptr;
    AVFrame* out = nullptr;
};

} // namespace

// Every sample equals the scaler's, for each depth, matrix and range, on pictures of random
// samples (the extremes included, where the sums clip) at sizes the scaler's vector code and
// its row ends both meet.
TEST(FFmpegYUVAConvert, EqualsTheScalerForEachDepthMatrixAndRange) {
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUVA444P9LE, AV_PIX_FMT_YUVA444P10LE,
                                     AV_PIX_FMT_YUVA444P12LE, AV_PIX_FMT_YUVA444P16LE};
    const int spaces[] = {SWS_CS_DEFAULT, SWS_CS_ITU709, SWS_CS_FCC, SWS_CS_SMPTE240M,
                          SWS_CS_BT2020};
    const int sizes[][2] = {{1920, 24}, {333, 17}};
    std::mt19937 random(7);
    for (const AVPixelFormat format : formats) {
        const int depth = av_pix_fmt_desc_get(format)->comp[0].depth;
        for (const int space : spaces) {
            for (const int range : {0, 1}) {
                for (const auto& size : sizes) {
                    const std::string name = std::string(av_get_pix_fmt_name(format)) + " matrix " +
                                             std::to_string(space) + " range " +
                                             std::to_string(range) + " width " +
                                             std::to_string(size[0]);
                    Frames frames(format, size[0], size[1]);
                    for (int p = 0; p < 4; ++p) {
                        for (int y = 0; y < size[1]; ++y) {
                            auto* row = reinterpret_cast<uint16_t*>(frames.in->data[p] +
                                                                    y * frames.in->linesize[p]);
                            for (int x = 0; x < size[0]; ++x) {
                                const unsigned r = random();
                                // One sample in eight at an end of the range.
                                row[x] = static_cast<uint16_t>(
                                    0 == (r & 7) ? ((r >> 3) & 1 ? (1u << depth) - 1 : 0)
                                                 : (r >> 8) % (1u << depth));
                            }
                        }
                    }
                    SwsContext* sws = makeScaler(format, size[0], size[1], space, range);
                    ASSERT_TRUE(sws) << name;
                    ASSERT_GE(sws_scale_frame(sws, frames.out, frames.in), 0) << name;
                    sws_freeContext(sws);

                    vl::ffmpeg::YUVAConvert convert;
                    if (!convert.learn(format, [&](int w, int h) {
                            return makeScaler(format, w, h, space, range);
                        })) {
                        ADD_FAILURE() << "not learnt: " << name;
                        continue;
                    }
                    const size_t rowBytes = static_cast<size_t>(size[0]) * 8;
                    std::vector<uint8_t> mine(rowBytes * size[1]);
                    convert.convert(frames.in, mine.data(), rowBytes, 0, size[1]);
                    int wrongRows = 0;
                    for (int y = 0; y < size[1]; ++y) {
                        wrongRows +=
                            0 != std::memcmp(mine.data() + y * rowBytes,
                                             frames.out->data[0] + y * frames.out->linesize[0],
                                             rowBytes);
                    }
                    EXPECT_EQ(0, wrongRows) << name;
                    // Streamed past the caches (the rows aligned for it, or not): the same.
                    std::vector<uint8_t> streamed(mine.size() + 32);
                    uint8_t* aligned =
                        streamed.data() + (32 - reinterpret_cast<uintptr_t>(streamed.data()) % 32);
                    convert.convert(frames.in, aligned, rowBytes, 0, size[1], true);
                    EXPECT_EQ(0, std::memcmp(aligned, mine.data(), mine.size())) << name;
                }
            }
        }
    }
}

// A table of pixels (the ends of each sample's range, where the sums clip both ways, black,
// white, mid grey, alpha at its ends and between) in every place of a row, at widths that end
// within the sixteen pixels converted at a time and the four after them: each pixel's samples,
// alpha included, stay its own and equal the scaler's.
TEST(FFmpegYUVAConvert, GivesTheScalersPixelsInEveryPlaceOfOddWidths) {
    // Y, U, V, A as a share of the largest sample, in 16ths.
    const int table[][4] = {{0, 8, 8, 0},   {16, 8, 8, 16}, {8, 8, 8, 8},    {16, 16, 16, 16},
                            {0, 0, 0, 0},   {16, 0, 16, 4}, {0, 16, 0, 12},  {1, 15, 1, 16},
                            {15, 1, 15, 1}, {4, 16, 8, 9},  {12, 0, 8, 7},   {8, 16, 0, 3},
                            {8, 0, 16, 13}, {2, 3, 14, 5},  {14, 13, 2, 11}, {16, 16, 0, 2},
                            {0, 0, 16, 14}};
    const int count = static_cast<int>(std::size(table));
    for (const AVPixelFormat format : {AV_PIX_FMT_YUVA444P10LE, AV_PIX_FMT_YUVA444P16LE}) {
        const int maximum = (1 << av_pix_fmt_desc_get(format)->comp[0].depth) - 1;
        for (const int space : {SWS_CS_DEFAULT, SWS_CS_ITU709}) {
            for (const int range : {0, 1}) {
                vl::ffmpeg::YUVAConvert convert;
                ASSERT_TRUE(convert.learn(
                    format, [&](int w, int h) { return makeScaler(format, w, h, space, range); }));
                for (const int width : {1, 15, 17, 19, 33, 47}) {
                    const std::string name = std::string(av_get_pix_fmt_name(format)) + " matrix " +
                                             std::to_string(space) + " range " +
                                             std::to_string(range) + " width " +
                                             std::to_string(width);
                    // Row r holds the table from its entry r on, so every entry comes at
                    // every place of the first pixels.
                    Frames frames(format, width, count);
                    for (int p = 0; p < 4; ++p) {
                        for (int y = 0; y < count; ++y) {
                            auto* row = reinterpret_cast<uint16_t*>(frames.in->data[p] +
                                                                    y * frames.in->linesize[p]);
                            for (int x = 0; x < width; ++x) {
                                row[x] =
                                    static_cast<uint16_t>(table[(x + y) % count][p] * maximum / 16);
                            }
                        }
                    }
                    SwsContext* sws = makeScaler(format, width, count, space, range);
                    ASSERT_TRUE(sws) << name;
                    ASSERT_GE(sws_scale_frame(sws, frames.out, frames.in), 0) << name;
                    sws_freeContext(sws);
                    const size_t rowBytes = static_cast<size_t>(width) * 8;
                    for (const bool stream : {false, true}) {
                        std::vector<uint8_t> mine(rowBytes * count + 32);
                        uint8_t* data =
                            mine.data() + (32 - reinterpret_cast<uintptr_t>(mine.data()) % 32);
                        convert.convert(frames.in, data, rowBytes, 0, count, stream);
                        for (int y = 0; y < count; ++y) {
                            const auto* got =
                                reinterpret_cast<const uint16_t*>(data + y * rowBytes);
                            const auto* want = reinterpret_cast<const uint16_t*>(
                                frames.out->data[0] + y * frames.out->linesize[0]);
                            const auto wrong = std::mismatch(got, got + width * 4, want);
                            if (wrong.first != got + width * 4) {
                                const auto x = wrong.first - got;
                                ADD_FAILURE() << name << (stream ? " streamed" : "") << ": pixel "
                                              << x / 4 << " of row " << y << " (entry "
                                              << (x / 4 + y) % count << "), sample " << x % 4
                                              << ": " << *wrong.first << " for " << *wrong.second;
                            }
                        }
                    }
                }
            }
        }
    }
}

// A scaler whose output the conversion cannot give (here one that also scales) is refused,
// and so are formats the conversion does not take.
TEST(FFmpegYUVAConvert, RefusesWhatItCannotGive) {
    vl::ffmpeg::YUVAConvert convert;
    EXPECT_FALSE(convert.learn(AV_PIX_FMT_YUVA444P12LE, [](int w, int h) {
        return makeScaler(AV_PIX_FMT_YUVA444P12LE, w, h, SWS_CS_ITU709, 0, w / 2 + 1);
    }));
    EXPECT_FALSE(convert.isValid());
    EXPECT_FALSE(vl::ffmpeg::YUVAConvert::isSupported(AV_PIX_FMT_YUVA420P10LE));
    EXPECT_FALSE(vl::ffmpeg::YUVAConvert::isSupported(AV_PIX_FMT_YUVA444P));
    EXPECT_FALSE(vl::ffmpeg::YUVAConvert::isSupported(AV_PIX_FMT_YUV444P12LE));
    EXPECT_FALSE(vl::ffmpeg::YUVAConvert::isSupported(AV_PIX_FMT_YUVA444P12BE));
}
