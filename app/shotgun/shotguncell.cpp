/*
 * Puts a record's picture into a label and tells whether this member may control the session. The
 * thumbnail path registers the built-in pictures before asking the cache, then prefers the
 * record's image to the default.
 */
#include "app/shotgun/shotguncell.h"

#include "app/core/applicationstate.h"
#include "app/media/thumbnailcache.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"

#include <QLabel>
#include <QPixmap>

// At file scope: the resource's initialiser is declared where this is called.
static void initialiseFlowResources() {
    Q_INIT_RESOURCE(shotgun);
}

namespace flowcell {

void useResources() {
    // The initialiser runs at the first call only, and C++ makes concurrent first callers wait for
    // it.
    static const bool done = [] {
        initialiseFlowResources();
        return true;
    }();
    (void)done;
}

void showThumbnail(QLabel* label, const QString& imageUrl, const char* defaultImage,
                   void (*arrived)()) {
    useResources();
    ThumbnailCache* cache = TheThumbnailCache();
    QString defaultPath = QString::fromLatin1(defaultImage);
    QImage fallback = cache->getThumbnailFromCache(true, defaultPath, nullptr, 0, false);
    QImage image;
    if (!imageUrl.isEmpty()) {
        QString url = imageUrl;
        image = cache->getThumbnailFromCache(true, url, arrived, 0, false);
    }
    QImage shown;
    if (!image.isNull()) {
        // The size is read now, so the label needs its final size before this call.
        shown = Shotgun::ScaleImage(image, label->width(), label->height(), false);
    } else if (!fallback.isNull()) {
        shown = Shotgun::ScaleImage(fallback, label->width(), label->height(), true);
    }
    if (!shown.isNull()) {
        label->setPixmap(QPixmap::fromImage(shown));
    }
}

bool mayControlSession() {
    const Vexa* vexa = GetVexa();
    return !vexa->inSession || vexa->owner || GetApplicationState()->GuestCanControl();
}

} // namespace flowcell
