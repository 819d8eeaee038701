#pragma once

#include <QString>

class Movie;

//! Ends the transfer of a playlist item: progress 100, no longer transferring, and the status
//! text (when not empty) with its error flag.
void endTransferOfItem(unsigned int movieId, const QString& status, bool error);
//! An item's upload request finished: progress 100, no longer uploading.
void uploadFinished(Movie& movie);

//! The playlist lock for one scope (the lock is recursive).
class TransferPlaylistLock {
public:
    TransferPlaylistLock();
    ~TransferPlaylistLock();
    TransferPlaylistLock(const TransferPlaylistLock&) = delete;
    TransferPlaylistLock& operator=(const TransferPlaylistLock&) = delete;
};

//! Redraws the item's row in the main window's playlist panel, when there is one.
void refreshTransferRow(unsigned int movieId);
