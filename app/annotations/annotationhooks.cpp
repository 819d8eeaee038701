#include "app/annotations/annotationhooks.h"

#include <cmath>
#include <memory>

namespace {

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
    hooksInstance().reset();
}

namespace annotationview {

void UnNormaliseOnMovie(float& x, float& y) {
    AnnotationHooks* hooks = GetAnnotationHooks();
    if (hooks->unNormaliseOnMovie) {
        hooks->unNormaliseOnMovie(x, y);
        return;
    }
    const QRectF& rect = hooks->movieRect;
    x = static_cast<float>(rect.x() + x * rect.width());
    y = static_cast<float>(rect.y() + y * rect.height());
}

int ConvertToPixelWidth(int width, float scale) {
    AnnotationHooks* hooks = GetAnnotationHooks();
    if (hooks->convertToPixelWidth) {
        return hooks->convertToPixelWidth(width, scale);
    }
    const double s = scale > 0.0F ? scale : 1.0;
    const double d = std::hypot(hooks->targetSize.width() / s, hooks->targetSize.height() / s);
    return static_cast<int>(width * d / 985.0);
}

bool RenderingThumbnail() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    return hooks->renderingThumbnail && hooks->renderingThumbnail();
}

std::string ActiveEntryId() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    return hooks->activeEntryId ? hooks->activeEntryId() : std::string();
}

void ClearActiveDisplayEntryId() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    if (hooks->clearActiveDisplayEntryId) {
        hooks->clearActiveDisplayEntryId();
    }
}

void ClearSelectDisplayStoreEntry() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    if (hooks->clearSelectDisplayStoreEntry) {
        hooks->clearSelectDisplayStoreEntry();
    }
}

bool DisplayLinkRunning() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    return hooks->displayLinkRunning && hooks->displayLinkRunning();
}

QImage SaveCurrentFrameForNoteThumbnail(unsigned int movieId, int frame) {
    AnnotationHooks* hooks = GetAnnotationHooks();
    return hooks->saveCurrentFrameForNoteThumbnail
               ? hooks->saveCurrentFrameForNoteThumbnail(movieId, frame)
               : QImage();
}

bool InCompareMode() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    return hooks->inCompareMode && hooks->inCompareMode();
}

int CurrentFrame() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    return hooks->currentFrame ? hooks->currentFrame() : 0;
}

void Update360Dialog() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    if (hooks->update360Dialog) {
        hooks->update360Dialog();
    }
}

void UpdateDisplayStoreInspector() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    if (hooks->updateDisplayStoreInspector) {
        hooks->updateDisplayStoreInspector();
    }
}

void RefreshNotesViews() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    if (hooks->refreshNotesViews) {
        hooks->refreshNotesViews();
    }
}

void RefreshMainWindow() {
    AnnotationHooks* hooks = GetAnnotationHooks();
    if (hooks->refreshMainWindow) {
        hooks->refreshMainWindow();
    }
}

} // namespace annotationview
