/*
 * Tests the plugin at its borders: how the I/O system finds it by file name, which images it
 * agrees to write, and how messages from FFmpeg's global av_log reach a log system. The log test
 * depends on order, since it empties the log of start-up lines before it sends its own messages.
 */
#include "engine/ffmpeg/Plugin.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/io/System.h"
#include "tests/engine/ffmpeg/Fixtures.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstring>

using namespace mirelo::test;

namespace {

// The observed list is brought up to date by the tick, and a later call returns just what was
// logged since the one before.
std::vector<vl::log::Item> flush(const std::shared_ptr<vl::log::System>& log) {
    log->tick();
    return log->observeLog()->get();
}

} // namespace

TEST(FFmpegPlugin, TakesItsPlaceInTheIOSystem) {
    vl::ffmpeg::registerPlugin();
    auto context = vl::system::Context::create();
    vl::ffmpeg::init(context);
    auto io = context->getSystem<vl::io::System>();
    ASSERT_TRUE(io);
    // The lookup goes by extension whatever its case; the test creates no such file.
    auto plugin = io->getPlugin(vl::file::Path("/tmp/Movie.MOV"));
    ASSERT_TRUE(plugin);
    EXPECT_EQ("FFmpeg", plugin->getName());
    EXPECT_EQ(vl::io::FileType::Audio, io->getFileType(".aiff"));
    EXPECT_EQ(vl::io::FileType::None, io->getFileType(".aif"));
    EXPECT_EQ(vl::io::FileType::Movie, io->getFileType(".webm"));
}

TEST(FFmpegPlugin, WriteInfoKeepsOnlyGreyAndRGBTypes) {
    auto plugin = vl::ffmpeg::Plugin::create(nullptr, {});
    for (auto type : {vl::image::PixelType::L_U8, vl::image::PixelType::RGBA_U16}) {
        EXPECT_EQ(type, plugin->getWriteInfo(vl::image::Info(8, 8, type)).pixelType);
    }
    // An unsupported type is answered with None here, whereas `write` throws for it.
    EXPECT_EQ(
        vl::image::PixelType::None,
        plugin->getWriteInfo(vl::image::Info(8, 8, vl::image::PixelType::RGBA_F16)).pixelType);
    vl::io::Info info;
    info.video.push_back(vl::image::Info(8, 8, vl::image::PixelType::RGBA_F16));
    // Caught by hand because EXPECT_THROW cannot compare the message, which must start with the
    // path. FAIL ends the test if nothing is thrown.
    try {
        plugin->write(vl::file::Path("/tmp/x.mov"), info);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ("/tmp/x.mov: Unsupported video", std::string(e.what()));
    }
    info.video[0] = vl::image::Info(8, 8, vl::image::PixelType::RGB_U8);
    info.video[0].name = "Other";
    EXPECT_THROW(plugin->write(vl::file::Path("/tmp/x.mov"), info), std::runtime_error);
}

TEST(FFmpegPlugin, RoutesFFmpegMessagesIntoTheLog) {
    auto context = vl::system::Context::create();
    auto log = vl::log::System::create(context);
    auto plugin = vl::ffmpeg::Plugin::create(nullptr, log);
    // Takes out what creating the plugin logged, so the count further down covers the av_log calls
    // alone.
    auto items = flush(log);
    ASSERT_FALSE(items.empty());
    bool codecs = false;
    for (const auto& item : items) {
        codecs |= item.prefix == "vl::io::ffmpeg::Plugin" && 0 == item.message.find("Codecs: ");
    }
    EXPECT_TRUE(codecs);
    av_log(nullptr, AV_LOG_WARNING, "a warning\n");
    av_log(nullptr, AV_LOG_VERBOSE, "verbose\n");
    av_log(nullptr, AV_LOG_DEBUG, "debug\n");
    const std::string longText(5000, 'x');
    av_log(nullptr, AV_LOG_ERROR, "%s", longText.c_str());
    items = flush(log);
    // The audio device-poll thread may log its first scan at any moment; leave its lines out.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const auto& item) { return item.prefix == "vl::audio::System"; }),
                items.end());
    // Of four messages the verbose and debug ones are dropped. The warning loses its newline and
    // arrives as an ordinary Message, and the 5000 characters are cut to 4095.
    ASSERT_EQ(2U, items.size());
    EXPECT_EQ("a warning", items[0].message);
    EXPECT_EQ(vl::log::Type::Message, items[0].type);
    EXPECT_EQ(4095U, items[1].message.size());
}
