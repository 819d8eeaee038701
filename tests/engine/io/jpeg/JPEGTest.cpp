/*
 * Compares the JPEG plugin with outside tools and with itself. Test images come from oiiotool and
 * ImageMagick or are filled in by hand, go through the plugin from disk or from a memory buffer,
 * and are checked for pixels, image info and tags. Failures are judged through LogCapture: the
 * plugin logs to it, and taking the messages after each read lets the tests count them per read.
 * Tests that need a missing program are skipped.
 */
#include "engine/io/jpeg/JPEGPrivate.h"

#include "tests/engine/io/FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace mirelo::test;

namespace {

// A colour gradient between four corners. The width of 37 is not a multiple of 4 or 8, so padding
// left in the rows or a wrongly cropped block would show up in the comparison.
const std::string pattern = "--pattern fill:topleft=0,0,0:topright=1,0.2,0:"
                            "bottomleft=0,1,0.5:bottomright=1,1,1 37x21 3";

std::shared_ptr<io::IPlugin> makePlugin(const LogCapture& capture) {
    return jpeg::Plugin::create(nullptr, capture.log);
}

} // namespace

TEST(JPEG, ReadsTheSamePixelsAsOIIOFromDiskAndMemory) {
    if (!haveProgram("oiiotool") || !haveProgram("convert")) {
        MIRELO_SKIP_MISSING() << "oiiotool and ImageMagick are needed";
    }
    TempDir dir;
    const std::string d = dir.path().string();
    struct Case {
        std::string command;
        std::string file;
        image::PixelType pixelType;
        int tolerance;
    };
    // The order matters: the commands run one by one in the loop, and the CMYK file is made from
    // the rgb.jpg of the case before it. Only that case may differ by 1, for the conversion to
    // RGB.
    const std::vector<Case> cases = {
        {"oiiotool " + pattern + " --ch 0 -d uint8 -o " + d + "/grey.jpg", "grey.jpg",
         image::PixelType::L_U8, 0},
        {"oiiotool " + pattern + " -d uint8 -o " + d + "/rgb.jpg", "rgb.jpg",
         image::PixelType::RGB_U8, 0},
        // Inverted CMYK in an Adobe file, turned into RGB rather than shown as four channels.
        {"convert " + d + "/rgb.jpg -colorspace CMYK " + d + "/cmyk.jpg", "cmyk.jpg",
         image::PixelType::RGB_U8, 1},
    };
    LogCapture capture;
    auto plugin = makePlugin(capture);
    for (const auto& c : cases) {
        ASSERT_EQ(0, run(c.command)) << c.command;
        const std::string fileName = d + "/" + c.file;
        const auto data = readFrame(plugin, fileName);
        ASSERT_TRUE(data.image) << c.file;
        const auto& info = data.image->getInfo();
        EXPECT_EQ(c.pixelType, info.pixelType) << c.file;
        EXPECT_EQ(37, info.size.w);
        EXPECT_EQ(21, info.size.h);
        EXPECT_TRUE(info.layout.mirror.y);
        // The reference is decoded from the same JPEG file, not from the pattern, so the loss from
        // encoding is the same on both sides and the tolerance can be 0.
        const std::string expected =
            decodeReference(fileName, image::getChannelCount(c.pixelType), 1, dir.path());
        const int difference = maxDifference(expected, getBytes(data.image));
        // A negative result has to be caught separately, since it would pass the upper limit
        // below.
        EXPECT_GE(difference, 0) << c.file;
        EXPECT_LE(difference, c.tolerance) << c.file;

        const std::string bytes = readFile(fileName);
        // No file of this name is written here, so the pixels can only come from the bytes passed
        // in.
        const auto fromMemory = readFrame(plugin, "memory.jpg", &bytes);
        ASSERT_TRUE(fromMemory.image) << c.file;
        EXPECT_EQ(info, fromMemory.image->getInfo());
        EXPECT_EQ("", describeDifference(getBytes(data.image), getBytes(fromMemory.image)));
    }
    EXPECT_TRUE(capture.take(log::Type::Warning).empty());
}

TEST(JPEG, WritesTheBufferTopRowFirstWithQualityAndComment) {
    TempDir dir;
    LogCapture capture;
    auto plugin = makePlugin(capture);
    for (auto pixelType : {image::PixelType::L_U8, image::PixelType::RGB_U8}) {
        const image::Info info = plugin->getWriteInfo(image::Info(32, 16, pixelType));
        ASSERT_EQ(pixelType, info.pixelType);
        // The top half dark, the bottom half light, in the file as in the buffer.
        auto image = image::Image::create(info);
        // For 32 x 16 pixels this is 8 rows, the height of one JPEG block. The first half stays as
        // create made it, and the check below expects it to be near 0.
        const size_t half = image->getDataByteCount() / 2;
        std::fill(image->getData() + half, image->getData() + 2 * half, 200);
        // The length is given because a plain literal would end at the null: 5 + 1 + 6 = 12
        // characters. The whole text must survive the trip through the file.
        image->setTags({{"Description", std::string("first\0second", 12)}});
        const auto path = writeFrame(plugin, image, dir.path(), ".jpg");
        const auto data = readFrame(plugin, path.string());
        ASSERT_TRUE(data.image);
        EXPECT_EQ(info, data.image->getInfo());
        EXPECT_EQ(std::string("first\0second", 12), data.image->getTags().at("Description"));
        const std::string pixels = getBytes(data.image);
        // The cast matters where char is signed, as 200 would read as -56. The margin of 3 allows
        // for lossy coding.
        EXPECT_NEAR(0, static_cast<unsigned char>(pixels[0]), 3);
        EXPECT_NEAR(200, static_cast<unsigned char>(pixels.back()), 3);
    }

    auto image =
        image::Image::create(plugin->getWriteInfo(image::Info(64, 64, image::PixelType::RGB_U8)));
    for (size_t i = 0; i < image->getDataByteCount(); ++i) {
        // Neighbouring bytes differ strongly, so there is detail for a low quality to drop and the
        // two file sizes move apart.
        image->getData()[i] = static_cast<uint8_t>((i * 37) ^ (i >> 5));
    }
    std::vector<size_t> sizes;
    for (const std::string quality : {"10", "95"}) {
        // Each quality gets its own directory; the file is read before the directory goes away at
        // the end of the pass.
        TempDir qualityDir;
        sizes.push_back(readFile(writeFrame(plugin, image, qualityDir.path(), ".jpg",
                                            {{"JPEG/Quality", quality}}))
                            .size());
    }
    EXPECT_LT(sizes[0], sizes[1]);

    io::Info rgba;
    rgba.video.push_back(plugin->getWriteInfo(image::Info(4, 4, image::PixelType::RGBA_U8)));
    // The pixel type is set back to RGBA whatever getWriteInfo answered, so the refusal has to
    // come from write.
    rgba.video[0].pixelType = image::PixelType::RGBA_U8;
    try {
        plugin->write(file::Path((dir / "rgba.jpg").string()), rgba);
        ADD_FAILURE() << "an RGBA image was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ((dir / "rgba.jpg").string() + ": Unsupported video", std::string(e.what()));
    }
    // The refusal must come before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "rgba.jpg"));
}

TEST(JPEG, TruncatedDataKeepsTheRowsReadAndWarnsOnce) {
    if (!haveProgram("oiiotool")) {
        MIRELO_SKIP_MISSING() << "oiiotool is needed";
    }
    TempDir dir;
    const std::string full = (dir / "full.jpg").string();
    ASSERT_EQ(0, run("oiiotool --pattern noise:seed=3 256x128 3 -d uint8 -o " + full));
    const std::string bytes = readFile(full);
    // Noise compresses badly, so half of the bytes ends within the pixel data, well after the
    // headers.
    const std::string cut = bytes.substr(0, bytes.size() / 2);
    writeFile(dir / "cut.jpg", cut);

    LogCapture capture;
    auto plugin = makePlugin(capture);
    const auto reference = readFrame(plugin, full);
    ASSERT_TRUE(reference.image);
    const size_t row = 256 * 3;
    for (bool memory : {false, true}) {
        const std::string fileName = (dir / "cut.jpg").string();
        const auto data = readFrame(plugin, fileName, memory ? &cut : nullptr);
        ASSERT_TRUE(data.image);
        // Only the first row is compared, because where the decoder runs out of data is not fixed
        // by the test.
        EXPECT_EQ("", describeDifference(getBytes(reference.image).substr(0, row),
                                         getBytes(data.image).substr(0, row)));
        const auto warnings = capture.take(log::Type::Warning);
        // One warning per read, not one per missing row. It names the file in the memory pass too,
        // because the same name is passed with the bytes.
        ASSERT_EQ(1U, warnings.size());
        EXPECT_NE(std::string::npos, warnings[0].find(fileName));
    }
}

TEST(JPEG, RefusesDamagedAndOversizedHeaders) {
    if (!haveProgram("oiiotool")) {
        MIRELO_SKIP_MISSING() << "oiiotool is needed";
    }
    TempDir dir;
    ASSERT_EQ(0, run("oiiotool " + pattern + " -d uint8 -o " + (dir / "in.jpg").string()));
    const std::string good = readFile(dir / "in.jpg");
    // The frame header claims 60000 x 60000 pixels, far more than the file can stand for.
    std::string huge = good;
    // Finds the baseline frame header. After the two marker bytes come two for the length and one
    // for the precision, so the height lies at offsets 5 and 6 and the width at 7 and 8, high byte
    // first: 0xEA60 is 60000.
    const size_t sof = huge.find("\xff\xc0");
    ASSERT_NE(std::string::npos, sof);
    huge[sof + 5] = huge[sof + 7] = static_cast<char>(0xEA);
    huge[sof + 6] = huge[sof + 8] = static_cast<char>(0x60);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"short", good.substr(0, 2)},
        {"text", "not a jpeg file"},
        {"huge", huge},
    };
    LogCapture capture;
    auto plugin = makePlugin(capture);
    for (const auto& c : cases) {
        const std::string fileName = c.first + ".jpg";
        // A file that cannot be described gives an info without video plus one logged error;
        // nothing is thrown at the caller.
        EXPECT_TRUE(readInfo(plugin, fileName, &c.second).video.empty()) << c.first;
        const auto errors = capture.take(log::Type::Error);
        ASSERT_EQ(1U, errors.size()) << c.first;
        // The huge header is well formed, so it gets past opening and fails on its size against
        // the bytes present. The other two do not get that far.
        const std::string reason = "huge" == c.first ? "Incomplete file" : "Cannot open";
        EXPECT_NE(std::string::npos, errors[0].find(fileName + ": " + reason)) << errors[0];
    }
}
