// Saving the current frame as an image into the save-frame folder.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/saveframecontroller.h"

#include <QImage>

bool MainWindow::CheckSaveFrameAllowed() {
    if (!GetSaveFrameController()->CheckSaveFrameFolder()) {
        return false;
    }
    if (MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        return false;
    }
    if (GetApplicationState()->disableSaveFrame) {
        QString title = tr("Unable To Saving Frame");
        QString text = tr("Save frame has been disabled by the host");
        MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        return false;
    }
    return true;
}

std::string MainWindow::SaveCurrentFrame(bool showDone) {
    SaveFrameController* saving = GetSaveFrameController();
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    if (!CheckSaveFrameAllowed()) {
        return std::string();
    }
    const unsigned int id = media->currentMovieId;
    playlist->Lock();
    const bool refused = saving->CheckSaveFramePermissionsOnMovie(*playlist->GetMovie(id));
    const bool sequence = !playlist->GetMovie(id)->sequenceMembers.empty();
    playlist->UnLock();
    if (refused) {
        return std::string();
    }
    int frame = media->GetCurrentFrame();
    if (sequence) {
        unsigned int member = MovieIndex_Invalid;
        int memberFrame = -1;
        media->SeqeunceFrameToSourceMovieAndFrame(frame, member, memberFrame);
        frame = media->SourceMovieAndFrameToSeqeunceFrame(member, memberFrame);
    }
    ViewController* view = GetViewController();
    const QImage image = GetCompareController()->InCompareMode()
                             ? view->SaveCurrentFrameForCompare(id)
                             : view->SaveCurrentFrame(id, frame);
    if (image.isNull()) {
        return std::string();
    }
    playlist->Lock();
    const std::string base = SaveFrameController::FileSafeBaseName(playlist->GetMovie(id)->name);
    playlist->UnLock();
    const QDir folder = saving->SetupSaveFrameFolder();
    const std::string extension = SaveFrameController::FrameExtension();
    const QString path = SaveFrameController::FreeFramePath(
        folder, base, frame + GetApplicationState()->GetFrameCountFirstFrame(), nullptr, -1,
        extension);
    if (path.isEmpty() || !image.save(path, extension == "png" ? "PNG" : "JPG", 70)) {
        QString title = tr("Error Saving Frame");
        QString text = folder.exists()
                           ? tr("Error saving frame for movie ") + QString::fromStdString(base)
                           : tr("The following folder does not exist\n\n") + folder.absolutePath();
        MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        return std::string();
    }
    if (showDone) {
        saving->DisplaySaveFameSuccess(true);
    }
    return path.toStdString();
}

void MainWindow::on_actionSave_current_frame_triggered() {
    if (MovieIndex_Invalid != GetMediaController()->currentMovieId) {
        SaveCurrentFrame(true);
    }
}
