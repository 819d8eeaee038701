#include "engine/io/sgi/SGIPrivate.h"

#include "engine/core/Context.h"
#include "engine/io/System.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace vl;

namespace {

void put16(std::string& s, size_t pos, uint16_t v) {
    s[pos] = static_cast<char>(v >> 8);
    s[pos + 1] = static_cast<char>(v & 0xff);
}

void put32(std::string& s, size_t pos, uint32_t v) {
    put16(s, pos, static_cast<uint16_t>(v >> 16));
    put16(s, pos + 2, static_cast<uint16_t>(v & 0xffff));
}

//! A 512-byte header.
std::string header(uint8_t storage, uint8_t bytesPerChannel, uint16_t x, uint16_t y, uint16_t z,
                   uint16_t magic = 474) {
    std::string out(512, '\0');
    put16(out, 0, magic);
    out[2] = static_cast<char>(storage);
    out[3] = static_cast<char>(bytesPerChannel);
    put16(out, 4, 3);
    put16(out, 6, x);
    put16(out, 8, y);
    put16(out, 10, z);
    return out;
}

//! An RLE file from one packet run per row (channel 0 rows first), with the tables filled in.
std::string rleFile(uint16_t x, uint16_t y, uint16_t z, const std::vector<std::string>& rows,
                    uint8_t bytesPerChannel = 1) {
    std::string out = header(1, bytesPerChannel, x, y, z);
    const size_t count = static_cast<size_t>(y) * z;
    std::string tables(count * 8, '\0');
    size_t pos = 512 + tables.size();
    std::string data;
    for (size_t i = 0; i < count; ++i) {
        put32(tables, i * 4, static_cast<uint32_t>(pos + data.size()));
        put32(tables, (count + i) * 4, static_cast<uint32_t>(rows[i].size()));
        data += rows[i];
    }
    return out + tables + data;
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

file::MemoryRead block(const std::string& data) {
    return file::MemoryRead(reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

std::shared_ptr<image::Image> readBytes(const std::string& data) {
    const auto memory = block(data);
    auto file = sgi::readHeader("test.sgi", &memory);
    return sgi::readImage(file, "test.sgi");
}

std::string readError(const std::string& data) {
    try {
        readBytes(data);
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

std::string getBytes(const std::shared_ptr<image::Image>& image) {
    return std::string(reinterpret_cast<const char*>(image->getData()), image->getDataByteCount());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(SGI, DecodesRunLengthRows) {
    struct Case {
        std::string in;
        size_t width;
        size_t bytesPerSample;
        std::string out;
        size_t samples;
    };
    const std::vector<Case> cases = {
        // Literal packet of 3, run of 2; the trailing 0 is never reached.
        {bytes({131, 10, 11, 12, 2, 20, 0}), 5, 1, bytes({10, 11, 12, 20, 20}), 5},
        // A zero-count run takes its two bytes and adds nothing.
        {bytes({0, 9, 2, 5}), 2, 1, bytes({5, 5}), 2},
        // A zero-count literal takes its one byte.
        {bytes({128, 2, 7}), 2, 1, bytes({7, 7}), 2},
        // 16-bit run: control word 0x0002, sample bytes kept in file order.
        {bytes({0, 2, 18, 52}), 2, 2, bytes({18, 52, 18, 52}), 2},
        // 16-bit literal of 2.
        {bytes({0, 130, 1, 2, 3, 4}), 2, 2, bytes({1, 2, 3, 4}), 2},
        // Packets that would carry the row past its width are cut at the width.
        {bytes({127, 9}), 3, 1, bytes({9, 9, 9}), 3},
        {bytes({135, 1, 2, 3, 4, 5, 6, 7}), 2, 1, bytes({1, 2}), 2},
        // Packets that run past the data stop the row short.
        {bytes({133, 1, 2}), 5, 1, bytes({1, 2, 0, 0, 0}), 2},
        {bytes({3}), 3, 1, bytes({0, 0, 0}), 0},
        {bytes({0, 3, 1}), 3, 2, bytes({0, 0, 0, 0, 0, 0}), 0},
        {bytes({0}), 1, 2, bytes({0, 0}), 0},
        {std::string(), 4, 1, bytes({0, 0, 0, 0}), 0},
    };
    for (const auto& c : cases) {
        // The input is copied to a buffer of its exact size, so the address sanitizer sees
        // any read past it.
        std::vector<uint8_t> in(c.in.begin(), c.in.end());
        std::vector<uint8_t> out(c.width * c.bytesPerSample, 0);
        const size_t samples =
            sgi::decodeRLE(in.data(), in.data() + in.size(), out.data(), c.width, c.bytesPerSample);
        EXPECT_EQ(c.samples, samples) << c.in.size();
        EXPECT_EQ(c.out, std::string(out.begin(), out.end())) << c.in.size();
    }
}

TEST(SGI, ReadsVerbatimPlanesInterleaved) {
    const auto image =
        readBytes(header(0, 1, 2, 2, 3) + bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(image::PixelType::RGB_U8, image->getPixelType());
    EXPECT_EQ(memory::Endian::MSB, image->getInfo().layout.endian);
    // The bottom row comes first, as unmirrored buffers have it.
    EXPECT_FALSE(image->getInfo().layout.mirror.y);
    EXPECT_EQ(bytes({1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12}), getBytes(image));

    // Any bytes-per-channel value but 1 means 16-bit samples.
    const auto wide = readBytes(header(0, 3, 1, 1, 2) + bytes({1, 2, 3, 4}));
    EXPECT_EQ(image::PixelType::LA_U16, wide->getPixelType());
    EXPECT_EQ(bytes({1, 2, 3, 4}), getBytes(wide));
}

TEST(SGI, ReadsRunLengthFiles) {
    const auto image = readBytes(
        rleFile(3, 2, 2, {bytes({3, 1}), bytes({131, 4, 5, 6}), bytes({3, 7}), bytes({3, 8})}));
    EXPECT_EQ(image::PixelType::LA_U8, image->getPixelType());
    EXPECT_EQ(bytes({1, 7, 1, 7, 1, 7, 4, 8, 5, 8, 6, 8}), getBytes(image));

    const auto wide = readBytes(rleFile(2, 1, 1, {bytes({0, 2, 18, 52})}, 2));
    EXPECT_EQ(image::PixelType::L_U16, wide->getPixelType());
    EXPECT_EQ(bytes({18, 52, 18, 52}), getBytes(wide));
}

TEST(SGI, MalformedRunLengthOffsetsStayInsideTheBuffers) {
    // Row 0 starts inside the header, row 1 past the end of the file: both are left empty.
    std::string data = rleFile(2, 2, 1, {bytes({2, 9}), bytes({2, 8})});
    put32(data, 512, 100);
    put32(data, 516, 0xffffffff);
    EXPECT_EQ(bytes({0, 0, 0, 0}), getBytes(readBytes(data)));

    // Every row pointing at one literal packet that claims more bytes than are left.
    data = rleFile(4, 2, 1, {bytes({255}), bytes({1})});
    put32(data, 516, 512 + 16);
    EXPECT_EQ(bytes({1, 0, 0, 0, 1, 0, 0, 0}), getBytes(readBytes(data)));
}

TEST(SGI, RefusesBadHeadersBeforeAllocating) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {header(0, 1, 1, 1, 1, 475) + "x", "test.sgi: Bad magic number"},
        {header(0, 1, 1, 1, 5) + std::string(5, 'x'), "test.sgi: Unsupported image type"},
        {header(0, 1, 1, 1, 0), "test.sgi: Unsupported image type"},
        {header(0, 1, 4, 4, 1) + std::string(15, 'x'), "test.sgi: Incomplete file"},
        {header(0, 1, 0, 4, 1), "test.sgi: Invalid image size"},
        {header(0, 1, 4, 0, 1), "test.sgi: Invalid image size"},
        // The size test comes before the pixel type test.
        {header(0, 1, 4, 4, 5), "test.sgi: Incomplete file"},
        // Tables far larger than the file are not allocated.
        {header(1, 1, 65535, 65535, 4) + std::string(64, 'x'), "test.sgi: Incomplete file"},
        {header(0, 1, 1, 1, 1).substr(0, 100), "test.sgi: Incomplete file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, readError(c.first)) << c.first.size();
    }

    // Lengths adding up to one byte more than the data.
    std::string data = rleFile(2, 1, 1, {bytes({2, 9})});
    put32(data, 516, 3);
    EXPECT_EQ("test.sgi: Incomplete file", readError(data));

    // Run-length data cannot stand for more than 64 times its size.
    data = rleFile(65535, 1, 1, {bytes({127, 1})});
    EXPECT_EQ("test.sgi: Incomplete file", readError(data));
}

TEST(SGI, WritesVerbatimPlanes) {
    mirelo::test::TempDir dir;
    auto plugin = sgi::Plugin::create(nullptr, std::weak_ptr<log::System>());
    EXPECT_EQ("SGI", plugin->getName());
    EXPECT_EQ(std::set<std::string>({".bw", ".rgb", ".rgba", ".sgi"}), plugin->getExtensions());
    EXPECT_EQ(image::PixelType::None,
              plugin->getWriteInfo(image::Info(2, 1, image::PixelType::RGB_F16)).pixelType);
    const auto rgba = plugin->getWriteInfo(image::Info(2, 1, image::PixelType::RGBA_U16));
    EXPECT_EQ(image::PixelType::RGBA_U16, rgba.pixelType);
    EXPECT_EQ(memory::Endian::MSB, rgba.layout.endian);

    io::Info info;
    info.video.push_back(image::Info(2, 1, image::PixelType::RGB_F16));
    EXPECT_THROW(plugin->write(file::Path((dir / "out.sgi").string()), info), std::runtime_error);

    info.video[0] = plugin->getWriteInfo(image::Info(2, 1, image::PixelType::LA_U16));
    auto write = plugin->write(file::Path((dir / "out.0001.sgi").string()), info);
    auto image = image::Image::create(info.video[0]);
    for (int i = 0; i < 8; ++i) {
        image->getData()[i] = static_cast<uint8_t>(i + 1);
    }
    write->writeVideo(opentime::RationalTime(1, 24), image);
    std::string expected = header(0, 2, 2, 1, 2);
    put32(expected, 16, 65535);
    expected += bytes({1, 2, 5, 6, 3, 4, 7, 8});
    EXPECT_EQ(expected, readFile(dir / "out.0001.sgi"));
    EXPECT_EQ(getBytes(image), getBytes(readBytes(expected)));

    // An image stored top row first is written from its last row up.
    image::Info topDownInfo(1, 2, image::PixelType::L_U8);
    topDownInfo.layout.mirror.y = true;
    auto topDown = image::Image::create(topDownInfo);
    topDown->getData()[0] = 1;
    topDown->getData()[1] = 2;
    write->writeVideo(opentime::RationalTime(3, 24), topDown);
    EXPECT_EQ(bytes({2, 1}), readFile(dir / "out.0003.sgi").substr(512));

    EXPECT_THROW(write->writeVideo(opentime::RationalTime(2, 24),
                                   image::Image::create(4, 4, image::PixelType::YUV_420P_U8)),
                 std::runtime_error);
}

TEST(SGI, ReadsFilesWrittenByOtherTools) {
    mirelo::test::TempDir dir;
    std::string rgb;
    for (int i = 0; i < 6 * 4 * 3; ++i) {
        rgb.push_back(static_cast<char>(i < 36 ? 200 : i * 3)); // runs and literals
    }
    {
        std::ofstream out(dir / "in.rgb", std::ios::binary);
        out << rgb;
    }
    const std::string d = dir.path().string();
    std::vector<std::pair<std::string, std::string>> cases;
    if (mirelo::test::haveProgram("convert")) {
        cases.push_back({"convert -size 6x4 -depth 8 rgb:" + d + "/in.rgb -compress RLE sgi:" + d +
                             "/rle.0001.sgi",
                         "rle.0001.sgi"});
        cases.push_back({"convert -size 6x4 -depth 8 rgb:" + d + "/in.rgb -compress None sgi:" + d +
                             "/plain.0001.sgi",
                         "plain.0001.sgi"});
    }
    if (mirelo::test::haveProgram("oiiotool")) {
        cases.push_back({"convert -size 6x4 -depth 8 rgb:" + d + "/in.rgb " + d +
                             "/in.ppm && oiiotool " + d + "/in.ppm -o " + d + "/oiio.0001.rgb",
                         "oiio.0001.rgb"});
    }
    if (cases.empty()) {
        MIRELO_SKIP_MISSING() << "neither ImageMagick nor oiiotool is installed";
    }
    auto context = system::Context::create();
    io::init(context);
    auto system = context->getSystem<io::System>();
    for (const auto& c : cases) {
        ASSERT_EQ(0, mirelo::test::run(c.first)) << c.first;
        auto read = system->read(file::Path((dir / c.second).string()));
        ASSERT_TRUE(read);
        const auto data = read->readVideo(opentime::RationalTime(1, 24)).get();
        ASSERT_TRUE(data.image) << c.second;
        EXPECT_EQ(image::PixelType::RGB_U8, data.image->getPixelType()) << c.second;
        // The files store the bottom row first; the reader keeps that order, the unmirrored one.
        EXPECT_FALSE(data.image->getInfo().layout.mirror.y);
        std::string topDown;
        const std::string buffer = getBytes(data.image);
        for (int y = 3; y >= 0; --y) {
            topDown += buffer.substr(y * 18, 18);
        }
        EXPECT_EQ(rgb, topDown) << c.second;
    }
}
