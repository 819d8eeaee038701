/*
 * Forwards the annotation code's calls to the viewer, the controllers, the main window and the
 * comment views, looking the neighbour up afresh on each call. A missing neighbour is no error:
 * queries then give false, an empty value or 0, and commands do nothing. Without a viewer, points
 * and pen widths are worked out from one shared hooks object, made on the first request and
 * dropped by the test reset.
 */
#include "app/annotations/annotationhooks.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianeighbours.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/video360dialog.h"
#include "app/viewer/viewcontroller.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The static is built on the first call, so no start-up order matters. A null pointer inside means
// that the hooks are not made yet or were reset.
std::unique_ptr<AnnotationHooks>& hooksInstance() {
    static std::unique_ptr<AnnotationHooks> instance;
    return instance;
}

} // namespace

AnnotationHooks* GetAnnotationHooks() {
    auto& instance = hooksInstance();
    if (!instance) {
        instance = std::make_unique<AnnotationHooks>();
    }
    return instance.get();
}

void ResetAnnotationHooksForTests() {
    // Pointers handed out earlier dangle after this; the next GetAnnotationHooks() makes a new
    // object with the default rectangle and size.
    hooksInstance().reset();
}

namespace annotationview {

namespace {

//! The viewer, when the main window made one; never made here.
ViewController* viewer() {
    return ViewController::instance.get();
}

} // namespace

void UnNormaliseOnMovie(float& x, float& y) {
    if (ViewController* view = viewer()) {
        view->UnNormaliseOnMovie(x, y);
        return;
    }
    const QRectF& rect = GetAnnotationHooks()->movieRect;
    // With the default 1920 by 1080 rectangle, (0.5, 0.5) becomes (960, 540). Nothing is clamped,
    // so values outside 0..1 land outside the rectangle.
    x = static_cast<float>(rect.x() + x * rect.width());
    y = static_cast<float>(rect.y() + y * rect.height());
}

int ConvertToPixelWidth(int width, float scale) {
    if (ViewController* view = viewer()) {
        return view->ConvertToPixelWidth(width, scale);
    }
    const QSizeF& target = GetAnnotationHooks()->targetSize;
    // A scale of zero or less counts as 1, which keeps the divisions finite. The width follows the
    // target's diagonal: at 1920 by 1080 and scale 1 that is about 2203, so width 10 gives 22, and
    // at scale 2 it gives 11. The cast drops the fraction.
    const double s = scale > 0.0F ? scale : 1.0;
    const double d = std::hypot(target.width() / s, target.height() / s);
    return static_cast<int>(width * d / 985.0);
}

bool RenderingThumbnail() {
    ViewController* view = viewer();
    return view && view->thumbnailMode;
}

std::string ActiveEntryId() {
    ViewController* view = viewer();
    return view ? view->activeEntryId : std::string();
}

void ClearActiveDisplayEntryId() {
    if (ViewController* view = viewer()) {
        view->ClearActiveDisplayEntryId();
    }
}

void ClearSelectDisplayStoreEntry() {
    if (ViewController* view = viewer()) {
        view->ClearSelectDisplayStoreEntry();
    }
}

bool DisplayLinkRunning() {
    ViewController* view = viewer();
    return view && view->DisplayLinkRunning();
}

QImage SaveCurrentFrameForNoteThumbnail(unsigned int movieId, int frame) {
    ViewController* view = viewer();
    return view ? view->SaveCurrentFrameForNoteThumbnail(movieId, frame) : QImage();
}

bool InCompareMode() {
    return CompareController::instance && CompareController::instance->InCompareMode();
}

int CurrentFrame() {
    return MediaController::instance ? std::max(0, MediaController::instance->GetCurrentFrame())
                                     : 0;
}

void Update360Dialog() {
    MainWindow* window = getMainWindow();
    if (window && window->video360Dialog && window->video360Dialog->isVisible()) {
        window->video360Dialog->updateUI();
    }
}

void UpdateDisplayStoreInspector() {
    if (medianeighbours::SidebarVisible() && 5 == medianeighbours::SidebarView()) {
        medianeighbours::UpdateSidebarAnnotationTable();
    }
}

void RefreshNotesViews() {
    if (medianeighbours::NotesWindowVisible()) {
        medianeighbours::UpdateNotesWindow();
    }
    if (medianeighbours::SidebarNotesVisible()) {
        medianeighbours::UpdateSidebar();
    }
}

void RefreshMainWindow() {
    if (MainWindow* window = getMainWindow()) {
        window->updateUINow();
    }
}

void ViewUpdated() {
    if (ViewController* view = viewer()) {
        view->ViewUpdated(false);
    }
}

void UpdateNoteAndThumbnailForFrame(unsigned int movieId, int frame) {
    if (ViewController* view = viewer()) {
        view->UpdateNoteAndThumbnailForFrame(movieId, frame);
    }
}

void SetHiddenTextEditFocus() {
    if (MainWindow* window = getMainWindow()) {
        window->SetHiddentTextEditFocus();
    }
}

} // namespace annotationview
