/*
 * Surrounds the strip's slider, painting comment markers and range handles and turning the mouse
 * into seeks and range edits. Painting and input depend on each other: paintEvent records where
 * markers and handles were drawn, and mousePressEvent tests the pointer against those rectangles.
 * A press on a handle sets one of two dragging flags, mouseMoveEvent acts on it, and release or
 * leave clears both. Ordinary seeks go through the child slider's SetState, while handle drags
 * send the play state directly.
 */
#include "app/sidepanel/timelinecontainer.h"

#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/tintcache.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/sidepanel/timelinebar.h"
#include "app/sidepanel/timelineslider.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TimelineContainer::TimelineContainer(QWidget* parent)
    : QWidget(parent)
    , currentFrameDot(timelinebar::currentFrameDot(QSize(11, 14)))
    , inHandleImage(":/Resources/inhandle.svg")
    , outHandleImage(":/Resources/outhandle.svg") {
    QPalette colours = palette();
    colours.setColor(QPalette::All, QPalette::Window, QColor(41, 41, 41));
    setAutoFillBackground(true);
    setPalette(colours);
    // Without tracking, Qt sends moves only while a button is held, and the hover preview would
    // not appear.
    setMouseTracking(true);
}

bool TimelineContainer::mulitpleNotesForFrame(std::vector<DisplayStoreEntryNote*> notes,
                                              int frame) {
    return timelinebar::multipleNotesForFrame(notes, frame);
}

int TimelineContainer::barWidth() const {
    return width() - 16;
}

int TimelineContainer::frameUnder(int x) const {
    return timelinebar::frameAt(GetMediaController()->GetNumberOfFrames(), width(), x);
}

void TimelineContainer::scrubTo(int frame) {
    MediaController* media = GetMediaController();
    if (auto* slider = findChild<TimelineSlider*>()) {
        slider->SetState(media->GetUnmodifiedPlaySpeed(), frame);
    }
}

void TimelineContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    frameTags.clear();
    MediaController* media = GetMediaController();
    const int frames = media->GetNumberOfFrames();
    const int current = media->GetCurrentFrame();
    const float k = timelinebar::positionScale(barWidth(), frames);
    const int bottom = height();
    for (const timelinebar::Marker& marker : timelinebar::markers()) {
        const int x = timelinebar::toPixel(k * static_cast<float>(marker.frame));
        // Both corners count, so this is 11 by 14 pixels, the size of the images. Its centre
        // column is x + 8, which puts it over the frame once the 8-pixel left margin is added.
        const QRect rect(QPoint(x + 3, bottom - 17), QPoint(x + 13, bottom - 4));
        painter.drawImage(rect, TintCache::tinted(marker.path, QSize(11, 14), marker.colour));
        if (marker.frame == current && 0.0 == media->GetPlaySpeed()) {
            painter.drawImage(rect, currentFrameDot);
        }
        frameTags.push_back({marker.frame, rect});
    }
    // Leaving here keeps the handle rectangles of an earlier paint, so mousePressEvent has to test
    // edit mode 3 itself.
    if (media->IsMediaPlaying() || !media->HasMedia() || 3 == timelinebar::editMode()) {
        return;
    }
    int inPosition = 0;
    int outPosition = 0;
    timelinebar::handleFrames(inPosition, outPosition);
    // The handles' left edges are 10 columns apart when both stand at the same frame, as they do
    // with no range set.
    inHandleRect = QRect(QPoint(timelinebar::toPixel(static_cast<float>(inPosition) * k) - 1, 0),
                         inHandleImage.size());
    outHandleRect = QRect(QPoint(timelinebar::toPixel(static_cast<float>(outPosition) * k) + 9, 0),
                          inHandleImage.size());
    painter.drawImage(inHandleRect, inHandleImage);
    painter.drawImage(outHandleRect, outHandleImage);
}

void TimelineContainer::mousePressEvent(QMouseEvent* event) {
    MediaController* media = GetMediaController();
    if (Qt::LeftButton != event->button() || !media->HasMedia()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const bool item = media->currentMovieId != MovieIndex_Invalid;
    const bool commentRange = 3 == timelinebar::editMode();
    for (const TimelineContainerFrameTag& tag : frameTags) {
        if (!tag.rect.contains(point)) {
            continue;
        }
        // The range goes first because SetState would hold the marker's frame inside it.
        if (item && (-1 != media->GetInPoint() || -1 != media->GetOutPoint())) {
            media->ClearInOutPoints();
            timelinebar::syncRange();
        }
        media->SubmitMireloNoteIfEditInProgress();
        scrubTo(tag.frame);
        timelinebar::showNoteDrawings(tag.frame);
        return;
    }
    if (inHandleRect.contains(point) && !outHandleDragging && !commentRange) {
        inHandleDragging = true;
        return;
    }
    if (outHandleRect.contains(point) && !inHandleDragging && !commentRange) {
        outHandleDragging = true;
        return;
    }
    const int frame = frameUnder(timelinebar::pointerX(event));
    timelinebar::clearRangeOutside(frame);
    if (frame != media->GetCurrentFrame()) {
        scrubTo(frame);
    }
    timelinebar::clearPreview();
    timelinebar::displayLinkStart();
    QWidget::mousePressEvent(event);
}

void TimelineContainer::mouseMoveEvent(QMouseEvent* event) {
    MediaController* media = GetMediaController();
    if (!media->HasMedia()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int x = timelinebar::pointerX(event);
    if (Qt::NoButton == event->buttons()) {
        timelinebar::stripHover(x, width());
    } else if (Qt::LeftButton == event->buttons()) {
        const int frame = frameUnder(x);
        const int current = media->GetCurrentFrame();
        const int in = media->GetInPoint();
        const int out = media->GetOutPoint();
        if (inHandleDragging || outHandleDragging) {
            int target = 0;
            if (inHandleDragging) {
                // The fixed end is the out point or, with none set, the current frame. From frame
                // 50, dragging to 30 sets 30 to 50; the next move finds 50 as the out point,
                // although playback now stands at 30. Reaching 50 clears the range and stops
                // there.
                const int hi = -1 != out ? out : current;
                if (frame < hi) {
                    media->SetInOutPoint(frame, hi);
                    target = frame;
                } else {
                    media->ClearInOutPoints();
                    target = hi;
                }
            } else {
                // The mirror case: from frame 50, dragging to 70 sets 50 to 70, and going back to
                // 50 or below clears the range.
                const int lo = -1 != in ? in : current;
                if (lo < frame) {
                    media->SetInOutPoint(lo, frame);
                    target = frame;
                } else {
                    media->ClearInOutPoints();
                    target = lo;
                }
            }
            timelinebar::syncRange();
            if (1 == timelinebar::editMode()) {
                media->SubmitMireloNoteIfEditInProgress();
            }
            // Speed 0 stops playback at the moved end. This bypasses SetState, so no preview frame
            // is scheduled.
            media->SendSetPlayState(0.0, target, true);
        } else {
            const int target = timelinebar::holdInSetRange(frame);
            if (target != current) {
                scrubTo(target);
            }
            timelinebar::clearPreview();
        }
    }
    timelinebar::displayLinkStart();
    QWidget::mouseMoveEvent(event);
}

void TimelineContainer::mouseReleaseEvent(QMouseEvent*) {
    // Both flags fall on the release of whichever button, which ends a handle drag.
    inHandleDragging = false;
    outHandleDragging = false;
}

void TimelineContainer::leaveEvent(QEvent* event) {
    // The preview is cleared before the repaint is asked for, so that the next picture is drawn
    // without it.
    timelinebar::clearPreview();
    timelinebar::displayLinkStart();
    inHandleDragging = false;
    outHandleDragging = false;
    QWidget::leaveEvent(event);
}
