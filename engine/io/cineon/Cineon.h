#pragma once

#include "engine/core/Enum.h"
#include "engine/io/FilmHeader.h"
#include "engine/io/SequenceFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vl {
//! Cineon film scans: a 2048-byte header and three 10-bit channels in one 32-bit word a pixel.
namespace cineon {

//! Image orientation.
enum class Orient {
    LeftRightTopBottom,
    LeftRightBottomTop,
    RightLeftTopBottom,
    RightLeftBottomTop,
    TopBottomLeftRight,
    TopBottomRightLeft,
    BottomTopLeftRight,
    BottomTopRightLeft
};
VL_ENUM_DECLARE(Orient);

//! Channel descriptor.
enum class Descriptor {
    Luminance,
    RedFilmPrint,
    GreenFilmPrint,
    BlueFilmPrint,
    RedCCIRXA11,
    GreenCCIRXA11,
    BlueCCIRXA11
};
VL_ENUM_DECLARE(Descriptor);

//! The file header, laid out exactly as in the file.
struct Header {
    Header();

    struct File {
        uint32_t magic;
        uint32_t imageOffset;
        uint32_t headerSize;
        uint32_t industryHeaderSize;
        uint32_t userHeaderSize;
        uint32_t size;
        char version[8];
        char name[100];
        char time[24];
        uint8_t pad[36];
    };

    struct Channel {
        uint8_t descriptor[2];
        uint8_t bitDepth;
        uint8_t pad;
        uint32_t size[2];
        float lowData;
        float lowQuantity;
        float highData;
        float highQuantity;
    };

    struct Image {
        uint8_t orient;
        uint8_t channels;
        uint8_t pad[2];
        Channel channel[8];
        float white[2];
        float red[2];
        float green[2];
        float blue[2];
        char label[200];
        uint8_t pad2[28];
    };

    struct Data {
        uint8_t interleave;
        uint8_t packing;
        uint8_t dataSign;
        uint8_t dataSense;
        uint32_t linePadding;
        uint32_t channelPadding;
        uint8_t pad[20];
    };

    struct Source {
        int32_t offset[2];
        char file[100];
        char time[24];
        char inputDevice[64];
        char inputModel[32];
        char inputSerial[32];
        float inputPitch[2];
        float gamma;
        char pad[40];
    };

    struct Film {
        uint8_t id;
        uint8_t type;
        uint8_t offset;
        uint8_t pad;
        uint32_t prefix; //!< only the least significant byte carries the value
        uint32_t count;
        char format[32];
        uint32_t frame;
        float frameRate;
        char frameID[32];
        char slate[200];
        uint8_t pad2[740];
    };

    File file;
    Image image;
    Data data;
    Source source;
    Film film;
};

// The fixed-size text fields and frame rate tags, read alike by DPX.
using io::film::fromString;
using io::film::isValid;
using io::film::toFrameRate;
using io::film::toString;

//! Reads the header: appends the image layout to the Info's video layers and the header
//! fields to its tags, and leaves the file at the pixel data. Throws std::runtime_error
//! "<file>: <reason>"; the Info is changed only when every check passed.
Header read(const std::shared_ptr<file::FileIO>&, io::Info&);

//! Writes a big-endian header for the first video layer and the tags; the file's byte-order
//! conversion stays on. Throws for a malformed "Keycode" tag before writing anything.
void write(const std::shared_ptr<file::FileIO>&, const io::Info&);

//! Stores the current position as the file size.
void finishWrite(const std::shared_ptr<file::FileIO>&);

//! Reads one file (the block when "memory" is given; the name then serves messages only):
//! the image with the header tags.
std::shared_ptr<image::Image> readImage(const std::string& fileName, const file::MemoryRead*);

//! Cineon's own part of its reader, writer and plugin.
struct Format {
    static constexpr const char* name = "Cineon";
    static std::map<std::string, io::FileType> extensions() {
        return io::sequenceExtensions({".cin"});
    }
    static io::FormatInfo<Format> info;
    static io::FormatReadVideo<Format> readVideo;
    static io::FormatWriteVideo<Format> writeVideo;
    static io::FormatWriteInfo writeInfo;
};

//! The reader.
using Read = io::FormatRead<Format>;
//! The writer.
using Write = io::FormatWrite<Format>;
//! The plugin, "Cineon", for ".cin".
using Plugin = io::FormatPlugin<Format>;

} // namespace cineon
} // namespace vl
