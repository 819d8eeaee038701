#include "engine/ffmpeg/Read.h"
#include "engine/ffmpeg/Options.h"
#include "engine/ffmpeg/ReadVideo.h"

#include "engine/core/Context.h"
#include "engine/core/Error.h"
#include "engine/core/FrameTrace.h"
#include "engine/core/Log.h"
#include "engine/io/Cache.h"
#include "tests/engine/ffmpeg/Fixtures.h"

#include <nlohmann/json.hpp>

extern "C" {
#include <libavutil/mem.h>
}

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <future>
#include <thread>

using namespace mirelo::test;
using namespace mirelo::test::ffmpeg;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::image::PixelType;

namespace {

struct Movie {
    TempDir dir;
    std::string fileName;
};

//! The frame numbers of every frame read in order from the start.
std::vector<int> readAll(const std::shared_ptr<vl::ffmpeg::Read>& read, const vl::io::Info& info,
                         bool fullRange = false) {
    std::vector<int> out;
    const auto start = info.videoTime.start_time();
    for (int i = 0; i < static_cast<int>(info.videoTime.duration().value()); ++i) {
        const auto data = get(read->readVideo(start + RationalTime(i, start.rate())));
        // Full-range frames hold the luma expanded from the legal range.
        const double value = data.image ? centreValue(data.image) : -100.0;
        out.push_back(frameFromLuma(fullRange ? 16.0 + value * 219.0 / 255.0 : value));
    }
    return out;
}

std::vector<int> range(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(i);
    }
    return out;
}

} // namespace

TEST(FFmpegRead, DecodesEveryFormatFrameExact) {
    struct Case {
        std::string name;
        std::string args;
        PixelType pixelType;
        vl::image::VideoLevels levels;
        int w;
        int h;
    };
    const std::vector<Case> cases = {
        {"h264.mp4", greyFrames(64, 48, 24) + " -c:v libx264 -pix_fmt yuv420p",
         PixelType::YUV_420P_U8, vl::image::VideoLevels::LegalRange, 64, 48},
        {"vp9.webm", greyFrames(64, 48, 24) + " -c:v libvpx-vp9 -crf 20 -b:v 0",
         PixelType::YUV_420P_U8, vl::image::VideoLevels::LegalRange, 64, 48},
        {"mjpeg.avi", greyFrames(64, 48, 24) + " -c:v mjpeg -q:v 1 -pix_fmt yuvj420p",
         PixelType::YUV_420P_U8, vl::image::VideoLevels::FullRange, 64, 48},
        {"odd.mkv", greyFrames(65, 49, 24, "rgb24") + " -c:v ffv1 -pix_fmt yuv420p",
         PixelType::YUV_420P_U8, vl::image::VideoLevels::LegalRange, 65, 49},
        {"prores4444.mov",
         greyFrames(64, 48, 24, "yuva444p") +
             " -c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le",
         PixelType::YUVA_444P_U16, vl::image::VideoLevels::LegalRange, 64, 48},
        {"yuv422p10.mov",
         greyFrames(64, 48, 24, "yuv422p") + " -c:v prores_ks -pix_fmt yuv422p10le",
         PixelType::YUV_422P_U16, vl::image::VideoLevels::LegalRange, 64, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fileName = (dir / c.name).string();
        ASSERT_TRUE(makeMedia(c.args + " " + fileName));
        auto read = openReader(fileName);
        const auto info = get(read->getInfo());
        ASSERT_EQ(1U, info.video.size());
        EXPECT_EQ(c.pixelType, info.video[0].pixelType);
        EXPECT_EQ(c.levels, info.video[0].videoLevels);
        EXPECT_EQ(c.w, info.video[0].size.w);
        EXPECT_EQ(c.h, info.video[0].size.h);
        EXPECT_TRUE(info.video[0].layout.mirror.y);
        EXPECT_EQ(TimeRange(RationalTime(0, 24), RationalTime(24, 24)), info.videoTime);
        EXPECT_EQ(range(24), readAll(read, info, vl::image::VideoLevels::FullRange == c.levels));
        EXPECT_EQ(0U, read->getVideoSeekCount());
    }
}

TEST(FFmpegRead, SeeksOnceForAJumpAndThenReadsOnInOrder) {
    TempDir dir;
    const std::string fileName = (dir / "gop.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 48) + " -c:v libx264 -g 12 -bf 2 " + fileName));
    auto read = openReader(fileName);
    const auto info = get(read->getInfo());
    for (int frame : {0, 1, 2}) {
        const auto data = get(read->readVideo(RationalTime(frame, 24)));
        ASSERT_TRUE(data.image);
        EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
    }
    EXPECT_EQ(0U, read->getVideoSeekCount());
    for (int frame : {30, 31, 32, 33}) {
        const auto data = get(read->readVideo(RationalTime(frame, 24)));
        EXPECT_EQ(RationalTime(frame, 24), data.time);
        ASSERT_TRUE(data.image);
        EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
    }
    EXPECT_EQ(1U, read->getVideoSeekCount());
    for (int frame : {7, 40, 5}) {
        const auto data = get(read->readVideo(RationalTime(frame, 24)));
        ASSERT_TRUE(data.image);
        EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
    }
    EXPECT_EQ(4U, read->getVideoSeekCount());
    // Past the end: no image; an earlier frame decodes again.
    EXPECT_FALSE(get(read->readVideo(RationalTime(48, 24))).image);
    const auto again = get(read->readVideo(RationalTime(10, 24)));
    ASSERT_TRUE(again.image);
    EXPECT_EQ(10, frameFromLuma(centreValue(again.image)));
}

TEST(FFmpegRead, APrimedFirstFrameWaitsInTheDecoderForItsRequest) {
    // A movie opened ahead of its first request decodes its first frame at once; the request
    // for it then takes it without a seek, and a request for any other frame reads as usual.
    TempDir dir;
    const std::string fileName = (dir / "primed.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 48) + " -c:v libx264 -g 12 -bf 2 " + fileName));
    vl::frametrace::setEnabled(true);
    vl::frametrace::take();
    auto read = openReader(fileName);
    read->primeVideo();
    std::vector<vl::frametrace::Stamp> stamps;
    const auto decodedFirst = [&] {
        for (const auto& stamp : stamps) {
            if (vl::frametrace::Stage::Decoded == stamp.stage && 0.0 == stamp.seconds) {
                return true;
            }
        }
        return false;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!decodedFirst() && std::chrono::steady_clock::now() < until) {
        for (auto& stamp : vl::frametrace::take()) {
            stamps.push_back(std::move(stamp));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(decodedFirst());
    vl::frametrace::setEnabled(false);
    for (const auto& stamp : stamps) {
        EXPECT_NE(vl::frametrace::Stage::Answered, stamp.stage) << "nothing was asked for";
    }
    // The first frame came from a decoder of one thread; the frame threads go on from the
    // start, through the key frames and the reordered B-frames, without a seek of the reader's.
    for (int frame = 0; frame < 48; ++frame) {
        const auto data = get(read->readVideo(RationalTime(frame, 24)));
        ASSERT_TRUE(data.image) << frame;
        EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
    }
    EXPECT_EQ(0U, read->getVideoSeekCount());

    auto elsewhere = openReader(fileName);
    elsewhere->primeVideo();
    const auto data = get(elsewhere->readVideo(RationalTime(30, 24)));
    ASSERT_TRUE(data.image);
    EXPECT_EQ(30, frameFromLuma(centreValue(data.image)));
}

TEST(FFmpegRead, AFrameIsAnsweredWhileTheDecoderWorksTowardsTheNext) {
    // One key frame for 480 frames, decoded on one thread: the request for the last frame
    // decodes every frame before it. The first frame, asked for just before it, is answered
    // as soon as its pixels are in, not once that decode is done.
    TempDir dir;
    const std::string fileName = (dir / "onekey.mp4").string();
    ASSERT_TRUE(makeMedia("-f lavfi -i testsrc2=s=640x360:r=24 -frames:v 480 -c:v libx264 "
                          "-preset ultrafast -g 480 -keyint_min 480 -sc_threshold 0 " +
                          fileName));
    vl::frametrace::setEnabled(true);
    vl::frametrace::take();
    auto read = openReader(fileName, {{"FFmpeg/ThreadCount", "1"}});
    auto first = read->readVideo(RationalTime(0, 24));
    auto last = read->readVideo(RationalTime(479, 24));
    EXPECT_TRUE(get(std::move(first)).image);
    EXPECT_TRUE(get(std::move(last)).image);
    vl::frametrace::setEnabled(false);
    const double lastSeconds = RationalTime(479, 24).to_seconds();
    std::chrono::steady_clock::time_point firstAnswered;
    std::chrono::steady_clock::time_point lastDecoded;
    for (const auto& stamp : vl::frametrace::take()) {
        if (vl::frametrace::Stage::Answered == stamp.stage && 0.0 == stamp.seconds) {
            firstAnswered = stamp.when;
        } else if (vl::frametrace::Stage::Decoded == stamp.stage && lastSeconds == stamp.seconds) {
            lastDecoded = stamp.when;
        }
    }
    ASSERT_NE(std::chrono::steady_clock::time_point(), firstAnswered);
    ASSERT_NE(std::chrono::steady_clock::time_point(), lastDecoded);
    EXPECT_LT(firstAnswered, lastDecoded);
}

TEST(FFmpegRead, CacheHitsDecodeNothing) {
    TempDir dir;
    const std::string fileName = (dir / "cache.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 24) + " -c:v libx264 " + fileName));
    auto cache = vl::io::Cache::create();
    auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName), {}, cache, {});
    const auto first = get(read->readVideo(RationalTime(3, 24)));
    EXPECT_EQ(1U, read->getVideoSeekCount());
    const auto second = get(read->readVideo(RationalTime(3, 24)));
    EXPECT_EQ(first.image, second.image);
    EXPECT_EQ(1U, read->getVideoSeekCount());
    // Clips of a timeline that show one file's frame ask with their own camera name, an option
    // only another plugin reads: one frame, decoded once, serves them all.
    for (const char* camera : {"clip 1", "clip 2"}) {
        const auto clip = get(read->readVideo(RationalTime(3, 24), {{"USD/cameraName", camera}}));
        EXPECT_EQ(first.image, clip.image) << camera;
    }
    EXPECT_EQ(1U, read->getVideoSeekCount());
    // The reader's own options are another frame.
    const auto own = get(read->readVideo(RationalTime(3, 24), {{"FFmpeg/Other", "1"}}));
    ASSERT_TRUE(own.image);
    EXPECT_NE(first.image, own.image);
    EXPECT_EQ(2U, read->getVideoSeekCount());
}

// The frames a timeline's cache holds are more than the shared cache keeps: a second clip of
// the same frames is answered with the images the first one's still hold, decoding nothing, and
// each image keeps its own frame however often the decoder's images were reused meanwhile.
TEST(FFmpegRead, FramesHeldAfterTheCacheLetThemGoAreAnsweredWithTheirImages) {
    TempDir dir;
    const std::string fileName = (dir / "held.mkv").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 24) + " -c:v ffv1 " + fileName));
    auto cache = vl::io::Cache::create();
    // About two frames of video.
    cache->setMax(static_cast<uint64_t>(64 * 48 * 3 / 2 * 2 / 0.9));
    auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName), {}, cache, {});
    std::vector<std::shared_ptr<vl::image::Image>> shown;
    for (int i = 0; i < 12; ++i) {
        shown.push_back(get(read->readVideo(RationalTime(i, 24), {{"USD/cameraName", "a"}})).image);
        ASSERT_TRUE(shown.back()) << i;
    }
    const size_t seeks = read->getVideoSeekCount();
    for (int i = 0; i < 12; ++i) {
        const auto data = get(read->readVideo(RationalTime(i, 24), {{"USD/cameraName", "b"}}));
        EXPECT_EQ(shown[i], data.image) << i;
        EXPECT_EQ(i, frameFromLuma(centreValue(data.image))) << i;
    }
    EXPECT_EQ(seeks, read->getVideoSeekCount());
    // A frame nobody holds any more is decoded again.
    shown.clear();
    const auto again = get(read->readVideo(RationalTime(0, 24)));
    ASSERT_TRUE(again.image);
    EXPECT_EQ(0, frameFromLuma(centreValue(again.image)));
    EXPECT_EQ(seeks + 1, read->getVideoSeekCount());
}

TEST(FFmpegRead, ReadingBackwardsDecodesEachKeyFrameRunOnce) {
    TempDir dir;
    const std::string fileName = (dir / "backwards.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 48) + " -c:v libx264 -g 12 -bf 2 " + fileName));
    auto cache = vl::io::Cache::create();
    auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName), {}, cache, {});
    for (int frame = 47; frame >= 0; --frame) {
        const auto data = get(read->readVideo(RationalTime(frame, 24)));
        EXPECT_EQ(RationalTime(frame, 24), data.time);
        ASSERT_TRUE(data.image) << frame;
        EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
    }
    // The jump to 47 decodes from the key frame at 36; the jump back to 35 starts a second
    // earlier, from the key frame at 0. Every other frame was decoded on the way to a target
    // and is found in the cache.
    EXPECT_EQ(2U, read->getVideoSeekCount());

    // Without a cache every backward step seeks.
    auto uncached = openReader(fileName);
    for (int frame = 47; frame >= 40; --frame) {
        const auto data = get(uncached->readVideo(RationalTime(frame, 24)));
        ASSERT_TRUE(data.image);
        EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
    }
    EXPECT_EQ(8U, uncached->getVideoSeekCount());
}

TEST(FFmpegRead, ReadingBackwardsKeepsRunsTheCacheCannotHold) {
    // A cache of a few frames, as a second of 4K frames outgrows a cache of a gigabyte: the
    // frames decoded on the way to a target still serve the requests behind it, and decoding
    // goes on forwards from the last target without a seek (an intra-only stream was drained
    // there), or, where the decoder was given the packets last to first, from one seek. Four
    // decoder threads; the cache holds two frames (of 16-bit 4:2:2 for the 8-bit H.264).
    struct Case {
        std::string name;
        std::string args;
        size_t frameBytes;
        size_t seeks;
        int next;          //!< the frame after the last target
        size_t seeksAfter; //!< once read forwards from there
    };
    const size_t yuv422 = 64 * 48 * 2;
    const std::vector<Case> cases = {
        // 47 decodes from the key frame at 36, 35 from the key frame at 0.
        {"gop.mp4", greyFrames(64, 48, 48) + " -c:v libx264 -g 12 -bf 2", yuv422 * 2, 2, 36, 2},
        // Frame threads: 47 itself, then the packets from 46 back to 0, last to first, from
        // one seek where that began; forwards again in order (the decoder's own seek there is
        // no jump).
        {"intra.mov", greyFrames(64, 48, 48, "yuv422p") + " -c:v huffyuv", yuv422, 2, 1, 2},
        // Slice threads decode one frame at a time on all of them: a seek to each frame, and
        // forwards from the last one without a seek.
        {"slices.mov", greyFrames(64, 48, 48, "yuv422p") + " -c:v prores_ks -pix_fmt yuv422p10le",
         yuv422 * 2, 48, 1, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fileName = (dir / c.name).string();
        ASSERT_TRUE(makeMedia(c.args + " " + fileName));
        auto cache = vl::io::Cache::create();
        // Two frames in the video share.
        cache->setMax(2 * c.frameBytes * 10 / 9);
        auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName),
                                             {{"FFmpeg/ThreadCount", "4"}}, cache, {});
        for (int frame = 47; frame >= 0; --frame) {
            const auto data = get(read->readVideo(RationalTime(frame, 24)));
            EXPECT_EQ(RationalTime(frame, 24), data.time);
            ASSERT_TRUE(data.image) << frame;
            EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
        }
        EXPECT_EQ(c.seeks, read->getVideoSeekCount());
        for (int frame : {c.next, c.next + 1, c.next + 2}) {
            const auto data = get(read->readVideo(RationalTime(frame, 24)));
            ASSERT_TRUE(data.image) << frame;
            EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
        }
        EXPECT_EQ(c.seeksAfter, read->getVideoSeekCount());
    }
}

TEST(FFmpegRead, IntraOnlyStreamsWithACacheDecodeOnFrameThreadsToTheSamePixels) {
    // With a cache whose bound holds their pictures, ProRes decodes on frame threads, and
    // MJPEG, which has no threads of its own, on as many decoders of its own; without one, one
    // frame at a time, ProRes on slice threads. The frames are the same, byte for byte, read
    // in order, backwards (47 on its own, then the packets from 46 back to 0 given to the
    // decoder last to first from one seek, where one frame at a time seeks for every frame)
    // and after jumps.
    struct Case {
        std::string name;
        std::string args;
        bool rgb; //!< full range (MJPEG)
    };
    const std::vector<Case> cases = {
        {"4444.mov",
         greyFrames(64, 48, 48, "yuv444p") + " -c:v prores_ks -profile:v 4444 -pix_fmt yuv444p10le",
         false},
        {"4444a.mov",
         greyFrames(64, 48, 48, "yuva444p") +
             " -c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le",
         false},
        {"mjpeg.mov", greyFrames(64, 48, 48, "yuv422p") + " -c:v mjpeg -pix_fmt yuvj422p", true},
    };
    const vl::io::Options threads = {{"FFmpeg/ThreadCount", "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fileName = (dir / c.name).string();
        ASSERT_TRUE(makeMedia(c.args + " " + fileName));
        auto framed = vl::ffmpeg::Read::create(vl::file::Path(fileName), threads,
                                               vl::io::Cache::create(), {});
        auto sliced = openReader(fileName, threads);
        const auto expectSame = [&](int frame) {
            const auto a = get(framed->readVideo(RationalTime(frame, 24)));
            const auto b = get(sliced->readVideo(RationalTime(frame, 24)));
            ASSERT_TRUE(a.image && b.image) << frame;
            const double value = centreValue(a.image);
            EXPECT_EQ(frame, frameFromLuma(c.rgb ? 16.0 + value * 219.0 / 255.0 : value)) << frame;
            ASSERT_EQ(a.image->getDataByteCount(), b.image->getDataByteCount());
            EXPECT_EQ(
                0, std::memcmp(a.image->getData(), b.image->getData(), a.image->getDataByteCount()))
                << frame;
        };
        for (int frame = 47; frame >= 0; --frame) {
            expectSame(frame);
        }
        EXPECT_EQ(2U, framed->getVideoSeekCount());
        EXPECT_EQ(48U, sliced->getVideoSeekCount());
        for (int frame : {20, 21, 22, 5, 40, 41, 0, 47}) {
            expectSame(frame);
        }
    }
}

TEST(FFmpegRead, FramesReadBackwardsFromPacketsLastToFirstGoOnPastADamagedFrame) {
    // With a cache, intra-only streams on frame threads (huffyuv) or on decoders of their own
    // (MJPEG) are given their packets last to first going backwards; without one, each frame
    // is decoded from a seek of its own. A picture whose data is damaged gives both an answer
    // of the same kind (what a damaged picture holds beyond its damage is whatever its storage
    // held before), and every other frame is the same as the undamaged file's: in order,
    // backwards, turning back and forth, and after jumps.
    struct Case {
        std::string name;
        std::string args;
        size_t frameThreadsWithout; //!< without a cache
    };
    const std::vector<Case> cases = {
        {"mjpeg.mov", " -c:v mjpeg -pix_fmt yuvj422p", 0},
        {"huffyuv.mkv", " -c:v huffyuv -pix_fmt yuv422p", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string sound = (dir / ("sound-" + c.name)).string();
        const std::string fileName = (dir / c.name).string();
        ASSERT_TRUE(makeMedia(greyFrames(320, 240, 24, "yuv422p") + c.args + " " + sound));
        auto bytes = readBytes(sound);
        ASSERT_GT(bytes.size(), 4096U);
        for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 600; ++i) {
            bytes[i] = static_cast<uint8_t>(i * 13);
        }
        {
            std::ofstream f(fileName, std::ios::binary);
            f.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
        }
        const vl::io::Options threads = {{"FFmpeg/ThreadCount", "4"}};
        auto cached = vl::ffmpeg::Read::create(vl::file::Path(fileName), threads,
                                               vl::io::Cache::create(), {});
        auto uncached = openReader(fileName, threads);
        auto reference = openReader(sound, threads);
        // Both opened, with their decoders made.
        ASSERT_FALSE(cached->getInfo().get().video.empty());
        ASSERT_FALSE(uncached->getInfo().get().video.empty());
        EXPECT_EQ(4U, cached->getVideoFrameThreads());
        EXPECT_EQ(c.frameThreadsWithout, uncached->getVideoFrameThreads());
        const auto same = [](const vl::io::VideoData& a, const vl::io::VideoData& b) {
            return a.image && b.image &&
                   a.image->getDataByteCount() == b.image->getDataByteCount() &&
                   0 == std::memcmp(a.image->getData(), b.image->getData(),
                                    a.image->getDataByteCount());
        };
        std::vector<int> order(24);
        std::iota(order.begin(), order.end(), 0);
        for (int frame = 23; frame >= 0; --frame) {
            order.push_back(frame);
        }
        for (int frame : {1, 2, 20, 19, 18, 19, 18, 17, 12, 3, 20, 11, 12, 13, 10, 9, 8, 7}) {
            order.push_back(frame);
        }
        std::set<int> damaged;
        for (int frame : order) {
            const auto a = get(cached->readVideo(RationalTime(frame, 24)));
            const auto b = get(uncached->readVideo(RationalTime(frame, 24)));
            const auto sound = get(reference->readVideo(RationalTime(frame, 24)));
            EXPECT_EQ(RationalTime(frame, 24), a.time);
            ASSERT_EQ(static_cast<bool>(b.image), static_cast<bool>(a.image)) << frame;
            if (same(b, sound)) {
                EXPECT_TRUE(same(a, sound)) << frame;
            } else {
                damaged.insert(frame);
            }
        }
        EXPECT_GE(damaged.size(), 1U);
        EXPECT_LE(damaged.size(), 3U);
    }
}

TEST(FFmpegRead, AGivenPictureBoundTakesThePlaceOfTheCachesShare) {
    // A program whose own cache of frames bounds the decoded pictures gives the bound as an
    // option: ProRes then decodes on frame threads (one picture each) where they fit within it,
    // whatever the reader's I/O cache; without the option the cache's share bounds them, and
    // without a cache the decoder keeps to one picture.
    TempDir dir;
    const std::string fileName = (dir / "4444.mov").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 4, "yuv444p") +
                          " -c:v prores_ks -profile:v 4444 -pix_fmt yuv444p10le " + fileName));
    struct Case {
        std::string name;
        uint64_t cacheBytes; //!< 0: no cache
        std::string bound;   //!< empty: no option
        size_t frameThreads;
    };
    // Pictures of 64x64 at 6 bytes a pixel, written in place: four threads, one picture each,
    // take 96 KiB.
    const std::vector<Case> cases = {
        {"no cache", 0, "", 0},
        {"a cache whose share holds them", 64 << 20, "", 4},
        {"a cache too small", 128 << 10, "", 0},
        {"a bound that holds them beside a small cache", 128 << 10, "1048576", 4},
        {"a bound too small beside a large cache", 64 << 20, "65536", 0},
        {"a bound of 0: the cache's share", 64 << 20, "0", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vl::io::Options options = {{"FFmpeg/ThreadCount", "4"}};
        if (!c.bound.empty()) {
            options[vl::ffmpeg::pictureBoundOption] = c.bound;
        }
        std::shared_ptr<vl::io::Cache> cache;
        if (c.cacheBytes > 0) {
            cache = vl::io::Cache::create();
            cache->setMax(c.cacheBytes);
        }
        auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName), options, cache, {});
        ASSERT_FALSE(read->getInfo().get().video.empty());
        EXPECT_EQ(c.frameThreads, read->getVideoFrameThreads());
        const auto frame = get(read->readVideo(RationalTime(3, 24)));
        ASSERT_TRUE(frame.image);
        EXPECT_EQ(3, frameFromLuma(centreValue(frame.image)));
    }
}

TEST(FFmpegRead, AnIdleReaderLetsGoOfItsDecoderWhereEveryFrameDecodesOnItsOwn) {
    // Idle for a second, the reader of an intra-only stream makes its decoder anew, so that it
    // holds no decoded pictures: the frames after it stay exact, in order and after jumps, on
    // slice threads and on frame threads (whose decoder had taken packets ahead). A stream of
    // predicted frames keeps its decoder, whose pictures are their references.
    TempDir dir;
    const std::string slices = (dir / "slices.mov").string();
    const std::string frames = (dir / "frames.mov").string();
    const std::string gop = (dir / "gop.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 48, "yuv422p") +
                          " -c:v prores_ks -pix_fmt yuv422p10le " + slices));
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 48, "yuv422p") + " -c:v huffyuv " + frames));
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 48) + " -c:v libx264 -g 12 -bf 2 " + gop));
    const vl::io::Options threads = {{"FFmpeg/ThreadCount", "4"}};
    const std::vector<std::shared_ptr<vl::ffmpeg::Read>> readers = {
        openReader(slices, threads), openReader(frames, threads), openReader(gop, threads)};
    const auto expectFrames = [&readers](const std::vector<int>& frames) {
        for (const auto& read : readers) {
            for (int frame : frames) {
                const auto data = get(read->readVideo(RationalTime(frame, 24)));
                ASSERT_TRUE(data.image) << frame;
                EXPECT_EQ(frame, frameFromLuma(centreValue(data.image))) << frame;
            }
        }
    };
    const auto waitForReleases = [&readers](size_t count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((readers[0]->getVideoReleaseCount() < count ||
                readers[1]->getVideoReleaseCount() < count) &&
               std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(count, readers[0]->getVideoReleaseCount());
        EXPECT_EQ(count, readers[1]->getVideoReleaseCount());
    };
    expectFrames({0, 1, 2, 3});
    waitForReleases(1);
    // In order after the release, a jump ahead and one back.
    expectFrames({4, 5, 30, 31, 7});
    waitForReleases(2);
    expectFrames({8, 9});
    EXPECT_EQ(0U, readers[2]->getVideoReleaseCount());
    for (const auto& read : readers) {
        // The jumps only: the seek of a new decoder to the next frame is not counted.
        EXPECT_EQ(2U, read->getVideoSeekCount());
    }
}

TEST(FFmpegRead, AJumpToAKeyFrameDecodesFromThatKeyFrame) {
    // Key frames every 12 frames. A jump to one of them starts decoding there, not a whole run
    // earlier: the frames before it were not decoded on the way, so they are not in the cache.
    TempDir dir;
    const std::string fileName = (dir / "keys.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 48) + " -c:v libx264 -g 12 -bf 2 " + fileName));
    auto cache = vl::io::Cache::create();
    auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName), {}, cache, {});
    for (int frame : {24, 25, 23, 36, 35}) {
        SCOPED_TRACE(frame);
        const auto data = get(read->readVideo(RationalTime(frame, 24)));
        ASSERT_TRUE(data.image);
        EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
    }
    // 24 seeks, 25 follows it, 23 seeks back before 24, 36 seeks, 35 seeks back again.
    EXPECT_EQ(4U, read->getVideoSeekCount());
}

TEST(FFmpegRead, LosslessPixelsMatchTheCommandLineDecoder) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string args;
    };
    const std::vector<Case> cases = {
        {"rgb.mkv", "-f lavfi -i testsrc2=s=64x48:r=24 -frames:v 8 -c:v ffv1 -pix_fmt gbrp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fileName = (dir / c.name).string();
        const std::string rawName = (dir / (c.name + ".rgb")).string();
        ASSERT_TRUE(makeMedia(c.args + " " + fileName));
        ASSERT_TRUE(makeMedia("-i " + fileName + " -f rawvideo -pix_fmt rgb24 " + rawName));
        const auto raw = readBytes(rawName);
        const size_t frameBytes = 64 * 48 * 3;
        ASSERT_EQ(8 * frameBytes, raw.size());
        auto read = openReader(fileName, {{"FFmpeg/YUVToRGBConversion", "1"}});
        for (int frame : {0, 5, 6}) {
            const auto data = get(read->readVideo(RationalTime(frame, 24)));
            ASSERT_TRUE(data.image);
            const auto type = data.image->getPixelType();
            ASSERT_TRUE(PixelType::RGB_U8 == type || PixelType::RGB_U16 == type);
            int maxDiff = 0;
            for (size_t i = 0; i < frameBytes; ++i) {
                const uint8_t* p = data.image->getData();
                const int value =
                    PixelType::RGB_U8 == type
                        ? p[i]
                        : static_cast<int>(std::lround((p[i * 2] | (p[i * 2 + 1] << 8)) / 257.0));
                maxDiff = std::max(maxDiff, std::abs(value - raw[frame * frameBytes + i]));
            }
            EXPECT_LE(maxDiff, 1);
        }
    }
}

TEST(FFmpegRead, OddSizesKeepTheLastChromaColumnAndRow) {
    TempDir dir;
    const std::string fileName = (dir / "odd.mkv").string();
    const std::string rawName = (dir / "odd.yuv").string();
    ASSERT_TRUE(makeMedia(
        "-f lavfi -i testsrc2=s=65x49:r=24,format=rgb24 -frames:v 2 -c:v ffv1 -pix_fmt yuv420p " +
        fileName));
    ASSERT_TRUE(makeMedia("-i " + fileName + " -f rawvideo -pix_fmt yuv420p " + rawName));
    const auto raw = readBytes(rawName);
    auto read = openReader(fileName);
    const auto data = get(read->readVideo(RationalTime(1, 24)));
    ASSERT_TRUE(data.image);
    const size_t frameBytes = 65 * 49 + 2 * 33 * 25;
    ASSERT_EQ(frameBytes, data.image->getDataByteCount());
    ASSERT_EQ(2 * frameBytes, raw.size());
    EXPECT_EQ(0, std::memcmp(data.image->getData(), raw.data() + frameBytes, frameBytes));
}

TEST(FFmpegRead, ConvertsToRGBOnRequest) {
    TempDir dir;
    struct Case {
        std::string pixelFormat;
        std::string codec;
        PixelType off;
        PixelType on;
    };
    const std::vector<Case> cases = {
        {"yuv420p10le", "ffv1", PixelType::YUV_420P_U16, PixelType::RGB_U16},
        {"yuv444p", "ffv1", PixelType::YUV_444P_U8, PixelType::RGB_U8},
        {"yuva420p", "ffv1", PixelType::RGBA_U8, PixelType::RGBA_U8},
        {"yuva444p12le", "ffv1", PixelType::YUVA_444P_U16, PixelType::RGBA_U16},
        {"gray", "ffv1", PixelType::L_U8, PixelType::L_U8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelFormat);
        const std::string fileName = (dir / (c.pixelFormat + ".mkv")).string();
        const std::string draw = "gray" == c.pixelFormat ? "gray" : "yuv444p";
        ASSERT_TRUE(makeMedia(greyFrames(64, 48, 4, draw) + " -c:v " + c.codec + " -pix_fmt " +
                              c.pixelFormat + " " + fileName));
        for (bool rgb : {false, true}) {
            auto read = openReader(fileName, {{"FFmpeg/YUVToRGBConversion", rgb ? "1" : "0"}});
            const auto data = get(read->readVideo(RationalTime(3, 24)));
            ASSERT_TRUE(data.image);
            EXPECT_EQ(rgb ? c.on : c.off, data.image->getPixelType());
            // YUV and grey keep their legal-range codes; RGB made from them is full range.
            const bool expanded =
                !vl::image::isPlanarYUV(data.image->getPixelType()) && "gray" != c.pixelFormat;
            EXPECT_NEAR(expanded ? 4 * 3 * 255.0 / 219.0 : 16 + 4 * 3, centreValue(data.image),
                        2.0);
            EXPECT_EQ(expanded ? vl::image::VideoLevels::FullRange
                               : vl::image::VideoLevels::LegalRange,
                      data.image->getInfo().videoLevels);
        }
    }
}

TEST(FFmpegRead, TimecodeSetsTheStartTime) {
    TempDir dir;
    const std::string fileName = (dir / "timecode.mov").string();
    ASSERT_TRUE(
        makeMedia(greyFrames(64, 48, 24) + " -c:v libx264 -timecode 01:00:00:00 " + fileName));
    auto read = openReader(fileName);
    const auto info = get(read->getInfo());
    EXPECT_EQ(TimeRange(RationalTime(86400, 24), RationalTime(24, 24)), info.videoTime);
    EXPECT_EQ("01:00:00:00", info.tags.at("Video Start Time"));
    EXPECT_EQ("24.00 FPS", info.tags.at("Video Speed"));
    EXPECT_EQ("64 48", info.tags.at("Video Resolution"));
    EXPECT_EQ("h264", info.tags.at("Video Codec"));
    std::vector<int> frames;
    for (int i = 0; i < 24; ++i) {
        const auto data = get(read->readVideo(RationalTime(86400 + i, 24)));
        ASSERT_TRUE(data.image);
        frames.push_back(frameFromLuma(centreValue(data.image)));
        EXPECT_TRUE(data.image->getTags().count("hdr"));
    }
    EXPECT_EQ(range(24), frames);
    EXPECT_EQ(0U, read->getVideoSeekCount());
}

TEST(FFmpegRead, FramesWithTheSameTagsHoldThemOnce) {
    // A cache of small frames held a copy of the stream's tags in each (about 1.5 KB of 86 KB
    // for a 320x180 frame).
    TempDir dir;
    const std::string fileName = (dir / "tags.mov").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 12) + " -c:v libx264 -g 4 " + fileName));
    auto read = openReader(fileName);
    std::vector<std::shared_ptr<vl::image::Image>> images;
    for (int i = 0; i < 12; ++i) {
        const auto data = get(read->readVideo(RationalTime(i, 24)));
        ASSERT_TRUE(data.image);
        images.push_back(data.image);
    }
    const auto& first = images.front()->getTags();
    EXPECT_EQ("h264", first.at("Video Codec"));
    EXPECT_TRUE(first.count("hdr"));
    for (const auto& image : images) {
        EXPECT_EQ(&first, &image->getTags());
    }
}

TEST(FFmpegRead, ImagesCarryHDRMetadata) {
    TempDir dir;
    const std::string fileName = (dir / "hdr.mkv").string();
    ASSERT_TRUE(
        makeMedia(greyFrames(64, 48, 2) +
                  " -c:v libx265 -x265-params "
                  "\"log-level=error:master-display=G(13250,34500)B(7500,3000)R(34000,16000)"
                  "WP(15635,16450)L(10000000,50):max-cll=1000,400\" " +
                  fileName) ||
        makeMedia(greyFrames(64, 48, 2) + " -c:v libx264 " + fileName));
    auto read = openReader(fileName);
    const auto data = get(read->readVideo(RationalTime(0, 24)));
    ASSERT_TRUE(data.image);
    const auto hdr = nlohmann::json::parse(data.image->getTags().at("hdr"));
    EXPECT_TRUE(hdr.contains("displayMasteringLuminance"));
    EXPECT_TRUE(hdr.contains("maxCLL"));
}

TEST(FFmpegRead, AudioIsResampledToTheRequestedFormat) {
    TempDir dir;
    const std::string fileName = (dir / "six.wav").string();
    ASSERT_TRUE(makeMedia("-f lavfi -i \"sine=f=440:r=44100:d=1\" -af \"pan=5.1|c0=c0|c1=c0|c2=c0|"
                          "c3=c0|c4=c0|c5=c0\" -c:a pcm_s16le " +
                          fileName));
    {
        auto read = openReader(fileName);
        const auto info = get(read->getInfo());
        EXPECT_EQ(6U, info.audio.channelCount);
        EXPECT_EQ(vl::audio::DataType::S16, info.audio.dataType);
        EXPECT_EQ(44100U, info.audio.sampleRate);
        EXPECT_TRUE(info.video.empty());
        EXPECT_EQ(TimeRange(RationalTime(0, 44100), RationalTime(44100, 44100)), info.audioTime);
    }
    auto read = openReader(fileName, {{"FFmpeg/AudioChannelCount", "2"},
                                      {"FFmpeg/AudioDataType", "f32"},
                                      {"FFmpeg/AudioSampleRate", "48000"}});
    const auto info = get(read->getInfo());
    EXPECT_EQ(2U, info.audio.channelCount);
    EXPECT_EQ(vl::audio::DataType::F32, info.audio.dataType);
    EXPECT_EQ(48000U, info.audio.sampleRate);
    EXPECT_EQ("6", info.tags.at("Audio Channels"));
    EXPECT_EQ("44.1 kHz", info.tags.at("Audio Sample Rate"));
    EXPECT_EQ("S16", info.tags.at("Audio Data Type"));
    const auto data =
        get(read->readAudio(TimeRange(RationalTime(0, 48000), RationalTime(48000, 48000))));
    ASSERT_TRUE(data.audio);
    EXPECT_EQ(48000U, data.audio->getSampleCount());
    const float* p = reinterpret_cast<const float*>(data.audio->getData());
    float peak = 0.F;
    for (size_t i = 24000 * 2; i < 30000 * 2; ++i) {
        peak = std::max(peak, std::fabs(p[i]));
    }
    EXPECT_GT(peak, 0.05F);
}

namespace {

//! The bytes this process has read through system calls so far.
uint64_t getReadByteCount() {
    std::ifstream in("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (in >> key >> value) {
        if ("rchar:" == key) {
            return value;
        }
    }
    return 0;
}

} // namespace

// Each decoder's demuxer skips the packets of the other streams: the sound of a movie whose
// pictures are most of the file is read without reading the pictures.
TEST(FFmpegRead, AudioIsReadWithoutThePicturesAroundIt) {
    TempDir dir;
    const std::string fileName = (dir / "raw.mov").string();
    ASSERT_TRUE(makeMedia(greyFrames(640, 360, 48) +
                          " -f lavfi -i \"sine=f=440:r=48000:d=2\" -c:v rawvideo -pix_fmt uyvy422 "
                          "-c:a pcm_s16le -shortest " +
                          fileName));
    const uint64_t fileSize = std::filesystem::file_size(fileName);
    auto read = openReader(fileName);
    const auto info = get(read->getInfo());
    ASSERT_FALSE(info.video.empty());
    const uint64_t before = getReadByteCount();
    const auto data =
        get(read->readAudio(TimeRange(RationalTime(0, 48000), RationalTime(96000, 48000))));
    ASSERT_TRUE(data.audio);
    EXPECT_EQ(96000U, data.audio->getSampleCount());
    const uint64_t bytes = getReadByteCount() - before;
    // About 384 KB of sound among 22 MB of pictures.
    EXPECT_LT(bytes, fileSize / 8) << bytes << " of " << fileSize;
    // The pictures still come.
    const auto frame = get(read->readVideo(RationalTime(47, 24)));
    ASSERT_TRUE(frame.image);
    EXPECT_EQ(47, frameFromLuma(centreValue(frame.image)));
}

TEST(FFmpegRead, AudioRequestsStartAtTheirSample) {
    TempDir dir;
    // A ramp: sample n holds the value n / 4.
    struct Case {
        int fileRate;
        int outRate;
        int tolerance;
    };
    for (const auto& c : {Case{48000, 48000, 0}, Case{44100, 48000, 6}, Case{48000, 44100, 6}}) {
        SCOPED_TRACE(std::to_string(c.fileRate) + " to " + std::to_string(c.outRate));
        const std::string fileName =
            (dir / ("ramp" + std::to_string(c.fileRate) + ".wav")).string();
        ASSERT_TRUE(makeMedia("-f lavfi -i \"aevalsrc='floor(n/4)/32768':s=" +
                              std::to_string(c.fileRate) + ":d=2\" -c:a pcm_s16le " + fileName));
        vl::io::Options options;
        if (c.outRate != c.fileRate) {
            options = {{"FFmpeg/AudioChannelCount", "1"},
                       {"FFmpeg/AudioDataType", "S16"},
                       {"FFmpeg/AudioSampleRate", std::to_string(c.outRate)}};
        }
        auto read = openReader(fileName, options);
        get(read->getInfo());
        const double r = c.outRate;
        for (double start : {0.0, 12345.0, 50000.0, 1000.0, 70001.0}) {
            const auto data =
                get(read->readAudio(TimeRange(RationalTime(start, r), RationalTime(1000, r))));
            ASSERT_TRUE(data.audio);
            ASSERT_EQ(1000U, data.audio->getSampleCount());
            const int16_t* p = reinterpret_cast<const int16_t*>(data.audio->getData());
            for (int i : {10, 500, 999}) {
                const double fileSample = (start + i) * c.fileRate / c.outRate;
                EXPECT_NEAR(std::floor(fileSample / 4.0), p[i], c.tolerance + 0.5)
                    << "start " << start << " sample " << i;
            }
        }
        EXPECT_EQ(4U, read->getAudioSeekCount());
    }
}

TEST(FFmpegRead, AudioOutsideTheFileIsSilent) {
    TempDir dir;
    const std::string fileName = (dir / "short.wav").string();
    ASSERT_TRUE(makeMedia("-f lavfi -i \"aevalsrc='0.5':s=48000:d=1\" -c:a pcm_s16le " + fileName));
    auto read = openReader(fileName);
    get(read->getInfo());
    const auto before =
        get(read->readAudio(TimeRange(RationalTime(-100, 48000), RationalTime(200, 48000))));
    ASSERT_TRUE(before.audio);
    const int16_t* p = reinterpret_cast<const int16_t*>(before.audio->getData());
    EXPECT_EQ(0, p[0]);
    EXPECT_EQ(0, p[99]);
    EXPECT_NEAR(16384, p[100], 1);
    const auto after =
        get(read->readAudio(TimeRange(RationalTime(96000, 48000), RationalTime(100, 48000))));
    ASSERT_TRUE(after.audio);
    EXPECT_EQ(0, reinterpret_cast<const int16_t*>(after.audio->getData())[50]);
}

TEST(FFmpegRead, StartTimesComeFromTimeReferenceAndTimecode) {
    TempDir dir;
    const std::string bwf = (dir / "bwf.wav").string();
    ASSERT_TRUE(
        makeMedia("-f lavfi -i \"sine=r=48000:d=1\" -write_bext 1 -metadata time_reference=48000 "
                  "-c:a pcm_s16le " +
                  bwf));
    auto read = openReader(bwf);
    EXPECT_EQ(RationalTime(48000, 48000), get(read->getInfo()).audioTime.start_time());

    const std::string movie = (dir / "tc.mov").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 24) +
                          " -f lavfi -i \"sine=r=48000:d=1\" -c:v libx264 "
                          "-c:a aac -timecode 01:00:00:00 -shortest " +
                          movie));
    read = openReader(movie);
    const auto info = get(read->getInfo());
    EXPECT_EQ(RationalTime(3600.0 * 48000, 48000), info.audioTime.start_time());
    const auto data = get(read->readAudio(
        TimeRange(RationalTime(3600.0 * 48000 + 4800, 48000), RationalTime(4800, 48000))));
    ASSERT_TRUE(data.audio);
    EXPECT_EQ(4800U, data.audio->getSampleCount());
}

TEST(FFmpegRead, FailingAudioAnswersAtOnce) {
    TempDir dir;
    const std::string fileName = (dir / "audio.wav").string();
    ASSERT_TRUE(makeMedia("-f lavfi -i \"sine=r=48000:d=1\" " + fileName));
    // Signed 8-bit output has no resampler format: the audio side fails when it starts.
    auto read = openReader(fileName, {{"FFmpeg/AudioChannelCount", "1"},
                                      {"FFmpeg/AudioDataType", "S8"},
                                      {"FFmpeg/AudioSampleRate", "48000"}});
    get(read->getInfo());
    auto future = read->readAudio(TimeRange(RationalTime(0, 48000), RationalTime(100, 48000)));
    const auto data = get(std::move(future));
    EXPECT_EQ(vl::time::invalidTime, data.time);
    EXPECT_FALSE(data.audio);
    const auto later =
        get(read->readAudio(TimeRange(RationalTime(0, 48000), RationalTime(100, 48000))));
    EXPECT_FALSE(later.audio);
}

TEST(FFmpegRead, CancelAndDestructionAnswerEveryRequest) {
    TempDir dir;
    const std::string fileName = (dir / "cancel.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 48) +
                          " -f lavfi -i \"sine=r=48000:d=2\" -c:v libx264 -c:a aac " + fileName));
    std::vector<std::future<vl::io::VideoData>> video;
    std::vector<std::future<vl::io::AudioData>> audio;
    {
        auto read = openReader(fileName);
        for (int i = 0; i < 48; ++i) {
            video.push_back(read->readVideo(RationalTime(i, 24)));
            audio.push_back(read->readAudio(
                TimeRange(RationalTime(i * 1000, 48000), RationalTime(1000, 48000))));
        }
        read->cancelRequests();
        int cancelled = 0;
        for (auto& f : video) {
            cancelled += get(std::move(f)).time == vl::time::invalidTime ? 1 : 0;
        }
        EXPECT_GT(cancelled, 0);
        video.clear();
        for (auto& f : audio) {
            get(std::move(f));
        }
        audio.clear();
        for (int i = 0; i < 48; ++i) {
            video.push_back(read->readVideo(RationalTime(i, 24)));
            audio.push_back(read->readAudio(
                TimeRange(RationalTime(i * 1000, 48000), RationalTime(1000, 48000))));
        }
    }
    for (auto& f : video) {
        get(std::move(f));
    }
    for (auto& f : audio) {
        get(std::move(f));
    }
}

TEST(FFmpegRead, MissingFileLogsAnErrorAndAnswersEmpty) {
    auto context = vl::system::Context::create();
    auto log = vl::log::System::create(context);
    TempDir dir;
    const std::string fileName = (dir / "missing.mov").string();
    auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName), {}, nullptr, log);
    const auto info = get(read->getInfo());
    EXPECT_TRUE(info.video.empty());
    EXPECT_EQ(vl::time::invalidTimeRange, info.videoTime);
    EXPECT_EQ(vl::time::invalidTime, get(read->readVideo(RationalTime(0, 24))).time);
    EXPECT_EQ(
        vl::time::invalidTime,
        get(read->readAudio(TimeRange(RationalTime(0, 48000), RationalTime(10, 48000)))).time);
    log->tick();
    int errors = 0;
    for (const auto& item : log->observeLog()->get()) {
        if (vl::log::Type::Error == item.type) {
            ++errors;
            EXPECT_NE(std::string::npos, item.message.find(fileName));
        }
    }
    EXPECT_EQ(1, errors);
}

TEST(FFmpegRead, ReadsFromMemory) {
    TempDir dir;
    const std::string fileName = (dir / "memory.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 24) + " -c:v libx264 " + fileName));
    const auto bytes = readBytes(fileName);
    auto read = vl::ffmpeg::Read::create(vl::file::Path("memory.mp4"),
                                         {vl::file::MemoryRead(bytes.data(), bytes.size())}, {},
                                         nullptr, {});
    const auto info = get(read->getInfo());
    ASSERT_EQ(1U, info.video.size());
    EXPECT_EQ(range(24), readAll(read, info));
    // A file URL is read as the local file.
    auto url = openReader("file://" + fileName);
    EXPECT_EQ(1U, get(url->getInfo()).video.size());
}

TEST(FFmpegRead, BadOptionValuesThrowFromCreate) {
    EXPECT_THROW(openReader("x.mov", {{"FFmpeg/AudioBufferSize", "2"}}), vl::error::ParseError);
    EXPECT_THROW(openReader("x.mov", {{"FFmpeg/AudioDataType", "12"}}), vl::error::ParseError);
}

TEST(FFmpegRead, ATableClaimingMillionsOfEntriesFailsWithinTheAllocationLimit) {
    // A fuzzing find: a 1.7 KB MP4 whose chunk offset table claims 117 million entries, which
    // the demuxer allocated at once (900 MB) before it found the file too short. A reader made
    // without the plugin, as the fuzz target makes it, keeps the libraries to the limit too.
    const auto bytes = readBytes(MIRELO_FUZZ_SEEDS_DIR "/ffmpeg/stco-claims-117m-chunks.mp4");
    ASSERT_FALSE(bytes.empty());
    const std::vector<vl::file::MemoryRead> memory = {
        vl::file::MemoryRead(bytes.data(), bytes.size())};
    vl::ffmpeg::Options options;
    options.threadCount = 1;
    EXPECT_THROW(vl::ffmpeg::ReadVideo("stco.mp4", memory, options), std::runtime_error);
    void* block = av_malloc(size_t(600) << 20);
    EXPECT_EQ(nullptr, block);
    av_free(block);
}

TEST(FFmpegRead, AFrameNoSeekReachesIsUnreadableAndTheReaderGoesOn) {
    // A damaged MP4 (a fuzzing find) whose frames from its middle on never decode: seeking
    // back further and further from there found nothing, and the decoder once sought for ever.
    const auto bytes = readBytes(MIRELO_FUZZ_SEEDS_DIR "/ffmpeg/damaged-seek.mp4");
    ASSERT_FALSE(bytes.empty());
    const std::vector<vl::file::MemoryRead> memory = {
        vl::file::MemoryRead(bytes.data(), bytes.size())};
    auto read = vl::ffmpeg::Read::create(vl::file::Path("damaged.mp4"), memory,
                                         {{"FFmpeg/ThreadCount", "1"}}, nullptr, {});
    const auto info = get(read->getInfo());
    ASSERT_EQ(1U, info.video.size());
    const auto start = info.videoTime.start_time();
    const auto middle =
        start + RationalTime(std::floor(info.videoTime.duration().value() / 2), start.rate());
    auto future = read->readVideo(middle);
    ASSERT_EQ(std::future_status::ready, future.wait_for(std::chrono::seconds(60)));
    try {
        future.get();
        ADD_FAILURE() << "the frame was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string("damaged.mp4: Cannot read frame ") +
                      std::to_string(static_cast<int64_t>(middle.value())),
                  e.what());
    }
    // The next request is served: the first frame is there.
    const auto first = get(read->readVideo(start));
    EXPECT_EQ(start, first.time);
    EXPECT_TRUE(first.image);

    // The decoder alone, as the fuzz target drives it: the frame throws, a seek to the start
    // decodes again.
    vl::ffmpeg::Options options;
    options.threadCount = 1;
    vl::ffmpeg::ReadVideo video("damaged.mp4", memory, options);
    video.start();
    video.seek(middle);
    EXPECT_THROW(video.process(middle), std::runtime_error);
    video.seek(start);
    while (video.isBufferEmpty() && video.process(start)) {
    }
    EXPECT_TRUE(video.popBuffer());
}

TEST(FFmpegRead, AFileCutShortGivesNoPictureForTheFramesItLacksAndLogsTheFirst) {
    auto context = vl::system::Context::create();
    auto log = vl::log::System::create(context);
    TempDir dir;
    // Every frame decodes on its own, and the index comes before the frames.
    const std::string whole = (dir / "whole.mov").string();
    ASSERT_TRUE(
        makeMedia(greyFrames(64, 48, 48) + " -c:v mjpeg -q:v 2 -movflags +faststart " + whole));
    std::vector<uint8_t> bytes = readBytes(whole);
    const std::string cut = (dir / "cut.mov").string();
    {
        std::ofstream out(cut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size() / 2));
    }
    auto read = vl::ffmpeg::Read::create(vl::file::Path(cut), {}, nullptr, log);
    const auto info = get(read->getInfo());
    ASSERT_EQ(48, static_cast<int>(info.videoTime.duration().value())) << "opens at full length";
    // The JPEG frames hold full-range luma.
    const std::vector<int> frames = readAll(read, info, true);
    // The frames that are there decode as themselves; after them nothing stands in for the
    // missing ones (a stream that only ends early keeps its last frame instead).
    int present = 0;
    while (present < 48 && frames[present] == present) {
        ++present;
    }
    ASSERT_GT(present, 5) << ::testing::PrintToString(frames);
    ASSERT_LT(present, 40);
    for (int i : {present, present + 1, 47}) {
        EXPECT_FALSE(get(read->readVideo(RationalTime(i, 24))).image) << i;
    }
    log->tick();
    std::vector<std::string> errors;
    for (const auto& item : log->observeLog()->get()) {
        if (vl::log::Type::Error == item.type &&
            item.message.find("Cannot decode frame") != std::string::npos) {
            errors.push_back(item.message);
        }
    }
    ASSERT_EQ(1U, errors.size()) << "the first failing frame only";
    EXPECT_NE(std::string::npos,
              errors[0].find(cut + ": Cannot decode frame " + std::to_string(present)))
        << errors[0];
}
