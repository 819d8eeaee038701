#include "app/transfer/transferendings.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"

void endTransferOfItem(unsigned int movieId, const QString& status, bool error) {
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    if (!movie) {
        return;
    }
    movie->transferProgress = 100;
    movie->downloading = false;
    movie->uploading = false;
    if (!status.isEmpty()) {
        movie->transferStatusText = status;
        movie->transferStatusIsError = error;
    }
}

void uploadFinished(Movie& movie) {
    movie.transferProgress = 100;
    movie.uploading = false;
}

TransferPlaylistLock::TransferPlaylistLock() {
    GetPlaylistController()->Lock();
}

TransferPlaylistLock::~TransferPlaylistLock() {
    GetPlaylistController()->UnLock();
}

void refreshTransferRow(unsigned int movieId) {
    MainWindow* window = getMainWindow();
    if (window && window->playListDialog) {
        window->playListDialog->updateLoadingProgress(movieId);
    }
}
