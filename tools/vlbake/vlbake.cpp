// vlbake: bakes an image sequence into a proxy movie for upload.
//
//   vlbake INPUT OUTPUT [-sequenceDefaultSpeed RATE] [-inputVideoLevels 0|1|2] [-ffp PROFILE]
//          [-rs WxH] [-audioTrack FILE] [-ocio CONFIG [-ocioInput SPACE] [-ocioDisplay DISPLAY]
//          [-ocioView VIEW] [-ocioLook LOOK]] [-lut FILE [-lutOrder
//          PreColorConfig|PostColorConfig]]
//
// INPUT is any file of the sequence, read through the engine's I/O; the frames are converted as
// the viewer shows them (video levels, then the colour configuration with the LUT before or
// after it), scaled to the size asked for and written with the engine's movie writer, with the
// audio file as a second stream. The movie is written as "OUTPUT.part" and renamed once whole.
// Exit codes: 0 done, 2 bad arguments, 1 any other failure; each failure prints one line on
// stderr and leaves no file. stdin is never read.

#include "engine/core/Audio.h"
#include "engine/core/Context.h"
#include "engine/core/FileInfo.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Path.h"
#include "engine/core/Time.h"
#include "engine/ffmpeg/Util.h"
#include "engine/ffmpeg/Write.h"
#include "engine/io/System.h"
#include "engine/timeline/System.h"

#include <OpenColorIO/OpenColorIO.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;
using namespace vl;

namespace {

//! A failure of the arguments: exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What parseArguments hands to bake. The defaults have meaning: width and height 0 stand for the
// source size, an empty string for an option not given, and Profile::None leaves the codec setting
// out of the writer's options.
struct Arguments {
    std::string input;
    std::string output;
    double speed = 24.0;
    // 0 follows the range each frame declares, 1 leaves the values as they are, 2 expands them
    // from legal range whatever the frame says.
    int levels = 0;
    ffmpeg::Profile profile = ffmpeg::Profile::None;
    int width = 0;
    int height = 0;
    std::string audioTrack;
    std::string ocioConfig;
    // When empty, the configuration's look and display conversion are left out, even with
    // ocioConfig set.
    std::string ocioInput;
    std::string ocioDisplay;
    std::string ocioView;
    std::string ocioLook;
    std::string lut;
    bool lutBefore = false;
};

// The values -ffp takes. They are checked before the text is streamed into a Profile, so an
// unknown name ends as a usage error.
const std::vector<std::string> kProfiles = {"ProRes",    "ProRes_Proxy", "ProRes_LT",
                                            "ProRes_HQ", "AV1",          "VP9"};

// std::stod stops at the first character it cannot use, so the whole text must have been consumed:
// "24fps" uses 2 of 5 characters and is refused. A throw resets used to 0, which fails the same
// test for the non-empty text the parser passes. The finite check is needed because stod also
// accepts "inf" and "nan".
double parseNumber(const std::string& text, const std::string& option) {
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value)) {
        throw UsageError(option + ": not a number: " + text);
    }
    return value;
}

// Works in two passes: the first sorts the arguments into positionals and option values, the
// second checks and converts the values. The map keeps the last value of a repeated option and is
// walked in key order, so with several bad values the one reported need not be the first on the
// command line.
Arguments parseArguments(int argc, char** argv) {
    Arguments out;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    static const std::vector<std::string> known = {"-sequenceDefaultSpeed",
                                                   "-inputVideoLevels",
                                                   "-ffp",
                                                   "-rs",
                                                   "-audioTrack",
                                                   "-ocio",
                                                   "-ocioInput",
                                                   "-ocioDisplay",
                                                   "-ocioView",
                                                   "-ocioLook",
                                                   "-lut",
                                                   "-lutOrder"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A leading dash marks an option wherever it stands, so a file whose name starts with one
        // has to be given as "./-name".
        if (!arg.empty() && '-' == arg[0]) {
            if (std::find(known.begin(), known.end(), arg) == known.end()) {
                throw UsageError("unknown option " + arg);
            }
            if (i + 1 >= argc) {
                throw UsageError(arg + ": missing value");
            }
            const std::string value = argv[++i];
            // Catches a forgotten value: in "-ocio -lut x" the second option is not swallowed as
            // the configuration's name. Negative numbers are refused here as well.
            if (value.empty() || '-' == value[0]) {
                throw UsageError(arg + ": missing value");
            }
            options[arg] = value;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        throw UsageError("usage: vlbake INPUT OUTPUT [options]");
    }
    out.input = positional[0];
    out.output = positional[1];
    // The comparison is case-sensitive, so ".MOV" is refused. bake picks the container from the
    // same extension.
    const std::string extension = std::filesystem::path(out.output).extension().string();
    if (".mov" != extension && ".mp4" != extension) {
        throw UsageError("OUTPUT must end with .mov or .mp4: " + out.output);
    }
    for (const auto& [key, value] : options) {
        if ("-sequenceDefaultSpeed" == key) {
            out.speed = parseNumber(value, key);
            if (!(out.speed > 0.0)) {
                throw UsageError(key + ": must be positive: " + value);
            }
        } else if ("-inputVideoLevels" == key) {
            if ("0" != value && "1" != value && "2" != value) {
                throw UsageError(key + ": must be 0, 1 or 2: " + value);
            }
            out.levels = value[0] - '0';
        } else if ("-ffp" == key) {
            if (std::find(kProfiles.begin(), kProfiles.end(), value) == kProfiles.end()) {
                throw UsageError(key + ": unknown codec " + value);
            }
            std::stringstream ss(value);
            ss >> out.profile;
        } else if ("-rs" == key) {
            int w = 0;
            int h = 0;
            char x = 0;
            std::stringstream ss(value);
            // The end-of-stream test refuses trailing text: "1920x1080" reads up to the end, while
            // "1920x1080p" stops before the "p".
            if (!(ss >> w >> x >> h) || 'x' != x || !ss.eof() || w < 2 || h < 2 || w > 16384 ||
                h > 16384) {
                throw UsageError(key + ": must be WIDTHxHEIGHT: " + value);
            }
            // Odd sizes go up to the next even one, 1279 to 1280. The upper limit is even, so
            // rounding cannot pass it.
            out.width = w + (w % 2);
            out.height = h + (h % 2);
        } else if ("-audioTrack" == key) {
            out.audioTrack = value;
        } else if ("-ocio" == key) {
            out.ocioConfig = value;
        } else if ("-ocioInput" == key) {
            out.ocioInput = value;
        } else if ("-ocioDisplay" == key) {
            out.ocioDisplay = value;
        } else if ("-ocioView" == key) {
            out.ocioView = value;
        } else if ("-ocioLook" == key) {
            out.ocioLook = value;
        } else if ("-lut" == key) {
            out.lut = value;
        } else if ("-lutOrder" == key) {
            if ("PreColorConfig" != value && "PostColorConfig" != value) {
                throw UsageError(key + ": must be PreColorConfig or PostColorConfig: " + value);
            }
            out.lutBefore = "PreColorConfig" == value;
        }
    }
    return out;
}

// Both parts must be valid; opentime counts a time with a rate of zero or below as invalid. bake
// refuses a video without a valid range, but lets audio without one start at 0.
bool isValid(const opentime::TimeRange& value) {
    return value.start_time().is_valid_time() && value.duration().is_valid_time();
}

//! The rates the players know by name are written exactly (23.976 as 24000/1001).
double exactRate(double rate) {
    // A denominator that is not positive would make the division meaningless, so the rate then
    // passes through unchanged.
    const auto rational = time::toRational(rate);
    return rational.second > 0 ? static_cast<double>(rational.first) / rational.second : rate;
}

// Widens a 16-bit float by rearranging its bits: the exponent goes from a bias of 15 to one of 127
// and the 10-bit mantissa moves up 13 places to fill 23. For 0x3C00 the exponent 15 becomes 127
// with mantissa 0, which is 1.0.
float halfToFloat(uint16_t h) {
    const uint32_t sign = (h & 0x8000U) << 16;
    uint32_t exponent = (h >> 10) & 0x1FU;
    uint32_t mantissa = h & 0x3FFU;
    uint32_t bits = 0;
    if (0 == exponent) {
        if (0 == mantissa) {
            bits = sign;
        } else {
            // Half subnormals are normal numbers in 32 bits, so the mantissa is shifted until its
            // leading one reaches bit 10, with the exponent lowered once per shift. 0x0200 needs
            // one shift: 113 becomes 112, which is 2 to the power of -15.
            exponent = 127 - 15 + 1;
            while (!(mantissa & 0x400U)) {
                mantissa <<= 1;
                --exponent;
            }
            // The leading one is implicit in a normal float and must not be stored.
            mantissa &= 0x3FFU;
            bits = sign | (exponent << 23) | (mantissa << 13);
        }
    } else if (31 == exponent) {
        // Infinity has a zero mantissa; a NaN keeps its non-zero one.
        bits = sign | 0x7F800000U | (mantissa << 13);
    } else {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    float out = 0.F;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

//! An image as RGBA floats, top row first.
struct Picture {
    int w = 0;
    int h = 0;
    std::vector<float> pixels;
};

// Brings a packed image of one to four channels to a single layout, so that the later steps need
// not know the pixel type. Integer samples are divided by their largest value to give 0 to 1;
// float samples keep values outside that range. Row order and horizontal mirroring are resolved
// here too.
Picture toPicture(const image::Image& image) {
    const image::Info& info = image.getInfo();
    const int channels = image::getChannelCount(info.pixelType);
    // More than four channels would overrun the values array below, and planar YUV has no
    // interleaved samples to index.
    if (image::isPlanarYUV(info.pixelType) || channels < 1 || channels > 4) {
        throw std::runtime_error("unsupported pixel type");
    }
    const std::vector<image::Plane> planes = image::getPlanes(info);
    if (planes.empty()) {
        throw std::runtime_error("unsupported pixel type");
    }
    Picture out;
    out.w = info.size.w;
    out.h = info.size.h;
    out.pixels.assign(static_cast<std::size_t>(out.w) * out.h * 4, 1.F);
    const int depth = image::getBitDepth(info.pixelType);
    // Depth alone cannot tell 16-bit floats from 16-bit integers, so the type is compared with the
    // float type of the same channel count and depth.
    const bool isFloat = image::getFloatType(channels, depth) == info.pixelType;
    const uint8_t* data = image.getData();
    for (int y = 0; y < out.h; ++y) {
        const int row = io::getRowFromTop(info, y);
        const uint8_t* in =
            data + planes[0].offset + static_cast<uint64_t>(row) * planes[0].rowByteCount;
        float* dst = out.pixels.data() + static_cast<std::size_t>(y) * out.w * 4;
        for (int x = 0; x < out.w; ++x) {
            // In a mirrored image 4 wide, x 0 reads column 3.
            const int column = info.layout.mirror.x ? out.w - 1 - x : x;
            // Alpha starts opaque and stays so for types that carry none.
            float values[4] = {0.F, 0.F, 0.F, 1.F};
            // Handled apart from the loop because three channels share one 32-bit word: red in the
            // top ten bits, then green, then blue, with the lowest two bits unused.
            if (image::PixelType::RGB_U10 == info.pixelType) {
                uint32_t word = 0;
                std::memcpy(&word, in + column * 4, 4);
                values[0] = ((word >> 22) & 0x3FFU) / 1023.F;
                values[1] = ((word >> 12) & 0x3FFU) / 1023.F;
                values[2] = ((word >> 2) & 0x3FFU) / 1023.F;
            } else {
                for (int c = 0; c < channels; ++c) {
                    const std::size_t index = static_cast<std::size_t>(column) * channels + c;
                    float value = 0.F;
                    if (isFloat && 16 == depth) {
                        uint16_t h = 0;
                        std::memcpy(&h, in + index * 2, 2);
                        value = halfToFloat(h);
                    } else if (isFloat) {
                        std::memcpy(&value, in + index * 4, 4);
                    } else if (8 == depth) {
                        value = in[index] / 255.F;
                    } else if (16 == depth) {
                        uint16_t v = 0;
                        std::memcpy(&v, in + index * 2, 2);
                        value = v / 65535.F;
                    } else {
                        uint32_t v = 0;
                        std::memcpy(&v, in + index * 4, 4);
                        // Divided as double, since a float cannot hold 4294967295 exactly.
                        value = static_cast<float>(v / 4294967295.0);
                    }
                    values[c] = value;
                }
                if (1 == channels) {
                    values[1] = values[2] = values[0];
                } else if (2 == channels) {
                    // Two channels are grey and alpha. Alpha has to be moved out before its slot
                    // is overwritten: 0.5, 0.25 becomes 0.5, 0.5, 0.5, 0.25.
                    values[3] = values[1];
                    values[1] = values[2] = values[0];
                }
            }
            std::copy(values, values + 4, dst + x * 4);
        }
    }
    return out;
}

//! Bilinear scaling of the picture to the size.
Picture scale(const Picture& in, int w, int h) {
    // Equal sizes skip the blending, so the values come through unchanged.
    if (w == in.w && h == in.h) {
        return in;
    }
    Picture out;
    out.w = w;
    out.h = h;
    out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Maps pixel centre to pixel centre, hence the two halves. From 4 rows to 2, row 0 lands
        // at 0.5 and blends source rows 0 and 1, and row 1 lands at 2.5 and blends rows 2 and 3.
        // When enlarging 2 to 4, row 0 would land at -0.25, so it is held at 0.
        const float sy = std::max(0.F, (y + 0.5F) * in.h / h - 0.5F);
        const int y0 = std::min(static_cast<int>(sy), in.h - 1);
        // At the last row the neighbour is the row itself, which keeps the read inside the
        // picture.
        const int y1 = std::min(y0 + 1, in.h - 1);
        const float fy = sy - y0;
        for (int x = 0; x < w; ++x) {
            const float sx = std::max(0.F, (x + 0.5F) * in.w / w - 0.5F);
            const int x0 = std::min(static_cast<int>(sx), in.w - 1);
            const int x1 = std::min(x0 + 1, in.w - 1);
            const float fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) {
                    return in.pixels[(static_cast<std::size_t>(py) * in.w + px) * 4 + c];
                };
                // Blends along x on both rows, then between the rows along y, so an output value
                // draws on at most four source pixels whatever the ratio.
                const float top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
                const float bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
                out.pixels[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                    top * (1 - fy) + bottom * fy;
            }
        }
    }
    return out;
}

//! The colour conversion of the arguments, or null when none is asked for.
OCIO::ConstCPUProcessorRcPtr colourProcessor(const Arguments& args) {
    if (args.ocioConfig.empty() && args.lut.empty()) {
        return nullptr;
    }
    // A LUT on its own needs no configuration file; the raw one is there just to build the
    // processor from.
    OCIO::ConstConfigRcPtr config = args.ocioConfig.empty()
                                        ? OCIO::Config::CreateRaw()
                                        : OCIO::Config::CreateFromFile(args.ocioConfig.c_str());
    // The transforms run in the order they are appended, so the position of the LUT in this group
    // is what -lutOrder decides.
    OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    OCIO::FileTransformRcPtr lut;
    if (!args.lut.empty()) {
        lut = OCIO::FileTransform::Create();
        lut->setSrc(args.lut.c_str());
        lut->setInterpolation(OCIO::INTERP_BEST);
    }
    if (lut && args.lutBefore) {
        group->appendTransform(lut);
    }
    if (!args.ocioConfig.empty() && !args.ocioInput.empty()) {
        // The display has to be settled first, because the default view is looked up for that
        // display.
        std::string display =
            args.ocioDisplay.empty() ? config->getDefaultDisplay() : args.ocioDisplay;
        std::string view =
            args.ocioView.empty() ? config->getDefaultView(display.c_str()) : args.ocioView;
        if (!args.ocioLook.empty()) {
            OCIO::LookTransformRcPtr look = OCIO::LookTransform::Create();
            // Source and destination are both the input space, so the look's result is still in
            // the space the display transform below takes as its source.
            look->setSrc(args.ocioInput.c_str());
            look->setDst(args.ocioInput.c_str());
            look->setLooks(args.ocioLook.c_str());
            group->appendTransform(look);
        }
        OCIO::DisplayViewTransformRcPtr displayView = OCIO::DisplayViewTransform::Create();
        displayView->setSrc(args.ocioInput.c_str());
        displayView->setDisplay(display.c_str());
        displayView->setView(view.c_str());
        group->appendTransform(displayView);
    }
    // Here the LUT receives the values the display transform produced. The two conditions on
    // lutBefore exclude each other, so it is applied once.
    if (lut && !args.lutBefore) {
        group->appendTransform(lut);
    }
    // OCIO throws on a file or name it cannot resolve; main catches that as a std::exception and
    // exits with 1.
    return config->getProcessor(group)->getDefaultCPUProcessor();
}

//! The sequence the input file belongs to, with its frame range.
file::Path sequencePath(const std::string& input) {
    file::PathOptions pathOptions;
    // Made absolute so that a bare file name also has a directory to list.
    file::Path path(std::filesystem::absolute(input).lexically_normal().string(), pathOptions);
    // Without a number in its name the file stands alone, and the directory is not searched.
    if (path.getNumber().empty()) {
        return path;
    }
    std::vector<file::FileInfo> list;
    file::ListOptions listOptions;
    file::list(path.getDirectory(), list, listOptions);
    for (const auto& entry : list) {
        if (entry.getPath().sequence(path)) {
            file::Path out = path;
            // Just the frame range comes from the directory entry; the rest stays as the user's
            // path gave it. If no entry matches, the path is returned without a range from the
            // listing.
            out.setSequence(entry.getPath().getSequence());
            return out;
        }
    }
    return path;
}

// Opens the inputs first, because the writer is created with the description of both streams, then
// converts and writes frame after frame, adds the audio and finishes the movie. Failures are
// thrown; main then removes partPath, so there is no cleanup here.
void bake(const Arguments& args, const std::string& partPath) {
    auto context = system::Context::create();
    timeline::init(context);
    auto io = context->getSystem<io::System>();
    auto logSystem = context->getSystem<log::System>();

    io::Options readOptions;
    const double rate = exactRate(args.speed);
    {
        std::stringstream ss;
        // With the default six digits 23.976023976... would be passed on as 23.976; 17 digits
        // bring back the same double.
        ss.precision(17);
        ss << rate;
        readOptions["SequenceIO/DefaultSpeed"] = ss.str();
    }
    const file::Path input = sequencePath(args.input);
    auto reader = io->read(input, readOptions);
    if (!reader) {
        throw std::runtime_error("cannot read " + args.input);
    }
    const io::Info info = reader->getInfo().get();
    if (info.video.empty() || !isValid(info.videoTime)) {
        throw std::runtime_error("no video in " + args.input);
    }
    const image::Info& source = info.video[0];
    // An odd source size is rounded up to even as in -rs, and the picture is stretched to it, not
    // padded.
    const int width = args.width > 0 ? args.width : source.size.w + (source.size.w % 2);
    const int height = args.height > 0 ? args.height : source.size.h + (source.size.h % 2);

    std::shared_ptr<io::IRead> audioReader;
    io::Info audioInfo;
    if (!args.audioTrack.empty()) {
        audioReader = io->read(file::Path(args.audioTrack, file::PathOptions{0}));
        if (!audioReader) {
            throw std::runtime_error("cannot read " + args.audioTrack);
        }
        audioInfo = audioReader->getInfo().get();
        // Checked before the writer exists, so a track without sound fails before any frame is
        // converted.
        if (0 == audioInfo.audio.channelCount || 0 == audioInfo.audio.sampleRate) {
            throw std::runtime_error("no audio in " + args.audioTrack);
        }
    }

    io::Info writeInfo;
    writeInfo.video.push_back(image::Info(width, height, image::PixelType::RGB_U16));
    // The movie is timed from 0 at the output rate, wherever the sequence starts: frames 1001 to
    // 1100 become 0 to 99.
    const int64_t frames = static_cast<int64_t>(std::llround(info.videoTime.duration().value()));
    writeInfo.videoTime =
        opentime::TimeRange(opentime::RationalTime(0, rate), opentime::RationalTime(frames, rate));
    if (audioReader) {
        writeInfo.audio = audio::Info(audioInfo.audio.channelCount, audio::DataType::F32,
                                      audioInfo.audio.sampleRate);
    }
    io::Options writeOptions;
    if (args.profile != ffmpeg::Profile::None) {
        writeOptions["FFmpeg/WriteProfile"] = ffmpeg::getLabel(args.profile);
    }
    // Taken from the final name, since partPath ends in ".part" and no longer tells the container.
    const std::string extension = std::filesystem::path(args.output).extension().string();
    writeOptions["FFmpeg/WriteFormat"] = ".mov" == extension ? "mov" : "mp4";
    auto writer = ffmpeg::Write::create(file::Path(partPath, file::PathOptions{0}), writeInfo,
                                        writeOptions, logSystem);
    // Built once and applied to the frames in turn; a bad configuration or LUT therefore shows
    // before the first frame is read.
    const OCIO::ConstCPUProcessorRcPtr processor = colourProcessor(args);

    const opentime::RationalTime start = info.videoTime.start_time();
    for (int64_t frame = 0; frame < frames; ++frame) {
        // Reading uses the source's own start and rate, while writing below uses the new time from
        // 0.
        const opentime::RationalTime time(start.value() + frame, start.rate());
        const io::VideoData data = reader->readVideo(time).get();
        if (!data.image) {
            throw std::runtime_error("cannot read frame " + std::to_string(frame) + " of " +
                                     args.input);
        }
        Picture picture = toPicture(*data.image);
        // Decided per frame, as with level 0 the range comes from the image just read.
        const bool legal = 2 == args.levels ||
                           (0 == args.levels &&
                            image::VideoLevels::LegalRange == data.image->getInfo().videoLevels);
        if (legal) {
            for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
                if (3 != i % 4) {
                    // Stretches 16-235 to the full range: 16/255 becomes 0 and 235/255 becomes 1.
                    // Values beyond those ends fall outside 0 to 1 and stay so until the clamp
                    // below. Alpha, at index 3 of each four, is left out.
                    picture.pixels[i] = (picture.pixels[i] - 16.F / 255.F) * (255.F / 219.F);
                }
            }
        }
        // Runs in place on the four-channel floats, after the range expansion, so that the colour
        // conversion sees full-range values.
        if (processor) {
            OCIO::PackedImageDesc desc(picture.pixels.data(), picture.w, picture.h, 4);
            processor->apply(desc);
        }
        // From here on the picture has the output size, which the row loops below rely on.
        picture = scale(picture, width, height);
        auto out = image::Image::create(width, height, image::PixelType::RGB_U16);
        auto* pixels = reinterpret_cast<uint16_t*>(out->getData());
        const std::size_t rowValues = static_cast<std::size_t>(width) * 3;
        // The stride counts 16-bit values, not bytes, hence the division by 2. With an alignment
        // of 8, a width of 2 gives 6 values or 12 bytes, padded to 16, so rows start 8 values
        // apart.
        const std::size_t rowStride =
            image::getAlignedByteCount(rowValues * 2, out->getInfo().layout.alignment) / 2;
        for (int y = 0; y < height; ++y) {
            // Bottom row first, as the writer takes it.
            uint16_t* row = pixels + static_cast<std::size_t>(height - 1 - y) * rowStride;
            const float* src = picture.pixels.data() + static_cast<std::size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // Without the clamp, a value outside 0 to 1 would not fit in 16 bits and would
                    // wrap in the cast. Rounding then takes 0.5 to 32768. Alpha is dropped.
                    const float v = std::clamp(src[x * 4 + c], 0.F, 1.F);
                    row[x * 3 + c] = static_cast<uint16_t>(std::lround(v * 65535.F));
                }
            }
        }
        writer->writeVideo(opentime::RationalTime(static_cast<double>(frame), rate), out);
    }
    if (audioReader) {
        // The audio is cut to the length of the picture: 48 frames at 24 are 2 seconds, or 96000
        // samples at 48000 Hz. Rounding down keeps it from outlasting the frames: one frame at 24
        // and 44100 Hz is 1837.5 samples, so 1837 are asked for.
        const double seconds = static_cast<double>(frames) / rate;
        const double sampleRate = static_cast<double>(audioInfo.audio.sampleRate);
        // A track may start at a time other than 0, so reading begins at its own start, expressed
        // in samples.
        const opentime::RationalTime audioStart =
            isValid(audioInfo.audioTime) ? audioInfo.audioTime.start_time().rescaled_to(sampleRate)
                                         : opentime::RationalTime(0, sampleRate);
        const io::AudioData audio =
            audioReader
                ->readAudio(opentime::TimeRange(
                    audioStart,
                    opentime::RationalTime(std::floor(seconds * sampleRate), sampleRate)))
                .get();
        // A track with nothing in the range is not an error; the movie is finished without the
        // block.
        if (audio.audio && audio.audio->getSampleCount() > 0) {
            writer->writeAudio(audio.audio);
        }
    }
    // Comes after the last frame and the audio, and before main renames the file.
    writer->finish();
}

} // namespace

// Arguments are parsed before any file is touched, so exit code 2 leaves the disk as it was. Later
// failures share one path that removes the partial movie and returns 1.
int main(int argc, char** argv) {
    std::fclose(stdin);
    Arguments args;
    try {
        args = parseArguments(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "vlbake: " << e.what() << std::endl;
        return 2;
    }
    // Lies beside the output, so the rename stays within one folder. An earlier movie of the
    // output's name survives a failed bake, as it is replaced by the rename alone.
    const std::string partPath = args.output + ".part";
    try {
        bake(args, partPath);
        std::error_code error;
        std::filesystem::rename(partPath, args.output, error);
        // Turned into an exception so that a failed rename also goes through the cleanup below.
        if (error) {
            throw std::runtime_error("cannot rename " + partPath + ": " + error.message());
        }
    } catch (const std::exception& e) {
        // The partial file may not exist yet, and a failed removal must not hide the error that is
        // about to be printed.
        std::error_code ignored;
        std::filesystem::remove(partPath, ignored);
        std::cerr << "vlbake: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
