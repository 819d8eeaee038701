// The side panel's playlist view: search, groups, the right-click menu of the table and the
// media operations behind it, sequences and the order of adding.
#include "app/sidepanel/sidebar.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/textentrydialog.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/output/mediaplusaudiodialog.h"
#include "app/playlist/group.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlistneighbours.h"
#include "app/playlist/playlisttable.h"
#include "app/playlist/sequencedialog.h"
#include "app/preferences/preferencesdialog.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/viewer/comparecontroller.h"

#include "ui_sidebar.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool inSession() {
    return GetVexa()->inSession;
}

bool mayEdit() {
    return GetApplicationController()->UserMayControl();
}

//! The active group's name; empty while "All Files" is active.
QString activeGroup() {
    // The active group comes from the playlist controller, which uses the translated "All Files"
    // text for the state without a group. That text is mapped to an empty string here, so that
    // addRequest(), DeleteItems() and the menu can decide with a plain isEmpty().
    QString name = GetPlaylistController()->GetActiveGroup();
    return TranslationStrings::GetAllFilesString() == name ? QString() : name;
}

// Redraws the side panel's table and then the playlist dialog's own. Both go through the dialog
// object, so nothing is redrawn while it has no instance.
void refreshPlaylistPanelTables() {
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->updateSidebarPlaylistTable();
        panel->updatePlaylistTable();
    }
}

// Passes local copies on to the message box, so callers can hand in temporaries such as the result
// of tr().
void message(const QString& title, const QString& text) {
    QString t = title;
    QString m = text;
    MessageBoxes::SingleButtonMessageBox(t, m, false);
}

// Builds the arguments for one added file, shared by plain adding and by media with separate
// audio. Settings and active group are read anew per call, so a change between two files of a
// batch applies from the next file on.
PlaylistController::AddMovieArgs addRequest(const QString& path) {
    ApplicationState* settings = GetApplicationState();
    PlaylistController::AddMovieArgs args(path.toUtf8().toStdString());
    args.makeCurrent = settings->makeNewMediaActive;
    args.maxNumberFileNameDigits = settings->maxNumberFileNameDigits;
    const QString group = activeGroup();
    // Without an active group groupName keeps its default, and the item is added to the playlist
    // alone.
    if (!group.isEmpty()) {
        args.groupName = group.toStdString();
    }
    return args;
}

} // namespace

// Accessors

bool Sidebar::TransferHasEnded(const Movie& movie) {
    // Done, failed or cancelled: no longer running.
    return movie.transferState >= 5 && movie.transferState <= 7;
}

PlaylistTable* Sidebar::GetPlaylistTable() {
    return ui->tableWidgetPlaylist;
}

QString Sidebar::PlaylistSearchString() {
    // The field of a panel not built yet is empty.
    return isBuilt() ? ui->lineEdit_playlistSearch->text() : QString();
}

// Both conditions are needed: the panel can be shown with another view in front, and view 1 can
// stay chosen while the panel is hidden.
bool Sidebar::IsPlayListVisible() const {
    return isVisible() && 1 == GetSidebarView();
}

void Sidebar::ClearSearch() {
    if (!isBuilt()) {
        return;
    }
    // With signals blocked, clearing does not run the textChanged slot, so the tables keep their
    // filtered rows until something else refreshes them.
    QSignalBlocker blocker(ui->lineEdit_playlistSearch);
    ui->lineEdit_playlistSearch->clear();
}

// Turns selected table rows into movie ids by using the row number as an index into the playlist
// dialog's sidebarPlaylistIds. With ids {12, 7, 30} and rows 0 and 2 selected, the result holds 12
// and 30. The table and that list must therefore be in the same order when this runs.
std::vector<unsigned int> Sidebar::selectedItems() {
    std::vector<unsigned int> rows;
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        rows = panel->sidebarPlaylistIds;
    }
    std::vector<unsigned int> items;
    QItemSelectionModel* selection = ui->tableWidgetPlaylist->selectionModel();
    for (const QModelIndex& index : selection->selectedRows(0)) {
        // A row beyond the end of the list is dropped, and without a dialog instance the list is
        // empty. The result can therefore be shorter than selectedRowCount(), which is why the
        // single-item operations check both.
        if (index.row() >= 0 && index.row() < static_cast<int>(rows.size())) {
            items.push_back(rows[static_cast<size_t>(index.row())]);
        }
    }
    return items;
}

// Counts rows as the table shows them, whether or not an id stands behind them. Only rows selected
// across all their columns count.
int Sidebar::selectedRowCount() {
    return static_cast<int>(ui->tableWidgetPlaylist->selectionModel()->selectedRows(0).size());
}

// Search

void Sidebar::on_lineEdit_playlistSearch_textChanged(const QString&) {
    // The text itself is not handed on; the slot only triggers the redraw, so it runs once per
    // change to the field.
    refreshPlaylistPanelTables();
}

// Enter starts no search, since the tables have already followed the typing. It only moves the
// focus from the field to the panel.
void Sidebar::on_lineEdit_playlistSearch_returnPressed() {
    setFocus(Qt::OtherFocusReason);
}

void Sidebar::ChangeSearchModeAction() {
    // popup() returns at once, so the menu cannot be freed at the end of this method. It stays in
    // searchStyleMenu until the next opening removes it here.
    FreeSearchStyleMenu();
    searchStyleMenu = new QMenu(tr("Search Menu"), this);
    const int style = GetApplicationState()->playlistFilterType;
    auto* multi = new QAction(tr("Use Multi Search"), this);
    // The action's data is the value that SetSearchStyleAction() stores in playlistFilterType: 0
    // for multi search, 1 for classic. The check marks compare against the same numbers, so both
    // places must change together.
    multi->setData(0);
    multi->setCheckable(true);
    multi->setChecked(0 == style);
    auto* classic = new QAction(tr("Use Classic Search"), this);
    classic->setData(1);
    classic->setCheckable(true);
    classic->setChecked(1 == style);
    for (QAction* action : {multi, classic}) {
        connect(action, &QAction::triggered, this, &Sidebar::SetSearchStyleAction);
        searchStyleMenu->addAction(action);
    }
    QLineEdit* field = ui->lineEdit_playlistSearch;
    const QRect box = field->geometry();
    QPoint at = mapToGlobal(field->pos());
    // QRect's bottom() is top + height - 1, hence the added 1. With top 10 and height 24, bottom
    // is 33 and 33 - 10 + 1 gives 24, which puts the menu directly below the field.
    at.setY(at.y() + box.bottom() - box.top() + 1);
    searchStyleMenu->popup(at);
}

void Sidebar::SetSearchStyleAction() {
    // The choice is read from the action that sent the signal. Called directly rather than through
    // a signal, sender() is null and the method does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) {
        return;
    }
    GetApplicationState()->playlistFilterType = action->data().toInt();
    UpdateUserInterface();
    MainWindow* window = getMainWindow();
    // The preferences dialog is brought up to date only while it is on screen.
    if (window && window->preferencesDialog && window->preferencesDialog->isVisible()) {
        window->preferencesDialog->UpdateUI();
    }
}

// Groups

void Sidebar::RebuildPlaylistGroupCombo() {
    PlaylistController* playlist = GetPlaylistController();
    std::vector<Group> groups = *playlist->GetGroups();
    const QString active = playlist->GetActiveGroup();
    QComboBox* combo = ui->comboBoxGroups;
    // Clearing, filling and choosing an entry would otherwise emit index changes while the list is
    // half built.
    QSignalBlocker blocker(combo);
    combo->clear();
    // Entry 0 is the fallback when no group carries the active name. With groups A, B, C and C
    // active, the loop ends with 2; with an unknown name it stays 0.
    int chosen = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        combo->addItem(groups[i].name);
        if (groups[i].name == active) {
            chosen = static_cast<int>(i);
        }
    }
    // An empty combo box has no valid index, so -1 is set for "no choice".
    combo->setCurrentIndex(combo->count() > 0 ? chosen : -1);
}

// Qt emits activated() for a choice by the user and not for setCurrentIndex(), so
// RebuildPlaylistGroupCombo() does not lead back here.
void Sidebar::on_comboBoxGroups_activated(int index) {
    QString name = ui->comboBoxGroups->itemText(index);
    // The reverse of what activeGroup() does: the controller is given an empty name to return to
    // the whole playlist.
    if (TranslationStrings::GetAllFilesString() == name) {
        name.clear();
    }
    GetPlaylistController()->SetActiveGroup(name);
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        // Rows are positions, not ids. A selection kept over the change of group could point at
        // different media, so it is cleared before the redraw.
        panel->clearSelection();
        panel->updateUINow();
    }
}

// Does the same as choosing in the combo box, with the group's name taken from the action's data.
void Sidebar::SelectGroup(QAction* action) {
    QString name = action->data().toString();
    if (TranslationStrings::GetAllFilesString() == name) {
        name.clear();
    }
    GetPlaylistController()->SetActiveGroup(name);
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->clearSelection();
        panel->updateUINow();
    }
    // The choice was not made in the combo box, so its shown entry has to be brought into line.
    RebuildPlaylistGroupCombo();
}

void Sidebar::AddGroup() {
    if (!GetApplicationController()->CheckUserCanControl(false)) {
        return;
    }
    TextEntryDialog dialog(this);
    dialog.setWindowTitle(QString());
    dialog.setHeading(tr("New Group"));
    dialog.setLabel(tr("Enter a name for the group"));
    dialog.exec();
    const QString name = dialog.text();
    // A cancelled dialog or an unusable name ends the method without a message. " Day" is refused
    // for its leading space and the "All Files" text because it means "no group"; "Day 1" passes.
    // isEmpty() must stay ahead of front(), which may not be called on an empty string.
    if (dialog.wasCancelled() || name.isEmpty() || name.front().isSpace() ||
        TranslationStrings::GetAllFilesString() == name) {
        return;
    }
    GetPlaylistController()->AddGroup(name);
    // The local playlist has the group first; a running session is told afterwards. The new group
    // is not made the active one.
    if (inSession()) {
        GetVexa()->AddGroup(name.toStdString());
    }
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->updateGroupTable();
    }
    RebuildPlaylistGroupCombo();
}

// Takes the group away at once, without asking the user. The name travels in the action's data, as
// in SelectGroup().
void Sidebar::DeleteGroup(QAction* action) {
    const QString name = action->data().toString();
    GetPlaylistController()->RemoveGroup(name);
    if (inSession()) {
        GetVexa()->RemoveGroup(name.toStdString());
    }
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->updateUINow();
    }
    UpdateUserInterface();
}

void Sidebar::AddMediaToGroup(QAction* action) {
    QString name = action->data().toString();
    PlaylistController* playlist = GetPlaylistController();
    for (unsigned int id : selectedItems()) {
        playlist->AddMovieToGroup(name, id);
    }
    // The session gets the group's complete list once, after all items are in, rather than one
    // message per item.
    if (inSession()) {
        GetVexa()->UpdateGroup(name.toStdString(), playlist->GetPlayListForGroup(name, true));
    }
}

// The right-click menu

void Sidebar::ShowContextMenu(QMouseEvent* event) {
    // The previous menu is still held in popupMenu, because popup() does not wait for it to close.
    // It must be freed before the pointer is overwritten.
    FreePopupMenu();
    popupMenu = new QMenu(tr("Context menu"), this);
    SetupManageMediaMenu(popupMenu);
    AddTransferMenuIfAccounts(popupMenu);
    QWidget* viewport = ui->tableWidgetPlaylist->viewport();
    // The event's position is taken as relative to the table's viewport, which leaves out the
    // headers, so the viewport does the mapping to the screen.
    popupMenu->popup(viewport->mapToGlobal(event->position().toPoint()));
}

void Sidebar::SetupManageMediaMenu(QMenu* menu) {
    menu->setStyleSheet("QMenu::separator {background-color: #2f353b;}.");
    const bool edit = mayEdit();
    // Counted once while the menu is built. The enabled states are a snapshot, so the slots check
    // the selection again for themselves.
    const int rows = selectedRowCount();
    auto add = [this, menu](const QString& text, bool enabled, void (Sidebar::*slot)()) {
        // The panel, not the menu, is the parent, so deleting the menu does not delete these
        // actions. FreeMenuActions() has to do that.
        auto* action = new QAction(text, this);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
        menu->addAction(action);
    };
    add(tr("Add Local File"), edit, &Sidebar::AddMovie);
    add(tr("Upload selected files to Mirelo"), edit, &Sidebar::PublishFilesToMirelo);
    // Needs no right to edit and no selection: the slot skips items whose transfer has not ended,
    // and an empty selection leaves nothing to reset.
    add(tr("Clear selected transfer status"), true, &Sidebar::ClearSelectedTransferStatus);
    add(tr("Rename Media"), 1 == rows && edit, &Sidebar::Rename);
    add(tr("Open Folder"), 1 == rows && edit, &Sidebar::OpenFolder);
    // The label follows the branch DeleteItems() will take: with a group active, items only leave
    // that group and stay in the playlist.
    add(activeGroup().isEmpty() ? tr("Delete Media") : tr("Delete Media From Group"),
        rows > 0 && edit, &Sidebar::DeleteMedia);
    // The sequence editor and the timeline export, beside the entries on single media.
    add(tr("Create Sequence"), CanCreateSequence(), &Sidebar::CreateSequence);
    // Editing and exporting share one condition: a single selected item that is a sequence, and
    // the right to edit.
    add(tr("Edit Sequence"), CanEditSequence(), &Sidebar::EditSequence);
    add(tr("Export Sequence"), CanEditSequence(), &Sidebar::ExportSequence);
}

// Accepts null, because the upload and server submenus exist only when transfer accounts are set
// up.
void Sidebar::FreeMenuActions(QMenu* menu) {
    if (!menu) {
        return;
    }
    // Deleting an action also removes it from the menu, so the loop runs over a copy of the list.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // A submenu's own action belongs to its menu.
        if (!action->menu()) {
            delete action;
        }
    }
}

void Sidebar::FreeSearchStyleMenu() {
    if (!searchStyleMenu) {
        return;
    }
    // The actions go while the menu can still list them. They are children of the panel and would
    // otherwise pile up with each opening.
    FreeMenuActions(searchStyleMenu);
    delete searchStyleMenu;
    searchStyleMenu = nullptr;
}

// Frees the right-click menu from the inside out and leaves all three pointers null, so it can be
// called again without harm.
void Sidebar::FreePopupMenu() {
    if (!popupMenu) {
        return;
    }
    FreeMenuActions(popupMenu);
    // The submenus are owned within popupMenu and are destroyed with it, so their actions must be
    // deleted before that.
    FreeMenuActions(popupUploadMenu);
    FreeMenuActions(popupAddFromServerMenu);
    // Cleared because the next menu may be built without transfer accounts. Stale pointers would
    // then reach FreeMenuActions() at the following opening.
    popupUploadMenu = nullptr;
    popupAddFromServerMenu = nullptr;
    delete popupMenu;
    popupMenu = nullptr;
}

// Adding

void Sidebar::AddMovie() {
    AddLocalFiles();
}

void Sidebar::AddLocalFiles() {
    QString filter;
    const QStringList files = KVFileDialog::getOpenFileNames(
        nullptr, tr("Add Movies"), QString(), "*.*", &filter, MainWindow::GetFileDialogOptions());
    PlaylistController* playlist = GetPlaylistController();
    // A cancelled dialog gives an empty list, so nothing is added. Otherwise the files are added
    // one by one in the order the dialog returns them.
    for (const QString& file : files) {
        PlaylistController::AddMovieArgs args = addRequest(file);
        playlist->AddMovie(args);
    }
}

void Sidebar::AddMovieAndAudio() {
    MediaPlusAudioDialog dialog(this);
    // Only the media path is required. The audio path may be empty and is passed on as it is.
    if (QDialog::Accepted != dialog.exec() || dialog.mediaFilePath().isEmpty()) {
        return;
    }
    PlaylistController::AddMovieArgs args = addRequest(dialog.mediaFilePath());
    args.audioFilePath = dialog.audioFilePath().toUtf8().toStdString();
    GetPlaylistController()->AddMovie(args);
}

void Sidebar::AddFromOrvane() {
    MainWindow* window = getMainWindow();
    if (window && window->orvaneBrowserDialog) {
        window->orvaneBrowserDialog->show();
        window->orvaneBrowserDialog->raise();
    }
}

void Sidebar::AddFromMirelo() {
    MainWindow* window = getMainWindow();
    if (window && window->mireloBrowserDialog) {
        window->mireloBrowserDialog->ShowAndUpdate();
    }
}

// Publishing and transfer status

void Sidebar::PublishFilesToMirelo() {
    PublishItemsToMirelo(selectedItems());
}

// Works in two stages: first the account's state must allow uploading, then the chosen items are
// reduced to those that can be uploaded. Only that remainder reaches the bulk uploader.
void Sidebar::PublishItemsToMirelo(const std::vector<unsigned int>& chosen) {
    Mirelo* mirelo = MireloInstance();
    const QString title = tr("Unable to upload files to Mirelo.");
    // Whatever the user answers, the caller returns afterwards, so the upload has to be started
    // again after the login.
    auto askToLeave = [&title] {
        QString t = title;
        QString text = tr("To upload files you must first be logged into Mirelo. Do you want to "
                          "leave this share and log into Mirelo?");
        QString yes = tr("Yes");
        QString no = tr("No");
        if (0x4000 == MessageBoxes::DoubleButtonMessageBox(t, text, yes, no, true)) {
            if (MainWindow* window = getMainWindow()) {
                window->LogoutMirelo();
            }
        }
    };
    // Tested before LoggedIn(), because the plain login message below does not offer to leave the
    // share.
    if (mirelo->ViewingShareWithoutSignIn()) {
        askToLeave();
        return;
    }
    if (!mirelo->LoggedIn()) {
        message(title, tr("To upload files to Mirelo you must first be logged into Mirelo."));
        return;
    }
    if (mirelo->VisitingShareSignedIn()) {
        askToLeave();
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    // The lock covers both the filtering and the hand-over, so the ids are still those of the
    // checked movies when the uploader receives them.
    playlist->Lock();
    std::vector<unsigned int> upload;
    for (unsigned int id : chosen) {
        const Movie* movie = playlist->GetMovie(id);
        // An item needs a local file and must not have a Mirelo asset id yet. Of three items where
        // one is already uploaded and one has no file, only the third goes on.
        if (movie && movie->mireloAssetId.empty() && !movie->filePath.empty()) {
            upload.push_back(id);
        }
    }
    // The user is told only when nothing is left. Items dropped from a partly usable selection are
    // passed over silently.
    if (upload.empty()) {
        message(tr("Add files to Mirelo"), tr("The selected files could not be added to Mirelo"));
    } else if (MainWindow* window = getMainWindow(); window && window->mireloBulkUploaderDialog) {
        window->mireloBulkUploaderDialog->show();
        window->mireloBulkUploaderDialog->raise();
        window->mireloBulkUploaderDialog->addFromPlaylist(upload);
    }
    playlist->UnLock();
}

void Sidebar::ClearSelectedTransferStatus() {
    MainWindow* window = getMainWindow();
    MireloBulkUploaderDialog* uploader = window ? window->mireloBulkUploaderDialog.get() : nullptr;
    PlaylistController* playlist = GetPlaylistController();
    for (unsigned int id : selectedItems()) {
        Movie* movie = playlist->GetMovie(id);
        // Running transfers and those not yet started keep their state. For a finished one both
        // the movie's record and the uploader's entry are removed, so the two stay in step.
        if (movie && TransferHasEnded(*movie)) {
            movie->ResetMovieTransfer();
            if (uploader) {
                uploader->removeFileUpload(id);
            }
        }
    }
    // The tables and the uploader are redrawn once after the loop, however many items were reset.
    refreshPlaylistPanelTables();
    if (uploader) {
        uploader->updateUserInterface();
    }
}

// Rename, folder, delete

void Sidebar::Rename() {
    const std::vector<unsigned int> chosen = selectedItems();
    // The tests run from left to right, so chosen[0] is read only when exactly one id exists.
    // RenameItem() comes last because it opens the dialog.
    if (1 == selectedRowCount() && chosen.size() == 1 && RenameItem(chosen[0])) {
        UpdateUserInterface();
        // A renamed member shows its new name in the sequence editor.
        playlistneighbours::refreshSequenceEditor();
    }
}

// Asks for a new name and stores it. True means the user confirmed the dialog; false means the
// item was not found or the user cancelled.
bool Sidebar::RenameItem(unsigned int id) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(id);
    const QString name = movie ? QString::fromStdString(movie->name) : QString();
    // The lock is given up before the dialog opens, since exec() blocks until the user answers.
    // The name has been copied by then, and the pointer is only compared with null afterwards.
    playlist->UnLock();
    if (!movie) {
        return false;
    }
    TextEntryDialog dialog;
    dialog.setWindowTitle(QString());
    dialog.setHeading(tr("Rename Media"));
    dialog.setLabel(tr("Enter a new name for this media"));
    dialog.setText(name);
    dialog.exec();
    if (dialog.wasCancelled()) {
        return false;
    }
    playlist->Lock();
    // The item is looked up again: it may have been removed while the dialog was open, and the
    // earlier pointer may no longer be valid.
    if (Movie* renamed = playlist->GetMovie(id)) {
        renamed->name = dialog.text().toUtf8().toStdString();
    }
    playlist->UnLock();
    if (MainWindow* window = getMainWindow()) {
        window->buildComboPlaylist();
    }
    return true;
}

void Sidebar::OpenFolder() {
    const std::vector<unsigned int> chosen = selectedItems();
    if (1 == selectedRowCount() && chosen.size() == 1) {
        OpenItemFolder(chosen[0]);
    }
}

void Sidebar::OpenItemFolder(unsigned int id) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* movie = playlist->GetMovie(id);
    // The path is copied under the lock, so the file system and the desktop are used without
    // holding it.
    const QString path = movie ? QString::fromStdString(movie->filePath) : QString();
    playlist->UnLock();
    if (path.isEmpty()) {
        return;
    }
    const QFileInfo info(path);
    // A path that is itself a folder is opened directly. For a file the containing folder is used:
    // /media/day1/clip.mov opens /media/day1.
    const QString folder = info.isDir() ? path : info.absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void Sidebar::DeleteMedia() {
    // The callback is used only when items leave a group. A deletion from the whole playlist does
    // its own refreshing.
    DeleteItems(selectedItems(), [this] { UpdateUserInterface(); });
}

// Removes the items from the active group if there is one, otherwise from the playlist and the
// session. groupChanged may be empty and runs once, after all removals from the group.
void Sidebar::DeleteItems(const std::vector<unsigned int>& chosen,
                          const std::function<void()>& groupChanged) {
    if (chosen.empty()) {
        return;
    }
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int current = media->currentMovieId;
    // Worked out before anything is removed, because it decides two things: whether members of the
    // active sequence are held back, and whether another movie must be loaded at the end.
    const bool currentSelected = std::find(chosen.begin(), chosen.end(), current) != chosen.end();
    PlayListDialog* panel = PlayListDialog::Instance();
    bool refused = false;
    std::vector<unsigned int> removal;
    for (unsigned int id : chosen) {
        // Items used by the active sequence are kept unless the current movie is among the chosen
        // ones. The remaining items are still deleted, and the user is told at the end.
        if (!currentSelected && panel && panel->isMovieInActiveSequenceFile(id)) {
            refused = true;
            continue;
        }
        removal.push_back(id);
    }
    QString group = activeGroup();
    Vexa* session = GetVexa();
    if (!group.isEmpty()) {
        for (unsigned int id : removal) {
            playlist->RemoveMovieFromGroup(group, id);
            // A session receives the group's remaining list after every single removal, so taking
            // out three items sends three lists.
            if (session->inSession) {
                session->UpdateGroup(group.toStdString(),
                                     playlist->GetPlayListForGroup(group, true));
            }
        }
        if (groupChanged) {
            groupChanged();
        }
    } else {
        const int compared = GetCompareController()->compareMovieId;
        std::vector<unsigned int> last;
        auto remove = [session, playlist](unsigned int id) {
            if (session->inSession) {
                session->RemoveSyncObjectById(id);
            }
            playlist->RemoveMovie(id, false);
        };
        // The movie on display and the one compared with it are put off until the others are gone.
        // With 4, 9 and 2 chosen, 9 current and 2 compared, the order is 4, 9, 2.
        for (unsigned int id : removal) {
            if (id == current || static_cast<int>(id) == compared) {
                last.push_back(id);
            } else {
                remove(id);
            }
        }
        for (unsigned int id : last) {
            remove(id);
        }
        MainWindow* window = getMainWindow();
        if (window) {
            window->updateUINow();
        }
        if (panel) {
            panel->updateUIRateLimited();
        }
        if (window && window->shotgunBrowserWindow) {
            window->shotgunBrowserWindow->updateUserInterface();
        }
        if (window && window->orvaneBrowserDialog) {
            window->orvaneBrowserDialog->updateUserInterface();
        }
        // The setting decides which Mirelo interface is refreshed, the browser dialog or the
        // current side panel, and not both.
        if (0 != GetApplicationState()->preferredMireloBrowserUI) {
            if (window && window->mireloBrowserDialog) {
                window->mireloBrowserDialog->UpdateUserInterface();
            }
        } else if (Sidebar* sidebar = Sidebar::current()) {
            sidebar->UpdateUserInterface();
        }
        if (currentSelected) {
            // The order is read after the removals, so its first entry is a movie that still
            // exists. It becomes the current one; with an empty playlist the viewer is unloaded
            // and the notes and info windows are closed.
            const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
            if (!order.empty()) {
                playlist->ChangeToMovie(order.front());
            } else {
                playlist->UnloadCurrentMovie();
                if (window) {
                    window->closeNotesAndInfoBrowserWindows(true);
                }
            }
        }
    }
    // Shown once for both branches, after all the work, however many items were held back.
    if (refused) {
        message(tr("Unable To Delete Files"), tr("Some files could not be removed from the "
                                                 "playlist, as they are currently active in a "
                                                 "sequence file."));
    }
}

// Sequences and order

bool Sidebar::CanCreateSequence() {
    const std::vector<unsigned int> chosen = selectedItems();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    int count = 0;
    // Items that do not qualify are ignored rather than blocking the entry: three selected items
    // of which two qualify are enough, while one is not.
    for (unsigned int id : chosen) {
        const Movie* movie = playlist->GetMovie(id);
        if (movie && SequenceMemberQualifies(*movie)) {
            ++count;
        }
    }
    playlist->UnLock();
    return count > 1 && mayEdit();
}

void Sidebar::CreateSequence() {
    const std::vector<unsigned int> chosen = selectedItems();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    std::vector<unsigned int> members;
    for (unsigned int id : chosen) {
        const Movie* movie = playlist->GetMovie(id);
        // Stricter than the check for the menu entry: an item still being downloaded is left out
        // of the members.
        if (movie && SequenceMemberQualifies(*movie) && !movie->downloading) {
            members.push_back(id);
        }
    }
    // Released before the editor is touched, which then works on the collected ids alone.
    playlist->UnLock();
    MainWindow* window = getMainWindow();
    if (SequenceDialog* editor = window ? window->sequenceDialog.get() : nullptr) {
        editor->updateWithForNewMovies(members);
        editor->show();
        editor->raise();
        editor->updateUINow();
    }
}

bool Sidebar::CanEditSequence() {
    const std::vector<unsigned int> chosen = selectedItems();
    // Ensures that chosen[0] exists before the playlist is locked and the item is looked up.
    if (1 != selectedRowCount() || chosen.size() != 1 || !mayEdit()) {
        return false;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* movie = playlist->GetMovie(chosen[0]);
    const bool sequence = movie && movie->IsSequence();
    playlist->UnLock();
    return sequence;
}

void Sidebar::EditSequence() {
    const std::vector<unsigned int> chosen = selectedItems();
    MainWindow* window = getMainWindow();
    SequenceDialog* editor = window ? window->sequenceDialog.get() : nullptr;
    // The entry's state was set when the menu was built, so the selection and the editor are
    // checked again before chosen[0] is used.
    if (1 != selectedRowCount() || chosen.size() != 1 || !editor) {
        return;
    }
    editor->show();
    editor->raise();
    editor->updateWithExistingMovie(chosen[0]);
    editor->show();
    editor->raise();
    editor->updateUINow();
}

void Sidebar::ExportSequence() {
    const std::vector<unsigned int> chosen = selectedItems();
    MainWindow* window = getMainWindow();
    // Exactly one id must be selected here too; the main window does the export itself and is
    // given only the id.
    if (1 != selectedRowCount() || chosen.size() != 1 || !window) {
        return;
    }
    window->ExportSequenceMovieToOtio(chosen[0]);
}

void Sidebar::SetOriginalSortOrderAction() {
    PlaylistController* playlist = GetPlaylistController();
    // Held until the order has been sent, so that the order shown and the order the session
    // receives are the one just restored.
    playlist->Lock();
    playlist->SetOriginalPlaylistOrder();
    UpdateUserInterface();
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->updatePlaylistTable();
    }
    if (MainWindow* window = getMainWindow()) {
        window->buildComboPlaylist();
    }
    if (inSession()) {
        // The order is read back from the playlist, so the session gets the result and not the
        // request to reset it.
        GetVexa()->SendSyncObjectOrder(playlist->GetPlaylistOrder());
    }
    playlist->UnLock();
}
