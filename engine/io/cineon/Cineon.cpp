/*
 * Reads and writes the 2048-byte header that precedes Cineon pixel data. read() loads the raw
 * structs, corrects the byte order, checks that the image layout is supported, adds an image
 * description and text tags to the io::Info and leaves the file at the pixel data. write() goes
 * the other way with the same tag names, always as three 10-bit channels, so metadata can be
 * carried from one file to another. finishWrite() follows once the pixels are written. Numeric
 * fields without a value hold markers set by the Header constructor, which read() recognises by
 * range.
 */
#include "engine/io/cineon/Cineon.h"

#include "engine/core/Format.h"
#include "engine/core/Memory.h"
#include "engine/core/Time.h"
#include "engine/io/FilmHeader.h"

#include <cstddef>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace vl {
namespace cineon {

// The orient byte of the header is cast straight to this enum, so the order of its values is part
// of the file format.
VL_ENUM_IMPL(Orient, "LeftRightTopBottom", "LeftRightBottomTop", "RightLeftTopBottom",
             "RightLeftBottomTop", "TopBottomLeftRight", "TopBottomRightLeft", "BottomTopLeftRight",
             "BottomTopRightLeft");

VL_ENUM_IMPL(Descriptor, "Luminance", "RedFilmPrint", "GreenFilmPrint", "BlueFilmPrint",
             "RedCCIRXA11", "GreenCCIRXA11", "BlueCCIRXA11");

// The structs are read and written as raw bytes, so their layout has to be that of the file: 192 +
// 488 = 680 for the data block, 680 + 32 = 712 for the source block, 712 + 312 = 1024 for the film
// block, and 1024 + 1024 = 2048 in all.
static_assert(sizeof(Header::File) == 192);
static_assert(sizeof(Header::Channel) == 28);
static_assert(sizeof(Header::Image) == 488);
static_assert(sizeof(Header::Data) == 32);
static_assert(sizeof(Header::Source) == 312);
static_assert(sizeof(Header::Film) == 1024);
static_assert(sizeof(Header) == 2048);
static_assert(offsetof(Header, data) == 680);
static_assert(offsetof(Header, source) == 712);
static_assert(offsetof(Header, film) == 1024);

namespace {

const uint32_t magic = 0x802A5FD7;
const uint32_t floatUnset = 0x7F800000;

// Copies the bits; a plain assignment of the integer would convert it to the number 2139095040
// instead.
void setFloatUnset(float& value) {
    std::memcpy(&value, &floatUnset, 4);
}

// The range test also turns away NaN, for which both comparisons are false; a float left at the
// 0xFF fill of the constructor is such a NaN.
bool isSet(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits != floatUnset && value > -1000000.F && value < 1000000.F;
}

void swap(void* p) {
    memory::endian(p, 1, 4);
}

// Swaps the multi-byte numbers in place; running it twice restores them. The magic is left out:
// read() has tested it already and write() stores its bytes by hand. A new multi-byte field has to
// be listed here, or it stays in the wrong order.
void convertEndian(Header& header) {
    swap(&header.file.imageOffset);
    swap(&header.file.headerSize);
    swap(&header.file.industryHeaderSize);
    swap(&header.file.userHeaderSize);
    swap(&header.file.size);
    for (auto& channel : header.image.channel) {
        memory::endian(channel.size, 2, 4);
        swap(&channel.lowData);
        swap(&channel.lowQuantity);
        swap(&channel.highData);
        swap(&channel.highQuantity);
    }
    memory::endian(header.image.white, 2, 4);
    memory::endian(header.image.red, 2, 4);
    memory::endian(header.image.green, 2, 4);
    memory::endian(header.image.blue, 2, 4);
    swap(&header.data.linePadding);
    swap(&header.data.channelPadding);
    memory::endian(header.source.offset, 2, 4);
    memory::endian(header.source.inputPitch, 2, 4);
    swap(&header.source.gamma);
    swap(&header.film.prefix);
    swap(&header.film.count);
    swap(&header.film.frame);
    swap(&header.film.frameRate);
}

std::string floatText(float value) {
    std::stringstream ss;
    ss << static_cast<double>(value);
    return ss.str();
}

} // namespace

Header::Header() {
    // All ones marks an integer as unset; read() sees 4294967295 and its tests against 999999
    // leave it out. This fill has to come first, because the lines below replace it where another
    // marker is used: zeros for text, a float pattern, INT32_MIN for the source offset.
    std::memset(this, 0xFF, sizeof(Header));
    std::memset(file.version, 0, sizeof(file.version));
    std::memset(file.name, 0, sizeof(file.name));
    std::memset(file.time, 0, sizeof(file.time));
    for (auto& channel : image.channel) {
        setFloatUnset(channel.lowData);
        setFloatUnset(channel.lowQuantity);
        setFloatUnset(channel.highData);
        setFloatUnset(channel.highQuantity);
    }
    source.offset[0] = source.offset[1] = INT32_MIN;
    std::memset(source.file, 0, sizeof(source.file));
    std::memset(source.time, 0, sizeof(source.time));
    std::memset(source.inputDevice, 0, sizeof(source.inputDevice));
    std::memset(source.inputModel, 0, sizeof(source.inputModel));
    std::memset(source.inputSerial, 0, sizeof(source.inputSerial));
    setFloatUnset(source.inputPitch[0]);
    setFloatUnset(source.inputPitch[1]);
    setFloatUnset(source.gamma);
    std::memset(film.format, 0, sizeof(film.format));
    setFloatUnset(film.frameRate);
    std::memset(film.frameID, 0, sizeof(film.frameID));
    std::memset(film.slate, 0, sizeof(film.slate));
}

Header read(const std::shared_ptr<file::FileIO>& io, io::Info& info) {
    Header out;
    io->read(&out.file, sizeof(Header::File));
    const bool swapped = io::film::isSwapped(out.file.magic, magic, io->getFileName());
    // One call fills two adjacent members, 488 + 32 = 520 bytes; this relies on the data block
    // starting right after the image block, as asserted above.
    io->read(&out.image, sizeof(Header::Image) + sizeof(Header::Data));
    io->read(&out.source, sizeof(Header::Source));
    io->read(&out.film, sizeof(Header::Film));

    image::Info imageInfo;
    if (swapped) {
        io->setEndianConversion(true);
        convertEndian(out);
        imageInfo.layout.endian = memory::Endian::MSB;
    }

    imageInfo.size.w = static_cast<int>(out.image.channel[0].size[0]);
    imageInfo.size.h = static_cast<int>(out.image.channel[0].size[1]);

    const size_t channels = out.image.channels;
    if (0 == channels) {
        throw io::fileError(io->getFileName(), "No image channels");
    }
    // The second bound keeps the index within the first eight channels, whatever count the file
    // holds.
    for (size_t i = 1; i < channels && i < 8; ++i) {
        const auto& a = out.image.channel[0];
        const auto& b = out.image.channel[i];
        if (a.size[0] != b.size[0] || a.size[1] != b.size[1] || a.bitDepth != b.bitDepth) {
            throw io::fileError(io->getFileName(), "Unsupported image channels");
        }
    }
    const uint8_t bitDepth = out.image.channel[0].bitDepth;
    if (3 == channels && 8 == bitDepth) {
        // One byte a sample, each row padded to a 32-bit word.
        imageInfo.pixelType = image::PixelType::RGB_U8;
        // A row of 5 pixels has 15 bytes of samples and takes 16 in the file.
        imageInfo.layout.alignment = 4;
    } else if (3 == channels && 10 == bitDepth) {
        imageInfo.pixelType = image::PixelType::RGB_U10;
        imageInfo.layout.alignment = 4;
    } else if (3 == channels && (12 == bitDepth || 16 == bitDepth)) {
        // One 16-bit word a sample (12 bits in its top bits), rows unpadded.
        imageInfo.pixelType = image::PixelType::RGB_U16;
    } else {
        throw io::fileError(io->getFileName(), "Unsupported bit depth");
    }
    // Zero passes, and so does the unset marker 4294967295, which lies above the refused range.
    if (out.data.linePadding >= 1 && out.data.linePadding <= 999999) {
        throw io::fileError(io->getFileName(), "Unsupported line padding");
    }
    if (out.data.channelPadding >= 1 && out.data.channelPadding <= 999999) {
        throw io::fileError(io->getFileName(), "Unsupported channel padding");
    }

    // The pixel data starts at the image data offset, or right after the header when there
    // is none; the image is refused before anything is allocated when the file is too short.
    io::checkImageSize(imageInfo, io::film::getDataByteCount(io, out.file.imageOffset),
                       io->getFileName());

    io::film::setMirror(imageInfo.layout.mirror, static_cast<Orient>(out.image.orient));
    // This has to come after the byte order set above for swapped files, which it replaces for
    // 12-bit data only.
    if (12 == bitDepth) {
        // Widened to 16 bits in host order as the file is read.
        imageInfo.layout.endian = memory::getEndian();
    }
    info.video.push_back(imageInfo);

    io::film::addText(info, "Time", out.file.time);
    if (out.source.offset[0] >= -999999 && out.source.offset[0] <= 999999 &&
        out.source.offset[1] >= -999999 && out.source.offset[1] <= 999999) {
        std::stringstream ss;
        ss << out.source.offset[0] << " " << out.source.offset[1];
        info.tags["Source Offset"] = ss.str();
    }
    io::film::addText(info, "Source File", out.source.file);
    io::film::addText(info, "Source Time", out.source.time);
    io::film::addText(info, "Source Input Device", out.source.inputDevice);
    io::film::addText(info, "Source Input Model", out.source.inputModel);
    io::film::addText(info, "Source Input Serial", out.source.inputSerial);
    if (isSet(out.source.inputPitch[0]) && isSet(out.source.inputPitch[1])) {
        info.tags["Source Input Pitch"] =
            floatText(out.source.inputPitch[0]) + " " + floatText(out.source.inputPitch[1]);
    }
    if (isSet(out.source.gamma)) {
        info.tags["Source Gamma"] = floatText(out.source.gamma);
    }
    // Only the low byte holds the prefix. write() stores 25 as 0xFFFFFF19 and the mask gives 25
    // back; an unset field gives 0xFF, which the test below rejects.
    const uint8_t prefix = static_cast<uint8_t>(out.film.prefix & 0xFF);
    if (out.film.id != 0xFF && out.film.type != 0xFF && out.film.offset != 0xFF && prefix != 0xFF &&
        out.film.count <= 999999) {
        info.tags["Keycode"] = time::keycodeToString(
            out.film.id, out.film.type, prefix, static_cast<int>(out.film.count), out.film.offset);
    }
    io::film::addText(info, "Film Format", out.film.format);
    if (out.film.frame <= 999999) {
        info.tags["Film Frame"] = std::to_string(out.film.frame);
    }
    // The lower limit also drops a rate of zero or below, which isSet() alone would let through.
    if (isSet(out.film.frameRate) && out.film.frameRate >= 0.000001F) {
        info.tags["Film Frame Rate"] = floatText(out.film.frameRate);
    }
    io::film::addText(info, "Film Frame ID", out.film.frameID);
    io::film::addText(info, "Film Slate", out.film.slate);

    // With an offset of zero nothing is moved: the reads above have taken 192 + 520 + 312 + 1024 =
    // 2048 bytes, so a file read from its start already stands right after the header.
    if (out.file.imageOffset) {
        io->setPos(out.file.imageOffset);
    }
    return out;
}

// Needs at least one entry in info.video, as front() is taken without a test. Numbers are filled
// in host order and swapped together near the end, so a field has to be set before
// convertEndian().
void write(const std::shared_ptr<file::FileIO>& io, const io::Info& info) {
    Header header;
    header.file.imageOffset = 2048;
    header.file.headerSize = 1024;
    header.file.industryHeaderSize = 1024;
    header.file.userHeaderSize = 0;
    header.image.orient = static_cast<uint8_t>(Orient::LeftRightTopBottom);
    header.image.channels = 3;
    const auto& imageInfo = info.video.front();
    for (uint8_t i = 0; i < 3; ++i) {
        auto& channel = header.image.channel[i];
        channel.descriptor[0] = 0;
        channel.descriptor[1] = i + 1;
        channel.bitDepth = 10;
        channel.size[0] = static_cast<uint32_t>(imageInfo.size.w);
        channel.size[1] = static_cast<uint32_t>(imageInfo.size.h);
        channel.lowData = 0.F;
        channel.highData = 1023.F;
    }
    header.data.interleave = 0;
    header.data.packing = 5;
    header.data.dataSign = 0;
    header.data.dataSense = 0;
    header.data.linePadding = 0;
    header.data.channelPadding = 0;

    const auto& tags = info.tags;
    io::film::setText(tags, "Time", header.file.time);
    if (auto value = io::film::findTag(tags, "Source Offset")) {
        std::stringstream ss(*value);
        ss >> header.source.offset[0] >> header.source.offset[1];
    }
    io::film::setText(tags, "Source File", header.source.file);
    io::film::setText(tags, "Source Time", header.source.time);
    io::film::setText(tags, "Source Input Device", header.source.inputDevice);
    io::film::setText(tags, "Source Input Model", header.source.inputModel);
    io::film::setText(tags, "Source Input Serial", header.source.inputSerial);
    if (auto value = io::film::findTag(tags, "Source Input Pitch")) {
        std::stringstream ss(*value);
        ss >> header.source.inputPitch[0] >> header.source.inputPitch[1];
    }
    if (auto value = io::film::findTag(tags, "Source Gamma")) {
        std::stringstream ss(*value);
        ss >> header.source.gamma;
    }
    io::film::Keycode keycode;
    // When there is no keycode the five fields keep their 0xFF fill, and read() then makes no
    // Keycode tag.
    if (io::film::getKeycode(tags, keycode)) {
        header.film.id = static_cast<uint8_t>(keycode.id);
        header.film.type = static_cast<uint8_t>(keycode.type);
        header.film.offset = static_cast<uint8_t>(keycode.offset);
        header.film.prefix = 0xFFFFFF00U | static_cast<uint8_t>(keycode.prefix);
        header.film.count = static_cast<uint32_t>(keycode.count);
    }
    io::film::setText(tags, "Film Format", header.film.format);
    if (auto value = io::film::findTag(tags, "Film Frame")) {
        std::stringstream ss(*value);
        ss >> header.film.frame;
    }
    if (auto value = io::film::findTag(tags, "Film Frame Rate")) {
        std::stringstream ss(*value);
        ss >> header.film.frameRate;
    }
    io::film::setText(tags, "Film Frame ID", header.film.frameID);
    io::film::setText(tags, "Film Slate", header.film.slate);

    io->setEndianConversion(true);
    convertEndian(header);
    // Spelled out byte by byte, so the file starts with 80 2A 5F D7 whatever the byte order of the
    // host.
    const uint8_t magicBytes[] = {0x80, 0x2A, 0x5F, 0xD7};
    std::memcpy(&header.file.magic, magicBytes, 4);
    io->write(&header.file, sizeof(Header::File));
    io->write(&header.image, sizeof(Header::Image) + sizeof(Header::Data));
    io->write(&header.source, sizeof(Header::Source));
    io->write(&header.film, sizeof(Header::Film));
}

// write() leaves the size field unset, as the pixels are not there yet; call this once they are
// written.
void finishWrite(const std::shared_ptr<file::FileIO>& io) {
    io::film::writeFileSize(io, 20);
}

// Asks for pixels with the most significant byte first, in step with the magic that write()
// stores; the options are not used.
image::Info Format::writeInfo(const image::Info& info, const io::Options&) {
    return io::film::getWriteInfo(info, memory::Endian::MSB);
}

} // namespace cineon
} // namespace vl
