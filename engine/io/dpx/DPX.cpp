/*
 * Translates between the 2048-byte DPX header and the program's image description and text tags,
 * and unpacks bit-packed 10-bit pixels. read loads the header, brings its numbers into host order,
 * settles pixel type and row layout, compares them with the bytes the file holds and only then
 * fills the Info. write goes from tags to fields and converts byte order last. Both rely on the
 * Header constructor and the isSet overloads agreeing that a number with all bits set means "no
 * value". finishWrite belongs after the pixels, when the file size is known.
 */
#include "engine/io/dpx/DPX.h"

#include "engine/core/Format.h"
#include "engine/core/Memory.h"
#include "engine/core/Time.h"
#include "engine/io/FilmHeader.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace vl {
namespace dpx {

VL_ENUM_IMPL(Version, "1.0", "2.0");
VL_ENUM_IMPL(Endian, "Auto", "MSB", "LSB");
// Orient, Transfer and Components are cast straight from or to header numbers, so the enumerator
// values are part of the file format and must not be reordered.
VL_ENUM_IMPL(Orient, "LeftRightTopBottom", "RightLeftTopBottom", "LeftRightBottomTop",
             "RightLeftBottomTop", "TopBottomLeftRight", "TopBottomRightLeft", "BottomTopLeftRight",
             "BottomTopRightLeft");
VL_ENUM_IMPL(Transfer, "User", "FilmPrint", "Linear", "Log", "Video", "SMPTE_274M", "ITU_R_709_4",
             "ITU_R_601_5_B_OR_G", "ITU_R_601_5_M", "NTSC", "PAL", "Z", "ZHomogeneous");
VL_ENUM_IMPL(Components, "Pack", "TypeA", "TypeB");

// read and write move these structs as raw bytes, so padding or a resized field would shift
// everything behind it. The parts add up as 768 + 640 + 256 + 256 + 128 = 2048.
static_assert(sizeof(Header::File) == 768);
static_assert(sizeof(Header::Element) == 72);
static_assert(sizeof(Header::Image) == 640);
static_assert(sizeof(Header::Source) == 256);
static_assert(sizeof(Header::Film) == 256);
static_assert(sizeof(Header::TV) == 128);
static_assert(sizeof(Header) == 2048);
static_assert(offsetof(Header, source) == 1408);
static_assert(offsetof(Header, film) == 1664);
static_assert(offsetof(Header, tv) == 1920);
static_assert(offsetof(Header::Source, border) == 1620 - 1408);

namespace {

// On a little-endian host the file bytes "XPDS" load as this value and "SDPX" as its reverse,
// which is how read tells the two byte orders apart.
const uint32_t magic = 0x53445058;
const uint8_t descriptorL = 6;
const uint8_t descriptorRGB = 50;
const uint8_t descriptorRGBA = 51;

void swap(void* p, size_t count, size_t size) {
    memory::endian(p, count, size);
}

// Reverses the bytes of the header's multi-byte numbers, in either direction. Neighbouring members
// are converted as one run from the address of the first, so each count and size must match the
// order in which the struct declares them. The magic number is left alone: read has already tested
// it, and write stores it as text afterwards.
void convertEndian(Header& header) {
    swap(&header.file.imageOffset, 1, 4);
    swap(&header.file.size, 5, 4);
    swap(&header.file.encryptionKey, 1, 4);
    swap(&header.image.orient, 2, 2);
    swap(header.image.size, 2, 4);
    for (auto& element : header.image.elements) {
        swap(&element.dataSign, 5, 4);
        swap(&element.packing, 2, 2);
        swap(&element.dataOffset, 3, 4);
    }
    swap(header.source.offset, 6, 4);
    swap(header.source.border, 4, 2);
    swap(header.source.pixelAspect, 4, 4);
    swap(&header.film.frame, 5, 4);
    swap(&header.tv.timecode, 2, 4);
    swap(header.tv.sampleRate, 10, 4);
}

bool isSet(uint8_t value) {
    return value != 0xFF;
}
bool isSet(uint16_t value) {
    return value != 0xFFFF;
}
bool isSet(uint32_t value) {
    return value != 0xFFFFFFFF;
}
// The unset pattern is a NaN as a float, and a NaN compares unequal even to itself, so the raw
// bits are compared instead.
bool isSet(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits != 0xFFFFFFFF;
}

// Integers are widened first because a stream would print a uint8_t as a character. Floats get the
// stream's default six significant digits, so 23.976025 becomes "23.976".
template <typename T>
std::string numberText(T value) {
    std::stringstream ss;
    if constexpr (std::is_floating_point_v<T>) {
        ss << static_cast<double>(value);
    } else {
        ss << static_cast<uint64_t>(value);
    }
    return ss.str();
}

// Joins the values with spaces into one tag, all or nothing: a single unset value drops the whole
// tag, so a reader never finds a list that is too short.
template <typename T>
void addNumbers(io::Info& info, const std::string& key, const T* values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (!isSet(values[i])) {
            return;
        }
        text += (i > 0 ? " " : "") + numberText(values[i]);
    }
    info.tags[key] = text;
}

//! A keycode field as a number; false when its text does not begin with one.
template <size_t N>
bool keycodeNumber(const char (&field)[N], int& out) {
    const std::string text = io::film::toString(field, N);
    const char* start = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good field.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (end == start || errno != 0) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

const std::string* findTag(const io::Info& info, const std::string& key) {
    return io::film::findTag(info.tags, key);
}

// Reads the space-separated form that addNumbers produces. When the text runs out early, the
// remaining values keep what the Header constructor put there: "1920" with a count of 2 sets the
// first and leaves the second unset.
template <typename T>
void setNumbers(const io::Info& info, const std::string& key, T* values, size_t count) {
    if (auto value = findTag(info, key)) {
        std::stringstream ss(*value);
        for (size_t i = 0; i < count; ++i) {
            ss >> values[i];
        }
    }
}

// std::stof throws when the text does not start with a number. write fills all fields before its
// first output, so such a tag stops it with no header bytes written.
void setFloat(const io::Info& info, const std::string& key, float& out) {
    if (auto value = findTag(info, key)) {
        out = std::stof(*value);
    }
}

// Parses the digits as a number even for a uint8_t field, where stream extraction would take "1"
// as the character with code 49. std::stoul throws on text without a leading number.
template <typename T>
void setInt(const io::Info& info, const std::string& key, T& out) {
    if (auto value = findTag(info, key)) {
        out = static_cast<T>(std::stoul(*value, nullptr, 10));
    }
}

// Stores the decimal digits from the left, without a terminator or leading zeros, and cuts them at
// the field's width. In a two-character field 12 fills both places, while 5 leaves the second as
// the constructor set it.
template <size_t N>
void setKeycodeNumber(int value, char (&field)[N]) {
    const std::string text = std::to_string(value);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

} // namespace

// Starts with every number unset, then zeroes the byte ranges that hold text so that text without
// a tag reads as empty. The offsets are positions in the whole header: the range from 1432 stops
// at 1620, where the source border numbers begin, and the 20 bytes from 1712 to 1732 stay unset
// because they are the five film frame numbers. A layout change must be carried over here by hand.
Header::Header() {
    auto p = reinterpret_cast<uint8_t*>(this);
    std::memset(p, 0xFF, sizeof(Header));
    std::memset(p + 8, 0, 8);
    std::memset(p + 36, 0, 660 - 36);
    std::memset(p + 1432, 0, 1620 - 1432);
    std::memset(p + 1664, 0, 1712 - 1664);
    std::memset(p + 1732, 0, 1864 - 1732);
}

// Tells whether the pixels need unpack10 before use. The packing field is compared as a host-order
// number, so the header must already have been converted, as the one returned by read is.
bool isPacked10(const Header& header) {
    const auto& element = header.image.elements[0];
    return 0 == element.packing && 10 == element.bitDepth && descriptorRGB == element.descriptor;
}

// Expands rows of consecutive 10-bit components, first component in the lowest bits, into one word
// a pixel with the first component in the top bits and the two lowest bits zero; full white
// becomes 0xFFFFFFFC. Each input row starts on a new 32-bit word, so 17 pixels (510 bits) take 16
// words. "in" must hold that many words for each row, and "out" width times height words.
void unpack10(const uint8_t* in, uint32_t* out, int width, int height, bool swapWords) {
    const size_t rowWords = (static_cast<size_t>(width) * 30 + 31) / 32;
    std::vector<uint32_t> row(rowWords + 1, 0);
    for (int y = 0; y < height; ++y, in += rowWords * 4) {
        std::memcpy(row.data(), in, rowWords * 4);
        if (swapWords) {
            memory::endian(row.data(), rowWords, 4);
        }
        for (size_t x = 0, bit = 0; x < static_cast<size_t>(width); ++x) {
            uint32_t c[3];
            for (size_t i = 0; i < 3; ++i, bit += 10) {
                const size_t word = bit / 32;
                const size_t shift = bit % 32;
                uint64_t value = row[word] >> shift;
                // Ten bits starting at 22 end exactly at bit 31; from 23 on they run into the next
                // word. The second pixel's first component starts at bit 30: two bits come from
                // word 0, and word 1 shifted left by 2 supplies the other eight.
                if (shift > 22) {
                    value |= static_cast<uint64_t>(row[word + 1]) << (32 - shift);
                }
                c[i] = static_cast<uint32_t>(value & 0x3FF);
            }
            *out++ = (c[0] << 22) | (c[1] << 12) | (c[2] << 2);
        }
    }
}

Header read(const std::shared_ptr<file::FileIO>& io, io::Info& info) {
    Header out;
    io->read(&out.file, sizeof(Header::File));
    // The byte order has to be known before any other number in the header is used.
    const bool swapped = io::film::isSwapped(out.file.magic, magic, io->getFileName());
    io->read(&out.image, sizeof(Header::Image));
    io->read(&out.source, sizeof(Header::Source));
    io->read(&out.film, sizeof(Header::Film));
    io->read(&out.tv, sizeof(Header::TV));

    image::Info imageInfo;
    if (swapped) {
        io->setEndianConversion(true);
        convertEndian(out);
        imageInfo.layout.endian = memory::Endian::MSB;
    }
    // Only images stored as a single element are accepted, so everything below looks at
    // elements[0] alone.
    if (out.image.elementSize != 1) {
        throw io::fileError(io->getFileName(), "Unsupported file");
    }
    imageInfo.size.w = static_cast<int>(out.image.size[0]);
    imageInfo.size.h = static_cast<int>(out.image.size[1]);
    io::film::setMirror(imageInfo.layout.mirror, static_cast<Orient>(out.image.orient));

    const auto& element = out.image.elements[0];
    size_t channels = 0;
    switch (element.descriptor) {
        case descriptorRGB:
            channels = 3;
            break;
        case descriptorRGBA:
            channels = 4;
            break;
        case descriptorL:
            channels = 1;
            break;
        default:
            break;
    }
    switch (static_cast<Components>(element.packing)) {
        case Components::Pack:
            // Bit-packed 10-bit data is taken only with three channels, the one form unpack10
            // handles. Other channel counts leave the pixel type at None and are refused below.
            if (10 != element.bitDepth || 3 == channels) {
                imageInfo.pixelType = image::getIntType(channels, element.bitDepth);
            }
            break;
        case Components::TypeA:
            if (10 == element.bitDepth) {
                // Three 10-bit components share one 32-bit word here, hence the alignment of 4 and
                // no unpacking.
                if (descriptorRGB == element.descriptor) {
                    imageInfo.pixelType = image::PixelType::RGB_U10;
                    imageInfo.layout.alignment = 4;
                }
            } else if (8 == element.bitDepth || 16 == element.bitDepth) {
                // Components of 8 and 16 bits fill their words exactly as when packed.
                imageInfo.pixelType = image::getIntType(channels, element.bitDepth);
            }
            break;
        default:
            break;
    }
    if (image::PixelType::None == imageInfo.pixelType) {
        throw io::fileError(io->getFileName(), "Unsupported file");
    }

    // The pixel data starts at the image data offset, or right after the header when there
    // is none. The image is refused before anything is allocated when the file cannot hold
    // its rows.
    const uint64_t bytesLeft = io::film::getDataByteCount(io, out.file.imageOffset);
    // UINT64_MAX keeps the file's length out of this first check; the bytes present are compared
    // below, once the stored row size is known.
    io::checkImageSize(imageInfo, UINT64_MAX, io->getFileName());
    const bool packed10 = isPacked10(out);
    if (packed10) {
        // Bit-packed rows are unpacked into one 32-bit word a pixel, in host order.
        imageInfo.layout.alignment = 4;
        imageInfo.layout.endian = memory::getEndian();
        const uint64_t rowByteCount = (static_cast<uint64_t>(imageInfo.size.w) * 30 + 31) / 32 * 4;
        // The stored size is tested here because the image description already speaks of unpacked
        // rows: at 1920 pixels a stored row has 7200 bytes, an unpacked one 7680. Dividing the
        // bytes left avoids a product of height and row size that could overflow.
        if (static_cast<uint64_t>(imageInfo.size.h) > bytesLeft / rowByteCount) {
            throw io::fileError(io->getFileName(), "Incomplete file");
        }
    } else {
        // Rows of components that do not fill whole 32-bit words are stored either padded to
        // a word or not at all: the padded form is taken when the file holds it.
        const uint64_t rowByteCount = static_cast<uint64_t>(imageInfo.size.w) * channels *
                                      (image::getBitDepth(imageInfo.pixelType) / 8);
        const uint64_t paddedRowByteCount = image::getAlignedByteCount(rowByteCount, 4);
        // Five RGB pixels of 8 bits make 15 bytes, or 16 when padded; 100 such rows count as
        // padded if at least 1600 bytes remain, otherwise as tight. The alignment must be settled
        // before the check that follows, which works from this layout. RGB_U10 already has an
        // alignment of 4 and skips this.
        if (imageInfo.layout.alignment < 4 && paddedRowByteCount != rowByteCount &&
            static_cast<uint64_t>(imageInfo.size.h) <= bytesLeft / paddedRowByteCount) {
            imageInfo.layout.alignment = 4;
        }
        io::checkImageSize(imageInfo, bytesLeft, io->getFileName());
    }
    if (element.encoding != 0) {
        throw io::fileError(io->getFileName(), "Unsupported file");
    }
    // Writers may leave this field unset, which is accepted as no padding.
    if (element.linePadding != 0 && isSet(element.linePadding)) {
        throw io::fileError(io->getFileName(), "Unsupported file");
    }
    // The first change to the caller's Info; the format and size checks above throw before
    // reaching it.
    info.video.push_back(imageInfo);

    io::film::addText(info, "Time", out.file.time);
    io::film::addText(info, "Creator", out.file.creator);
    io::film::addText(info, "Project", out.file.project);
    io::film::addText(info, "Copyright", out.file.copyright);
    addNumbers(info, "Source Offset", out.source.offset, 2);
    addNumbers(info, "Source Center", out.source.center, 2);
    addNumbers(info, "Source Size", out.source.size, 2);
    io::film::addText(info, "Source File", out.source.file);
    io::film::addText(info, "Source Time", out.source.time);
    io::film::addText(info, "Source Input Device", out.source.inputDevice);
    io::film::addText(info, "Source Input Serial", out.source.inputSerial);
    addNumbers(info, "Source Border", out.source.border, 4);
    addNumbers(info, "Source Pixel Aspect", out.source.pixelAspect, 2);
    addNumbers(info, "Source Scan Size", out.source.scanSize, 2);
    if (io::film::isValid(out.film.id, 2) && io::film::isValid(out.film.type, 2) &&
        io::film::isValid(out.film.offset, 2) && io::film::isValid(out.film.prefix, 6) &&
        io::film::isValid(out.film.count, 4)) {
        // A keycode whose texts are not numbers is left out.
        int id = 0;
        int type = 0;
        int prefix = 0;
        int count = 0;
        int offset = 0;
        // The numbers are parsed in tag order, with the offset last. The first field that fails
        // ends the chain, and no partial keycode is stored.
        if (keycodeNumber(out.film.id, id) && keycodeNumber(out.film.type, type) &&
            keycodeNumber(out.film.prefix, prefix) && keycodeNumber(out.film.count, count) &&
            keycodeNumber(out.film.offset, offset)) {
            info.tags["Keycode"] = time::keycodeToString(id, type, prefix, count, offset);
        }
    }
    io::film::addText(info, "Film Format", out.film.format);
    addNumbers(info, "Film Frame", &out.film.frame, 1);
    addNumbers(info, "Film Sequence", &out.film.sequence, 1);
    addNumbers(info, "Film Hold", &out.film.hold, 1);
    addNumbers(info, "Film Frame Rate", &out.film.frameRate, 1);
    addNumbers(info, "Film Shutter", &out.film.shutter, 1);
    io::film::addText(info, "Film Frame ID", out.film.frameID);
    io::film::addText(info, "Film Slate", out.film.slate);
    if (isSet(out.tv.timecode)) {
        info.tags["Timecode"] = time::timecodeToString(out.tv.timecode);
    }
    addNumbers(info, "TV Interlace", &out.tv.interlace, 1);
    addNumbers(info, "TV Field", &out.tv.field, 1);
    addNumbers(info, "TV Video Signal", &out.tv.videoSignal, 1);
    addNumbers(info, "TV Sample Rate", out.tv.sampleRate, 2);
    addNumbers(info, "TV Frame Rate", &out.tv.frameRate, 1);
    addNumbers(info, "TV Time Offset", &out.tv.timeOffset, 1);
    addNumbers(info, "TV Gamma", &out.tv.gamma, 1);
    addNumbers(info, "TV Black Level", &out.tv.blackLevel, 1);
    addNumbers(info, "TV Black Gain", &out.tv.blackGain, 1);
    addNumbers(info, "TV Breakpoint", &out.tv.breakpoint, 1);
    addNumbers(info, "TV White Level", &out.tv.whiteLevel, 1);
    addNumbers(info, "TV Integration Times", &out.tv.integrationTimes, 1);

    // With an offset of zero the position is already right: the five reads above consumed exactly
    // 2048 bytes, so the pixels come next.
    if (out.file.imageOffset) {
        io->setPos(out.file.imageOffset);
    }
    return out;
}

void write(const std::shared_ptr<file::FileIO>& io, const io::Info& info, Version version,
           Endian endian, Transfer transfer) {
    Header header;
    // Copies four characters without a terminator; the constructor zeroed the rest of the field.
    std::memcpy(header.file.version, Version::_1_0 == version ? "V1.0" : "V2.0", 4);
    header.file.imageOffset = 2048;
    header.file.size = 0;
    header.file.dittoKey = 0;
    // The first three parts make up 768 + 640 + 256 = 1664 bytes, film and TV the other 256 + 128
    // = 384. Together they give the image offset of 2048.
    header.file.headerSize = 1664;
    header.file.industryHeaderSize = 384;
    header.file.userHeaderSize = 0;
    header.file.encryptionKey = 0;

    const auto& imageInfo = info.video.front();
    // Fixed whatever the image's own mirroring, so the pixel rows have to be written from the top
    // down.
    header.image.orient = static_cast<uint16_t>(Orient::LeftRightTopBottom);
    header.image.elementSize = 1;
    header.image.size[0] = static_cast<uint32_t>(imageInfo.size.w);
    header.image.size[1] = static_cast<uint32_t>(imageInfo.size.h);

    auto& element = header.image.elements[0];
    element.dataSign = 0;
    element.lowData = 0;
    switch (imageInfo.pixelType) {
        case image::PixelType::RGBA_U8:
        case image::PixelType::RGBA_U16:
        case image::PixelType::RGBA_F16:
        case image::PixelType::RGBA_F32:
            element.descriptor = descriptorRGBA;
            break;
        case image::PixelType::RGB_U8:
        case image::PixelType::RGB_U10:
        case image::PixelType::RGB_U16:
        case image::PixelType::RGB_F16:
        case image::PixelType::RGB_F32:
            element.descriptor = descriptorRGB;
            break;
        case image::PixelType::L_U8:
        case image::PixelType::L_U16:
        case image::PixelType::L_F16:
        case image::PixelType::L_F32:
            element.descriptor = descriptorL;
            break;
        default:
            break;
    }
    if (image::PixelType::RGB_U10 == imageInfo.pixelType) {
        element.packing = static_cast<uint16_t>(Components::TypeA);
    }
    const int bitDepth = image::getBitDepth(imageInfo.pixelType);
    element.bitDepth = static_cast<uint8_t>(bitDepth);
    // The highest code value is 2 to the power of the depth, minus 1. Other depths, such as 32,
    // leave it unset.
    switch (bitDepth) {
        case 8:
            element.highData = 255;
            break;
        case 10:
            element.highData = 1023;
            break;
        case 12:
            element.highData = 4095;
            break;
        case 16:
            element.highData = 65535;
            break;
        default:
            break;
    }
    // Any choice other than FilmPrint is recorded as Linear.
    const bool filmPrint = Transfer::FilmPrint == transfer;
    element.transfer = static_cast<uint8_t>(filmPrint ? Transfer::FilmPrint : Transfer::Linear);
    const bool v1 = Version::_1_0 == version;
    element.colorimetric =
        static_cast<uint8_t>(filmPrint == v1 ? Transfer::FilmPrint : Transfer::User);
    element.encoding = 0;
    element.dataOffset = 2048;
    element.linePadding = 0;
    element.elementPadding = 0;

    io::film::setText(info.tags, "Time", header.file.time);
    io::film::setText(info.tags, "Creator", header.file.creator);
    io::film::setText(info.tags, "Project", header.file.project);
    io::film::setText(info.tags, "Copyright", header.file.copyright);
    setNumbers(info, "Source Offset", header.source.offset, 2);
    setNumbers(info, "Source Center", header.source.center, 2);
    setNumbers(info, "Source Size", header.source.size, 2);
    io::film::setText(info.tags, "Source File", header.source.file);
    io::film::setText(info.tags, "Source Time", header.source.time);
    io::film::setText(info.tags, "Source Input Device", header.source.inputDevice);
    io::film::setText(info.tags, "Source Input Serial", header.source.inputSerial);
    setNumbers(info, "Source Border", header.source.border, 4);
    setNumbers(info, "Source Pixel Aspect", header.source.pixelAspect, 2);
    setNumbers(info, "Source Scan Size", header.source.scanSize, 2);
    io::film::Keycode keycode;
    // Without a keycode the five fields stay as the constructor left them.
    if (io::film::getKeycode(info.tags, keycode)) {
        setKeycodeNumber(keycode.id, header.film.id);
        setKeycodeNumber(keycode.type, header.film.type);
        setKeycodeNumber(keycode.prefix, header.film.prefix);
        setKeycodeNumber(keycode.count, header.film.count);
        setKeycodeNumber(keycode.offset, header.film.offset);
    }
    io::film::setText(info.tags, "Film Format", header.film.format);
    setInt(info, "Film Frame", header.film.frame);
    setInt(info, "Film Sequence", header.film.sequence);
    setInt(info, "Film Hold", header.film.hold);
    setFloat(info, "Film Frame Rate", header.film.frameRate);
    setFloat(info, "Film Shutter", header.film.shutter);
    io::film::setText(info.tags, "Film Frame ID", header.film.frameID);
    io::film::setText(info.tags, "Film Slate", header.film.slate);
    if (auto value = findTag(info, "Timecode")) {
        time::stringToTimecode(*value, header.tv.timecode);
    }
    setInt(info, "TV Interlace", header.tv.interlace);
    setInt(info, "TV Field", header.tv.field);
    setInt(info, "TV Video Signal", header.tv.videoSignal);
    setNumbers(info, "TV Sample Rate", header.tv.sampleRate, 2);
    setFloat(info, "TV Frame Rate", header.tv.frameRate);
    setFloat(info, "TV Time Offset", header.tv.timeOffset);
    setFloat(info, "TV Gamma", header.tv.gamma);
    setFloat(info, "TV Black Level", header.tv.blackLevel);
    setFloat(info, "TV Black Gain", header.tv.blackGain);
    setFloat(info, "TV Breakpoint", header.tv.breakpoint);
    setFloat(info, "TV White Level", header.tv.whiteLevel);
    setFloat(info, "TV Integration Times", header.tv.integrationTimes);

    // Conversion has to come after the last field is set, since the code above works in host
    // order. Auto takes the other branch, like LSB, and the header goes out unconverted.
    if (Endian::MSB == endian) {
        convertEndian(header);
        io->setEndianConversion(true);
        // Stored as characters after the conversion, so the bytes reach the header in exactly this
        // order.
        std::memcpy(&header.file.magic, "SDPX", 4);
    } else {
        std::memcpy(&header.file.magic, "XPDS", 4);
    }
    io->write(&header.file, sizeof(Header::File));
    io->write(&header.image, sizeof(Header::Image));
    io->write(&header.source, sizeof(Header::Source));
    io->write(&header.film, sizeof(Header::Film));
    io->write(&header.tv, sizeof(Header::TV));
}

void finishWrite(const std::shared_ptr<file::FileIO>& io) {
    // Byte 16 is the place of the header's size field, behind the magic number, the image offset
    // and the eight-byte version. write left 0 there, so this must run after the last pixel has
    // been written.
    io::film::writeFileSize(io, 16);
}

// The options play no part: LSB is passed for every image.
image::Info Format::writeInfo(const image::Info& info, const io::Options&) {
    return io::film::getWriteInfo(info, memory::Endian::LSB);
}

} // namespace dpx
} // namespace vl
