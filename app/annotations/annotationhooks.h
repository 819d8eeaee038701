#pragma once

#include "app/core/hook.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <string>

//! Where points and pen widths go while there is no viewer (a program without a window, and
//! tests of the store alone).
struct AnnotationHooks {
    //! Where the image lies in the drawing target, in pixels, while no viewer maps points.
    QRectF movieRect = QRectF(0.0, 0.0, 1920.0, 1080.0);
    //! The drawing target's size in pixels, while no viewer gives pen widths.
    QSizeF targetSize = QSizeF(1920.0, 1080.0);
};

//! The annotation hooks, made on first use.
AnnotationHooks* GetAnnotationHooks();

//! Test only: puts the defaults back.
void ResetAnnotationHooksForTests();

//! The calls of the annotations into the viewer, the compare and media controllers, the main
//! window with its 360-degree dialog and the comment views. Each does the least while its
//! neighbour does not exist (no viewer: points map onto `movieRect`, pen widths follow
//! `targetSize`; no media: frame 0).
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
//! Rebuilds the side panel's annotation table when the panel shows it.
void UpdateDisplayStoreInspector();
void RefreshNotesViews();
void RefreshMainWindow();
void ViewUpdated();
void UpdateNoteAndThumbnailForFrame(unsigned int movieId, int frame);
//! Typing goes on in the text annotation the viewer is editing (`SetHiddentTextEditFocus`).
void SetHiddenTextEditFocus();
} // namespace annotationview
