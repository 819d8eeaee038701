/*
 * Paints the store's drawings for an item and frame, with faded ghosts of nearby frames, and
 * handles hits on text annotations. Shapes are painted first while texts are collected in
 * deferredTextAnnotations, to be drawn on top in a second pass. Render does both passes itself.
 * DrawInActiveEntries clears the shared list and leaves its texts there, and DrawActiveEntries
 * adds its own and paints them all, so they must run in that order. Mirrored items are handled by
 * flipping entries in place and back under the store lock.
 */
#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"

#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

//! The mirror flags of the item, or of the source item of a sequence frame, with the item and
//! frame whose annotations show there. Takes the playlist lock: call it under the store lock.
struct ViewedItem {
    unsigned int movieId = 0;
    int frame = 0;
    bool flip = false;
    bool flop = false;
    float xRotation = 0.0F;
    float yRotation = 0.0F;
    std::string assetId;
};

// For a sequence, the result names the source item and its frame, since annotations are stored
// against those. The mirror flags and asset id then come from the source too, while the rotation
// stays that of the sequence item.
ViewedItem viewedItem(unsigned int movieId, int frame) {
    ViewedItem out;
    out.movieId = movieId;
    out.frame = frame;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(movieId);
    out.flip = movie->flipped;
    out.flop = movie->flopped;
    out.xRotation = movie->camera360X;
    out.yRotation = movie->camera360Y;
    out.assetId = movie->mireloAssetId;
    if (!movie->sequenceMembers.empty()) {
        unsigned int source = movieId;
        int sourceFrame = frame;
        // Both variables are passed in to be overwritten with the source item and its frame; they
        // start out as the sequence's own values.
        GetMediaController()->SeqeunceFrameToSourceMovieAndFrame(frame, source, sourceFrame);
        Movie* sourceMovie = playlist->GetMovie(source);
        out.movieId = source;
        out.frame = sourceFrame;
        out.flip = sourceMovie->flipped;
        out.flop = sourceMovie->flopped;
        out.assetId = sourceMovie->mireloAssetId;
    }
    playlist->UnLock();
    return out;
}

// Copies the layer under the playlist lock so that the lock is not held while painting.
int currentLayer(unsigned int movieId) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const int layer = playlist->GetMovie(movieId)->layer;
    playlist->UnLock();
    return layer;
}

} // namespace

void DisplayStore::RenderDrawListToPainter(QPainter* painter, unsigned int movieId, int frame,
                                           int ghostFrame, int layer,
                                           std::vector<DisplayStoreEntryBase*>& list,
                                           bool deferTextAnnotations, float scale, float opacity) {
    const ViewedItem item = viewedItem(movieId, frame);
    // Carries the ghost's distance over to the source's own frames. If sequence frame 100 shows
    // source frame 20, ghost frame 98 becomes 18.
    const int ghost = item.frame + (ghostFrame - frame);
    for (DisplayStoreEntryBase* entry : list) {
        if (entry->VetoRender(item.xRotation, item.yRotation, layer)) {
            continue;
        }
        // A text is collected only when it starts on the viewed frame. The search for duplicates
        // is needed because this runs once for each ghost frame as well as for the current one.
        if (deferTextAnnotations && dynamic_cast<DisplayStoreEntryScreenNote*>(entry)) {
            if (entry->movieId == item.movieId && entry->frameNumber == item.frame &&
                std::find(deferredTextAnnotations.begin(), deferredTextAnnotations.end(), entry) ==
                    deferredTextAnnotations.end()) {
                deferredTextAnnotations.push_back(entry);
            }
            continue;
        }
        if (entry->movieId != item.movieId || !entry->inFrameDuration(ghost)) {
            continue;
        }
        // The entry's own coordinates are mirrored for the draw and mirrored back after it.
        // Leaving out the second call would turn the stored drawing over on each repaint, so no
        // path between the two may skip it.
        if (item.flip) {
            entry->flip();
        }
        if (item.flop) {
            entry->flop();
        }
        float entryOpacity = opacity;
        if (hasMireloAnnotationsToSave && !entry->toSave) {
            // Multiplies with the ghost fade: a ghost at 0.5 is drawn at 0.25.
            entryOpacity *= 0.5F;
        }
        entry->Draw(painter, entryOpacity, scale);
        if (item.flip) {
            entry->flip();
        }
        if (item.flop) {
            entry->flop();
        }
    }
}

void DisplayStore::RenderDrawList(QPainter* painter, QImage* scratch, unsigned int movieId,
                                  int frame, bool ghosting, int layer,
                                  std::vector<DisplayStoreEntryBase*>& list,
                                  bool deferTextAnnotations, float scale) {
    QMutexLocker locker(&mutex);
    ApplicationState* state = GetApplicationState();
    // Negative settings become 0, which means no ghosts on that side.
    const int before = std::clamp(state->preNumGhostFrames, 0, ApplicationState::MaxGhostFrames);
    const int after = std::clamp(state->postNumGhostFrames, 0, ApplicationState::MaxGhostFrames);
    // Each frame gets a layer of its own, so its erasers erase only within its own strokes.
    const auto pass = [&](int ghostFrame, float opacity, bool layered) {
        if (layered) {
            // The scratch image is shared by the passes, so the strokes of the previous one must
            // be wiped first.
            scratch->fill(Qt::transparent);
            QPainter layerPainter(scratch);
            layerPainter.setRenderHint(QPainter::Antialiasing, true);
            RenderDrawListToPainter(&layerPainter, movieId, frame, ghostFrame, layer, list,
                                    deferTextAnnotations, scale, opacity);
            // The painter has to let go of the image before it is drawn onto the target.
            layerPainter.end();
            painter->drawImage(QPoint(0, 0), *scratch);
        } else {
            RenderDrawListToPainter(painter, movieId, frame, ghostFrame, layer, list,
                                    deferTextAnnotations, scale, opacity);
        }
    };
    const bool layered = scratch && !scratch->isNull();
    if (ghosting) {
        // For frame 10 with 2 before and 1 after, this draws 8, 9 and 11. Frame 10 itself is
        // skipped and drawn last, at full strength over its ghosts.
        for (int g = frame - before; g <= frame + after; ++g) {
            if (g < 0 || g == frame) {
                continue;
            }
            const int n = g < frame ? before : after;
            // Dividing by n + 1 keeps the farthest ghost visible: with 3 ghosts on a side the
            // opacities are 0.75, 0.5 and 0.25.
            const float step = 1.0F / static_cast<float>(n + 1);
            const float opacity = static_cast<float>(1.0 - std::abs(g - frame) * double(step));
            pass(g, opacity, layered);
        }
    }
    // Without ghosts there are no other strokes for an eraser to reach, so the scratch layer is
    // left out. It is also left out when no usable scratch image was given.
    pass(frame, 1.0F, ghosting && layered);
}

void DisplayStore::Render(std::vector<DisplayStoreEntryBase*> list, QPainter* painter,
                          QImage* scratch, unsigned int movieId, int frame, bool ghosting,
                          int layer, float scale) {
    QMutexLocker locker(&mutex);
    deferredTextAnnotations.clear();
    RenderDrawList(painter, scratch, movieId, frame, ghosting, layer, list, true, scale);
    // The texts are drawn with deferral off, so they are painted this time, and with ghosting off,
    // so each appears once.
    std::vector<DisplayStoreEntryBase*> texts = deferredTextAnnotations;
    RenderDrawList(painter, scratch, movieId, frame, false, layer, texts, false, scale);
}

void DisplayStore::Render(QPainter* painter, QImage* scratch, unsigned int movieId, int frame,
                          bool ghosting, int layer, float scale) {
    QMutexLocker locker(&mutex);
    Render(entries, painter, scratch, movieId, frame, ghosting, layer, scale);
}

// Takes whatever is not active, so that the active entries can be repainted separately above it.
void DisplayStore::DrawInActiveEntries(QPainter* painter, QImage* scratch, unsigned int movieId,
                                       int frame, float scale) {
    QMutexLocker locker(&mutex);
    const int layer = currentLayer(movieId);
    deferredTextAnnotations.clear();
    std::vector<DisplayStoreEntryBase*> list;
    for (DisplayStoreEntryBase* entry : entries) {
        if (!IsEntryActive(entry)) {
            list.push_back(entry);
        }
    }
    RenderDrawList(painter, scratch, movieId, frame, GetApplicationState()->ghostFrameActivated,
                   layer, list, true, scale);
}

void DisplayStore::DrawActiveEntries(QPainter* painter, QImage* scratch, unsigned int movieId,
                                     int frame, float scale) {
    QMutexLocker locker(&mutex);
    const int layer = currentLayer(movieId);
    std::vector<DisplayStoreEntryBase*> active = activeEntries;
    RenderDrawList(painter, scratch, movieId, frame, false, layer, active, true, scale);
    // The list is not cleared here, so it still holds the texts of the inactive entries as well as
    // the active ones.
    std::vector<DisplayStoreEntryBase*> texts = deferredTextAnnotations;
    RenderDrawList(painter, scratch, movieId, frame, false, layer, texts, false, scale);
}

// Returns true only when the hit closed and removed a note. A hit on the text itself returns false
// and sets out, so callers must look at out as well as at the result.
bool DisplayStore::CheckScreenNoteAtPoint(unsigned int movieId, int frame, LinePoint& point,
                                          DisplayStoreEntryScreenNote** out) {
    QMutexLocker locker(&mutex);
    if (out) {
        *out = nullptr;
    }
    const ViewedItem item = viewedItem(movieId, frame);
    const bool editableItem = IsLocalAssetId(item.assetId);
    const std::vector<DisplayStoreEntryBase*> list = entries;
    for (DisplayStoreEntryBase* entry : list) {
        auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(entry);
        if (!note || note->movieId != movieId || note->frameNumber != frame) {
            continue;
        }
        // On an item whose asset is not local, only notes that are still to be saved react; texts
        // shown from published comments are passed over.
        if (!editableItem && !note->toSave) {
            continue;
        }
        // The point is in view coordinates, so the note is mirrored to where it is seen before
        // testing. It has to be mirrored back on each way out.
        if (item.flip) {
            note->flip();
        }
        if (item.flop) {
            note->flop();
        }
        const bool inClose = note->PointInCloseBox(point);
        // The close box counts only for the active note; elsewhere a hit there is tested as a
        // normal text hit.
        if (inClose && !note->id.empty() && annotationview::ActiveEntryId() == note->id) {
            if (item.flip) {
                note->flip();
            }
            if (item.flop) {
                note->flop();
            }
            std::vector<DisplayStoreEntryBase*> removed = {note};
            // Undo, the active id and the review message are dealt with before RemoveDisplayEntry,
            // because they need the note or its id. The note is mirrored back by then, so undo
            // receives its stored position.
            GetUndoRedoManager()->addTask(0, removed);
            annotationview::ClearActiveDisplayEntryId();
            Reviziz* review = GetReviziz();
            if (review->connected) {
                review->SendClearAnnotation(note);
            }
            RemoveDisplayEntry(note->id);
            return true;
        }
        const bool inText = note->PointInTextBox(point);
        if (item.flip) {
            note->flip();
        }
        if (item.flop) {
            note->flop();
        }
        if (inText) {
            if (out) {
                *out = note;
            }
            // The first note in store order wins when texts overlap.
            return false;
        }
    }
    return false;
}
