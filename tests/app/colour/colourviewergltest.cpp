// The colour record as the viewer renders it through the engine back end, and the colour
// meter's magnifier over the viewer window's sample.
#include "tests/app/viewer/viewerwindowfixture.h"

#include "app/colour/colourmeterdialog.h"
#include "app/colour/coloursettings.h"

#include <QLabel>
#include <QSlider>

namespace {

//! A second of a solid rgb(200, 100, 50) picture, made and stored as RGB so the colour stays
//! exact (the colour source would otherwise be converted from YUV).
std::string solidMovie() {
    static std::string path;
    if (!path.empty()) {
        return path;
    }
    const QString file = QDir(mirelo::apptest::testHome()).filePath("solid-200-100-50.mov");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                            "color=c=0xC86432:s=320x180:r=24:d=1,format=rgb24", "-c:v", "png",
                            "-pix_fmt", "rgb24", file});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return std::string();
    }
    path = file.toStdString();
    return path;
}

class ColourViewer : public ViewerWindow {
protected:
    void SetUp() override {
        ViewerWindow::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_FALSE(solidMovie().empty()) << "ffmpeg could not make the movie";
        loadMovie(solidMovie());
    }

    //! The record of the current item, changed under the playlist's lock.
    void grade(const std::function<void(ColourSettings&)>& change) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        change(playlist->GetMovie(GetMediaController()->currentMovieId)->colour);
        playlist->UnLock();
    }

    QColor centre(GLWidget* window, const QString& screenshot) {
        repaint(window);
        const QImage image = window->grabFramebuffer();
        saveScreenshot(image, screenshot);
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

} // namespace

TEST_F(ColourViewer, AnUnappliedRecordShowsUngradedWithThePreferencesLevels) {
    GLWidget* window = showViewer(640, 360);
    const QColor plain = centre(window, "colour-plain.png");
    expectNear(QColor(200, 100, 50), plain);

    // Video range stretches 16..235 to the full range; full range leaves the picture.
    grade([](ColourSettings& c) { c.colourRange = 2; });
    const QColor legal = centre(window, "colour-video-range.png");
    EXPECT_GT(legal.red(), plain.red() + 5);
    EXPECT_LT(legal.blue(), plain.blue() - 5);

    // Not applied: the gain and the item's own range are left out; the preference's range is
    // used.
    GetApplicationState()->colourRange = 1;
    grade([](ColourSettings& c) {
        c.apply = false;
        c.brightness = 1.0F;
    });
    const QColor unapplied = centre(window, "colour-unapplied-full.png");
    EXPECT_NEAR(plain.red(), unapplied.red(), 2);
    EXPECT_NEAR(plain.green(), unapplied.green(), 2);
    EXPECT_NEAR(plain.blue(), unapplied.blue(), 2);
    GetApplicationState()->colourRange = 2;
    const QColor unappliedLegal = centre(window, "colour-unapplied-video.png");
    EXPECT_NEAR(legal.red(), unappliedLegal.red(), 2);
    EXPECT_NEAR(legal.blue(), unappliedLegal.blue(), 2);

    // Applied, the gain shows.
    GetApplicationState()->colourRange = 1;
    grade([](ColourSettings& c) {
        c.apply = true;
        c.colourRange = 1;
        c.brightness = 0.2F;
    });
    const QColor brighter = centre(window, "colour-gain.png");
    EXPECT_GT(brighter.red(), plain.red() + 10);
    EXPECT_GT(brighter.green(), plain.green() + 5);
}

TEST_F(ColourViewer, GreyscaleChannelsShowGreyEvenWithSaturationSet) {
    GLWidget* window = showViewer(640, 360);
    grade([](ColourSettings& c) {
        c.saturation = 1.0F;
        c.activeChannels = 5;
    });
    const QColor grey = centre(window, "colour-greyscale.png");
    EXPECT_NEAR(grey.red(), grey.green(), 2);
    EXPECT_NEAR(grey.green(), grey.blue(), 2);
    EXPECT_GT(grey.red(), 50);
    EXPECT_LT(grey.red(), 200);
    grade([](ColourSettings& c) { c.activeChannels = 0; });
    const QColor saturated = centre(window, "colour-saturated.png");
    EXPECT_GT(saturated.red() - saturated.blue(), 150);
}

TEST_F(ColourViewer, TheMagnifierOfAOnePixelBlockIsOneColourUnderAnInvertingCrosshair) {
    ViewController* view = GetViewController();
    // The eye dropper makes the viewer sample after each repaint.
    view->SetCurrentDrawingTool(5);
    view->previousPointerPosition = QPoint(400, 250);
    GLWidget* window = showViewer(640, 360);
    ColourMeterDialog meter;
    auto* size = meter.findChild<QSlider*>("horizontalSlider_viewport_size");
    auto* viewport = meter.findChild<QLabel*>("label_Viewport");
    ASSERT_NE(nullptr, size);
    meter.updateUI();
    EXPECT_EQ(64, size->value());
    EXPECT_EQ(64, window->ColourSampleBlockSide());

    size->setValue(1);
    EXPECT_EQ(nullptr, window->ColourSampleBlock());
    repaint(window);
    ASSERT_EQ(1, window->ColourSampleBlockSide());
    meter.updateUI();
    EXPECT_EQ(1, size->value());
    const QImage magnified = viewport->pixmap().toImage();
    saveScreenshot(magnified, "colour-meter-magnifier-1.png");
    ASSERT_EQ(QSize(129, 129), magnified.size());
    const QColor colour = magnified.pixelColor(10, 10);
    expectNear(QColor(200, 100, 50), colour);
    const QColor inverted(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
    for (int y = 49; y <= 59; ++y) {
        EXPECT_EQ(inverted.rgb(), magnified.pixelColor(64, y).rgb()) << y;
        EXPECT_EQ(inverted.rgb(), magnified.pixelColor(64, 128 - y).rgb()) << y;
    }
    // The centre stays open; the rest is the pixel's colour.
    EXPECT_EQ(colour.rgb(), magnified.pixelColor(64, 64).rgb());
    EXPECT_EQ(colour.rgb(), magnified.pixelColor(100, 20).rgb());
    EXPECT_EQ(colour.rgb(), magnified.pixelColor(128, 128).rgb());
    EXPECT_EQ("200", meter.findChild<QLabel*>("label_R")->text().toStdString());
}
