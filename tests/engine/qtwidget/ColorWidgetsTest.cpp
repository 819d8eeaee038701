/*
 * Checks the colour editing widgets and the collapsible bellows section through simulated clicks
 * and slider moves. The swatch opens a modal dialog when clicked, so each test step arranges the
 * answer before the click. Colour channels run from 0 to 1 and their sliders from 0 to 10000, with
 * red first and green second among the child sliders. Across the widgets the rule is one signal
 * for a real change and none for setting the same value again.
 */
#include "engine/qtwidget/BellowsButton.h"
#include "engine/qtwidget/BellowsWidget.h"
#include "engine/qtwidget/ColorDialog.h"
#include "engine/qtwidget/ColorSwatch.h"
#include "engine/qtwidget/ColorWidget.h"
#include "engine/qtwidget/FloatEditSlider.h"

#include "QtWidgetTestSupport.h"

#include "engine/qtwidget/System.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace vl;
using mirelo::test::qtwidget::offscreenApp;

namespace {

//! Answers the next colour dialog: moves its red slider to the end, then OK or Cancel.
void answerColorDialog(bool ok, bool changeRed, bool& seen) {
    // Has to be called before the click that opens the dialog, because a modal dialog holds up the
    // clicking code until it closes. The caller's flag is captured by reference and must outlive
    // the answer.
    mirelo::test::qtwidget::answerModalWhenUp<qtwidget::ColorDialog>(
        [ok, changeRed, &seen](qtwidget::ColorDialog* dialog) {
            seen = true;
            EXPECT_EQ("Color Picker", dialog->windowTitle());
            if (changeRed) {
                // 10000 is the end of the slider and stands for a red of 1.
                dialog->findChildren<QSlider*>()[0]->setValue(10000);
            }
            auto box = dialog->findChild<QDialogButtonBox*>();
            box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
}

} // namespace

TEST(ColorWidgetsTest, SwatchPaintsAndEditsThroughTheDialog) {
    offscreenApp();
    qtwidget::ColorSwatch swatch;
    EXPECT_EQ(QSize(20, 20), swatch.minimumSizeHint());
    swatch.setSwatchSize(32);
    EXPECT_EQ(QSize(32, 32), swatch.minimumSizeHint());
    QSignalSpy spy(&swatch, &qtwidget::ColorSwatch::colorChanged);
    const image::Color4f blue(0.F, 0.F, 1.F, 1.F);
    swatch.setColor(blue);
    // Repeats the colour on purpose: the two calls together must give a single signal.
    swatch.setColor(blue);
    EXPECT_EQ(1, spy.size());
    swatch.resize(32, 32);
    const QImage picture = swatch.grab().toImage();
    // Samples the middle of the 32 by 32 swatch, away from its edges.
    EXPECT_EQ(QColor(0, 0, 255), picture.pixelColor(16, 16));

    // Not editable: a click opens nothing.
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_EQ(1, spy.size());

    swatch.setEditable(true);
    bool seen = false;
    // Red is changed and then cancelled, so the signal count must stay at 1. The flag proves that
    // the dialog really opened, as an unchanged count alone would not.
    answerColorDialog(false, true, seen);
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(1, spy.size());
    seen = false;
    // OK without a change must not signal either, so accepting the dialog is not enough by itself.
    answerColorDialog(true, false, seen);
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(1, spy.size());
    seen = false;
    // The one round that both changes and accepts. Blue (0, 0, 1, 1) with red moved to its end
    // gives (1, 0, 1, 1), and the count goes from 1 to 2.
    answerColorDialog(true, true, seen);
    QTest::mouseClick(&swatch, Qt::LeftButton);
    ASSERT_EQ(2, spy.size());
    EXPECT_EQ(image::Color4f(1.F, 0.F, 1.F, 1.F), swatch.color());
}

TEST(ColorWidgetsTest, ASliderMoveSignalsTheWholeColourOnce) {
    offscreenApp();
    qtwidget::ColorWidget widget;
    const image::Color4f start(.1F, .2F, .3F, .4F);
    widget.setColor(start);
    QSignalSpy spy(&widget, &qtwidget::ColorWidget::colorChanged);
    widget.setColor(start);
    EXPECT_EQ(0, spy.size());
    auto sliders = widget.findChildren<qtwidget::FloatEditSlider*>();
    ASSERT_EQ(4U, sliders.size());
    // Moves green to 5000 of 10000, which is .5. The other three channels must keep the values
    // given to setColor, and the signal carries all four.
    widget.findChildren<QSlider*>()[1]->setValue(5000);
    ASSERT_EQ(1, spy.size());
    const auto color = spy[0][0].value<image::Color4f>();
    EXPECT_EQ(image::Color4f(.1F, .5F, .3F, .4F), color);
    auto swatch = widget.findChild<qtwidget::ColorSwatch*>();
    EXPECT_EQ(color, swatch->color());
    EXPECT_EQ(QSize(40, 40), swatch->minimumSizeHint());
    // Values outside 0-1 are kept; the sliders show them clamped.
    widget.setColor(image::Color4f(2.F, 0.F, 0.F, 1.F));
    EXPECT_EQ(2.F, widget.color().r);
    EXPECT_EQ(10000, widget.findChildren<QSlider*>()[0]->value());
}

TEST(ColorWidgetsTest, BellowsOpenAndCloseFromTheHeader) {
    offscreenApp();
    auto context = system::Context::create();
    context->addSystem(qtwidget::System::create(context));
    qtwidget::BellowsWidget bellows;
    bellows.setTitle("Color");
    EXPECT_EQ("Color", bellows.title());
    auto content = new QLabel("Inside");
    bellows.setWidget(content);
    // isVisible() is true only when the parents are shown too. Without this call the content would
    // count as hidden whether the section was open or not.
    bellows.show();
    EXPECT_FALSE(content->isVisible());
    auto button = bellows.findChild<qtwidget::BellowsButton*>();
    ASSERT_TRUE(button);
    QSignalSpy buttonSpy(button, &qtwidget::BellowsButton::openChanged);
    QSignalSpy bellowsSpy(&bellows, &qtwidget::BellowsWidget::openChanged);
    auto icon = button->findChildren<QLabel*>()[0];
    // Kept to compare with the icon after opening, which must look different.
    const QImage closed = icon->pixmap().toImage();
    EXPECT_FALSE(closed.isNull());

    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    EXPECT_TRUE(bellows.isOpen());
    EXPECT_TRUE(content->isVisible());
    ASSERT_EQ(1, buttonSpy.size());
    ASSERT_EQ(1, bellowsSpy.size());
    EXPECT_TRUE(bellowsSpy[0][0].toBool());
    EXPECT_NE(closed, icon->pixmap().toImage());
    // The section is already open from the click, so this must not signal again.
    bellows.setOpen(true);
    EXPECT_EQ(1, bellowsSpy.size());
    // A second click closes the section, which brings the bellows signal count to 2.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(2, bellowsSpy.size());

    // New content starts hidden in a closed section; the old one is deleted.
    QPointer<QLabel> old(content);
    auto next = new QLabel("Next");
    bellows.setWidget(next);
    // The QPointer clears itself when its label is destroyed. No event loop has run since
    // setWidget, so the old content must have been deleted at once and not later.
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(next->isVisible());
    // A section may be left without content, and opening it must still work and change its state.
    bellows.setWidget(nullptr);
    bellows.setOpen(true);
    EXPECT_TRUE(bellows.isOpen());
}
