#pragma once

#include "engine/core/Enum.h"
#include "engine/io/SequenceFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vl {
//! DPX images, header versions "V1.0" and "V2.0", in either byte order.
namespace dpx {

//! Header version.
enum class Version { _1_0, _2_0 };
VL_ENUM_DECLARE(Version);

//! Byte order of written files; "Auto" writes the host's order.
enum class Endian { Auto, MSB, LSB };
VL_ENUM_DECLARE(Endian);

//! Image orientation, by its header code.
enum class Orient {
    LeftRightTopBottom,
    RightLeftTopBottom,
    LeftRightBottomTop,
    RightLeftBottomTop,
    TopBottomLeftRight,
    TopBottomRightLeft,
    BottomTopLeftRight,
    BottomTopRightLeft
};
VL_ENUM_DECLARE(Orient);

//! Transfer characteristic and colorimetric codes.
enum class Transfer {
    User,
    FilmPrint,
    Linear,
    Log,
    Video,
    SMPTE_274M,
    ITU_R_709_4,
    ITU_R_601_5_B_OR_G,
    ITU_R_601_5_M,
    NTSC,
    PAL,
    Z,
    ZHomogeneous
};
VL_ENUM_DECLARE(Transfer);

//! Packing of the components into 32-bit words.
enum class Components { Pack, TypeA, TypeB };
VL_ENUM_DECLARE(Components);

//! The file header, laid out exactly as in the file.
struct Header {
    Header();

    struct File {
        uint32_t magic;
        uint32_t imageOffset;
        char version[8];
        uint32_t size;
        uint32_t dittoKey;
        uint32_t headerSize;
        uint32_t industryHeaderSize;
        uint32_t userHeaderSize;
        char name[100];
        char time[24];
        char creator[100];
        char project[200];
        char copyright[200];
        uint32_t encryptionKey;
        uint8_t pad[104];
    };

    struct Element {
        uint32_t dataSign;
        uint32_t lowData;
        float lowQuantity;
        uint32_t highData;
        float highQuantity;
        uint8_t descriptor;
        uint8_t transfer;
        uint8_t colorimetric;
        uint8_t bitDepth;
        uint16_t packing;
        uint16_t encoding;
        uint32_t dataOffset;
        uint32_t linePadding;
        uint32_t elementPadding;
        char description[32];
    };

    struct Image {
        uint16_t orient;
        uint16_t elementSize;
        uint32_t size[2];
        Element elements[8];
        uint8_t pad[52];
    };

    struct Source {
        uint32_t offset[2];
        float center[2];
        uint32_t size[2];
        char file[100];
        char time[24];
        char inputDevice[32];
        char inputSerial[32];
        uint16_t border[4];
        uint32_t pixelAspect[2];
        float scanSize[2];
        uint8_t pad[20];
    };

    struct Film {
        char id[2];
        char type[2];
        char offset[2];
        char prefix[6];
        char count[4];
        char format[32];
        uint32_t frame;
        uint32_t sequence;
        uint32_t hold;
        float frameRate;
        float shutter;
        char frameID[32];
        char slate[100];
        uint8_t pad[56];
    };

    struct TV {
        uint32_t timecode;
        uint32_t userBits;
        uint8_t interlace;
        uint8_t field;
        uint8_t videoSignal;
        uint8_t pad;
        float sampleRate[2];
        float frameRate;
        float timeOffset;
        float gamma;
        float blackLevel;
        float blackGain;
        float breakpoint;
        float whiteLevel;
        float integrationTimes;
        uint8_t pad2[76];
    };

    File file;
    Image image;
    Source source;
    Film film;
    TV tv;
};

//! Whether element 0 holds 10-bit RGB packed bit after bit (packing 0); the reader unpacks
//! such rows into one word a pixel.
bool isPacked10(const Header&);

//! The bytes of one row of element 0 in the file.
uint64_t getFileRowByteCount(const Header&);

//! Unpacks rows of bit-packed 10-bit RGB (components filled from the least significant bit
//! of each 32-bit word, each row starting on a new word) into host-order RGB_U10 words.
//! "swap" tells that the file's words are in the other byte order.
void unpack10(const uint8_t* in, uint32_t* out, int width, int height, bool swap);

//! Reads the header: appends the image layout to the Info's video layers and the header
//! fields to its tags, and leaves the file at the pixel data. Throws std::runtime_error
//! "<file>: <reason>"; the Info is changed only when every check passed.
Header read(const std::shared_ptr<file::FileIO>&, io::Info&);

//! Writes the header for the first video layer and the tags. Every tag is parsed before the
//! first byte is written. With "MSB" the file's byte-order conversion stays on.
void write(const std::shared_ptr<file::FileIO>&, const io::Info&, Version, Endian, Transfer);

//! Stores the current position as the file size.
void finishWrite(const std::shared_ptr<file::FileIO>&);

//! Reads one file (the block when "memory" is given; the name then serves messages only):
//! the image with the header tags.
std::shared_ptr<image::Image> readImage(const std::string& fileName, const file::MemoryRead*);

//! DPX's own part of its reader, writer and plugin.
struct Format {
    static constexpr const char* name = "DPX";
    static std::map<std::string, io::FileType> extensions() {
        return io::sequenceExtensions({".dpx"});
    }
    static io::FormatInfo<Format> info;
    static io::FormatReadVideo<Format> readVideo;
    static io::FormatWriteVideo<Format> writeVideo;
    static io::FormatWriteInfo writeInfo;
};

//! The reader.
using Read = io::FormatRead<Format>;
//! The writer; "DPX/Version" ("1.0" or "2.0", default "2.0") and "DPX/Endian" ("Auto",
//! "MSB" or "LSB", default "Auto") of the writer's options choose the header.
using Write = io::FormatWrite<Format>;
//! The plugin, "DPX", for ".dpx".
using Plugin = io::FormatPlugin<Format>;

} // namespace dpx
} // namespace vl
