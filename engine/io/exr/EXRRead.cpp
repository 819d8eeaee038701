/*
 * Decodes frames of OpenEXR files into images. For each request, open wraps the data in a stream,
 * checks the headers before OpenEXR acts on them, and lists the layers with an image description
 * at the same index. _getInfo returns the descriptions, while _readVideo decodes one layer in one
 * of three ways: straight into the image when windows agree and nothing is subsampled, line by
 * line otherwise, or through OpenEXR's RGBA interface for luminance with chroma. No opened file is
 * kept between requests.
 */
#include "engine/io/exr/EXRPrivate.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"

#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfInputPart.h>
#include <OpenEXR/ImfMultiPartInputFile.h>
#include <OpenEXR/ImfPartType.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfThreading.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <sys/mman.h>
#include <unistd.h>

namespace vl {
namespace exr {

namespace {

std::string getError(const std::string& fileName, const std::string& reason) {
    return string::KeyFormat("{0}: {1}").arg(fileName).arg(reason);
}

// The names are indexed by OpenEXR's compression code, so their order must follow that
// enumeration. A code outside the table gives an empty string.
const char* getCompressionName(int code) {
    static const char* names[] = {"None",  "RLE", "ZIPS", "ZIP",  "PIZ",
                                  "PXR24", "B44", "B44A", "DWAA", "DWAB"};
    return code >= 0 && code < 10 ? names[code] : "";
}

const char* getPixelTypeName(Imf::PixelType value) {
    switch (value) {
        case Imf::UINT:
            return "UInt";
        case Imf::HALF:
            return "Half";
        case Imf::FLOAT:
            return "Float";
        default:
            break;
    }
    return "";
}

//! One opened file.
struct File {
    // Declared before inputFile so that it is destroyed after it, since inputFile reads through
    // this stream.
    std::unique_ptr<IStream> stream;
    std::unique_ptr<Imf::MultiPartInputFile> inputFile;
    // Runs parallel to info.video: the same index in both means the same layer.
    std::vector<Layer> layers;
    // Holds for the whole file: one part with differing windows, or one subsampled layer, sends
    // the layers of all parts through readLines, except those of luminance with chroma.
    bool fast = true;
    io::Info info;
    //! The read's place in the band threads' order.
    uint64_t order = 0;
};

//! Asks the system to read a mapped file's pages in ahead of use.
void askAhead(const uint8_t* data, uint64_t size) {
    const long page = sysconf(_SC_PAGESIZE);
    if (!data || 0 == size || page <= 0) {
        return;
    }
    // madvise wants a page-aligned start, so the address is rounded down and the length grown to
    // match: with pages of 4096 bytes, address 10000 becomes 8192 and 1808 bytes are added. The
    // result is ignored because this is only a hint.
    const uintptr_t start = reinterpret_cast<uintptr_t>(data) / page * page;
    madvise(reinterpret_cast<void*>(start), reinterpret_cast<uintptr_t>(data) + size - start,
            MADV_WILLNEED);
}

//! The width or height of a box, 0 when it does not fit an int.
int getSize(int min, int max) {
    // Both ends are inclusive and the sum is done in 64 bits: -5 to 4 gives 10, while INT_MIN to
    // INT_MAX gives 4294967296 and so 0. A box with max below min gives 0 too.
    const int64_t out = static_cast<int64_t>(max) - min + 1;
    return out > 0 && out <= INT_MAX ? static_cast<int>(out) : 0;
}

// The first channel speaks for the others, because getLayers puts channels together only when
// their types agree, luminance with chroma aside. A result of None makes open refuse the file.
image::PixelType getPixelType(const Layer& layer) {
    const size_t count = layer.channels.size();
    if (0 == count) {
        return image::PixelType::None;
    }
    if (layer.luminanceChroma) {
        // OpenEXR rebuilds the colour as half floats.
        return image::getFloatType(count, 16);
    }
    switch (layer.channels[0].pixelType) {
        case Imf::UINT:
            return image::getIntType(count, 32);
        case Imf::HALF:
            return image::getFloatType(count, 16);
        case Imf::FLOAT:
            return image::getFloatType(count, 32);
        default:
            break;
    }
    return image::PixelType::None;
}

void log(const File& file, const std::string& fileName, const Imf::Header& header,
         const std::weak_ptr<log::System>& logSystem) {
    // The log system is held weakly and may be gone, in which case nothing is formatted.
    auto system = logSystem.lock();
    if (!system) {
        return;
    }
    std::stringstream window;
    window << fromImath(header.displayWindow());
    std::stringstream data;
    data << fromImath(header.dataWindow());
    std::vector<std::string> lines;
    lines.push_back(
        string::KeyFormat("\n    file name: {0}\n    display window {1}\n    data window: "
                          "{2}\n    compression: {3}")
            .arg(fileName)
            .arg(window.str())
            .arg(data.str())
            .arg(std::string(getCompressionName(static_cast<int>(header.compression())))));
    for (auto i = header.channels().begin(); i != header.channels().end(); ++i) {
        lines.push_back(std::string("    channel ") + i.name() + ": " +
                        getPixelTypeName(i.channel().type) + ", " +
                        std::to_string(i.channel().xSampling) + "x" +
                        std::to_string(i.channel().ySampling));
    }
    system->print(string::Format("vl::io::exr::Read {0}").arg(static_cast<const void*>(&file)),
                  string::join(lines, "\n"));
}

std::unique_ptr<File> open(const std::string& fileName, const file::MemoryRead* memory,
                           ChannelGrouping grouping, const std::weak_ptr<log::System>& logSystem) {
    auto out = std::make_unique<File>();
    out->order = takeBandOrder();
    out->stream = memory ? std::make_unique<IStream>(fileName, memory->p, memory->size)
                         : std::make_unique<IStream>(fileName);
    if (!memory) {
        // The whole file is read from the disk at once, ahead of the bands' chunks, which each
        // band would otherwise fault in a page run at a time out of order.
        askAhead(out->stream->getData(), out->stream->getSize());
    }
    // Has to precede the next statement, as constructing the input file is what makes OpenEXR
    // parse the headers and chunk tables.
    checkHeaders(out->stream->getData(), out->stream->getSize(), fileName);
    // The last argument lets OpenEXR rebuild an incomplete chunk offset table, as left by a file
    // whose writing was cut short.
    out->inputFile =
        std::make_unique<Imf::MultiPartInputFile>(*out->stream, Imf::globalThreadCount(), true);
    const uint64_t maxByteCount = getMaxByteCount(out->stream->getSize());
    // Every part before any is opened: opening one sizes its decompressor.
    for (int part = 0; part < out->inputFile->parts(); ++part) {
        checkChunkBuffers(out->inputFile->header(part), maxByteCount, fileName);
    }
    for (int part = 0; part < out->inputFile->parts(); ++part) {
        const Imf::Header& header = out->inputFile->header(part);
        const auto displayWindow = fromImath(header.displayWindow());
        const auto dataWindow = fromImath(header.dataWindow());
        // readDirect lays the data window straight over an image sized by the display window, so
        // the two must be identical.
        if (displayWindow != dataWindow) {
            out->fast = false;
        }
        log(*out, fileName, header, logSystem);
        // All parts write into one map, which _readVideo attaches to the image of whichever layer
        // is read.
        readTags(header, out->info.tags);
        for (auto layer : getLayers(header.channels(), grouping)) {
            // Colour is rebuilt from luminance and chroma through OpenEXR's RGBA interface,
            // which reads the first part only: such layers of later parts are not offered.
            if (layer.luminanceChroma && part > 0) {
                continue;
            }
            layer.part = part;
            // An ordinary layer's channels share one sampling, so the first stands for all. For
            // luminance with chroma it is Y, at 1x1, which leaves fast alone.
            if (layer.channels[0].sampling != math::Vector2<int>(1, 1)) {
                out->fast = false;
            }
            image::Info info;
            // The view goes in front so that the same layer in two views can be told apart, as in
            // "left B,G,R".
            info.name = header.hasView() ? header.view() + " " + layer.name : layer.name;
            info.size.w = getSize(displayWindow.min.x, displayWindow.max.x);
            info.size.h = getSize(displayWindow.min.y, displayWindow.max.y);
            info.size.pixelAspectRatio = header.pixelAspectRatio();
            info.pixelType = getPixelType(layer);
            info.layout.mirror.y = true;
            if (image::PixelType::None == info.pixelType) {
                throw std::runtime_error(getError(fileName, "Unsupported image type"));
            }
            io::checkImageSize(info, maxByteCount, fileName);
            // Both lists grow together, so their indices still agree after a layer was skipped
            // above.
            out->layers.push_back(layer);
            out->info.video.push_back(info);
        }
    }
    // This also protects getLayerIndex, which subtracts one from the layer count.
    if (out->layers.empty()) {
        throw std::runtime_error(getError(fileName, "Unsupported image type"));
    }
    return out;
}

//! The "Layer" request option: leading blanks and a sign allowed, no digits give 0; clamped
//! to the layers that exist.
size_t getLayerIndex(const io::Options& options, size_t layerCount) {
    long value = 0;
    const auto i = options.find("Layer");
    if (i != options.end()) {
        // strtol saturates on overflow, so a huge number ends at the last layer. With 3 layers,
        // "7" gives 2 and "-4" gives 0.
        value = std::strtol(i->second.c_str(), nullptr, 10);
    }
    if (value < 0) {
        value = 0;
    }
    return std::min(static_cast<size_t>(value), layerCount - 1);
}

//! The rows of the display window that the data window covers, and the columns.
struct Overlap {
    // Takes the display window, then the data window, with inclusive ends. Where they do not meet,
    // a start lies past its end.
    Overlap(const math::Box2<int>& d, const math::Box2<int>& w)
        : y0(std::max(w.min.y, d.min.y))
        , y1(std::min(w.max.y, d.max.y))
        , x0(std::max(w.min.x, d.min.x))
        , x1(std::min(w.max.x, d.max.x)) {}

    // Also false when only the columns fail to meet, so x0 to x1 is a usable range once this has
    // returned true.
    bool hasRow(int y) const { return y >= y0 && y <= y1 && x0 <= x1; }

    int y0;
    int y1;
    int x0;
    int x1;
};

//! The rows of the bands a part is decoded in on the band threads, whole chunks each (chunks
//! start at the top of the data window); 0 when it is read in one go: a tiled or deep part, or
//! a single band thread.
int64_t getBandRows(const Imf::Header& header) {
    if (header.hasTileDescription() || (header.hasType() && Imf::isDeepData(header.type())) ||
        getBandThreadCount() < 2) {
        return 0;
    }
    const int64_t lines = getLinesPerChunk(static_cast<int>(header.compression()));
    const int64_t rows = 128;
    // Rounds 128 up to whole chunks, since a chunk split between two bands would be decoded by
    // both: 32 lines a chunk give 128 rows, 256 lines give 256.
    return (rows + lines - 1) / lines * lines;
}

// Needs fast to be set: with equal windows and no subsampling, OpenEXR can write into the image
// without a line buffer between.
void readDirect(File& file, const Layer& layer, image::Image& image) {
    const Imf::Header& header = file.inputFile->header(layer.part);
    const auto d = fromImath(header.displayWindow());
    const auto w = fromImath(header.dataWindow());
    const auto pixelType = image.getPixelType();
    const int64_t b = image::getBitDepth(pixelType) / 8;
    const int64_t p = image::getChannelCount(pixelType) * b;
    const int64_t r = image.getWidth() * p;
    const Imf::PixelType t = layer.channels[0].pixelType;
    Imf::FrameBuffer frameBuffer;
    for (size_t k = 0; k < layer.channels.size(); ++k) {
        const auto& channel = layer.channels[k];
        const int64_t xs = channel.sampling.x;
        const int64_t ys = channel.sampling.y;
        // OpenEXR addresses pixels by their window coordinates, so the base is moved back until
        // the window's first pixel falls on the image's first byte. For half-float RGB, 100 pixels
        // wide, b is 2, p is 6 and r is 600; a window starting at (10, 20) moves the base back 60
        // + 12000 bytes. Integers are used because the base may lie outside the image.
        const intptr_t base = reinterpret_cast<intptr_t>(image.getData()) + k * b -
                              ((w.min.x / xs) * p + (w.min.y / ys) * r);
        frameBuffer.insert(channel.name,
                           Imf::Slice(t, reinterpret_cast<char*>(base), p, r, xs, ys, 0.0));
    }
    const int64_t band = getBandRows(header);
    if (0 == band || static_cast<int64_t>(d.max.y) - d.min.y + 1 <= band) {
        Imf::InputPart part(*file.inputFile, layer.part);
        part.setFrameBuffer(frameBuffer);
        part.readPixels(d.min.y, d.max.y);
        return;
    }
    std::vector<std::function<void()>> jobs;
    // A 64-bit y cannot overflow when a band is added near INT_MAX. With bands of 128, rows 0 to
    // 299 become 0-127, 128-255 and 256-299. The windows are equal here, so bands begin on chunk
    // boundaries.
    for (int64_t y = d.min.y; y <= d.max.y; y += band) {
        const int y0 = static_cast<int>(y);
        const int y1 = static_cast<int>(std::min<int64_t>(y + band - 1, d.max.y));
        // The captured references stay valid because runBands returns only when every job is done.
        // The jobs share the frame buffer without a lock, as each writes its own rows.
        jobs.emplace_back([&file, &layer, &frameBuffer, y0, y1] {
            // An OpenEXR file decodes one chunk at a time: each band reads through a file of
            // its own over the same bytes.
            IStream stream(file.stream->fileName(), file.stream->getData(), file.stream->getSize());
            // With 0 threads, decoding stays on the band thread that runs the job.
            Imf::MultiPartInputFile input(stream, 0, true);
            Imf::InputPart part(input, layer.part);
            part.setFrameBuffer(frameBuffer);
            part.readPixels(y0, y1);
        });
    }
    runBands(jobs, file.order);
}

// Decodes each line of the data window into a buffer, copies the columns that lie in the display
// window and zeroes the rest of the row.
void readLines(File& file, const Layer& layer, image::Image& image, const std::string& fileName) {
    const Imf::Header& header = file.inputFile->header(layer.part);
    const auto d = fromImath(header.displayWindow());
    const auto w = fromImath(header.dataWindow());
    const auto pixelType = image.getPixelType();
    const int64_t b = image::getBitDepth(pixelType) / 8;
    const int64_t p = image::getChannelCount(pixelType) * b;
    const int64_t r = image.getWidth() * p;
    const Imf::PixelType t = layer.channels[0].pixelType;

    // The line buffer is made once OpenEXR has taken the part's header.
    Imf::InputPart part(*file.inputFile, layer.part);
    const int lineWidth = getSize(w.min.x, w.max.x);
    // The data window can be far wider than the image checked in open, so the line gets a check of
    // its own.
    io::checkImageSize(image::Info(lineWidth, 1, pixelType),
                       getMaxByteCount(file.stream->getSize()), fileName);
    std::vector<uint8_t> line(lineWidth * p, 0);
    Imf::FrameBuffer frameBuffer;
    for (size_t k = 0; k < layer.channels.size(); ++k) {
        const auto& channel = layer.channels[k];
        const int64_t xs = channel.sampling.x;
        const int64_t ys = channel.sampling.y;
        // Only x is offset: the row stride below is 0, so every line lands in the same buffer.
        const intptr_t base = reinterpret_cast<intptr_t>(line.data()) + k * b - (w.min.x / xs) * p;
        frameBuffer.insert(channel.name,
                           Imf::Slice(t, reinterpret_cast<char*>(base), p, 0, xs, ys, 0.0));
    }
    part.setFrameBuffer(frameBuffer);

    const Overlap overlap(d, w);
    uint8_t* data = image.getData();
    for (int64_t y = d.min.y; y <= d.max.y; ++y) {
        uint8_t* row = data + (y - d.min.y) * r;
        // OpenEXR throws when asked for a line outside the data window, so such rows are only
        // blanked.
        if (!overlap.hasRow(static_cast<int>(y))) {
            std::memset(row, 0, r);
            continue;
        }
        // With display columns 0 to 99 and data columns 10 to 49, left is 10 pixels, count is 40
        // and the last 50 are zeroed. With data columns -8 to 107, left is 0, count is 100 and the
        // copy starts 8 pixels into the line.
        const int64_t left = (static_cast<int64_t>(overlap.x0) - d.min.x) * p;
        const int64_t count = (static_cast<int64_t>(overlap.x1) - overlap.x0 + 1) * p;
        std::memset(row, 0, left);
        part.readPixels(static_cast<int>(y));
        std::memcpy(row + left,
                    line.data() + std::max<int64_t>(0, static_cast<int64_t>(d.min.x) - w.min.x) * p,
                    count);
        std::memset(row + left + count, 0, r - left - count);
    }
}

//! Luminance and chroma rebuilt as RGB(A) by OpenEXR's own filters and conversion.
void readLuminanceChroma(File& file, const Layer& layer, image::Image& image,
                         const std::string& fileName) {
    const std::string& first = layer.channels[0].name;
    const size_t dot = first.find_last_of('.');
    // The layer name as OpenEXR expects it: "diffuse" for diffuse.Y, empty for a plain Y.
    const std::string prefix = dot != std::string::npos ? first.substr(0, dot) : std::string();
    // inputFile has moved the shared stream, and the new file object reads its header from the
    // current position.
    file.stream->seekg(0);
    Imf::RgbaInputFile input(*file.stream, prefix, Imf::globalThreadCount());
    // find matches names in any case, but OpenEXR looks for Y, RY and BY exactly, so a layer named
    // in lower case ends here.
    if (!(input.channels() & Imf::WRITE_Y) || !(input.channels() & Imf::WRITE_C)) {
        throw std::runtime_error(getError(fileName, "Unsupported luminance-chroma layer"));
    }
    const auto d = fromImath(input.displayWindow());
    const auto w = fromImath(input.dataWindow());
    const size_t c = image::getChannelCount(image.getPixelType());
    const int64_t p = c * sizeof(half);
    const int64_t r = image.getWidth() * p;

    const int lineWidth = getSize(w.min.x, w.max.x);
    // Imf::Rgba holds four half floats even when the image takes three, hence RGBA_F16.
    io::checkImageSize(image::Info(lineWidth, 1, image::PixelType::RGBA_F16),
                       getMaxByteCount(file.stream->getSize()), fileName);
    std::vector<Imf::Rgba> line(lineWidth);
    // These strides count pixels, not bytes. The shift puts column w.min.x on line[0], and the row
    // stride of 0 reuses the line for every row.
    input.setFrameBuffer(line.data() - static_cast<int64_t>(w.min.x), 1, 0);

    const Overlap overlap(d, w);
    uint8_t* data = image.getData();
    for (int64_t y = d.min.y; y <= d.max.y; ++y) {
        uint8_t* row = data + (y - d.min.y) * r;
        // Clearing the row first covers both margins as well as rows without data.
        std::memset(row, 0, r);
        if (!overlap.hasRow(static_cast<int>(y))) {
            continue;
        }
        input.readPixels(static_cast<int>(y));
        // The offset counts half floats: for RGB, with display columns from 0 and data columns
        // from 10, the first pixel goes from line[0] to element 30.
        half* out = reinterpret_cast<half*>(row) + (static_cast<int64_t>(overlap.x0) - d.min.x) * c;
        for (int64_t x = overlap.x0; x <= overlap.x1; ++x, out += c) {
            const Imf::Rgba& in = line[x - w.min.x];
            out[0] = in.r;
            out[1] = in.g;
            out[2] = in.b;
            // Without alpha c is 3, and a fourth value would land in the next pixel.
            if (c > 3) {
                out[3] = in.a;
            }
        }
    }
}

} // namespace

Read::Read() {}

Read::~Read() {
    // Called here because _channelGrouping and this class's overrides are gone by the time a base
    // destructor runs.
    _finish();
}

void Read::_init(const file::Path& path, const std::vector<file::MemoryRead>& memory,
                 const io::Options& options, const std::shared_ptr<io::Cache>& cache,
                 const std::weak_ptr<log::System>& logSystem) {
    // Read before the base is initialised, so that any file opened from then on is grouped as
    // requested.
    io::readOption(options, "OpenEXR/ChannelGrouping", _channelGrouping);
    ISequenceRead::_init(path, memory, options, cache, logSystem);
}

std::shared_ptr<Read> Read::create(const file::Path& path, const io::Options& options,
                                   const std::shared_ptr<io::Cache>& cache,
                                   const std::weak_ptr<log::System>& logSystem) {
    return create(path, {}, options, cache, logSystem);
}

std::shared_ptr<Read> Read::create(const file::Path& path,
                                   const std::vector<file::MemoryRead>& memory,
                                   const io::Options& options,
                                   const std::shared_ptr<io::Cache>& cache,
                                   const std::weak_ptr<log::System>& logSystem) {
    auto out = std::shared_ptr<Read>(new Read);
    out->_init(path, memory, options, cache, logSystem);
    return out;
}

// Uses the same open as a frame read, so a file with unsupported layers is already refused here.
io::Info Read::_getInfo(const std::string& fileName, const file::MemoryRead* memory) {
    const auto file = open(fileName, memory, _channelGrouping, _logSystem);
    io::Info out = file->info;
    out.videoTime = _getVideoTime(_defaultSpeed);
    return out;
}

io::VideoData Read::_readVideo(const std::string& fileName, const file::MemoryRead* memory,
                               const opentime::RationalTime& time, const io::Options& options) {
    const auto file = open(fileName, memory, _channelGrouping, _logSystem);
    const size_t index = getLayerIndex(options, file->layers.size());
    const Layer& layer = file->layers[index];
    auto image = image::Image::create(file->info.video[index]);
    image->setTags(file->info.tags);
    // Tested before fast, which can be true for such a layer because Y is sampled at 1x1;
    // readDirect would not convert it to RGB.
    if (layer.luminanceChroma) {
        readLuminanceChroma(*file, layer, *image, fileName);
    } else if (file->fast) {
        readDirect(*file, layer, *image);
    } else {
        readLines(*file, layer, *image, fileName);
    }
    io::VideoData out;
    out.time = time;
    // This is the index after clamping, which may differ from the one requested.
    out.layer = static_cast<uint16_t>(index);
    out.image = image;
    return out;
}

} // namespace exr
} // namespace vl
