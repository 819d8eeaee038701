#pragma once

// Damaged OpenEXR files made byte by byte: a few hundred bytes whose headers promise pixels the
// file cannot hold. The EXR fuzz target's seeds damaged_*.exr were written by these functions.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace exrtest {

//! A single-part scan-line file, of HALF channels unless told otherwise.
struct ScanlineFile {
    std::vector<std::string> channels = {"A", "B", "G", "R"};
    //! The pixel type of each channel (0 UINT, 1 HALF, 2 FLOAT); HALF for those left out.
    std::vector<int32_t> types;
    //! The x and y sampling of each channel; 1 for those left out.
    std::vector<std::pair<int32_t, int32_t>> sampling;
    //! The size the channel list's attribute claims (-1: its own). OpenEXR reads the list to
    //! its end whatever the claim, and the attributes after it from there.
    int32_t channelListSize = -1;
    uint8_t compression = 0;
    int32_t dataWindow[4] = {0, 0, 0, 0};
    int32_t displayWindow[4] = {0, 0, 0, 0};
    //! The chunks: scan line and the bytes stored for it. With none, no offset table either.
    std::vector<std::pair<int32_t, std::string>> chunks;
};

namespace damaged {

inline void put(std::string& out, const void* p, size_t size) {
    out.append(reinterpret_cast<const char*>(p), size);
}

inline void putI32(std::string& out, int32_t value) {
    put(out, &value, 4);
}

inline void attribute(std::string& out, const std::string& name, const std::string& type,
                      const std::string& value, int32_t claimedSize = -1) {
    out += name;
    out += '\0';
    out += type;
    out += '\0';
    putI32(out, claimedSize < 0 ? static_cast<int32_t>(value.size()) : claimedSize);
    out += value;
}

inline std::string box(const int32_t (&values)[4]) {
    std::string out;
    for (int32_t value : values) {
        putI32(out, value);
    }
    return out;
}

} // namespace damaged

inline std::string makeFile(const ScanlineFile& file) {
    using namespace damaged;
    std::string out;
    putI32(out, 20000630);
    putI32(out, 2);
    std::string channels;
    for (size_t i = 0; i < file.channels.size(); ++i) {
        channels += file.channels[i];
        channels += '\0';
        putI32(channels, i < file.types.size() ? file.types[i] : 1);
        channels.append(4, '\0');
        putI32(channels, i < file.sampling.size() ? file.sampling[i].first : 1);
        putI32(channels, i < file.sampling.size() ? file.sampling[i].second : 1);
    }
    channels += '\0';
    attribute(out, "channels", "chlist", channels, file.channelListSize);
    attribute(out, "compression", "compression",
              std::string(1, static_cast<char>(file.compression)));
    attribute(out, "dataWindow", "box2i", box(file.dataWindow));
    attribute(out, "displayWindow", "box2i", box(file.displayWindow));
    attribute(out, "lineOrder", "lineOrder", std::string(1, '\0'));
    const float one = 1.F;
    std::string aspect;
    put(aspect, &one, 4);
    attribute(out, "pixelAspectRatio", "float", aspect);
    attribute(out, "screenWindowCenter", "v2f", std::string(8, '\0'));
    attribute(out, "screenWindowWidth", "float", aspect);
    out += '\0';
    uint64_t offset = out.size() + 8 * file.chunks.size();
    for (const auto& chunk : file.chunks) {
        put(out, &offset, 8);
        offset += 8 + chunk.second.size();
    }
    for (const auto& chunk : file.chunks) {
        putI32(out, chunk.first);
        putI32(out, static_cast<int32_t>(chunk.second.size()));
        out += chunk.second;
    }
    return out;
}

//! An uncompressed RGBA line 100,663,297 pixels wide over a 1x1 display window, holding a few
//! bytes: OpenEXR 3.1 reads past the data through a memory-mapped stream.
inline std::string makeWideUncompressedLine() {
    ScanlineFile file;
    file.dataWindow[2] = 100663296;
    file.chunks = {{0, std::string(16, '\x3c')}};
    return makeFile(file);
}

//! A ZIP file whose 6,291,456-pixel lines make OpenEXR size its compressor at 1.5 GiB.
inline std::string makeWideZipLines() {
    ScanlineFile file;
    file.compression = 3;
    file.dataWindow[2] = 6291455;
    file.dataWindow[3] = 15;
    // A deflate stream of a few zero bytes.
    file.chunks = {{0, std::string("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10)}};
    return makeFile(file);
}

//! A line of 16,777,216 pixels of BY (FLOAT) and Y (HALF), ZIP compressed, whose channel list
//! claims to end after its first channel: a header walk that trusts the claim reads the rest
//! of the list as the header's end and misses the data window, while OpenEXR reads every
//! attribute and sizes its decompressor for 16 such lines, 1.5 GiB.
inline std::string makeWideLumaChromaLine() {
    ScanlineFile file;
    file.channels = {"BY", "Y"};
    file.types = {2, 1};
    file.channelListSize = 19;
    file.compression = 3;
    file.dataWindow[2] = 16777215;
    file.displayWindow[2] = 16777215;
    file.chunks = {{0, std::string("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10)}};
    return makeFile(file);
}

//! A data window of 75,497,472 pixels a line beside a 1x1 display window, and no chunk at all:
//! a line buffer of 576 MiB before OpenEXR finds the pixels missing.
inline std::string makeWideLineWithoutChunks() {
    ScanlineFile file;
    file.compression = 1;
    file.dataWindow[0] = -1;
    file.dataWindow[2] = 75497470;
    return makeFile(file);
}

//! A single-part deep scan-line file of HALF channels, uncompressed, one line a chunk: every
//! line's sample count table (running totals along the line) and its sample data as stored,
//! with the sizes its chunk header claims.
struct DeepFile {
    std::vector<std::string> channels = {"A", "B", "G", "R", "Z"};
    int32_t width = 1;
    struct Line {
        std::vector<int32_t> counts; //!< running totals, one a pixel
        std::string data;
        uint64_t unpackedSize = 0;
    };
    std::vector<Line> lines;
};

inline std::string makeDeepFile(const DeepFile& file) {
    using namespace damaged;
    std::string out;
    putI32(out, 20000630);
    putI32(out, 2 | 0x800);
    std::string channels;
    for (const auto& name : file.channels) {
        channels += name;
        channels += '\0';
        putI32(channels, 1); // HALF
        channels.append(4, '\0');
        putI32(channels, 1);
        putI32(channels, 1);
    }
    channels += '\0';
    const int32_t window[4] = {0, 0, file.width - 1, static_cast<int32_t>(file.lines.size()) - 1};
    std::string chunkCount;
    putI32(chunkCount, static_cast<int32_t>(file.lines.size()));
    std::string version;
    putI32(version, 1);
    attribute(out, "channels", "chlist", channels);
    attribute(out, "chunkCount", "int", chunkCount);
    attribute(out, "compression", "compression", std::string(1, '\0'));
    attribute(out, "dataWindow", "box2i", box(window));
    attribute(out, "displayWindow", "box2i", box(window));
    attribute(out, "lineOrder", "lineOrder", std::string(1, '\0'));
    const float one = 1.F;
    std::string aspect;
    put(aspect, &one, 4);
    attribute(out, "pixelAspectRatio", "float", aspect);
    attribute(out, "screenWindowCenter", "v2f", std::string(8, '\0'));
    attribute(out, "screenWindowWidth", "float", aspect);
    attribute(out, "type", "string", "deepscanline");
    attribute(out, "version", "int", version);
    out += '\0';
    std::vector<std::string> chunks;
    for (size_t y = 0; y < file.lines.size(); ++y) {
        const auto& line = file.lines[y];
        std::string chunk;
        putI32(chunk, static_cast<int32_t>(y));
        const uint64_t sizes[3] = {line.counts.size() * 4, line.data.size(), line.unpackedSize};
        put(chunk, sizes, sizeof(sizes));
        put(chunk, line.counts.data(), line.counts.size() * 4);
        chunk += line.data;
        chunks.push_back(chunk);
    }
    uint64_t offset = out.size() + 8 * chunks.size();
    for (const auto& chunk : chunks) {
        put(out, &offset, 8);
        offset += chunk.size();
    }
    for (const auto& chunk : chunks) {
        out += chunk;
    }
    return out;
}

//! A deep line of pixels with one sample each, as OpenEXR writes it.
inline DeepFile::Line makeDeepLine(int width, size_t channels) {
    DeepFile::Line out;
    for (int x = 0; x < width; ++x) {
        out.counts.push_back(x + 1);
    }
    // Half 0.5 in every sample.
    for (size_t i = 0; i < static_cast<size_t>(width) * channels; ++i) {
        out.data += std::string("\x00\x38", 2);
    }
    out.unpackedSize = out.data.size();
    return out;
}

//! A few hundred bytes claiming 30000 x 30000 pixels of half RGBA, with no chunk at all.
inline std::string makeHugeHalfRGBA(uint8_t compression) {
    ScanlineFile file;
    file.compression = compression;
    file.dataWindow[2] = 29999;
    file.dataWindow[3] = 29999;
    file.displayWindow[2] = 29999;
    file.displayWindow[3] = 29999;
    return makeFile(file);
}

//! A small deep picture of depth and alpha, 4 x 2 pixels of one sample each.
inline DeepFile makeDeepPicture() {
    DeepFile out;
    out.channels = {"A", "Z"};
    out.width = 4;
    out.lines = {makeDeepLine(4, 2), makeDeepLine(4, 2)};
    return out;
}

//! The deep picture whose sample counts, and the sizes its chunks claim to unpack to, stand
//! for 4,194,304 samples a pixel: 64 MiB a line held in 16 bytes.
inline std::string makeDeepSamplesBeyondTheFile() {
    DeepFile file = makeDeepPicture();
    for (auto& line : file.lines) {
        for (size_t x = 0; x < line.counts.size(); ++x) {
            line.counts[x] = static_cast<int32_t>((x + 1) << 22);
        }
        line.unpackedSize = uint64_t(4) << 22 << 2;
    }
    return makeDeepFile(file);
}

} // namespace exrtest
