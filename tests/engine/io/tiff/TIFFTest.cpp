/*
 * Tests the TIFF plugin on libtiff's memory callbacks, on decoding, on writing and on damaged
 * input. Decoded frames are compared byte for byte with what outside tools make of the same file,
 * once from disk and once from memory. Damaged files are built by hand, so that the directory can
 * promise more pixels than the file holds. Each plugin logs into a LogCapture, and the tests read
 * warnings and errors from there, since a file that can't be read is reported through the log and
 * an empty result.
 */
#include "engine/io/tiff/TIFFPrivate.h"

#include "tests/engine/io/FormatTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vl;
using namespace mirelo::test;

namespace {

// The four corners differ, so a flipped or transposed image can't match. Neither 37 nor 21 is a
// multiple of 16, so 16 x 16 tiles leave 5 columns and 5 rows in the last ones.
const std::string pattern = "--pattern fill:topleft=0,0,0,1:topright=1,0.2,0,0.8:"
                            "bottomleft=0,1,0.5,0.3:bottomright=1,1,1,0 37x21 4";

std::shared_ptr<io::IPlugin> makePlugin(const LogCapture& capture) {
    return vl::tiff::Plugin::create(nullptr, capture.log);
}

// Appends the low "bytes" bytes of the value, lowest first, as a little-endian TIFF needs.
void put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        s.push_back(static_cast<char>(v >> (8 * i)));
    }
}

//! An uncompressed 8-bit grey little-endian file, its directory first and its pixels last, in
//! strips of "rowsPerStrip" rows (or of the bytes given, when fewer).
std::string greyTIFF(uint32_t w, uint32_t h, const std::string& pixels, uint32_t rowsPerStrip = 1) {
    const uint32_t stripCount = (h + rowsPerStrip - 1) / rowsPerStrip;
    const uint16_t entryCount = 10;
    const uint32_t ifdSize = 2 + entryCount * 12 + 4;
    const uint32_t offsetsAt = 8 + ifdSize;
    const uint32_t countsAt = offsetsAt + stripCount * 4;
    const uint32_t dataAt = countsAt + stripCount * 4;
    // Capped at the data given, so a file can claim a huge size and still have strips that lie
    // inside it.
    const uint64_t stripBytes =
        std::min<uint64_t>(static_cast<uint64_t>(w) * rowsPerStrip, pixels.size());
    // The explicit length keeps the zero byte of the signature. The 8 that follows is the
    // directory's offset, right behind the header.
    std::string out("II*\0", 4);
    put(out, 8, 4);
    put(out, entryCount, 2);
    // An entry is 12 bytes: tag, type, count and value. A 16-bit value can be written as 32 bits
    // because, in little-endian order, its bytes come first in the field. The calls below go in
    // ascending tag order, as TIFF requires, and their number must match entryCount.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put(out, tag, 2);
        put(out, type, 2);
        put(out, count, 4);
        put(out, value, 4);
    };
    entry(256, 4, 1, w);
    entry(257, 4, 1, h);
    entry(258, 3, 1, 8);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 1);
    // One 32-bit value fits in the entry itself, so a single strip stores its offset here
    // directly; more strips need the position of a table. The byte counts below follow the same
    // rule.
    entry(273, 4, stripCount, stripCount > 1 ? offsetsAt : dataAt);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, stripCount, stripCount > 1 ? countsAt : static_cast<uint32_t>(stripBytes));
    entry(284, 3, 1, 1);
    // A zero offset to the next directory ends the chain.
    put(out, 0, 4);
    // Offsets stop at the end of the pixels. With ten bytes of data and ten-byte strips, strip 0
    // starts at dataAt and every later one at dataAt + 10, the end of the file.
    for (uint32_t i = 0; i < stripCount; ++i) {
        put(out, static_cast<uint32_t>(dataAt + std::min<uint64_t>(i * stripBytes, pixels.size())),
            4);
    }
    for (uint32_t i = 0; i < stripCount; ++i) {
        put(out, static_cast<uint32_t>(stripBytes), 4);
    }
    if (stripCount <= 1) {
        out.resize(dataAt);
    }
    return out + pixels;
}

} // namespace

TEST(TIFF, MemorySeeksStayInsideTheBlock) {
    const uint8_t bytes[10] = {};
    vl::tiff::MemoryCursor cursor;
    cursor.p = cursor.start = bytes;
    cursor.end = bytes + sizeof(bytes);
    EXPECT_EQ(4U, vl::tiff::tiffMemorySeek(&cursor, 4, SEEK_SET));
    EXPECT_EQ(static_cast<toff_t>(-1), vl::tiff::tiffMemorySeek(&cursor, 11, SEEK_SET));
    // Offsets are unsigned, so a step back arrives as a wrapped value. From 4, a step of -5 would
    // land before the start and is refused.
    EXPECT_EQ(static_cast<toff_t>(-1),
              vl::tiff::tiffMemorySeek(&cursor, static_cast<toff_t>(-5), SEEK_CUR));
    // A refused seek leaves the cursor where it was; the relative seek below starts from this 4
    // and ends at 1.
    EXPECT_EQ(bytes + 4, cursor.p);
    EXPECT_EQ(1U, vl::tiff::tiffMemorySeek(&cursor, static_cast<toff_t>(-3), SEEK_CUR));
    EXPECT_EQ(7U, vl::tiff::tiffMemorySeek(&cursor, static_cast<toff_t>(-3), SEEK_END));
    // The end itself is a valid position, one byte further isn't.
    EXPECT_EQ(10U, vl::tiff::tiffMemorySeek(&cursor, 0, SEEK_END));
    EXPECT_EQ(static_cast<toff_t>(-1), vl::tiff::tiffMemorySeek(&cursor, 1, SEEK_END));
    EXPECT_EQ(static_cast<toff_t>(-1), vl::tiff::tiffMemorySeek(&cursor, 0, 7));
    EXPECT_EQ(bytes + 10, cursor.p);
    uint8_t out[2] = {};
    // At the end a read returns 0 bytes, not an error, and the size doesn't depend on the cursor.
    EXPECT_EQ(0, vl::tiff::tiffMemoryRead(&cursor, out, 2));
    EXPECT_EQ(10U, vl::tiff::tiffMemorySize(&cursor));
}

TEST(TIFF, ReadsTheSamePixelsAsOIIOFromDiskAndMemory) {
    if (!haveProgram("oiiotool") || !haveProgram("convert")) {
        MIRELO_SKIP_MISSING() << "oiiotool and ImageMagick are needed";
    }
    TempDir dir;
    const std::string d = dir.path().string();
    struct Case {
        std::string args;
        std::string file;
        image::PixelType pixelType;
    };
    // The cases vary channels, depth, compression, plane layout and tiling. Each pixel type is the
    // one the reader should pick from the file alone.
    const std::vector<Case> cases = {
        {"--ch 0 -d uint8", "grey.tif", image::PixelType::L_U8},
        {"--ch 0 -d uint16", "greydeep.tif", image::PixelType::L_U16},
        {"--ch 0,3 -d uint8", "greyalpha.tif", image::PixelType::LA_U8},
        {"--ch 0,1,2 -d uint8 --compression lzw", "rgb.tif", image::PixelType::RGB_U8},
        {"--ch 0,1,2 -d uint16", "rgbdeep.tif", image::PixelType::RGB_U16},
        {"-d uint8 --compression zip", "rgba.tif", image::PixelType::RGBA_U8},
        {"-d uint16 --attrib oiio:UnassociatedAlpha 1", "rgbadeep.tif", image::PixelType::RGBA_U16},
        {"-d uint8 --planarconfig separate", "separate.tif", image::PixelType::RGBA_U8},
        {"--ch 0,1,2 -d uint16 --planarconfig separate", "separatedeep.tif",
         image::PixelType::RGB_U16},
        // Tiles that hang over the right and bottom edges.
        {"-d uint8 --tile 16 16", "tiled.tif", image::PixelType::RGBA_U8},
        {"--ch 0,1,2 -d uint16 --tile 16 16 --planarconfig separate --compression zip",
         "tiledseparate.tif", image::PixelType::RGB_U16},
    };
    // One run of oiiotool writes every case and the files below (the 10-bit one, the grey
    // sources), each with the output settings that carry over from the one before set back.
    const std::string tenBit = d + "/tenbit.tif";
    std::vector<std::string> writes;
    // The defaults stand before the case's own arguments, so a case can still override them, as
    // with its compression or tiles.
    const auto add = [&](const std::string& args, const std::string& fileName) {
        writes.push_back(pattern + " --compression zip --planarconfig contig --scanline " + args +
                         " -o " + fileName);
    };
    for (const auto& c : cases) {
        add(c.args, d + "/" + c.file);
    }
    add("--ch 0,1,2 -d uint10", tenBit);
    for (const std::string depth : {"8", "16"}) {
        add("--ch 0 -d uint" + depth, d + "/source" + depth + ".png");
    }
    ASSERT_EQ(0, runOiiotool(writes));
    // One capture serves every read in this test, so the check at the end covers all of them.
    LogCapture capture;
    auto plugin = makePlugin(capture);
    for (const auto& c : cases) {
        const std::string fileName = d + "/" + c.file;
        const auto data = readFrame(plugin, fileName);
        ASSERT_TRUE(data.image) << c.file;
        const auto& info = data.image->getInfo();
        EXPECT_EQ(c.pixelType, info.pixelType) << c.file;
        EXPECT_EQ(37, info.size.w);
        EXPECT_EQ(21, info.size.h);
        EXPECT_TRUE(info.layout.mirror.y);
        // The reference is decoded from the same file by an outside tool, at the image's own
        // channel count and sample size: 3 channels of 2 bytes for RGB_U16.
        const std::string expected =
            decodeReference(fileName, image::getChannelCount(c.pixelType),
                            image::getBitDepth(c.pixelType) / 8, dir.path());
        EXPECT_EQ("", describeDifference(expected, getBytes(data.image))) << c.file;

        const std::string bytes = readFile(fileName);
        // The name has no directory and isn't one of the files written, so the pixels must come
        // from the bytes passed in.
        const auto fromMemory = readFrame(plugin, "memory.tif", &bytes);
        ASSERT_TRUE(fromMemory.image) << c.file;
        EXPECT_EQ(info, fromMemory.image->getInfo());
        EXPECT_EQ("", describeDifference(expected, getBytes(fromMemory.image))) << c.file;
    }

    // 10-bit RGB is unpacked into words with the samples from the top bit down.
    const auto data = readFrame(plugin, tenBit);
    ASSERT_TRUE(data.image);
    ASSERT_EQ(image::PixelType::RGB_U10, data.image->getPixelType());
    const std::string expected = decodeReference(tenBit, 3, 2, dir.path());
    // Three 2-byte samples per pixel. The loop below copies from this string by position, so a
    // short reference must stop the test here.
    ASSERT_EQ(37U * 21U * 6U, expected.size());
    int worst = 0;
    for (size_t i = 0; i < 37U * 21U; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, data.image->getData() + i * 4, 4);
        for (int c = 0; c < 3; ++c) {
            uint16_t v16 = 0;
            std::memcpy(&v16, expected.data() + (i * 3 + c) * 2, 2);
            // The reference holds 16-bit samples, which are brought down to 10 bits with rounding:
            // 65535 gives 1023 and 32768 gives 512.
            const int v10 = static_cast<int>(std::lround(v16 * 1023.0 / 65535.0));
            // The channels sit at shifts 22, 12 and 2; the two lowest bits of the word aren't
            // compared. Keeping the largest error makes a failure show how far off the samples
            // are.
            worst =
                std::max(worst, std::abs(static_cast<int>((word >> (22 - 10 * c)) & 0x3FF) - v10));
        }
    }
    EXPECT_EQ(0, worst);

    // Min-is-white grey: ImageMagick writes the source's samples under that interpretation, so
    // the file holds the negative of the source, as both other implementations decode it.
    for (const std::string depth : {"8", "16"}) {
        const std::string source = d + "/source" + depth + ".png";
        const std::string white = d + "/white" + depth + ".tif";
        ASSERT_EQ(0, run("convert " + source + " -depth " + depth +
                         " -define quantum:polarity=min-is-white " + white));
        const auto frame = readFrame(plugin, white);
        ASSERT_TRUE(frame.image) << depth;
        const int bytes = std::stoi(depth) / 8;
        std::string negative = decodeReference(source, 1, bytes, dir.path());
        // Inverting byte by byte also holds for 16-bit samples, in either byte order, because no
        // borrow passes between the bytes: 65535 - 0x1234 is 0xEDCB.
        for (auto& c : negative) {
            c = static_cast<char>(255 - static_cast<unsigned char>(c));
        }
        EXPECT_EQ("", describeDifference(negative, getBytes(frame.image))) << depth;
        EXPECT_EQ("", describeDifference(decodeReference(white, 1, bytes, dir.path()),
                                         getBytes(frame.image)))
            << depth;
    }
    EXPECT_TRUE(capture.take(log::Type::Warning).empty());
}

TEST(TIFF, WritesTheBufferTopRowFirstWithTags) {
    TempDir dir;
    LogCapture capture;
    auto plugin = makePlugin(capture);
    const image::Tags tags = {{"Creator", "Someone"},
                              {"Description", "A test frame"},
                              {"Copyright", "Nobody"},
                              {"Time", "2024:01:02 03:04:05"}};
    for (auto pixelType : {image::PixelType::L_U8, image::PixelType::LA_U8,
                           image::PixelType::RGB_U16, image::PixelType::RGBA_F32}) {
        const image::Info info = plugin->getWriteInfo(image::Info(5, 3, pixelType));
        ASSERT_EQ(pixelType, info.pixelType);
        auto image = image::Image::create(info);
        for (size_t i = 0; i < image->getDataByteCount(); ++i) {
            // The step of 7 gives no repeats within 256 bytes, and the largest image here has 5 x
            // 3 x 16 = 240, so any misplaced byte shows. For the float type these are arbitrary
            // bit patterns, which is why the buffers are compared as bytes.
            image->getData()[i] = static_cast<uint8_t>(i * 7 + 1);
        }
        image->setTags(tags);
        const auto path = writeFrame(plugin, image, dir.path(), ".tif");
        const auto data = readFrame(plugin, path.string());
        ASSERT_TRUE(data.image);
        EXPECT_EQ(info, data.image->getInfo());
        for (const auto& tag : tags) {
            EXPECT_EQ(tag.second, data.image->getTags().at(tag.first));
        }
        // The layout asked for stores the top row first, as the file does.
        const std::string written = getBytes(image);
        EXPECT_EQ("", describeDifference(written, getBytes(data.image)))
            << image::getLabel(pixelType);
        // The float image is checked by the round trip alone.
        if (haveProgram("oiiotool") && pixelType != image::PixelType::RGBA_F32) {
            EXPECT_EQ("",
                      describeDifference(
                          written, decodeReference(path, image::getChannelCount(pixelType),
                                                   image::getBitDepth(pixelType) / 8, dir.path())))
                << image::getLabel(pixelType);
        }
    }

    io::Info half;
    half.video.push_back(plugin->getWriteInfo(image::Info(4, 4, image::PixelType::RGB_F16)));
    // The type is forced back to half float whatever getWriteInfo answered, so that write has to
    // refuse it.
    half.video[0].pixelType = image::PixelType::RGB_F16;
    try {
        plugin->write(file::Path((dir / "half.tif").string()), half);
        ADD_FAILURE() << "a half-float image was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ((dir / "half.tif").string() + ": Unsupported video", std::string(e.what()));
    }
}

TEST(TIFF, TruncatedDataKeepsTheRowsReadAndWarnsOnce) {
    TempDir dir;
    const uint32_t w = 16;
    const uint32_t h = 8;
    std::string pixels;
    for (uint32_t i = 0; i < w * h; ++i) {
        // No sample is zero, so rows that were read can't be mistaken for rows left blank.
        pixels.push_back(static_cast<char>(i % 251 + 1));
    }
    const std::string full = greyTIFF(w, h, pixels);
    // Five rows of pixel data are left.
    const std::string cut = full.substr(0, full.size() - 3 * w);
    writeFile(dir / "cut.tif", cut);
    LogCapture capture;
    auto plugin = makePlugin(capture);
    for (bool memory : {false, true}) {
        const std::string fileName = (dir / "cut.tif").string();
        const auto data = readFrame(plugin, fileName, memory ? &cut : nullptr);
        ASSERT_TRUE(data.image);
        // The missing rows come back as zeros, and the image keeps its full height.
        EXPECT_EQ("", describeDifference(pixels.substr(0, 5 * w) + std::string(3 * w, '\0'),
                                         getBytes(data.image)));
        const auto warnings = capture.take(log::Type::Warning);
        // Three strips fail but only one warning is logged. Taking the messages also clears them,
        // so the second pass counts its own.
        ASSERT_EQ(1U, warnings.size());
        EXPECT_NE(std::string::npos, warnings[0].find(fileName));
    }
}

TEST(TIFF, RefusesShortPaletteAndOversizedFiles) {
    TempDir dir;
    // The first file ends within the 8-byte header. The huge one has a well-formed directory, but
    // its strips hold far less than the 10000000000 bytes its size calls for.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"short", std::string("II*\0\x08\0", 6)},
        {"text", "not a tiff file"},
        // A header that claims 100000 x 100000 uncompressed pixels in strips of ten bytes.
        {"huge", greyTIFF(100000, 100000, std::string(10, '\x7f'), 10)},
    };
    if (haveProgram("convert") && haveProgram("oiiotool")) {
        const std::string source = (dir / "source.png").string();
        ASSERT_EQ(0, run("oiiotool " + pattern + " -d uint8 -o " + source));
        ASSERT_EQ(0, run("convert " + source + " -type palette " + (dir / "palette.tif").string()));
        cases.push_back({"palette", readFile(dir / "palette.tif")});
    }
    LogCapture capture;
    auto plugin = makePlugin(capture);
    for (const auto& c : cases) {
        const std::string fileName = c.first + ".tif";
        // Refusal doesn't throw: the info comes back without video, and the reason goes to the log
        // as a single error.
        EXPECT_TRUE(readInfo(plugin, fileName, &c.second).video.empty()) << c.first;
        const auto errors = capture.take(log::Type::Error);
        ASSERT_EQ(1U, errors.size()) << c.first;
        // Only the huge file gets as far as the size check; the others, the palette image
        // included, are turned down on opening.
        const std::string reason = "huge" == c.first ? "Incomplete file" : "Cannot open";
        EXPECT_NE(std::string::npos, errors[0].find(fileName + ": " + reason)) << errors[0];
    }
}
