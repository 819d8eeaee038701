// Pointer input on the viewer: dispatch, modifiers and permissions, the event's point on the
// image, scrubbing, panning, the zoom box, the compare wipe, wheel and pinch zoom, the aspect
// mask while it is adjusted and the 360-degree camera drag.
#include "app/viewer/viewcontroller.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewerlinks.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTabletEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The pen's contact state is read from the render target, and having no render target counts as
// pen up.
bool penDown() {
    GLWidget* window = GetViewController()->GetRenderTarget();
    return window && window->penDown;
}

//! A press caused by the left button, or a pen press while the pen is down.
bool pressCounts(QEvent* event) {
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
        // button() names the button that caused this event, so a right press made while the left
        // button is held doesn't count.
        return mouse->button() == Qt::LeftButton;
    }
    return dynamic_cast<QTabletEvent*>(event) && penDown();
}

bool isPointerEvent(QEvent* event) {
    return dynamic_cast<QMouseEvent*>(event) || dynamic_cast<QTabletEvent*>(event);
}

//! A move with the left button held, or a pen move while the pen is down.
bool isDragging(QEvent* event) {
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
        // A move has no causing button, so the held set from buttons() has to be tested here
        // instead of button().
        return (mouse->buttons() & Qt::LeftButton) != 0;
    }
    return dynamic_cast<QTabletEvent*>(event) && penDown();
}

unsigned int currentItem() {
    return GetMediaController()->currentMovieId;
}

// Falls back to frame 0 when no media is current, so callers need no null check of their own.
int currentFrame() {
    MediaBase* media = GetMediaController()->currentMedia;
    return media ? media->Media_GetCurrentFrameIndex() : 0;
}

//! The item whose mask and mirroring apply now: the item, or the sequence member shown.
//! The caller holds the playlist lock.
Movie* shownItem(unsigned int item) {
    // The lookup result is used unchecked, so the item must be a valid playlist index.
    PlaylistController* playlist = GetPlaylistController();
    Movie* movie = playlist->GetMovie(item);
    if (!movie->sequenceMembers.empty()) {
        // When no member is found for the current frame, the sequence's own movie is used.
        if (Movie* member = GetMediaController()->SequenceFrameToSourceMovie(currentFrame())) {
            return member;
        }
    }
    return movie;
}

//! A middle-button drag pans the picture whatever the tool, the left button not held.
bool middleDrag(QEvent* event) {
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    return mouse && (mouse->buttons() & Qt::MiddleButton) && !(mouse->buttons() & Qt::LeftButton);
}

//! The pointer position of an event in normalised view coordinates.
QPointF viewPoint(ViewController* view, QEvent* event) {
    const QPoint p = ApplicationController::EventGetPos(event);
    float vx = static_cast<float>(p.x());
    float vy = static_cast<float>(p.y());
    view->NormaliseOnView(vx, vy);
    return QPointF(vx, vy);
}

// Takes the playlist lock itself, because shownItem relies on it, and gives it back before
// returning. Callers lock again for the mask call that follows.
bool maskMoving(unsigned int item) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool moving = shownItem(item)->GetMovieMask().GetMovingMode();
    playlist->UnLock();
    return moving;
}

} // namespace

float ViewController::EventPressure(QEvent* event) {
    if (auto* tablet = dynamic_cast<QTabletEvent*>(event)) {
        ApplicationState* state = GetApplicationState();
        if (0 == state->lineType) {
            return static_cast<float>(tablet->pressure()) * state->penPressureModifier;
        }
    }
    return 1.0F;
}

// Mouse and tablet events share the same press, move and release handlers, which sort out the
// differences themselves. The display link is started after every event, including those no
// handler acted on.
void ViewController::ProcessMouseEvent(QEvent* event) {
    if (dynamic_cast<QMouseEvent*>(event)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                // This tests the held buttons, so another button pressed while the left is down
                // also gets through; pressCounts turns it away in the handler.
                if (mouse->buttons() & Qt::LeftButton) {
                    ProcessMouseButtonPressEvent(event);
                } else if (Qt::MiddleButton == mouse->button()) {
                    // The pan anchor is set at the press so that the first middle-button move pans
                    // only by the distance since then, not from wherever an earlier pan ended.
                    const QPointF p = viewPoint(this, event);
                    lastPanX = p.x();
                    lastPanY = p.y();
                }
                break;
            case QEvent::MouseMove:
                ProcessMouseMoveEvent(event);
                break;
            case QEvent::MouseButtonRelease:
                // The true marks a release made by the user. The move handler passes false when it
                // ends a stroke early.
                ProcessMouseButtonReleaseEvent(event, true);
                break;
            default:
                // Double clicks have no meaning of their own on the viewer.
                break;
        }
    } else if (dynamic_cast<QTabletEvent*>(event)) {
        switch (event->type()) {
            case QEvent::TabletPress:
                ProcessMouseButtonPressEvent(event);
                break;
            case QEvent::TabletMove:
                ProcessMouseMoveEvent(event);
                break;
            case QEvent::TabletRelease:
                ProcessMouseButtonReleaseEvent(event, true);
                break;
            default:
                break;
        }
    }
    DisplayLinkStart();
}

// Goes from widget position to movie coordinates, then through the item's zoom to a point on the
// image. With an invalid item x and y keep their old values, so callers must not count on them
// being set.
void ViewController::GetNormalisedPointOnMovieFromEventIgnoreFlipFlop(QEvent* event, float& x,
                                                                      float& y,
                                                                      unsigned int itemId) {
    const QPoint p = ApplicationController::EventGetPos(event);
    if (MovieIndex_Invalid == itemId) {
        return;
    }
    float sx = static_cast<float>(p.x());
    float sy = static_cast<float>(p.y());
    NormaliseOnMovie(sx, sy);
    GetPlaylistController()->GetMovie(itemId)->GetZoomModifier().ScreenToImageCoords(sx, sy, x, y);
}

// Adds mirroring to the unmirrored point: a flipped picture turns y 0.2 into 0.8, and a flopped
// one does the same to x. The zoom comes from the item itself but the mirroring from the sequence
// member on show, and the lock is held across both lookups.
void ViewController::GetNormalisedPointOnMovieFromEvent(QEvent* event, float& x, float& y,
                                                        unsigned int itemId) {
    if (MovieIndex_Invalid == itemId) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    GetNormalisedPointOnMovieFromEventIgnoreFlipFlop(event, x, y, itemId);
    Movie* mirror = shownItem(itemId);
    if (mirror->flipped) {
        y = 1.0F - y;
    }
    if (mirror->flopped) {
        x = 1.0F - x;
    }
    playlist->UnLock();
}

// Edits a copy of the compare options, changing either the wipe's angle or its centre, then
// applies the copy and passes it to the review session if one is in sync. A press decides which of
// the two the following drag changes.
void ViewController::wipePointer(QEvent* event, bool press) {
    CompareController* compare = GetCompareController();
    vl::timeline::CompareOptions options = compare->compareOptions->get();
    const QPoint p = ApplicationController::EventGetPos(event);
    const double px = p.x();
    const double py = p.y();
    float cx = options.wipeCenter.x;
    float cy = options.wipeCenter.y;
    // The stored centre is normalised, so it is converted first; the distance and angle below are
    // measured against the pointer's pixel position.
    UnNormaliseOnMovie(cx, cy);
    auto rotationToPointer = [&] {
        // The 90 degree offset makes a pointer directly to the right of the centre, where atan2
        // gives 0, mean a rotation of 90.
        options.wipeRotation =
            static_cast<float>(std::atan2(py - cy, px - cx) / ViewFullTurn * 360.0 + 90.0);
    };
    const bool alt = (QGuiApplication::keyboardModifiers() & Qt::AltModifier) != 0;
    if (press) {
        const double d = std::hypot(px - cx, py - cy);
        // A press between 20 and 40 pixels from the centre, both ends included, grabs the
        // rotation: 30 pixels away rotates, while 10 or 50 moves the centre. The result is kept in
        // a member so the drag stays in its mode when the pointer leaves that ring.
        wipeRotation = d >= 20.0 && d <= 40.0;
    }
    // Alt forces rotation for as long as it is held, without changing the mode chosen at the
    // press.
    if (wipeRotation || alt) {
        rotationToPointer();
    } else {
        GLWidget* window = renderTarget;
        // At least 1, so a widget with no size can't cause a division by zero.
        const double w = std::max(1, window->width());
        const double h = std::max(1, window->height());
        // Interpolates across the visible range, so the centre lands under the pointer even when
        // zoomed. With a view from 0.25 to 0.75 on a 1000 pixel wide widget, x 100 gives 0.25 +
        // 0.5 * 0.1 = 0.30.
        options.wipeCenter.x =
            static_cast<float>(window->viewLeft + (window->viewRight - window->viewLeft) * px / w);
        options.wipeCenter.y =
            static_cast<float>(window->viewTop + (window->viewBottom - window->viewTop) * py / h);
    }
    compare->SetCompareOptions(true, compare->applyAColourToB->get(), options);
    Reviziz* review = GetReviziz();
    if (review->inSync) {
        // The angle is sent in whole degrees, so 12.6 goes out as 13 while the local options keep
        // the fraction.
        review->SendCompareWipe(options.wipeCenter.x, options.wipeCenter.y,
                                static_cast<int>(std::lround(options.wipeRotation)));
    }
    viewerlinks::UpdateCompareDialog();
}

// Offers the press to one user at a time, in order: wipe, mask, annotation, then the pan anchor
// and zoom box. Each one that takes the press returns, so the later ones keep their state.
void ViewController::ProcessMouseButtonPressEvent(QEvent* event) {
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    ApplicationState* state = GetApplicationState();
    // These compare the whole modifier set, so only Alt alone, or Shift alone with 360 video, is
    // left to the move handler for scrubbing and the camera. Ctrl+Alt passes on and can rotate the
    // wipe.
    if (Qt::AltModifier == keys || (Qt::ShiftModifier == keys && state->video360Enabled)) {
        return;
    }
    if (!isPointerEvent(event) || !pressCounts(event)) {
        return;
    }
    CompareController* compare = GetCompareController();
    if ((keys & Qt::ControlModifier) && compare->compareEnabled->get() &&
        vl::timeline::CompareMode::Wipe == compare->compareOptions->get().mode) {
        wipePointer(event, true);
        return;
    }
    const unsigned int item = currentItem();
    if (MovieIndex_Invalid == item) {
        return;
    }
    GetNormalisedPointOnMovieFromEvent(event, lastNormalisedPointX, lastNormalisedPointY, item);
    if (maskMoving(item)) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        shownItem(item)->GetMovieMask().MouseDown(lastNormalisedPointX, lastNormalisedPointY);
        playlist->UnLock();
        return;
    }
    // A press taken by annotation leaves the pan anchor and the zoom box as they were.
    if (annotationPress(event)) {
        return;
    }
    const QPoint p = ApplicationController::EventGetPos(event);
    float vx = static_cast<float>(p.x());
    float vy = static_cast<float>(p.y());
    NormaliseOnView(vx, vy);
    // Anchors a Shift drag that may follow, so panning starts from the press point.
    lastPanX = vx;
    lastPanY = vy;
    if (4 == GetCurrentDrawingTool()) {
        const double unset = static_cast<double>(ZoomBoxUnset);
        // The press point becomes the box's origin, and the far corner is built from the unset
        // marker until a drag supplies a real size. The move handler looks only at the origin to
        // tell whether a box has begun.
        zoomBox = QRectF(QPointF(vx, vy), QPointF(unset, unset));
    } else {
        SetZoomBoxUnset();
    }
}

// Turns the camera by a tenth of a unit per pixel, with vertical movement driving camera360X and
// horizontal movement camera360Y. Moving the pointer down 30 pixels lowers camera360X by 3. Sends
// to the session are throttled, but the local camera follows every move.
void ViewController::camera360Drag(QEvent* event) {
    const QPoint p = ApplicationController::EventGetPos(event);
    const float dy = static_cast<float>(p.y() - previousPointerPosition.y()) / 10.0F;
    const float dx = static_cast<float>(p.x() - previousPointerPosition.x()) / 10.0F;
    previousPointerPosition = p;
    const unsigned int item = currentItem();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(item);
    movie->camera360X -= dy;
    movie->camera360Y -= dx;
    // Copied under the lock so the send below can use them after it is released.
    const float x = movie->camera360X;
    const float y = movie->camera360Y;
    playlist->UnLock();
    Vexa* vexa = GetVexa();
    // With a delayed send pending, moves only update the movie. The timer reads the angles when it
    // fires, so it sends the latest ones and nothing is lost by returning here.
    if (!vexa->inSession || pending360Send) {
        return;
    }
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    // Times are whole seconds, so this sends at once only when the clock has passed into a later
    // second than the last send. Moves within the same second go through the timer.
    if (now - last360CameraSendTime > 0) {
        last360CameraSendTime = now;
        vexa->Send360Camera(item, x, y);
        return;
    }
    pending360Send = true;
    // Passing this as the context drops the callback if the controller is destroyed first. The
    // item is captured by value and checked again, since the session may end or the playlist
    // change during the 25 ms wait.
    QTimer::singleShot(25, this, [this, item] {
        PlaylistController* list = GetPlaylistController();
        if (GetVexa()->inSession && list->MovieIndexIsValid(item)) {
            list->Lock();
            Movie* movie = list->GetMovie(item);
            GetVexa()->Send360Camera(item, movie->camera360X, movie->camera360Y);
            list->UnLock();
        }
        // Runs even when nothing was sent; otherwise pending360Send would stay set and block every
        // later send.
        Reset360CameraTimer();
    });
}

// Ends a delayed send: stamping the current second makes further moves in that second wait for the
// timer again, and clearing the flag lets the next one be scheduled.
void ViewController::Reset360CameraTimer() {
    last360CameraSendTime = QDateTime::currentSecsSinceEpoch();
    pending360Send = false;
}

// The order of the checks decides who gets the move: scrubbing, middle-button pan, 360 camera,
// wipe, mask, then drawing, Shift pan and the zoom box. Most paths record the pointer position,
// hover included, because camera360Drag measures its step from it.
void ViewController::ProcessMouseMoveEvent(QEvent* event) {
    if (!isPointerEvent(event)) {
        return;
    }
    const bool dragging = isDragging(event);
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    const QPoint p = ApplicationController::EventGetPos(event);
    MediaController* media = GetMediaController();
    if (Qt::AltModifier == keys && dragging) {
        if (!activeEntryId.empty()) {
            // An open stroke is finished before the frame changes. False is needed because the
            // user path would return at once with Alt held.
            ProcessMouseButtonReleaseEvent(event, false);
        }
        const int frames = media->GetNumberOfFrames();
        const int w = std::max(1, renderTarget->width());
        // Maps the widget's width onto the whole clip: with 240 frames on 960 pixels, x 480 gives
        // frame 120. Positions outside the widget clamp to the first or last frame, and the inner
        // max keeps the upper bound at 0 or more for an empty clip, as std::clamp requires.
        const double f = static_cast<double>(frames) / w * p.x();
        const int frame = static_cast<int>(std::clamp(f, 0.0, std::max(0.0, frames - 1.0)));
        // Both modes are read before they are switched off for the seek, because the setters below
        // overwrite them.
        const bool looping = media->IsLoopModeEnabled();
        const bool pingPong = media->IsPingPongModeEnabled();
        media->SetLoopModeEnabled(false);
        media->SetPingPongEnabled(false);
        media->SendSetPlayState(0.0, frame, true);
        if (looping) {
            media->SetLoopModeEnabled(true);
        } else if (pingPong) {
            media->SetPingPongEnabled(true);
        }
        return;
    }
    const unsigned int item = currentItem();
    if (MovieIndex_Invalid == item) {
        return;
    }
    // Comes before the modifier, mask and drawing checks, so a middle-button drag pans regardless
    // of them.
    if (middleDrag(event)) {
        panTo(item, viewPoint(this, event));
        previousPointerPosition = p;
        return;
    }
    GetNormalisedPointOnMovieFromEvent(event, lastNormalisedPointX, lastNormalisedPointY, item);
    ApplicationState* state = GetApplicationState();
    if (state->video360Enabled && Qt::ShiftModifier == keys && dragging) {
        camera360Drag(event);
        return;
    }
    CompareController* compare = GetCompareController();
    if (dragging && (keys & Qt::ControlModifier) && compare->compareEnabled->get() &&
        vl::timeline::CompareMode::Wipe == compare->compareOptions->get().mode) {
        wipePointer(event, false);
        return;
    }
    // While the mask is being adjusted it takes every remaining move, so hovering or dragging
    // never reaches drawing, panning or the zoom box.
    if (maskMoving(item)) {
        if (dragging) {
            PlaylistController* playlist = GetPlaylistController();
            playlist->Lock();
            shownItem(item)->GetMovieMask().MouseDrag(lastNormalisedPointX, lastNormalisedPointY);
            playlist->UnLock();
        }
        previousPointerPosition = p;
        return;
    }
    if (!dragging) {
        previousPointerPosition = p;
        return;
    }
    annotationMove(event);
    float vx = static_cast<float>(p.x());
    float vy = static_cast<float>(p.y());
    NormaliseOnView(vx, vy);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // At factor 1.0 there is nothing to pan, so a Shift drag carries on to the zoom box step
    // instead.
    const bool pan = Qt::ShiftModifier == keys &&
                     playlist->GetMovie(item)->GetZoomModifier().zoomFactor() != 1.0F;
    playlist->UnLock();
    if (pan) {
        // The annotation store's lock comes before the playlist's: finish drawing first.
        if (!activeEntryId.empty()) {
            ProcessMouseButtonReleaseEvent(event, false);
        }
        ClearActiveDisplayEntryId();
        panTo(item, QPointF(vx, vy));
        previousPointerPosition = p;
        return;
    }
    playlist->Lock();
    if (4 == GetCurrentDrawingTool()) {
        const double unset = static_cast<double>(ZoomBoxUnset);
        // With an origin set, the box stretches to the pointer; width or height turns negative
        // when dragging left or up, for example 0.4 - 0.6 = -0.2. Without one, this move supplies
        // the origin.
        if (zoomBox.x() != unset && zoomBox.y() != unset) {
            zoomBox.setWidth(vx - zoomBox.x());
            zoomBox.setHeight(vy - zoomBox.y());
        } else {
            zoomBox = QRectF(QPointF(vx, vy), QPointF(unset, unset));
        }
    } else {
        SetZoomBoxUnset();
    }
    playlist->UnLock();
    previousPointerPosition = p;
}

// Shifts the zoom centre by the distance from the last anchor, scaled by the zoom factor, in
// normalised view coordinates. Moving from 0.6 to 0.5 at factor 0.5 adds 0.05 to the centre.
void ViewController::panTo(unsigned int item, QPointF point) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    ZoomModifier& zoom = playlist->GetMovie(item)->GetZoomModifier();
    // At the whole picture there is nothing to pan to.
    if (1.0F == zoom.zoomFactor()) {
        return;
    }
    const float factor = zoom.zoomFactor();
    zoom.setCenter(zoom.centerX() + static_cast<float>(lastPanX - point.x()) * factor,
                   zoom.centerY() + static_cast<float>(lastPanY - point.y()) * factor);
    // Runs before the send so that the checked centre is the one shared.
    zoom.sanityCheck();
    // The anchor follows the pointer, so each move adds only its own step rather than the whole
    // drag again.
    lastPanX = point.x();
    lastPanY = point.y();
    zoom.SendToServer(item);
    renderTarget->RecalcProjection();
}

// Finishes a mask drag, a stroke or a zoom box. When fromUser is false the move handler is ending
// a stroke itself, so the modifier and button checks that would reject a move event are skipped.
void ViewController::ProcessMouseButtonReleaseEvent(QEvent* event, bool fromUser) {
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    ApplicationState* state = GetApplicationState();
    if (fromUser &&
        (Qt::AltModifier == keys || (Qt::ShiftModifier == keys && state->video360Enabled))) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    // With Ctrl alone, only a straight line is finished here. Having no active entry fails the
    // cast too, so the release after a Ctrl wipe drag ends at this point.
    if (Qt::ControlModifier == keys &&
        !dynamic_cast<DisplayStoreEntryStraightLine*>(store->GetDisplayEntry(activeEntryId))) {
        return;
    }
    if (!isPointerEvent(event)) {
        return;
    }
    if (fromUser) {
        if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
            if (mouse->button() != Qt::LeftButton) {
                return;
            }
        } else if (!penDown()) {
            // A pen release counts only while the window still reports the pen down, so that flag
            // must not be cleared before the event gets here.
            return;
        }
    }
    const unsigned int item = currentItem();
    if (MovieIndex_Invalid == item) {
        return;
    }
    GetNormalisedPointOnMovieFromEvent(event, lastNormalisedPointX, lastNormalisedPointY, item);
    if (maskMoving(item)) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        MovieMask& mask = shownItem(item)->GetMovieMask();
        playlist->UnLock();
        mask.MouseUp(lastNormalisedPointX, lastNormalisedPointY);
        return;
    }
    MediaController* media = GetMediaController();
    // Control permission is asked for last, only once playback state and the drawing setting
    // already allow the stroke.
    if ((state->enableDrawingsWhilstPlaying || !media->IsMediaPlaying()) && DrawingsEnabled() &&
        GetApplicationController()->CheckUserCanControl(true)) {
        annotationRelease(event);
    }
    if (4 == GetCurrentDrawingTool() && ZoomEnabled() && ZoomBoxValid()) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        if (MovieIndex_Invalid != currentItem()) {
            float left = static_cast<float>(zoomBox.x());
            float top = static_cast<float>(zoomBox.y());
            // The box's origin goes back to pixels so the size test is in pixels. Both sides must
            // exceed 3: from (100, 100), a release at (102, 180) is ignored and one at (104, 104)
            // zooms.
            UnNormaliseOnView(left, top);
            const QPoint p = ApplicationController::EventGetPos(event);
            if (std::fabs(p.x() - left) > 3.0F && std::fabs(p.y() - top) > 3.0F) {
                float vx = static_cast<float>(p.x());
                float vy = static_cast<float>(p.y());
                NormaliseOnView(vx, vy);
                // The far corner comes from the release point, not from the last move received.
                zoomBox.setWidth(vx - zoomBox.x());
                zoomBox.setHeight(vy - zoomBox.y());
                ZoomModifier& zoom = playlist->GetMovie(currentItem())->GetZoomModifier();
                // Corners are passed in the order they were dragged, so the second may lie to the
                // left of or above the first.
                zoom.zoomWithBox(static_cast<float>(zoomBox.x()), static_cast<float>(zoomBox.y()),
                                 static_cast<float>(zoomBox.x() + zoomBox.width()),
                                 static_cast<float>(zoomBox.y() + zoomBox.height()));
                renderTarget->RecalcProjection();
                zoom.SendToServer(currentItem());
            }
        }
        playlist->UnLock();
    }
    // Clears the box whether or not it was used, so the next drag begins a new one.
    SetZoomBoxUnset();
}

// Each event is worth one fixed step whatever its size, so deltas of 15 and 120 zoom equally.
// Deltas from -2 to 2 change nothing, though the projection is still recalculated.
void ViewController::ProcessMouseWheelEvent(QWheelEvent* event) {
    const unsigned int item = currentItem();
    if (!event || MovieIndex_Invalid == item || !ZoomEnabled()) {
        return;
    }
    float vx = static_cast<float>(event->position().x());
    float vy = static_cast<float>(event->position().y());
    NormaliseOnView(vx, vy);
    const int a = event->angleDelta().y();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    ZoomModifier& zoom = playlist->GetMovie(item)->GetZoomModifier();
    ApplicationState* state = GetApplicationState();
    if (a > 2) {
        // Only a positive step moves the pivot to the pointer; a negative one keeps the pivot
        // already stored.
        state->zoomPivotX = vx;
        state->zoomPivotY = vy;
        zoom.adjustZoom(ZoomModifier::ZoomStep);
        zoom.sanityCheck();
        zoom.SendToServer(item);
    } else if (a < -2) {
        zoom.adjustZoom(-ZoomModifier::ZoomStep);
        zoom.sanityCheck();
        zoom.SendToServer(item);
    }
    playlist->UnLock();
    renderTarget->RecalcProjection();
    DisplayLinkStart();
}

// Handles pinch zoom only and ignores other native gestures. Just the sign of the value is used,
// each event adjusting the zoom by a fixed 0.035, and as with the wheel only the positive
// direction moves the pivot.
void ViewController::ProcessGestureEvent(QNativeGestureEvent* event) {
    const unsigned int item = currentItem();
    if (!event || MovieIndex_Invalid == item || event->gestureType() != Qt::ZoomNativeGesture) {
        return;
    }
    float vx = static_cast<float>(event->position().x());
    float vy = static_cast<float>(event->position().y());
    NormaliseOnView(vx, vy);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    ZoomModifier& zoom = playlist->GetMovie(item)->GetZoomModifier();
    if (event->value() > 0.0) {
        ApplicationState* state = GetApplicationState();
        state->zoomPivotX = vx;
        state->zoomPivotY = vy;
        zoom.adjustZoom(0.035F);
    } else {
        zoom.adjustZoom(-0.035F);
    }
    zoom.sanityCheck();
    zoom.SendToServer(item);
    playlist->UnLock();
    // Done after the zoom is final and the playlist lock released, so the projection picks up the
    // new value.
    renderTarget->RecalcProjection();
    DisplayLinkStart();
}
