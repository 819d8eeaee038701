/*
 * Checks the facts FFmpegStats reads from media: from a path, from the same bytes in memory, from
 * an audio file and from input that cannot be read. The ffmpeg program makes the media in a
 * temporary folder, so the expected numbers follow from its arguments. The last test calls the
 * static read and seek callbacks directly, with the object itself as their first argument, and
 * follows the position they share from call to call.
 */
#include "app/media/ffmpegstats.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<char> readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), {});
}

// The values are compared exactly, floating point too, since both sides come from the same bytes.
// EXPECT lets one run report all the facts that differ.
void expectSameFacts(const FFmpegStats& a, const FFmpegStats& b) {
    EXPECT_EQ(a.hasVideo, b.hasVideo);
    EXPECT_EQ(a.hasAudio, b.hasAudio);
    EXPECT_EQ(a.frameRate, b.frameRate);
    EXPECT_EQ(a.frameCount, b.frameCount);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.audioSampleRate, b.audioSampleRate);
    EXPECT_EQ(a.codecName, b.codecName);
    EXPECT_EQ(a.startTimeValue, b.startTimeValue);
    EXPECT_EQ(a.startTimeRate, b.startTimeRate);
}

} // namespace

TEST(FFmpegStats, MovieWithTimecodeFromPathAndFromMemory) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    mirelo::test::TempDir dir;
    // Matroska keeps the time code as a container tag ("TIMECODE").
    std::string path = (dir / "tc.mkv").string();
    ASSERT_EQ(0, mirelo::test::run(
                     "ffmpeg -v error -y -f lavfi -i testsrc2=size=80x60:rate=25:duration=2 -f "
                     "lavfi -i sine=sample_rate=48000:duration=2 -c:v mpeg4 -c:a pcm_s16le "
                     "-metadata timecode=01:00:00:00 -shortest '" +
                     path + "'"));
    FFmpegStats fromPath;
    ASSERT_TRUE(fromPath.readStats(path));
    EXPECT_TRUE(fromPath.hasVideo);
    EXPECT_TRUE(fromPath.hasAudio);
    EXPECT_EQ(25.0, fromPath.frameRate);
    EXPECT_EQ(50, fromPath.frameCount);
    EXPECT_EQ(80, fromPath.width);
    EXPECT_EQ(60, fromPath.height);
    EXPECT_EQ(1.0F, fromPath.pixelAspectRatio);
    EXPECT_EQ(48000, fromPath.audioSampleRate);
    EXPECT_EQ("mpeg4", fromPath.codecName);
    // The start is counted in frames: 01:00:00:00 is 3600 seconds, and 3600 * 25 = 90000.
    EXPECT_EQ(90000.0, fromPath.startTimeValue);
    EXPECT_EQ(25.0, fromPath.startTimeRate);
    EXPECT_FALSE(fromPath.isH264(path));

    auto bytes = readAll(path);
    FFmpegStats fromMemory;
    ASSERT_TRUE(fromMemory.readStats(bytes.data(), static_cast<long long>(bytes.size())));
    expectSameFacts(fromPath, fromMemory);

    // The object reads again from a clean state.
    ASSERT_TRUE(fromMemory.readStats(bytes.data(), static_cast<long long>(bytes.size())));
    expectSameFacts(fromPath, fromMemory);
}

TEST(FFmpegStats, AudioOnlyCountsSamples) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    mirelo::test::TempDir dir;
    std::string path = (dir / "a.wav").string();
    ASSERT_EQ(
        0, mirelo::test::run("ffmpeg -v error -y -f lavfi -i sine=sample_rate=44100:duration=1 '" +
                             path + "'"));
    FFmpegStats stats;
    ASSERT_TRUE(stats.readStats(path));
    EXPECT_FALSE(stats.hasVideo);
    EXPECT_TRUE(stats.hasAudio);
    // Without video a frame is one sample: the rate is the sample rate, and one second at 44100 Hz
    // counts 44100 frames.
    EXPECT_EQ(44100.0, stats.frameRate);
    EXPECT_EQ(44100, stats.frameCount);
    EXPECT_EQ(0, stats.width);
    EXPECT_EQ(0.0, stats.startTimeValue);
}

TEST(FFmpegStats, FailuresAnswerFalseWithResetFacts) {
    mirelo::test::TempDir dir;
    std::string missing = (dir / "missing.mov").string();
    FFmpegStats stats;
    EXPECT_FALSE(stats.readStats(missing));
    EXPECT_FALSE(stats.isH264(missing));
    // Readable bytes in no media format: reading must fail as it does for a missing file and leave
    // the facts at their reset values.
    std::vector<char> junk(4096, 'x');
    EXPECT_FALSE(stats.readStats(junk.data(), static_cast<long long>(junk.size())));
    EXPECT_FALSE(stats.hasVideo);
    EXPECT_EQ(0.0, stats.frameRate);
    EXPECT_EQ("Unknown", stats.codecName);
}

TEST(FFmpegStats, CustomReaderClipsAndSeeks) {
    std::vector<char> data = {'a', 'b', 'c', 'd', 'e'};
    FFmpegStats stats;
    stats.inputData = data.data();
    stats.inputSize = 5;
    uint8_t buffer[8] = {};
    EXPECT_EQ(3, FFmpegStats::ffmpegstats_read_buffer(&stats, buffer, 3));
    EXPECT_EQ('c', buffer[2]);
    // Eight bytes are asked for but two are left, so the read is cut to 'd' and 'e'.
    EXPECT_EQ(2, FFmpegStats::ffmpegstats_read_buffer(&stats, buffer, 8));
    EXPECT_EQ('e', buffer[1]);
    // At the end the answer is negative, not 0. Position 5 of 5 does not yet count as past the
    // end.
    EXPECT_GT(0, FFmpegStats::ffmpegstats_read_buffer(&stats, buffer, 8));
    EXPECT_FALSE(stats.pastEnd);
    // Seeking beyond the 5 bytes is accepted; the read from there fails, and pastEnd is then set.
    EXPECT_EQ(7, FFmpegStats::ffmpegstats_seek_buffer(&stats, 7, SEEK_SET));
    EXPECT_GT(0, FFmpegStats::ffmpegstats_read_buffer(&stats, buffer, 1));
    EXPECT_TRUE(stats.pastEnd);
    EXPECT_EQ(5, FFmpegStats::ffmpegstats_seek_buffer(&stats, 0, 0x10000));
    // From the end 5 - 1 = 4, then from there 4 - 2 = 2.
    EXPECT_EQ(4, FFmpegStats::ffmpegstats_seek_buffer(&stats, -1, SEEK_END));
    EXPECT_EQ(2, FFmpegStats::ffmpegstats_seek_buffer(&stats, -2, SEEK_CUR));
    // An unknown whence answers 0 but does not move: the position is still 2.
    EXPECT_EQ(0, FFmpegStats::ffmpegstats_seek_buffer(&stats, 3, 99));
    EXPECT_EQ(2, stats.readPosition);
}
