/*
 * Draws the timeline bar into the viewer with a painter and turns pointer events on it into seeks,
 * in/out range changes and hover previews, leaving the frame arithmetic and the shared drawing to
 * the `timelinebar` functions. Painting comes first: `DrawFrameMarkers` rebuilds the comment
 * markers and places the in and out handles, and `ButtonPressed` tests the pointer against what
 * the last paint left. A press sets the drag flags, `MouseMoved` acts on them and `ButtonReleased`
 * drops the handle flags. The viewer's size and the control height come from callbacks that may be
 * unset.
 */
#include "app/sidepanel/fullscreencontroltimeline.h"

#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/tintcache.h"
#include "app/media/mediacontroller.h"
#include "app/sidepanel/fullscreencontrolelements.h"
#include "app/sidepanel/timelinebar.h"

#include <QPainter>
#include <QSinglePointEvent>

namespace {

bool bothVisualTimelineSettings() {
    const ApplicationState* state = GetApplicationState();
    return state->visualTimelineShow && state->visualTimelineShowFullscreen;
}

} // namespace

// The dot has the markers' size, 12 by 16, so it can be drawn at a marker's own position to cover
// it exactly.
FullScreenControlTimeline::FullScreenControlTimeline()
    : inHandleImage(":/Resources/inhandle.svg")
    , outHandleImage(":/Resources/outhandle.svg")
    , currentFrameDot(timelinebar::currentFrameDot(QSize(12, 16))) {}

FullScreenControlTimeline::~FullScreenControlTimeline() {
    deleteMarkers();
}

// The list owns its buttons through raw pointers. It is emptied after the deletes, so neither the
// next paint nor the destructor frees a button twice.
void FullScreenControlTimeline::deleteMarkers() {
    for (FullScreenControlButton* marker : markers) {
        delete marker;
    }
    markers.clear();
}

QSize FullScreenControlTimeline::viewerSize() const {
    const auto& size = timelinebar::GetEntries().viewerSize;
    // Without a callback the size is Qt's invalid one, -1 by -1, which `barWidth` turns into 0.
    return size ? size() : QSize();
}

int FullScreenControlTimeline::barWidth() const {
    // Matches the width of `SliderContentRect`, whose corners are both inclusive: for a viewer
    // 1000 wide it runs from 8 to 992, which is 985 pixels.
    return std::max(0, viewerSize().width() - 15);
}

QRect FullScreenControlTimeline::SliderContentRect() {
    const QSize size = viewerSize();
    const auto& height = timelinebar::GetEntries().controlBackgroundHeight;
    // A viewer 600 high with 80 pixels of controls puts the bar on rows 520 to 534. With no height
    // callback the top falls on the viewer's bottom edge.
    const int top = size.height() - (height ? height() : 0);
    return QRect(QPoint(8, top), QPoint(size.width() - 8, top + 14));
}

void FullScreenControlTimeline::Paint(QPainter& painter) {
    const auto& widgetVisible = timelinebar::GetEntries().timelineWidgetVisible;
    if (widgetVisible && widgetVisible()) {
        return;
    }
    // The order is the stacking: cached frames go over the background, markers and handles over
    // both.
    DrawBackGroundAndPlayPosition(painter);
    DrawCachedFrames(painter);
    DrawFrameMarkers(painter);
}

void FullScreenControlTimeline::DrawBackGroundAndPlayPosition(QPainter& painter) {
    timelinebar::drawBackgroundAndPlayPosition(painter, {8, barWidth(), SliderContentRect().top(),
                                                         QColor(102, 102, 102).darker(150), false});
}

void FullScreenControlTimeline::DrawCachedFrames(QPainter& painter) {
    timelinebar::drawCachedFrames(painter, {8, barWidth(), SliderContentRect().top(), {}});
}

void FullScreenControlTimeline::DrawFrameMarkers(QPainter& painter) {
    MediaController* media = GetMediaController();
    const int top = SliderContentRect().top();
    const int frames = media->GetNumberOfFrames();
    const int current = media->GetCurrentFrame();
    const float k = timelinebar::positionScale(barWidth(), frames);
    // The markers are made anew on each paint, so they follow the current comments and viewer
    // width. Pointers to them must not be kept across a paint.
    deleteMarkers();
    for (const timelinebar::Marker& mark : timelinebar::markers()) {
        const int x = timelinebar::toPixel(k * static_cast<float>(mark.frame));
        auto* marker = new FullScreenControlButton(x, top + 14, 12, 16, "", "");
        marker->pixmap = TintCache::tintedPixmap(mark.path, QSize(12, 16), mark.colour);
        // `ButtonPressed` reads this frame back to know where a click on the marker leads.
        marker->data = mark.frame;
        markers.push_back(marker);
        marker->Paint(painter);
        if (mark.frame == current) {
            painter.drawImage(QPoint(x, top + 14), currentFrameDot);
        }
    }
    // The handles are placed and drawn only with media loaded and playback stopped.
    if (media->IsMediaPlaying() || !media->HasMedia()) {
        return;
    }
    int inPosition = 0;
    int outPosition = 0;
    timelinebar::handleFrames(inPosition, outPosition);
    // Both handles start 8 pixels above the bar. With in and out on the same frame their left
    // edges are still 10 pixels apart (-1 and +9), so each can be grabbed.
    inHandleRect =
        QRect(QPoint(timelinebar::toPixel(static_cast<float>(inPosition) * k) - 1, top - 8),
              inHandleImage.size());
    outHandleRect =
        QRect(QPoint(timelinebar::toPixel(static_cast<float>(outPosition) * k) + 9, top - 8),
              inHandleImage.size());
    painter.drawImage(inHandleRect, inHandleImage);
    painter.drawImage(outHandleRect, outHandleImage);
}

bool FullScreenControlTimeline::ButtonPressed(QSinglePointEvent* event) {
    const QPoint p = ApplicationController::EventGetPos(event);
    // The handles reach into the band tested further down, so they are tried before the markers
    // and the bar. While one is being dragged the other cannot start a drag.
    if (inHandleRect.contains(p) && !outHandleDragging) {
        dragging = true;
        inHandleDragging = true;
        return true;
    }
    if (outHandleRect.contains(p) && !inHandleDragging) {
        dragging = true;
        outHandleDragging = true;
        return true;
    }
    MediaController* media = GetMediaController();
    for (FullScreenControlButton* marker : markers) {
        if (marker->ButtonPressed(event)) {
            const int frame = marker->data.toInt();
            timelinebar::scrub(frame);
            timelinebar::showNoteDrawings(frame);
            return true;
        }
    }
    // The bar takes presses 10 pixels above and below its 15 rows, which makes it easier to hit.
    const QRect band = SliderContentRect().adjusted(0, -10, 0, 10);
    if (!band.contains(p)) {
        return false;
    }
    // With both settings on, the press is taken but neither seeks nor starts a drag.
    if (bothVisualTimelineSettings()) {
        return true;
    }
    // A drag with neither handle flag set is a scrub; `MouseMoved` tells the three kinds apart
    // that way.
    dragging = true;
    const int frames = media->GetNumberOfFrames();
    const int frame = timelinebar::frameAt(frames, barWidth(), p.x());
    // With the frame held to the media, outside [in, out] means beyond a set point.
    timelinebar::clearRangeOutside(frame);
    media->SendSetPlayState(media->GetUnmodifiedPlaySpeed(), frame, true);
    timelinebar::clearPreview();
    return true;
}

bool FullScreenControlTimeline::MouseMoved(QSinglePointEvent* event) {
    const QPoint p = ApplicationController::EventGetPos(event);
    MediaController* media = GetMediaController();
    const int frames = media->GetNumberOfFrames();
    // The left button must be the only one held; with another one down as well, the move ends the
    // drag below.
    if (Qt::LeftButton == event->buttons() && dragging) {
        const int frame = timelinebar::frameAt(frames, barWidth(), p.x());
        const int current = media->GetCurrentFrame();
        const int in = media->GetInPoint();
        const int out = media->GetOutPoint();
        if (inHandleDragging) {
            // An unset out point (-1) is replaced by the current frame. With none set and the
            // current frame at 120, dragging to 100 gives the range 100 to 120, while dragging to
            // 120 or beyond clears it.
            const int hi = -1 != out ? out : current;
            if (hi <= frame) {
                media->ClearInOutPoints();
            } else {
                media->SetInOutPoint(frame, hi);
                media->SendSetPlayState(0.0, frame, true);
            }
            timelinebar::syncRange();
        } else if (outHandleDragging) {
            // The mirror case: with the in point at 50, dragging to 51 gives 50 to 51, and
            // dragging to 50 or before clears the range.
            const int lo = -1 != in ? in : current;
            if (lo < frame) {
                media->SetInOutPoint(lo, frame);
                media->SendSetPlayState(0.0, frame, true);
            } else {
                media->ClearInOutPoints();
            }
            timelinebar::syncRange();
        } else if (frame != current) {
            timelinebar::scrub(frame);
        }
        return true;
    }
    dragging = false;
    const QRect band = SliderContentRect().adjusted(0, -10, 0, 10);
    // `pointerInMenu` is tested first because calling an empty `std::function` throws. Over a menu
    // or off the band, the preview is removed.
    if ((pointerInMenu && pointerInMenu(event)) || !band.contains(p)) {
        timelinebar::clearPreview();
        timelinebar::displayLinkStart();
        return false;
    }
    if (bothVisualTimelineSettings()) {
        timelinebar::clearPreview();
        return false;
    }
    timelinebar::setPreview(p.x(), timelinebar::snapHoverFrame(
                                       timelinebar::frameAt(frames, barWidth(), p.x()), frames));
    return false;
}

bool FullScreenControlTimeline::ButtonReleased(QSinglePointEvent*) {
    // `dragging` stays set here; the next move without the left button clears it.
    ResetInOutHandleFlags();
    return false;
}

void FullScreenControlTimeline::ResetInOutHandleFlags() {
    inHandleDragging = false;
    outHandleDragging = false;
}

bool FullScreenControlTimeline::MulitpleNotesForFrame(std::vector<DisplayStoreEntryNote*> notes,
                                                      int frame) {
    return timelinebar::multipleNotesForFrame(notes, frame);
}
