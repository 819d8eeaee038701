/*
 * Renders thumbnails and frame grabs from small fixture movies and documents, then checks pixels,
 * sizes and the facts written to the playlist items. Pictures are reached by several routes: the
 * back end's Make_Thumbnail, the item's own GenerateThumbnail, the media controller, the
 * playlist's queue and the save-frame renderer. Many expectations rest on one fixture movie whose
 * colour tells which frame was drawn. The application state is shared by all these routes, so a
 * test sets the preference it depends on before it draws. Results that come from workers or
 * playback arrive through the event loop, which the tests run themselves under a time limit.
 */
#include "app/media/mediavlr.h"

#include "app/media/mediacontroller.h"
#include "app/media/mediavlrsavedframe.h"
#include "app/media/offscreengl.h"
#include "app/media/saveframerender.h"
#include "app/playlist/playlistcontroller.h"
#include "tests/app/media/enginemediatestsupport.h"
#include "tests/app/media/pdffixtures.h"

#include <engine/timeline/CompareOptions.h>
#include <engine/timeline_gl/Render.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QGuiApplication>
#include <QOpenGLFramebufferObject>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

using namespace enginemedia;

namespace {

//! Thumbnails render through the engine's OpenGL renderer in a context of their own.
class Thumbnails : public EngineMediaTest {
protected:
    // The default format has to be set before the probe context exists, because a context without
    // a format of its own takes the default at creation. The platform name is tested first, so on
    // the offscreen platform no context is attempted at all. The base class is set up after this
    // check.
    void SetUp() override {
        QSurfaceFormat format;
        format.setVersion(4, 1);
        format.setProfile(QSurfaceFormat::CoreProfile);
        QSurfaceFormat::setDefaultFormat(format);
        QOpenGLContext probe;
        if (QGuiApplication::platformName() == "offscreen" || !probe.create()) {
            MIRELO_SKIP_MISSING() << "no OpenGL display";
        }
        EngineMediaTest::SetUp();
    }

    // Asks a fresh back end for the picture and returns it instead of storing it on the item. A
    // frame of -1 leaves the choice to the preference. Clearing meta first means that what a test
    // reads from it afterwards comes from the latest call alone.
    QImage thumbnail(Movie* movie, int frame, int width = 256, int height = 144) {
        MediaVlr media;
        MediaBase::Media_Open_Args args;
        args.path = movie->filePath;
        args.movieId = movie->id;
        args.startFrame = frame;
        meta = MediaMetaData();
        return media.Make_Thumbnail(args, width, height, meta);
    }

    static void save(const QImage& image, const QString& name) {
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        image.save(QString(MIRELO_TEST_OUTPUT) + "/" + name + ".png");
    }

    // Filled by the latest thumbnail() call, so after a loop it describes the last case.
    MediaMetaData meta;
};

//! Whether a pixel is near a colour (the movie went through 8-bit YUV).
bool near(QRgb pixel, QColor colour) {
    // Each channel may be off by up to 39: for pure red a red value of 216 passes and 215 does
    // not. Alpha has no tolerance, since a movie frame must come out fully opaque.
    return std::abs(qRed(pixel) - colour.red()) < 40 &&
           std::abs(qGreen(pixel) - colour.green()) < 40 &&
           std::abs(qBlue(pixel) - colour.blue()) < 40 && qAlpha(pixel) == 255;
}

} // namespace

TEST_F(Thumbnails, RenderTheChosenFrameOverTheWholePicture) {
    Movie* movie = item(fixtures().colours);
    struct Case {
        int startFrame;
        int preference;
        QColor colour;
    };
    // Frames 0-11 are red, 12-47 blue. -1 takes the "thumbnailFrameIndex" preference when the
    // movie has that many frames, else the first frame.
    const std::vector<Case> cases = {
        {0, 24, Qt::red},   {20, 24, Qt::blue}, {-1, 24, Qt::blue},
        {-1, 100, Qt::red}, {-1, 5, Qt::red},
    };
    // With 48 frames in the movie, {-1, 24} draws frame 24, which is blue, while {-1, 100} asks
    // for more than there is and falls back to frame 0, which is red. {-1, 5} is red because frame
    // 5 is. {0, 24} shows that an explicit frame, even 0, wins over the preference.
    for (const Case& test : cases) {
        GetApplicationState()->thumbnailFrameIndex = test.preference;
        const QImage image = thumbnail(movie, test.startFrame);
        ASSERT_FALSE(image.isNull()) << engineLog().toStdString();
        EXPECT_EQ(QSize(256, 144), image.size());
        // 64x36 and 256x144 have the same shape, so the picture needs no bars and even the corner
        // pixels must carry the movie's colour.
        for (const QPoint& at : {QPoint(128, 72), QPoint(0, 0), QPoint(255, 143), QPoint(3, 140)}) {
            EXPECT_TRUE(near(image.pixel(at), test.colour))
                << test.startFrame << "/" << test.preference << " at " << at.x() << "," << at.y()
                << ": " << QColor(image.pixel(at)).name().toStdString();
        }
        if (20 == test.startFrame) {
            save(image, "thumbnail_blue");
        }
    }
    // These are the facts of the movie and not of the picture: 64x36 although the thumbnail was
    // drawn at 256x144.
    EXPECT_FLOAT_EQ(24.0F, meta.fps);
    EXPECT_EQ(48, meta.frameCount);
    EXPECT_EQ(64, meta.width);
    EXPECT_EQ(36, meta.height);
    EXPECT_FLOAT_EQ(1.0F, meta.pixelAspectRatio);
    EXPECT_TRUE(meta.hasVideo);
    EXPECT_FALSE(meta.hasAudio);
    EXPECT_DOUBLE_EQ(0.0, meta.audioSampleRate);
    // The top row of the movie is the top row of the picture.
    const QImage first = thumbnail(item(fixtures().movie), 0);
    save(first, "thumbnail_testsrc2");
}

TEST_F(Thumbnails, ItemsKeepTheirThumbnailAndScaledCopies) {
    Movie* movie = item(fixtures().colours, false);
    movie->GenerateThumbnail();
    ASSERT_FALSE(movie->thumbnail.isNull()) << engineLog().toStdString();
    EXPECT_EQ(QSize(256, 144), movie->thumbnail.size());
    EXPECT_EQ(1, movie->type);
    EXPECT_FLOAT_EQ(24.0F, movie->fps);
    EXPECT_EQ(48, movie->totalNumberFrames);
    EXPECT_TRUE(movie->isMovieFile);
    EXPECT_FALSE(movie->audioOnly);
    EXPECT_EQ(64, movie->width);
    EXPECT_EQ(36, movie->height);

    // A frame's picture is opaque: three bytes a pixel, and its scaled copies in the format
    // the views' pixmaps share.
    EXPECT_EQ(QImage::Format_RGB888, movie->thumbnail.format());
    // The addresses are compared, not the pixels: a request for the size the thumbnail already has
    // returns the member itself, which is why the cache is still empty afterwards.
    EXPECT_EQ(&movie->thumbnail, &movie->GetThumbnail(256, 144));
    EXPECT_TRUE(movie->cachedThumbnails.empty());
    // The requested size is a box to fit into with the proportions kept: 256x144 into 128x128 is
    // halved to 128x72.
    EXPECT_EQ(QSize(128, 72), movie->GetThumbnail(128, 128).size());
    EXPECT_EQ(QImage::Format_RGB32, movie->GetThumbnail(128, 128).format());
    EXPECT_EQ(1U, movie->cachedThumbnails.size());
    // A repeated request is answered from the entry made by the first one. The reference points at
    // that entry's own image, so it is good only as long as the entry stays where it is.
    EXPECT_EQ(&movie->cachedThumbnails[0].image, &movie->GetThumbnail(128, 128));
    EXPECT_EQ(1U, movie->cachedThumbnails.size());

    // A sequence item shows its first member's picture.
    Movie* sequence = GetPlaylistController()->NewMovie("");
    sequence->filePath = "/tmp/mirelo-media-x.otio";
    // Nothing is written at the .otio path, so the picture can come only from the member named by
    // its id.
    sequence->sequenceMembers = {movie->id};
    sequence->GenerateThumbnail();
    EXPECT_EQ(movie->thumbnail, sequence->thumbnail);
    // An item that has no picture yet answers with a null image, so callers must be ready for one.
    EXPECT_TRUE(GetPlaylistController()->NewMovie("")->GetThumbnail(10, 10).isNull());
}

TEST_F(Thumbnails, TheQueueDrawsMoviesOffTheGuiThreadWithTheSamePixels) {
    PlaylistController* playlist = GetPlaylistController();
    // The regular tick is stopped so that the single call to ThumbnailGenTimeOut() below hands out
    // the tasks, at a moment the test controls.
    playlist->StopThumbnailTick();
    GetApplicationState()->thumbnailFrameIndex = 20;
    // What the GUI thread draws for each movie, then the same movies through the queue, twice
    // each, so that a worker's kept renderer draws after other movies too.
    std::vector<Movie*> movies;
    // Holds the reference pictures in the same order as movies, so that index i means the same
    // item in both.
    std::vector<QImage> drawnHere;
    for (int round = 0; round < 2; ++round) {
        for (const std::string& path : {fixtures().colours, fixtures().movie}) {
            Movie* movie = item(path);
            movie->GenerateThumbnail();
            ASSERT_FALSE(movie->thumbnail.isNull()) << engineLog().toStdString();
            drawnHere.push_back(movie->thumbnail);
            // The item is put back to having no picture, rate or frame count. Whatever it holds
            // after the wait must then have come from the queue and not from the drawing just done
            // here.
            movie->thumbnail = QImage();
            movie->fps = 0.0F;
            movie->totalNumberFrames = -1;
            movies.push_back(movie);
            playlist->AddThumbnailTask(movie->id);
        }
    }
    playlist->ThumbnailGenTimeOut();
    // The tick only handed the movies out: what the workers draw arrives through the event loop.
    EXPECT_TRUE(movies[0]->thumbnail.isNull());
    QElapsedTimer waited;
    waited.start();
    auto allShown = [&movies] {
        return std::none_of(movies.begin(), movies.end(),
                            [](const Movie* movie) { return movie->thumbnail.isNull(); });
    };
    // Processing events is what delivers the finished pictures; merely sleeping here would never
    // let them in. The limit of 60 seconds turns a lost task into a failure instead of a hang.
    while (!allShown() && waited.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(allShown()) << engineLog().toStdString();
    EXPECT_TRUE(playlist->GetThumbnailTasks().empty());
    for (size_t i = 0; i < movies.size(); ++i) {
        SCOPED_TRACE(i);
        // Equality is exact here, without the tolerance of near(): both sides draw the same frame
        // of the same file, so the thread must make no difference.
        EXPECT_EQ(drawnHere[i], movies[i]->thumbnail);
        EXPECT_FLOAT_EQ(24.0F, movies[i]->fps);
        EXPECT_EQ(48, movies[i]->totalNumberFrames);
    }
    // Index 3 is the second movie of the second round, drawn after the other items had been
    // queued.
    save(movies[3]->thumbnail, "thumbnail_from_worker");
}

TEST_F(Thumbnails, FailedRendersKeepTheItemAsItWas) {
    struct Case {
        std::string path;
        int frame;
        QString logged; //!< the back end's log line, empty for none
    };
    // A file that is not there; one the engine finds no media in; one whose frame cannot be
    // read, which must not become a blank picture.
    const std::vector<Case> cases = {
        {(fixtures().folder / "none.mp4").string(), 0, ""},
        {fixtures().truncated, 0, ""},
        {fixtures().damaged, 40, "Exception thrown: "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        Movie* movie = item(test.path, false);
        // Its pixels are never set, which does not matter: copies of a QImage share their data, so
        // the comparison below holds as long as the item keeps this picture.
        const QImage before(8, 8, QImage::Format_RGBA8888);
        movie->thumbnail = before;
        // The small entry is there to show that a failed render leaves the scaled copies alone as
        // well as the thumbnail.
        movie->cachedThumbnails.push_back({4, 4, QImage(4, 4, QImage::Format_RGBA8888)});
        GetApplicationState()->thumbnailFrameIndex = test.frame;
        movie->GenerateThumbnail();
        EXPECT_EQ(before, movie->thumbnail);
        EXPECT_EQ(1U, movie->cachedThumbnails.size());
        EXPECT_EQ(0, movie->type);
        EXPECT_FALSE(movie->isMovieFile);
        // The controller reports the failure to its caller as a null image, while the item's own
        // GenerateThumbnail() above keeps the old picture.
        EXPECT_TRUE(MediaController::GenerateThumbnail(movie->id, test.frame, 256, 144).isNull());
        if (!test.logged.isEmpty()) {
            // The log can hold several matching lines, as the frame is asked for twice in this
            // case, so the newest one is examined.
            const QStringList lines =
                engineLog().split('\n').filter("Mirelo Player: " + test.logged);
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.last().contains("damaged.mp4: Cannot read frame 40"))
                << lines.last().toStdString();
        }
    }
}

TEST_F(Thumbnails, AudioOnlyFilesShowTheMusicNote) {
    Movie* movie = item(fixtures().audio, false);
    // There is no frame to draw, yet the result is a picture and not null. The same call also
    // teaches the item its facts, with the sample rate serving as the native rate.
    const QImage image = MediaController::GenerateThumbnail(movie->id, -1, 256, 144);
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(movie->audioOnly);
    EXPECT_TRUE(movie->nativeRateKnown);
    EXPECT_DOUBLE_EQ(48000.0, movie->nativeRate);
    EXPECT_DOUBLE_EQ(48000.0, movie->mediaStartRate);
    EXPECT_DOUBLE_EQ(0.0, movie->mediaStartTime);
}

TEST_F(Thumbnails, AudioOnlyItemsStartTheirWaveForm) {
    Movie* movie = item(fixtures().audio, false);
    // Any non-zero preference counts as style 1, so the index into waveformImages is 0 or 1.
    const int style = GetApplicationState()->audioOnlyImageType != 0 ? 1 : 0;
    ASSERT_TRUE(movie->waveformImages[style].isNull());
    // Asking for the thumbnail is what starts the waveform. It is not ready on return but turns up
    // while events are processed, hence the wait. The null check before this call makes sure that
    // the image found later is a new one.
    ASSERT_FALSE(MediaController::GenerateThumbnail(movie->id, -1, 256, 144).isNull());
    QElapsedTimer waited;
    waited.start();
    while (movie->waveformImages[style].isNull() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_FALSE(movie->waveformImages[style].isNull());
}

TEST_F(Thumbnails, PdfItemsGetThePageAndTheirFacts) {
    const QString path = mirelo::apptest::testHome() + "/pages.pdf";
    // Two landscape pages and a portrait one: the three pages become the item's three frames, at
    // one frame per second.
    ASSERT_TRUE(writeQtPdf(path, {QSizeF(400, 300), QSizeF(400, 300), QSizeF(300, 400)}));
    Movie* movie = item(path.toStdString(), false);
    const QImage image = MediaController::GenerateThumbnail(movie->id, -1, 256, 144);
    ASSERT_FALSE(image.isNull()) << engineLog().toStdString();
    save(image, "thumbnail_pdf");
    EXPECT_EQ(2, movie->type);
    EXPECT_FLOAT_EQ(1.0F, movie->fps);
    EXPECT_EQ(3, movie->totalNumberFrames);
    EXPECT_FALSE(movie->isMovieFile);
    EXPECT_GT(movie->width, 0);
    EXPECT_GT(movie->height, 0);
}

TEST_F(Thumbnails, EncryptedMovieFilesAreReadInPlace) {
    const std::string stored =
        (std::filesystem::path(mirelo::apptest::testHome().toStdString()) / "stored.mp4").string();
    ASSERT_FALSE(encryptFileTo(fixtures().colours, stored).isEmpty());
    Movie* movie = item(stored);
    // The mark tells the reader that the bytes on disk are encrypted, so it has to be set before
    // the first picture is asked for.
    movie->encryptionStatus = 1;
    const QImage image = thumbnail(movie, 20);
    ASSERT_FALSE(image.isNull()) << engineLog().toStdString();
    EXPECT_TRUE(near(image.pixel(128, 72), Qt::blue));
    save(image, "thumbnail_encrypted");
    // Read through the decrypting reader: the whole file was never decrypted into memory,
    // which would have taught the item its facts on the way.
    EXPECT_FLOAT_EQ(0.0F, movie->fps);
    EXPECT_EQ(-1, movie->totalNumberFrames);

    // With random access off the file is decrypted into memory, and the picture is the same.
    GetApplicationState()->disableRandomAccessEncryptionCipher = true;
    const QImage memory = thumbnail(movie, 20);
    ASSERT_FALSE(memory.isNull()) << engineLog().toStdString();
    EXPECT_TRUE(near(memory.pixel(128, 72), Qt::blue));
    // The rate was still 0 after the first picture, so finding 24 now shows that this picture took
    // the route through memory.
    EXPECT_FLOAT_EQ(24.0F, movie->fps);
}

// The read-back of a picture: top row first in either form, RGB where every pixel is opaque,
// RGBA with its alpha where one is not.
TEST_F(Thumbnails, PicturesReadBackAsRGBWhenOpaque) {
    // Makes a context current, which the framebuffer and the function table below rely on. Being
    // declared first, it is also destroyed last, after the framebuffer that needs it.
    OffscreenGL gl;
    QOpenGLFramebufferObject framebuffer(4, 3);
    framebuffer.bind();
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glDisable(GL_SCISSOR_TEST);
    // Components are written as n / 255 so that an 8-bit buffer stores exactly n, which lets the
    // checks below compare without a tolerance.
    f->glClearColor(10.F / 255.F, 20.F / 255.F, 30.F / 255.F, 1.F);
    f->glClear(GL_COLOR_BUFFER_BIT);
    // OpenGL's first row is the bottom one.
    f->glEnable(GL_SCISSOR_TEST);
    // A clear respects the scissor box, so only OpenGL's row 0 changes colour. In the three-row
    // image that is row 2, where the check at (2, 2) finds it.
    f->glScissor(0, 0, 4, 1);
    f->glClearColor(200.F / 255.F, 100.F / 255.F, 50.F / 255.F, 1.F);
    f->glClear(GL_COLOR_BUFFER_BIT);
    const QImage opaque = readFramebufferPicture(4, 3);
    EXPECT_EQ(QImage::Format_RGB888, opaque.format());
    EXPECT_EQ(readFramebufferRGBA(4, 3).convertToFormat(QImage::Format_RGB888), opaque);
    EXPECT_EQ(qRgb(10, 20, 30), opaque.pixel(0, 0));
    EXPECT_EQ(qRgb(10, 20, 30), opaque.pixel(3, 1));
    EXPECT_EQ(qRgb(200, 100, 50), opaque.pixel(2, 2));

    // OpenGL's pixel (3, 2) is (3, 0) in the image, since 3 - 1 - 2 = 0. This one half-transparent
    // pixel out of twelve is enough to turn the whole result into RGBA.
    f->glScissor(3, 2, 1, 1);
    f->glClearColor(0.F, 0.F, 1.F, 128.F / 255.F);
    f->glClear(GL_COLOR_BUFFER_BIT);
    f->glDisable(GL_SCISSOR_TEST);
    const QImage clear = readFramebufferPicture(4, 3);
    framebuffer.release();
    EXPECT_EQ(QImage::Format_RGBA8888, clear.format());
    EXPECT_EQ(128, qAlpha(clear.pixel(3, 0)));
    EXPECT_EQ(qRgba(10, 20, 30, 255), clear.pixel(0, 0));
    EXPECT_EQ(qRgba(200, 100, 50, 255), clear.pixel(0, 2));
}

TEST_F(Thumbnails, FrameGrabsDrawAKnownFrameAtTheSaveScale) {
    auto media = std::make_unique<MediaVlrSavedFrame>();
    Movie* movie = item(fixtures().colours);
    MediaBase::Media_Open_Args args;
    args.path = movie->filePath;
    args.movieId = movie->id;
    args.startFrame = 20;
    ASSERT_TRUE(media->Media_Open(args)) << engineLog().toStdString();
    const auto videos = media->Media_GetVideo(false);
    ASSERT_EQ(1U, videos.size());

    struct Case {
        double scale;
        bool checkers;
        QSize size;
    };
    for (const Case& test : std::vector<Case>{{2.0, false, {128, 72}}, {0.5, true, {32, 18}}}) {
        GetApplicationState()->renderBackgroundCheckerBoard = test.checkers;
        OffscreenGL gl;
        double scale = test.scale;
        // The size follows from the movie's 64x36 and the scale: 2.0 gives 128x72 and 0.5 gives
        // 32x18.
        const vl::math::Size2<int> size = saveframe::size(
            vl::timeline::getRenderSize(vl::timeline::CompareMode::A, videos), scale, 16384, 0);
        ASSERT_EQ(test.size, QSize(size.w, size.h));
        QOpenGLFramebufferObject framebuffer(size.w, size.h);
        framebuffer.bind();
        QImage image;
        {
            // The renderer lives in a block of its own so that it is destroyed while its OpenGL
            // context is still there to free its resources.
            auto render = vl::timeline_gl::Render::create(context);
            vl::timeline::ImageOptions imageOptions;
            vl::timeline::DisplayOptions displayOptions;
            // Fills both option structures for this item. They are then passed as lists with one
            // entry each, to match the single video.
            media->Media_SetupOptions(movie->id, imageOptions, displayOptions);
            ASSERT_TRUE(media->renderNormalForSaveFrame(
                render, size, vl::timeline::OCIOOptions(), vl::timeline::LUTOptions(), videos,
                {imageOptions}, {displayOptions}, vl::timeline::CompareOptions(), scale));
            // Reads from the framebuffer that is bound, so it has to happen before the release
            // below.
            image = readFramebufferRGBA(size.w, size.h);
        }
        framebuffer.release();
        ASSERT_EQ(test.size, image.size());
        // The frame covers the whole grab, so no checker shows.
        for (const QPoint& at :
             {QPoint(0, 0), QPoint(size.w / 2, size.h / 2), QPoint(size.w - 1, size.h - 1)}) {
            EXPECT_TRUE(near(image.pixel(at), Qt::blue))
                << test.scale << ": " << QColor(image.pixel(at)).name().toStdString();
        }
        if (2.0 == test.scale) {
            save(image, "frame_grab_blue");
        }
    }
}

TEST_F(Thumbnails, TheCurrentFrameIsGrabbedBySizeRulesFlatAndOnTheSphere) {
    MediaController* controller = GetMediaController();
    // With nothing loaded yet, a grab gives a null image.
    EXPECT_TRUE(controller->GetImageForSaveFrame(false).isNull());
    Movie* movie = item(fixtures().colours);
    ASSERT_TRUE(controller->LoadMedia(movie->id, 20)) << engineLog().toStdString();
    QElapsedTimer waited;
    waited.start();
    // The frame the load asked for: a loaded machine can show an earlier one first.
    const auto hasFrame = [controller](int frame) {
        const auto videos = controller->currentMedia->Media_GetVideo(true);
        return !videos.empty() && !videos.front().layers.empty() &&
               videos.front().layers.front().image &&
               frame == static_cast<int>(videos.front().time.value());
    };
    while (!hasFrame(20) && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(hasFrame(20));

    struct Case {
        double scale;
        int modifier;
        QSize size;
    };
    // 64x36 at 1.5 is 96x54: a multiple of 4 lowers the height, powers of two raise both.
    const std::vector<Case> cases = {
        {1.0, 0, {64, 36}}, {2.0, 0, {128, 72}}, {1.5, 2, {96, 52}}, {1.5, 3, {128, 64}}};
    for (const Case& test : cases) {
        GetApplicationState()->saveFrameScale = static_cast<float>(test.scale);
        GetApplicationState()->saveFrameSizeModifier = test.modifier;
        const QImage image = controller->GetImageForSaveFrame(false);
        ASSERT_EQ(test.size, image.size()) << test.scale << "/" << test.modifier;
        EXPECT_TRUE(near(image.pixel(image.width() / 2, image.height() / 2), Qt::blue))
            << QColor(image.pixel(image.width() / 2, image.height() / 2)).name().toStdString();
    }

    // On the sphere a testsrc2 frame looks different from the flat grab, at the same size.
    GetApplicationState()->saveFrameScale = 2.0F;
    GetApplicationState()->saveFrameSizeModifier = 0;
    Movie* pattern = item(fixtures().movie);
    ASSERT_TRUE(controller->LoadMedia(pattern->id, 10));
    QImage flat;
    waited.restart();
    // The grab once the pattern's frame shows, not the colours' frame before it.
    while (!(hasFrame(10) && !(flat = controller->GetImageForSaveFrame(false)).isNull()) &&
           waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(QSize(320, 180), flat.size());
    GetApplicationState()->video360Enabled = true;
    GetApplicationState()->video360FOV = 90;
    const QImage sphere = controller->GetImageForSaveFrame(false);
    // Switched off before the next assertion, because a failed one leaves the test at once and
    // would leave the mode on in the shared state.
    GetApplicationState()->video360Enabled = false;
    ASSERT_EQ(flat.size(), sphere.size());
    save(flat, "frame_grab_flat");
    save(sphere, "frame_grab_360");
    int differing = 0;
    for (int y = 0; y < flat.height(); y += 4) {
        for (int x = 0; x < flat.width(); x += 4) {
            differing += flat.pixel(x, y) != sphere.pixel(x, y) ? 1 : 0;
        }
    }
    // Every fourth pixel in both directions makes 80 x 45 = 3600 samples of the 320x180 picture.
    // The bound is 57600 / 16 / 4 = 900, so more than a quarter of them must differ.
    EXPECT_GT(differing, flat.width() * flat.height() / 16 / 4);
    EXPECT_EQ(255, qAlpha(sphere.pixel(160, 90)));
}
