#pragma once

#include <QString>

class Movie;

//! Ends the transfer of a playlist item: progress 100, no longer transferring, and the status
//! text (when not empty) with its error flag.
void endTransferOfItem(unsigned int movieId, const QString& status, bool error);
//! An item's upload request finished: progress 100, no longer uploading.
void uploadFinished(Movie& movie);
