#pragma once

#include "app/core/hook.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <string>

//! What the annotation store asks of the viewer and of the views that show annotations and
//! notes. The viewer, the 360-degree dialog, the side panel, the comments window and the main
//! window install their parts when they are built; an empty hook does the least: points map
//! onto `movieRect`, pen widths follow `targetSize`, nothing is being edited or refreshed.
struct AnnotationHooks {
    MIRELO_HOOK_TABLE(AnnotationHooks);

    //! Turns a normalised image point into pixels of the current drawing target, in place.
    MIRELO_HOOK(unNormaliseOnMovie, void(float& x, float& y));
    //! The integer pixel width of a tool width at a scale (width times the target's diagonal
    //! over 985).
    MIRELO_HOOK(convertToPixelWidth, int(int width, float scale));
    //! True while the viewer renders a thumbnail.
    MIRELO_HOOK(renderingThumbnail, bool());
    //! The id of the annotation being edited in the viewer; empty when none.
    MIRELO_HOOK(activeEntryId, std::string());
    //! Ends the viewer's editing of an annotation.
    MIRELO_HOOK(clearActiveDisplayEntryId, void());
    //! Drops the viewer's selection entry.
    MIRELO_HOOK(clearSelectDisplayStoreEntry, void());
    //! True while the viewer repaints continuously.
    MIRELO_HOOK(displayLinkRunning, bool());
    //! The frame rendered with its annotations for a note thumbnail; null when it cannot.
    MIRELO_HOOK(saveCurrentFrameForNoteThumbnail, QImage(unsigned int movieId, int frame));
    //! The current frame of the current media (0 without media), until the media controller
    //! answers it itself.
    MIRELO_HOOK(currentFrame, int());
    //! True while A/B compare shows more than the A item.
    MIRELO_HOOK(inCompareMode, bool());
    //! Refreshes the 360-degree dialog when it is shown.
    MIRELO_HOOK(update360Dialog, void());
    //! Rebuilds the side panel's annotation table when it is shown.
    MIRELO_HOOK(updateDisplayStoreInspector, void());
    //! Refreshes the comments window and the side panel's comments view.
    MIRELO_HOOK(refreshNotesViews, void());
    //! Refreshes the main window's buttons, menus and marks.
    MIRELO_HOOK(refreshMainWindow, void());

    //! Where the image lies in the drawing target, in pixels, while no viewer maps points.
    QRectF movieRect = QRectF(0.0, 0.0, 1920.0, 1080.0);
    //! The drawing target's size in pixels, while no viewer gives pen widths.
    QSizeF targetSize = QSizeF(1920.0, 1080.0);
};

//! The annotation hooks, made on first use.
AnnotationHooks* GetAnnotationHooks();

//! Test only: puts every hook back to empty.
void ResetAnnotationHooksForTests();

//! The calls of the annotations on their hooks, each falling back to the least behaviour.
namespace annotationview {
void UnNormaliseOnMovie(float& x, float& y);
int ConvertToPixelWidth(int width, float scale);
bool RenderingThumbnail();
std::string ActiveEntryId();
void ClearActiveDisplayEntryId();
void ClearSelectDisplayStoreEntry();
bool DisplayLinkRunning();
QImage SaveCurrentFrameForNoteThumbnail(unsigned int movieId, int frame);
bool InCompareMode();
int CurrentFrame();
void Update360Dialog();
void UpdateDisplayStoreInspector();
void RefreshNotesViews();
void RefreshMainWindow();
} // namespace annotationview
