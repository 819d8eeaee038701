// The engine timeline strip of the main window: its layout for each timeline style, the
// preferences pushed into it, its visibility against the plain slider, scrubbing, and the
// window on a real movie.
#include "stripfixture.h"

#include "app/media/mediapdf.h"
#include "app/media/movie.h"
#include "tests/app/support/apptestsupport.h"

#include "ui_mainwindow.h"

#include <engine/qtwidget/TimelineWidget.h>
#include <engine/qtwidget/Util.h>
#include <engine/timeline/Player.h>
#include <engine/ui/Style.h>

#include <QDir>
#include <QProcess>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>

#include <cmath>

namespace {

//! A 2-second movie of 24 frames a second, made once per test program; empty without ffmpeg.
std::string generatedMovie() {
    // Stays empty after a failure, so a later call tries ffmpeg again, while a success is reused.
    // Two seconds at 24 frames a second make 48 frames, numbered 0 to 47, which the scrubbing test
    // counts on.
    static std::string path;
    if (!path.empty()) {
        return path;
    }
    const QString file = QDir(mirelo::apptest::testHome()).filePath("strip.mov");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                            "testsrc2=size=320x180:rate=24:duration=2", "-c:v", "mjpeg", file});
    // A program that cannot be started or takes too long makes waitForFinished return false, so
    // the exit code is looked at only for a finished run.
    if (ffmpeg.waitForFinished(60000) && 0 == ffmpeg.exitCode()) {
        path = file.toStdString();
    }
    return path;
}

//! Pixels of the image within `tolerance` of the colour in every channel.
int countNear(const QImage& image, const QColor& colour, int tolerance) {
    // A pixel counts when red, green and blue are each close enough; alpha is not looked at. With
    // a tolerance of 20, a red of 200 accepts 180 to 220.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

// Makes the window during setup, before a test has changed any preference. Tests therefore change
// the application state first and then call an update method, which carries the change to the
// strip.
class TimelineStripTest : public StripWindowTest {
protected:
    void SetUp() override {
        StripWindowTest::SetUp();
        // The skip in the base class returns from its own SetUp only. Without this check the
        // window would be built with no usable context.
        if (IsSkipped()) {
            return;
        }
        makeWindow();
        ASSERT_TRUE(window->timelineWidget);
        // The viewer page stands in until the viewer is made by the window.
        if (window->viewerStack->count() < 2) {
            // Page 0 is the start panel and page 1 the viewer. With a single page,
            // setCurrentIndex(1) would do nothing and the tests could not leave the start panel.
            window->viewerStack->addWidget(new QWidget);
        }
    }

    vl::timelineui::DisplayOptions options() const {
        return window->timelineWidget->displayOptions();
    }

    //! Lets the players, the context and the strip's timer run.
    void settle(int passes = 20) {
        // The player is fetched anew in each pass because there is none until a movie is loaded.
        // It ticks before the context, and the 10 ms wait lets Qt's own events and timers run, so
        // 20 passes take at least 200 ms.
        for (int i = 0; i < passes; ++i) {
            if (auto player = GetMediaController()->GetEnginePlayer()) {
                player->tick();
            }
            context->tick();
            QTest::qWait(10);
        }
    }

    bool waitFor(const std::function<bool()>& condition) {
        // Stops as soon as the condition holds and gives up after 500 passes, at least five
        // seconds. The condition is asked once more at the end, so a change made by the last pass
        // still counts.
        for (int i = 0; i < 500 && !condition(); ++i) {
            settle(1);
        }
        return condition();
    }
};

} // namespace

TEST_F(TimelineStripTest, StartsHiddenInTheFixedPageWithTheFirstTrackInRoboto) {
    vl::qtwidget::TimelineWidget* strip = window->timelineWidget;
    EXPECT_EQ("TimelineWidget", strip->objectName());
    // The window is never shown in this test, so isVisible would be false in any case; isHidden
    // tells the strip's own state.
    EXPECT_TRUE(strip->isHidden());
    EXPECT_FALSE(strip->areScrollBarsVisible());
    EXPECT_EQ(vl::ui::KeyModifier::Shift, strip->scrollKeyModifier());
    EXPECT_FALSE(strip->hasStopOnScrub());
    const auto o = options();
    EXPECT_EQ(vl::timelineui::InOutDisplay::OutsideRange, o.inOutDisplay);
    EXPECT_EQ(vl::timelineui::CacheDisplay::VideoOnly, o.cacheDisplay);
    EXPECT_EQ(std::vector<int>{0}, o.tracks);
    EXPECT_FALSE(o.trackInfo);
    EXPECT_FALSE(o.clipInfo);
    EXPECT_EQ("Roboto-Regular", o.regularFont);
    EXPECT_EQ("Roboto-Regular", o.monoFont);
    EXPECT_EQ(window->timelinePage, window->ui->stackedWidget->currentWidget());
    EXPECT_EQ(window->timelinePage, window->viewerStack->parentWidget());
    // A strip never shown stays out of the window, whose contents are then not composed
    // through OpenGL; it joins the fixed page when it is first shown, and stays there.
    EXPECT_EQ(nullptr, strip->parentWidget());
    // On the start panel the strip stays away whatever the preference says, so the viewer page is
    // chosen first.
    window->viewerStack->setCurrentIndex(1);
    GetApplicationState()->visualTimelineShow = true;
    window->updateTimelineWidgetVisibility();
    EXPECT_EQ(window->timelinePage, strip->parentWidget());
    // Hiding must not take the strip out of the page again: the parent stays, and only the hidden
    // state changes.
    GetApplicationState()->visualTimelineShow = false;
    window->updateTimelineWidgetVisibility();
    EXPECT_EQ(window->timelinePage, strip->parentWidget());
    EXPECT_TRUE(strip->isHidden());
    // The style's fixed roles.
    const auto clip = window->timelineStyle->getColorRole(vl::ui::ColorRole::VideoClip);
    EXPECT_FLOAT_EQ(.12F, clip.r);
    EXPECT_FLOAT_EQ(.16F, clip.b);
    EXPECT_FLOAT_EQ(.43F, window->timelineStyle->getColorRole(vl::ui::ColorRole::InOut).r);
}

TEST_F(TimelineStripTest, TimelineStylePicksThePageTracksAndClipLabels) {
    // Style 0 uses the fixed page with track 0. The other styles here, 5 included, use the
    // splitter with an empty track list, and style 1 alone turns on clip labels. Style 0 stands
    // between splitter styles so that the widgets are moved in both directions, not just away from
    // the page they start in.
    const struct {
        int style;
        bool splitter;
        std::vector<int> tracks;
        bool clipInfo;
    } cases[] = {
        {1, true, {}, true},    {0, false, {0}, false}, {2, true, {}, false},
        {0, false, {0}, false}, {5, true, {}, false},
    };
    // Once shown, the strip keeps its place in the page the style picks.
    window->placeTimelineWidget();
    ApplicationState* state = GetApplicationState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        state->visualTimelineStyle = c.style;
        window->updateTimelineWidgetSettings();
        const auto o = options();
        EXPECT_EQ(c.tracks, o.tracks);
        EXPECT_EQ(c.clipInfo, o.clipInfo);
        EXPECT_FALSE(o.trackInfo);
        // The cast gives both branches one type; the splitter and the page would otherwise not fit
        // in one conditional expression.
        QWidget* page =
            c.splitter ? static_cast<QWidget*>(window->timelineSplitter) : window->timelinePage;
        // Showing the right page is not enough: the strip and the viewer stack must both have been
        // moved into it, or the page would come up without them.
        EXPECT_EQ(page, window->ui->stackedWidget->currentWidget());
        EXPECT_EQ(page, window->timelineWidget->parentWidget());
        EXPECT_EQ(page, window->viewerStack->parentWidget());
        if (c.splitter) {
            ASSERT_EQ(2, window->timelineSplitter->count());
            // The order matters as well as the parent: the viewer comes first and the strip
            // second, also after a trip through the fixed page.
            EXPECT_EQ(window->viewerStack, window->timelineSplitter->widget(0));
            EXPECT_EQ(window->timelineWidget, window->timelineSplitter->widget(1));
        } else {
            // A widget given a new parent leaves the splitter, so a count of 0 shows that neither
            // was left behind.
            EXPECT_EQ(0, window->timelineSplitter->count());
            ASSERT_EQ(2, window->timelinePageLayout->count());
            EXPECT_EQ(window->viewerStack, window->timelinePageLayout->itemAt(0)->widget());
            // With stretch 100 against 0, spare room goes to the viewer and the strip keeps to the
            // size it asks for.
            EXPECT_EQ(100, window->timelinePageLayout->stretch(0));
            EXPECT_EQ(0, window->timelinePageLayout->stretch(1));
        }
    }
}

TEST_F(TimelineStripTest, ThumbnailSizeSetsThumbnailAndWaveformHeights) {
    ApplicationState* state = GetApplicationState();
    // Sizes 0, 1 and 2 give thumbnails of 100, 200 and 300, and the waveform is half of that.
    // Values outside the range, here 7 and -1, fall back to the middle size, 200 and 100.
    const struct {
        int size;
        int thumbnail;
        int waveform;
    } cases[] = {{2, 300, 150}, {0, 100, 50}, {1, 200, 100}, {7, 200, 100}, {-1, 200, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        state->visualTimelineThumbnailSize = c.size;
        window->updateTimelineWidgetSettings();
        EXPECT_EQ(c.thumbnail, options().thumbnailHeight);
        EXPECT_EQ(c.waveform, options().waveformHeight);
    }
    state->visualTimelineShowThumbnail = false;
    state->visualTimelineScrollToCurrentFrame = false;
    window->updateTimelineWidgetSettings();
    EXPECT_FALSE(options().thumbnails);
    EXPECT_FALSE(window->timelineWidget->hasScrollToCurrentFrame());
    // The colour controller's configuration reaches the strip through the viewer's link.
    state->visualTimelineShowThumbnail = true;
    // The last update left thumbnails off and the window's own method is not called in between, so
    // thumbnails can be on again only if this link reached the strip.
    viewerlinks::UpdateTimelineWidgetSettings();
    EXPECT_TRUE(options().thumbnails);
}

TEST_F(TimelineStripTest, EitherTheSliderOrTheStripShows) {
    // The first five flags set up the situation; slider and strip are what should then be showing.
    struct Case {
        const char* what;
        bool pdf;
        bool startPanel;
        bool fullScreen;
        bool show;
        bool showFullScreen;
        bool slider;
        bool strip;
    };
    // The strip shows when the viewer page is up, the media is not a PDF and visualTimelineShow is
    // set; full screen needs visualTimelineShowFullscreen too. The slider takes its place in a
    // normal window but never in full screen, so there both can be hidden, as in the last two
    // rows.
    const Case cases[] = {
        {"start panel", false, true, false, true, true, true, false},
        {"start panel, full screen", false, true, true, true, true, false, false},
        {"PDF", true, false, false, true, true, true, false},
        {"PDF, full screen", true, false, true, true, true, false, false},
        {"media, strip off", false, false, false, false, false, true, false},
        {"media, strip on", false, false, false, true, false, false, true},
        {"full screen, strip on there", false, false, true, true, true, false, true},
        {"full screen, strip off there", false, false, true, true, false, false, false},
        {"full screen, strip off", false, false, true, false, true, false, false},
    };
    ApplicationState* state = GetApplicationState();
    MediaController* media = GetMediaController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row replaces the media made by the row before; deleting a null pointer does
        // nothing. Rows without a PDF leave the media null, which shows that a missing media does
        // not keep the strip away.
        delete media->currentMedia;
        media->currentMedia = c.pdf ? new MediaPDF : nullptr;
        window->viewerStack->setCurrentIndex(c.startPanel ? 0 : 1);
        // The window is not shown here; setting its state is enough for the full screen rows.
        window->setWindowState(c.fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
        state->visualTimelineShow = c.show;
        state->visualTimelineShowFullscreen = c.showFullScreen;
        window->updateTimelineWidgetVisibility();
        EXPECT_EQ(c.slider, !window->ui->timelineSlider->isHidden());
        EXPECT_EQ(c.slider, !window->ui->timelineContainer->isHidden());
        EXPECT_EQ(c.strip, window->IsTimelineWidgetVisible());
    }
    delete media->currentMedia;
    // Cleared after the delete, because TearDown unloads the controller's media and must not meet
    // a dangling pointer.
    media->currentMedia = nullptr;
}

TEST_F(TimelineStripTest, TheToolButtonTogglesTheStripAndRefreshesThePreferences) {
    window->viewerStack->setCurrentIndex(1);
    ASSERT_FALSE(GetApplicationState()->visualTimelineShow);
    // The click goes through the button's signal, and the call further down goes straight to the
    // slot. Each toggles once, so the strip goes on and then off.
    window->ui->visualTimelineToolButton->click();
    EXPECT_TRUE(GetApplicationState()->visualTimelineShow);
    EXPECT_TRUE(window->IsTimelineWidgetVisible());
    window->on_visualTimelineToolButton_clicked();
    EXPECT_FALSE(window->IsTimelineWidgetVisible());

    // The media controller's refreshes by name reach the strip.
    GetApplicationState()->visualTimelineShow = true;
    // Setting the preference does not show the strip by itself; the named refresh makes the window
    // read it.
    RefreshForMedia("timelineWidgetVisibility");
    EXPECT_TRUE(window->IsTimelineWidgetVisible());
}

TEST_F(TimelineStripTest, EditSwitchesReachTheStrip) {
    // Only a checkable action changes its state when triggered. The result is compared with
    // isChecked, so the test does not depend on whether editing starts on or off.
    window->ui->actionEdit_Timeline->setCheckable(true);
    window->ui->actionEdit_Timeline->trigger();
    EXPECT_EQ(window->ui->actionEdit_Timeline->isChecked(), window->timelineWidget->isEditable());
    window->on_actionEdit_Timeline_triggered(true);
    EXPECT_TRUE(window->timelineWidget->isEditable());
    // A copy from before the change, used to show that switching associated clips leaves
    // inputEnabled as it was.
    vl::timelineui::ItemOptions before = window->timelineWidget->itemOptions();
    window->on_actionEdit_Associated_Clips_triggered(false);
    EXPECT_FALSE(window->timelineWidget->itemOptions().editAssociatedClips);
    EXPECT_EQ(before.inputEnabled, window->timelineWidget->itemOptions().inputEnabled);
    window->on_actionEdit_Associated_Clips_triggered(true);
    EXPECT_TRUE(window->timelineWidget->itemOptions().editAssociatedClips);
}

TEST_F(TimelineStripTest, ScrubbingMovesEngineMediaAndIgnoresOtherMedia) {
    const std::string path = generatedMovie();
    if (path.empty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg cannot make the test movie";
    }
    MediaController* media = GetMediaController();
    // No media, then PDF media: nothing happens.
    window->timelineWidgetTimeScrubbed(opentime::RationalTime(10, 24));
    media->currentMedia = new MediaPDF;
    window->timelineWidgetTimeScrubbed(opentime::RationalTime(10, 24));
    EXPECT_EQ(0, media->GetCurrentFrame());
    // The controller would otherwise still hold the PDF when the real movie is loaded.
    delete media->currentMedia;
    media->currentMedia = nullptr;

    Movie* movie = GetPlaylistController()->NewMovie(path);
    movie->filePath = path;
    movie->isMovieFile = true;
    ASSERT_TRUE(media->LoadMedia(movie->id, 0));
    // Time 10 at rate 24 is frame 10, since the movie runs at 24 frames a second. The seek
    // finishes in the background, so the frame is waited for while the player ticks.
    window->timelineWidgetTimeScrubbed(opentime::RationalTime(10, 24));
    EXPECT_TRUE(waitFor([media] { return 10 == media->GetCurrentFrame(); }))
        << media->GetCurrentFrame();
    // Past the end the frame is held at the last one.
    window->timelineWidgetTimeScrubbed(opentime::RationalTime(500, 24));
    // The movie has 48 frames counted from 0, so a scrub to 500 ends at 47.
    EXPECT_TRUE(waitFor([media] { return 47 == media->GetCurrentFrame(); }))
        << media->GetCurrentFrame();
}

TEST_F(TimelineStripTest, TheWindowOnAMovieShowsTheClipWithReadableTimeLabels) {
    const std::string path = generatedMovie();
    if (path.empty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg cannot make the test movie";
    }
    Movie* movie = GetPlaylistController()->NewMovie(path);
    movie->filePath = path;
    movie->isMovieFile = true;
    ASSERT_TRUE(GetMediaController()->LoadMedia(movie->id, 0));
    window->viewerStack->setCurrentIndex(1);
    GetApplicationState()->visualTimelineShow = true;
    // The preferences go in first, so the strip already has its page and options when it is made
    // visible.
    window->updateTimelineWidgetSettings();
    window->updateTimelineWidgetVisibility();
    // The side panel is hidden at start, as the window's construction leaves it.
    window->ui->sidebar->hide();
    window->resize(1280, 720);
    window->show();
    // The framebuffer is read further down, so the window has to be on the screen first and not
    // just asked to show.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    vl::qtwidget::TimelineWidget* strip = window->timelineWidget;
    ASSERT_TRUE(strip->isVisible());
    // The clip's thumbnails arrive in the background.
    settle(100);
    EXPECT_GT(strip->height(), 40);
    EXPECT_GT(strip->width(), 1000) << "the strip spans the viewer area";

    const QImage image = strip->grabFramebuffer();
    const QString dir = QString::fromUtf8(MIRELO_TEST_OUTPUT);
    // Saving an image does not create missing folders; without this the saves below would return
    // false.
    QDir().mkpath(dir);
    EXPECT_TRUE(window->grab().save(dir + "/main-window-timeline-strip.png"));
    EXPECT_TRUE(image.save(dir + "/timeline-strip.png"));

    // Label glyphs are drawn in the text colour; without a face to set them in there are none.
    // Thumbnails are turned off for the comparison, so only the labels differ.
    const QColor text =
        vl::qtwidget::toQt(window->timelineStyle->getColorRole(vl::ui::ColorRole::Text));
    // Changes a copy of the strip's current options and hands it straight to the strip, leaving
    // the application state alone.
    auto plain = strip->displayOptions();
    plain.thumbnails = false;
    strip->setDisplayOptions(plain);
    settle(30);
    // The ruler's time labels stand in its top rows.
    const QImage withFont = strip->grabFramebuffer();
    // Looks at the top 16 rows alone, with a wide tolerance of 60 so that glyph edges blended with
    // the background count as text too.
    const int labelPixels = countNear(withFont.copy(0, 0, withFont.width(), 16), text, 60);
    // Starts from the same options as the first picture, so the font names are the one difference
    // between the two.
    auto missing = plain;
    missing.regularFont = "NoSuchFont";
    missing.monoFont = "NoSuchFont";
    strip->setDisplayOptions(missing);
    settle(30);
    const QImage withoutFont = strip->grabFramebuffer();
    EXPECT_TRUE(withoutFont.save(dir + "/timeline-strip-without-font.png"));
    // Here the whole strip is searched, with a narrow tolerance of 20: a wide one over so large an
    // area could also count other parts drawn in a similar colour.
    const int withoutFontPixels = countNear(withoutFont, text, 20);
    // The limits leave a gap, more than 30 pixels with the font and fewer than 20 without, so a
    // few stray pixels cannot pass for labels.
    EXPECT_GT(labelPixels, 30);
    EXPECT_LT(withoutFontPixels, 20)
        << labelPixels << " text pixels with Roboto, " << withoutFontPixels << " without a face";
}
