#include "engine/io/exr/EXRPrivate.h"

#include "engine/core/Format.h"
#include "engine/core/Memory.h"

#include <OpenEXR/ImfPartType.h>
#include <OpenEXR/ImfTileDescriptionAttribute.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>

namespace vl {
namespace exr {

int64_t getLinesPerChunk(int compression) {
    switch (compression) {
        case 3: // ZIP
        case 5: // PXR24
            return 16;
        case 4: // PIZ
        case 6: // B44
        case 7: // B44A
        case 8: // DWAA
            return 32;
        case 9: // DWAB
            return 256;
        default:
            break;
    }
    return 1;
}

namespace {

//! The fields of one header that size what OpenEXR allocates.
struct Part {
    struct Channel {
        int64_t bytes = 2;
        int64_t xSampling = 1;
        int64_t ySampling = 1;
    };
    std::vector<Channel> channels;
    bool hasChannels = false;
    int compression = 0;
    bool hasDataWindow = false;
    int32_t dataWindow[4] = {0, 0, 0, 0};
    bool tiled = false;
    bool deep = false;
    int64_t tileWidth = 0;
    int64_t tileHeight = 0;
    int64_t chunkCount = -1;
};

uint64_t getU64(const uint8_t* p) {
    uint64_t out = 0;
    std::memcpy(&out, p, 8);
    return out;
}

int32_t getI32(const uint8_t* p) {
    int32_t out = 0;
    std::memcpy(&out, p, 4);
    return out;
}

uint32_t getU32(const uint8_t* p) {
    uint32_t out = 0;
    std::memcpy(&out, p, 4);
    return out;
}

//! The bytes of the channels over a box of pixels whose corner lies on the sampling grid, for
//! boxes whose area times 16 fits 64 bits; stops growing at INT64_MAX.
int64_t getByteCount(const Part& part, int64_t w, int64_t h) {
    int64_t out = 0;
    for (const auto& channel : part.channels) {
        const int64_t bytes = std::max<int64_t>(1, w / channel.xSampling) *
                              std::max<int64_t>(1, h / channel.ySampling) * channel.bytes;
        if (out > INT64_MAX - bytes) {
            return INT64_MAX;
        }
        out += bytes;
    }
    return out;
}

//! The chunks of a deep part, found through its offset table, each checked against the file:
//! the sample count table and the sample data stored must lie in it, and neither may claim to
//! unpack to more than the stored bytes can with the part's compression. OpenEXR believes
//! these claims and allocates for all the samples of a picture at once before it finds out.
template <typename Fail>
void checkDeepChunks(const uint8_t* data, uint64_t size, uint64_t table, int64_t chunks,
                     const Part& part, bool multiPart, const Fail& fail) {
    const uint64_t ratio = getMaxRatio(part.compression);
    // The part number, then the line or the tile's four coordinates, then three sizes.
    const uint64_t headerBytes = (multiPart ? 4 : 0) + (part.tiled ? 16 : 4) + 24;
    const int64_t w = static_cast<int64_t>(part.dataWindow[2]) - part.dataWindow[0] + 1;
    const int64_t lines = getLinesPerChunk(part.compression);
    for (int64_t i = 0; i < chunks; ++i) {
        const uint64_t offset = getU64(data + table + i * 8);
        if (offset < table + chunks * 8 || offset > size || size - offset < headerBytes) {
            fail();
        }
        const uint8_t* chunk = data + offset + (multiPart ? 4 : 0);
        const uint8_t* sizes = chunk + (part.tiled ? 16 : 4);
        const uint64_t packedTable = getU64(sizes);
        const uint64_t packedData = getU64(sizes + 8);
        const uint64_t unpackedData = getU64(sizes + 16);
        const uint64_t left = size - offset - headerBytes;
        if (packedTable > left || packedData > left - packedTable ||
            unpackedData / ratio > packedData) {
            fail();
        }
        if (!part.tiled) {
            // The table holds a count for every pixel of the chunk's lines.
            const int64_t y = getI32(chunk);
            const int64_t rows = std::min(lines, static_cast<int64_t>(part.dataWindow[3]) - y + 1);
            if (y >= part.dataWindow[1] && rows > 0 &&
                static_cast<uint64_t>(w) * static_cast<uint64_t>(rows) * 4 / ratio > packedTable) {
                fail();
            }
        }
    }
}

//! What any chunk may allocate in OpenEXR however well it compresses: a tile or a group of
//! scan lines as large as this is far beyond what real files use.
const int64_t chunkFloor = int64_t(64) << 20;

} // namespace

uint64_t getMaxRatio(int compression) {
    // Above what each method reaches on constant pictures: deflate stays below 1:1032, the
    // run-length methods and B44 far below, and the DCT methods compress a block to one
    // deflated value.
    switch (compression) {
        case 0: // NONE
            return 1;
        case 1: // RLE
            return 128;
        case 2: // ZIPS
        case 3: // ZIP
        case 5: // PXR24
            return 2048;
        case 4: // PIZ
            return 4096;
        case 6: // B44
        case 7: // B44A
            return 64;
        default:
            break;
    }
    return uint64_t(1) << 18;
}

uint64_t getChunkBufferSize(const Imf::Header& header) {
    if (header.hasType() && Imf::isDeepData(header.type())) {
        return 0;
    }
    const Imath::Box2i& window = header.dataWindow();
    const uint64_t w = static_cast<uint64_t>(static_cast<int64_t>(window.max.x) - window.min.x + 1);
    const int64_t h = static_cast<int64_t>(window.max.y) - window.min.y + 1;
    if (static_cast<int64_t>(w) < 1 || h < 1) {
        return 0;
    }
    const auto saturated = [](uint64_t a, uint64_t b) {
        return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
    };
    uint64_t pixelBytes = 0;
    uint64_t lineBytes = 0;
    for (auto i = header.channels().begin(); i != header.channels().end(); ++i) {
        const uint64_t bytes = Imf::HALF == i.channel().type ? 2 : 4;
        const uint64_t xSampling = std::max(1, i.channel().xSampling);
        pixelBytes += bytes;
        lineBytes += saturated(bytes, w) / xSampling;
    }
    if (header.hasTileDescription()) {
        const Imf::TileDescription& tiles = header.tileDescription();
        return saturated(saturated(pixelBytes, tiles.xSize), tiles.ySize);
    }
    return saturated(lineBytes, static_cast<uint64_t>(getLinesPerChunk(header.compression())));
}

void checkChunkBuffers(const Imf::Header& header, uint64_t maxByteCount,
                       const std::string& fileName) {
    if (getChunkBufferSize(header) > maxByteCount) {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(fileName).arg("Incomplete file"));
    }
}

namespace {

//! The bytes of a value of one of OpenEXR's fixed-size attribute types; -1 for the others.
int64_t fixedSize(const std::string& type) {
    static const std::map<std::string, int64_t> sizes = {{"box2i", 16},
                                                         {"box2f", 16},
                                                         {"chromaticities", 32},
                                                         {"compression", 1},
                                                         {"deepImageState", 1},
                                                         {"double", 8},
                                                         {"envmap", 1},
                                                         {"float", 4},
                                                         {"int", 4},
                                                         {"keycode", 28},
                                                         {"lineOrder", 1},
                                                         {"m33f", 36},
                                                         {"m33d", 72},
                                                         {"m44f", 64},
                                                         {"m44d", 128},
                                                         {"rational", 8},
                                                         {"tiledesc", 9},
                                                         {"timecode", 8},
                                                         {"v2i", 8},
                                                         {"v2f", 8},
                                                         {"v2d", 16},
                                                         {"v3i", 12},
                                                         {"v3f", 12},
                                                         {"v3d", 24}};
    const auto i = sizes.find(type);
    return i != sizes.end() ? i->second : -1;
}

} // namespace

void checkHeaders(const uint8_t* data, uint64_t size, const std::string& fileName) {
    const uint32_t magic = 20000630;
    if (!data || size < 8 || memory::getEndian() != memory::Endian::LSB) {
        return;
    }
    if (getU32(data) != magic) {
        return;
    }
    const uint32_t version = getU32(data + 4);
    const bool multiPart = version & 0x1000;
    const auto fail = [&fileName] {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(fileName).arg("Incomplete file"));
    };
    //! A text ending in a zero byte; returns it and moves past it.
    const auto readText = [&](uint64_t& pos) {
        const uint64_t start = pos;
        while (pos < size && data[pos] != 0) {
            ++pos;
        }
        if (pos >= size || pos - start > 255) {
            fail();
        }
        return std::string(reinterpret_cast<const char*>(data + start), pos++ - start);
    };
    std::vector<Part> parts;
    uint64_t pos = 8;
    while (true) {
        if (pos >= size) {
            fail();
        }
        if (multiPart && 0 == data[pos]) {
            break;
        }
        // One header: attributes up to a zero byte.
        Part part;
        part.tiled = !multiPart && (version & 0x200);
        part.deep = !multiPart && (version & 0x800);
        while (true) {
            if (pos >= size) {
                fail();
            }
            if (0 == data[pos]) {
                ++pos;
                break;
            }
            const std::string name = readText(pos);
            const std::string type = readText(pos);
            if (size - pos < 4) {
                fail();
            }
            const int32_t attributeSize = getI32(data + pos);
            pos += 4;
            if (attributeSize < 0 || static_cast<uint64_t>(attributeSize) > size - pos) {
                fail();
            }
            const uint8_t* value = data + pos;
            const uint64_t end = pos + attributeSize;
            // OpenEXR reads a value of a fixed-size type, and a channel list, by its own
            // layout, whatever size the attribute gives: a size that is not the layout's would
            // leave OpenEXR reading the rest of the header from another place than this check
            // (and trusting a size read there, 1.9 GB from a 589-byte file).
            const int64_t layout = fixedSize(type);
            if (layout >= 0 && layout != attributeSize) {
                fail();
            }
            if ("chunkCount" == name && "int" == type && 4 == attributeSize) {
                part.chunkCount = getI32(value);
                if (part.chunkCount < 0 || static_cast<uint64_t>(part.chunkCount) > size / 8) {
                    fail();
                }
            } else if ("chlist" == type) {
                // Every channel list, whatever its name: OpenEXR reads each by its layout.
                std::vector<Part::Channel> channels;
                uint64_t i = pos;
                while (i < end && data[i] != 0) {
                    while (i < end && data[i] != 0) {
                        ++i;
                    }
                    ++i;
                    if (i > end || end - i < 16) {
                        fail();
                    }
                    Part::Channel channel;
                    // UINT and FLOAT take four bytes, HALF two.
                    channel.bytes = 1 == getI32(data + i) ? 2 : 4;
                    channel.xSampling = std::max<int64_t>(1, getI32(data + i + 8));
                    channel.ySampling = std::max<int64_t>(1, getI32(data + i + 12));
                    channels.push_back(channel);
                    i += 16;
                }
                // The list ends with a zero byte, the attribute's last.
                if (i + 1 != end || data[i] != 0) {
                    fail();
                }
                if ("channels" == name) {
                    part.hasChannels = true;
                    part.channels = std::move(channels);
                }
            } else if ("compression" == name && "compression" == type && 1 == attributeSize) {
                part.compression = value[0];
            } else if ("dataWindow" == name && "box2i" == type && 16 == attributeSize) {
                part.hasDataWindow = true;
                for (int k = 0; k < 4; ++k) {
                    part.dataWindow[k] = getI32(value + k * 4);
                }
            } else if ("tiles" == name && "tiledesc" == type && 9 == attributeSize) {
                part.tileWidth = getU32(value);
                part.tileHeight = getU32(value + 4);
            } else if ("type" == name && "string" == type) {
                const std::string text(reinterpret_cast<const char*>(value), attributeSize);
                part.tiled = "tiledimage" == text || "deeptile" == text;
                part.deep = "deepscanline" == text || "deeptile" == text;
            }
            pos = end;
        }
        parts.push_back(part);
        if (!multiPart) {
            break;
        }
    }
    if (multiPart) {
        ++pos;
    }
    const uint64_t tables = pos;

    // Every pixel of a data window is stored in the file, so its data window, and each chunk
    // of it, can hold no more pixels than the file's bytes decompress to. Deep parts store a
    // varying number of samples: their chunks are checked one by one. Headers OpenEXR will
    // refuse are left to it.
    // The parts' offset tables follow one another; a multi-part file must give their lengths.
    bool tablesKnown = true;
    for (const auto& part : parts) {
        tablesKnown &= !multiPart || part.chunkCount >= 0;
    }
    uint64_t table = tables;
    for (const auto& part : parts) {
        const uint64_t partTable = table;
        if (part.chunkCount > 0) {
            table += static_cast<uint64_t>(part.chunkCount) * 8;
        }
        if (part.deep && part.hasDataWindow && tablesKnown) {
            const int64_t w = static_cast<int64_t>(part.dataWindow[2]) - part.dataWindow[0] + 1;
            const int64_t h = static_cast<int64_t>(part.dataWindow[3]) - part.dataWindow[1] + 1;
            if (w < 1 || h < 1) {
                continue;
            }
            int64_t chunks = part.chunkCount;
            if (chunks < 0) {
                if (part.tiled) {
                    if (part.tileWidth < 1 || part.tileHeight < 1) {
                        continue;
                    }
                    chunks = ((w + part.tileWidth - 1) / part.tileWidth) *
                             ((h + part.tileHeight - 1) / part.tileHeight);
                } else {
                    const int64_t lines = getLinesPerChunk(part.compression);
                    chunks = (h + lines - 1) / lines;
                }
            }
            // Each chunk takes an offset and a chunk header of at least 28 bytes.
            if (partTable > size || static_cast<uint64_t>(chunks) > (size - partTable) / 36) {
                fail();
            }
            checkDeepChunks(data, size, partTable, chunks, part, multiPart, fail);
            continue;
        }
        if (part.deep || !part.hasChannels || part.channels.empty() || !part.hasDataWindow) {
            continue;
        }
        const int64_t w = static_cast<int64_t>(part.dataWindow[2]) - part.dataWindow[0] + 1;
        const int64_t h = static_cast<int64_t>(part.dataWindow[3]) - part.dataWindow[1] + 1;
        if (w < 1 || h < 1) {
            continue;
        }
        const uint64_t ratio = getMaxRatio(part.compression);
        const int64_t maxBytes =
            size > static_cast<uint64_t>(INT64_MAX) / ratio ? INT64_MAX : size * ratio;
        // A window too large for 64-bit byte counts is refused with the rest.
        const int64_t limit = INT64_MAX / 16;
        if (w > limit / h) {
            fail();
        }
        if (getByteCount(part, w, h) > maxBytes) {
            fail();
        }
        int64_t chunkWidth = w;
        int64_t chunkHeight = getLinesPerChunk(part.compression);
        int64_t chunks = (h + chunkHeight - 1) / chunkHeight;
        if (part.tiled) {
            if (part.tileWidth < 1 || part.tileHeight < 1 || part.tileWidth > limit ||
                part.tileHeight > limit / part.tileWidth) {
                fail();
            }
            chunkWidth = part.tileWidth;
            chunkHeight = part.tileHeight;
            chunks = ((w + chunkWidth - 1) / chunkWidth) * ((h + chunkHeight - 1) / chunkHeight);
        }
        // The first chunk as stored, clipped to the window, and as OpenEXR allocates it.
        if (getByteCount(part, std::min(chunkWidth, w), std::min(chunkHeight, h)) > maxBytes ||
            getByteCount(part, chunkWidth, chunkHeight) > std::max(maxBytes, chunkFloor)) {
            fail();
        }
        // The table of chunk offsets, eight bytes each, lies in the file.
        if (part.chunkCount < 0 && static_cast<uint64_t>(chunks) > size / 8) {
            fail();
        }
    }
}

} // namespace exr
} // namespace vl
