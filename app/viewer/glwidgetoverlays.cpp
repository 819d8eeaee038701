// The overlay layers the repaint paints over the image: on-screen messages, the frame-rate
// box, the tracing veil, the canvas mask, subtitles and the asset service's watermark.
#include "app/viewer/glwidget.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/watermark.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/subtitlestyle.h"
#include "app/viewer/viewcontroller.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

//! The rounded box of a notice or of the frame rate, outlined in black.
void drawBox(QPainter& painter, const QRectF& box) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10, Qt::AbsoluteSize);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.fillPath(path, QColor(20, 20, 20, 196));
    painter.drawPath(path);
}

} // namespace

// Reads the percentage under the playlist's lock. The movie pointer is used unchecked, so a
// current item must exist; paintGL asks only when there is media.
float GLWidget::GetCurrentTracingOpacity() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const int opacity = playlist->GetMovie(GetMediaController()->currentMovieId)->tracingOpacity;
    playlist->UnLock();
    return static_cast<float>(opacity);
}

// Lays a white rectangle over the picture, its corners found by projecting (0, 0) and (1, 1). For
// an offscreen target the device flag is set around those two projections only, because the view
// controller is shared with the window's other layers.
void GLWidget::RenderTracingLayer(QPainter& painter, bool offscreenTarget, float opacity) {
    if (0.0F == opacity) {
        return;
    }
    ViewController* view = GetViewController();
    view->outputDeviceMode = offscreenTarget;
    float x0 = 0.0F;
    float y0 = 0.0F;
    float x1 = 1.0F;
    float y1 = 1.0F;
    view->UnNormaliseOnMovie(x0, y0);
    view->UnNormaliseOnMovie(x1, y1);
    view->outputDeviceMode = false;
    // Percent to alpha, cut to a whole number: an opacity of 50 gives about 127.5, so 127.
    const int alpha = static_cast<int>(static_cast<double>(opacity) * 2.55);
    painter.fillRect(QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                           static_cast<int>(y1 - y0)),
                     QColor(255, 255, 255, alpha));
}

// Finds where the picture's corners fall in the window by inverting the view range, the span of
// picture coordinates that the window shows. With viewLeft -0.25, viewRight 1.25 and a width of
// 1200, the left edge is 0.25 / 1.5 * 1200 = 200 and the right one 1000.
void GLWidget::GetCanvasMaskPoints(QPointF& topLeft, QPointF& bottomRight) {
    const double w = width();
    const double h = height();
    const double dx = viewRight - viewLeft;
    const double dy = viewBottom - viewTop;
    // A range without extent cannot be divided by. The window's own corners are returned then, so
    // the mask leaves the window uncovered.
    if (0.0 == dx || 0.0 == dy) {
        topLeft = QPointF(0.0, 0.0);
        bottomRight = QPointF(w, h);
        return;
    }
    // To the nearest pixel: a picture edge on a whole pixel comes out of the float projection
    // a hair below it, and cut off there it would mask the picture's last row or column.
    topLeft = QPointF(std::round((0.0 - viewLeft) / dx * w), std::round((0.0 - viewTop) / dy * h));
    bottomRight =
        QPointF(std::round((1.0 - viewLeft) / dx * w), std::round((1.0 - viewTop) / dy * h));
}

// Blacks out what lies outside the picture, covering what earlier layers drew past its edges. The
// sphere view gets two bars from sphereViewport; a flat picture gets four rectangles from
// GetCanvasMaskPoints.
void GLWidget::RenderCanvasMask(QPainter& painter) {
    const float s = GetDeviceScale();
    if (GetApplicationState()->video360Enabled) {
        const double W = width();
        const double H = height();
        const double u = sphereViewport[0];
        const double v = sphereViewport[1];
        QPainterPath path;
        // The offsets are divided by the device scale to get painter units. A vertical offset
        // means bars above and below, otherwise they stand left and right. The extra 1 covers the
        // fraction lost in the casts: with H 600, v 101 and s 2, the top bar is 50 + 1 high and
        // the lower one starts at 549.
        if (0.0 != v) {
            const int y0 = static_cast<int>(H - v / s);
            path.addRect(QRectF(0, 0, static_cast<int>(W) + 1, static_cast<int>(v / s) + 1));
            path.addRect(QRectF(0, y0, static_cast<int>(W) + 1, static_cast<int>(H) - y0 + 1));
        } else {
            const int x0 = static_cast<int>(W - u / s);
            path.addRect(QRectF(0, 0, static_cast<int>(u / s) + 1, static_cast<int>(H) + 1));
            path.addRect(QRectF(x0, 0, static_cast<int>(W) - x0 + 1, static_cast<int>(H) + 1));
        }
        painter.setPen(QPen());
        painter.fillPath(path, Qt::black);
        return;
    }
    const int W = static_cast<int>(static_cast<float>(width()) * s);
    const int H = static_cast<int>(static_cast<float>(height()) * s);
    QPointF topLeft;
    QPointF bottomRight;
    GetCanvasMaskPoints(topLeft, bottomRight);
    const int top = static_cast<int>(topLeft.y());
    const int left = static_cast<int>(topLeft.x());
    const int bottom = static_cast<int>(bottomRight.y());
    const int right = static_cast<int>(bottomRight.x());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen());
    // Rectangles by their inclusive corners; an empty one paints nothing.
    auto fill = [&painter](int x0, int y0, int x1, int y1) {
        if (x1 >= x0 && y1 >= y0) {
            painter.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), Qt::black);
        }
    };
    // With top 50 the first bar covers rows 0 to 49, and bottom is the first row under the
    // picture. The bars overlap in the window's corners, which does no harm with opaque black.
    fill(0, 0, W - 1, top - 1);
    fill(0, bottom, W - 1, H - 1);
    fill(0, 0, left - 1, H - 1);
    fill(right, 0, W - 1, H - 1);
    painter.restore();
}

void GLWidget::RenderFPS(QPainter& painter, QString const& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    // The glyphs are uploaded as textures, so the row alignment is put back to GL's default of 4
    // before text is drawn.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    drawBox(painter, QRectF(10, 10, w + 20, 2 * h));
    painter.setFont(QFont());
    painter.setPen(QColor(255, 255, 255, 255));
    painter.drawText(20, static_cast<int>(1.25 * h + 10), text);
}

// A non-zero id names a message that a later call can replace or withdraw; messages with id 0 just
// pile up. Old ones are not erased here but backdated to 0, so RenderOnScreenMessage finds them
// expired. An empty text with an id only withdraws. With a timeout of zero or less the call does
// nothing.
void GLWidget::ShowOnScreenMessage(QString& text, int id) {
    if (GetApplicationState()->onScreenMesssageTimeout <= 0) {
        return;
    }
    if (id != 0) {
        for (OnScreenMessage& message : onScreenMessages) {
            if (message.id == id) {
                message.shownAt = 0;
            }
        }
        if (text.isEmpty()) {
            // Taken away at the next paint.
            update();
            return;
        }
    }
    // shownAt holds whole seconds, rounded down: a message queued at 12.9 s is stored as 12 and,
    // with a timeout of 5, expires just after 17.0 s.
    onScreenMessages.push_back(OnScreenMessage{text, id, Now() / 1000});
    DisplayLinkStart(5000);
    update();
}

void GLWidget::ClearOnScreenMessages() {
    if (onScreenMessages.empty()) {
        return;
    }
    onScreenMessages.clear();
    DisplayLinkStart(5000);
    update();
}

void GLWidget::ArmMessageExpiry() {
    if (onScreenMessages.empty()) {
        return;
    }
    // A message stays as it is drawn until its time is up: the viewer is drawn again then,
    // when the paint takes it away, and not at every swap meanwhile.
    const int64_t timeout = GetApplicationState()->onScreenMesssageTimeout;
    int64_t first = onScreenMessages.front().shownAt;
    for (const OnScreenMessage& message : onScreenMessages) {
        first = std::min(first, message.shownAt);
    }
    // The extra millisecond gets past the strict comparison in RenderOnScreenMessage. With first
    // 100, a timeout of 5 and Now() at 101500 the wait is 3501 ms, and at 105.001 s the message is
    // over its time. The clamp keeps the wait between 1 ms and an hour.
    const int64_t wait = (first + timeout) * 1000 + 1 - Now();
    messageExpiry.start(static_cast<int>(std::clamp<int64_t>(wait, 1, 3600000)));
}

// Drops expired messages and stacks the others down the window's right side, in list order. With a
// line height of 20 the boxes are 40 tall and start at 10, 54 and 98, which leaves gaps of 4.
void GLWidget::RenderOnScreenMessage(QPainter& painter) {
    const double timeout = GetApplicationState()->onScreenMesssageTimeout;
    const double now = static_cast<double>(Now()) / 1000.0;
    const int W = geometry().width();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    int y = 10;
    for (auto i = onScreenMessages.begin(); i != onScreenMessages.end();) {
        if (now - static_cast<double>(i->shownAt) > timeout) {
            i = onScreenMessages.erase(i);
            continue;
        }
        const QFontMetrics metrics = painter.fontMetrics();
        const int w = metrics.horizontalAdvance(i->text);
        const int h = metrics.height();
        const int boxWidth = w + 20;
        const int boxX = (W - 1) - 9 - boxWidth;
        drawBox(painter, QRectF(boxX, y, boxWidth, 2 * h));
        painter.setFont(QFont());
        painter.setPen(QColor(255, 255, 255, 255));
        painter.drawText(boxX + 10, static_cast<int>(1.25 * h + y), i->text);
        y = static_cast<int>(2.2 * h + y);
        ++i;
    }
}

// Breaks a paragraph greedily: words join the line while the whole candidate, spaces included,
// still measures within maxWidth. A single word wider than that is kept whole on its own line and
// overhangs. Runs of spaces shrink to one. The result has at least one line, so a blank paragraph
// keeps its height in RenderSubtitles.
QStringList GLWidget::WrapSubtitleParagraph(QString const& paragraph, QFontMetricsF const& metrics,
                                            double maxWidth) {
    QStringList lines;
    if (paragraph.isEmpty()) {
        return {QString()};
    }
    const QStringList words = paragraph.split(QChar(' '), Qt::SkipEmptyParts);
    QString current;
    for (const QString& word : words) {
        if (current.isEmpty()) {
            current = word;
            continue;
        }
        const QString candidate = current + ' ' + word;
        if (metrics.horizontalAdvance(candidate) <= maxWidth) {
            current = candidate;
        } else {
            lines.append(current);
            current = word;
        }
    }
    if (!current.isEmpty()) {
        lines.append(current);
    }
    if (lines.isEmpty()) {
        lines.append(QString());
    }
    return lines;
}

// Lays the frame's text out inside the projected picture, so margins and wrapping follow its size
// in the window. The lines are counted up from the bottom margin: more lines move the first one
// up, not the last one down.
void GLWidget::RenderSubtitles(QPainter& painter, SubtitleStyle const& style) {
    MediaController* media = GetMediaController();
    const unsigned int item = media->currentMovieId;
    if (MovieIndex_Invalid == item) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const QString text = playlist->GetMovie(item)->SubtitleTextForFrame(media->GetCurrentFrame());
    playlist->UnLock();
    if (text.isEmpty()) {
        return;
    }
    ViewController* view = GetViewController();
    float fx0 = 0.0F;
    float fy0 = 0.0F;
    float fx1 = 1.0F;
    float fy1 = 1.0F;
    view->UnNormaliseOnMovie(fx0, fy0);
    view->UnNormaliseOnMovie(fx1, fy1);
    const double x0 = fx0;
    const double y0 = fy0;
    const double iw = static_cast<double>(fx1) - x0;
    const double ih = static_cast<double>(fy1) - y0;
    QFont font = style.font;
    if (style.fontHeightFraction > 0.0) {
        // The fraction is of the picture's projected height: 0.05 of 1080 gives 54 pixels. The
        // floor of 1 is there because Qt rejects a pixel size of zero.
        font.setPixelSize(std::max(1, static_cast<int>(std::round(style.fontHeightFraction * ih))));
    }
    const QFontMetricsF metrics(font);
    // A margin of zero or less selects a share of the picture: 5 percent at each side, 6 percent
    // at the bottom. At 1920 wide that leaves 1920 - 2 * 96 = 1728 for wrapping.
    const double m = style.sideMargin > 0.0 ? style.sideMargin : 0.05 * iw;
    const double b = style.bottomMargin > 0.0 ? style.bottomMargin : 0.06 * ih;
    const double wrapWidth = std::max(iw - 2.0 * m, 1.0);
    QStringList lines;
    for (const QString& paragraph : text.split(QChar('\n'))) {
        lines.append(WrapSubtitleParagraph(paragraph, metrics, wrapWidth));
    }
    const double lh = metrics.height() * style.lineSpacing;
    const double top = y0 + ih - b - static_cast<double>(lines.size()) * lh;
    QPainterPath path;
    // With the default odd-even rule, glyphs that overlap would cut holes in each other.
    path.setFillRule(Qt::WindingFill);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) {
            continue;
        }
        const double w = metrics.horizontalAdvance(lines[i]);
        const double x = x0 + 0.5 * (iw - w);
        path.addText(QPointF(x, top + i * lh + metrics.ascent()), font, lines[i]);
    }
    if (path.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (style.outlineWidth > 0.0) {
        // The pen is centred on the glyph edge and the fill afterwards covers the inner half, so
        // an outlineWidth of 2 needs a pen of 4 to show 2 outside the letters.
        painter.strokePath(path, QPen(style.outlineColour, 2.0 * style.outlineWidth, Qt::SolidLine,
                                      Qt::RoundCap, Qt::RoundJoin));
    }
    painter.fillPath(path, QBrush(style.textColour));
    painter.restore();
}

// Local assets carry no mark. In a share session the mark's show flag decides alone; outside one,
// proxiesOnly must be set as well.
bool GLWidget::WaterMarkDue(std::string const& assetId) {
    if (IsLocalAssetId(assetId)) {
        return false;
    }
    Mirelo* mirelo = MireloInstance();
    const WaterMark& mark = mirelo->waterMark;
    if (mirelo->InShareSession()) {
        return mark.show;
    }
    return mark.show && mark.proxiesOnly;
}

void GLWidget::unNornmalisePointForWatermark(float& x, float& y, bool onView) {
    if (onView) {
        GetViewController()->UnNormaliseOnView(x, y);
    } else {
        unNornmalisePointOnMovie(x, y);
    }
}

// Draws the optional title and the message lines centred on one x, with y as the running baseline.
// The position picks the anchor: the picture's or view's top edge, its bottom edge, or the middle
// for other values. The current item must exist, since its zoom goes into the font size.
void GLWidget::RenderWaterMark(WaterMark& mark, QPainter& painter, bool onView) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const float zoom =
        playlist->GetMovie(GetMediaController()->currentMovieId)->GetZoomModifier().zoomFactor();
    playlist->UnLock();
    QFont font;
    font.setPointSizeF(std::max(1.0F, GetViewController()->ConvertToPixelWidthF(18, zoom)));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double lh = metrics.height();
    const bool titleLine = !mark.title.empty() || mark.appendUserName;
    // Splitting an empty string would give one empty line, which would then count in the height
    // and in the test for nothing to draw.
    const QStringList message =
        mark.message.empty()
            ? QStringList()
            : QString::fromStdString(mark.message).replace("\r\n", "\n").split(QChar('\n'));
    float ax = 0.5F;
    float ay = 0.5F;
    double y = 0.0;
    if ("top" == mark.position) {
        ay = 0.0F;
        unNornmalisePointForWatermark(ax, ay, onView);
        y = ay + 1.25 * lh;
    } else if ("bottom" == mark.position) {
        if (!titleLine && message.isEmpty()) {
            painter.restore();
            return;
        }
        ay = 1.0F;
        unNornmalisePointForWatermark(ax, ay, onView);
        y = ay;
        if (titleLine) {
            // The block is lifted before it is drawn downwards. With lh 20, an edge at 1000, a
            // title and two message lines, y goes from 1000 to 975 and 935, and the half line
            // taken off below makes it 925.
            y -= 1.25 * lh;
        }
        if (!message.isEmpty()) {
            y -= static_cast<double>(message.size()) * lh;
        }
    } else {
        unNornmalisePointForWatermark(ax, ay, onView);
        y = ay;
    }
    y -= 0.5 * lh;
    auto drawLine = [&](const QString& line) {
        const double x = ax - 0.5 * metrics.horizontalAdvance(line);
        painter.setPen(QColor(0, 0, 0, mark.shadow));
        painter.drawText(QPointF(x + 2, y + 2), line);
        painter.setPen(QColor(mark.red, mark.green, mark.blue, mark.alpha));
        painter.drawText(QPointF(x, y), line);
    };
    if (titleLine) {
        QString title = QString::fromStdString(mark.title);
        if (mark.appendUserName) {
            ApplicationState* state = GetApplicationState();
            const std::string user = MireloInstance()->InShareSession() ? state->mireloShareURLUser
                                                                        : state->mireloUsername;
            if (!title.isEmpty()) {
                title += ", ";
            }
            title += QString::fromStdString(user);
        }
        drawLine(title);
        y += 1.25 * lh;
    }
    for (const QString& line : message) {
        drawLine(line);
        y += 1.25 * lh;
    }
    painter.restore();
}

// Outlines the selected entry at its place in the window, with handles if it can be resized. The
// caller has checked that selectEntry is set. A selection belonging to another frame or item is
// cleared here rather than drawn.
void GLWidget::paintSelection(QPainter& painter, unsigned int itemId) {
    ViewController* view = GetViewController();
    DisplayStoreEntrySelect* select = view->selectEntry;
    int frame = -1;
    int duration = 0;
    view->SetFrameAndDurationWithRange(frame, duration);
    if (select->frameNumber != frame || select->movieId != itemId) {
        view->ClearSelectDisplayStoreEntry();
        return;
    }
    if (view->ZoomBoxValid()) {
        // The zoom box is drawn in the selection's place.
        return;
    }
    DisplayStoreEntryBase* entry = GetDisplayStore()->GetDisplayEntry(select->selectedId);
    if (!entry) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(itemId);
    const bool flipped = movie->flipped;
    const bool flopped = movie->flopped;
    playlist->UnLock();
    // The stored entry itself is mirrored to match the picture and mirrored back at the end. A
    // return added in between would leave the entry turned.
    if (flipped) {
        entry->flip();
    }
    if (flopped) {
        entry->flop();
    }
    const QRectF box = entry->boundingBox;
    float x1 = static_cast<float>(box.x());
    float y1 = static_cast<float>(box.y());
    float x2 = static_cast<float>(box.x() + box.width());
    float y2 = static_cast<float>(box.y() + box.height());
    view->UnNormaliseOnMovie(x1, y1);
    view->UnNormaliseOnMovie(x2, y2);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    if (entry->resizable()) {
        // Handles sit outside the box, on the side each corner faces.
        const bool p1Left = x1 <= x2;
        const bool p1Top = y1 <= y2;
        auto handle = [&painter](float x, bool outLeft, float y, bool outTop) {
            const int ix = static_cast<int>(x);
            const int iy = static_cast<int>(y);
            painter.fillRect(QRect(outLeft ? ix - 10 : ix, outTop ? iy - 10 : iy, 10, 10),
                             Qt::white);
        };
        // A box from (100, 100) to (300, 200) gets handles at (90, 90), (300, 90), (90, 200) and
        // (300, 200). If the corners arrive swapped, the outward sides swap with them.
        handle(x1, p1Left, y1, p1Top);
        handle(x2, !p1Left, y1, p1Top);
        handle(x1, p1Left, y2, !p1Top);
        handle(x2, !p1Left, y2, !p1Top);
    }
    if (flipped) {
        entry->flip();
    }
    if (flopped) {
        entry->flop();
    }
}
