/*
 * Checks the PPM plugin from both ends: header and pixel decoding from byte strings held in
 * memory, and the exact bytes that writing puts on disk. The reading helpers run readHeader and
 * then readImage on one memory block, and the results are compared as raw buffer bytes, so sample
 * order counts as well as value. Writing asks the plugin for a layout, opens a writer with it and
 * reads the finished file back. The last test takes its files from ImageMagick and goes through
 * the registered io system instead of calling the PPM functions directly.
 */
#include "engine/io/ppm/PPMPrivate.h"

#include "engine/core/Context.h"
#include "engine/core/Error.h"
#include "engine/io/System.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using namespace vl;

namespace {

// The length is passed along with the pointer, so zero bytes inside the pixel data don't end the
// block.
file::MemoryRead block(const std::string& bytes) {
    return file::MemoryRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The block stays in scope until readImage has returned, because readHeader is given only its
// address. Exceptions from either step reach the caller.
std::shared_ptr<image::Image> readBytes(const std::string& bytes) {
    const auto memory = block(bytes);
    auto file = ppm::readHeader("test.ppm", &memory);
    return ppm::readImage(file);
}

// An empty result means the bytes were accepted, so a test that expects a message also fails when
// nothing is thrown.
std::string readError(const std::string& bytes) {
    try {
        readBytes(bytes);
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Copies the buffer as stored: a 16-bit sample shows up as its two bytes in the image's own endian
// order.
std::string getBytes(const std::shared_ptr<image::Image>& image) {
    return std::string(reinterpret_cast<const char*>(image->getData()), image->getDataByteCount());
}

//! Writes one frame through the plugin and returns the file's bytes.
std::string writeImage(const std::shared_ptr<image::Image>& image, const io::Options& options) {
    mirelo::test::TempDir dir;
    auto plugin = ppm::Plugin::create(nullptr, std::weak_ptr<log::System>());
    io::Info info;
    info.video.push_back(plugin->getWriteInfo(image->getInfo(), options));
    auto write = plugin->write(file::Path((dir / "out.0001.ppm").string()), info, options);
    // Frame 1 matches the 0001 in the path, so the writer's output lands in the file read below.
    // The writer is still alive at that point, so writeVideo must have put out all its bytes
    // before it returns.
    write->writeVideo(opentime::RationalTime(1, 24), image);
    return readFile(dir / "out.0001.ppm");
}

} // namespace

TEST(PPM, DataEnumHasLabelsTextAndJSONForms) {
    EXPECT_EQ(std::vector<std::string>({"ASCII", "Binary"}), ppm::getDataLabels());
    EXPECT_EQ(2U, ppm::getDataEnums().size());
    ppm::Data data = ppm::Data::ASCII;
    // Parsing ignores case. The variable starts as ASCII, so a parse that changed nothing would be
    // noticed.
    std::stringstream("binary") >> data;
    EXPECT_EQ(ppm::Data::Binary, data);
    EXPECT_THROW(std::stringstream("text") >> data, error::ParseError);
    EXPECT_EQ(nlohmann::json("ASCII"), nlohmann::json(ppm::Data::ASCII));
    EXPECT_EQ(ppm::Data::ASCII, nlohmann::json("ascii").get<ppm::Data>());
}

TEST(PPM, ReadsEachMagicAndSampleWidth) {
    auto image = readBytes(std::string("P5\n2 1\n255\n", 11) + "\x01\xff");
    EXPECT_EQ(image::Info(2, 1, image::PixelType::L_U8).pixelType, image->getPixelType());
    EXPECT_EQ(memory::Endian::MSB, image->getInfo().layout.endian);
    EXPECT_EQ(std::string("\x01\xff"), getBytes(image));

    // 256 is the first maximum that needs two bytes per sample. Raw samples aren't swapped: the
    // buffer keeps file order and the layout is marked MSB.
    image = readBytes(std::string("P5 1 1 256\n") + "\x12\x34");
    EXPECT_EQ(image::PixelType::L_U16, image->getPixelType());
    EXPECT_EQ(memory::Endian::MSB, image->getInfo().layout.endian);
    EXPECT_EQ(std::string("\x12\x34"), getBytes(image));

    // Text samples are neither scaled to the maximum nor clamped to it: 15 stays 15, and 300
    // (0x12C) keeps its low byte, 0x2C.
    image = readBytes("P2\n3 1\n15\n0 15 300\n");
    EXPECT_EQ(image::PixelType::L_U8, image->getPixelType());
    EXPECT_EQ(memory::Endian::LSB, image->getInfo().layout.endian);
    EXPECT_EQ(std::string("\x00\x0f\x2c", 3), getBytes(image));

    image = readBytes("P3\n1 1\n65535\n1 256 65535\n");
    EXPECT_EQ(image::PixelType::RGB_U16, image->getPixelType());
    // Text samples are stored as numbers in LSB order, so reading them through a uint16_t pointer
    // gives the values directly on a little-endian machine.
    const uint16_t* p = reinterpret_cast<const uint16_t*>(image->getData());
    EXPECT_EQ(1, p[0]);
    EXPECT_EQ(256, p[1]);
    EXPECT_EQ(65535, p[2]);

    // Text that ends early gives zero samples.
    image = readBytes("P2 4 1 255 7 8\n\n");
    EXPECT_EQ(std::string("\x07\x08\x00\x00", 4), getBytes(image));
}

TEST(PPM, HeaderCommentsAndTheSingleSeparatorBeforeRawData) {
    std::string pixels;
    for (int i = 0; i < 24; ++i) {
        // The values 10 to 13 all count as white space. A reader that skipped every blank after
        // the 255, not just one, would lose the first four bytes and shift the whole image.
        pixels.push_back(static_cast<char>(10 + i)); // the first byte is a line feed
    }
    const auto image = readBytes("P6 # a comment\n4 2\n255\n" + pixels);
    EXPECT_EQ(4, image->getWidth());
    EXPECT_EQ(2, image->getHeight());
    EXPECT_EQ(image::PixelType::RGB_U8, image->getPixelType());
    EXPECT_EQ(pixels, getBytes(image));
}

TEST(PPM, RefusesBadHeadersBeforeAllocating) {
    // Each case pairs the file's bytes with the full message. A 2 x 1 RGB image needs 6 bytes, so
    // 5 are refused. The large sizes check that the byte count doesn't wrap: 65535 x 65535 pixels
    // of 6 bytes come to 25769017350, far beyond 32 bits. The negative width has plenty of data
    // behind it, so only the size test can refuse it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"P1\n1 1\n", "test.ppm: Bad magic number"},
        {"P4\n1 1\n", "test.ppm: Bad magic number"},
        {"P7\n1 1\n255\n", "test.ppm: Bad magic number"},
        {"Q6\n1 1\n255\n", "test.ppm: Bad magic number"},
        {"P6\n2 1\n255\n" + std::string(5, 'x'), "test.ppm: Incomplete file"},
        {"P5\n0 1\n255\n", "test.ppm: Invalid image size"},
        {"P5\n4 0\n255\n", "test.ppm: Invalid image size"},
        {"P5\n-4 2\n255\n" + std::string(100, 'x'), "test.ppm: Invalid image size"},
        {"P6\n65535 65535\n65535\n" + std::string(100, 'x'), "test.ppm: Incomplete file"},
        {"P5\n2147483647 2147483647\n255\nxx", "test.ppm: Incomplete file"},
        // Text samples need a byte each at least: far too few bytes are refused as well.
        {"P3\n100000 100000\n255\n1 2 3\n", "test.ppm: Incomplete file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, readError(c.first)) << c.first;
    }
    // Size fields that don't convert surface as the standard conversion exceptions, without the
    // file name: a word or a missing field is an invalid argument, and eleven digits are out of
    // range for an int.
    EXPECT_THROW(readBytes("P5\nwide 1\n255\n"), std::invalid_argument);
    EXPECT_THROW(readBytes("P5\n99999999999 1\n255\n"), std::out_of_range);
    EXPECT_THROW(readBytes("P6\n"), std::invalid_argument);
}

TEST(PPM, WritesTheExactBytes) {
    auto grey = image::Image::create(2, 1, image::PixelType::L_U8);
    // Only the second sample is set; the expected 0 depends on a new image starting out zeroed.
    grey->getData()[1] = 255;
    // Every text sample is followed by a space, the last one in a row too, hence the blank before
    // the line feed.
    EXPECT_EQ("P2\n2 1\n255\n0 255 \n", writeImage(grey, {{"PPM/Data", "ASCII"}}));
    // Without an option the data is binary. The explicit length of 13 (11 header bytes and 2
    // samples) keeps the zero sample in the expected string.
    EXPECT_EQ(std::string("P5\n2 1\n255\n\x00\xff", 13), writeImage(grey, {}));

    auto rgb = image::Image::create(1, 1, image::PixelType::RGB_U16);
    // The image is created again with an MSB layout, the one binary files use, so bytes 1 to 6
    // must come out in buffer order.
    image::Info msb = rgb->getInfo();
    msb.layout.endian = memory::Endian::MSB;
    rgb = image::Image::create(msb);
    for (int i = 0; i < 6; ++i) {
        rgb->getData()[i] = static_cast<uint8_t>(i + 1);
    }
    EXPECT_EQ(std::string("P6\n1 1\n65535\n\x01\x02\x03\x04\x05\x06"),
              writeImage(rgb, {{"PPM/Data", "binary"}}));

    image::Info lsb(2, 1, image::PixelType::RGB_U16);
    auto text = image::Image::create(lsb);
    reinterpret_cast<uint16_t*>(text->getData())[0] = 65535;
    // Index 5 is the last channel of the second pixel, so the row must hold all six samples in
    // order.
    reinterpret_cast<uint16_t*>(text->getData())[5] = 300;
    EXPECT_EQ("P3\n2 1\n65535\n65535 0 0 0 0 300 \n", writeImage(text, {{"PPM/Data", "ASCII"}}));
}

TEST(PPM, WriteLayoutsAndRefusals) {
    auto plugin = ppm::Plugin::create(nullptr, std::weak_ptr<log::System>());
    EXPECT_EQ("PPM", plugin->getName());
    EXPECT_EQ(std::set<std::string>({".ppm"}), plugin->getExtensions());
    // A pixel type of None is how the plugin says that it can't write the layout asked for.
    const auto rgba = plugin->getWriteInfo(image::Info(4, 4, image::PixelType::RGBA_U8));
    EXPECT_EQ(image::PixelType::None, rgba.pixelType);
    EXPECT_EQ(memory::Endian::MSB,
              plugin->getWriteInfo(image::Info(4, 4, image::PixelType::L_U16)).layout.endian);
    EXPECT_EQ(
        memory::Endian::LSB,
        plugin->getWriteInfo(image::Info(4, 4, image::PixelType::L_U16), {{"PPM/Data", "ascii"}})
            .layout.endian);
    EXPECT_THROW(
        plugin->getWriteInfo(image::Info(4, 4, image::PixelType::L_U16), {{"PPM/Data", "text"}}),
        error::ParseError);

    io::Info info;
    // This info skips getWriteInfo, so write itself has to refuse the type.
    info.video.push_back(image::Info(4, 4, image::PixelType::RGBA_U8));
    try {
        plugin->write(file::Path("/tmp/out.0001.ppm"), info);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("/tmp/out.0001.ppm: Unsupported video", e.what());
    }

    // A writer handed an image of another layout refuses it instead of misreading its rows.
    mirelo::test::TempDir dir;
    const io::Options ascii = {{"PPM/Data", "ASCII"}};
    // With a supported layout the writer opens; the mismatch can only be found once the image
    // arrives in writeVideo.
    info.video[0] = plugin->getWriteInfo(image::Info(4, 4, image::PixelType::RGB_U8), ascii);
    auto write = plugin->write(file::Path((dir / "out.0001.ppm").string()), info, ascii);
    EXPECT_THROW(write->writeVideo(opentime::RationalTime(1, 24),
                                   image::Image::create(4, 4, image::PixelType::YUV_420P_U8)),
                 std::runtime_error);
}

TEST(PPM, TextRowHelpers) {
    // The size is samples times (digits + 1 space), plus a line feed: 30 x 4 + 1 = 121 for up to
    // three digits and 30 x 6 + 1 = 181 for up to five. An unsupported depth counts no digits,
    // which leaves 30 x 1 + 1 = 31.
    EXPECT_EQ(121U, ppm::getFileScanlineByteCount(10, 3, 8));
    EXPECT_EQ(181U, ppm::getFileScanlineByteCount(10, 3, 16));
    EXPECT_EQ(31U, ppm::getFileScanlineByteCount(10, 3, 32));
    const uint8_t samples[] = {0, 7, 255};
    char row[16] = {};
    // The result is the number of characters written: 2 + 2 + 4 for the samples with their spaces,
    // plus the line feed. An unsupported depth writes none.
    EXPECT_EQ(9U, ppm::writeASCII(samples, row, 3, 8));
    EXPECT_EQ("0 7 255 \n", std::string(row, 9));
    EXPECT_EQ(0U, ppm::writeASCII(samples, row, 3, 32));
}

TEST(PPM, ReadsFilesWrittenByImageMagick) {
    if (!mirelo::test::haveProgram("convert")) {
        MIRELO_SKIP_MISSING() << "ImageMagick is not installed";
    }
    mirelo::test::TempDir dir;
    std::string rgb;
    for (int i = 0; i < 5 * 3 * 3; ++i) {
        rgb.push_back(static_cast<char>(i * 5));
    }
    writeFile(dir / "in.rgb", rgb);
    std::string grey16;
    for (int i = 0; i < 5 * 3; ++i) {
        grey16.push_back(static_cast<char>(i));
        // High byte first. The two bytes of a sample are never equal here, so swapped bytes would
        // show in the comparison.
        grey16.push_back(static_cast<char>(255 - i * 7));
    }
    writeFile(dir / "in.gray", grey16);
    const std::string d = dir.path().string();
    struct Case {
        std::string command;
        std::string file;
        image::PixelType pixelType;
        std::string pixels;
    };
    // The three files cover raw, text and 16-bit grey data. The grey one is a PGM under a .ppm
    // name: the extension picks the plugin, and the magic number picks the pixel type.
    const std::vector<Case> cases = {
        {"convert -size 5x3 -depth 8 rgb:" + d + "/in.rgb ppm:" + d + "/raw.0001.ppm",
         "raw.0001.ppm", image::PixelType::RGB_U8, rgb},
        {"convert -size 5x3 -depth 8 rgb:" + d + "/in.rgb -compress none ppm:" + d +
             "/text.0001.ppm",
         "text.0001.ppm", image::PixelType::RGB_U8, rgb},
        {"convert -size 5x3 -depth 16 -endian MSB gray:" + d + "/in.gray pgm:" + d +
             "/grey.0001.ppm",
         "grey.0001.ppm", image::PixelType::L_U16, grey16},
    };
    auto context = system::Context::create();
    // Must run before the io system is fetched from the context and asked for a reader.
    io::init(context);
    auto system = context->getSystem<io::System>();
    for (const auto& c : cases) {
        ASSERT_EQ(0, mirelo::test::run(c.command)) << c.command;
        auto read = system->read(file::Path((dir / c.file).string()));
        ASSERT_TRUE(read);
        const auto info = read->getInfo().get();
        ASSERT_EQ(1U, info.video.size()) << c.file;
        EXPECT_EQ(c.pixelType, info.video[0].pixelType);
        const auto data = read->readVideo(opentime::RationalTime(1, 24)).get();
        ASSERT_TRUE(data.image) << c.file;
        EXPECT_EQ(5, data.image->getWidth());
        EXPECT_EQ(3, data.image->getHeight());
        EXPECT_EQ(c.pixels, getBytes(data.image)) << c.file;
    }
}
