// The elements of the on-viewer controls: hit tests, widths, labels and highlights.
#include "app/sidepanel/fullscreencontrolelements.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Sends a left press at the point and returns whether the element claims it. The element is asked
// directly, so no window and no paint is needed.
bool hits(const FullScreenControlButton& button, QPoint at) {
    QMouseEvent event(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    return button.ButtonPressed(&event);
}

bool hits(const FullScreenControlText& text, QPoint at) {
    QMouseEvent event(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    return text.ButtonPressed(&event);
}

} // namespace

TEST(FullScreenControlElementsTest, ButtonsAreHitInsideTheirRectangleAndMoveWithIt) {
    FullScreenControlButton button(10, 20, 24, 24, "", "");
    // A 24 by 24 button at (10, 20) covers x 10 to 33 and y 20 to 43, edges included; 34 and 44
    // are the first positions outside.
    EXPECT_TRUE(hits(button, {10, 20}));
    EXPECT_TRUE(hits(button, {33, 43}));
    EXPECT_FALSE(hits(button, {34, 20}));
    EXPECT_FALSE(hits(button, {10, 44}));
    // SetXY moves position and hit rectangle together, so the last pixel hit becomes 100 + 23 =
    // 123.
    button.SetXY(100, 100);
    EXPECT_TRUE(hits(button, {123, 123}));
    EXPECT_FALSE(hits(button, {10, 20}));
    // Writing x and y alone does not move the hit rectangle.
    button.x = 0;
    EXPECT_TRUE(hits(button, {100, 100}));
}

TEST(FullScreenControlElementsTest, TextsAreHitAroundTheirBaseline) {
    QString label = "12:00";
    FullScreenControlText text(100, 50, label);
    // Set by hand so that the expected points do not depend on font metrics.
    text.width = 40;
    text.height = 17;
    // Both ends are outside horizontally: 101 and 139 hit, 100 and 140 miss. Half of height 17 is
    // 8 in integer division, so below the baseline 57 hits and 50 + 8 = 58 misses.
    EXPECT_TRUE(hits(text, {101, 43}));
    EXPECT_FALSE(hits(text, {100, 50}));
    EXPECT_FALSE(hits(text, {120, 58}));
    EXPECT_TRUE(hits(text, {139, 57}));
    EXPECT_FALSE(hits(text, {140, 50}));
}

TEST(FullScreenControlElementsTest, RenderWidthAndLabels) {
    FullScreenControlButton icon(0, 0, 24, 24, ":/Resources/check.svg", "1.5x");
    ASSERT_GT(icon.textWidth, 0);
    // Icon width, a gap of 5 and the label's width. The gap belongs to the label: the icon-only
    // element at the end has none and is 24 wide.
    EXPECT_EQ(24 + 5 + icon.textWidth, icon.RenderWidth());
    EXPECT_EQ(QFontMetrics(icon.font).horizontalAdvance("1.5x"), icon.textWidth);

    // An empty path means no image at all, unlike an unreadable path, which gives a blank one.
    FullScreenControlButton bare(0, 0, 24, 24, "", "");
    EXPECT_FALSE(bare.hasImage());
    EXPECT_EQ(0, bare.RenderWidth());
    QString label = "Circle";
    bare.SetText(label);
    const int width = bare.textWidth;
    EXPECT_EQ(5 + width, bare.RenderWidth());
    // An empty text leaves the label as it was.
    QString empty;
    // SetText cannot be used to clear a label, since text and stored width both stay.
    bare.SetText(empty);
    EXPECT_EQ("Circle", bare.text);
    EXPECT_EQ(width, bare.textWidth);

    // An unreadable icon is a transparent one of the element's size.
    FullScreenControlButton missing(0, 0, 24, 24, ":/Resources/no_such_icon.svg", "");
    // hasImage() is true even for a path that cannot be read, so the element keeps its 24 pixels
    // in the layout.
    ASSERT_TRUE(missing.hasImage());
    EXPECT_EQ(QSize(24, 24), missing.pixmap.size());
    EXPECT_EQ(0, qAlpha(missing.pixmap.toImage().pixel(12, 12)));
    EXPECT_EQ(24, missing.RenderWidth());
}

TEST(FullScreenControlElementsTest, TheFaceIsRegisteredOncePerProcess) {
    QString label = "v1";
    // Made before the first id is taken, so that the registration done by the elements themselves
    // is already behind.
    FullScreenControlButton first(0, 0, 24, 24, "", label);
    const int before = QFontDatabase::addApplicationFont(":/Resources/Roboto-Regular.ttf");
    ASSERT_NE(-1, before);
    // Ten elements are built here. If each registered the font, `after` would be `before` + 11
    // rather than `before` + 1.
    for (int i = 0; i < 5; ++i) {
        FullScreenControlButton again(0, 0, 24, 24, "", label);
        again.SetText(label);
        QString text = QString::number(i);
        FullScreenControlText line(0, 0, text);
    }
    // Each registration takes the next id: none was made in between.
    const int after = QFontDatabase::addApplicationFont(":/Resources/Roboto-Regular.ttf");
    EXPECT_EQ(before + 1, after);
    // Only the two registrations made by this test are removed; the one the elements use stays.
    QFontDatabase::removeApplicationFont(after);
    QFontDatabase::removeApplicationFont(before);
}

TEST(FullScreenControlElementsTest, HitBoxesRoundTheCornersAsked) {
    // The first pair asks for rounded corners at the top and bottom; the second tells whether the
    // corner pixel is then fully painted. In each case below the second pair is the opposite of
    // the first.
    struct Case {
        bool top, bottom;
        bool topCornerFilled, bottomCornerFilled;
    };
    const Case cases[] = {
        {true, false, false, true},
        {false, true, true, false},
        {true, true, false, false},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        FullScreenControlButton entry(0, 0, 100, 40, "", "");
        QImage image(100, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QColor colour(47, 53, 59);
        entry.RenderHitBox(painter, colour, c.top, c.bottom);
        // The painter has to finish before pixels are read back from its image.
        painter.end();
        // Compared with 255 rather than 0, because smoothing may leave a rounded corner partly
        // covered.
        EXPECT_EQ(c.topCornerFilled, 255 == qAlpha(image.pixel(0, 0))) << c.top << c.bottom;
        EXPECT_EQ(c.bottomCornerFilled, 255 == qAlpha(image.pixel(0, 39))) << c.top << c.bottom;
        EXPECT_EQ(QColor(47, 53, 59), image.pixelColor(50, 20));
    }
}

TEST(FullScreenControlElementsTest, ButtonsAndTextsPaintIntoAnImage) {
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    FullScreenControlButton button(0, 0, 100, 40, "", "Timecode");
    button.Paint(painter);
    QString label = "00:00:01:00";
    FullScreenControlText text(110, 25, label);
    text.Paint(painter);
    painter.end();
    int lit = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            // On the black ground a red value above 128 marks a pixel of light text. A low bound
            // of 20 out of 8000 pixels leaves room for differences in how glyphs are drawn.
            lit += qRed(image.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20);
    // The label starts 5 pixels in.
    for (int y = 0; y < 40; ++y) {
        // Column 3 lies within the margin of 5, so it may be dark gray but not as bright as text.
        EXPECT_LT(qRed(image.pixel(3, y)), 60);
    }
}

TEST(FullScreenControlElementsTest, EveryIconOfTheControlsIsThere) {
    QStringList names = {"backwards",
                         "player_play",
                         "player_pause",
                         "forward",
                         "fullscreen_player_play_background",
                         "player_loop",
                         "player_playback_options",
                         "closed_caption",
                         "closed_caption_grey",
                         "sidebar_right",
                         "comment",
                         "player_view_normal",
                         "player_time_format",
                         "ra_approved",
                         "ra",
                         "ra_rejected",
                         "volume_up",
                         "volume_mid",
                         "volume_off",
                         "annotation_brush",
                         "laser",
                         "annotation_brushsize",
                         "check",
                         "close",
                         "annotation_arrow",
                         "annotation_rectangle",
                         "annotation_text",
                         "zoom",
                         "colourpicker",
                         "annotation_line",
                         "annotation_laser",
                         "annotation_circle",
                         "annotation_move",
                         "annotation_cross",
                         "annotation_erase",
                         "framelabel",
                         "framelabelmulti",
                         "inhandle",
                         "outhandle"};
    for (int size = 0; size <= 6; ++size) {
        names << QString("line_size%1").arg(size);
    }
    for (const QString& name : names) {
        QString path = ":/Resources/" + name + ".svg";
        const QImage image = FullScreenControlImage::SVGToPixmap(path, 24, 24).toImage();
        int drawn = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        // An icon that cannot be read raises no error and is just blank, like `missing` above. A
        // wrong name or a forgotten resource entry therefore shows only as zero drawn pixels.
        EXPECT_GT(drawn, 0) << path.toStdString();
    }
    // QImage loads the handles at their own size, which has to be 8 by 8; the loop above drew them
    // at 24.
    EXPECT_EQ(QSize(8, 8), QImage(":/Resources/inhandle.svg").size());
    EXPECT_EQ(QSize(8, 8), QImage(":/Resources/outhandle.svg").size());
    EXPECT_TRUE(QFile::exists(":/Resources/Roboto-Regular.ttf"));
}
