/*
 * Turns an item's status code into the cell's text and eye mark. The cell keeps only the item's
 * id, so each refresh looks the record up again under the playlist lock, and pointing the cell at
 * another item is a new id followed by a refresh.
 */
#include "app/playlist/playlistitemstatus.h"

#include "app/core/applicationcontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_playlistitemstatus.h"

#include <QMouseEvent>

PlayListItemStatus::PlayListItemStatus(QWidget* parent, Movie& movie)
    : QWidget(parent)
    , ui(std::make_unique<Ui_PlayListItemStatus>()) {
    ui->setupUi(this);
    updateCellForNewMovie(movie);
}

PlayListItemStatus::~PlayListItemStatus() = default;

void PlayListItemStatus::updateCellForNewMovie(Movie& movie) {
    // The id goes first, because the refresh finds the record by it.
    movieId = movie.id;
    updateUserInterface();
}

QString PlayListItemStatus::StatusText(int code) {
    switch (code) {
        case 0:
            return tr("Unviewed");
        case 1:
            return tr("Viewed");
        case 2:
            return tr("Viewing");
        case 3:
            return tr("Downloading");
        case 4:
            return tr("Unlocated");
        case 5:
            return tr("Uploading");
        default:
            return QString();
    }
}

QString PlayListItemStatus::statusText() const {
    return ui->labelStatus->text();
}

void PlayListItemStatus::updateUserInterface() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const int code = playlist->GetMovie(movieId)->GetStatus();
    // The code is copied out, so the lock is released before the labels change.
    playlist->UnLock();
    ui->labelStatus->setText(StatusText(code));
    // Code 2 gives "Viewing" with the eye; code 1 gives "Viewed" without it.
    ui->label_eye->setVisible(2 == code);
}

void PlayListItemStatus::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (GetApplicationController()->CheckUserCanControl(false)) {
        GetPlaylistController()->ChangeToMovie(movieId);
    }
}
