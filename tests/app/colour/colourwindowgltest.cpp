// The colour dialogs in the real main window with a movie of one solid colour on screen: the
// meter reads the viewer, the eye dropper picks the drawing colour, the grading changes the
// picture.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/clickableslider.h"
#include "app/viewer/viewcontroller.h"
#include "app/colour/colourgluedialog.h"
#include "app/colour/colourgluedialogform.h"
#include "app/colour/colourmeterdialog.h"
#include "app/colour/colourpickerdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

using movieloaded::settle;
using movieloaded::waitFor;

class ColourWindow : public movieloaded::MovieLoadedWindow {
protected:
    //! Four seconds of rgb(200, 100, 50), stored as RGB so the colour stays exact.
    QString makeMovie() override {
        const QString file = QDir(mirelo::apptest::testHome()).filePath("solid-window.mov");
        if (QFile::exists(file)) {
            return file;
        }
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                                "color=c=0xC86432:s=640x360:r=24:d=4,format=rgb24", "-c:v", "png",
                                "-pix_fmt", "rgb24", file});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
            return QString();
        }
        return file;
    }

    //! The viewer's centre, in its own coordinates.
    QPoint viewerCentre() const { return QPoint(viewer->width() / 2, viewer->height() / 2); }

    QColor viewerPixel() {
        viewer->RenderFrame();
        settle(200);
        const QImage frame = viewer->grabFramebuffer();
        return frame.pixelColor(frame.width() / 2, frame.height() / 2);
    }

    static void saveShot(QWidget* widget, const QString& name) {
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        EXPECT_TRUE(widget->grab().save(QString(MIRELO_TEST_OUTPUT) + "/" + name));
    }
};

} // namespace

TEST_F(ColourWindow, TheMeterShowsTheColourUnderThePointer) {
    window->menuAction("actionColour_Meter")->trigger();
    ColourMeterDialog* meter = window->GetColourMeterDialog();
    ASSERT_TRUE(waitFor([&] { return meter->isVisible(); }));
    QTest::mouseMove(viewer, viewerCentre());
    auto* red = meter->findChild<QLabel*>("label_R");
    auto* green = meter->findChild<QLabel*>("label_G");
    auto* blue = meter->findChild<QLabel*>("label_B");
    const bool read = waitFor([&] {
        viewer->RenderFrame();
        return "200" == red->text() && "100" == green->text() && "50" == blue->text();
    });
    EXPECT_TRUE(read) << red->text().toStdString() << " " << green->text().toStdString() << " "
                      << blue->text().toStdString();
    const QImage swatch = meter->findChild<QLabel*>("label_Colour")->pixmap().toImage();
    ASSERT_EQ(QSize(64, 64), swatch.size());
    EXPECT_EQ(QColor(200, 100, 50).rgb(), swatch.pixelColor(32, 32).rgb());
    const QImage magnified = meter->findChild<QLabel*>("label_Viewport")->pixmap().toImage();
    EXPECT_EQ(QSize(129, 129), magnified.size());
    saveShot(meter, "colour-meter.png");
    meter->hide();
}

TEST_F(ColourWindow, TheEyeDropperPicksTheDrawingColourAndEnds) {
    window->showColourPicker();
    ColourPickerDialog* picker = window->colourPickerDialog;
    ASSERT_TRUE(waitFor([&] { return picker->isVisible(); }));
    // Beside the viewer, as a user keeps it: the pixels of a window covered by another are not
    // the window's to read.
    const QRect screen = picker->screen()->geometry();
    picker->move(screen.right() - picker->frameGeometry().width(), screen.top());
    settle(200);
    ASSERT_FALSE(picker->frameGeometry().intersects(
        QRect(viewer->mapToGlobal(QPoint(0, 0)), viewer->size())));
    picker->findChild<QPushButton*>("pushButton_Picker")->click();
    ViewController* view = GetViewController();
    ASSERT_EQ(5, view->GetCurrentDrawingTool());
    saveShot(picker, "colour-picker-picking.png");

    // The viewer samples the pixel under the pointer at its next repaint once the pointer moved.
    for (const QPoint& at : {viewerCentre() + QPoint(7, 5), viewerCentre()}) {
        const int reads = viewer->colourPickerReads;
        QTest::mouseMove(viewer, at);
        ASSERT_TRUE(waitFor([&] {
            viewer->RenderFrame();
            return viewer->colourPickerReads > reads;
        }));
    }
    QTest::mouseClick(viewer, Qt::LeftButton, Qt::NoModifier, viewerCentre());
    EXPECT_TRUE(waitFor([&] { return 5 != view->GetCurrentDrawingTool(); }));
    const ApplicationState* state = GetApplicationState();
    EXPECT_EQ((std::vector<int>{200, 100, 50}),
              (std::vector<int>{state->rV2, state->gV2, state->bV2}));
    EXPECT_EQ(QColor(200, 100, 50), picker->currentColor());
    const QImage icon =
        picker->findChild<QPushButton*>("pushButton_Picker")->icon().pixmap(24, 24).toImage();
    EXPECT_EQ(QIcon(":/Resources/colourpicker.svg").pixmap(24, 24).toImage(), icon);
    saveShot(picker, "colour-picker.png");
    picker->hide();
}

TEST_F(ColourWindow, GradingGainOnTheItemBrightensTheViewer) {
    const QColor before = viewerPixel();
    EXPECT_NEAR(200, before.red(), 3);
    window->menuAction("actionColour_Grading")->trigger();
    ColourGlueDialog* dialog = window->colourGlueDialog;
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
    emit dialog->updateUINow();
    EXPECT_TRUE(dialog->ui->checkBox_ApplyColourSettings->isChecked());
    dialog->ui->horizontalSlider_allMult->setValue(20);
    EXPECT_EQ(0.2F, readItem([](Movie& m) { return m.colour.brightness; }));
    const QColor after = viewerPixel();
    EXPECT_GT(after.red(), before.red() + 10);
    EXPECT_GT(after.green(), before.green() + 5);
    saveShot(dialog, "colour-dialog.png");
}
