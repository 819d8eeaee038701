#include "app/transfer/transferendings.h"

#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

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
