// The view commands and viewing dialogs of the window with a movie loaded, read back from the
// screen: 1:1 rendering and Fit To Screen, the compare window with its B and its closing, and the
// colour window opened from the menu.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/media/mediacontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/colour/colourgluedialog.h"
#include "app/viewing/comparedialog.h"

#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace mainwindowviewingtest {

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

class Viewing : public MovieLoadedWindow {
protected:
    //! The screen's colour at a point of the viewer (its own logical pixels).
    QColor onViewer(const QImage& shot, QPointF point) {
        const QPoint origin = viewer->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        return shot.pixelColor(origin + point.toPoint());
    }
    //! A point of the picture (normalised image coordinates) on the viewer.
    QPointF onPicture(float x, float y) {
        GetViewController()->UnNormaliseOnMovie(x, y);
        return {x, y};
    }
    //! The screen after the command: the window redraws itself, the test asks for nothing.
    QImage shown(const QString& name) {
        settle(300);
        return screenshot(name);
    }
    template <typename Dialog>
    Dialog* dialogNamed(const char* name) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name) {
                return qobject_cast<Dialog*>(top);
            }
        }
        return nullptr;
    }
};

bool near(const QColor& seen, const QColor& expected) {
    return std::abs(seen.red() - expected.red()) < 30 &&
           std::abs(seen.green() - expected.green()) < 30 &&
           std::abs(seen.blue() - expected.blue()) < 30;
}

TEST_F(Viewing, RenderNonScaledShowsOneImagePixelPerViewPixelAndFitToScreenFitsAgain) {
    // The 640 x 360 movie in a larger viewer is fitted: wider than its own size.
    const auto pictureWidth = [this] { return onPicture(1, 0.5F).x() - onPicture(0, 0.5F).x(); };
    ASSERT_GT(viewer->width(), 700);
    ASSERT_GT(viewer->height(), 400);
    QImage shot = shown("view-fitted.png");
    EXPECT_GT(pictureWidth(), 660.0);
    // Just inside the left edge of where a 1:1 picture would start: the fitted red quarter.
    const QPointF left(viewer->width() / 2.0 - 330.0, viewer->height() / 2.0 - 90.0);
    EXPECT_TRUE(near(onViewer(shot, left), QColor(255, 0, 0)));

    window->menuAction("actionRender_non_scaled_1_1")->trigger();
    EXPECT_TRUE(GetApplicationState()->renderFrameNonScaled);
    EXPECT_TRUE(window->menuAction("actionRender_non_scaled_1_1")->isChecked());
    shot = shown("view-one-to-one.png");
    EXPECT_NEAR(pictureWidth(), 640.0, 2.0);
    EXPECT_TRUE(near(onViewer(shot, left), QColor(0, 0, 0))) << "outside the 1:1 picture";
    EXPECT_TRUE(near(onViewer(shot, left + QPointF(20, 0)), QColor(255, 0, 0)));

    window->menuAction("actionFit_To_Screen")->trigger();
    EXPECT_FALSE(GetApplicationState()->renderFrameNonScaled);
    EXPECT_FALSE(window->menuAction("actionRender_non_scaled_1_1")->isChecked());
    window->showNormal();
    shot = shown("view-fit-to-screen.png");
    EXPECT_GT(pictureWidth(), 660.0);
    const QPointF leftNow(viewer->width() / 2.0 - 330.0, viewer->height() / 2.0 - 90.0);
    EXPECT_TRUE(near(onViewer(shot, leftNow), QColor(255, 0, 0)));
}

TEST_F(Viewing, ActualSizeShowsOnePicturePixelPerScreenPixelAboveTheWindowsMinimumWidth) {
    // The window cannot be as narrow as the 640 x 360 movie: the viewer stays wider than the
    // picture, which keeps its own size.
    const auto pictureWidth = [this] { return onPicture(1, 0.5F).x() - onPicture(0, 0.5F).x(); };
    const int before = viewer->width();
    window->menuAction("actionView_Actual_Size")->trigger();
    ASSERT_TRUE(waitFor([this, before] { return viewer->width() < before; }, 5000));
    const QImage shot = shown("view-actual-size.png");
    EXPECT_GE(viewer->width(), 640);
    EXPECT_TRUE(GetApplicationState()->renderFrameNonScaled);
    EXPECT_TRUE(window->menuAction("actionRender_non_scaled_1_1")->isChecked());
    EXPECT_NEAR(pictureWidth(), 640.0, 1.0);
    // The picture's red quarter starts at its left edge, with the viewer's spare pixels beside
    // it in black.
    const QPointF left = onPicture(0, 0.25F);
    EXPECT_TRUE(near(onViewer(shot, left + QPointF(2, 0)), QColor(255, 0, 0)));
    if (left.x() >= 3.0) {
        EXPECT_TRUE(near(onViewer(shot, left - QPointF(3, 0)), QColor(0, 0, 0)));
    }

    // Half Size fits the picture again.
    window->menuAction("actionView_Half_Size")->trigger();
    EXPECT_FALSE(GetApplicationState()->renderFrameNonScaled);
    EXPECT_FALSE(window->menuAction("actionRender_non_scaled_1_1")->isChecked());
}

TEST_F(Viewing, TheColourWindowFromTheMenuIsCurrentAndBelongsToTheWindow) {
    // Tools > "OCIO" with the movie loaded, the window not refreshed by anything but its showing.
    window->menuAction("actionColour_Grading")->trigger();
    auto* colour = dialogNamed<QDialog>("ColourGlueDialog");
    ASSERT_TRUE(colour);
    ASSERT_TRUE(waitFor([colour] { return colour->isVisible(); }, 5000));
    EXPECT_EQ(colour->parentWidget(), window.get());
    EXPECT_TRUE(colour->isWindow());
    for (const char* control : {"checkBox_ApplyColourSettings",
                                "checkBox_ApplyColourSettingsToAllMedia", "comboBox_colorRange"}) {
        QWidget* widget = colour->findChild<QWidget*>(control);
        ASSERT_TRUE(widget) << control;
        EXPECT_TRUE(widget->isEnabled()) << control;
    }
    EXPECT_TRUE(colour->findChild<QCheckBox*>("checkBox_ApplyColourSettings")->isChecked());
    EXPECT_TRUE(colour->grab().save(outputFile("colour-dialog.png")));
    colour->close();
    auto* compare = dialogNamed<QDialog>("CompareDialog");
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->parentWidget(), window.get());
}

TEST_F(Viewing, TheCompareWindowClosesWithEscapeItsButtonAndClose) {
    QToolButton* button = window->findChild<QToolButton*>("compareToolButton");
    ASSERT_TRUE(button);
    auto* compare = dialogNamed<QDialog>("CompareDialog");
    ASSERT_TRUE(compare);
    const auto open = [&] {
        button->click();
        return waitFor([compare] { return compare->isVisible(); }, 5000);
    };
    const auto closed = [compare] {
        return waitFor([compare] { return !compare->isVisible(); }, 5000);
    };

    ASSERT_TRUE(open());
    // A new user's compare mode is Wipe, and the window shows it.
    EXPECT_EQ(vl::timeline::CompareMode::Wipe, GetCompareController()->compareOptions->get().mode);
    EXPECT_EQ(compare->findChild<QComboBox*>("comboBox_mode")->currentText(), "Wipe");
    EXPECT_TRUE(compare->grab().save(outputFile("compare-dialog.png")));
    compare->activateWindow();
    ASSERT_TRUE(waitFor([compare] { return compare->isActiveWindow(); }, 5000));
    QTest::keyClick(compare, Qt::Key_Escape);
    EXPECT_TRUE(closed()) << "Escape";

    ASSERT_TRUE(open());
    button->click();
    EXPECT_TRUE(closed()) << "the compare button again";

    ASSERT_TRUE(open());
    auto* box = compare->findChild<QDialogButtonBox*>("buttonBox_close");
    ASSERT_TRUE(box);
    QPushButton* close = box->button(QDialogButtonBox::Close);
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->isVisible());
    close->click();
    EXPECT_TRUE(closed()) << "Close";
}

//! A second movie of one colour, magenta, at the first one's size.
class TwoMovies : public Viewing {
protected:
    void SetUp() override {
        Viewing::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const QString path = QDir(QDir::homePath()).filePath("b-magenta.mov");
        ASSERT_EQ(0, QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi",
                                                  "-i", "color=c=magenta:s=640x360:r=24:d=4",
                                                  "-c:v", "mjpeg", path}));
        PlaylistController::AddMovieArgs args(path.toStdString());
        ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
        const std::vector<unsigned int> order = GetPlaylistController()->GetPlaylistOrder();
        ASSERT_EQ(order.size(), 2U);
        second = order[1];
    }

    //! Waits for the wipe: the right half shows B's magenta, the left half A's red and blue
    //! quarters; the screen is saved under the name.
    void expectWipeOfB(const QString& name) {
        bool wiped = false;
        QImage shot;
        waitFor(
            [&] {
                shot = shown(name);
                wiped = near(onViewer(shot, onPicture(0.75F, 0.25F)), QColor(255, 0, 255)) &&
                        near(onViewer(shot, onPicture(0.75F, 0.75F)), QColor(255, 0, 255));
                return wiped;
            },
            10000);
        EXPECT_TRUE(wiped) << "right half "
                           << onViewer(shot, onPicture(0.75F, 0.25F)).name().toStdString();
        EXPECT_TRUE(near(onViewer(shot, onPicture(0.25F, 0.25F)), QColor(255, 0, 0)));
        EXPECT_TRUE(near(onViewer(shot, onPicture(0.25F, 0.75F)), QColor(0, 0, 255)));
    }

    unsigned int second = 0;
};

TEST_F(TwoMovies, WipeShowsTheBChosenWhileTheModeWasA) {
    CompareController* compare = GetCompareController();
    // The mode is A, as a review session or a stored choice leaves it; compare is switched on
    // from the compare window, which loads its B: the first item, A itself.
    vl::timeline::CompareOptions options = compare->compareOptions->get();
    options.mode = vl::timeline::CompareMode::A;
    compare->SetCompareOptions(false, false, options);
    window->ui->compareToolButton->click();
    auto* dialog = dialogNamed<CompareDialog>("CompareDialog");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitFor([dialog] { return dialog->isVisible(); }, 5000));
    auto* enable = dialog->findChild<QCheckBox*>("checkBox_enabled");
    auto* bList = dialog->findChild<QComboBox*>("comboBox_bMedia");
    auto* modes = dialog->findChild<QComboBox*>("comboBox_mode");
    ASSERT_TRUE(enable && bList && modes);
    enable->click();
    ASSERT_TRUE(compare->compareEnabled->get());
    EXPECT_FALSE(compare->InCompareMode());

    // B chosen while the mode is A, as the user picks it in the list.
    const int entry = bList->findData(second);
    ASSERT_GE(entry, 0);
    bList->setCurrentIndex(entry);
    emit bList->activated(entry);
    EXPECT_EQ(compare->compareMovieId, static_cast<int32_t>(second));

    // Then Wipe: the right half shows B's magenta, the left half A's red and blue quarters.
    emit modes->activated(0);
    EXPECT_EQ(vl::timeline::CompareMode::Wipe, compare->compareOptions->get().mode);
    ASSERT_TRUE(compare->compareMedia);
    EXPECT_EQ(compare->loadedMovieId, static_cast<int32_t>(second));
    expectWipeOfB("compare-wipe.png");
    EXPECT_TRUE(enable->isChecked()) << "Enable was never toggled again";
    dialog->close();
}

TEST_F(TwoMovies, AltEOnAFreshStartWipesAAgainstTheOtherItem) {
    CompareController* compare = GetCompareController();
    // A new user: compare off in Wipe, and B the first item added, which is A.
    ASSERT_FALSE(compare->compareEnabled->get());
    ASSERT_EQ(vl::timeline::CompareMode::Wipe, compare->compareOptions->get().mode);
    ASSERT_EQ(static_cast<int32_t>(GetMediaController()->currentMovieId), compare->compareMovieId);

    press(QKeyCombination(Qt::AltModifier, Qt::Key_E));
    ASSERT_TRUE(compare->compareEnabled->get());
    EXPECT_EQ(static_cast<int32_t>(second), compare->compareMovieId);
    EXPECT_EQ(static_cast<int32_t>(second), compare->loadedMovieId);
    expectWipeOfB("compare-alt-e.png");

    // Switched off and on again, the chosen B stays.
    press(QKeyCombination(Qt::AltModifier, Qt::Key_E));
    EXPECT_FALSE(compare->compareEnabled->get());
    press(QKeyCombination(Qt::AltModifier, Qt::Key_E));
    EXPECT_EQ(static_cast<int32_t>(second), compare->compareMovieId);
}

} // namespace mainwindowviewingtest
