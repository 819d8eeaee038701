/*
 * Writes short synthetic movies through vl::ffmpeg::Write, reads them back and compares codec,
 * size, rate, tags and picture content, then covers refused input and a failing finish().
 * movieInfo describes the stream and makeFrame paints the pictures, hiding the frame number in the
 * grey of one half, so a decoded picture tells which frame it is. Files live in a TempDir per test
 * or case, and a writer has to be finished or destroyed before its file is opened for reading.
 */
#include "engine/ffmpeg/Write.h"

#include "engine/core/Error.h"
#include "engine/ffmpeg/Plugin.h"
#include "tests/engine/ffmpeg/Fixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <filesystem>
#include <future>

using namespace mirelo::test;
using namespace mirelo::test::ffmpeg;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::image::PixelType;

namespace {

// The 24 frames of the time range are nominal. A test below writes three frames under such an info
// and expects a duration of three.
vl::io::Info movieInfo(int w, int h, PixelType type, double rate = 24.0, float aspect = 1.F) {
    vl::io::Info info;
    info.video.push_back(vl::image::Info(vl::image::Size(w, h, aspect), type));
    info.videoTime = TimeRange(RationalTime(0, rate), RationalTime(24, rate));
    return info;
}

//! An image whose rows are grey 16 + 4 * frame in its top half (by storage order) and white
//! in the bottom half.
std::shared_ptr<vl::image::Image> makeFrame(const vl::image::Info& info, int frame) {
    auto image = vl::image::Image::create(info);
    const int channels = vl::image::getChannelCount(info.pixelType);
    const bool wide = vl::image::getBitDepth(info.pixelType) > 8;
    // Rows are taken as packed, without padding: 64 pixels of RGB_U16 make 64 * 3 * 2 = 384 bytes.
    const size_t rowBytes = static_cast<size_t>(info.size.w) * channels * (wide ? 2 : 1);
    for (int y = 0; y < info.size.h; ++y) {
        // Frame 23 gives 16 + 92 = 108, well apart from the white half. From frame 60 on the sum
        // passes 255 and would wrap in the cast below.
        const int value = y < info.size.h / 2 ? 16 + 4 * frame : 255;
        uint8_t* row = image->getData() + y * rowBytes;
        for (size_t i = 0; i < rowBytes; i += wide ? 2 : 1) {
            // The byte offset becomes a sample index first: in RGBA_U16, byte 6 is sample 3, the
            // first alpha. Alpha stays opaque so that it never carries the frame's grey.
            const bool alpha = (channels == 4) && ((i / (wide ? 2 : 1)) % 4 == 3);
            const int v = alpha ? 255 : value;
            row[i] = static_cast<uint8_t>(v);
            // The same byte in both halves scales 8 bits to 16 exactly (v * 257, so 16 becomes
            // 4112) and reads the same in either byte order.
            if (wide) {
                row[i + 1] = static_cast<uint8_t>(v);
            }
        }
    }
    return image;
}

} // namespace

TEST(FFmpegWrite, EveryProfileRoundTrips) {
    struct Case {
        std::string profile;
        std::string fileName;
        PixelType pixelType;
        std::string codec;
    };
    // The pixel types vary along with the profiles, so one, three and four channels at 8 and 16
    // bits pass through the writer's conversion.
    const std::vector<Case> cases = {
        {"", "mpeg4.mov", PixelType::RGB_U8, "mpeg4"},
        {"AOM", "aom.mp4", PixelType::RGBA_U8, "mpeg4"},
        {"h264", "h264.mp4", PixelType::RGB_U8, "h264"},
        {"ProRes", "prores.mov", PixelType::RGB_U16, "prores"},
        {"ProRes_Proxy", "proxy.mov", PixelType::RGB_U8, "prores"},
        {"ProRes_LT", "lt.mov", PixelType::L_U8, "prores"},
        {"ProRes_HQ", "hq.mov", PixelType::L_U16, "prores"},
        {"ProRes_4444", "4444.mov", PixelType::RGBA_U16, "prores"},
        {"ProRes_XQ", "xq.mov", PixelType::RGB_U8, "prores"},
        {"VP9", "vp9.webm", PixelType::RGB_U8, "vp9"},
        {"AV1", "av1.mkv", PixelType::RGB_U8, "av1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile + " " + c.fileName);
        const bool optional = c.codec == "av1" || c.codec == "vp9";
        if (optional &&
            !avcodec_find_encoder(c.codec == "av1" ? AV_CODEC_ID_AV1 : AV_CODEC_ID_VP9)) {
            // Optional encoders: the writer reports "Cannot find encoder" without them.
            continue;
        }
        TempDir dir;
        const std::string fileName = (dir / c.fileName).string();
        const auto info = movieInfo(64, 64, c.pixelType);
        vl::io::Options options;
        // An empty name leaves the option unset, which selects the default. Passing an empty
        // string as the option is an error, as RefusesWhatItCannotWrite shows.
        if (!c.profile.empty()) {
            options["FFmpeg/WriteProfile"] = c.profile;
        }
        {
            auto write = vl::ffmpeg::Write::create(vl::file::Path(fileName), info, options, {});
            for (int frame = 0; frame < 24; ++frame) {
                write->writeVideo(RationalTime(frame, 24), makeFrame(info.video[0], frame));
            }
            // Called explicitly so that an error while draining the encoder or closing the file
            // fails the test here, before the reader opens the file.
            write->finish();
        }
        auto read = openReader(fileName);
        const auto readInfo = read->getInfo().get();
        ASSERT_EQ(1U, readInfo.video.size());
        EXPECT_EQ(64, readInfo.video[0].size.w);
        EXPECT_EQ(c.codec, readInfo.tags.at("Video Codec"));
        EXPECT_EQ(24.0, readInfo.videoTime.duration().rate());
        // First, second, middle and last frame: an offset at either end or a drift along the movie
        // would show.
        for (int frame : {0, 1, 12, 23}) {
            const auto data = read->readVideo(RationalTime(frame, 24)).get();
            ASSERT_TRUE(data.image) << frame;
            // The bottom half of the stored image is the top of the movie.
            const double topValue = valueAt(data.image, 0, 4);
            // Rows 4 and 44 lie well inside their halves, which meet at row 32, so compression
            // artefacts along that edge hardly touch them.
            const double bottomValue = valueAt(data.image, 0, 44);
            // White is 235 in legal range and 255 in full range, so one bound serves both.
            EXPECT_GT(topValue, 200);
            // Movies hold legal-range YUV: read as YUV the codes stay legal, read as RGB they
            // are full range again.
            const bool yuv = vl::image::isPlanarYUV(data.image->getPixelType());
            // Frame 12 is painted 16 + 48 = 64, stored as about 71 in legal range, and (71 - 16) *
            // 255 / 219 gives 64 again. One frame of tolerance absorbs the coding loss.
            EXPECT_NEAR(frame, frameFromLuma(yuv ? (bottomValue - 16) * 255 / 219 : bottomValue),
                        1);
        }
    }
}

TEST(FFmpegWrite, TimeBaseAndAspectFollowTheInfo) {
    TempDir dir;
    const std::string fileName = (dir / "ntsc.mov").string();
    auto info = movieInfo(64, 48, PixelType::RGB_U8, 24000.0 / 1001.0, 2.F);
    info.tags["comment"] = "written here";
    {
        // No finish() here: the writer's destruction at the end of the scope has to complete the
        // file, since the reader opens it next.
        auto write = vl::ffmpeg::Write::create(vl::file::Path(fileName), info, {}, {});
        for (int frame = 0; frame < 3; ++frame) {
            write->writeVideo(RationalTime(frame, 24000.0 / 1001.0),
                              makeFrame(info.video[0], frame));
        }
    }
    auto read = openReader(fileName);
    const auto readInfo = read->getInfo().get();
    ASSERT_EQ(1U, readInfo.video.size());
    EXPECT_FLOAT_EQ(2.F, readInfo.video[0].size.pixelAspectRatio);
    EXPECT_NEAR(23.976, readInfo.videoTime.duration().rate(), 0.001);
    EXPECT_EQ("written here", readInfo.tags.at("comment"));
    // The length follows the frames written, not the 24 in the info.
    EXPECT_EQ(3.0, readInfo.videoTime.duration().value());
}

TEST(FFmpegWrite, RefusesWhatItCannotWrite) {
    TempDir dir;
    const std::string fileName = (dir / "bad.mov").string();
    // An empty Info has no video entry to take size and pixel type from.
    EXPECT_THROW(vl::ffmpeg::Write::create(vl::file::Path(fileName), vl::io::Info(), {}, {}),
                 std::runtime_error);
    EXPECT_THROW(vl::ffmpeg::Write::create(vl::file::Path(fileName),
                                           movieInfo(64, 48, PixelType::RGB_U8),
                                           {{"FFmpeg/WriteProfile", "ProRes_HQX"}}, {}),
                 vl::error::ParseError);
    // A profile that is given must name one; only a missing option falls back to the default.
    EXPECT_THROW(vl::ffmpeg::Write::create(vl::file::Path(fileName),
                                           movieInfo(64, 48, PixelType::RGB_U8),
                                           {{"FFmpeg/WriteProfile", ""}}, {}),
                 vl::error::ParseError);
    // None of the three refusals above may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(fileName));
    // Planar YUV is refused as a source twice: here as the declared type, and below for a single
    // picture that departs from a valid info.
    EXPECT_THROW(vl::ffmpeg::Write::create(vl::file::Path(fileName),
                                           movieInfo(64, 48, PixelType::YUV_420P_U8), {}, {}),
                 std::runtime_error);
    auto info = movieInfo(64, 48, PixelType::RGB_U8);
    auto write = vl::ffmpeg::Write::create(vl::file::Path(fileName), info, {}, {});
    // A try block instead of EXPECT_THROW, because the message matters too: it has to lead with
    // the file name.
    try {
        write->writeVideo(RationalTime(0, 24),
                          vl::image::Image::create(64, 48, PixelType::YUV_420P_U8));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(fileName + ": Incompatible pixel type", std::string(e.what()));
    }
}

TEST(FFmpegWrite, FinishReportsFailuresAndRemovesThePartialFile) {
    TempDir dir;
    const auto fileName = dir / "repeat.mp4";
    const auto info = movieInfo(64, 64, PixelType::RGB_U8);
    // The upper-case name selects the same profile as "h264" above, as labels are read ignoring
    // case.
    auto write = vl::ffmpeg::Write::create(vl::file::Path(fileName.string()), info,
                                           {{"FFmpeg/WriteProfile", "H264"}}, {});
    // The encoder holds the frames back; the muxer refuses their repeated times when they are
    // drained at the end.
    for (int i = 0; i < 3; ++i) {
        write->writeVideo(RationalTime(1, 24), makeFrame(info.video[0], 0));
    }
    // Shows that the file was really created, so its absence below is due to finish() removing it.
    EXPECT_TRUE(std::filesystem::exists(fileName));
    EXPECT_THROW(write->finish(), std::runtime_error);
    // The writer is still alive at this point, so the removal cannot be left to its destructor.
    EXPECT_FALSE(std::filesystem::exists(fileName));
}
