// Movies made by the ffmpeg command line, read through the reader and compared with what the
// command line decodes from the same file: frame by frame in the same pixel format, after
// random seeks and read backwards, with the start times ffprobe reports.
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/ffmpeg/Plugin.h"
#include "engine/io/Cache.h"
#include "tests/engine/ffmpeg/Fixtures.h"
#include "tests/support/Beeps.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <utility>

using namespace mirelo::test;
using namespace mirelo::test::ffmpeg;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::image::PixelType;
using vl::image::VideoLevels;
using vl::image::YUVCoefficients;

namespace {

std::string capture(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n = 0;
        while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) {
            out.append(buf.data(), n);
        }
        pclose(f);
    }
    return out;
}

//! What ffprobe gives for the entries of a stream ("stream=start_time,time_base",
//! "frame=best_effort_timestamp_time", or both joined by ':'), key and value in its order, from
//! one run of it.
std::vector<std::pair<std::string, std::string>>
probe(const std::string& fileName, const std::string& stream, const std::string& entries) {
    std::istringstream ss(capture("ffprobe -v error -select_streams " + stream + " -show_entries " +
                                  entries + " -of default=noprint_wrappers=1 " + fileName));
    std::vector<std::pair<std::string, std::string>> out;
    std::string line;
    while (std::getline(ss, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            out.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return out;
}

//! The numbers given for a key, in order; a frame without a timestamp ("N/A") reads as NaN.
std::vector<double> numbers(const std::vector<std::pair<std::string, std::string>>& values,
                            const std::string& key) {
    std::vector<double> out;
    for (const auto& [name, field] : values) {
        if (name != key) {
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(field.c_str(), &end);
        if (!field.empty() && end && '\0' == *end) {
            out.push_back(value);
        } else if ("N/A" == field) {
            out.push_back(NAN);
        }
    }
    return out;
}

//! The frames the command line decodes, every one as it comes, in a pixel format.
struct Reference {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int w = 0;
    int h = 0;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<double> times; //!< presentation times in seconds
    //! The stream's start times (a transport stream lists its streams again under its program)
    //! and the tick of its time base, in seconds.
    std::vector<double> starts;
    double tick = 0.0;
};

Reference decode(const std::string& fileName, const std::string& pixelFormat, int w, int h,
                 const std::string& filter) {
    Reference out;
    out.format = av_get_pix_fmt(pixelFormat.c_str());
    out.w = w;
    out.h = h;
    const std::string rawName = fileName + "." + pixelFormat;
    EXPECT_TRUE(makeMedia("-i " + fileName + " -map 0:v:0 -fps_mode passthrough " +
                          (filter.empty() ? "" : "-vf " + filter + " ") + "-f rawvideo -pix_fmt " +
                          pixelFormat + " " + rawName));
    const auto raw = readBytes(rawName);
    const size_t size = static_cast<size_t>(av_image_get_buffer_size(out.format, w, h, 1));
    for (size_t i = 0; size > 0 && i + size <= raw.size(); i += size) {
        out.frames.emplace_back(raw.begin() + i, raw.begin() + i + size);
    }
    const auto probed =
        probe(fileName, "v:0", "stream=start_time,time_base:frame=best_effort_timestamp_time");
    out.times = numbers(probed, "best_effort_timestamp_time");
    out.starts = numbers(probed, "start_time");
    for (const auto& [name, value] : probed) {
        if ("time_base" == name && value.find('/') != std::string::npos) {
            out.tick = 1.0 / std::atof(value.substr(value.find('/') + 1).c_str());
            break;
        }
    }
    EXPECT_EQ(out.frames.size(), out.times.size());
    return out;
}

//! The reference frame shown at a frame index: the frame current at that time, the last one
//! whose presentation time (counted from the start) is not after it; the times are stored to
//! the nearest tick of the time base.
int expectedFrame(const Reference& ref, double start, double speed, int index, double tick) {
    int out = -1;
    for (size_t k = 0; k < ref.times.size(); ++k) {
        if (ref.times[k] - start <= index / speed + tick / 2.0 + 1e-6) {
            out = static_cast<int>(k);
        }
    }
    return out;
}

//! The largest difference between the image's samples and the reference frame's, in the
//! reference's bit depth; samples are compared row by row over the visible width only, the
//! image's rows and pixels in the order its layout's mirrors give.
int compare(const std::shared_ptr<vl::image::Image>& image, const Reference& ref, size_t frame) {
    const vl::image::Mirror mirror = image->getInfo().layout.mirror;
    const auto planes = vl::image::getPlanes(image->getInfo());
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(ref.format);
    uint8_t* data[4] = {};
    int linesize[4] = {};
    av_image_fill_arrays(data, linesize, ref.frames[frame].data(), ref.format, ref.w, ref.h, 1);
    const int refDepth = desc->comp[0].depth;
    const bool refWide = refDepth > 8;
    const bool wide = vl::image::getBitDepth(image->getPixelType()) > 8;
    const int codeBits = image->getInfo().unscaledCodes ? image->getInfo().sampleBits : 0;
    int out = 0;
    for (size_t p = 0; p < planes.size(); ++p) {
        const auto& plane = planes[p];
        for (int y = 0; y < plane.size.h; ++y) {
            const int row = mirror.y ? y : plane.size.h - 1 - y;
            const uint8_t* a = image->getData() + plane.offset + row * plane.rowByteCount;
            const uint8_t* b = data[p] + y * linesize[p];
            const size_t samples = plane.rowByteCount / (wide ? 2 : 1);
            const size_t channels = samples / static_cast<size_t>(plane.size.w);
            for (size_t x = 0; x < samples; ++x) {
                const size_t s =
                    mirror.x ? samples - channels - x / channels * channels + x % channels : x;
                int va = wide ? (a[s * 2] | (a[s * 2 + 1] << 8)) : a[s];
                if (wide && codeBits > 0) {
                    // Codes kept as decoded, on the reference's depth.
                    va = codeBits >= refDepth ? va >> (codeBits - refDepth)
                                              : va << (refDepth - codeBits);
                } else if (wide) {
                    va >>= 16 - refDepth;
                } else if (refWide) {
                    va <<= refDepth - 8;
                }
                const int vb = refWide ? (b[x * 2] | (b[x * 2 + 1] << 8)) : b[x];
                out = std::max(out, std::abs(va - vb));
            }
        }
    }
    return out;
}

struct Case {
    std::string name;
    std::string args;
    std::string referenceFormat;
    PixelType pixelType;
    VideoLevels levels;
    YUVCoefficients coefficients;
    int tolerance = 0; //!< in the reference's code values
    int w = 64;
    int h = 48;
    std::string referenceFilter = {};
    //! The rotation written into the stream's display matrix by a remux, and the reader's
    //! "Video Rotation" then.
    std::string rotate = {};
    std::string rotation = {};
};

std::string frames(int w, int h, int rate, int count, const std::string& filters = {}) {
    return "-f lavfi -i \"testsrc2=s=" + std::to_string(w) + "x" + std::to_string(h) +
           ":r=" + std::to_string(rate) + (filters.empty() ? "" : "," + filters) + "\" -frames:v " +
           std::to_string(count);
}

} // namespace

TEST(FFmpegReadCompare, FramesEqualTheCommandLineDecoder) {
    const std::string alpha = "format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='4*X'";
    const std::vector<Case> cases = {
        {"offset.mp4", frames(64, 48, 24, 48) + " -c:v libx264 -g 12 -bf 2 -output_ts_offset 2",
         "yuv420p", PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::BT601},
        {"offset.ts", frames(64, 48, 24, 48) + " -c:v libx264 -g 12 -bf 2 -output_ts_offset 2",
         "yuv420p", PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::BT601},
        {"program.mpg", frames(64, 48, 25, 50) + " -c:v mpeg2video -g 12 -bf 2 -f vob", "yuv420p",
         PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::BT601},
        {"vfr.mp4",
         frames(64, 48, 24, 48, "select='not(eq(mod(n\\,3)\\,1))'") +
             " -fps_mode vfr -c:v libx264 -g 12 -bf 2",
         "yuv420p", PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::BT601},
        {"yuvj420p.avi", frames(64, 48, 24, 12) + " -c:v mjpeg -pix_fmt yuvj420p", "yuvj420p",
         PixelType::YUV_420P_U8, VideoLevels::FullRange, YUVCoefficients::BT601},
        {"yuvj422p.avi", frames(64, 48, 24, 12) + " -c:v mjpeg -pix_fmt yuvj422p", "yuvj422p",
         PixelType::YUV_422P_U8, VideoLevels::FullRange, YUVCoefficients::BT601},
        {"qtrle.mov", frames(64, 48, 24, 12, alpha) + " -c:v qtrle -pix_fmt argb", "rgba",
         PixelType::RGBA_U8, VideoLevels::FullRange, YUVCoefficients::REC709},
        {"png48.mov", frames(64, 48, 24, 12, "format=rgb48be") + " -c:v png", "rgb48le",
         PixelType::RGB_U16, VideoLevels::FullRange, YUVCoefficients::REC709},
        {"ffv1rgb.mkv", frames(64, 48, 24, 12) + " -c:v ffv1 -pix_fmt gbrp16le", "rgb48le",
         PixelType::RGB_U16, VideoLevels::FullRange, YUVCoefficients::REC709},
        {"sd422.mp4",
         frames(720, 480, 24, 24) + " -c:v libx264 -pix_fmt yuv422p -colorspace smpte170m " +
             "-color_primaries smpte170m -color_trc smpte170m",
         "yuv422p", PixelType::YUV_422P_U8, VideoLevels::LegalRange, YUVCoefficients::BT601, 0, 720,
         480},
        {"h264_10.mp4", frames(64, 48, 24, 24) + " -c:v libx264 -bf 2 -pix_fmt yuv420p10le",
         "yuv420p10le", PixelType::YUV_420P_U16, VideoLevels::LegalRange, YUVCoefficients::BT601},
        // With alpha, the planes as decoded; untagged, drawn with the matrix the command line
        // converts them with.
        {"prores4444a.mov",
         frames(64, 48, 24, 3, alpha) + " -c:v prores_ks -profile:v 4444 -pix_fmt yuva444p12le",
         "yuva444p12le", PixelType::YUVA_444P_U16, VideoLevels::LegalRange, YUVCoefficients::BT601},
        {"prores4444a709.mov",
         frames(64, 48, 24, 3, alpha) +
             " -vf setparams=colorspace=bt709 -c:v prores_ks -profile:v 4444 -pix_fmt "
             "yuva444p10le",
         "yuva444p12le", PixelType::YUVA_444P_U16, VideoLevels::LegalRange,
         YUVCoefficients::REC709},
        {"prores4444ahd.mov",
         frames(1280, 720, 24, 2, alpha) + " -c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le",
         "yuva444p12le", PixelType::YUVA_444P_U16, VideoLevels::LegalRange, YUVCoefficients::BT601,
         0, 1280, 720},
        {"prores4444.mov",
         frames(64, 48, 24, 3) + " -c:v prores_ks -profile:v 4444 -pix_fmt yuv444p10le",
         "yuv444p12le", PixelType::YUV_444P_U16, VideoLevels::LegalRange, YUVCoefficients::BT601},
        {"prores422.mov", frames(64, 48, 24, 3) + " -c:v prores_ks -profile:v 3", "yuv422p10le",
         PixelType::YUV_422P_U16, VideoLevels::LegalRange, YUVCoefficients::BT601},
        {"hevc.mp4", frames(64, 48, 24, 3) + " -c:v libx265 -x265-params log-level=error",
         "yuv420p", PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::BT601},
        {"dnxhd.mov", frames(1280, 720, 24, 2) + " -c:v dnxhd -b:v 110M -pix_fmt yuv422p",
         "yuv422p", PixelType::YUV_422P_U8, VideoLevels::LegalRange, YUVCoefficients::REC709, 0,
         1280, 720},
        {"dnxhr.mov",
         frames(256, 144, 24, 3) + " -c:v dnxhd -profile:v dnxhr_hqx -pix_fmt " + "yuv422p10le",
         "yuv422p10le", PixelType::YUV_422P_U16, VideoLevels::LegalRange, YUVCoefficients::REC709,
         0, 256, 144},
        {"png.mov", frames(64, 48, 24, 3) + " -c:v png", "rgb24", PixelType::RGB_U8,
         VideoLevels::FullRange, YUVCoefficients::REC709},
        // Untagged YUV is BT.601 below 720 lines (as all the small pictures above), BT.709
        // from there up; a tag is kept whatever the height.
        {"hd.mp4", frames(1280, 720, 24, 2) + " -c:v libx264 -pix_fmt yuv420p", "yuv420p",
         PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::REC709, 0, 1280, 720},
        {"sd709.mp4", frames(64, 48, 24, 2) + " -c:v libx264 -pix_fmt yuv420p -colorspace bt709",
         "yuv420p", PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::REC709},
        // Phone movies: the display matrix turns the picture as the command line turns it;
        // 4:2:2 turned a quarter has its chroma at full resolution.
        {"rotate90.mp4", frames(64, 48, 24, 3) + " -c:v libx264 -pix_fmt yuv420p", "yuv420p",
         PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::BT601, 0, 48, 64, "",
         "90", "90° counterclockwise"},
        {"rotate270.mov", frames(66, 50, 24, 3) + " -c:v libx264 -pix_fmt yuv420p", "yuv420p",
         PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::BT601, 0, 50, 66, "",
         "270", "90° clockwise"},
        {"rotate180.mp4", frames(64, 48, 24, 3) + " -c:v libx264 -pix_fmt yuv420p", "yuv420p",
         PixelType::YUV_420P_U8, VideoLevels::LegalRange, YUVCoefficients::BT601, 0, 64, 48, "",
         "180", "180°"},
        {"rotate90rgb.mov", frames(64, 48, 24, 3) + " -c:v png", "rgb24", PixelType::RGB_U8,
         VideoLevels::FullRange, YUVCoefficients::REC709, 0, 48, 64, "", "90",
         "90° counterclockwise"},
        {"rotate90prores.mov", frames(64, 48, 24, 3) + " -c:v prores_ks -profile:v 3",
         "yuv444p16le", PixelType::YUV_444P_U16, VideoLevels::LegalRange, YUVCoefficients::BT601, 0,
         48, 64, "", "90", "90° counterclockwise"},
        // Rows of a length that is no whole number of vectors: the widening's last samples.
        {"ffv1_10_odd.mkv",
         frames(67, 49, 24, 3, "format=rgb24") + " -c:v ffv1 -pix_fmt yuv444p10le", "yuv444p10le",
         PixelType::YUV_444P_U16, VideoLevels::LegalRange, YUVCoefficients::BT601, 0, 67, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fileName = (dir / c.name).string();
        if (c.rotate.empty()) {
            ASSERT_TRUE(makeMedia(c.args + " " + fileName));
        } else {
            const std::string stored = (dir / ("stored-" + c.name)).string();
            ASSERT_TRUE(makeMedia(c.args + " " + stored));
            ASSERT_TRUE(makeMedia("-i " + stored + " -c copy -metadata:s:v:0 rotate=" + c.rotate +
                                  " " + fileName));
        }
        const auto reference = decode(fileName, c.referenceFormat, c.w, c.h, c.referenceFilter);
        ASSERT_FALSE(reference.frames.empty());
        const auto& starts = reference.starts;
        const double tick = reference.tick;
        ASSERT_FALSE(starts.empty());

        auto read = openReader(fileName);
        const auto info = get(read->getInfo());
        ASSERT_EQ(1U, info.video.size());
        EXPECT_EQ(c.pixelType, info.video[0].pixelType);
        EXPECT_EQ(c.levels, info.video[0].videoLevels);
        EXPECT_EQ(c.coefficients, info.video[0].yuvCoefficients);
        EXPECT_EQ(c.w, info.video[0].size.w);
        EXPECT_EQ(c.h, info.video[0].size.h);
        const auto rotation = info.tags.find("Video Rotation");
        EXPECT_EQ(c.rotation, rotation != info.tags.end() ? rotation->second : std::string());
        // YUV codes of 9 to 15 bits in 16-bit samples carry their depth, which sets their levels:
        // the depth of the stream's own codes, as ffprobe names its pixel format.
        std::string streamFormat;
        for (const auto& [key, value] : probe(fileName, "v:0", "stream=pix_fmt")) {
            streamFormat = value;
        }
        const AVPixFmtDescriptor* stream =
            av_pix_fmt_desc_get(av_get_pix_fmt(streamFormat.c_str()));
        ASSERT_NE(stream, nullptr) << streamFormat;
        const int depth = stream->comp[0].depth;
        EXPECT_EQ(vl::image::isPlanarYUV(c.pixelType) && !(stream->flags & AV_PIX_FMT_FLAG_RGB) &&
                          depth > 8 && depth < 16
                      ? depth
                      : 0,
                  info.video[0].sampleBits);
        const auto start = info.videoTime.start_time();
        const double speed = start.rate();
        EXPECT_NEAR(starts[0], start.to_seconds(), 1e-6);
        const int count = static_cast<int>(info.videoTime.duration().value());
        auto ref = reference;
        for (size_t k = 1; k < ref.times.size(); ++k) {
            if (std::isnan(ref.times[k])) {
                // A frame without a timestamp follows the one before it.
                ref.times[k] = ref.times[k - 1] + 1.0 / speed;
            }
        }
        // Every frame of the file is reachable.
        std::vector<bool> reached(ref.frames.size(), false);

        auto check = [&](const std::shared_ptr<vl::ffmpeg::Read>& reader, int index,
                         const std::string& how) {
            const auto data = get(reader->readVideo(start + RationalTime(index, speed)));
            const int frame = expectedFrame(ref, starts[0], speed, index, tick);
            ASSERT_GE(frame, 0);
            ASSERT_TRUE(data.image) << how << " " << index;
            if (compare(data.image, ref, frame) > c.tolerance) {
                int match = -1;
                for (size_t k = 0; k < ref.frames.size() && match < 0; ++k) {
                    if (compare(data.image, ref, k) <= c.tolerance) {
                        match = static_cast<int>(k);
                    }
                }
                ADD_FAILURE() << how << " " << index << ": frame " << match << " instead of "
                              << frame;
            }
            reached[frame] = true;
        };
        for (int i = 0; i < count; ++i) {
            check(read, i, "in order");
        }
        // Every frame within the duration is reachable (a program stream's duration is the
        // demuxer's estimate and may end a few frames early).
        reached.resize(std::min(reached.size(), static_cast<size_t>(count)));
        EXPECT_EQ(std::vector<bool>(reached.size(), true), reached);
        EXPECT_EQ(0U, read->getVideoSeekCount());

        std::mt19937 random(static_cast<unsigned>(count));
        std::uniform_int_distribution<int> pick(0, count - 1);
        auto seeking = openReader(fileName);
        for (int i = 0; i < 20; ++i) {
            check(seeking, pick(random), "random");
        }
        auto backwards = openReader(fileName);
        for (int i = count - 1; i >= 0; --i) {
            check(backwards, i, "backwards");
        }
        EXPECT_FALSE(get(backwards->readVideo(start + RationalTime(count, speed))).image);
    }
}

TEST(FFmpegReadCompare, VariableRateShowsTheFrameCurrentAtEachTime) {
    // 39 frames at irregular times over two seconds, with B-frames, in millisecond timestamps.
    // At each time the frame shown is the last one whose presentation time is not after it:
    // what the fps filter gives when it rounds each frame's time up to an output time
    // (rounding down or to the nearest shows frames before they are due).
    TempDir dir;
    const std::string fileName = (dir / "vfr.mkv").string();
    ASSERT_TRUE(makeMedia(
        "-f lavfi -i \"color=c=black:s=64x36:r=24,format=yuv420p,geq=lum='16+4*N':cb=128:cr=128,"
        "settb=1/24000,setpts='(N*1.23+0.45*sin(N*1.7))*1000'\" -frames:v 39 -c:v libx264 "
        "-bf 2 -g 12 -r 24 -fps_mode passthrough -enc_time_base 1/24000 " +
        fileName));
    Reference ref;
    ref.format = AV_PIX_FMT_YUV420P;
    ref.w = 64;
    ref.h = 36;
    const std::string rawName = fileName + ".yuv";
    ASSERT_TRUE(makeMedia("-i " + fileName + " -vf fps=24:round=up -f rawvideo -pix_fmt yuv420p " +
                          rawName));
    const auto raw = readBytes(rawName);
    const size_t size = 64 * 36 * 3 / 2;
    for (size_t i = 0; i + size <= raw.size(); i += size) {
        ref.frames.emplace_back(raw.begin() + i, raw.begin() + i + size);
    }
    auto read = openReader(fileName);
    const auto info = get(read->getInfo());
    const auto start = info.videoTime.start_time();
    ASSERT_EQ(24.0, start.rate());
    // The filter holds the last frame one time further than the two seconds.
    const int count = static_cast<int>(info.videoTime.duration().value());
    EXPECT_EQ(48, count);
    ASSERT_LE(static_cast<size_t>(count), ref.frames.size());
    auto check = [&](const std::shared_ptr<vl::ffmpeg::Read>& reader, int index,
                     const std::string& how) {
        const auto data = get(reader->readVideo(start + RationalTime(index, 24)));
        ASSERT_TRUE(data.image) << how << " " << index;
        if (compare(data.image, ref, index) != 0) {
            int match = -1;
            for (size_t k = 0; k < ref.frames.size() && match < 0; ++k) {
                if (0 == compare(data.image, ref, k)) {
                    match = static_cast<int>(k);
                }
            }
            ADD_FAILURE() << how << " " << index << ": the frame of " << match;
        }
    };
    for (int i = 0; i < count; ++i) {
        check(read, i, "in order");
    }
    std::mt19937 random(48);
    std::uniform_int_distribution<int> pick(0, count - 1);
    auto seeking = openReader(fileName);
    for (int i = 0; i < 30; ++i) {
        check(seeking, pick(random), "random");
    }
    auto backwards = openReader(fileName);
    for (int i = count - 1; i >= 0; --i) {
        check(backwards, i, "backwards");
    }
}

TEST(FFmpegReadCompare, ThreadedConversionEqualsOneThread) {
    // 4:2:2 H.264 converted to RGB by a scaler on several threads gives what one thread gives.
    TempDir dir;
    const std::string fileName = (dir / "sd422.mp4").string();
    ASSERT_TRUE(makeMedia(frames(720, 480, 24, 24) + " -c:v libx264 -pix_fmt yuv422p " +
                          "-colorspace smpte170m " + fileName));
    auto threaded = openReader(fileName, {{"FFmpeg/YUVToRGBConversion", "1"}});
    auto single =
        openReader(fileName, {{"FFmpeg/YUVToRGBConversion", "1"}, {"FFmpeg/ThreadCount", "1"}});
    for (int i = 0; i < 24; ++i) {
        const auto a = get(threaded->readVideo(RationalTime(i, 24)));
        const auto b = get(single->readVideo(RationalTime(i, 24)));
        ASSERT_TRUE(a.image && b.image);
        ASSERT_EQ(PixelType::RGB_U8, a.image->getPixelType());
        EXPECT_EQ(VideoLevels::FullRange, a.image->getInfo().videoLevels);
        EXPECT_EQ(0,
                  std::memcmp(a.image->getData(), b.image->getData(), a.image->getDataByteCount()))
            << i;
    }
}

TEST(FFmpegReadCompare, AudioAfterASeekEqualsAnInOrderRead) {
    struct AudioCase {
        std::string name;
        std::string args;
    };
    const std::vector<AudioCase> cases = {
        {"offset.ts", "-f lavfi -i testsrc2=s=64x48:r=24:d=3 -f lavfi -i sine=f=440:r=48000:d=3 " +
                          std::string("-c:v libx264 -c:a aac -output_ts_offset 2")},
        {"aac.mp4", "-f lavfi -i sine=f=440:r=48000:d=3 -c:a aac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fileName = (dir / c.name).string();
        ASSERT_TRUE(makeMedia(c.args + " " + fileName));
        const auto starts = numbers(probe(fileName, "a:0", "stream=start_time"), "start_time");
        // A transport stream lists its streams again under its program.
        ASSERT_FALSE(starts.empty());
        auto read = openReader(fileName);
        const auto info = get(read->getInfo());
        ASSERT_EQ(vl::audio::DataType::F32, info.audio.dataType);
        const double rate = static_cast<double>(info.audio.sampleRate);
        EXPECT_NEAR(starts[0], info.audioTime.start_time().to_seconds(), 1.0 / rate);

        // Blocks of a quarter second, read in order, then in a shuffled order.
        const auto start = info.audioTime.start_time();
        const int block = static_cast<int>(rate / 4);
        const int blocks = static_cast<int>(info.audioTime.duration().value()) / block - 1;
        ASSERT_GT(blocks, 4);
        auto range = [&](int i) {
            return TimeRange(start + RationalTime(static_cast<double>(i) * block, rate),
                             RationalTime(block, rate));
        };
        std::vector<std::shared_ptr<vl::audio::Audio>> inOrder;
        for (int i = 0; i < blocks; ++i) {
            inOrder.push_back(get(read->readAudio(range(i))).audio);
            ASSERT_TRUE(inOrder.back());
        }
        std::vector<int> order;
        for (int i = blocks - 1; i >= 1; i -= 2) {
            order.push_back(i);
        }
        auto seeking = openReader(fileName);
        for (int i : order) {
            const auto data = get(seeking->readAudio(range(i)));
            ASSERT_TRUE(data.audio);
            const auto* a = reinterpret_cast<const float*>(data.audio->getData());
            const auto* b = reinterpret_cast<const float*>(inOrder[i]->getData());
            float diff = 0.F;
            for (size_t s = 0; s < data.audio->getSampleCount() * info.audio.channelCount; ++s) {
                diff = std::max(diff, std::abs(a[s] - b[s]));
            }
            EXPECT_LT(diff, 1e-4F) << "block " << i;
        }
        EXPECT_EQ(order.size(), seeking->getAudioSeekCount());
    }
}

TEST(FFmpegReadCompare, AudioWithMissingPacketsIsPlacedByItsTimestamps) {
    // One AAC packet in four dropped between the beeps: the stream's timestamps keep the gaps,
    // so every beep stays at its whole second (the gaps are silence), read in order, and also
    // when a second in between is answered by the cache that another reader of the movie
    // filled.
    TempDir dir;
    const std::string fileName = (dir / "drops.mov").string();
    ASSERT_TRUE(makeMedia(
        "-f lavfi -i \"aevalsrc='0.5*sin(2*PI*1000*t)*lt(mod(t,1),1/24)':s=48000:d=8\" -c:a aac "
        "-b:a 128k -bsf:a \"noise=drop='eq(mod(n\\,4)\\,3)*gt(mod(pts*tb\\,1)\\,0.15)*"
        "lt(mod(pts*tb\\,1)\\,0.85)'\" " +
        fileName));
    const auto durations = numbers(probe(fileName, "a:0", "packet=duration"), "duration");
    ASSERT_GT(std::count(durations.begin(), durations.end(), 2048.0), 40)
        << "the movie lacks its gaps";
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "a second from the cache" : "in order");
        std::shared_ptr<vl::io::Cache> cache;
        if (cached) {
            cache = vl::io::Cache::create();
            auto other = vl::ffmpeg::Read::create(vl::file::Path(fileName), {}, cache, {});
            const auto info = get(other->getInfo());
            const double rate = static_cast<double>(info.audio.sampleRate);
            ASSERT_TRUE(get(other->readAudio(TimeRange(info.audioTime.start_time() +
                                                           RationalTime(2.0 * rate, rate),
                                                       RationalTime(rate, rate))))
                            .audio);
        }
        auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName), {}, cache, {});
        const auto info = get(read->getInfo());
        ASSERT_EQ(vl::audio::DataType::F32, info.audio.dataType);
        const double rate = static_cast<double>(info.audio.sampleRate);
        const size_t channels = info.audio.channelCount;
        std::vector<float> samples;
        for (int s = 0; s < 8; ++s) {
            const auto data = get(read->readAudio(
                TimeRange(info.audioTime.start_time() + RationalTime(s * rate, rate),
                          RationalTime(rate, rate))));
            ASSERT_TRUE(data.audio);
            ASSERT_EQ(static_cast<size_t>(rate), data.audio->getSampleCount());
            const auto* p = reinterpret_cast<const float*>(data.audio->getData());
            samples.insert(samples.end(), p, p + data.audio->getSampleCount() * channels);
        }
        const auto beeps = findBeeps(samples.data(), samples.size() / channels, channels, rate);
        ASSERT_EQ(8U, beeps.size()) << beepTimes(beeps, rate);
        for (size_t i = 0; i < beeps.size(); ++i) {
            // The encoder's ringing starts a beep up to a few milliseconds early.
            EXPECT_NEAR(static_cast<double>(i), beeps[i].seconds(rate), 0.004)
                << beepTimes(beeps, rate);
        }
    }
}

TEST(FFmpegReadCompare, FFmpegMessagesGoToTheReadersOwnLog) {
    // Damaged H.264 makes the decoder complain; the complaints belong to the reader's log,
    // not to the log of the newest plugin.
    TempDir dir;
    const std::string fileName = (dir / "damaged.mkv").string();
    ASSERT_TRUE(makeMedia(frames(320, 240, 24, 48) + " -c:v libx264 -g 48 " + fileName));
    auto bytes = readBytes(fileName);
    for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 4096 && i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    {
        std::ofstream f(fileName, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    auto pluginContext = vl::system::Context::create();
    auto pluginLog = vl::log::System::create(pluginContext);
    auto plugin = vl::ffmpeg::Plugin::create(nullptr, pluginLog);
    auto readerContext = vl::system::Context::create();
    auto readerLog = vl::log::System::create(readerContext);
    {
        auto read = vl::ffmpeg::Read::create(vl::file::Path(fileName), {}, nullptr, readerLog);
        for (int i = 0; i < 48; ++i) {
            get(read->readVideo(RationalTime(i, 24)));
        }
    }
    auto count = [](const std::shared_ptr<vl::log::System>& log) {
        log->tick();
        int out = 0;
        for (const auto& item : log->observeLog()->get()) {
            out += "vl::io::ffmpeg::Plugin" == item.prefix &&
                   item.message.find("Codecs:") == std::string::npos;
        }
        return out;
    };
    EXPECT_GT(count(readerLog), 0);
    EXPECT_EQ(0, count(pluginLog));
}

// Where the image holds the picture as the decoder writes it and the decoder has threads, the
// decoder writes into the image's own storage (which says how many rows of whole blocks it
// keeps); a decoder on one thread alone writes into its own pictures, copied out as each is
// decoded. The frames handed out stay as decoded while the decoder goes on, also for a
// decoder that updates the picture before, and equal the command line's.
TEST(FFmpegReadCompare, DecodersWriteIntoTheImagesTheyHandOutAndLeaveThemBe) {
    struct InPlace {
        std::string name;
        std::string args;
        std::string referenceFormat;
        int w;
        int h;
        bool inPlace;
    };
    const std::vector<InPlace> cases = {
        {"h264.mp4", frames(1280, 720, 24, 24) + " -c:v libx264 -g 12 -bf 2", "yuv420p", 1280, 720,
         true},
        {"dnxhd.mov", frames(1280, 720, 24, 4) + " -c:v dnxhd -b:v 110M -pix_fmt yuv422p",
         "yuv422p", 1280, 720, true},
        {"prores422.mov", frames(128, 72, 24, 6) + " -c:v prores_ks -profile:v 3", "yuv422p10le",
         128, 72, true},
        // Each picture starts from the one before it, on one thread.
        {"cinepak.avi", frames(128, 72, 24, 12) + " -c:v cinepak", "rgb24", 128, 72, false},
        {"mjpeg.mov", frames(1280, 720, 24, 6) + " -c:v mjpeg -pix_fmt yuvj422p", "yuvj422p", 1280,
         720, false},
        // Rows of 720 samples are not the multiple of 64 bytes the decoder's vectors need.
        {"sd.mp4", frames(720, 480, 24, 6) + " -c:v libx264", "yuv420p", 720, 480, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fileName = (dir / c.name).string();
        ASSERT_TRUE(makeMedia(c.args + " " + fileName));
        const auto reference = decode(fileName, c.referenceFormat, c.w, c.h, {});
        ASSERT_FALSE(reference.frames.empty());
        auto read = openReader(fileName);
        const auto info = get(read->getInfo());
        const auto start = info.videoTime.start_time();
        std::vector<std::shared_ptr<vl::image::Image>> held;
        for (size_t i = 0; i < reference.frames.size(); ++i) {
            held.push_back(
                get(read->readVideo(start + RationalTime(static_cast<double>(i), start.rate())))
                    .image);
            ASSERT_TRUE(held.back()) << i;
            const auto& layout = held.back()->getInfo().layout;
            EXPECT_EQ(c.inPlace, layout.storedRows >= c.h) << i << ": " << layout.storedRows;
        }
        for (size_t i = 0; i < held.size(); ++i) {
            EXPECT_EQ(0, compare(held[i], reference, i)) << i;
        }
    }
}
