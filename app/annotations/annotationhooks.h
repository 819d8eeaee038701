#pragma once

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
    //! Turns a normalised image point into pixels of the current drawing target, in place.
    std::function<void(float& x, float& y)> unNormaliseOnMovie;
    //! The integer pixel width of a tool width at a scale (width times the target's diagonal
    //! over 985).
    std::function<int(int width, float scale)> convertToPixelWidth;
    //! True while the viewer renders a thumbnail.
    std::function<bool()> renderingThumbnail;
    //! The id of the annotation being edited in the viewer; empty when none.
    std::function<std::string()> activeEntryId;
    //! Ends the viewer's editing of an annotation.
    std::function<void()> clearActiveDisplayEntryId;
    //! Drops the viewer's selection entry.
    std::function<void()> clearSelectDisplayStoreEntry;
    //! True while the viewer repaints continuously.
    std::function<bool()> displayLinkRunning;
    //! The frame rendered with its annotations for a note thumbnail; null when it cannot.
    std::function<QImage(unsigned int movieId, int frame)> saveCurrentFrameForNoteThumbnail;
    //! The current frame of the current media (0 without media), until the media controller
    //! answers it itself.
    std::function<int()> currentFrame;
    //! True while A/B compare shows more than the A item.
    std::function<bool()> inCompareMode;
    //! Refreshes the 360-degree dialog when it is shown.
    std::function<void()> update360Dialog;
    //! Rebuilds the side panel's annotation table when it is shown.
    std::function<void()> updateDisplayStoreInspector;
    //! Refreshes the comments window and the side panel's comments view.
    std::function<void()> refreshNotesViews;
    //! Refreshes the main window's buttons, menus and marks.
    std::function<void()> refreshMainWindow;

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
