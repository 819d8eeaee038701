/*
 * Checks the OpenEXR plugin, from the text forms of its options up to files on disk. The first
 * three tests write no file: they cover the enums, the plugin's place among the registered ones
 * and the layouts it offers for writing. The last one writes frames and opens them two ways, with
 * the OpenEXR library for the header and with exrtest::Probe for pixels and tags, so the header
 * checks do not depend on the plugin's own reader. Media for writing goes through getWriteInfo
 * first, since write refuses the plain request.
 */
#include "tests/engine/io/exr/EXRTestSupport.h"

#include "engine/core/Context.h"
#include "engine/core/Error.h"
#include "engine/io/System.h"
#include "tests/support/TestSupport.h"

#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfThreading.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

using namespace vl;

namespace {

// Errors thrown by the extraction pass through to the caller, which is what the ParseError check
// for empty text relies on.
exr::Compression readCompression(const std::string& text) {
    exr::Compression out = exr::Compression::None;
    std::stringstream(text) >> out;
    return out;
}

} // namespace

TEST(EXR, EnumerationsHaveLabelsTextAndJSONForms) {
    EXPECT_EQ(std::vector<std::string>({"None", "Known", "All"}), exr::getChannelGroupingLabels());
    EXPECT_EQ(std::vector<std::string>(
                  {"None", "RLE", "ZIPS", "ZIP", "PIZ", "PXR24", "B44", "B44A", "DWAA", "DWAB"}),
              exr::getCompressionLabels());
    EXPECT_EQ(exr::Compression::ZIP, readCompression("zip"));
    EXPECT_EQ(exr::Compression::ZIPS, readCompression("ZIPS"));
    EXPECT_EQ(exr::Compression::DWAB, readCompression("  dwab"));
    // Extraction from a stream takes one word and leaves the rest, so this gives PIZ. The JSON
    // form takes the whole string as the name, so the same text must throw there.
    EXPECT_EQ(exr::Compression::PIZ, readCompression("piz more"));
    EXPECT_THROW(readCompression(""), error::ParseError);
    EXPECT_THROW(nlohmann::json("piz more").get<exr::Compression>(), error::ParseError);
    EXPECT_EQ(nlohmann::json("DWAB"), nlohmann::json(exr::Compression::DWAB));
    std::stringstream ss;
    ss << exr::ChannelGrouping::Known << " " << exr::Compression::PXR24;
    EXPECT_EQ("Known PXR24", ss.str());
    // The numbers must equal OpenEXR's own, for example 3 for ZIP in both. Inserting or reordering
    // an enumerator breaks this.
    for (auto value : exr::getCompressionEnums()) {
        EXPECT_EQ(static_cast<int>(value), exr::toImf(value));
    }
}

TEST(EXR, PluginIsRegisteredAfterJPEGAndTurnsOpenEXRThreadsOff) {
    // A count other than 0 is set first, so that the 0 expected below can only come from creating
    // the system and its plugins.
    Imf::setGlobalThreadCount(2);
    auto context = system::Context::create();
    auto io = io::System::create(context);
    // The upper-case extension checks that the lookup ignores case, as does the getFileType call
    // below.
    auto plugin = io->getPlugin(file::Path("/tmp/render.0001.EXR"));
    ASSERT_TRUE(plugin);
    EXPECT_EQ("OpenEXR", plugin->getName());
    EXPECT_EQ(std::set<std::string>({".exr"}),
              plugin->getExtensions(static_cast<int>(io::FileType::Sequence)));
    EXPECT_EQ(io::FileType::Sequence, io->getFileType(".EXR"));
    EXPECT_EQ(0, Imf::globalThreadCount());
    const auto& names = io->getNames();
    const auto exrName = std::find(names.begin(), names.end(), "OpenEXR");
    ASSERT_NE(names.end(), exrName);
    // A plugin missing from the list passes, so the test also holds where that format is not built
    // in. One that is present must stand on the right side of OpenEXR.
    for (const auto* later : {"PNG", "TIFF"}) {
        const auto i = std::find(names.begin(), names.end(), later);
        EXPECT_TRUE(i == names.end() || i > exrName);
    }
    for (const auto* earlier : {"Cineon", "DPX", "PPM", "SGI", "FFmpeg", "JPEG"}) {
        const auto i = std::find(names.begin(), names.end(), earlier);
        EXPECT_TRUE(i == names.end() || i < exrName);
    }
}

TEST(EXR, WritesOnlyMirroredHalfRGBA) {
    auto plugin = exr::Plugin::create(nullptr, {});
    image::Info wanted(16, 8, image::PixelType::RGBA_F16);
    wanted.size.pixelAspectRatio = 2.F;
    const auto info = plugin->getWriteInfo(wanted);
    EXPECT_EQ(image::PixelType::RGBA_F16, info.pixelType);
    EXPECT_EQ(2.F, info.size.pixelAspectRatio);
    EXPECT_TRUE(info.layout.mirror.y);
    EXPECT_FALSE(info.layout.mirror.x);
    // PixelType::None is the answer for a type that cannot be written; the plugin does not offer
    // the nearest type it supports.
    EXPECT_EQ(image::PixelType::None,
              plugin->getWriteInfo(image::Info(16, 8, image::PixelType::RGBA_F32)).pixelType);
    EXPECT_EQ(image::PixelType::None,
              plugin->getWriteInfo(image::Info(16, 8, image::PixelType::RGB_F16)).pixelType);

    io::Info media;
    // This is the request itself, not the info that getWriteInfo returned, so it lacks the
    // mirrored layout. The refusal must come from write, before a frame is handed over.
    media.video.push_back(wanted);
    try {
        plugin->write(file::Path("/tmp/out.0001.exr"), media);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("/tmp/out.0001.exr: Unsupported video", e.what());
    }
}

TEST(EXR, WritesTheImageWithItsAspectRateTagsAndCompression) {
    mirelo::test::TempDir dir;
    auto plugin = exr::Plugin::create(nullptr, {});
    image::Info wanted(5, 3, image::PixelType::RGBA_F16);
    wanted.size.pixelAspectRatio = 2.F;
    io::Info media;
    media.video.push_back(plugin->getWriteInfo(wanted));
    auto image = image::Image::create(media.video[0]);
    auto* data = reinterpret_cast<half*>(image->getData());
    // Rows lie top row first in memory, as the layout asked for says.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int k = 0; k < 4; ++k) {
                // The largest value is (4 + 20 + 3) / 64 = 27 / 64. Such small multiples of 1/64
                // are exact in half floats, so the read-back can be compared without a tolerance.
                data[(y * 5 + x) * 4 + k] = static_cast<float>(x + 10 * y + k) / 64.F;
            }
        }
    }
    image->setTags({{"Comments", "made in a test"}, {"Owner", "Someone"}});

    const std::string path = (dir / "render.0001.exr").string();
    // The time supplies both the frame number and the rate: frame 12 at 30 turns render.0001.exr
    // into render.0012.exr, keeping the four digits, and 30/1 goes into the header.
    plugin->write(file::Path(path), media)->writeVideo(opentime::RationalTime(12, 30), image);
    const std::string fileName = (dir / "render.0012.exr").string();
    {
        // The block closes this input before the probe opens the same file.
        Imf::InputFile input(fileName.c_str());
        EXPECT_EQ(2.F, input.header().pixelAspectRatio());
        EXPECT_EQ(Imf::Rational(30, 1), Imf::framesPerSecond(input.header()));
        EXPECT_EQ(Imf::ZIP_COMPRESSION, input.header().compression());
        EXPECT_EQ("made in a test", Imf::comments(input.header()));
    }
    auto probe = exrtest::Probe::create();
    const auto frame = probe->_readVideo(fileName, nullptr, opentime::RationalTime(12, 30), {});
    ASSERT_TRUE(frame.image);
    const auto* read = reinterpret_cast<const half*>(frame.image->getData());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(static_cast<float>(data[(y * 5 + x) * 4 + k]),
                          static_cast<float>(read[(y * 5 + x) * 4 + k]));
            }
        }
    }
    EXPECT_EQ("Someone", frame.image->getTags().at("Owner"));

    // The DWA level steers the compression: a higher level keeps less detail.
    image::Info noisyInfo = plugin->getWriteInfo(image::Info(128, 128, image::PixelType::RGBA_F16));
    auto noisy = image::Image::create(noisyInfo);
    auto* noise = reinterpret_cast<half*>(noisy->getData());
    uint32_t seed = 1;
    for (size_t i = 0; i < 128 * 128 * 4; ++i) {
        // Unsigned arithmetic wraps, and the fixed seed gives the same noise in each run. The
        // shift leaves 24 bits, so dividing by 2^24 gives values from 0 up to 1. Noise has much
        // detail to lose, which makes the level visible in the file size.
        seed = seed * 1664525U + 1013904223U;
        noise[i] = static_cast<float>(seed >> 8) / 16777216.F;
    }
    io::Info noisyMedia;
    noisyMedia.video.push_back(noisyInfo);
    std::vector<uintmax_t> sizes;
    for (const auto* level : {"_low", "_high"}) {
        const std::string name = (dir / (std::string("dwa") + level + ".exr")).string();
        plugin
            ->write(file::Path(name), noisyMedia,
                    {{"OpenEXR/Compression", "DWAA"},
                     {"OpenEXR/DWACompressionLevel", std::string("_low") == level ? "10" : "400"}})
            ->writeVideo(opentime::RationalTime(1, 24), noisy);
        // The name passed to write has no frame number, so frame 1 is added without padding:
        // dwa_low.exr becomes dwa_low1.exr.
        const std::string written = (dir / (std::string("dwa") + level + "1.exr")).string();
        Imf::InputFile input(written.c_str());
        EXPECT_EQ(Imf::DWAA_COMPRESSION, input.header().compression());
        EXPECT_EQ(Imf::Rational(24, 1), Imf::framesPerSecond(input.header()));
        sizes.push_back(std::filesystem::file_size(written));
    }
    EXPECT_GT(sizes[0], sizes[1]);
    // The option is parsed by write itself, so a bad name fails before a frame is written.
    EXPECT_THROW(plugin->write(file::Path(path), media, {{"OpenEXR/Compression", "LZW"}}),
                 error::ParseError);
}
