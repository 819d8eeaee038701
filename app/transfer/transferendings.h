#pragma once

#include <QString>

//! Ends the transfer of a playlist item: progress 100, no longer transferring, and the status
//! text (when not empty) with its error flag.
void endTransferOfItem(unsigned int movieId, const QString& status, bool error);
