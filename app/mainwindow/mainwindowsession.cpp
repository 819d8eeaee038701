// The sync session's leave, close and owner actions, the guest permissions, and the Session
// menu's session files with their recent list.
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindowcommands.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/localpath.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikmessagebox.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/session/vexahelper.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>

bool MainWindow::LeaveSyncSessionWithConfirmation() {
    Vexa* vexa = GetVexa();
    if (!vexa->inSession) {
        return true;
    }
    QString ok = tr("OK");
    QString cancel = tr("Cancel");
    if (!vexa->owner) {
        QString title = tr("Leave Session");
        QString text = tr("Are you sure you want to leave this synchronised session?");
        if (MessageBoxes::DoubleButtonMessageBox(title, text, ok, cancel, true) !=
            QMessageBox::Yes) {
            return false;
        }
        vexa->LeaveSession();
        return true;
    }
    if (closing && TheUserList()->GetNumberActiveUsers() > 0) {
        // Others are still in the session: the host may end it for them or leave it to them.
        QString title = tr("Do you want to close or leave this session?");
        QString text = tr("If you close this session any actions performed by other "
                          "participants in this session will not be seen by anybody else.");
        QString closeSession = tr("Close Session");
        QString leaveSession = tr("Leave Session");
        const int answer = MessageBoxes::TripleButtonMessageBox(title, text, closeSession,
                                                                leaveSession, cancel, cancel, 10);
        if (QMessageBox::Yes == answer) {
            vexa->SendCloseSession();
            return true;
        }
        if (QMessageBox::Retry == answer) {
            return false;
        }
        vexa->LeaveSession();
        return true;
    }
    QString title = tr("Close Session");
    QString text = tr("Are you sure you want to close this session? Any actions performed by "
                      "other participants in this session will not be seen by anybody else.");
    if (MessageBoxes::DoubleButtonMessageBox(title, text, ok, cancel, true) != QMessageBox::Yes) {
        return false;
    }
    vexa->CloseSession(true);
    return true;
}

void MainWindow::on_actionBecomeSessionOwner_triggered() {
    Vexa* vexa = GetVexa();
    QString title = tr("Error becoming a session owner");
    if (!vexa->inSession) {
        QString text = tr("You are currently offline.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    if (vexa->owner) {
        QString text = tr("You are already an owner of this session.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    ApplicationState* state = GetApplicationState();
    QString message =
        tr("To become an owner of this session please enter your username and password.");
    QString user = QString::fromStdString(state->korvalaLoginName);
    QString password = QString::fromStdString(state->korvalaLoginPswd);
    UsernamePasswordDialog dialog(message, user, password, this);
    dialog.exec();
    if (!dialog.accepted) {
        return;
    }
    if (dialog.user.empty() || dialog.password.empty()) {
        QString text = tr("Invalid username or password.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    // The sync service's web API checks the credentials against the session; its answer makes
    // this user the owner or says why not.
    GetVexaController()->ValidateCredentials(dialog.user, dialog.password,
                                             vexa->helper->sessionKey);
}

// The guest permissions: the application state sends the new set to the session.

void MainWindow::on_actionGuests_can_control_triggered() {
    ApplicationState* state = GetApplicationState();
    state->SetGuestCanControl(!state->GuestCanControl());
    UpdateMenuItems();
}

void MainWindow::on_actionGuests_can_control_volume_triggered() {
    ApplicationState* state = GetApplicationState();
    state->SetGuestCanControlVolume(!state->GuestCanControlVolume());
    UpdateMenuItems();
}

void MainWindow::on_actionGuests_can_export_encrypted_media_triggered() {
    ApplicationState* state = GetApplicationState();
    state->SetGuestCanExportEncrpytedMedia(!state->GuestCanExportEncrpytedMedia());
    UpdateMenuItems();
}

void MainWindow::updateUIForPersmissionChange() {
    UpdateMenuItems();
    Vexa* vexa = GetVexa();
    if (!vexa->inSession || vexa->owner || GetApplicationState()->GuestCanControlVolume()) {
        UnMuteVolume();
    } else {
        MuteVolume();
    }
    UpdateVolumeIcon();
}

// Session files.

namespace {

const QString sessionFileExtension = "mvs";

//! The folder the session file dialogs start in: that of the last used session file, else the
//! working folder.
QString sessionFileStartFolder() {
    const QString last = QString::fromStdString(GetApplicationState()->lastUsedSessionFilePath);
    if (last.isEmpty()) {
        return QDir::currentPath();
    }
    return QFileInfo(last).absolutePath();
}

//! The viewer's message that the session was saved, replaced by the next one.
constexpr int sessionSavedMessageId = 7;

//! After a save: done, on the viewer, which takes neither the keyboard nor a click; a failure
//! in a box with the file (its absolute path) and the system's reason.
void showSessionSaveResult(bool saved, const QString& path) {
    if (saved) {
        mainwindowcommands::showViewerMessage(QObject::tr("Your session has been saved"),
                                              sessionSavedMessageId);
        return;
    }
    QString title = QObject::tr("Saving Session");
    QString text =
        QObject::tr("The session could not be written to %1:\n\n%2")
            .arg(QFileInfo(path).absoluteFilePath(), GetVexaController()->LastSaveFailure());
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
}

} // namespace

bool MainWindow::OfferWorkBack(const QString& path, const QDateTime& at) {
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    const QString time =
        at.date() == QDate::currentDate() ? at.toString("HH:mm") : at.toString("yyyy-MM-dd HH:mm");
    QString title = tr("Unsaved Work");
    QString text = tr("Open the work autosaved at %1?").arg(time) + "\n\n" + path;
    QString yes = tr("Yes");
    QString no = tr("No");
    if (MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, false) != QMessageBox::Yes) {
        return false;
    }
    if (!GetVexaController()->LoadSession(path.toStdString())) {
        QString failed = tr("Load Session");
        QString why = tr("Could not open the session '%1'").arg(path);
        MessageBoxes::SingleButtonMessageBox(failed, why, false);
        return false;
    }
    // Still unsaved: the next save asks for a file of the user's own.
    GetApplicationState()->sessionDigest.clear();
    openLocalFileBrowser();
    return true;
}

void MainWindow::ShowAutoSaveRefused(const QString& folder, const QString& reason,
                                     const QString& keptIn) {
    QString text =
        tr("The auto-save folder %1 does not take the unsaved work: %2").arg(folder, reason);
    text += "\n\n" + (keptIn.isEmpty() ? tr("The work is not saved anywhere.")
                                       : tr("The work is kept in %1 instead.").arg(keptIn));
    // Typing goes on in the window: the box takes no focus and waits for a click.
    auto* box = new TobrikMessageBox(this, tr("Auto-Save"), text, false);
    box->addButton(tr("OK"));
    box->setObjectName("autoSaveRefusedBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void MainWindow::on_actionSave_Session_triggered() {
    // Ctrl+S belongs to the script console while its editor has the focus and holds text.
    if (ScriptDialog* console = scriptDialog.made();
        console && console->ShouldSaveForKeybaordShortcut()) {
        console->SaveScript();
        return;
    }
    const std::string path = GetApplicationState()->lastUsedSessionFilePath;
    if (path.empty()) {
        on_actionSave_Session_as_triggered();
        return;
    }
    showSessionSaveResult(GetVexaController()->SaveSession(path), QString::fromStdString(path));
}

void MainWindow::on_actionSave_Session_as_triggered() {
    QString path = KVFileDialog::getSaveFileName(this, tr("Save Session"), sessionFileStartFolder(),
                                                 QString("*.%1").arg(sessionFileExtension), nullptr,
                                                 GetFileDialogOptions());
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).completeSuffix().isEmpty()) {
        path += QString(".%1").arg(sessionFileExtension);
    }
    const std::string file = path.toStdString();
    const bool saved = GetVexaController()->SaveSession(file);
    showSessionSaveResult(saved, path);
    // Only a file that was written becomes the one the next save goes to.
    if (saved) {
        GetApplicationState()->SetLastUsedSessionFilePath(file);
    }
}

void MainWindow::on_actionOpen_session_triggered() {
    const QStringList files = KVFileDialog::getOpenFileNames(
        this, tr("Load Session"), sessionFileStartFolder(),
        QString("*.%1;;*.*").arg(sessionFileExtension), nullptr, GetFileDialogOptions());
    bool opened = false;
    for (const QString& file : files) {
        opened |= GetVexaController()->OpenSessionFile(file.toStdString());
    }
    if (opened) {
        openLocalFileBrowser();
    }
}

void MainWindow::loadRecentSessionFile(bool) {
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) {
        return;
    }
    std::string path = localpath::bytes(action->data().toString());
    if (localpath::exists(path)) {
        if (GetVexaController()->OpenSessionFile(path)) {
            openLocalFileBrowser();
        }
        return;
    }
    QString title = tr("Could not open file");
    QString text = tr("Either the file does not exist or you do not have the permissions to open "
                      "it.\n\nRemove file from recent files?");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true) == QMessageBox::Yes) {
        GetApplicationState()->RemoveRecentSessionFile(path);
    }
}

QString MainWindow::RecentSessionMenuText(const QString& path) {
    const QString home = QDir::homePath();
    if (path.startsWith(home, Qt::CaseSensitive)) {
        return "~" + path.mid(home.size());
    }
    return path;
}

void MainWindow::RebuildRecentSessionFilesMenu() {
    const std::vector<std::string> files = GetApplicationState()->GetRecentSessionFiles();
    QMenu* menu = GetApplicationController()->GetMenu("menuRecent_Sessions");
    if (!menu) {
        return;
    }
    menu->clear();
    if (files.empty()) {
        menu->addAction(tr("No Files"))->setEnabled(false);
        return;
    }
    for (const std::string& file : files) {
        const QString path = localpath::text(file);
        QAction* action = menu->addAction(RecentSessionMenuText(path));
        action->setData(path);
        connect(action, &QAction::triggered, this, &MainWindow::loadRecentSessionFile);
    }
    menu->addSeparator();
    QAction* clear = menu->addAction(tr("Clear Recent Sessions"));
    connect(clear, &QAction::triggered, this, &MainWindow::clearRecentSessionFilesMenu);
}

void MainWindow::clearRecentSessionFilesMenu(bool) {
    GetApplicationState()->ClearRecentSessionFiles();
}

void MainWindow::on_actionClear_Session_triggered() {
    PlaylistController* playlist = GetPlaylistController();
    // "All Files" is always there and counts as no group.
    const std::vector<Group>& groups = *playlist->GetGroups();
    const bool ownGroups = std::any_of(groups.begin(), groups.end(),
                                       [](const Group& group) { return !group.builtIn; });
    if (playlist->GetPlaylistOrder().empty() && !ownGroups) {
        return;
    }
    QString title = tr("Clear Session");
    QString text = tr("Are you sure you want to clear this session? This will remove all your "
                      "files from the current session.");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true) == QMessageBox::Yes) {
        playlist->ClearPlaylist();
    }
}
