/*
 * Checks the conversions of sizes and colours between the toolkit and Qt, and the switch that
 * keeps a window on top. The conversions are plain values, so only the second test needs the
 * application object.
 */
#include "engine/qtwidget/Util.h"

#include "QtWidgetTestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace vl;

TEST(QtWidgetUtil, ConvertsSizesAndColours) {
    EXPECT_EQ(QSize(300, 40), qtwidget::toQt(math::Size2<int>(300, 40)));
    EXPECT_EQ(math::Size2<int>(7, 9), qtwidget::fromQt(QSize(7, 9)));
    const image::Color4f color(.1F, .25F, .5F, .75F);
    const image::Color4f back = qtwidget::fromQt(qtwidget::toQt(color));
    // QColor keeps 16 bits per channel, so a round trip may move a value by up to one step of
    // 65535.
    EXPECT_NEAR(color.r, back.r, 1.F / 65535.F);
    EXPECT_NEAR(color.g, back.g, 1.F / 65535.F);
    EXPECT_NEAR(color.b, back.b, 1.F / 65535.F);
    EXPECT_NEAR(color.a, back.a, 1.F / 65535.F);
    EXPECT_EQ(QColor(255, 0, 0), qtwidget::toQt(image::Color4f(1.F, 0.F, 0.F, 1.F)));
}

TEST(QtWidgetUtil, FloatOnTopChangesTheFlagsOnlyWhenNeeded) {
    mirelo::test::qtwidget::app();
    QWidget widget;
    qtwidget::setFloatOnTop(true, &widget);
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The widget was never shown before, so it is the call that made it visible. Qt hides a widget
    // when its window flags change.
    EXPECT_TRUE(widget.isVisible());
    // Already on top: the widget is not shown again.
    widget.hide();
    qtwidget::setFloatOnTop(true, &widget);
    EXPECT_FALSE(widget.isVisible());
    // The flag really changes this time, so the hidden widget appears again.
    qtwidget::setFloatOnTop(false, &widget);
    EXPECT_FALSE(widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(widget.isVisible());
}
