/*
 * Draws the icons, labelled buttons and text lines of the on-viewer controls, and tests pointer
 * positions against them. SVGs are rendered into pixmaps at construction and text is measured when
 * it is set, so painting works from stored sizes. A button holds its hit rectangle separately from
 * its x and y, so it must be moved through SetXY. A text line has no such rectangle and is tested
 * from its current position and measured size.
 */
#include "app/sidepanel/fullscreencontrolelements.h"

#include "app/core/applicationcontroller.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSinglePointEvent>
#include <QSvgRenderer>

#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

namespace fullscreencontrols {

// When the result is false, the font passed in is left as it was.
bool robotoFont(QFont& font) {
    // Registering the face again on every label would add one more font to the database
    // each time.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(":/Resources/Roboto-Regular.ttf");
        if (-1 == id) {
            return QString();
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.front();
    }();
    if (family.isEmpty()) {
        return false;
    }
    font = QFont(family, -1, -1, false);
    return true;
}

void prepareTextDrawing(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!engine || QPaintEngine::OpenGL2 != engine->type() || !context) {
        return;
    }
    QOpenGLFunctions* gl = context->functions();
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glEnable(GL_LINE_SMOOTH);
}

} // namespace fullscreencontrols

FullScreenControlImage::FullScreenControlImage(int x, int y, int width, int height, QString svgPath)
    : x(x)
    , y(y)
    , width(width)
    , height(height) {
    if (!svgPath.isEmpty()) {
        pixmap = SVGToPixmap(svgPath, width, height);
    }
}

QPixmap FullScreenControlImage::SVGToPixmap(QString& path, int width, int height) {
    // Negative sizes are clamped to 0. A side of 0 makes a null image and so a null pixmap, for
    // which hasImage() is false.
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it is cleared before the SVG is drawn over it.
    image.fill(0);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return QPixmap::fromImage(image);
}

bool FullScreenControlImage::hasImage() const {
    return !pixmap.isNull();
}

void FullScreenControlImage::Paint(QPainter& painter) {
    if (pixmap.isNull() || !iconVisible) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(x, y, pixmap);
}

FullScreenControlButton::FullScreenControlButton(int x, int y, int width, int height,
                                                 QString svgPath, QString text)
    : FullScreenControlImage(x, y, width, height, std::move(svgPath))
    , hitRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1)) {
    SetText(text);
}

void FullScreenControlButton::SetText(QString& value) {
    // A button made without text therefore keeps a textWidth of 0, which RenderWidth and Paint
    // read as "no label".
    if (value.isEmpty()) {
        return;
    }
    text = value;
    if (fullscreencontrols::robotoFont(font)) {
        const QFontMetrics metrics(font);
        textWidth = metrics.horizontalAdvance(text);
        textHeight = metrics.height();
    }
}

void FullScreenControlButton::SetXY(int newX, int newY) {
    x = newX;
    y = newY;
    // QRect's corner points are inclusive, hence the -1: at x 10 a button 24 wide covers 10 to 33.
    hitRect = QRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1));
}

int FullScreenControlButton::RenderWidth() const {
    // A 24 pixel icon with a 30 pixel text gives 5 + 24 + 30 = 59; the icon alone gives 24.
    return (0 != textWidth ? 5 : 0) + (hasImage() ? width : 0) + textWidth;
}

bool FullScreenControlButton::Hovered(QPoint point) const {
    // With false, points on the rectangle's edge count as inside.
    return hitRect.contains(point, false);
}

bool FullScreenControlButton::ButtonPressed(QSinglePointEvent* event) const {
    return Hovered(ApplicationController::EventGetPos(event));
}

void FullScreenControlButton::Paint(QPainter& painter) {
    FullScreenControlImage::Paint(painter);
    if (0 == textWidth) {
        return;
    }
    fullscreencontrols::prepareTextDrawing(painter);
    painter.setPen(textColour);
    painter.setFont(font);
    int textX = x + 5;
    if (hasImage()) {
        textX = x + width + 5;
    } else if (centreText) {
        // Centring applies only without an icon: a 10 pixel text in a 24 pixel button starts at x
        // + 7.
        textX = x + (width - textWidth) / 2;
    }
    // A quarter of the text height below the middle of the hit rectangle. With top 100, height 24
    // and text height 16 the baseline is 100 + 12 + 4 = 116.
    const int baseline =
        hitRect.top() + (hitRect.bottom() - hitRect.top() + 1) / 2 + textHeight / 4;
    painter.drawText(QPointF(textX, baseline), text);
}

void FullScreenControlButton::RenderHitBox(QPainter& painter, QColor& colour, bool roundTop,
                                           bool roundBottom) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF box(hitRect.left(), hitRect.top(), hitRect.width(), hitRect.height());
    painter.drawRoundedRect(box, 16, 16, Qt::AbsoluteSize);
    // The rounded box is already filled here. Corners that have to be square are covered by a
    // plain rectangle, which stops one corner radius (16) short of the edge that stays round; with
    // neither flag set it covers the whole box.
    if (roundTop) {
        painter.drawRoundedRect(box, 16, 16, Qt::AbsoluteSize);
        if (!roundBottom) {
            // Squares the bottom corners.
            QRect lower = hitRect;
            lower.setTop(lower.top() + 16);
            painter.drawRects(&lower, 1);
        }
    } else if (roundBottom) {
        painter.drawRoundedRect(box, 16, 16, Qt::AbsoluteSize);
        QRect upper = hitRect;
        upper.setBottom(upper.bottom() - 16);
        painter.drawRects(&upper, 1);
    } else {
        painter.drawRects(&hitRect, 1);
    }
    painter.restore();
}

FullScreenControlText::FullScreenControlText(int x, int y, QString& text)
    : x(x)
    , y(y)
    , text(text) {
    if (fullscreencontrols::robotoFont(font)) {
        const QFontMetrics metrics(font);
        width = metrics.horizontalAdvance(text);
        height = metrics.height();
    }
}

void FullScreenControlText::SetText(QString& value) {
    // The time text is set again on each paint, so an unchanged value skips the measuring.
    if (value == text) {
        return;
    }
    text = value;
    const QFontMetrics metrics(font);
    width = metrics.horizontalAdvance(text);
    height = metrics.height();
}

void FullScreenControlText::Paint(QPainter& painter) {
    fullscreencontrols::prepareTextDrawing(painter);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(QPointF(x, y), text);
}

bool FullScreenControlText::ButtonPressed(QSinglePointEvent* event) const {
    const QPoint p = ApplicationController::EventGetPos(event);
    // With x 100, width 50, y 200 and height 16 this accepts x from 101 to 149 and y from 193 to
    // 207.
    return x < p.x() && p.x() < x + width && y - height / 2 < p.y() && p.y() < y + height / 2;
}
