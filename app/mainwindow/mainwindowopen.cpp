/*
 * Turns the main window's menu commands, playlist combo box and drag-and-drop into requests on the
 * playlist controller. Commands that add single files fill an AddMovieArgs through addRequest and
 * hand it to AddMovie, while folders and drops are queued with the controller and can finish after
 * the handler has returned. Locating and relocating share relocateCurrent, which works out what
 * kinds of file the current item accepts before it asks for one. Stepping through items or groups
 * ends in ChangeToMovie. Code that walks the playlist or reads a Movie pointer holds the
 * controller's lock, and lets go of it before a modal dialog opens.
 */
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/core/localpath.h"
#include "app/core/hook.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/textentrydialog.h"
#include "app/dialogs/translationstrings.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/output/mediaplusaudiodialog.h"
#include "app/playlist/playlistcombobox.h"
#include "app/playlist/playlistcomboboxdelegate.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/scripting/jscriptcontroller.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/sidepanel/sidebar.h"

#include "ui_mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QMenu>
#include <QRegularExpression>
#include <QSplitter>

// When set, the Add from URL command calls this instead of opening its dialog. An empty optional
// means the prompt was cancelled; any string, even an empty one, goes on to DownloadableUrl.
std::function<std::optional<QString>()> MainWindow::urlPromptForTests;

// Outside every namespace, as the resource initialiser asks.
static void initScriptResources() {
    // The macro declares the initialiser function in the scope where it is used. Inside a
    // namespace that declaration would name a function nobody defines, and the link would fail.
    Q_INIT_RESOURCE(scripts);
}

namespace {

// An add request with the settings every command copies; `makeActive` only when the command
// lets this item become current and the preference asks for it.
PlaylistController::AddMovieArgs addRequest(const QString& path, bool makeActive) {
    PlaylistController::AddMovieArgs args;
    args.filePath = localpath::bytes(path);
    args.makeCurrent = makeActive && GetApplicationState()->makeNewMediaActive;
    args.maxNumberFileNameDigits = GetApplicationState()->maxNumberFileNameDigits;
    return args;
}

// An empty result is possible: moveToGroup reads an empty active group as the list of all files.
std::string activeGroupName() {
    return GetPlaylistController()->GetActiveGroup().toStdString();
}

// Returns true only for the Yes button. An installed askQuestion hook answers instead of the box,
// so no window is shown then. Closing the box with Escape counts as No, because Qt takes a single
// NoRole button as the escape button.
bool askYesNo(const QString& title, const QString& text) {
    const QString yes = QObject::tr("Yes");
    const QString no = QObject::tr("No");
    if (auto& ask = GetApplicationHooks().askQuestion) {
        return ask(title, text, yes, no);
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, getMainWindow());
    QPushButton* accept = box.addButton(yes, QMessageBox::YesRole);
    box.addButton(no, QMessageBox::NoRole);
    // Pressing Enter therefore answers Yes.
    box.setDefaultButton(accept);
    box.exec();
    return box.clickedButton() == accept;
}

void showMessage(const QString& title, const QString& text) {
    QString boxTitle = title;
    QString boxText = text;
    MessageBoxes::SingleButtonMessageBox(boxTitle, boxText, false);
}

} // namespace

// Hidden windows are searched too, so a dialog that was built but not yet shown is found. A widget
// embedded in another window is not top-level and gives nullptr, as does an unknown name.
QWidget* MainWindow::windowNamed(const char* objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(objectName)) {
            return widget;
        }
    }
    return nullptr;
}

// Returns false when no window has that name, which lets a caller go on to use windowNamed without
// a null check after a true result. Deferred dialogs have to be made before the search, or their
// first use would find nothing.
bool MainWindow::showWindowNamed(const char* objectName) {
    // A window made after the first frame is made by its first use.
    if (IsDeferredDialog(QLatin1String(objectName))) {
        makeDeferredDialogs();
    }
    QWidget* window = windowNamed(objectName);
    if (window) {
        window->show();
        window->raise();
    }
    return window != nullptr;
}

void MainWindow::openLocalFileBrowser() {
    if (0 != GetApplicationState()->preferredMireloBrowserUI) {
        // The stand-alone asset browser shows itself on its local-files view.
        if (showWindowNamed("MireloBrowserDialog")) {
            // The call goes by method name, since only a QWidget pointer is known here.
            // invokeMethod returns false when the window has no such invokable method, and that is
            // reported rather than ignored.
            if (!QMetaObject::invokeMethod(windowNamed("MireloBrowserDialog"),
                                           "OpenLocalFileBrowser")) {
                ReportNotConnected("MireloBrowserDialog.OpenLocalFileBrowser");
            }
        }
    } else {
        ui->sidebar->OpenLocalFileBrowserMirelo();
    }
}

// The caption serves twice: as the title of the file dialog and as the title of the message that
// lists missing files.
void MainWindow::addFilesFromDialog(const QString& caption, const QString& filter,
                                    bool openBrowser) {
    const QStringList files = KVFileDialog::getOpenFileNames(this, caption, QString(), filter,
                                                             nullptr, GetFileDialogOptions());
    // Stays true until a file is really added, so a missing name does not use up the chance to
    // become current. With a missing a.mov followed by b.mov and c.mov, b.mov is the one that may
    // become current.
    bool first = true;
    QStringList missing;
    for (const QString& file : files) {
        // A name is taken as it is on disk; one that names nothing there adds no item.
        if (!QFileInfo::exists(file)) {
            missing << QDir::toNativeSeparators(file);
            continue;
        }
        PlaylistController::AddMovieArgs args = addRequest(file, first);
        first = false;
        GetPlaylistController()->AddMovie(args);
        // Kept inside the loop so that a cancelled dialog, or a selection in which no file exists,
        // leaves the browser alone.
        if (openBrowser) {
            openLocalFileBrowser();
        }
    }
    // Missing files are gathered and shown in one box after the loop, so they do not interrupt the
    // adds of the others.
    if (!missing.isEmpty()) {
        // The heading, then one file a line.
        showMessage(caption, QStringLiteral("%1\n\n%2")
                                 .arg(tr("These files do not exist and were not added:"),
                                      missing.join('\n')));
    }
}

void MainWindow::on_actionAdd_Media_triggered() {
    addFilesFromDialog(tr("Add Movies"), "*.*", true);
}

void MainWindow::on_actionAdd_OTIO_file_triggered() {
    addFilesFromDialog(tr("Add OTIO files"), "*.otio;;*.*", false);
}

void MainWindow::on_actionAdd_Folder_triggered() {
    const QString folder = KVFileDialog::getExistingDirectory(
        this, tr("Select Directory"), QString(),
        GetFileDialogOptions() | QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty path means the dialog was cancelled.
    if (folder.isEmpty()) {
        return;
    }
    // This path does not go through addRequest, so the preference is read here and passed on with
    // the folder.
    bool makeActive = GetApplicationState()->makeNewMediaActive;
    // The tree is walked off the GUI thread and its files added in turns: a deep tree or a slow
    // file server leaves the window answering, with a box to follow or cancel a long add.
    GetPlaylistController()->AddFolderInTurns(folder.toStdString(),
                                              QDir(folder).dirName().toStdString(), makeActive, {});
    openLocalFileBrowser();
}

void MainWindow::on_actionAdd_Media_plus_Audio_triggered() {
    MediaPlusAudioDialog dialog(this);
    // Accepting the dialog without a media file is treated like cancelling it. Only the media path
    // is required at this point.
    if (QDialog::Accepted != dialog.exec() || dialog.mediaFilePath().isEmpty()) {
        return;
    }
    PlaylistController::AddMovieArgs args = addRequest(dialog.mediaFilePath(), true);
    args.audioFilePath = dialog.audioFilePath().toStdString();
    GetPlaylistController()->AddMovie(args);
}

// Returns an empty QUrl for anything rejected, which is what the caller tests for. Typed text may
// lack a scheme: "example.com/a.mp4" is read as an http address and passes, while "/videos/a.mp4"
// becomes a file URL and is dropped. QUrl keeps schemes in lower case, so "HTTPS" typed in
// capitals also matches.
QUrl MainWindow::DownloadableUrl(const QString& text) {
    const QUrl url = QUrl::fromUserInput(text.trimmed(), QString(), QUrl::DefaultResolution);
    // Only what the download controller can fetch: anything else (ftp, file, data, script
    // schemes, or a scheme without a host) is dropped.
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        return QUrl();
    }
    return url;
}

void MainWindow::on_actionAdd_from_URL_triggered() {
    // Stays empty when the prompt is cancelled, which keeps a cancel apart from an empty entry.
    std::optional<QString> text;
    if (urlPromptForTests) {
        text = urlPromptForTests();
    } else {
        TextEntryDialog dialog(this);
        dialog.setWindowTitle(QString());
        dialog.setHeading(tr("Add from URL"));
        dialog.setLabel(tr("Enter URL"));
        dialog.setPlaceholder(tr("URL"));
        dialog.exec();
        if (!dialog.wasCancelled()) {
            text = dialog.text();
        }
    }
    if (!text) {
        return;
    }
    QUrl url = DownloadableUrl(*text);
    if (url.isEmpty()) {
        return;
    }
    std::shared_ptr<FileTransferAccount> account =
        GetApplicationState()->GetFileTransferAccountForUrl(url);
    account->autoDelete = true;
    account->encryptFileOnSave = true;
    // The request starts from an empty path because the item has no local file yet; its source is
    // the transfer account set below. The name is percent-decoded, so a URL path of
    // /a/clip%201.mov gives "clip 1.mov", and a path ending in a slash gives an empty name.
    PlaylistController::AddMovieArgs args = addRequest(QString(), true);
    args.groupName = activeGroupName();
    // Named as a file is: by the last segment of its path.
    args.name = url.fileName(QUrl::FullyDecoded).toStdString();
    args.fileTransferAccount = account;
    GetPlaylistController()->AddMovie(args);
}

void MainWindow::AddeDemoFiles() {
    if (MireloInstance()->InShareSession()) {
        showMessage(tr("Unable to add Test Media"),
                    tr("Test Media can not be added to Mirelo Shares."));
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    // Comes after the share session check, so a refused request leaves the playlist as it was.
    playlist->RemoveAllMireloMovies();
    // applicationDirPath has no trailing slash, which is why the names joined to it begin with
    // one. Only the first of the files may become current.
    const QString folder = QCoreApplication::applicationDirPath();
    bool first = true;
    for (const char* name :
         {"/test_video_1.mov", "/test_video_2.mov", "/test_image.jpg", "/test_pdf.pdf"}) {
        PlaylistController::AddMovieArgs args = addRequest(folder + name, first);
        first = false;
        args.groupName = "Test Media";
        playlist->AddMovie(args);
    }
    openLocalFileBrowser();
}

void MainWindow::on_actionAdd_Demo_Files_triggered() {
    AddeDemoFiles();
}

// The file name must begin with a slash, as it is appended directly to the application's
// directory.
void MainWindow::addBoard(const char* fileName) {
    PlaylistController::AddMovieArgs args =
        addRequest(QCoreApplication::applicationDirPath() + fileName, true);
    // Each use of a board command passes the same path, so without this flag a second blank board
    // would count as a duplicate of the first.
    args.allowDuplicate = true;
    GetPlaylistController()->AddMovie(args);
}

void MainWindow::on_actionAdd_Blackboard_triggered() {
    addBoard("/Blackboard.png");
}

void MainWindow::on_actionAdd_Whiteboard_triggered() {
    addBoard("/Whiteboard.png");
}

void MainWindow::on_actionAdd_From_Server_triggered() {
    if (QWidget* panel = windowNamed("FileTransferAccountSelectionDialog")) {
        panel->show();
        panel->raise();
        // Asks the panel by method name to refresh itself once it is visible; a panel without that
        // method is reported.
        if (!QMetaObject::invokeMethod(panel, "updateUINow")) {
            ReportNotConnected("FileTransferAccountSelectionDialog.updateUINow");
        }
    }
}

void MainWindow::on_actionImport_EDL_triggered() {
    const QString path = KVFileDialog::getOpenFileName(this, tr("Import EDL"), QString(), "*.edl",
                                                       nullptr, GetFileDialogOptions());
    if (path.isEmpty()) {
        return;
    }
    // Registers the bundled scripts before one is opened, so that a script path leading into the
    // resources can be resolved.
    initScriptResources();
    QFile file(ApplicationController::FullPathForScript("edl2otio.py"));
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QString script = QString::fromUtf8(file.readAll());
    // The path and the name travel as data: a quote or a newline in a file name stays text.
    QJsonObject arguments;
    arguments["edlPath"] = QFileInfo(path).absoluteFilePath();
    // baseName stops at the first dot: "reel.v2.edl" is passed to the script as "reel".
    arguments["name"] = QFileInfo(path).baseName();
    GetScriptDialog()->RunScript(script, arguments);
}

void MainWindow::locateCurrentMovie() {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    bool byName = false;
    {
        // The Movie pointer is used only inside this block. The lock ends with it, before
        // relocateCurrent opens a modal dialog that would otherwise keep the playlist locked for
        // as long as the user takes to choose.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        const Movie* movie = playlist->GetMoviePtr(media->currentMovieId);
        byName = movie && movie->LocatableByName();
    }
    // An item known by its hash, or one that never had a file here and is found by its name.
    if (media->GetShortHashCurrentMedia().empty() && !byName) {
        return;
    }
    relocateCurrent(false, tr("Locate Movie"));
}

void MainWindow::on_actionLocate_Current_Media_triggered() {
    locateCurrentMovie();
}

// Asks for a file, checks it, and only then changes the current item, so a cancel or a refused
// file leaves its location untouched. With unlocateFirst the existing location is dropped before
// the new one is set. The caption titles both the file dialog and any refusal message.
void MainWindow::relocateCurrent(bool unlocateFirst, const QString& caption) {
    // The dialog offers the media types the item can be: a page document's pages, an audio
    // item's sound, a picture's movies and images, anything playable for an item never read.
    ApplicationState* state = GetApplicationState();
    // The widest list is the starting point and stays in force when there is no current movie or
    // its type matches no case below.
    std::vector<std::string> types = state->GetAllSupportedExt();
    {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (const Movie* movie = playlist->GetMoviePtr(GetMediaController()->currentMovieId)) {
            if (2 == movie->type) {
                types = {"pdf"};
            } else if (movie->audioOnly) {
                types = state->GetSupportedAudioExt();
            } else if (1 == movie->type) {
                types = state->GetSupportedVideoExt();
                const std::vector<std::string> images = state->GetSupportedImageExt();
                types.insert(types.end(), images.begin(), images.end());
            }
        }
    }
    QStringList patterns;
    for (const std::string& type : types) {
        // The extensions come without a dot: "mov" and "mp4" end up in the filter as "Media (*.mov
        // *.mp4)".
        patterns << "*." + QString::fromStdString(type);
    }
    const QString filter = tr("Media (%1)").arg(patterns.join(' '));
    const QString path = KVFileDialog::getOpenFileName(this, caption, QString(), filter, nullptr,
                                                       GetFileDialogOptions());
    if (path.isEmpty()) {
        return;
    }
    const QFileInfo chosen(path);
    // Lower-cased to match the list, so "Clip.MOV" is looked up as "mov". Only the part after the
    // last dot counts.
    const std::string suffix = chosen.suffix().toLower().toStdString();
    QString why;
    // The name filter only narrows what the dialog displays, so the returned path is checked again
    // here. isFile is also false for a directory.
    if (!chosen.isFile()) {
        why = tr("'%1' is not a file that exists.").arg(QDir::toNativeSeparators(path));
    } else if (std::find(types.begin(), types.end(), suffix) == types.end()) {
        why = tr("'%1' cannot be this item's media: a .%2 file is none of the types it can be "
                 "(%3).")
                  .arg(chosen.fileName(), chosen.suffix(), patterns.join(' '));
    }
    if (!why.isEmpty()) {
        showMessage(caption, why);
        return;
    }
    // Has to wait until the choice has passed every check; done earlier, a cancelled dialog would
    // leave the item with no location.
    if (unlocateFirst) {
        GetMediaController()->UnlocateMedia();
    }
    std::string file = path.toStdString();
    GetApplicationState()->LocateCurrentMovie(file);
    // The hook may be unset, in which case the refresh is skipped.
    if (auto& refresh = GetServiceHooks().refreshPlaylistAndCompare) {
        refresh();
    }
}

void MainWindow::on_actionRelocate_Current_Media_triggered() {
    if (MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        return;
    }
    relocateCurrent(true, tr("Relocate Media"));
}

void MainWindow::on_actionLocation_Folders_triggered() {
    showWindowNamed("LocationFoldersDialog");
    if (auto& refresh = GetServiceHooks().refreshLocationFolders) {
        refresh();
    }
}

// The cache has two parts, and both are emptied: the shared list of directories, and each item's
// record of the hashes already tried.
void MainWindow::on_actionClear_location_cache_triggered() {
    GetApplicationState()->locateDirectories.clear();
    PlaylistController* playlist = GetPlaylistController();
    // Held across the count and the loop, because items are fetched by position and a change to
    // the playlist in between would make the positions wrong.
    playlist->Lock();
    const size_t count = playlist->GetPlaylistOrder().size();
    for (size_t position = 0; position < count; ++position) {
        playlist->GetMoviePlaylistPosition(static_cast<int>(position))->hashesAlreadyTried.clear();
    }
    playlist->UnLock();
    showMessage(tr("Location Cache"), tr("The location cache is now empty."));
}

void MainWindow::on_actionReset_Transfer_URLs_triggered() {
    // The URLs are renewed as the services answer: the box says what was asked for.
    const int requests = GetPlaylistController()->UpdateIntegrationFilesNow();
    showMessage(tr("Refresh URL'S"), PlaylistController::IntegrationRefreshRequestedText(requests));
}

void MainWindow::buildComboPlaylist() {
    PlaylistComboBox* box = ui->playlistComboBox;
    // Filling the rows and setting the index would otherwise emit currentIndexChanged, and its
    // handler would switch movies or open a window during a mere refresh.
    const QSignalBlocker blocker(box);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // A new delegate each time; the one it replaces goes with it.
    QAbstractItemDelegate* previous = box->itemDelegate();
    box->setItemDelegate(new PlaylistComboBoxDelegate(box));
    // Only a delegate of this class is deleted, so the combo box's built-in one is left alone.
    // deleteLater puts the deletion off until control is back in the event loop.
    if (qobject_cast<PlaylistComboBoxDelegate*>(previous)) {
        previous->deleteLater();
    }
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    const unsigned int current = GetMediaController()->currentMovieId;
    // Only the rows that changed: a refresh after a few adds to a long playlist touches those.
    box->setItems(order);
    // The row equals the item's place in the playlist order: with order 7, 4, 9 and current item
    // 4, row 1 is selected. When the current item is not listed, -1 leaves no row selected.
    const auto found = std::find(order.begin(), order.end(), current);
    box->setCurrentIndex(found == order.end() ? -1 : static_cast<int>(found - order.begin()));
    playlist->UnLock();
}

// Rows that hold a movie id switch to that movie. The two rows after the items are commands: with
// five items, row 5 opens the playlist and row 6 the asset browser. Data that is not a number, or
// is -1, marks a row that is no movie.
void MainWindow::on_playlistComboBox_currentIndexChanged(int index) {
    bool converted = false;
    const qint64 id = ui->playlistComboBox->itemData(index).toLongLong(&converted);
    if (converted && -1 != id && index >= 0) {
        GetPlaylistController()->ChangeToMovie(static_cast<unsigned int>(id));
    } else {
        const int count = static_cast<int>(GetPlaylistController()->GetPlaylistOrder().size());
        if (index == count) {
            on_actionPlaylist_triggered();
        } else if (index == count + 1) {
            showWindowNamed("MireloBrowserDialog");
        }
    }
    // Takes keyboard focus back from the combo box, so that later key presses go to the window
    // rather than change the selected row.
    setFocus(Qt::OtherFocusReason);
}

void MainWindow::on_actionNext_Move_in_Playlist_triggered() {
    const unsigned int current = GetMediaController()->currentMovieId;
    if (MovieIndex_Invalid == current) {
        return;
    }
    const unsigned int next = GetPlaylistController()->GetNextMovieIndexInPlayList(current, true);
    // An invalid index means there is nothing to step to, and the current movie stays.
    if (MovieIndex_Invalid != next) {
        GetPlaylistController()->ChangeToMovie(next);
    }
}

void MainWindow::on_actionPrevious_Move_in_Playlist_triggered() {
    const unsigned int current = GetMediaController()->currentMovieId;
    if (MovieIndex_Invalid == current) {
        return;
    }
    const unsigned int previous =
        GetPlaylistController()->GetPreviousMovieIndexInPlayList(current, true);
    if (MovieIndex_Invalid != previous) {
        GetPlaylistController()->ChangeToMovie(previous);
    }
}

void MainWindow::moveToGroup(bool next) {
    PlaylistController* playlist = GetPlaylistController();
    const QString allFiles = TranslationStrings::GetAllFilesString();
    QString group = playlist->GetActiveGroup();
    // The all-files list can be stored as an empty group name. It is given its display name here
    // so that the controller can look up its neighbours.
    if (group.isEmpty()) {
        group = allFiles;
    }
    QString newGroup = next ? playlist->GetNextGroupNameInPlaylist(group)
                            : playlist->GetPreviousGroupNameInPlaylist(group);
    playlist->SetActiveGroup(newGroup);
    // The all-files entry is not a real group, so its items come from the whole playlist order.
    const std::vector<unsigned int> items = newGroup == allFiles
                                                ? playlist->GetPlaylistOrder()
                                                : playlist->GetPlayListForGroup(newGroup, true);
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->clearSelection();
    }
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->updateUIRateLimited();
    }
    // Moves to the group's first item. An empty group still becomes the active one, but the
    // current movie stays, and a first item that is already current is not opened again.
    if (!items.empty() && MovieIndex_Invalid != items.front() &&
        items.front() != GetMediaController()->currentMovieId) {
        playlist->ChangeToMovie(items.front());
    }
}

void MainWindow::on_actionNext_Group_in_Playlist_triggered() {
    moveToGroup(true);
}

void MainWindow::on_actionPrevious_Group_in_Playlist_triggered() {
    moveToGroup(false);
}

void MainWindow::on_actionReset_All_Play_Positions_triggered() {
    PlaylistController* playlist = GetPlaylistController();
    if (playlist->GetPlaylistOrder().empty()) {
        return;
    }
    // Asked before the lock is taken, so the playlist is not held while the box waits for an
    // answer.
    if (!askYesNo(tr("Reset All Frame Positions"),
                  tr("Are you sure you want to reset all the frame positions in your playlist?"))) {
        return;
    }
    MediaController* media = GetMediaController();
    playlist->Lock();
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    for (const unsigned int id : order) {
        // The item on screen is reset through the media controller, which owns its playback, and
        // needs nothing further. If it has no media loaded it is handled like the others: its
        // stored frame is set to 0 and, during a session, the new position is sent under its id.
        if (id == media->currentMovieId && media->HasMedia()) {
            media->SendSetPlayState(0.0, 0, true);
            continue;
        }
        playlist->GetMovie(id)->SetLastDisplayedFrame(0);
        if (GetVexa()->inSession) {
            GetVexa()->SendPlayState(0.0, 0, id);
        }
    }
    playlist->UnLock();
}

// The order of the tests decides: a folder named "takes.json" or "old.mvs" is still a folder. A
// json file that is not a valid manifest falls through to Media. Case does not matter, so "A.MVS"
// is a session.
MainWindow::DropKind MainWindow::ClassifyDrop(bool isFolder, const QString& suffix,
                                              bool validManifest) {
    const QString lower = suffix.toLower();
    if (isFolder) {
        return DropKind::Folder;
    }
    if ("json" == lower && validManifest) {
        return DropKind::Manifest;
    }
    return "mvs" == lower ? DropKind::Session : DropKind::Media;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only if the drag was accepted on entry, so drags without URLs never reach
    // dropEvent.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!GetApplicationController()->CheckUserCanControl(false)) {
        return;
    }
    const QMimeData* data = event->mimeData();
    if (!data->hasUrls()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    // The drop becomes a list added in order: a folder's tree is walked off the GUI thread and
    // its files added in turns, and the things dropped after it wait for those adds.
    std::vector<PlaylistController::OrderedAdd> adds;
    // Shared by the queued adds and the final callback, which can run after this function has
    // returned; a plain local variable would be gone by then.
    auto added = std::make_shared<bool>(false);
    // Things after a folder run in later turns, when the window may be gone (a test's).
    const QPointer<MainWindow> window(this);
    playlist->Lock();
    for (const QUrl& url : data->urls()) {
        // The dropped name's exact bytes: QUrl::toLocalFile() replaces those that are not UTF-8.
        QString path = localpath::ofUrl(url);
        path = GetApplicationController()->CheckAndResolveSymLinks(path);
        const QFileInfo info(path);
        const bool isFolder = localpath::Kind::Folder == localpath::kindOf(localpath::bytes(path));
        MireloBulkUploaderDialog* uploader = mireloBulkUploaderDialog;
        // The file is examined only if the uploader exists and the suffix is json. Without an
        // uploader, a json file is classified as Media.
        const bool validManifest = uploader && "json" == info.suffix().toLower() &&
                                   MireloBulkUploaderDialog::isValidManifestFile(path, nullptr);
        PlaylistController::OrderedAdd add;
        switch (ClassifyDrop(isFolder, info.suffix(), validManifest)) {
            case DropKind::Folder:
                add.folder = localpath::bytes(path);
                add.groupName = localpath::bytes(QDir(path).dirName());
                *added = true;
                break;
            case DropKind::Manifest:
                // Leaves its bool argument untouched, so a manifest dropped first does not take
                // away the next media file's chance to become current.
                add.add = [window, path](bool&) {
                    MireloBulkUploaderDialog* uploader =
                        window ? window->mireloBulkUploaderDialog.get() : nullptr;
                    if (!uploader) {
                        return;
                    }
                    if (uploader->isHidden()) {
                        uploader->show();
                        uploader->raise();
                    }
                    uploader->manifestLoad(path);
                };
                break;
            case DropKind::Media:
                // makeActive is passed along the whole list and cleared by the first media file:
                // for a.mov and b.mov dropped together, only a.mov may become current.
                add.add = [path, added](bool& makeActive) {
                    PlaylistController::AddMovieArgs args = addRequest(path, makeActive);
                    args.groupName = activeGroupName();
                    GetPlaylistController()->AddMovie(args);
                    makeActive = false;
                    *added = true;
                };
                break;
            case DropKind::Session:
                // The result is or-ed in, so a session that fails to open does not erase an
                // earlier successful add.
                add.add = [path, added](bool&) {
                    *added |= GetVexaController()->OpenSessionFile(localpath::bytes(path));
                };
                break;
        }
        adds.push_back(std::move(add));
    }
    // The lock covers only the sorting of the drop into a list; it is released before that list is
    // handed over.
    playlist->UnLock();
    event->acceptProposedAction();
    // The last callback runs once for the whole drop. It opens the browser only if a folder was
    // queued, a media file was added or a session was opened; a drop of manifests alone does not
    // open it.
    playlist->AddInOrder(std::move(adds), GetApplicationState()->makeNewMediaActive, true,
                         [window, added] {
                             if (window && *added) {
                                 window->openLocalFileBrowser();
                             }
                         });
}

// Replaces each listed character with one underscore, so "a/b:c?.mov" becomes "a_b_c_.mov".
// Different names can end up equal: "a/b" and "a:b" both give "a_b". Dots and spaces are kept.
std::string MainWindow::MakeMovieNameFileSafe(const std::string& name) {
    // Built once, on the first call. Each character is escaped so that the backslash and other
    // special ones stand for themselves inside the brackets.
    static const QRegularExpression unsafe = [] {
        QString characterClass;
        for (const QChar c : QStringLiteral("\\/:*#$%!`&'{}=@?\"<>|")) {
            characterClass += QRegularExpression::escape(QString(c));
        }
        return QRegularExpression("[" + characterClass + "]");
    }();
    return QString::fromStdString(name).replace(unsafe, "_").toStdString();
}

// Appends the same page once for each of three views. Existing entries are kept, so calling it
// twice on one vector leaves six.
void MainWindow::SetupDefaultIndexPaths(std::vector<std::string>& paths) {
    const std::string page = JScriptInterface::BundledTrackingPage().toStdString();
    for (int view = 0; view < 3; ++view) {
        paths.push_back(page);
    }
}

// Needs the ui widgets to exist already, since it connects their signals directly.
void MainWindow::connectOpenAudioAndPanelWidgets() {
    // Without this the window receives neither dragEnterEvent nor dropEvent.
    setAcceptDrops(true);
    connect(ui->sideBarToolButton, &QAbstractButton::clicked, this,
            &MainWindow::on_sideBarToolButton_clicked);
    connect(ui->playlistToolButton, &QAbstractButton::clicked, this,
            &MainWindow::on_actionPlaylist_triggered);
    connect(ui->noteToolButton, &QAbstractButton::clicked, this,
            &MainWindow::on_noteToolButton_clicked);
    connect(ui->sidebarSplitter, &QSplitter::splitterMoved, this,
            &MainWindow::on_sidebarSplitter_splitterMoved);
    connect(ui->playlistComboBox, &QComboBox::currentIndexChanged, this,
            &MainWindow::on_playlistComboBox_currentIndexChanged);
    // The audio output menu lists the devices there are whenever it opens.
    connect(ui->menuAudio_Output, &QMenu::aboutToShow, this, &MainWindow::UpdateAudioDeviceMenu);
}
