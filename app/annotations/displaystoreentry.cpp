/*
 * Gives annotation entries their behaviour: whether they show on a frame and in a view, how they
 * are mirrored, moved and measured, and how their bounds stay in step with their points. Points
 * are held normalised to the movie, and annotationview::UnNormaliseOnMovie converts them where
 * distances or corners in the view are needed. Edits to a stroke or two-corner shape drop its
 * cached path and adjust its bounding box in the same call, so neither describes old points.
 * Brightness and the eraser's change flag come from the shared DisplayStore, the 360-degree view
 * and default font from ApplicationState, and text changes go out through Reviziz.
 * ValidateDisplayEntry checks a finished entry and neither changes nor deletes it.
 */
#include "app/annotations/displaystoreentry.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/core/platform.h"
#include "app/reviewsync/reviziz.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QUuid>

#include <cmath>
#include <ctime>

// The application's resource bundle lives in a static library: register it before first use.
static void initAnnotationResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper has to stay at file
    // level.
    Q_INIT_RESOURCE(annotations);
}

// Base

void DisplayStoreEntryBase::Draw(QPainter*, float, float) {}

// A reset entry counts as still to be saved and belongs to no comment. Its line width of -1 is the
// lowest value ValidateDisplayEntry accepts.
void DisplayStoreEntryBase::Reset() {
    lineWidth = -1;
    r = 0;
    g = 0;
    b = 0;
    layer = 0;
    id.clear();
    frameNumber = -1;
    frameDuration = 0;
    movieId = 0xFFFFFFFFU;
    timeStamp = 0;
    cachedPath = QPainterPath();
    boundingBox = QRectF(0.0, 0.0, 0.0, 0.0);
    toSave = true;
    mireloSegmentId.clear();
}

// Both ends count: frame 10 with duration 5 covers 10 to 15, six frames, and duration 0 covers
// just its own frame.
bool DisplayStoreEntryBase::inFrameDuration(int frame) {
    return frameNumber <= frame && frame <= frameNumber + frameDuration;
}

bool DisplayStoreEntryBase::Is360Drawing() {
    return xRotation != DisplayStoreUnsetRotation || yRotation != DisplayStoreUnsetRotation;
}

// True means do not draw. Compare mode hides the entry whatever its layer, and otherwise the layer
// must match before the camera is looked at.
bool DisplayStoreEntryBase::VetoRender(float xRot, float yRot, int viewLayer) {
    if (annotationview::InCompareMode()) {
        return true;
    }
    if (layer != viewLayer) {
        return true;
    }
    const bool xSet = xRotation != DisplayStoreUnsetRotation;
    const bool ySet = yRotation != DisplayStoreUnsetRotation;
    ApplicationState* state = GetApplicationState();
    // In the flat view an entry with both rotations set is hidden, as it was drawn for a
    // 360-degree camera.
    if (!state->video360Enabled) {
        return xSet && ySet;
    }
    if (!xSet || !ySet) {
        return true;
    }
    // Rotations are floats and match within 0.001: 10.0005 against 10 is drawn, 10.01 is not. The
    // field of view has to be equal.
    const bool xSame = xRot == xRotation || std::fabs(xRot - xRotation) < 0.001F;
    const bool ySame = yRot == yRotation || std::fabs(yRot - yRotation) < 0.001F;
    return !(xSame && ySame && state->video360FOV == fieldOfView);
}

// Clearing the text makes the next DisplayTimeStamp call format the new time instead of returning
// the cached one.
void DisplayStoreEntryBase::UpdateTimeStamp() {
    timeStamp = static_cast<int64_t>(timeOfDayInSeconds());
    timeStampText.clear();
}

// Formats in local time on the first call and keeps the result, so repeated calls cost no
// conversion.
std::string DisplayStoreEntryBase::DisplayTimeStamp() {
    if (timeStampText.empty()) {
        const time_t seconds = static_cast<time_t>(timeStamp);
        tm local = {};
        localtime_r(&seconds, &local);
        char buffer[80];
        strftime(buffer, sizeof(buffer), "%d-%m-%Y %H:%M:%S", &local);
        timeStampText = buffer;
    }
    return timeStampText;
}

QColor DisplayStoreEntryBase::BrightnessColour(int alpha) const {
    const int p = GetDisplayStore()->annotationBrightness;
    if (p == 100) {
        return QColor(r, g, b, alpha);
    }
    // Multiplying before dividing matters in integer arithmetic: 255 at 50 percent gives 12750 /
    // 100 = 127, while 50 / 100 first would give 0. Alpha is not scaled.
    return QColor(r * p / 100, g * p / 100, b * p / 100, alpha);
}

// Two-corner shapes

void DisplayStoreEntryQuad::updateBoundingBox() {
    // The box runs from p1 to p2 without sorting them, so its size can be negative: p1 (0.6, 0.2)
    // and p2 (0.4, 0.5) give width -0.2 and height 0.3.
    boundingBox = QRectF(static_cast<double>(p1.x), static_cast<double>(p1.y),
                         static_cast<double>(p2.x) - static_cast<double>(p1.x),
                         static_cast<double>(p2.y) - static_cast<double>(p1.y));
}

void DisplayStoreEntryQuad::setP1X(float value) {
    p1.x = value;
    cachedPath = QPainterPath();
    updateBoundingBox();
}

void DisplayStoreEntryQuad::setP1Y(float value) {
    p1.y = value;
    cachedPath = QPainterPath();
    updateBoundingBox();
}

void DisplayStoreEntryQuad::setP2X(float value) {
    p2.x = value;
    cachedPath = QPainterPath();
    updateBoundingBox();
}

void DisplayStoreEntryQuad::setP2Y(float value) {
    p2.y = value;
    cachedPath = QPainterPath();
    updateBoundingBox();
}

void DisplayStoreEntryQuad::setP1(LinePoint& value) {
    p1 = value;
    cachedPath = QPainterPath();
    updateBoundingBox();
}

void DisplayStoreEntryQuad::setP2(LinePoint& value) {
    p2 = value;
    cachedPath = QPainterPath();
    updateBoundingBox();
}

void DisplayStoreEntryQuad::flip() {
    p1.y = 1.0F - p1.y;
    p2.y = 1.0F - p2.y;
    cachedPath = QPainterPath();
    updateBoundingBox();
}

void DisplayStoreEntryQuad::flop() {
    p1.x = 1.0F - p1.x;
    p2.x = 1.0F - p2.x;
    cachedPath = QPainterPath();
    updateBoundingBox();
}

// Handle 1 moves the whole shape, 2 moves p1 and 5 moves p2; 3 and 4 move the two mixed corners,
// (p2.x, p1.y) and (p1.x, p2.y). The delta is a reference that may be one of this shape's own
// corners, so its values are copied before anything is written, and handles 1, 2 and 5 leave such
// a corner where it is.
void DisplayStoreEntryQuad::updateWithDelta(LinePoint& delta, int handle) {
    const float dx = delta.x;
    const float dy = delta.y;
    switch (handle) {
        case 1:
            if (&delta != &p1) {
                p1.x += dx;
                p1.y += dy;
            }
            if (&delta != &p2) {
                p2.x += dx;
                p2.y += dy;
            }
            break;
        case 2:
            if (&delta != &p1) {
                p1.x += dx;
                p1.y += dy;
            }
            break;
        case 3:
            p2.x += dx;
            p1.y += dy;
            break;
        case 4:
            p1.x += dx;
            p2.y += dy;
            break;
        case 5:
            if (&delta != &p2) {
                p2.x += dx;
                p2.y += dy;
            }
            break;
        default:
            break;
    }
    cachedPath = QPainterPath();
    updateBoundingBox();
}

void DisplayStoreEntryQuad::viewCorners(float& x1, float& y1, float& x2, float& y2) {
    x1 = p1.x;
    y1 = p1.y;
    x2 = p2.x;
    y2 = p2.y;
    annotationview::UnNormaliseOnMovie(x1, y1);
    annotationview::UnNormaliseOnMovie(x2, y2);
}

// The cast drops the fraction towards zero, so 12.9 becomes 12 and -0.5 becomes 0; the results are
// whole numbers held in doubles.
void DisplayStoreEntryQuad::truncatedViewCorners(double& x1, double& y1, double& x2, double& y2) {
    float fx1 = 0.0F, fy1 = 0.0F, fx2 = 0.0F, fy2 = 0.0F;
    viewCorners(fx1, fy1, fx2, fy2);
    x1 = static_cast<int>(fx1);
    y1 = static_cast<int>(fy1);
    x2 = static_cast<int>(fx2);
    y2 = static_cast<int>(fy2);
}

// Strokes

DisplayStoreEntryLine::DisplayStoreEntryLine(int lineKind)
    : kind(lineKind) {
    typeCode = DrawingToolPencil;
    // The inverted box, left edge at 1 and right edge at 0, marks a stroke without points. The
    // first point within 0 to 1 collapses it onto itself in growBox.
    boundingBox = QRectF(1.0, 1.0, -1.0, -1.0);
}

void DisplayStoreEntryLine::flip() {
    for (auto& point : points) {
        point.y = 1.0F - point.y;
    }
    // The same area is kept with a negated height: y 0.2 and height 0.3 become y 0.8 and height
    // -0.3, which still spans 0.5 to 0.8. A second flip restores the sign.
    boundingBox =
        QRectF(boundingBox.x(), 1.0 - boundingBox.y(), boundingBox.width(), -boundingBox.height());
    cachedPath = QPainterPath();
}

void DisplayStoreEntryLine::flop() {
    for (auto& point : points) {
        point.x = 1.0F - point.x;
    }
    boundingBox =
        QRectF(1.0 - boundingBox.x(), boundingBox.y(), -boundingBox.width(), boundingBox.height());
    cachedPath = QPainterPath();
}

// The delta may refer to one of the stroke's own points, so it is copied first; otherwise the
// points after it could be moved by a changed amount. Shifting the box avoids measuring the points
// again.
void DisplayStoreEntryLine::updateWithDelta(LinePoint& delta, int) {
    const float dx = delta.x;
    const float dy = delta.y;
    for (auto& point : points) {
        if (&point != &delta) {
            point.x += dx;
            point.y += dy;
        }
    }
    cachedPath = QPainterPath();
    boundingBox.translate(dx, dy);
}

// From the empty box, a first point (0.3, 0.4) moves the left edge to 0.3 and sets the width to 0;
// the height becomes -0.6 and then 0 once the top edge moves to 0.4. The horizontal tests rely on
// the left edge being moved before the width is compared.
void DisplayStoreEntryLine::growBox(float x, float y) {
    // setX and setY move one edge and keep the opposite one, so the size grows by as much.
    if (boundingBox.x() > x) {
        boundingBox.setX(x);
    }
    if (x > boundingBox.x() + boundingBox.width()) {
        boundingBox.setWidth(x - boundingBox.x());
    }
    if (y > boundingBox.y() + boundingBox.height()) {
        boundingBox.setHeight(y - boundingBox.y());
    }
    if (boundingBox.y() > y) {
        boundingBox.setY(y);
    }
}

// Returns false, leaving the stroke untouched, when the point is too near the last one. The
// distance is taken in view coordinates, so the same normalised step can pass when zoomed in and
// be dropped when zoomed out.
bool DisplayStoreEntryLine::AddPointToLine(float x, float y, float pressure) {
    if (!points.empty()) {
        float lastX = points.back().x;
        float lastY = points.back().y;
        float newX = x;
        float newY = y;
        annotationview::UnNormaliseOnMovie(lastX, lastY);
        annotationview::UnNormaliseOnMovie(newX, newY);
        const float d = std::hypot(newX - lastX, newY - lastY);
        // The first ten points need a step of more than 1, which keeps the start of a stroke
        // detailed; later ones need more than 5, which limits the point count.
        const float threshold = points.size() > 9 ? 5.0F : 1.0F;
        if (d <= threshold) {
            return false;
        }
    }
    growBox(x, y);
    points.push_back(LinePoint{pressure, x, y});
    cachedPath = QPainterPath();
    if (kind == 1) {
        // An eraser changes how the settled drawings look.
        DisplayStore* store = GetDisplayStore();
        store->changed = true;
        store->ClearAllActiveEntries();
    }
    return true;
}

// The length is in view coordinates, so it depends on the current view: view points (0, 0), (3, 4)
// and (3, 10) give 5 + 6 = 11. Fewer than two points give 0.
float DisplayStoreEntryLine::GetLength() {
    // Every segment counts, so a short stroke of few points is measured as it is drawn.
    float length = 0.0F;
    for (size_t i = 1; i < points.size(); ++i) {
        float x0 = points[i - 1].x;
        float y0 = points[i - 1].y;
        float x1 = points[i].x;
        float y1 = points[i].y;
        annotationview::UnNormaliseOnMovie(x0, y0);
        annotationview::UnNormaliseOnMovie(x1, y1);
        length += std::hypot(x1 - x0, y1 - y0);
    }
    return length;
}

DisplayStoreEntryLaser::DisplayStoreEntryLaser()
    : DisplayStoreEntryLine(2) {
    // Replaces the pencil code that the base constructor has just set.
    typeCode = DrawingToolLaser;
}

// Stamps the end in milliseconds of the laser's own timer; the stroke itself is not changed or
// deleted here.
void DisplayStoreEntryLaser::EndLaser() {
    endTime = timer.getNowInMilliSec();
}

// Selection

void DisplayStoreEntrySelect::flip() {
    boundingBox =
        QRectF(boundingBox.x(), 1.0 - boundingBox.y(), boundingBox.width(), -boundingBox.height());
}

void DisplayStoreEntrySelect::flop() {
    boundingBox =
        QRectF(1.0 - boundingBox.x(), boundingBox.y(), -boundingBox.width(), boundingBox.height());
}

// Text annotations

QImage DisplayStoreEntryScreenNote::closeImage;

DisplayStoreEntryScreenNote::DisplayStoreEntryScreenNote() {
    ApplicationState* state = GetApplicationState();
    fontSize = state->screenNoteFontSize;
    fontFamily = state->screenNoteFont;
    // The close image is static, so the first text annotation built makes it for all later ones.
    // An image left clear for lack of a GUI application is not null either, and therefore stays.
    if (closeImage.isNull()) {
        QImage image(20, 20, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so it is cleared before the icon is drawn over
        // it.
        image.fill(0);
        // Rendering needs the GUI application; a program without one keeps a clear box.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            initAnnotationResources();
            QSvgRenderer renderer(QStringLiteral(":/Resources/noteclose.svg"));
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
        }
        closeImage = image;
    }
}

// The anchor moves to the mirrored place and the flag records that the text is mirrored, so a
// second flip undoes both.
void DisplayStoreEntryScreenNote::flip() {
    anchor.y = 1.0F - anchor.y;
    verticalMirror = !verticalMirror;
}

void DisplayStoreEntryScreenNote::flop() {
    anchor.x = 1.0F - anchor.x;
    horizontalMirror = !horizontalMirror;
}

void DisplayStoreEntryScreenNote::SetNote(QString& value) {
    text = value;
    layoutDirty = true;
}

void DisplayStoreEntryScreenNote::UpdateObjectText() {
    Reviziz* review = GetReviziz();
    if (review->connected) {
        review->SendDisplayEntry(this, false);
    }
}

// The whole entry is handed to the review session, not just its text, so position, font and colour
// travel the same way.
void DisplayStoreEntryScreenNote::UpdateObjectPosFontAndColour() {
    UpdateObjectText();
}

// Frame notes

DisplayStoreEntryNote::DisplayStoreEntryNote()
    : id(QUuid::createUuid().toString()) {}

// Without a thumbnail the caller gets one shared empty image, so the returned reference must not
// be written to.
QImage& DisplayStoreEntryNote::getThumbnail(int width, int height) {
    static QImage empty;
    if (thumbnail.isNull()) {
        return empty;
    }
    if (thumbnail.width() == width && thumbnail.height() == height) {
        return thumbnail;
    }
    for (auto& [w, h, image] : scaledThumbnails) {
        if (w == width && h == height) {
            return image;
        }
    }
    // The copy is filed under the size asked for, not the size it ends up with: a 400 by 200
    // thumbnail asked for at 100 by 100 scales to 100 by 50, and a lookup by its real size would
    // miss it and scale again each time.
    scaledThumbnails.emplace_back(
        width, height,
        thumbnail.scaled(QSize(width, height), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return std::get<2>(scaledThumbnails.back());
}

// Checks of entries from outside

namespace {

constexpr size_t maxPoints = 100000;
// Normalised points may lie well outside the 0 to 1 frame, up to 100 on either side.
constexpr float maxCoordinate = 100.0F;
constexpr int maxLineWidth = 1000;
constexpr int maxFontSize = 1000;
constexpr int maxTextLength = 100000;

bool coordinateOk(float value) {
    return std::isfinite(value) && std::fabs(value) <= maxCoordinate;
}

bool pointOk(const LinePoint& point) {
    return coordinateOk(point.x) && coordinateOk(point.y) && std::isfinite(point.pressure) &&
           point.pressure >= 0.0F && point.pressure <= 1.0F;
}

// The unset value is compared first, so it passes whatever the range test would say of it.
bool rotationOk(float value) {
    return value == DisplayStoreUnsetRotation ||
           (std::isfinite(value) && std::fabs(value) <= 100000.0F);
}

} // namespace

// Stops at the first failed check and writes the reason to `why`, which is left as it was on
// success. The checks common to all entries come before those of the concrete class.
bool ValidateDisplayEntry(DisplayStoreEntryBase* entry, QString& why) {
    if (!entry) {
        why = QStringLiteral("no entry");
        return false;
    }
    for (int c : {entry->r, entry->g, entry->b}) {
        if (c < 0 || c > 255) {
            why = QStringLiteral("colour component %1 out of range").arg(c);
            return false;
        }
    }
    // Widths of 0 and -1 pass; -1 is what Reset leaves.
    if (entry->lineWidth < -1 || entry->lineWidth > maxLineWidth) {
        why = QStringLiteral("line width %1 out of range").arg(entry->lineWidth);
        return false;
    }
    if (entry->frameDuration < 0) {
        why = QStringLiteral("negative frame duration");
        return false;
    }
    if (!rotationOk(entry->xRotation) || !rotationOk(entry->yRotation) || entry->fieldOfView < 1 ||
        entry->fieldOfView > 360) {
        why = QStringLiteral("bad 360-degree camera");
        return false;
    }
    // Lasers derive from the stroke class and are checked here too. A stroke without points
    // passes, and the count is tested before the loop so that an oversized stroke is refused
    // without walking it. An entry of none of the three classes gets just the common checks.
    if (auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry)) {
        if (line->points.size() > maxPoints) {
            why = QStringLiteral("%1 points").arg(line->points.size());
            return false;
        }
        for (const auto& point : line->points) {
            if (!pointOk(point)) {
                why = QStringLiteral("bad stroke point");
                return false;
            }
        }
    } else if (auto* quad = dynamic_cast<DisplayStoreEntryQuad*>(entry)) {
        if (!pointOk(quad->p1) || !pointOk(quad->p2)) {
            why = QStringLiteral("bad corner");
            return false;
        }
    } else if (auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(entry)) {
        if (!pointOk(note->anchor)) {
            why = QStringLiteral("bad text position");
            return false;
        }
        if (note->fontSize < 0 || note->fontSize > maxFontSize) {
            why = QStringLiteral("font size %1 out of range").arg(note->fontSize);
            return false;
        }
        if (note->text.size() > maxTextLength) {
            why = QStringLiteral("text too long");
            return false;
        }
    }
    return true;
}
