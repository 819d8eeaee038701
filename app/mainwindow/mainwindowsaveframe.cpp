// Saving frames as images into the save-frame folder, the notes PDFs, the OpenTimelineIO export
// of a sequence and the tracking service's connector publish.
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindowexports.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/wholefile.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/saveframedonedialog.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/orvane/orvane.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/vexacontroller.h"
#include "app/viewing/saveframecontroller.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

// Gate shared by the frame-saving commands, where true means saving may go ahead. The save folder
// is checked first, then that an item is current, then the host's switch. Only the last refusal
// puts up a message from here; a missing item just returns false, so callers can stop without
// saying more.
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

// Returns the full path of the image written, or an empty string when nothing was saved. Callers
// have only that string to tell success from failure, since the error boxes are shown in here.
// showDone governs the success box alone, so a caller passing false still gets the error messages.
std::string MainWindow::SaveCurrentFrame(bool showDone) {
    SaveFrameController* saving = GetSaveFrameController();
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    if (!CheckSaveFrameAllowed()) {
        return std::string();
    }
    const unsigned int id = media->currentMovieId;
    // The movie is read only between Lock and UnLock, and what is needed later is kept in two
    // booleans. The lock is gone before the picture is rendered or a message box opens. The
    // permission call returns true when saving is refused.
    playlist->Lock();
    const bool refused = saving->CheckSaveFramePermissionsOnMovie(*playlist->GetMovie(id));
    const bool sequence = !playlist->GetMovie(id)->sequenceMembers.empty();
    playlist->UnLock();
    if (refused) {
        return std::string();
    }
    int frame = media->GetCurrentFrame();
    if (sequence) {
        // On a sequence the frame is resolved to a member movie and that movie's own frame, then
        // converted back to a sequence frame. The converted number is then used for the rendering,
        // the error text and the file name alike, so the three agree.
        unsigned int member = MovieIndex_Invalid;
        int memberFrame = -1;
        media->SeqeunceFrameToSourceMovieAndFrame(frame, member, memberFrame);
        frame = media->SourceMovieAndFrameToSeqeunceFrame(member, memberFrame);
    }
    ViewController* view = GetViewController();
    // Compare mode has its own grab, which is not given a frame number. Outside it, the frame
    // worked out above is passed explicitly.
    const QImage image = GetCompareController()->InCompareMode()
                             ? view->SaveCurrentFrameForCompare(id)
                             : view->SaveCurrentFrame(id, frame);
    // A null image ends the save before any file name is chosen. The user gets a message here only
    // if the viewer reports the current frame as missing; any other null image returns the empty
    // string without one.
    if (image.isNull()) {
        GLWidget* viewer = view->GetRenderTarget();
        if (viewer && viewer->CurrentFrameMissing()) {
            // The picture held is another frame's: nothing is saved under this one's number.
            QString title = tr("Error Saving Frame");
            // Frames are counted internally from the item's own start, while the user sees numbers
            // offset by the first shown frame. With frame 10 and a first shown number of 1001, the
            // message says 1011, and the file name below is built from the same sum.
            QString text = tr("Frame %1 is missing from the media: it could not be read, and "
                              "nothing was saved.")
                               .arg(frame + media->FirstShownFrameNumber(id));
            MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        }
        return std::string();
    }
    playlist->Lock();
    const std::string base = SaveFrameController::FileSafeBaseName(playlist->GetMovie(id)->name);
    playlist->UnLock();
    const QDir folder = saving->SetupSaveFrameFolder();
    const std::string extension = SaveFrameController::FrameExtension();
    // The name is picked from those still free in the folder, so an earlier save of the same frame
    // is not overwritten. An empty path means no free name was found.
    const QString path = SaveFrameController::FreeFramePath(
        folder, base, frame + media->FirstShownFrameNumber(id), nullptr, -1, extension);
    // Running out of names is turned into a failed outcome with its own reason, so it follows the
    // same error branch as a failed write and WriteFrameImage is never called with an empty path.
    const wholefile::Outcome written =
        path.isEmpty() ? wholefile::Outcome{false, tr("every file name for the frame is taken")}
                       : SaveFrameController::WriteFrameImage(image, path, extension);
    if (!written) {
        // Nothing is left under the name: the file is whole or absent.
        QString title = tr("Error Saving Frame");
        // The folder is tested again at this point because it may be the real cause of the
        // failure. If it exists, the message gives the file path, or the folder when no name was
        // free, together with the reason; if not, it names only the absent folder.
        QString text =
            folder.exists()
                ? tr("Error saving frame for movie %1\n\n%2:\n%3")
                      .arg(QString::fromStdString(base),
                           path.isEmpty() ? folder.absolutePath() : path, written.reason)
                : tr("The following folder does not exist\n\n%1").arg(folder.absolutePath());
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

namespace {

//! The view flag the store answers 360-degree queries by, restored when the save ends.
class View360Flag {
public:
    // Construction only records the current flag; it changes nothing until set() is called. The
    // destructor puts the recorded value back on every way out of the scope, early exits included.
    View360Flag()
        : earlier(GetApplicationState()->video360Enabled) {}
    ~View360Flag() { GetApplicationState()->video360Enabled = earlier; }
    View360Flag(const View360Flag&) = delete;
    View360Flag& operator=(const View360Flag&) = delete;
    // The flag belongs to the shared application state, not to this object, so set() is static and
    // can be called from a helper while the guard lives in its caller.
    static void set(bool on) { GetApplicationState()->video360Enabled = on; }

private:
    bool earlier;
};

//! Flat drawings, then the 360-degree ones in a second pass when the item has any; the batch
//! stops at its first failure, which `batch` keeps with the images written before it.
bool saveBothPasses(unsigned int id, bool withNotes, bool withNotesSecondPass,
                    SavedFrameFailure& batch) {
    SaveFrameController* saving = GetSaveFrameController();
    // The flag is set explicitly, because an earlier item may have left it on after its second
    // pass. This function does not restore it: its callers keep a View360Flag alive around the
    // call.
    View360Flag::set(false);
    bool saved = saving->SaveAllAnnotatedFramesOnMovie(id, withNotes);
    // CollectExport returning false ends the batch before the second pass. The value returned can
    // still be true then, as images may have been written before the failure, so callers must look
    // at `batch` as well as at the result.
    if (!saving->CollectExport(batch)) {
        return saved;
    }
    if (!GetDisplayStore()->Annotations360OnMovie(id).empty()) {
        View360Flag::set(true);
        // The call stands on the left of the ||, so the second pass runs even when the first one
        // saved something. With the operands swapped, a successful flat pass would short-circuit
        // it and the 360-degree drawings would be skipped.
        saved = saving->SaveAllAnnotatedFramesOnMovie(id, withNotesSecondPass) || saved;
        saving->CollectExport(batch);
    }
    return saved;
}

//! Pauses the product's own session socket while frames are saved; held messages are
//! delivered in order when it resumes.
class SocketPause {
public:
    // The socket is paused only if it was connected, and that fact is remembered. The destructor
    // then resumes just what this object paused and leaves a session that was offline alone.
    SocketPause() {
        VexaController* session = GetVexaController();
        paused = session->IsConnected();
        if (paused) {
            session->PauseSocket();
        }
    }
    ~SocketPause() {
        if (paused) {
            GetVexaController()->ResumeSocket();
        }
    }
    SocketPause(const SocketPause&) = delete;
    SocketPause& operator=(const SocketPause&) = delete;

private:
    bool paused = false;
};

} // namespace

void MainWindow::on_actionSave_All_Annotated_Frames_On_Movie_triggered() {
    if (!CheckSaveFrameAllowed()) {
        return;
    }
    // The id is fixed now and captured by the timer below, so the export works on the item that
    // was current when the command was chosen, even if another becomes current before the timer
    // fires.
    const unsigned int id = GetMediaController()->currentMovieId;
    // A note posted on a frame holds that frame's drawings: its frame is saved too.
    DisplayStore* store = GetDisplayStore();
    if (store->AnnotationsOnMovie(id).empty() &&
        store->GetAnnotatedNormalFramesOnMovie(id, false).empty()) {
        mainwindowexports::showOnce(tr("Saving Frame"),
                                    tr("There are no annotated frames to save."));
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(id);
    // A movie that no longer exists counts as refused, and the null test comes first so that the
    // permission check is never handed a null movie.
    const bool refused =
        !movie || GetSaveFrameController()->CheckSaveFramePermissionsOnMovie(*movie);
    playlist->UnLock();
    if (refused) {
        return;
    }
    QString busy = tr("Saving Annotated Frames");
    showBusyDialog(busy, false);
    // The export runs on the window's own thread and blocks it, so it is put off by 50 ms to give
    // the busy dialog a chance to be painted. Passing `this` as the context drops the call if the
    // window is destroyed in the meantime.
    QTimer::singleShot(50, this, [this, id] {
        MediaController* media = GetMediaController();
        // The frame is noted before the export starts, since saving moves through other frames and
        // this is the position to return to.
        const int frame = media->GetCurrentFrame();
        // Declared at the level of the whole lambda, the pause outlasts the reload further down.
        // Session messages held meanwhile are delivered only once the user's item and frame are
        // back.
        SocketPause pause;
        bool saved = false;
        SavedFrameFailure failure;
        {
            // The inner scope ends the guard before the media is loaded again, so the item comes
            // back under the user's own 360-degree setting and not the one left by the last pass.
            View360Flag flag;
            saved = saveBothPasses(id, false, false, failure);
        }
        hideBusyDialog();
        // The export left its last item in the saved-frame back end: the item that was current
        // comes back, whatever became of the images.
        if (GetPlaylistController()->MovieIndexIsValid(id)) {
            media->LoadMedia(id, frame);
        }
        GetSaveFrameController()->ReportExportSoon(saved, failure);
    });
}

// Variant for callers that want the outcome reported for them: it runs the batch and shows a
// failure, while a clean batch is passed back without a report. The result says whether any images
// were saved, which can be true even when a later item failed.
bool MainWindow::PerformSaveAllAnnotatedFramesInPlaylist(bool withNotes) {
    SavedFrameFailure failure;
    const bool saved = saveAllAnnotatedFramesInPlaylist(withNotes, &failure);
    // Said once for the whole batch, by whoever asked for it.
    if (!failure.empty()) {
        GetSaveFrameController()->ReportExportSoon(false, failure);
    }
    return saved;
}

bool MainWindow::saveAllAnnotatedFramesInPlaylist(bool withNotes, SavedFrameFailure* failure) {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    SaveFrameController* saving = GetSaveFrameController();
    // The item and frame are noted before the loop, because each export loads its own item and the
    // user has to be brought back to this one afterwards.
    const unsigned int current = media->currentMovieId;
    const int frame = media->GetCurrentFrame();
    SocketPause pause;
    bool saved = false;
    SavedFrameFailure batch;
    {
        View360Flag flag;
        // One guard covers the whole loop. Each item sets the flag for its own passes, and the
        // user's value returns once, after the last item or after a break.
        for (const unsigned int id : GetDisplayStore()->GetAnnotatedMovies(withNotes)) {
            Movie* movie = playlist->GetMovie(id);
            // Items that have gone, sequences and movies that may not be exported are passed over
            // without counting as failures, so one of them does not stop the rest of the playlist.
            if (!movie || !movie->sequenceMembers.empty() || !saving->CanExportMovie(*movie)) {
                continue;
            }
            // The call comes before || so that every item reached is really exported; `saved`
            // becomes true with the first success and stays so. The last argument keeps notes out
            // of the 360-degree pass.
            saved = saveBothPasses(id, withNotes, false, batch) || saved;
            // The first failure ends the batch. With three items and a failure on the second, the
            // first item's images stay, the third is not tried, and `batch` describes the second's
            // failure.
            if (!batch.empty()) {
                break;
            }
        }
    }
    // The details are optional: a caller passing null learns only whether something was saved.
    if (failure) {
        *failure = batch;
    }
    // Back to the item that was current, whatever became of the images.
    if (playlist->MovieIndexIsValid(current)) {
        media->LoadMedia(current, frame);
    }
    return saved;
}

void MainWindow::on_actionSave_All_Annotated_Frames_in_Playlist_triggered() {
    if (!CheckSaveFrameAllowed()) {
        return;
    }
    // Both tests have to come up empty before the command gives up: the count of annotated frames
    // and the list of movies the batch itself would walk through.
    if (0 == GetDisplayStore()->NumberOfAnnotedFrames() &&
        GetDisplayStore()->GetAnnotatedMovies(false).empty()) {
        mainwindowexports::showOnce(tr("Saving Frame"),
                                    tr("There are no annotated frames to save."));
        return;
    }
    // True means refused here too. The check covers all movies before the busy dialog opens, so a
    // refusal stops the command before any image is written.
    if (GetSaveFrameController()->CheckSaveFramePermissionsOnAllMovies()) {
        return;
    }
    QString busy = tr("Saving Annotated Frames");
    showBusyDialog(busy, false);
    QTimer::singleShot(50, this, [this] {
        bool saved = false;
        SavedFrameFailure failure;
        {
            // The store and the playlist stay locked for the whole batch, so neither changes under
            // the loop. The scope closes before the busy dialog is hidden and the result is
            // reported, which keeps the lock out of any dialog.
            mainwindowexports::StoreAndPlaylistLock lock;
            saved = saveAllAnnotatedFramesInPlaylist(false, &failure);
        }
        hideBusyDialog();
        GetSaveFrameController()->ReportExportSoon(saved, failure);
    });
}

namespace {

//! The "Export PDF" box, once the builder has written the file; its failure message otherwise.
void showPdfDone(const std::string& path) {
    // An empty path means no file was made, so this callback shows no success box.
    if (path.empty()) {
        return;
    }
    SaveFrameDoneDialog dialog(getMainWindow(), 2);
    dialog.exec();
}

} // namespace

void MainWindow::on_actionExport_Notes_to_PDF_triggered() {
    // Notes alone need no frame images, so the host's save-frame switch is not consulted here; a
    // current item and a usable folder are enough.
    if (MovieIndex_Invalid == GetMediaController()->currentMovieId ||
        !GetSaveFrameController()->CheckSaveFrameFolder()) {
        return;
    }
    if (0 == GetDisplayStore()->NumberOfNotes()) {
        mainwindowexports::showOnce(tr("Exporting To PDF"),
                                    tr("There are no notes to export to a PDF."));
        return;
    }
    QString busy = tr("Exporting To PDF");
    showBusyDialog(busy, false);
    // Two timers in a row: the first gives the busy dialog time to appear, then closes it, and the
    // second gives the window time to repaint before the export begins. The builder calls
    // showPdfDone when it is finished.
    QTimer::singleShot(50, this, [this] {
        hideBusyDialog();
        QTimer::singleShot(50, this,
                           [] { GetApplicationController()->ExportNotesToPDF(showPdfDone); });
    });
}

void MainWindow::on_actionExport_Notes_Annotations_to_PDF_triggered() {
    if (!CheckSaveFrameAllowed()) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    // The command goes on if there are either annotated frames or notes. With no drawings and two
    // notes, for instance, the batch has nothing to save and the PDF is still made.
    if (0 == store->NumberOfAnnotedFrames() && 0 == store->NumberOfNotes()) {
        mainwindowexports::showOnce(tr("Exporting To PDF"),
                                    tr("There are no frames or notes to export to a PDF."));
        return;
    }
    if (GetSaveFrameController()->CheckSaveFramePermissionsOnAllMovies()) {
        return;
    }
    QString busy = tr("Exporting To PDF");
    showBusyDialog(busy, false);
    QTimer::singleShot(50, this, [this] {
        SavedFrameFailure failure;
        {
            mainwindowexports::StoreAndPlaylistLock lock;
            // The returned flag is ignored on purpose: having saved no image is normal when there
            // are only notes. What decides whether the PDF follows is the failure record.
            saveAllAnnotatedFramesInPlaylist(false, &failure);
        }
        hideBusyDialog();
        if (!failure.empty()) {
            // The PDF would lack the frames that could not be saved: the export stops there.
            failure.notMade = tr("The PDF of the notes and frames was not made.");
            GetSaveFrameController()->ReportExportSoon(false, failure);
            return;
        }
        if (!failure.missing.isEmpty()) {
            // Frames the media lacks are left out of the PDF, which is written without them.
            GetSaveFrameController()->ReportExportSoon(false, failure);
        }
        // The PDF is started in a later turn, after the lock has been released and the busy dialog
        // closed.
        QTimer::singleShot(50, this, [] {
            GetApplicationController()->ExportAnnotationsAndNotesToPDF(showPdfDone);
        });
    });
}

void MainWindow::on_actionExport_OTIO_File_triggered() {
    ExportSequenceMovieToOtio(GetMediaController()->currentMovieId);
}

// The export is a checked copy: the timeline is not built from the playlist but read from the file
// the sequence was loaded from, and written under the chosen name. Changes that exist only in
// memory are therefore not part of it.
void MainWindow::ExportSequenceMovieToOtio(unsigned int movieId) {
    if (MovieIndex_Invalid == movieId) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    // Everything needed from the movie is copied under the lock, because the file dialog below can
    // stay open for any length of time and the movie may be gone by then. A null movie gives empty
    // strings and false, which the next test turns into a quiet return.
    playlist->Lock();
    Movie* movie = playlist->GetMovie(movieId);
    const bool sequence = movie && !movie->sequenceMembers.empty();
    const QString source = movie ? QString::fromStdString(movie->filePath) : QString();
    const QString name = movie ? QString::fromStdString(movie->name) : QString();
    const bool encrypted = sequence && movie->ContainsEncryptedMedia();
    playlist->UnLock();
    if (!sequence || source.isEmpty()) {
        return;
    }
    const QString failureTitle = tr("Unable To Export OTIO File");
    // Encrypted media is refused before the file dialog opens, so the user is not asked for a name
    // that could not be used.
    if (encrypted) {
        mainwindowexports::showOnce(
            failureTitle, tr("The sequence contains encrypted media. Encrypted media can not "
                             "be exported within an OTIO."));
        return;
    }
    const QString folder =
        QFileInfo(QString::fromStdString(GetApplicationState()->lastUsedSessionFilePath))
            .absolutePath();
    QString chosen = KVFileDialog::getSaveFileName(this, tr("Export to OTIO"),
                                                   QDir(folder).filePath(name + ".otio"), "*.otio",
                                                   nullptr, GetFileDialogOptions());
    if (chosen.isEmpty()) {
        return;
    }
    // The extension is added only when the name has none: "cut" becomes "cut.otio", while "cut.v2"
    // already has the suffix "v2" and is kept as typed.
    if (QFileInfo(chosen).suffix().isEmpty()) {
        chosen += ".otio";
    }
    QFile in(source);
    QByteArray timeline;
    QString why;
    if (!in.open(QIODevice::ReadOnly)) {
        why = in.errorString();
    } else {
        timeline = in.readAll();
        // readAll can return part of a file when reading fails, so the error state is checked as
        // well; otherwise a cut-off timeline could go on to be written.
        if (in.error() != QFileDevice::NoError) {
            why = in.errorString();
        }
    }
    if (why.isEmpty()) {
        // `why` carries the state of the whole export: empty means no step has failed so far. The
        // write happens only after a complete read, checks the content as JSON, and leaves its own
        // reason here if it fails.
        why = wholefile::write(chosen, timeline, wholefile::checkJson).reason;
    }
    if (!why.isEmpty()) {
        mainwindowexports::showOnce(failureTitle,
                                    tr("The OTIO file could not be written:\n\n%1\n\n%2")
                                        .arg(QFileInfo(chosen).absoluteFilePath(), why));
    }
}

void MainWindow::on_actionPublish_current_file_via_orvane_Connect_triggered() {
    QString script = ApplicationController::FullPathForScript("orvanePublishCurrentFile.py");
    RunPublishScript(script, false);
}

void MainWindow::on_actionPublish_current_frame_via_orvane_Connect_triggered() {
    QString script = ApplicationController::FullPathForScript("orvanePublishCurrentFrame.py");
    RunPublishScript(script, true);
}

// Settles which credentials to use, saves the frame if one is wanted, then runs the shared base
// script and the given script as one text. Each return before the last line leaves the script
// unstarted.
void MainWindow::RunPublishScript(QString& scriptPath, bool publishFrame) {
    if (MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        return;
    }
    const QString product = "Mirelo Player";
    const QStringList connector = OrvaneInstance()->CheckOrvaneAppDirs();
    // The connector's answer is used by position: key first, then address, then user. Any other
    // length is treated as no credentials at all, which also protects the indexing below.
    if (connector.size() != 3) {
        mainwindowexports::showOnce(
            tr("Missing orvane Credentials"),
            tr("No valid orvane credentials could be found. Please ensure either you are "
               "logged into orvane connect, or valid orvane credentials have been setup "
               "within %1")
                .arg(product));
        return;
    }
    ApplicationState* state = GetApplicationState();
    QString url = QString::fromStdString(state->orvaneUrl);
    QString key = QString::fromStdString(state->orvaneApiKey);
    QString user = QString::fromStdString(state->orvaneUser);
    // If even one stored value is missing, all three are taken from the connector, so a set is
    // never mixed from two sources.
    if (url.isEmpty() || key.isEmpty() || user.isEmpty()) {
        key = connector[0];
        url = connector[1];
        user = connector[2];
    } else {
        // The key always comes from the connector, so a difference in the key alone asks nothing.
        // The question appears only when the address or the user differs; addresses are compared
        // as parsed URLs, not as raw text.
        key = connector[0];
        if (QUrl(connector[1]) != QUrl(url) || connector[2] != user) {
            QString title = tr("Mismatch orvane Credentials");
            QString text =
                tr("The credentials used in orvane connect do not match those used by %1. In "
                   "order for the publish to proceed you must use connect's credentials, do you "
                   "wish to continue using connect's credentials.")
                    .arg(product);
            QString yes = tr("Yes");
            QString no = tr("No");
            // Any answer but the accepting one ends the publish, with nothing saved or run.
            if (0x4000 != MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
                return;
            }
            url = connector[1];
            user = connector[2];
        }
    }
    QString savedFrame;
    // The frame is saved only after the credentials are settled, so declining the question leaves
    // no stray image in the folder. The success box is suppressed because the file is just a step
    // towards the publish.
    if (publishFrame) {
        if (!GetSaveFrameController()->CheckSaveFrameFolder()) {
            return;
        }
        savedFrame = QString::fromStdString(SaveCurrentFrame(false));
    }
    QString text;
    // The base script goes first so that what it defines exists when the specific script runs. The
    // newline added after each keeps the last line of one from running into the first line of the
    // next.
    for (const QString& path :
         {ApplicationController::FullPathForScript("orvanePublishBase.py"), scriptPath}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(file.readAll());
            text += "\n";
        }
    }
    // The credentials reach the script as data, never pasted into its text.
    QJsonObject arguments;
    arguments["orvaneUrl"] = url;
    arguments["apiKey"] = key;
    arguments["apiUser"] = user;
    // The key is present only for a frame publish; for a whole file the script receives the
    // credentials alone.
    if (publishFrame) {
        arguments["savedFrame"] = savedFrame;
    }
    lastPublishArguments = arguments;
    GetScriptDialog()->RunScript(text, arguments, false);
}

void MainWindow::on_actionAVFoundation_Export_Current_Movie_triggered() {
    QString title = tr("Export Error");
    QString text = tr("AVFoundation not supported");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}
