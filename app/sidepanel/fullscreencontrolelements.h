#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVariant>

class QPainter;
class QSinglePointEvent;

//! An icon of the on-viewer controls, at (x, y) in viewer pixels.
class FullScreenControlImage {
public:
    FullScreenControlImage(int x, int y, int width, int height, QString svgPath);

    //! Renders an SVG at exactly width x height; an unreadable file gives a transparent pixmap
    //! of that size.
    static QPixmap SVGToPixmap(QString& path, int width, int height);
    bool hasImage() const;
    //! Draws the icon at (x, y) while it is visible.
    void Paint(QPainter& painter);

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    QPixmap pixmap;
    bool iconVisible = true;
};

//! An icon with an optional text and a hit rectangle: the buttons, menu entries and comment
//! markers of the on-viewer controls.
class FullScreenControlButton : public FullScreenControlImage {
public:
    FullScreenControlButton(int x, int y, int width, int height, QString svgPath, QString text);

    //! Sets the label in the Roboto face and measures it; an empty text changes nothing.
    void SetText(QString& text);
    //! Moves the button with its hit rectangle.
    void SetXY(int x, int y);
    //! Icon width, plus 5 and the text's advance when there is a text.
    int RenderWidth() const;
    bool Hovered(QPoint point) const;
    bool ButtonPressed(QSinglePointEvent* event) const;
    void Paint(QPainter& painter);
    //! Fills the hit rectangle as a highlight, its top and/or bottom corners rounded.
    void RenderHitBox(QPainter& painter, QColor& colour, bool roundTop, bool roundBottom);

    bool centreText = false;
    QColor textColour = Qt::white;
    QString text;
    QFont font;
    QRect hitRect;
    int textWidth = 0;
    int textHeight = 0;
    QVariant data;
};

//! A line of white text whose baseline starts at (x, y).
class FullScreenControlText {
public:
    FullScreenControlText(int x, int y, QString& text);

    //! Stores and measures a different text.
    void SetText(QString& text);
    void Paint(QPainter& painter);
    //! Strictly inside the text's advance and half a line above and below the baseline.
    bool ButtonPressed(QSinglePointEvent* event) const;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    QString text;
    QFont font;
};

namespace fullscreencontrols {

//! The Roboto face, registered once per process; false when it cannot be registered.
bool robotoFont(QFont& font);
//! Prepares the viewer's OpenGL surface for text, while a GL context paints.
void prepareTextDrawing(QPainter& painter);

} // namespace fullscreencontrols
