/*
 * Compares the PNG plugin with outside tools, with its own output and with files built byte by
 * byte. Reads are done from disk and from memory, and both must give the same pixels, info and log
 * messages. The hand-made files are put together with put32 and crc32, so that their sizes can be
 * false while their checksums are right, and the plugin's limits are what stops them. As
 * LogCapture hands over the messages on each take, the tests can count the errors or warnings of
 * each step.
 */
#include "engine/io/png/PNGPrivate.h"

#include "engine/io/System.h"
#include "tests/engine/io/FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace mirelo::test;

namespace {

// Alpha differs in each corner as well, so dropping it, or multiplying the colours by it, changes
// the pixels that are compared.
const std::string pattern = "--pattern fill:topleft=0,0,0,1:topright=1,0.2,0,0.8:"
                            "bottomleft=0,1,0.5,0.3:bottomright=1,1,1,0 37x21 4";

// The CRC-32 that PNG stores after each chunk, computed bit by bit with the reflected polynomial.
// An empty input gives 0.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    // Reading the bytes as unsigned char avoids sign extension: 0x89 as a signed char would also
    // flip the upper 24 bits of crc.
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial
            // is applied only in the first case, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

// Writes v with the high byte first, as PNG stores its numbers: 100000 becomes 00 01 86 A0. It
// overwrites bytes and does not grow the string, so pos + 4 must not go past its end.
void put32(std::string& s, size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s[pos + i] = static_cast<char>(v >> (24 - 8 * i));
    }
}

std::shared_ptr<io::IPlugin> makePlugin(const LogCapture& capture) {
    return png::Plugin::create(nullptr, capture.log);
}

} // namespace

TEST(PNG, ReadsTheSamePixelsAsOIIOFromDiskAndMemory) {
    if (!haveProgram("oiiotool") || !haveProgram("convert")) {
        MIRELO_SKIP_MISSING() << "oiiotool and ImageMagick are needed";
    }
    TempDir dir;
    const std::string d = dir.path().string();
    struct Case {
        std::string command;
        std::string file;
        image::PixelType pixelType;
    };
    // The last two commands read rgba8.png and g8.png, so those files must exist before they run.
    const std::vector<Case> cases = {
        {"oiiotool " + pattern + " --ch 0 -d uint8 -o " + d + "/g8.png", "g8.png",
         image::PixelType::L_U8},
        {"oiiotool " + pattern + " --ch 0 -d uint16 -o " + d + "/g16.png", "g16.png",
         image::PixelType::L_U16},
        {"oiiotool " + pattern + " --ch 0,3 -d uint8 -o " + d + "/la8.png", "la8.png",
         image::PixelType::LA_U8},
        {"oiiotool " + pattern + " --ch 0,1,2 -d uint8 -o " + d + "/rgb8.png", "rgb8.png",
         image::PixelType::RGB_U8},
        {"oiiotool " + pattern + " --ch 0,1,2 -d uint16 -o " + d + "/rgb16.png", "rgb16.png",
         image::PixelType::RGB_U16},
        {"oiiotool " + pattern + " -d uint8 -o " + d + "/rgba8.png", "rgba8.png",
         image::PixelType::RGBA_U8},
        {"oiiotool " + pattern + " -d uint16 -o " + d + "/rgba16.png", "rgba16.png",
         image::PixelType::RGBA_U16},
        // A palette with a transparency chunk, and a 1-bit greymap.
        {"convert " + d + "/rgba8.png PNG8:" + d + "/palette.png", "palette.png",
         image::PixelType::RGBA_U8},
        {"convert " + d + "/g8.png -threshold 50% -type bilevel -depth 1 PNG:" + d + "/bilevel.png",
         "bilevel.png", image::PixelType::L_U8},
    };
    // The oiiotool cases are written by one run of it (each gives its own sample type), ahead
    // of the ImageMagick ones made from them.
    const std::string tool = "oiiotool ";
    std::vector<std::string> writes;
    for (const auto& c : cases) {
        // rfind with position 0 looks only at the start of the string, so this is a "starts with"
        // test. The program name is cut off because runOiiotool takes just the arguments.
        if (0 == c.command.rfind(tool, 0)) {
            writes.push_back(c.command.substr(tool.size()));
        }
    }
    ASSERT_EQ(0, runOiiotool(writes));
    LogCapture capture;
    auto plugin = makePlugin(capture);
    for (const auto& c : cases) {
        // Only the ImageMagick commands are left to run here; the other files were written above.
        if (0 != c.command.rfind(tool, 0)) {
            ASSERT_EQ(0, run(c.command)) << c.command;
        }
        const std::string fileName = d + "/" + c.file;
        const auto data = readFrame(plugin, fileName);
        ASSERT_TRUE(data.image) << c.file;
        const auto& info = data.image->getInfo();
        EXPECT_EQ(c.pixelType, info.pixelType) << c.file;
        EXPECT_EQ(37, info.size.w);
        EXPECT_EQ(21, info.size.h);
        EXPECT_TRUE(info.layout.mirror.y);
        // The third argument is the number of bytes per sample: 1 for the U8 types and 2 for the
        // U16 ones.
        const std::string expected =
            decodeReference(fileName, image::getChannelCount(c.pixelType),
                            image::getBitDepth(c.pixelType) / 8, dir.path());
        EXPECT_EQ("", describeDifference(expected, getBytes(data.image))) << c.file;

        const std::string bytes = readFile(fileName);
        // The name stands for no file written here, so the pixels must come from the bytes passed
        // in.
        const auto fromMemory = readFrame(plugin, "memory.png", &bytes);
        ASSERT_TRUE(fromMemory.image) << c.file;
        EXPECT_EQ(info, fromMemory.image->getInfo());
        EXPECT_EQ("", describeDifference(expected, getBytes(fromMemory.image))) << c.file;
    }
    EXPECT_TRUE(capture.take(log::Type::Warning).empty());
}

TEST(PNG, WritesTheBufferTopRowFirstAndReadsBack) {
    TempDir dir;
    LogCapture capture;
    auto plugin = makePlugin(capture);
    for (auto pixelType : {image::PixelType::L_U8, image::PixelType::LA_U16,
                           image::PixelType::RGB_U8, image::PixelType::RGBA_U16}) {
        image::Info info = plugin->getWriteInfo(image::Info(5, 3, pixelType));
        ASSERT_EQ(pixelType, info.pixelType);
        auto image = image::Image::create(info);
        for (size_t i = 0; i < image->getDataByteCount(); ++i) {
            // 7 is odd, so the values repeat only after 256 bytes. The largest image here has 5 *
            // 3 * 8 = 120, which makes a swapped row, channel or sample byte visible.
            image->getData()[i] = static_cast<uint8_t>(i * 7 + 1);
        }
        const auto path = writeFrame(plugin, image, dir.path(), ".png");
        const auto data = readFrame(plugin, path.string());
        ASSERT_TRUE(data.image);
        EXPECT_EQ(info, data.image->getInfo());
        // The layout asked for stores the top row first, as the file does.
        EXPECT_EQ("", describeDifference(getBytes(image), getBytes(data.image)))
            << image::getLabel(pixelType);
        // The round trip alone would miss a mistake that the plugin makes the same way in both
        // directions. Without oiiotool the rest of the test still runs.
        if (haveProgram("oiiotool")) {
            EXPECT_EQ("", describeDifference(
                              getBytes(data.image),
                              decodeReference(path, image::getChannelCount(pixelType),
                                              image::getBitDepth(pixelType) / 8, dir.path())))
                << image::getLabel(pixelType);
        }
    }

    io::Info floatInfo;
    floatInfo.video.push_back(plugin->getWriteInfo(image::Info(5, 3, image::PixelType::L_F32)));
    // Puts the float type back whatever getWriteInfo answered, so that write itself has to refuse
    // it.
    floatInfo.video[0].pixelType = image::PixelType::L_F32;
    try {
        plugin->write(file::Path((dir / "float.png").string()), floatInfo);
        ADD_FAILURE() << "a float image was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ((dir / "float.png").string() + ": Unsupported video", std::string(e.what()));
    }
}

TEST(PNG, TruncatedDataKeepsTheRowsReadAndWarnsOnce) {
    if (!haveProgram("oiiotool")) {
        MIRELO_SKIP_MISSING() << "oiiotool is needed";
    }
    TempDir dir;
    const std::string full = (dir / "full.png").string();
    ASSERT_EQ(0, run("oiiotool --pattern noise:seed=3 256x128 3 -d uint8 -o " + full));
    const std::string bytes = readFile(full);
    // Noise hardly compresses, so the cut falls within the image data: the first row is there and
    // the last one is not.
    const std::string cut = bytes.substr(0, bytes.size() / 2);
    writeFile(dir / "cut.png", cut);

    LogCapture capture;
    auto plugin = makePlugin(capture);
    const auto reference = readFrame(plugin, full);
    ASSERT_TRUE(reference.image);
    const size_t row = 256 * 3;
    for (bool memory : {false, true}) {
        const std::string fileName = (dir / "cut.png").string();
        const auto data = readFrame(plugin, fileName, memory ? &cut : nullptr);
        ASSERT_TRUE(data.image);
        const std::string pixels = getBytes(data.image);
        EXPECT_EQ("", describeDifference(getBytes(reference.image).substr(0, row),
                                         pixels.substr(0, row)));
        // Row 127 is the last one. Rows the decoder never reached must be zero, not leftover
        // memory.
        EXPECT_EQ(std::string(row, '\0'), pixels.substr(127 * row));
        const auto warnings = capture.take(log::Type::Warning);
        // One warning per read, however many rows are missing, and it names the file for the
        // memory pass as well.
        ASSERT_EQ(1U, warnings.size());
        EXPECT_NE(std::string::npos, warnings[0].find(fileName));
    }
}

TEST(PNG, RefusesInterlacedShortAndOversizedFiles) {
    TempDir dir;
    LogCapture capture;
    auto plugin = makePlugin(capture);
    // The first case stops after 6 of the 8 signature bytes.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"short", std::string("\x89PNG\r\n", 6)},
        {"text", std::string("not a png file at all")},
    };
    // A one-pixel file whose header claims 100000 x 100000 pixels: refused before any
    // allocation as more than its bytes can stand for.
    const std::string tiny =
        std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
        std::string("\0\0\0\x01\0\0\0\x01\x08\0\0\0\0", 13) + std::string(4, '\0');
    std::string huge = tiny;
    // The width lies at 16 and the height at 20, after the signature, chunk length and type.
    put32(huge, 16, 100000);
    put32(huge, 20, 100000);
    // Has to follow the two size changes. The checksum covers the type and the 13 data bytes, 17
    // in all from offset 12, and is stored at 29. With a wrong one the header would count as
    // damaged, and the size limit would not be tested.
    put32(huge, 29, crc32(huge.substr(12, 17)));
    cases.push_back({"huge", huge + std::string("\0\0\0\x40IDAT", 8) + std::string(64, '\0')});
    // Only the interlaced case needs the programs; the others run without them.
    if (haveProgram("convert") && haveProgram("oiiotool")) {
        ASSERT_EQ(0, run("oiiotool " + pattern + " -d uint8 -o " + (dir / "in.png").string()));
        ASSERT_EQ(0, run("convert " + (dir / "in.png").string() + " -interlace PNG " +
                         (dir / "interlaced.png").string()));
        cases.push_back({"interlaced", readFile(dir / "interlaced.png")});
    }
    for (const auto& c : cases) {
        const std::string fileName = c.first + ".png";
        const auto info = readInfo(plugin, fileName, &c.second);
        EXPECT_TRUE(info.video.empty()) << c.first;
        // Asking for a frame must fail too, with no image, even though the bytes are present.
        EXPECT_FALSE(readFrame(plugin, fileName, &c.second).image) << c.first;
        // Both readers fail to describe the media and log it.
        const auto errors = capture.take(log::Type::Error);
        ASSERT_EQ(2U, errors.size()) << c.first;
        // The huge file has a valid header and fails when its size is held against its bytes; the
        // rest are turned down on opening.
        const std::string reason = "huge" == c.first ? "Incomplete file" : "Cannot open";
        EXPECT_NE(std::string::npos, errors[0].find(fileName + ": " + reason)) << errors[0];
    }
}

TEST(PNG, RefusesAChunkClaimingMoreThanTheDecodersLimit) {
    // One grey pixel, then a text chunk after the image data whose length claims 1.7 GB: the
    // library warned of its limit and allocated the bytes anyway, before finding the file short.
    auto chunk = [](const std::string& type, const std::string& data, uint32_t length) {
        std::string out(4, '\0');
        put32(out, 0, length);
        out += type + data + std::string(4, '\0');
        put32(out, out.size() - 4, crc32(type + data));
        return out;
    };
    const std::string header("\0\0\0\x01\0\0\0\x01\x08\0\0\0\0", 13);
    const std::string pixels("\x78\x9c\x63\x68\x00\x00\x00\x82\x00\x81", 10);
    // A zTXt chunk holds a keyword, a null, a compression method byte and then the compressed
    // text. That makes 1 + 2 + 560 = 563 bytes here, against the 1694511740 claimed below; the
    // other chunks state their true lengths.
    const std::string text = "k" + std::string(2, '\0') + std::string(560, 'x');
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header, 13) +
                              chunk("IDAT", pixels, 10) + chunk("zTXt", text, 1694511740) +
                              chunk("IEND", "", 0);
    TempDir dir;
    writeFile(dir / "claims.png", bytes);
    LogCapture capture;
    auto plugin = makePlugin(capture);
    for (bool memory : {false, true}) {
        const std::string fileName = (dir / "claims.png").string();
        EXPECT_FALSE(readFrame(plugin, fileName, memory ? &bytes : nullptr).image) << memory;
        const auto errors = capture.take(log::Type::Error);
        // Only a frame is requested, so there is one error per pass, unlike the two in the test
        // above. The message must name the memory limit, which shows that the claim was stopped by
        // it and not by the file ending early.
        ASSERT_EQ(1U, errors.size()) << memory;
        EXPECT_NE(std::string::npos, errors[0].find(fileName + ": Over the decoder's memory limit"))
            << errors[0];
    }
}
