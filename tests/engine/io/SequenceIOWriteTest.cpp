/*
 * Exercises sequence writing twice: with a fake writer that records the file names and options it
 * is handed, and with real plugins whose files are read back. The second test takes a write from
 * the io system through a folder on disk to the reader, and compares every byte.
 */
#include "engine/io/SequenceIO.h"

#include "engine/core/Context.h"
#include "engine/io/System.h"
#include "tests/engine/io/FakeFormat.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vl;
using mirelo::test::FakeWrite;

TEST(SequenceIOWrite, NamesEachFileAfterTheTimesFrame) {
    auto write = FakeWrite::create(file::Path("/tmp/render.0001.exr"), {{"a", "1"}, {"b", "1"}});
    write->writeVideo(opentime::RationalTime(12, 24), nullptr);
    // The time is truncated, so 12.9 gives frame 12, and the rate of 30 plays no part. The options
    // of one call are laid over those given at creation: "b" becomes "2" while "a" stays "1".
    write->writeVideo(opentime::RationalTime(12.9, 30), nullptr, {{"b", "2"}});
    ASSERT_EQ(2U, write->fileNames.size());
    EXPECT_EQ("/tmp/render.0012.exr", write->fileNames[0]);
    EXPECT_EQ("/tmp/render.0012.exr", write->fileNames[1]);
    EXPECT_EQ(io::Options({{"a", "1"}, {"b", "1"}}), write->options[0]);
    EXPECT_EQ(io::Options({{"a", "1"}, {"b", "2"}}), write->options[1]);

    // With no frame number in the name, the frame is added to it without padding.
    auto single = FakeWrite::create(file::Path("/tmp/out.png"), {});
    single->writeVideo(opentime::RationalTime(5, 24), nullptr);
    EXPECT_EQ("/tmp/out5.png", single->fileNames[0]);
}

TEST(SequenceIOWrite, TenFramesWrittenReadBackThroughTheSequenceBases) {
    mirelo::test::TempDir dir;
    auto context = system::Context::create();
    io::init(context);
    auto system = context->getSystem<io::System>();
    for (const std::string extension : {".ppm", ".sgi"}) {
        const image::Info imageInfo(3, 2, image::PixelType::RGB_U8);
        io::Info info;
        // The plugin turns the wanted layout into the one it writes, and the images below are made
        // from that answer, not from imageInfo.
        info.video.push_back(
            system->getPlugin(file::Path("a" + extension))->getWriteInfo(imageInfo));
        const file::Path path((dir / ("frame.0001" + extension)).string());
        auto write = system->write(path, info);
        ASSERT_TRUE(write);
        for (int frame = 1; frame <= 10; ++frame) {
            auto image = image::Image::create(info.video[0]);
            for (size_t i = 0; i < image->getDataByteCount(); ++i) {
                // Tightly packed, 3 by 2 pixels of three bytes make 18 bytes: frame 1 holds 20 to
                // 37 and frame 2 starts at 40, so a mixed-up frame shows.
                image->getData()[i] = static_cast<uint8_t>(frame * 20 + i);
            }
            write->writeVideo(opentime::RationalTime(frame, 24), image);
        }

        file::Path readPath = path;
        readPath.setSequence(math::Range<int>(1, 10));
        // The writer is still alive here, so each file must be complete by the time its writeVideo
        // call returns.
        auto read = system->read(readPath);
        ASSERT_TRUE(read);
        const auto readInfo = read->getInfo().get();
        ASSERT_EQ(1U, readInfo.video.size());
        EXPECT_EQ(info.video[0], readInfo.video[0]);
        EXPECT_EQ(
            opentime::TimeRange(opentime::RationalTime(1, 24), opentime::RationalTime(10, 24)),
            readInfo.videoTime);
        // All ten requests are made before the first result is taken, so each future must keep to
        // its own frame even if decodes overlap.
        std::vector<std::future<io::VideoData>> futures;
        for (int frame = 1; frame <= 10; ++frame) {
            futures.push_back(read->readVideo(opentime::RationalTime(frame, 24)));
        }
        for (int frame = 1; frame <= 10; ++frame) {
            const auto data = futures[frame - 1].get();
            ASSERT_TRUE(data.image) << extension << " " << frame;
            EXPECT_EQ(opentime::RationalTime(frame, 24), data.time);
            for (size_t i = 0; i < data.image->getDataByteCount(); ++i) {
                ASSERT_EQ(static_cast<uint8_t>(frame * 20 + i), data.image->getData()[i]);
            }
        }
    }
}
