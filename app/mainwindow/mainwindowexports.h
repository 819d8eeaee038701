#pragma once

// What the main window's frame saves and note exports share.

#include "app/annotations/displaystore.h"
#include "app/dialogs/messageboxes.h"
#include "app/playlist/playlistcontroller.h"

#include <QString>

namespace mainwindowexports {

//! A box with one button, unless a box of that text is open already.
inline void showOnce(const QString& title, const QString& text) {
    QString t = title;
    QString m = text;
    MessageBoxes::SingleButtonMessageBoxIfNotShown(t, m, false);
}

//! The store's lock, then the playlist's, as everywhere else.
class StoreAndPlaylistLock {
public:
    StoreAndPlaylistLock() {
        GetDisplayStore()->Lock();
        GetPlaylistController()->Lock();
    }
    ~StoreAndPlaylistLock() {
        GetPlaylistController()->UnLock();
        GetDisplayStore()->UnLock();
    }
    StoreAndPlaylistLock(const StoreAndPlaylistLock&) = delete;
    StoreAndPlaylistLock& operator=(const StoreAndPlaylistLock&) = delete;
};

} // namespace mainwindowexports
