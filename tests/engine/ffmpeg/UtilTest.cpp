#include "engine/ffmpeg/Util.h"

#include <gtest/gtest.h>

#include <algorithm>

extern "C" {
#include <libavutil/imgutils.h>
}

#include <string>
#include <vector>

TEST(FFmpegUtil, ProfileLabelsReadIgnoringCase) {
    std::stringstream ss("prores_hq");
    vl::ffmpeg::Profile profile = vl::ffmpeg::Profile::None;
    ss >> profile;
    EXPECT_EQ(vl::ffmpeg::Profile::ProRes_HQ, profile);
}

TEST(FFmpegUtil, FrameThreadsKeepTheDecodersPicturesWithinTheCachesBound) {
    // A decoder of frames that each decode on their own (ProRes) gets half its reader's cache's
    // share of frames for its pictures: frame threads, up to two pictures each, where those fit
    // for nine in ten of the threads asked for; slice threads, one picture and the copies in
    // flight, otherwise.
    const uint64_t MiB = 1024 * 1024;
    struct Case {
        std::string name;
        int w;
        int h;
        AVPixelFormat format;
        uint64_t cacheShare; //!< the cache's share of frames (nine tenths of its size)
        size_t asked;
        int type;
        size_t count;
        bool inPlace = false; //!< the decoder writes into the images it hands out
    };
    const uint64_t share1G = 1024 * MiB / 10 * 9;
    const std::vector<Case> cases = {
        {"1080p 4:4:4, 1 GiB", 1920, 1080, AV_PIX_FMT_YUV444P10LE, share1G, 16, FF_THREAD_FRAME,
         16},
        {"4K 4:4:4, 1 GiB: 8 threads fit", 4096, 2160, AV_PIX_FMT_YUV444P10LE, share1G, 16,
         FF_THREAD_SLICE, 16},
        {"4K 4:4:4, 2 GiB: 9 threads fit", 4096, 2160, AV_PIX_FMT_YUV444P10LE, 2 * share1G, 16,
         FF_THREAD_SLICE, 16},
        {"4K 4:4:4, 4 GiB", 4096, 2160, AV_PIX_FMT_YUV444P10LE, 4 * share1G, 16, FF_THREAD_FRAME,
         16},
        {"4K 4:4:4, 2.8 GiB: 14 threads fit, 16 asked", 4096, 2160, AV_PIX_FMT_YUV444P10LE,
         3000000000, 16, FF_THREAD_SLICE, 16},
        {"4K 4:4:4, 2.8 GiB: 14 threads fit, 15 asked", 4096, 2160, AV_PIX_FMT_YUV444P10LE,
         3000000000, 15, FF_THREAD_FRAME, 14},
        {"1080p 4:4:4, 100 MiB", 1920, 1080, AV_PIX_FMT_YUV444P10LE, 100 * MiB / 10 * 9, 16,
         FF_THREAD_SLICE, 16},
        {"1080p 4:4:4 with alpha, 256 MiB", 1920, 1080, AV_PIX_FMT_YUVA444P10LE, 256 * MiB / 10 * 9,
         16, FF_THREAD_SLICE, 16},
        {"1080p 4:2:2, 256 MiB, 8 asked: 7 threads fit", 1920, 1080, AV_PIX_FMT_YUV422P10LE,
         256 * MiB / 10 * 9, 8, FF_THREAD_SLICE, 8},
        {"1080p 4:2:2, 512 MiB, 8 asked", 1920, 1080, AV_PIX_FMT_YUV422P10LE, 512 * MiB / 10 * 9, 8,
         FF_THREAD_FRAME, 8},
        {"SD 4:2:2, 100 MiB: 15 threads fit", 720, 486, AV_PIX_FMT_YUV422P10LE, 100 * MiB / 10 * 9,
         16, FF_THREAD_FRAME, 15},
        {"1080p 4:4:4, FFmpeg's count, 1 GiB", 1920, 1080, AV_PIX_FMT_YUV444P10LE, share1G, 0,
         FF_THREAD_FRAME, vl::ffmpeg::getAutoThreadCount()},
        {"no cache", 1920, 1080, AV_PIX_FMT_YUV444P10LE, 0, 16, FF_THREAD_SLICE, 16},
        {"one thread", 1920, 1080, AV_PIX_FMT_YUV444P10LE, share1G, 1, FF_THREAD_SLICE, 1},
        {"unknown format", 1920, 1080, AV_PIX_FMT_NONE, share1G, 16, FF_THREAD_SLICE, 16},
        // Written in place a thread holds the one picture it decodes into.
        {"4K 4:4:4 in place, 1 GiB, 8 asked: 8 threads fit", 4096, 2160, AV_PIX_FMT_YUV444P12LE,
         share1G, 8, FF_THREAD_FRAME, 8, true},
        {"4K 4:4:4 in place, 1 GiB, 16 asked", 4096, 2160, AV_PIX_FMT_YUV444P12LE, share1G, 16,
         FF_THREAD_SLICE, 16, true},
        {"1080p 4:2:2 in place, 256 MiB, 8 asked", 1920, 1080, AV_PIX_FMT_YUV422P10LE,
         256 * MiB / 10 * 9, 8, FF_THREAD_FRAME, 8, true},
        {"in place, no cache", 1920, 1080, AV_PIX_FMT_YUV422P, 0, 8, FF_THREAD_SLICE, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AVCodecParameters* params = avcodec_parameters_alloc();
        ASSERT_TRUE(params);
        params->width = c.w;
        params->height = c.h;
        params->format = c.format;
        const uint64_t bytes = vl::ffmpeg::getPictureBytes(params);
        avcodec_parameters_free(&params);
        // At least the picture's samples, as the decoders pad rows and height.
        EXPECT_GE(static_cast<int64_t>(bytes),
                  int64_t(av_image_get_buffer_size(c.format, c.w, c.h, 1)));
        const uint64_t bound = c.cacheShare / 2;
        const auto threads = vl::ffmpeg::chooseIntraThreads(bytes, bound, c.asked, c.inPlace);
        EXPECT_EQ(c.type, threads.type);
        EXPECT_EQ(c.count, threads.count);
        const size_t held = vl::ffmpeg::getPicturesHeld(threads, bytes, c.inPlace);
        if (c.inPlace) {
            EXPECT_EQ(FF_THREAD_FRAME == threads.type ? threads.count : 1, held);
            EXPECT_TRUE(FF_THREAD_SLICE == threads.type || held * bytes <= bound);
        } else if (FF_THREAD_FRAME == threads.type) {
            // Two pictures a thread: the one it decodes into and the last, kept by its pool
            // (with fewer threads than copies in flight, as FFmpeg's count on one core, the
            // copies decide).
            EXPECT_EQ(
                std::max(2 * threads.count, threads.count + vl::ffmpeg::getCopiesInFlight(bytes)),
                held);
            EXPECT_LE(held * bytes, bound);
        } else {
            EXPECT_EQ(1 + vl::ffmpeg::getCopiesInFlight(bytes), held);
        }
    }
}
