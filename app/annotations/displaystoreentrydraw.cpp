/*
 * Paints drawing entries with QPainter, turning coordinates normalised to the image into view
 * pixels through the annotationview hooks. Two-corner shapes build an outline in cachedPath when
 * it is empty and hand over to DrawPainter, which strokes whatever that path holds, so it must be
 * filled before the call. Freehand strokes are smoothed into curves first; pencil strokes are
 * split into runs of equal pressure. Text notes do not use the path: SetUpPos measures and places
 * them for both Draw and the hit tests, so clicks match what is painted.
 */
#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/languagefont.h"

#include <QFontMetrics>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QPointF viewPoint(float x, float y) {
    annotationview::UnNormaliseOnMovie(x, y);
    return QPointF(x, y);
}

//! A view point with its coordinates cast to integers toward zero.
QPointF truncatedViewPoint(float x, float y) {
    annotationview::UnNormaliseOnMovie(x, y);
    return QPointF(static_cast<int>(x), static_cast<int>(y));
}

QPointF midViewPoint(const LinePoint& a, const LinePoint& b) {
    return viewPoint((a.x + b.x) / 2.0F, (a.y + b.y) / 2.0F);
}

//! The font of a text annotation: the pixel size goes in as the point size; the face of the
//! language draws the Han characters the note's family lacks.
QFont noteFont(const std::string& family, int pixelFontSize, const QString& text) {
    // pixelFontSize is -1 until SetUpPos has run, and Qt replaces a point size of zero or less
    // with a system default, hence the floor of 1.
    return WithLanguageFace(
        QFont(QString::fromStdString(family), std::max(1, pixelFontSize), -1, false), text);
}

} // namespace

void DisplayStoreEntryBase::DrawPainter(QPainter* painter, float opacity, float widthFactor,
                                        float scale, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    painter->save();
    const QColor colour = BrightnessColour(static_cast<int>(opacity * 255.0));
    if (!cachedPath.isEmpty()) {
        QPen pen = painter->pen();
        const int pixels = annotationview::ConvertToPixelWidth(lineWidth, scale);
        // The product is cut to a whole number: 5 pixels at factor 0.5 give 2. A result of 0 still
        // draws, as Qt strokes a zero-width pen one pixel wide.
        pen.setWidth(static_cast<int>(static_cast<float>(pixels) * widthFactor));
        pen.setCapStyle(cap);
        pen.setJoinStyle(join);
        pen.setColor(colour);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(cachedPath);
    }
    painter->restore();
}

// Two-corner shapes

void DisplayStoreEntryStraightLine::Draw(QPainter* painter, float opacity, float scale) {
    // A kept path holds view pixels from the time it was built, so it has to be emptied before a
    // moved corner or changed view shows up. The pen width is worked out on each draw.
    if (cachedPath.isEmpty()) {
        cachedPath.moveTo(truncatedViewPoint(p1.x, p1.y));
        cachedPath.lineTo(truncatedViewPoint(p2.x, p2.y));
    }
    DrawPainter(painter, opacity, 1.0F, scale, Qt::RoundCap, Qt::RoundJoin);
}

void DisplayStoreEntryEllipse::Draw(QPainter* painter, float opacity, float scale) {
    if (cachedPath.isEmpty()) {
        float x1 = 0.0F, y1 = 0.0F, x2 = 0.0F, y2 = 0.0F;
        viewCorners(x1, y1, x2, y2);
        // Spans the two corners whichever lies higher: y1 = 20 and y2 = 80 give a start of 80 and
        // a height of -60, the same oval between 20 and 80.
        cachedPath.addEllipse(QRectF(x1, y2, x2 - x1, y1 - y2));
        updateBoundingBox();
    }
    DrawPainter(painter, opacity, 1.0F, scale, Qt::RoundCap, Qt::RoundJoin);
}

void DisplayStoreEntryCross::Draw(QPainter* painter, float opacity, float scale) {
    if (cachedPath.isEmpty()) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        truncatedViewCorners(x1, y1, x2, y2);
        cachedPath.moveTo(x1, y1);
        cachedPath.lineTo(x2, y2);
        cachedPath.moveTo(x2, y1);
        cachedPath.lineTo(x1, y2);
    }
    DrawPainter(painter, opacity, 1.0F, scale, Qt::RoundCap, Qt::MiterJoin);
}

void DisplayStoreEntrySquare::Draw(QPainter* painter, float opacity, float scale) {
    if (cachedPath.isEmpty()) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        truncatedViewCorners(x1, y1, x2, y2);
        cachedPath.moveTo(x1, y1);
        cachedPath.lineTo(x2, y1);
        cachedPath.lineTo(x2, y2);
        cachedPath.lineTo(x1, y2);
        cachedPath.lineTo(x1, y1);
    }
    DrawPainter(painter, opacity, 1.0F, scale, Qt::RoundCap, Qt::MiterJoin);
}

void DisplayStoreEntryCircle::Draw(QPainter* painter, float opacity, float scale) {
    if (cachedPath.isEmpty()) {
        float x1 = 0.0F, y1 = 0.0F, x2 = 0.0F, y2 = 0.0F;
        viewCorners(x1, y1, x2, y2);
        // Corner 1 is the centre and corner 2 lies on the rim. Measuring in view pixels keeps the
        // circle round on images that are not square: (100, 100) and (130, 140) give radius 50.
        const float radius = std::hypot(x2 - x1, y2 - y1);
        cachedPath.addEllipse(QRectF(static_cast<int>(x1) - radius, static_cast<int>(y1) - radius,
                                     2.0F * radius, 2.0F * radius));
    }
    DrawPainter(painter, opacity, 1.0F, scale, Qt::RoundCap, Qt::RoundJoin);
}

// Arrows

QTransform DisplayStoreEntryArrow::transformForStartPoint(const QPoint& start, const QPoint& end,
                                                          float length) {
    // The cosine and sine of the arrow's direction; length must be above 0. From (10, 20) to (10,
    // 70) with length 50 they are 0 and 1, so the tip (50, 0) lands on (10, 70).
    const float m11 = static_cast<float>(end.x() - start.x()) / length;
    const float m12 = static_cast<float>(end.y() - start.y()) / length;
    return QTransform(m11, m12, -m12, m11, start.x(), start.y());
}

void DisplayStoreEntryArrow::gettAxisAlignedArrowPoints(QList<QPoint>& out, float length,
                                                        float headWidth, float headLength) {
    // Tail, tip, then the two rear corners of the head: length 50 with a head of 12 by 12 gives
    // (0, 0), (50, 0), (38, 6) and (38, -6). At length 5 the rear corners fall behind the tail, at
    // x = -7.
    out.append(QPoint(0, 0));
    out.append(QPoint(static_cast<int>(length), 0));
    out.append(QPoint(static_cast<int>(length - headLength), static_cast<int>(0.5F * headWidth)));
    out.append(QPoint(static_cast<int>(length - headLength), static_cast<int>(-headWidth * 0.5F)));
}

QPainterPath DisplayStoreEntryArrow::bezierPathWithArrowFromPoint(const QPoint& start,
                                                                  const QPoint& end,
                                                                  float headWidth,
                                                                  float headLength) {
    const float length = std::hypot(static_cast<float>(end.x() - start.x()),
                                    static_cast<float>(end.y() - start.y()));
    QPainterPath path;
    // Coinciding ends have no direction, and the transform would divide by zero. The empty path
    // paints nothing.
    if (length <= 0.0F) {
        return path;
    }
    QList<QPoint> a;
    gettAxisAlignedArrowPoints(a, length, headWidth, headLength);
    path.moveTo(a[0]);
    path.lineTo(a[1]);
    // The head is a closed triangle in its own subpath, which fillPath fills; the shaft encloses
    // no area and appears only through the stroke.
    path.moveTo(a[2]);
    path.lineTo(a[1]);
    path.lineTo(a[3]);
    path.lineTo(a[2]);
    return transformForStartPoint(start, end, length).map(path);
}

void DisplayStoreEntryArrow::Draw(QPainter* painter, float opacity, float scale) {
    if (cachedPath.isEmpty()) {
        const QPointF s = truncatedViewPoint(p1.x, p1.y);
        const QPointF e = truncatedViewPoint(p2.x, p2.y);
        // The head size becomes part of the kept path, so a later scale alters just the pen until
        // a rebuild. Width 4 at scale 2 gives a head of 6.
        const float base = std::max(static_cast<float>(lineWidth) / scale, 1.0F);
        const float head = annotationview::RenderingThumbnail() ? base / 3.0F : base * 3.0F;
        cachedPath = bezierPathWithArrowFromPoint(s.toPoint(), e.toPoint(), head, head);
    }
    painter->save();
    painter->fillPath(cachedPath, QBrush(BrightnessColour(static_cast<int>(opacity * 255.0))));
    DrawPainter(painter, opacity, 1.0F, scale, Qt::FlatCap, Qt::MiterJoin);
    painter->restore();
}

// Strokes

QPainterPath DisplayStoreEntryLine::smoothedPath() {
    QPainterPath path;
    const size_t n = points.size();
    if (n < 2) {
        return path;
    }
    path.moveTo(truncatedViewPoint(points[0].x, points[0].y));
    // Inner points are control points, and each curve ends halfway to the next point, where
    // neighbouring curves share a tangent and meet without a kink. Points A, B, C give a curve
    // from A, pulled by B, to the middle of B and C, then a line to C.
    for (size_t i = 1; i + 1 < n; ++i) {
        path.quadTo(viewPoint(points[i].x, points[i].y), midViewPoint(points[i], points[i + 1]));
    }
    // The stroke ends where the pointer ended.
    path.lineTo(viewPoint(points[n - 1].x, points[n - 1].y));
    return path;
}

void DisplayStoreEntryLine::Draw(QPainter* painter, float opacity, float scale) {
    if (kind == 1) {
        if (lineWidth == 0) {
            return;
        }
        if (cachedPath.isEmpty()) {
            cachedPath = smoothedPath();
        }
        DrawPainter(painter, 1.0F, 1.0F, scale, Qt::RoundCap, Qt::RoundJoin);
        return;
    }
    const size_t n = points.size();
    if (lineWidth == 0 || n < 2) {
        return;
    }
    painter->save();
    // Rebuilt on every draw, because after the loop cachedPath holds just the last pressure run,
    // not the whole stroke.
    cachedPath = QPainterPath();
    // Source mode replaces pixels instead of blending, so a translucent stroke does not build up
    // where its runs overlap.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    // Each segment is drawn with the pressure of its control point; a change of pressure
    // strokes the path so far and goes on from the end of the previous segment.
    float pressure = points[1].pressure;
    cachedPath.moveTo(truncatedViewPoint(points[0].x, points[0].y));
    QPointF lastEnd = cachedPath.currentPosition();
    for (size_t i = 1; i + 1 < n; ++i) {
        // With five points and pressures 0.5, 0.5 and 0.8 at indices 1 to 3, the curves of 1 and 2
        // are stroked at 0.5; a new path then starts midway between points 2 and 3 and is stroked
        // at 0.8. The old run must be stroked before path and pressure are replaced.
        if (points[i].pressure != pressure && i >= 2) {
            DrawPainter(painter, opacity, pressure, scale, Qt::RoundCap, Qt::RoundJoin);
            cachedPath = QPainterPath();
            pressure = points[i].pressure;
            cachedPath.moveTo(lastEnd);
        }
        lastEnd = midViewPoint(points[i], points[i + 1]);
        cachedPath.quadTo(viewPoint(points[i].x, points[i].y), lastEnd);
    }
    cachedPath.lineTo(viewPoint(points[n - 1].x, points[n - 1].y));
    DrawPainter(painter, opacity, pressure, scale, Qt::RoundCap, Qt::RoundJoin);
    painter->restore();
}

void DisplayStoreEntryEraser::Draw(QPainter* painter, float, float scale) {
    if (lineWidth == 0) {
        return;
    }
    const QPainter::CompositionMode mode = painter->compositionMode();
    // Removes what is already painted according to the stroke's alpha, hence full opacity whatever
    // the caller passes. Entries painted later are untouched, so drawing order matters.
    painter->setCompositionMode(QPainter::CompositionMode_DestinationOut);
    if (cachedPath.isEmpty()) {
        cachedPath = smoothedPath();
    }
    DrawPainter(painter, 1.0F, 1.0F, scale, Qt::RoundCap, Qt::RoundJoin);
    painter->setCompositionMode(mode);
}

void DisplayStoreEntryLaser::Draw(QPainter* painter, float opacity, float scale) {
    cachedPath = smoothedPath();
    DrawPainter(painter, opacity * fadeOpacity, 1.0F, scale, Qt::RoundCap, Qt::RoundJoin);
}

// Text annotations

int DisplayStoreEntryScreenNote::StringWidth(QString& value) {
    return QFontMetrics(noteFont(fontFamily, pixelFontSize, text)).horizontalAdvance(value);
}

void DisplayStoreEntryScreenNote::GetWidthAndHeight(int& width, int& height, int& w, int& lineH) {
    // Keeping empty parts makes an empty text count as one line and lets a trailing newline add a
    // line.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    const QFontMetrics metrics(noteFont(fontFamily, pixelFontSize, text));
    width = 0;
    height = 0;
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
        height += metrics.height();
    }
    w = metrics.horizontalAdvance(QLatin1Char('W'));
    lineH = metrics.height();
    width = std::max(width, 2 * w);
}

void DisplayStoreEntryScreenNote::SetUpPos(float& x, float& y) {
    annotationview::UnNormaliseOnMovie(x, y);
    const int pixels = annotationview::ConvertToPixelWidth(fontSize, drawScale);
    if (pixels != pixelFontSize) {
        pixelFontSize = pixels;
        layoutDirty = true;
    }
    if (layoutDirty) {
        GetWidthAndHeight(textWidth, textHeight, wWidth, lineHeight);
    }
    layoutDirty = false;
    if (horizontalMirror) {
        x -= static_cast<float>(textWidth + wWidth);
    }
    if (verticalMirror) {
        // Extra lines push the text upward: y 200 with three lines of 20 becomes 160, while a
        // single line stays at 200.
        y = y - static_cast<float>(textHeight) + static_cast<float>(lineHeight);
    }
}

bool DisplayStoreEntryScreenNote::PointInCloseBox(LinePoint& point) {
    float x = anchor.x;
    float y = anchor.y;
    SetUpPos(x, y);
    float px = point.x;
    float py = point.y;
    annotationview::UnNormaliseOnMovie(px, py);
    // Same offsets as the drawImage call in Draw, so change both together. With x 100 and wWidth
    // 12 the left edge is 86.
    const float left = x - static_cast<float>(wWidth / 2) - 8.0F;
    const float top = y - 8.0F;
    return left <= px && px <= left + static_cast<float>(closeImage.width()) && top <= py &&
           py <= top + static_cast<float>(closeImage.height());
}

bool DisplayStoreEntryScreenNote::PointInTextBox(LinePoint& point) {
    float x = anchor.x;
    float y = anchor.y;
    SetUpPos(x, y);
    float px = point.x;
    float py = point.y;
    annotationview::UnNormaliseOnMovie(px, py);
    const float left = x - static_cast<float>(wWidth / 2);
    const bool insideH = left <= px && px <= left + static_cast<float>(textWidth + wWidth);
    const bool insideV =
        y <= py && py <= y + static_cast<float>(textHeight) + static_cast<float>(lineHeight / 2);

    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    int row = 0;
    if (py >= y && lineHeight > 0) {
        row = static_cast<int>(py - y) / lineHeight;
    }
    // Clicks above or below the text go to the first or last line; there is at least one, even for
    // empty text.
    row = std::clamp(row, 0, static_cast<int>(lines.size()) - 1);
    int index = 0;
    for (int i = 0; i < row; ++i) {
        index += static_cast<int>(lines[i].size()) + 1;
    }
    const QString& line = lines[row];
    const QFontMetrics metrics(noteFont(fontFamily, pixelFontSize, text));
    int column = static_cast<int>(line.size());
    for (int i = 0; i <= line.size(); ++i) {
        // The box edge lies half a W before the text, which roughly rounds to the nearer gap. With
        // characters 10 wide and a W of 12, a click 22 pixels into the text gives column 2, and 25
        // gives column 3.
        if (static_cast<float>(metrics.horizontalAdvance(line.left(i))) + left >= px) {
            column = i <= 1 ? 0 : i - 1;
            break;
        }
    }
    cursorIndex = index + column;
    return insideH && insideV;
}

void DisplayStoreEntryScreenNote::Draw(QPainter* painter, float, float scale) {
    if (text.isEmpty() && !toSave) {
        return;
    }
    drawScale = scale;
    float x = anchor.x;
    float y = anchor.y;
    SetUpPos(x, y);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    const QRectF box(x - static_cast<float>(wWidth / 2), y, textWidth + wWidth,
                     textHeight + lineHeight / 2);
    painter->setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(QColor(20, 20, 20, 150));
    painter->drawRoundedRect(box, 10.0, 10.0, Qt::AbsoluteSize);

    bool caretVisible = false;
    if (!id.empty() && annotationview::ActiveEntryId() == id) {
        painter->setOpacity(0.5);
        painter->drawImage(QPoint(static_cast<int>(x - static_cast<float>(wWidth / 2) - 8.0F),
                                  static_cast<int>(y - 8.0F)),
                           closeImage);
        painter->setOpacity(1.0);
        // The blink is counted in draws, not time: with limit 10 the caret shows for 9 draws and
        // hides for 12, with limit 3 for 2 and 5.
        const int limit = annotationview::DisplayLinkRunning() ? 10 : 3;
        if (preEditWidth != 0) {
            caretVisible = true;
            blinkCounter = 0;
        } else {
            ++blinkCounter;
            caretVisible = blinkCounter < limit;
            if (blinkCounter > 2 * limit) {
                blinkCounter = 0;
            }
        }
    }

    if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
        // 4 is OpenGL's default. The setting belongs to the context, and another value left there
        // could shear textures uploaded for the text.
        context->functions()->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }

    const QFont font = noteFont(fontFamily, pixelFontSize, text);
    painter->setFont(font);
    painter->setPen(QPen(BrightnessColour(255)));
    const QFontMetrics metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    // Descenders reach into the half line the box adds at the bottom: y 100 and two lines of 20
    // give baselines 120 and 140 in a box ending at 150.
    int baseline = static_cast<int>(y + static_cast<float>(lineHeight));
    std::vector<int> baselines;
    for (const QString& line : lines) {
        baselines.push_back(baseline);
        painter->drawText(QPoint(static_cast<int>(x), baseline), line);
        baseline += metrics.height();
    }

    if (caretVisible) {
        int lineIndex = 0;
        int column = cursorIndex;
        // Each newline counts as one index. With lines ab and cd, index 2 stays at the end of the
        // first and 3 becomes column 0 of the second; the clamp catches an index past the text.
        while (lineIndex + 1 < lines.size() && column > lines[lineIndex].size()) {
            column -= static_cast<int>(lines[lineIndex].size()) + 1;
            ++lineIndex;
        }
        column = std::clamp(column, 0, static_cast<int>(lines[lineIndex].size()));
        const int cx =
            static_cast<int>(x) + metrics.horizontalAdvance(lines[lineIndex].left(column));
        const int cy = baselines[lineIndex] + lineHeight / 4;
        painter->setPen(
            QPen(QBrush(QColor(r, g, b, 255)), 4, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        if (preEditWidth > 0) {
            painter->drawLine(cx, cy, cx + preEditWidth, cy);
        } else {
            painter->drawLine(cx, cy, cx, cy - lineHeight);
        }
    }
    painter->restore();
}
