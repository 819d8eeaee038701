/*
 * Checks how the audio of a file becomes waveform pictures and how an audio-only item shows them.
 * A job is set up with a path, decodes the samples, then draws one lane per channel or a mix of
 * the channels, in that order. The media controller runs such jobs on threads and delivers both
 * pictures to the playlist item. The last three tests run no job: they fill an item's pictures by
 * hand, or leave them empty, and check the engine image made from them.
 */
#include "app/media/ffmpegwaveform.h"

#include "mediatestsupport.h"

#include "app/core/servicehooks.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"

#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <engine/core/Image.h>

#include <QDir>
#include <QThread>

#include <functional>

namespace {

using mirelo::test::TempDir;

// Makes a file in dir and returns its path; the ending of name selects the container. EXPECT is
// used since ASSERT needs a function that returns void, so the path comes back even when ffmpeg
// fails.
std::string ffmpeg(const TempDir& dir, const std::string& name, const std::string& arguments) {
    const std::string path = (dir / name).string();
    EXPECT_EQ(0, mirelo::test::run("ffmpeg -hide_banner -loglevel error -y " + arguments + " '" +
                                   path + "'"));
    return path;
}

bool white(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(Qt::white);
}

// The rows of column x that are drawn (white), top to bottom.
std::vector<int> drawnRows(const QImage& image, int x, int from, int to) {
    std::vector<int> rows;
    for (int y = from; y < to; ++y) {
        if (white(image, x, y)) {
            rows.push_back(y);
        }
    }
    return rows;
}

void savePicture(const QImage& image, const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    image.save(QString(MIRELO_TEST_OUTPUT_DIR) + "/" + name);
}

class WaveformTest : public MediaTest {
protected:
    TempDir dir;
};

// Audio-only media of a given size, frame count and current frame.
class AudioMedia : public MediaNULL {
public:
    // 1921 frames have 1920 steps between them, one per column of a picture 1920 wide, so frame
    // 100 belongs at column 100.
    int frames = 1921;
    int current = 100;
    int Media_GetWidth() override { return 1920; }
    int Media_GetHeight() override { return 1080; }
    int Media_GetNumberOfFrames() override { return frames; }
    int Media_GetCurrentFrameIndex() override { return current; }
};

} // namespace

TEST_F(WaveformTest, StereoSilenceGivesTheLanesAndLines) {
    const std::string path =
        ffmpeg(dir, "silence.wav", "-f lavfi -i anullsrc=r=8000:cl=stereo -t 2 -c:a pcm_s16le");
    FFmpegWaveForm job;
    ASSERT_TRUE(job.SetupWaveFormImage(QString::fromStdString(path), false));
    EXPECT_EQ(2, job.channelCount());
    EXPECT_EQ(FFmpegWaveForm::Int16, job.sampleFormat());
    ASSERT_TRUE(job.ReadAudioData());
    // 2 seconds * 8000 samples * 2 channels * 2 bytes = 64000 bytes.
    EXPECT_EQ(2 * 8000 * 2 * 2, job.decodedBytes());

    QImage lanes;
    job.DrawWaveform(1920, 1080, lanes);
    ASSERT_EQ(QSize(1920, 1080), lanes.size());
    EXPECT_EQ(QImage::Format_RGBA8888, lanes.format());
    // Lanes of 459 rows at 54 and 567: silence is a two-pixel line 229 rows above the bottom.
    for (const int x : {0, 700, 1919}) {
        // The height holds 3 gaps of 54 rows and 2 lanes of 459: 162 + 918 = 1080. The first lane
        // ends at 54 + 459 = 513, and 513 - 229 = 284; the second ends at 567 + 459 = 1026, and
        // 1026 - 229 = 797.
        EXPECT_EQ((std::vector<int>{284, 285}), drawnRows(lanes, x, 0, 540)) << x;
        EXPECT_EQ((std::vector<int>{797, 798}), drawnRows(lanes, x, 540, 1080)) << x;
    }

    QImage mixed;
    job.DrawCombinedWaveform(1920, 1080, mixed);
    for (const int x : {0, 960, 1919}) {
        EXPECT_EQ((std::vector<int>{539, 540}), drawnRows(mixed, x, 0, 1080)) << x;
    }
}

TEST_F(WaveformTest, PlanarAndPackedGiveTheSamePictures) {
    // The second channel is half as loud as the first, so a wrong channel order when the samples
    // are taken apart would change the lanes.
    const std::string packed = ffmpeg(
        dir, "tone.wav",
        "-f lavfi -i sine=frequency=3:sample_rate=8000:duration=3 -af 'pan=stereo|c0=c0|c1=0.5*c0' "
        "-c:a pcm_s16le");
    // Both codecs keep 16-bit samples without loss and differ in layout alone, interleaved or one
    // channel after the other, so the pictures must match pixel for pixel.
    const std::string planar = ffmpeg(dir, "tone.nut", "-i '" + packed + "' -c:a pcm_s16le_planar");
    QImage pictures[2][2];
    for (int i = 0; i < 2; ++i) {
        FFmpegWaveForm job;
        ASSERT_TRUE(
            job.SetupWaveFormImage(QString::fromStdString(i == 0 ? packed : planar), false));
        ASSERT_TRUE(job.ReadAudioData());
        job.DrawWaveform(1920, 1080, pictures[i][0]);
        job.DrawCombinedWaveform(1920, 1080, pictures[i][1]);
    }
    savePicture(pictures[0][0], "waveform-lanes.png");
    savePicture(pictures[0][1], "waveform-mixed.png");
    EXPECT_EQ(pictures[0][0], pictures[1][0]);
    EXPECT_EQ(pictures[0][1], pictures[1][1]);
    // The tone is drawn: the line moves up and down the first lane (an eighth of full scale is
    // about 28 rows either side of the middle), unlike silence.
    int highest = 1080;
    int lowest = 0;
    for (int x = 0; x < 1920; ++x) {
        const std::vector<int> rows = drawnRows(pictures[0][0], x, 0, 540);
        ASSERT_FALSE(rows.empty());
        highest = std::min(highest, rows.front());
        lowest = std::max(lowest, rows.back());
    }
    // Twice 28 rows is 56, plus the thickness of the line; the limits leave room on both sides.
    EXPECT_GT(lowest - highest, 40);
    EXPECT_LT(lowest - highest, 70);
}

TEST_F(WaveformTest, MovieDecodesOnlyItsAudioAndVideoAloneFails) {
    const std::string movie = ffmpeg(dir, "movie.mp4",
                                     "-f lavfi -i testsrc2=size=64x64:rate=24:duration=1 -f lavfi "
                                     "-i sine=sample_rate=8000:duration=1 -c:v mpeg4 -c:a aac");
    FFmpegWaveForm job;
    ASSERT_TRUE(job.SetupWaveFormImage(QString::fromStdString(movie), false));
    EXPECT_EQ(1, job.channelCount());
    EXPECT_EQ(FFmpegWaveForm::Float32, job.sampleFormat());
    ASSERT_TRUE(job.ReadAudioData());
    // One second of mono float samples is 8000 * 4 = 32000 bytes. AAC codes blocks of samples, so
    // the decoded length may differ a little; the tolerance of 8000 bytes is 2000 samples.
    EXPECT_NEAR(8000 * 4, job.decodedBytes(), 8000);

    const std::string video =
        ffmpeg(dir, "video.mp4", "-f lavfi -i testsrc2=size=64x64:rate=24:duration=1 -c:v mpeg4");
    FFmpegWaveForm none;
    EXPECT_FALSE(none.SetupWaveFormImage(QString::fromStdString(video), false));
    EXPECT_FALSE(
        none.SetupWaveFormImage(QString::fromStdString((dir / "missing.wav").string()), false));
}

TEST_F(WaveformTest, SampleRangesAndFewerSamplesThanColumns) {
    struct Case {
        FFmpegWaveForm::SampleFormat format;
        int minimum;
        int maximum;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus applies.
    for (const Case& c :
         {Case{FFmpegWaveForm::UInt8, 0, 255}, Case{FFmpegWaveForm::Int16, -32768, 32767},
          Case{FFmpegWaveForm::Int32, -2147483647 - 1, 2147483647},
          Case{FFmpegWaveForm::Float32, -1, 1}, Case{FFmpegWaveForm::Float64, -1, 1}}) {
        // No range has 7 as a limit, so a value GetRange left alone would show.
        int minimum = 7;
        int maximum = 7;
        FFmpegWaveForm::GetRange(c.format, &minimum, &maximum);
        EXPECT_EQ(c.minimum, minimum);
        EXPECT_EQ(c.maximum, maximum);
    }
    // 100 samples for 1920 columns: every column is empty and drawn full height.
    const std::string path =
        ffmpeg(dir, "short.wav", "-f lavfi -i anullsrc=r=8000:cl=mono -t 0.0125 -c:a pcm_u8");
    FFmpegWaveForm job;
    ASSERT_TRUE(job.SetupWaveFormImage(QString::fromStdString(path), false));
    ASSERT_TRUE(job.ReadAudioData());
    EXPECT_EQ(FFmpegWaveForm::UInt8, job.sampleFormat());
    QImage lanes;
    job.DrawWaveform(1920, 1080, lanes);
    EXPECT_EQ(865U, drawnRows(lanes, 1000, 0, 1080).size());
}

TEST_F(WaveformTest, AJobOnItsThreadDeliversBothPicturesToTheItem) {
    const std::string path =
        ffmpeg(dir, "silence.wav", "-f lavfi -i anullsrc=r=8000:cl=stereo -t 1 -c:a pcm_s16le");
    int refreshes = 0;
    GetServiceHooks().refreshPlaylistAndCompare = [&] { ++refreshes; };
    GetApplicationState()->audioOnlyImageType = 0;
    Movie* movie = GetPlaylistController()->NewMovie(path);
    movie->thumbnailIcon = QIcon(QPixmap(4, 4));
    movie->cachedThumbnails.push_back(CachedThumbnail());
    const unsigned int id = movie->id;
    GetMediaController()->GenerateWaveFormForMovie(id);
    // Waits for the thread list as well as the pictures, so the job is over before the item is
    // checked.
    ASSERT_TRUE(mirelo::test::waitUntil([&] {
        return !movie->waveformImages[0].isNull() && !movie->waveformImages[1].isNull() &&
               GetMediaController()->GetWaveFormThreads().empty();
    }));
    EXPECT_EQ(movie->waveformImages[0], movie->thumbnail);
    EXPECT_TRUE(movie->cachedThumbnails.empty());
    EXPECT_TRUE(movie->thumbnailIcon.isNull());
    EXPECT_EQ(1, refreshes);
    // The hook refers to the local refreshes, so it must not outlive this test.
    GetServiceHooks() = ServiceHooks();
}

TEST_F(WaveformTest, StoppingEndsARunningJobAndDeliversNothing) {
    // An hour of audio: far longer to decode than the stop takes to arrive.
    const std::string path =
        ffmpeg(dir, "long.flac", "-f lavfi -i anullsrc=r=8000:cl=mono -t 3600 -c:a flac");
    Movie* movie = GetPlaylistController()->NewMovie(path);
    GetMediaController()->GenerateWaveFormForMovie(movie->id);
    ASSERT_EQ(1U, GetMediaController()->GetWaveFormThreads().size());
    GetMediaController()->TerminateAllWaveformThreads();
    EXPECT_TRUE(GetMediaController()->GetWaveFormThreads().empty());
    // The condition never holds, so this spends 100 ms in which a late delivery could still reach
    // the item.
    mirelo::test::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(movie->waveformImages[0].isNull());
    EXPECT_TRUE(movie->waveformImages[1].isNull());
    // A file that cannot be read starts no thread.
    Movie* missing = GetPlaylistController()->NewMovie((dir / "none.wav").string());
    GetMediaController()->GenerateWaveFormForMovie(missing->id);
    EXPECT_TRUE(GetMediaController()->GetWaveFormThreads().empty());
}

TEST_F(WaveformTest, PictureWithPlayhead) {
    GetApplicationState()->audioOnlyImageType = 1;
    Movie* movie = GetPlaylistController()->NewMovie("/none.wav");
    QImage source(1920, 1080, QImage::Format_RGBA8888);
    source.fill(Qt::white);
    // One blue row at the bottom shows whether the picture is turned over, and whether red and
    // blue are swapped.
    for (int x = 0; x < 1920; ++x) {
        source.setPixelColor(x, 1079, QColor(0, 0, 255));
    }
    movie->waveformImages[1] = source;
    AudioMedia media;
    media.movieId = movie->id;

    auto image = media.Media_ConvertAudioWaveFormImage(true);
    ASSERT_TRUE(image);
    EXPECT_EQ(vl::image::PixelType::RGB_U8, image->getPixelType());
    // Reads through the variable image, so once a new picture is assigned it looks at that one. A
    // pixel has 3 bytes and rows have no padding: pixel(99, 500) starts at (500 * 1920 + 99) * 3 =
    // 2880297.
    auto pixel = [&](int x, int row) {
        const uint8_t* p = image->getData() + (static_cast<size_t>(row) * 1920 + x) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Row 0 of the engine image is the picture's bottom row; colours stay colours.
    EXPECT_EQ((std::vector<int>{0, 0, 255}), pixel(1000, 0));
    // Frame 100 puts the playhead on columns 100 and 101. White to its left is tinted, to its
    // right unchanged.
    EXPECT_EQ((std::vector<int>{148, 183, 235}), pixel(99, 500));
    EXPECT_EQ((std::vector<int>{255, 0, 0}), pixel(100, 500));
    EXPECT_EQ((std::vector<int>{255, 0, 0}), pixel(101, 500));
    EXPECT_EQ((std::vector<int>{255, 255, 255}), pixel(102, 500));
    image = media.Media_ConvertAudioWaveFormImage(false);
    EXPECT_EQ((std::vector<int>{255, 255, 255}), pixel(99, 500));
    EXPECT_EQ((std::vector<int>{255, 255, 255}), pixel(100, 500));

    // An item of one frame has its playhead at the first column.
    media.frames = 1;
    // One frame has no steps between frames, so a position taken as a share of them would divide
    // by zero.
    media.current = 0;
    image = media.Media_ConvertAudioWaveFormImage(true);
    EXPECT_EQ((std::vector<int>{255, 0, 0}), pixel(0, 500));
    EXPECT_EQ((std::vector<int>{255, 0, 0}), pixel(1, 500));
    EXPECT_EQ((std::vector<int>{255, 255, 255}), pixel(2, 500));
}

TEST_F(WaveformTest, PictureIsMadeAgainOnlyWhenWhatItShowsChanged) {
    // The viewer counts a new picture as a new frame: a paused item must keep its picture.
    Movie* movie = GetPlaylistController()->NewMovie("/none.wav");
    for (QImage& source : movie->waveformImages) {
        source = QImage(1920, 1080, QImage::Format_RGBA8888);
        source.fill(Qt::white);
    }
    GetApplicationState()->audioOnlyImageType = 0;
    AudioMedia media;
    media.movieId = movie->id;
    // Pictures are compared by pointer, not by content: the same one must come back while nothing
    // has changed.
    const auto first = media.Media_ConvertAudioWaveFormImage(true);
    EXPECT_EQ(first, media.Media_ConvertAudioWaveFormImage(true));

    // The changes add up, so their order matters: the style case selects picture 1, which the new
    // waveform case then repaints in place. The last case changes nothing itself and is asked for
    // without a playhead.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"playhead moved", [&] { media.current = 200; }},
        {"style", [&] { GetApplicationState()->audioOnlyImageType = 1; }},
        {"new waveform", [&] { movie->waveformImages[1].fill(QColor(128, 128, 128)); }},
        {"without playhead", [] {}},
    };
    auto previous = first;
    for (const auto& c : cases) {
        c.change();
        const bool playhead = std::string("without playhead") != c.what;
        const auto image = media.Media_ConvertAudioWaveFormImage(playhead);
        EXPECT_NE(previous, image) << c.what;
        EXPECT_EQ(image, media.Media_ConvertAudioWaveFormImage(playhead)) << c.what;
        previous = image;
    }
    // The last picture is the new waveform without a playhead.
    EXPECT_EQ(128, previous->getData()[(500 * 1920 + 200) * 3]);
}

TEST_F(WaveformTest, PictureWithoutAWaveform) {
    Movie* movie = GetPlaylistController()->NewMovie("/none.wav");
    movie->fps = 24.0F;
    // 179 seconds at 24 frames per second. The limit for the placeholder lies between this and the
    // 181 seconds below; the shorter item is all black.
    movie->totalNumberFrames = 24 * 179;
    AudioMedia media;
    media.movieId = movie->id;
    auto image = media.Media_ConvertAudioWaveFormImage(true);
    const auto* data = image->getData();
    EXPECT_TRUE(
        std::all_of(data, data + image->getDataByteCount(), [](uint8_t v) { return v == 0; }));

    // Longer items show the placeholder picture, without a playhead.
    movie->totalNumberFrames = 24 * 181;
    ASSERT_FALSE(MediaBase::AudioOnlyBackground().isNull());
    EXPECT_EQ(QSize(1920, 1080), MediaBase::AudioOnlyBackground().size());
    image = media.Media_ConvertAudioWaveFormImage(true);
    // image now holds another picture, so the pointer has to be taken from it again.
    data = image->getData();
    EXPECT_FALSE(
        std::all_of(data, data + image->getDataByteCount(), [](uint8_t v) { return v == 0; }));
    // Column 100 is where frame 100 would have its red playhead.
    const uint8_t* cursor = data + (500 * 1920 + 100) * 3;
    EXPECT_FALSE(cursor[0] == 255 && cursor[1] == 0 && cursor[2] == 0);
}
