#pragma once

// What the main window's keys and its playback and view commands share: the current item, the
// viewer they redraw and tell, and the sync sessions they tell.

#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"

#include <QString>

namespace mainwindowcommands {

//! A playlist item is current.
inline bool hasItem() {
    return GetMediaController()->currentMovieId != MovieIndex_Invalid;
}

//! The review sync is told only while it is in a review session.
inline bool reviewSyncActive() {
    return GetReviziz()->inSync;
}

//! The product's own session is told only while it is active.
inline bool vexaActive() {
    return GetVexa()->inSession;
}

//! A transient message over the viewer; a non-zero id replaces the earlier one of that id.
void showViewerMessage(const QString& text, int id);
//! Redraws the viewer when there is one (none is made for it).
void repaintViewer();
//! Keeps the viewer redrawing for its redraw period, when there is a viewer.
void keepViewerRedrawing();
//! The annotation store repaints every drawing and forgets the ones being drawn.
void repaintAllAnnotations();
//! With the select tool, removes the selected annotation; false when none was removed.
bool removeSelectedAnnotation();

} // namespace mainwindowcommands
