/*
 * Exports short generated clips to movie files and inspects the results from outside, with ffprobe
 * for codec, size, rate and frame count and with ffmpeg for the first picture. Each test builds a
 * timeline source, hands it to the export together with the fixture's OpenGL context and surface,
 * and then reads the written file back. Sources and results live in a temporary folder of the
 * test's own. The checkerboard setting and the controllers are shared by the whole process, so
 * they are reset after each test.
 */
#include "app/media/movieexport.h"

#include "app/core/applicationstate.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/vlrcontroller.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/support/TestSupport.h"

#include <engine/core/Context.h>
#include <engine/timeline/System.h>
#include <engine/timeline/Timeline.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QProcess>

#include <algorithm>

namespace {

using mirelo::test::TempDir;

// Returns the bare values, one per line, so asking for width and height gives "128\n72". Frames
// are counted by decoding them, which makes nb_read_frames a count of what can be read and not
// what the header claims. If ffprobe prints nothing the result is empty and the caller's
// comparison fails.
QString probe(const std::string& path, const QString& entries) {
    QProcess process;
    process.start("ffprobe",
                  {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   entries, "-of", "default=nw=1:nk=1", QString::fromStdString(path)});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Exports through the engine's renderer and writer, with a GL context and offscreen surface of
// the test's own, as a caller of the export provides them.
class MovieExportTest : public testing::Test {
protected:
    void SetUp() override {
        engine = vl::system::Context::create();
        vl::timeline::init(engine);
        surface.create();
        ASSERT_TRUE(context.create());
        // A 128 x 72 movie of 12 frames at 24 fps: red above, blue below.
        source = (dir / "source.mov").string();
        ASSERT_EQ(
            0, mirelo::test::run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                                 "color=c=blue:s=128x72:r=24:d=0.5 -vf "
                                 "drawbox=x=0:y=0:w=128:h=36:color=red:t=fill -c:v mpeg4 -q:v 2 '" +
                                 source + "'"));
    }
    void TearDown() override {
        GetApplicationState()->renderBackgroundCheckerBoard = false;
        ResetMediaControllerForTests();
        ResetVlrControllerForTests();
    }

    // Opens a new timeline on each call, so exports do not share a reader, and takes its whole
    // range: all 12 frames.
    MovieExportSource timelineSource() {
        MovieExportSource out;
        out.timeline = vl::timeline::Timeline::create(vl::file::Path(source), engine);
        out.timeRange = out.timeline->getTimeRange();
        return out;
    }

    // Members are destroyed in reverse order, so the context goes before the surface and the
    // folder goes last.
    TempDir dir;
    std::shared_ptr<vl::system::Context> engine;
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::string source;
};

} // namespace

TEST_F(MovieExportTest, WritesEveryFrameAtTheScaledSize) {
    struct Case {
        const char* file;
        const char* profile;
        float scale;
        const char* codec;
        const char* size;
    };
    const Case cases[] = {
        {"full.mp4", "MPEG", 1.0F, "mpeg4", "128\n72"},
        {"half.mov", "H264", 0.5F, "h264", "64\n36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = (dir / c.file).string();
        ASSERT_TRUE(ExportTimelineToMovie(engine, timelineSource(), QString::fromStdString(out),
                                          c.profile, c.scale, &context, &surface));
        // The caller's context is current when the export returns, so the caller can go on drawing
        // without making it current again.
        EXPECT_EQ(&context, QOpenGLContext::currentContext());
        EXPECT_EQ(c.codec, probe(out, "stream=codec_name"));
        EXPECT_EQ(c.size, probe(out, "stream=width,height"));
        EXPECT_EQ("24/1", probe(out, "stream=r_frame_rate"));
        EXPECT_EQ("12", probe(out, "stream=nb_read_frames"));

        // The picture keeps its way up: red on top, blue below.
        const std::string frame = (dir / (std::string(c.file) + ".png")).string();
        ASSERT_EQ(0, mirelo::test::run("ffmpeg -hide_banner -loglevel error -y -i '" + out +
                                       "' -frames:v 1 '" + frame + "'"));
        const QImage image(QString::fromStdString(frame));
        ASSERT_FALSE(image.isNull());
        // Samples the middle of each half, for 72 rows at 18 and 54, well away from the edge
        // between the colours where compression blends them.
        const QColor top = image.pixelColor(image.width() / 2, image.height() / 4);
        const QColor bottom = image.pixelColor(image.width() / 2, image.height() * 3 / 4);
        EXPECT_GT(top.red(), 200);
        EXPECT_LT(top.blue(), 60);
        EXPECT_GT(bottom.blue(), 200);
        EXPECT_LT(bottom.red(), 60);
    }
}

TEST_F(MovieExportTest, ProfilesGoToTheWriter) {
    MovieExportSource from = timelineSource();
    // Compare is off in an export: only the A item is drawn.
    from.compareOptions.mode = vl::timeline::CompareMode::Wipe;
    // A profile the FFmpeg writer does not know ends the export as an engine error.
    EXPECT_FALSE(ExportTimelineToMovie(engine, from,
                                       QString::fromStdString((dir / "bad.mov").string()),
                                       "NoSuchProfile", 0.25F, &context, &surface));
    const std::string out = (dir / "quarter.mov").string();
    // The same source is used again after the failed export, which must therefore leave the
    // timeline readable. A quarter of 128x72 is 32x18.
    EXPECT_TRUE(ExportTimelineToMovie(engine, from, QString::fromStdString(out), "ProRes_Proxy",
                                      0.25F, &context, &surface));
    EXPECT_EQ("prores", probe(out, "stream=codec_name"));
    EXPECT_EQ("32\n18", probe(out, "stream=width,height"));
    EXPECT_EQ("12", probe(out, "stream=nb_read_frames"));
}

TEST_F(MovieExportTest, FramesAreDrawnAsSavedFramesOverTheCheckerboard) {
    // Three fully transparent frames: what shows is the background the frame grab draws.
    const std::string first = (dir / "clear.0001.png").string();
    // ffmpeg numbers its images from 1, so the name opened below is that of the first frame.
    ASSERT_EQ(0, mirelo::test::run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                                   "color=c=black@0.0:s=128x72:r=24,format=rgba -frames:v 3 '" +
                                   (dir / "clear.%04d.png").string() + "'"));
    GetApplicationState()->renderBackgroundCheckerBoard = true;
    GetApplicationState()->checkerBoardGridSize = 0; // squares of 25 pixels
    MovieExportSource from;
    from.timeline = vl::timeline::Timeline::create(vl::file::Path(first), engine);
    from.timeRange = from.timeline->getTimeRange();
    const std::string out = (dir / "checkers.mov").string();
    ASSERT_TRUE(ExportTimelineToMovie(engine, from, QString::fromStdString(out), "ProRes_HQ", 1.0F,
                                      &context, &surface));

    const std::string frame = (dir / "checkers.png").string();
    ASSERT_EQ(0, mirelo::test::run("ffmpeg -hide_banner -loglevel error -y -i '" + out +
                                   "' -frames:v 1 '" + frame + "'"));
    const QImage image(QString::fromStdString(frame));
    ASSERT_EQ(QSize(128, 72), image.size());
    // Neighbouring squares are grey and white; a plain render would leave the frame black.
    const int a = qGray(image.pixel(12, 12));
    const int b = qGray(image.pixel(37, 12));
    EXPECT_NEAR(255, std::max(a, b), 12);
    EXPECT_NEAR(128, std::min(a, b), 20);
}

TEST_F(MovieExportTest, RefusesWhatItCannotWrite) {
    const std::string out = (dir / "movie.unknownext").string();
    EXPECT_FALSE(ExportTimelineToMovie(engine, timelineSource(), QString::fromStdString(out),
                                       "MPEG", 1.0F, &context, &surface));
    // A refused export must not leave an empty or partial file behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));

    // Only engine media exports.
    MediaNULL empty;
    EXPECT_FALSE(empty.Media_ExportToMovie(QString::fromStdString((dir / "a.mov").string()), "MPEG",
                                           1.0F, &context, &surface));
    // The export is asked for again with a back end in place, to show that having some current
    // media is not enough.
    GetMediaController()->currentMedia = new MediaNULL();
    EXPECT_FALSE(empty.Media_ExportToMovie(QString::fromStdString((dir / "a.mov").string()), "MPEG",
                                           1.0F, &context, &surface));
    // The test made this back end and deletes it. The pointer is cleared as well, so that the
    // reset in TearDown() does not meet a deleted object.
    delete GetMediaController()->currentMedia;
    GetMediaController()->currentMedia = nullptr;
    EXPECT_FALSE(QFile::exists(QString::fromStdString((dir / "a.mov").string())));
}
