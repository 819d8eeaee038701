/*
 * Tests the parts of the I/O layer that all formats share: merging options, the defaults of the
 * info and data records, a plugin's extension filter, and the checks made before writing or
 * decoding. FakePlugin supplies the plugin, so no files are read or written.
 */
#include "engine/io/IO.h"

#include "tests/engine/io/FakeFormat.h"

#include <gtest/gtest.h>

using namespace vl;
using mirelo::test::FakePlugin;

TEST(IO, MergeTakesTheFirstMapsValueForSharedKeys) {
    // Only "k" is in both maps, with different values, so the result shows which map wins.
    const io::Options a = {{"k", "a"}, {"x", "1"}};
    const io::Options b = {{"k", "b"}, {"y", "2"}};
    EXPECT_EQ(io::Options({{"k", "a"}, {"x", "1"}, {"y", "2"}}), io::merge(a, b));
    EXPECT_EQ(b, io::merge(io::Options(), b));
    EXPECT_TRUE(io::merge(io::Options(), io::Options()).empty());
}

TEST(IO, DefaultRecordsHoldInvalidTimesAndNoData) {
    const io::Info info;
    EXPECT_TRUE(info.video.empty());
    EXPECT_EQ(time::invalidTime, info.videoTime.start_time());
    EXPECT_EQ(time::invalidTime, info.videoTime.duration());
    EXPECT_EQ(time::invalidTime, info.audioTime.start_time());
    EXPECT_EQ(audio::Info(), info.audio);
    EXPECT_TRUE(info.tags.empty());
    const io::VideoData video;
    EXPECT_EQ(time::invalidTime, video.time);
    EXPECT_EQ(0, video.layer);
    EXPECT_FALSE(video.image);
    const io::AudioData audio;
    EXPECT_EQ(time::invalidTime, audio.time);
    EXPECT_FALSE(audio.audio);
}

TEST(IO, PluginExtensionsAreFilteredByTypeMask) {
    auto plugin =
        FakePlugin::create("Fake", {{".mov", io::FileType::Movie}, {".wav", io::FileType::Audio}});
    EXPECT_EQ("Fake", plugin->getName());
    // A mask of 0 selects no type, so it gives no extensions rather than all of them.
    EXPECT_TRUE(plugin->getExtensions(0).empty());
    EXPECT_EQ(std::set<std::string>({".mov", ".wav"}), plugin->getExtensions(io::allFileTypes));
    EXPECT_TRUE(plugin->getExtensions(static_cast<int>(io::FileType::Sequence)).empty());
    EXPECT_EQ(std::set<std::string>({".wav"}),
              plugin->getExtensions(static_cast<int>(io::FileType::Audio)));
}

TEST(IO, WriteCompatibilityNeedsTheExactLayoutTheFormatWrites) {
    auto plugin = FakePlugin::create("Fake", {{".fake", io::FileType::Sequence}});
    EXPECT_FALSE(plugin->isWriteCompatible(image::Info(4, 4, image::PixelType::None)));
    // An image without a pixel type is refused before getWriteInfo is called.
    EXPECT_EQ(0, plugin->writeInfoCalls);
    EXPECT_TRUE(plugin->isWriteCompatible(image::Info(4, 4, image::PixelType::L_U8)));
    EXPECT_FALSE(plugin->isWriteCompatible(image::Info(4, 4, image::PixelType::RGB_U8)));
    image::Info aligned(4, 4, image::PixelType::L_U8);
    // A row of four L_U8 pixels is 4 bytes with either alignment, so the byte counts agree; the
    // refusal comes from comparing the layout itself.
    aligned.layout.alignment = 4;
    EXPECT_FALSE(plugin->isWriteCompatible(aligned));

    // Holds no video entry, which the write check reports with the path in front.
    io::Info info;
    try {
        plugin->write(file::Path("/tmp/out.0001.fake"), info, io::Options());
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("/tmp/out.0001.fake: Unsupported video", e.what());
    }
}

TEST(IO, ImageSizeCheckRefusesEmptySizesAndMoreDataThanTheFileHolds) {
    struct Case {
        image::Info info;
        uint64_t max;
        // Null when the size is to be accepted.
        const char* error;
    };
    // 4 x 2 pixels of 3 bytes need 24 bytes, so 24 is just enough and 23 is one short. The last
    // two cases guard the arithmetic: 65535 x 65535 x 8 is about 34 billion, beyond 32 bits, and
    // the last product, near 2 to the power 66, is beyond 64 bits and must not wrap to a small
    // number that passes.
    const std::vector<Case> cases = {
        {image::Info(4, 2, image::PixelType::RGB_U8), 24, nullptr},
        {image::Info(4, 2, image::PixelType::RGB_U8), 23, "f.ppm: Incomplete file"},
        {image::Info(0, 2, image::PixelType::RGB_U8), 100, "f.ppm: Invalid image size"},
        {image::Info(4, -1, image::PixelType::RGB_U8), 100, "f.ppm: Invalid image size"},
        {image::Info(65535, 65535, image::PixelType::RGBA_U16), 1000000, "f.ppm: Incomplete file"},
        {image::Info(2147483647, 2147483647, image::PixelType::RGBA_F32), UINT64_MAX - 1,
         "f.ppm: Incomplete file"},
    };
    for (const auto& c : cases) {
        if (c.error) {
            try {
                io::checkImageSize(c.info, c.max, "f.ppm");
                // Records the failure without leaving the loop, so the remaining cases still run,
                // and prints the size to identify the case.
                ADD_FAILURE() << c.info.size.w << " " << c.info.size.h;
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(c.error, e.what());
            }
        } else {
            EXPECT_NO_THROW(io::checkImageSize(c.info, c.max, "f.ppm"));
        }
    }
}
