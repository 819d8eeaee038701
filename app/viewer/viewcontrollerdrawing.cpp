// What a press, a drag and a release on the viewer do to annotations: strokes, erasers,
// lasers, two-point shapes, text annotations, the colour picker and the select tool.
#include "app/viewer/viewcontroller.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewerlinks.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include <cmath>

namespace {

bool isEraserPen(QEvent* event) {
    // Mouse events fail the cast and answer false, as does a tablet event without a device.
    auto* tablet = dynamic_cast<QTabletEvent*>(event);
    return tablet && tablet->pointingDevice() &&
           tablet->pointingDevice()->pointerType() == QPointingDevice::PointerType::Eraser;
}

//! The current item's annotation layer, the one the viewer shows.
int currentAnnotationLayer() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const int layer = playlist->GetMovie(GetMediaController()->currentMovieId)->layer;
    playlist->UnLock();
    return layer;
}

// This empties the set of active entries, so a caller that wants one active has to call
// SetActiveEntry afterwards, as annotationPress does for a text annotation.
void markStoreChanged(DisplayStore* store) {
    store->changed = true;
    store->ClearAllActiveEntries();
}

//! The entry under the pointer is painted anew on every repaint while it is active; anything
//! else is painted once into the viewer's settled layer. A repaint of a new frame (the first one
//! after a seek), a resize or another change moves every active entry into that layer, where the
//! points added later would never show: the entry being drawn is made active again, and the
//! settled layer is redrawn without it. An eraser works on the settled layer and stays there.
void keepDrawn(DisplayStore* store, DisplayStoreEntryBase* entry) {
    auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry);
    if (line && 1 == line->kind) {
        return;
    }
    // The test keeps ordinary moves cheap: the store is marked as changed just when the entry has
    // dropped out of the active set, not at each new point. A null entry does nothing.
    if (entry && !store->IsEntryActive(entry)) {
        store->changed = true;
        store->SetActiveEntry(entry);
    }
}

// Passes an entry to the review sync while one is running. Finished is false for a stroke or shape
// still being drawn and true once it is complete or a selected annotation has changed.
void sendEntry(DisplayStoreEntryBase* entry, bool finished) {
    Reviziz* review = GetReviziz();
    if (review->inSync) {
        review->SendDisplayEntry(entry, finished);
    }
}

void withdraw(DisplayStore* store, DisplayStoreEntryBase* entry) {
    Reviziz* review = GetReviziz();
    if (review->inSync) {
        // Told before the removal, while the entry is still in the store.
        review->SendClearAnnotation(entry);
    }
    store->RemoveDisplayEntry(entry->id);
}

//! The distance of a shape's corners in view pixels.
float cornerDistance(DisplayStoreEntryQuad* quad) {
    ViewController* view = GetViewController();
    float x1 = quad->p1.x;
    float y1 = quad->p1.y;
    float x2 = quad->p2.x;
    float y2 = quad->p2.y;
    // Measured in view pixels so that the threshold in annotationRelease means the same at any
    // image size: corners 0.002 apart on an image shown 1000 pixels wide are 2 pixels apart.
    view->UnNormaliseOnMovie(x1, y1);
    view->UnNormaliseOnMovie(x2, y2);
    return std::hypot(x2 - x1, y2 - y1);
}

} // namespace

bool ViewController::annotationGatesAllow(bool press) {
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    // An exact comparison: Shift together with Ctrl is not Shift alone.
    const bool shiftAlone = Qt::ShiftModifier == keys;
    Mirelo* mirelo = MireloInstance();
    // Comes first, so it holds with Shift down too. The box is shown for a press and not for the
    // moves after it, which would raise it again and again.
    if (mirelo->InShareSession() && mirelo->identityConfirmationRequired && DrawingsEnabled()) {
        if (press) {
            viewerlinks::ShowIdentityConfirmationBox(0);
        }
        return false;
    }
    // Shift alone passes over this message and the control check below, and is turned down without
    // a word at the end.
    if (!DrawingsEnabled() && !shiftAlone) {
        QString text = GetCompareController()->InCompareMode()
                           ? tr("Annotations disabled in compare mode")
                           : tr("Annotations disabled");
        ShowOnScreenMessage(text, 3);
        return false;
    }
    if (!shiftAlone && !GetApplicationController()->CheckUserCanControl(true)) {
        return false;
    }
    if (GetMediaController()->IsMediaPlaying() &&
        !GetApplicationState()->enableDrawingsWhilstPlaying) {
        return false;
    }
    return !shiftAlone;
}

void ViewController::record360Camera(DisplayStoreEntryBase* entry) {
    ApplicationState* state = GetApplicationState();
    if (!state->video360Enabled) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId);
    entry->fieldOfView = state->video360FOV;
    entry->xRotation = movie->camera360X;
    entry->yRotation = movie->camera360Y;
    playlist->UnLock();
    // Refreshed after the lock is released and the camera is stored in the entry.
    annotationview::Update360Dialog();
}

void ViewController::ShownItemAndFrame(unsigned int& item, int& frame) {
    MediaController* media = GetMediaController();
    item = media->currentMovieId;
    frame = media->GetCurrentFrame();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool sequence = !playlist->GetMovie(item)->sequenceMembers.empty();
    playlist->UnLock();
    if (sequence) {
        // Replaces both values set above; for an item that is not a sequence they stand.
        media->SeqeunceFrameToSourceMovieAndFrame(media->GetCurrentFrame(), item, frame);
    }
}

void ViewController::ClearActiveDisplayEntryId() {
    DisplayStore* store = GetDisplayStore();
    // The lookup needs activeEntryId, so it has to come before the id is cleared. A saved tool of
    // -1 means there is none to bring back.
    if (dynamic_cast<DisplayStoreEntryScreenNote*>(store->GetDisplayEntry(activeEntryId))) {
        if (-1 != activeEntrySavedTool) {
            // This empties the tool stack and, unless the saved tool is the select tool, drops the
            // selection as well.
            SetCurrentDrawingTool(activeEntrySavedTool);
            activeEntrySavedTool = -1;
        }
    }
    activeEntryId.clear();
    viewerlinks::ClearHiddenTextEditFocus();
}

void ViewController::ClearSelectDisplayStoreEntry() {
    delete selectEntry;
    selectEntry = nullptr;
}

void ViewController::RemoveSelectedAnnotation() {
    DisplayStore* store = GetDisplayStore();
    DisplayStoreEntryBase* selected = selectEntry && !selectEntry->selectedId.empty()
                                          ? store->GetDisplayEntry(selectEntry->selectedId)
                                          : nullptr;
    if (selected) {
        std::vector<DisplayStoreEntryBase*> removed = {selected};
        // The undo step is recorded before the entry leaves the store. Task kind 0 goes with a
        // removal; the entries added by a press or a release use 1.
        GetUndoRedoManager()->addTask(0, removed);
        Reviziz* review = GetReviziz();
        if (review->inSync) {
            review->SendClearAnnotation(selected);
        }
        store->RemoveDisplayEntry(selected->id);
        DisplayLinkStart();
    }
    ClearSelectDisplayStoreEntry();
}

// Starts whatever the current tool does at the pressed point. Text annotations under the pointer
// are dealt with first, then the tool's case makes an entry, and the common part at the end fills
// it in and adds it to the store. The answer is true when the press was used up by a text
// annotation, either by touching one or by ending its editing.
bool ViewController::annotationPress(QEvent* event) {
    if (!annotationGatesAllow(true)) {
        return false;
    }
    DisplayStore* store = GetDisplayStore();
    const unsigned int current = GetMediaController()->currentMovieId;
    float ux = 0.0F;
    float uy = 0.0F;
    // Hit tests and the select tool use this point, which has no flip or flop applied. New entries
    // take lastNormalisedPointX and lastNormalisedPointY instead.
    GetNormalisedPointOnMovieFromEventIgnoreFlipFlop(event, ux, uy, current);
    int frame = 0;
    int duration = 0;
    SetFrameAndDurationWithRange(frame, duration);
    LinePoint hit{1.0F, ux, uy};
    DisplayStoreEntryScreenNote* note = nullptr;
    unsigned int item = MovieIndex_Invalid;
    int itemFrame = 0;
    ShownItemAndFrame(item, itemFrame);
    // A true answer means that the hit was dealt with there, and what is left is to refresh the
    // frame's note. A text annotation to edit comes back through note with the answer false.
    if (store->CheckScreenNoteAtPoint(current, frame, hit, &note)) {
        UpdateNoteAndThumbnailForFrame(item, itemFrame);
        return true;
    }
    // A press away from the text being edited ends the editing and brings back the earlier tool,
    // so this must run before the tool is read below. If the text tool itself was current no tool
    // is saved, and the text case of the switch ends the editing instead.
    if (dynamic_cast<DisplayStoreEntryScreenNote*>(store->GetDisplayEntry(activeEntryId)) &&
        -1 != activeEntrySavedTool) {
        ClearActiveDisplayEntryId();
    }
    // The entry will belong to the member item, so it needs the member's own frame number and not
    // the sequence's.
    if (!GetPlaylistController()->GetMovie(current)->sequenceMembers.empty()) {
        frame = itemFrame;
    }
    const bool eraserPen = isEraserPen(event);
    int tool = GetCurrentDrawingTool();
    if (note) {
        const int saved = eraserPen ? DrawingToolEraser : tool;
        // This clears the active entries, so it has to precede SetActiveEntry.
        markStoreChanged(store);
        store->SetActiveEntry(note);
        // Must come before the new id and tool are set: it empties activeEntryId and may put an
        // older tool back.
        ClearActiveDisplayEntryId();
        activeEntryId = note->id;
        // The text tool is not saved, since leaving the annotation would then change nothing.
        if (DrawingToolText != saved) {
            activeEntrySavedTool = saved;
        }
        SetCurrentDrawingTool(DrawingToolText);
        viewerlinks::SetHiddenTextEditFocus();
        return true;
    }
    // The eraser end of a pen wins over the chosen tool for this stroke alone; the tool stack is
    // not touched.
    if (eraserPen) {
        tool = DrawingToolEraser;
    }

    const float x = lastNormalisedPointX;
    const float y = lastNormalisedPointY;
    const float pressure = EventPressure(event);
    ApplicationState* state = GetApplicationState();
    Vexa* vexa = GetVexa();
    DisplayStoreEntryBase* entry = nullptr;
    bool sendToReview = true;
    bool ended = false;
    // Held until the end of the method, so no case may return early. The playlist's lock is taken
    // inside this one here and in the move; taking the two in the other order elsewhere could
    // deadlock.
    store->Lock();
    switch (tool) {
        case DrawingToolPencil: {
            store->hasMireloAnnotationsToSave = true;
            auto* line = new DisplayStoreEntryLine(0);
            line->AddPointToLine(x, y, pressure);
            entry = line;
            break;
        }
        case DrawingToolArrow:
        case DrawingToolRectangle:
        case DrawingToolStraightLine:
        case DrawingToolEllipse:
        case DrawingToolCross:
        case DrawingToolCircle: {
            DisplayStoreEntryQuad* quad = nullptr;
            // The default is the circle, the one shape kept out of the review sync. It also leaves
            // the flag for annotations to save alone.
            switch (tool) {
                case DrawingToolArrow:
                    quad = new DisplayStoreEntryArrow;
                    break;
                case DrawingToolRectangle:
                    quad = new DisplayStoreEntrySquare;
                    break;
                case DrawingToolStraightLine:
                    quad = new DisplayStoreEntryStraightLine;
                    break;
                case DrawingToolEllipse:
                    quad = new DisplayStoreEntryEllipse;
                    break;
                case DrawingToolCross:
                    quad = new DisplayStoreEntryCross;
                    break;
                default:
                    quad = new DisplayStoreEntryCircle;
                    sendToReview = false;
                    break;
            }
            if (DrawingToolCircle != tool) {
                store->hasMireloAnnotationsToSave = true;
            }
            // Both corners start at the pressed point. annotationMove then moves the second, and a
            // click without a drag is thrown away on release.
            LinePoint p{1.0F, x, y};
            quad->setP1(p);
            quad->setP2(p);
            entry = quad;
            break;
        }
        case DrawingToolLaser: {
            auto* laser = new DisplayStoreEntryLaser;
            // Lasers and erasers take a fixed pressure of 1; the pencil uses the pen's.
            laser->AddPointToLine(x, y, 1.0F);
            entry = laser;
            break;
        }
        case DrawingToolEraser: {
            store->hasMireloAnnotationsToSave = true;
            auto* eraser = new DisplayStoreEntryEraser;
            eraser->AddPointToLine(x, y, 1.0F);
            entry = eraser;
            sendToReview = false;
            break;
        }
        case DrawingToolText: {
            store->hasMireloAnnotationsToSave = true;
            auto* editing =
                dynamic_cast<DisplayStoreEntryScreenNote*>(store->GetDisplayEntry(activeEntryId));
            if (editing) {
                // Text left empty is taken out again. The press that ends the editing does not
                // start another annotation.
                if (editing->text.isEmpty()) {
                    withdraw(store, editing);
                }
                ClearActiveDisplayEntryId();
                ended = true;
                break;
            }
            ClearActiveDisplayEntryId();
            auto* text = new DisplayStoreEntryScreenNote;
            text->anchor = LinePoint{1.0F, x, y};
            text->boundingBox = QRectF(x, y, 0.0, 0.0);
            text->id = vexa->GetNewCommandId();
            text->frameNumber = frame;
            text->frameDuration = duration;
            text->movieId = item;
            text->typeCode = DrawingToolText;
            text->lineWidth = state->lineWidth;
            GetVexaController()->MyColour(text->r, text->g, text->b);
            text->layer = currentAnnotationLayer();
            text->UpdateTimeStamp();
            // The id is copied before the pointer goes to the store, and the entry is used again
            // just when AddDisplayEntry answers true.
            const std::string id = text->id;
            if (store->AddDisplayEntry(text, true)) {
                activeEntryId = id;
                record360Camera(text);
                std::vector<DisplayStoreEntryBase*> list{text};
                // Text gets its undo step at once, and moving it later updates that step. Strokes
                // and shapes get theirs in annotationRelease, when it is known whether they are
                // kept.
                GetUndoRedoManager()->addTask(1, list);
                text->SendObject();
                viewerlinks::SetHiddenTextEditFocus();
            }
            break;
        }
        case DrawingToolEyeDropper: {
            GLWidget* window = renderTarget;
            const QColor colour(window->pickedRed, window->pickedGreen, window->pickedBlue, 255);
            viewerlinks::ColourPicked(colour);
            // Uncovers the tool that the picker was pushed over. No entry was made, so the common
            // part below is skipped.
            PopCurrentDrawingTool();
            viewerlinks::UpdateDrawingTool();
            break;
        }
        case DrawingToolSelect:
            selectionPress(event, ux, uy, item, frame);
            break;
        default:
            break;
    }
    if (entry) {
        entry->id = vexa->GetNewCommandId();
        entry->frameNumber = frame;
        entry->frameDuration = duration;
        entry->movieId = item;
        // The tool is the one used for this stroke, so a pen's eraser end is stored as the eraser
        // even when another tool is chosen.
        entry->typeCode = tool;
        entry->lineWidth = state->lineWidth;
        GetVexaController()->MyColour(entry->r, entry->g, entry->b);
        entry->layer = currentAnnotationLayer();
        entry->UpdateTimeStamp();
        const std::string id = entry->id;
        if (store->AddDisplayEntry(entry, true)) {
            // annotationMove and annotationRelease find the entry by this id. If the store turns
            // the entry down, the id is left as it was.
            activeEntryId = id;
            record360Camera(entry);
            if (sendToReview) {
                sendEntry(entry, false);
            }
            // Every stroke reaches the session from its first point on.
            if (auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry)) {
                line->SendLineStart(x, y, line->points.empty() ? 1.0F : line->points[0].pressure);
            }
        }
    }
    store->UnLock();
    return ended;
}

// Works out what a press with the select tool means: on the selected annotation it keeps the
// selection, on one of its corner handles it starts a resize, and elsewhere it drops the selection
// and takes the annotation under the pointer, if there is one. The caller holds the store's lock.
void ViewController::selectionPress(QEvent* event, float x, float y, unsigned int item, int frame) {
    DisplayStore* store = GetDisplayStore();
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int current = GetMediaController()->currentMovieId;
    playlist->Lock();
    Movie* movie = playlist->GetMovie(current);
    const bool flipped = movie->flipped;
    const bool flopped = movie->flopped;
    playlist->UnLock();
    DisplayStoreEntryBase* under =
        store->GetAnnotationAtPoint(item, frame, QPointF(x, y), flipped, flopped);
    if (selectEntry) {
        DisplayStoreEntryBase* selected = store->GetDisplayEntry(selectEntry->selectedId);
        // The selection holds an id and not a pointer, so an annotation removed in the meantime
        // shows up here and the selection goes with it.
        if (!selected) {
            ClearSelectDisplayStoreEntry();
        } else {
            // Mirrored for the time of the hit test, so that its box lies where it is seen on
            // screen. The same calls below mirror it back, so nothing in between may return.
            if (flipped) {
                selected->flip();
            }
            if (flopped) {
                selected->flop();
            }
            // 1 stands for a press on the annotation itself; the corners below use 2 to 5.
            // annotationMove hands the value to updateWithDelta.
            selectEntry->handle = 1;
            if (under != selected) {
                bool hit = false;
                if (selected->resizable()) {
                    const QRectF box = selected->boundingBox;
                    float x1 = static_cast<float>(box.x());
                    float y1 = static_cast<float>(box.y());
                    float x2 = static_cast<float>(box.x() + box.width());
                    float y2 = static_cast<float>(box.y() + box.height());
                    UnNormaliseOnMovie(x1, y1);
                    UnNormaliseOnMovie(x2, y2);
                    const QPoint p = ApplicationController::EventGetPos(event);
                    // Each handle is a square of 10 pixels a side. For a corner at 100.7 the
                    // coordinate is cut to 100, and the square covers 90 to 99 on the smaller side
                    // or 100 to 109 on the larger.
                    auto inHandle = [&p](float cx, bool smallerX, float cy, bool smallerY) {
                        const int ix = static_cast<int>(cx);
                        const int iy = static_cast<int>(cy);
                        const int x0 = smallerX ? ix - 10 : ix;
                        const int y0 = smallerY ? iy - 10 : iy;
                        return p.x() >= x0 && p.x() <= x0 + 9 && p.y() >= y0 && p.y() <= y0 + 9;
                    };
                    // A box may have a negative width or height, so which corner is left or top is
                    // decided after the conversion. That puts each handle outside the box. With
                    // equal coordinates the first corner counts as the smaller, so the two handles
                    // lie side by side and do not overlap.
                    const bool p1Left = x1 <= x2;
                    const bool p1Top = y1 <= y2;
                    const struct {
                        float x;
                        bool smallerX;
                        float y;
                        bool smallerY;
                        int mode;
                    } handles[4] = {{x1, p1Left, y1, p1Top, 2},
                                    {x2, !p1Left, y1, p1Top, 3},
                                    {x1, p1Left, y2, !p1Top, 4},
                                    {x2, !p1Left, y2, !p1Top, 5}};
                    for (const auto& handle : handles) {
                        if (inHandle(handle.x, handle.smallerX, handle.y, handle.smallerY)) {
                            selectEntry->handle = handle.mode;
                            hit = true;
                            break;
                        }
                    }
                }
                if (!hit) {
                    // Dropping the selection here lets the test further down select another
                    // annotation with the same press. The selected pointer still belongs to the
                    // store, so it can be mirrored back afterwards.
                    ClearSelectDisplayStoreEntry();
                }
            }
            // Undoes the mirroring before the annotation is sent, so that it goes out the way it
            // is stored.
            if (flipped) {
                selected->flip();
            }
            if (flopped) {
                selected->flop();
            }
            sendEntry(selected, true);
        }
    }
    if (!selectEntry && under) {
        selectEntry = new DisplayStoreEntrySelect;
        selectEntry->typeCode = DrawingToolSelect;
        selectEntry->id = GetVexa()->GetNewCommandId();
        selectEntry->frameNumber = frame;
        selectEntry->movieId = item;
        selectEntry->selectedId = under->id;
        selectEntry->handle = 1;
    }
    markStoreChanged(store);
    DisplayLinkStart();
}

// Carries on what the press began: it adds a point to a stroke, moves a shape's second corner or
// shifts a text annotation, and otherwise drags the selected annotation. The entry is looked up by
// id at each move, so one removed during the drag is simply not found.
void ViewController::annotationMove(QEvent* event) {
    if (!annotationGatesAllow(false)) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    const float x = lastNormalisedPointX;
    const float y = lastNormalisedPointY;
    store->Lock();
    DisplayStoreEntryBase* entry = store->GetDisplayEntry(activeEntryId);
    auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry);
    auto* quad = dynamic_cast<DisplayStoreEntryQuad*>(entry);
    auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(entry);
    const QPoint pointer = ApplicationController::EventGetPos(event);
    // The pointer's movement in normalised image units, mirrored like the item.
    auto movement = [this, &pointer](float& dx, float& dy) {
        float cx = static_cast<float>(pointer.x());
        float cy = static_cast<float>(pointer.y());
        float px = static_cast<float>(previousPointerPosition.x());
        float py = static_cast<float>(previousPointerPosition.y());
        NormaliseOnMovie(cx, cy);
        NormaliseOnMovie(px, py);
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId);
        Movie* shown = movie;
        // For a sequence the flip and flop come from the member on screen, while the zoom is read
        // from the sequence item itself.
        if (!movie->sequenceMembers.empty()) {
            if (Movie* member = GetMediaController()->SequenceFrameToSourceMovie(
                    GetMediaController()->GetCurrentFrame())) {
                shown = member;
            }
        }
        if (shown->flipped) {
            // Mirroring both points turns the direction round: from 0.5 to 0.6 is +0.1, and
            // mirrored from 0.5 to 0.4 it is -0.1.
            cy = 1.0F - cy;
            py = 1.0F - py;
        }
        if (shown->flopped) {
            cx = 1.0F - cx;
            px = 1.0F - px;
        }
        const float zoom = movie->GetZoomModifier().zoomFactor();
        playlist->UnLock();
        // A movement of 0.1 at a zoom factor of 0.5 becomes 0.05.
        dx = (cx - px) * zoom;
        dy = (cy - py) * zoom;
    };
    // Done before the new point is added, so that the point shows in the next repaint.
    keepDrawn(store, entry);
    if (line) {
        const float pressure = 0 == line->kind ? EventPressure(event) : 1.0F;
        // When the point is not taken, nothing is sent and the time stamp stays.
        if (line->AddPointToLine(x, y, pressure)) {
            // Kind 1, the eraser, is left out of the review sync here as it is at the press. The
            // session gets the points of every kind through SendLine.
            if (0 == line->kind || 2 == line->kind) {
                sendEntry(line, false);
            }
            line->SendLine(x, y, pressure);
            line->UpdateTimeStamp();
        }
    } else if (quad) {
        LinePoint p2{1.0F, x, y};
        if (dynamic_cast<DisplayStoreEntryStraightLine*>(quad) &&
            Qt::ControlModifier == QGuiApplication::keyboardModifiers()) {
            float sx = quad->p1.x;
            float sy = quad->p1.y;
            // The angle is measured in view pixels, as seen on screen; in normalised units an
            // image that is not square would distort it.
            UnNormaliseOnMovie(sx, sy);
            const double a =
                std::fabs(std::atan2(pointer.y() - sy, pointer.x() - sx) / ViewFullTurn * 360.0);
            // With Ctrl alone the line snaps to horizontal or vertical. A drag of 30 across and 10
            // down is about 18 degrees and keeps the first point's y; 10 across and 30 down is
            // about 72 and keeps its x. The absolute value treats up and down alike.
            if (a < 45.0 || a > 135.0) {
                p2.y = quad->p1.y;
            } else {
                p2.x = quad->p1.x;
            }
        }
        quad->setP2(p2);
        quad->UpdateTimeStamp();
        if (!dynamic_cast<DisplayStoreEntryCircle*>(quad)) {
            sendEntry(quad, false);
        }
    } else if (note) {
        float dx = 0.0F;
        float dy = 0.0F;
        movement(dx, dy);
        note->anchor.x += dx;
        note->anchor.y += dy;
        // Emptied because the anchor has moved, so a path made for the old position is not used
        // again.
        note->cachedPath = QPainterPath();
        note->UpdateTimeStamp();
        GetUndoRedoManager()->updateTask(note);
        store->UpdateScreenNotePosFontAndColour(note);
        // This branch leaves early, past the selection code, and therefore has to release the lock
        // itself.
        store->UnLock();
        return;
    }
    if (selectEntry) {
        if (DisplayStoreEntryBase* selected = store->GetDisplayEntry(selectEntry->selectedId)) {
            float dx = 0.0F;
            float dy = 0.0F;
            movement(dx, dy);
            LinePoint delta{1.0F, dx, dy};
            // The handle chosen in selectionPress decides how the movement is applied.
            selected->updateWithDelta(delta, selectEntry->handle);
            markStoreChanged(store);
            DisplayLinkStart();
            sendEntry(selected, true);
        }
    }
    store->UnLock();
}

// Finishes the active entry: the last point is added, the session is told, and the entry is either
// kept with an undo step or removed as too small. The gates are not asked again here, so a stroke
// begun while drawing was allowed can still be ended. The note refresh and the undo step wait
// until the store is unlocked.
void ViewController::annotationRelease(QEvent* event) {
    DisplayStore* store = GetDisplayStore();
    const float x = lastNormalisedPointX;
    const float y = lastNormalisedPointY;
    std::vector<DisplayStoreEntryBase*> undo;
    bool refreshNote = false;
    store->Lock();
    DisplayStoreEntryBase* entry = store->GetDisplayEntry(activeEntryId);
    keepDrawn(store, entry);
    // Lasers and erasers are tried before the plain line. The order matters: an eraser also passes
    // the cast to a line, as keepDrawn relies on, and would be treated as a pencil stroke. A laser
    // gets no undo step and no note refresh.
    if (auto* laser = dynamic_cast<DisplayStoreEntryLaser*>(entry)) {
        if (laser->AddPointToLine(x, y, 1.0F)) {
            laser->SendLine(x, y, 1.0F);
            laser->UpdateTimeStamp();
        }
        laser->SendLineEnd();
        laser->EndLaser();
        sendEntry(laser, true);
        activeEntryId.clear();
    } else if (auto* eraser = dynamic_cast<DisplayStoreEntryEraser*>(entry)) {
        if (eraser->AddPointToLine(x, y, 1.0F)) {
            eraser->SendLine(x, y, 1.0F);
            eraser->UpdateTimeStamp();
        }
        eraser->SendLineEnd();
        // A length of 3 or less counts as a slip. The eraser was not sent to the review sync, so
        // it is just removed here, while a short pencil stroke goes through withdraw.
        if (eraser->GetLength() > 3.0F) {
            undo.push_back(eraser);
        } else {
            store->RemoveDisplayEntry(eraser->id);
        }
        refreshNote = true;
        activeEntryId.clear();
    } else if (auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry)) {
        const float pressure = EventPressure(event);
        // The release of a mouse adds a last point; a tablet event fails this cast and adds none.
        if (dynamic_cast<QMouseEvent*>(event) && line->AddPointToLine(x, y, pressure)) {
            sendEntry(line, true);
            line->SendLine(x, y, pressure);
            line->UpdateTimeStamp();
        }
        line->SendLineEnd();
        if (line->GetLength() > 3.0F) {
            undo.push_back(line);
        } else {
            withdraw(store, line);
        }
        refreshNote = true;
        activeEntryId.clear();
    } else if (auto* quad = dynamic_cast<DisplayStoreEntryQuad*>(entry)) {
        const bool circle = dynamic_cast<DisplayStoreEntryCircle*>(quad) != nullptr;
        // A straight line keeps the end that the last move gave it. Setting it to the pointer here
        // would undo the snapping done with Ctrl.
        if (!dynamic_cast<DisplayStoreEntryStraightLine*>(quad)) {
            LinePoint p2{1.0F, x, y};
            quad->setP2(p2);
        }
        if (cornerDistance(quad) > 3.0F) {
            // Every kept shape goes to the session; the circle is no review-sync shape.
            quad->SendObject();
            if (!circle) {
                sendEntry(quad, true);
            }
            quad->UpdateTimeStamp();
            undo.push_back(quad);
        } else if (circle) {
            // The review sync has not heard of a circle, so there is nothing to withdraw there.
            store->RemoveDisplayEntry(quad->id);
        } else {
            withdraw(store, quad);
        }
        refreshNote = true;
        activeEntryId.clear();
    } else if (dynamic_cast<DisplayStoreEntryScreenNote*>(entry)) {
        // The text annotation stays active for typing.
        refreshNote = true;
    }
    store->UnLock();
    // Runs once the entry has been kept or removed, so the frame's note is updated from the final
    // set of annotations.
    if (refreshNote) {
        unsigned int item = MovieIndex_Invalid;
        int frame = 0;
        ShownItemAndFrame(item, frame);
        UpdateNoteAndThumbnailForFrame(item, frame);
    }
    // Entries that were removed as too small are not in the list, so they leave no undo step
    // behind.
    if (!undo.empty()) {
        GetUndoRedoManager()->addTask(1, undo);
    }
}
