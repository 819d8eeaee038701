// The tracking service's web views and sign-in validation, the Flow windows, the tools, help and
// support commands, the release-notes check, the developer menu and the maintenance commands.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/numberentrydialog.h"
#include "app/dialogs/whatisnewdialog.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvaneeditnotedialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/scripting/browserform.h"
#include "app/scripting/publicpythonorvanecommands.h"
#include "app/scripting/scriptdialog.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunfileserveattachmentdialog.h"
#include "app/shotgun/shotgunownershipchangedialog.h"
#include "app/shotgun/shotgunpreferencesdialog.h"

#include "ui_mainwindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <csignal>

#include <unistd.h>

#ifndef MIRELO_HELP_CENTRE_HOST
// Takes effect only when the macro is not already defined, so a build can set another host. It has
// no trailing slash because the paths joined to it below begin with one.
#define MIRELO_HELP_CENTRE_HOST "https://help.mirelo.example"
#endif

// Deleting needs the complete type, which browserform.h supplies here. Code that merely holds the
// pointers can therefore do with a forward declaration of BrowserForm.
void MainWindow::BrowserFormDeleter::operator()(BrowserForm* form) const {
    delete form;
}

QString MainWindow::WhatIsNewVersionText() {
    return WhatIsNewDialog::VersionText();
}

// Compares the current version text with the one last viewed and sets _releaseNotesOpen before
// returning, although the dialog itself comes up later. In between, WhenReleaseNotesClosed already
// sees the flag and queues its work instead of opening a window that the notes would then cover.
void MainWindow::CheckWhatisNew() {
    // Known at once, so a window that comes up by itself later waits for the notes.
    _releaseNotesOpen =
        WhatIsNewVersionText().toStdString() != GetApplicationState()->lastViewedWhatIsNew;
    QTimer::singleShot(0, this, [this] {
        // The dialog records the version as read when it is closed.
        if (!_releaseNotesOpen) {
            return;
        }
        // Runs from the event loop, not inside CheckWhatisNew, and goes through
        // WhenDeferredDialogsMade because whatIsNewDialog is dereferenced straight away and must
        // exist by then.
        WhenDeferredDialogsMade([this] {
            connect(
                whatIsNewDialog.get(), &QDialog::finished, this,
                [this] {
                    // The flag is cleared before the queued work is started. Work that itself
                    // calls WhenReleaseNotesClosed then runs at once instead of landing in a list
                    // that nobody empties again. The connection is single-shot, so closing the
                    // dialog after a later opening does not come back here.
                    _releaseNotesOpen = false;
                    std::vector<std::function<void()>> after;
                    // Swapping leaves the member list empty before any of the work runs, so the
                    // loop below walks a local list that nothing else can change.
                    after.swap(_afterReleaseNotes);
                    // After the notes have gone from the screen.
                    for (auto& work : after) {
                        QTimer::singleShot(0, this, std::move(work));
                    }
                },
                Qt::SingleShotConnection);
            whatIsNewDialog->SetupAndShow(false);
        });
    });
}

// Runs the work at once when no notes are open or due; otherwise keeps it until the dialog's
// finished signal, where the entries are started in the order they were added. The name in `what`
// serves the log line alone.
void MainWindow::WhenReleaseNotesClosed(const QString& what, std::function<void()> work) {
    if (!_releaseNotesOpen) {
        work();
        return;
    }
    vlrLogMessage(what + " waits for the release notes to be closed");
    _afterReleaseNotes.push_back(std::move(work));
}

void MainWindow::UpdateDevMenu() {
    // The entry in the menu bar belongs to the menu's action. Setting visibility on the QMenu
    // itself would open or close it as a popup instead.
    ui->menuDev->menuAction()->setVisible(GetApplicationState()->showDeveloperMenu);
}

// Fills the slots of browserForms, destroying any form a slot still holds. The slot number is the
// view number used throughout: 0 file picker, 1 info, 2 feedback, 3 sign-in. Both arrays are
// indexed by view, so they need an entry for each slot, and SetupDefaultIndexPaths must supply at
// least three pages.
void MainWindow::CreateBrowsers() {
    std::vector<std::string> pages;
    SetupDefaultIndexPaths(pages);
    const QString titles[] = {tr("File Picker"), tr("Info"), tr("Feedback"), tr("Login")};
    // All entries are the same page; the login view takes the third.
    const size_t entries[] = {0, 1, 2, 2};
    for (size_t view = 0; view < browserForms.size(); ++view) {
        std::string title = titles[view].toStdString();
        // The Flow sign-in window (3) shows another site's pages: it gets no bridge.
        browserForms[view].reset(new BrowserForm(pages[entries[view]], title, nullptr,
                                                 view == 3 ? BrowserForm::Kind::FlowSignIn
                                                           : BrowserForm::Kind::TrackingService));
    }
}

void MainWindow::closeBrowserWindows(bool clear) {
    closeBrowserWindowsFrom(0, clear);
}

void MainWindow::closeNotesAndInfoBrowserWindows(bool clear) {
    closeBrowserWindowsFrom(1, clear);
}

// Closes the views from `first` up to 2: starting at 0 takes the file picker, info and feedback
// views, starting at 1 leaves the file picker open. With `clear` the page is emptied before its
// window closes. Slots without a form are passed over.
void MainWindow::closeBrowserWindowsFrom(size_t first, bool clear) {
    // The login view (3) is never among them.
    for (size_t view = first; view < 3; ++view) {
        if (BrowserForm* form = browserForms[view].get()) {
            if (clear) {
                form->ClearHtml();
            }
            form->close();
        }
    }
}

void MainWindow::DeleteBrowsers() {
    for (auto& form : browserForms) {
        form.reset();
    }
}

// Closes the tracking service's dialogs, then replaces the web views with new ones, so no page or
// state of the old forms carries over. The sign-in view is replaced too, although
// closeBrowserWindows does not close it. A BrowserForm pointer taken before this call is dangling
// after it.
void MainWindow::closeOrvaneWindows() {
    orvaneEditNoteDialog->close();
    orvaneBrowserDialog->close();
    orvanePublishDialog->close();
    closeBrowserWindows(true);
    DeleteBrowsers();
    CreateBrowsers();
}

// Hands the script to the view with this number. An index outside browserForms, or a slot without
// a form, is ignored without a message.
void MainWindow::runJavaScriptOnBrowser(int index, std::string& script) {
    if (index < 0 || index >= static_cast<int>(browserForms.size())) {
        return;
    }
    if (BrowserForm* form = browserForms[static_cast<size_t>(index)].get()) {
        form->CallFunctionOnPage(script);
    }
}

// Sign-in validation of the tracking service and the web views it points at their pages.

void MainWindow::ValidateWithOrvane(int purpose) {
    orvaneLoginDialog->validateWithServer(purpose);
}

void MainWindow::ValidateWithOrvaneForPythonAPI(QString& functionName) {
    // The name has to be stored before validation starts, because SetupBrowserForValidation reads
    // it from this member later. There is one slot: a second request made before the first is
    // answered replaces its name.
    orvanePythonFunctionName = functionName;
    ValidateWithOrvane(OrvaneValidationForPythonAPI);
}

namespace {

//! The current item's tracking-service version id; for a sequence, its member's at the
//! current frame. Empty without a current item.
std::string currentOrvaneVersionId(bool memberOfSequence) {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    // Held until the function returns, so the Movie pointers stay usable while the ids are read
    // from them. The id is returned as a copy and needs no lock afterwards.
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    const unsigned int id = media->currentMovieId;
    if (MovieIndex_Invalid == id || !playlist->MovieIndexIsValid(id)) {
        return {};
    }
    Movie* movie = playlist->GetMovie(id);
    if (memberOfSequence && !movie->sequenceMembers.empty()) {
        // The member starts out as the invalid index, which the check below turns into an empty id
        // if the lookup leaves it untouched, rather than fetching a movie that is not there.
        unsigned int member = MovieIndex_Invalid;
        int memberFrame = -1;
        media->SeqeunceFrameToSourceMovieAndFrame(media->GetCurrentFrame(), member, memberFrame);
        return playlist->MovieIndexIsValid(member)
                   ? playlist->GetMovie(member)->orvaneAssetVersionId
                   : std::string();
    }
    return movie->orvaneAssetVersionId;
}

} // namespace

// Builds the address a web view loads: the view's page, its route and three values. For view 1 it
// ends in "#/info?serverUrl=...&apiUser=...&component=...". The values stand behind the "#", so
// they belong to the fragment, which is not sent in an HTTP request. A view outside 0 to 2 gives
// an empty string; the sign-in view has no address here.
QString MainWindow::OrvanePageAddress(int view) {
    static const char* const fragments[] = {"#/browse", "#/info", "#/notes"};
    if (view < 0 || view > 2) {
        return QString();
    }
    std::vector<std::string> pages;
    SetupDefaultIndexPaths(pages);
    ApplicationState* state = GetApplicationState();
    // Each value is percent-encoded, so none can end its field or add one. The API key is
    // never part of an address (addresses are seen by the web engine's debugging port, its
    // history and the request log): the page's calls reach the key through the bridge.
    auto encoded = [](const std::string& value) {
        // For example, a component name "a&b" becomes "a%26b"; unencoded, the "&" would end the
        // component field and start another.
        return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value)));
    };
    return QString::fromStdString(pages[static_cast<size_t>(view)]) + fragments[view] +
           "?serverUrl=" + encoded(state->orvaneUrl) + "&apiUser=" + encoded(state->orvaneUser) +
           "&component=" + encoded(state->GetOrvaneComponentNames());
}

// Carries on with whatever was waiting for sign-in, chosen by the purpose given to
// ValidateWithOrvane, and does nothing while sign-in is not validated. Whatever the purpose, the
// three tracking-service views then have their caches cleared and are pointed at their addresses
// one second later, so that they pick up the current server and user.
void MainWindow::SetupBrowserForValidation(int purpose, bool show) {
    if (!orvaneDialog->signInValidated) {
        return;
    }
    if (purpose >= 0 && purpose <= 3) {
        if (show) {
            if (BrowserForm* form = browserForms[static_cast<size_t>(purpose)].get()) {
                form->show();
                form->raise();
            }
        }
    } else if (5 == purpose) {
        OpenDialog(orvaneBrowserDialog);
        orvaneBrowserDialog->updateUserInterface();
    } else if (6 == purpose) {
        // Resumes the export that on_actionExportOrvane_triggered set aside for sign-in. The
        // handler starts again from its first check and this time passes the sign-in test, so it
        // does not ask for validation a second time.
        OrvaneInstance()->setupUserId(false);
        on_actionExportOrvane_triggered();
    } else if (7 == purpose) {
        GetPlaylistController()->UpdateIntegrationFiles(false);
    } else if (OrvaneValidationForPythonAPI == purpose && !orvanePythonFunctionName.isEmpty()) {
        // The credentials reach the call as data, never pasted into the script's text.
        PublicPythonOrvaneCommands::QueueCredentialsCall(orvanePythonFunctionName);
    } else if (99999 == purpose) {
        OpenDialog(orvaneDialog);
        emit orvaneDialog->updateUINow();
    }
    for (size_t view = 0; view < 3; ++view) {
        if (BrowserForm* form = browserForms[view].get()) {
            form->ClearCache();
        }
    }
    // The callback goes through the guarded pointer, which becomes null when the window is
    // destroyed, so a window closed within that second is not touched.
    QPointer<MainWindow> window(this);
    QTimer::singleShot(1000, this, [window, purpose, show] {
        if (window) {
            window->repointOrvaneViews(purpose, show);
        }
    });
}

// Gives the three tracking-service views fresh addresses, reloads the one named by `purpose` when
// it was not to be shown, and leaves each view a call announcing the current item. Without a
// version id for the current item it stops before that last step, and any earlier pending call
// stays as it was.
void MainWindow::repointOrvaneViews(int purpose, bool show) {
    for (int view = 0; view < 3; ++view) {
        if (BrowserForm* form = browserForms[static_cast<size_t>(view)].get()) {
            std::string address = OrvanePageAddress(view).toStdString();
            form->SetUrl(address);
        }
    }
    const std::string versionId = currentOrvaneVersionId(false);
    if (!show && purpose >= 0 && purpose < 3) {
        if (BrowserForm* form = browserForms[static_cast<size_t>(purpose)].get()) {
            form->Reload();
        }
    }
    if (versionId.empty()) {
        return;
    }
    // The test above uses the item's own version id, whereas the call carries that of the sequence
    // member at the current frame. Within a sequence the pages therefore follow the shot being
    // looked at, not the sequence as a whole.
    const std::string call = playlistChangeScript(currentOrvaneVersionId(true));
    for (size_t view = 0; view < 3; ++view) {
        if (BrowserForm* form = browserForms[view].get()) {
            form->pendingPageCall = call;
        }
    }
}

// Before sign-in this only starts validation with purpose 0, which is also the file picker's view
// number, so the same view opens afterwards. A view already on screen is just raised, keeping the
// page the user is on; a hidden one is shown and its address entered again.
void MainWindow::OpenOrvaneBrowser() {
    if (!orvaneDialog->signInValidated) {
        ValidateWithOrvane(0);
        return;
    }
    BrowserForm* form = browserForms[0].get();
    if (!form) {
        return;
    }
    if (form->isVisible()) {
        form->raise();
        return;
    }
    form->show();
    form->on_urlTextEntry_returnPressed();
}

void MainWindow::on_actionOrvaneBrowse_triggered() {
    OpenOrvaneBrowser();
}

// Works like OpenOrvaneBrowser for the info (1) and feedback (2) views, and also leaves the page a
// call naming the current item's version. The view number doubles as the validation purpose and is
// used as an index without a range check, so callers must pass a valid one.
void MainWindow::openOrvaneView(int view) {
    if (!orvaneDialog->signInValidated) {
        ValidateWithOrvane(view);
        return;
    }
    BrowserForm* form = browserForms[static_cast<size_t>(view)].get();
    if (!form) {
        return;
    }
    if (form->isVisible()) {
        form->raise();
        return;
    }
    form->show();
    const std::string versionId = currentOrvaneVersionId(true);
    form->on_urlTextEntry_returnPressed();
    form->pendingPageCall = playlistChangeScript(versionId);
}

void MainWindow::on_actionInfo_triggered() {
    openOrvaneView(1);
}

void MainWindow::on_toolButtonOrvaneInfo_clicked() {
    openOrvaneView(1);
}

void MainWindow::on_actionNotes_triggered() {
    openOrvaneView(2);
}

void MainWindow::on_toolButtonOrvaneNotes_clicked() {
    openOrvaneView(2);
}

void MainWindow::on_actionBrowseOrvane_triggered() {
    if (!orvaneDialog->signInValidated) {
        ValidateWithOrvane(5);
        return;
    }
    OpenDialog(orvaneBrowserDialog);
    orvaneBrowserDialog->updateUserInterface();
}

void MainWindow::on_actionOrvanePreferences_triggered() {
    ApplicationState* state = GetApplicationState();
    // One missing setting out of the three is enough to ask. Answering yes goes through validation
    // with purpose 99999, whose branch in SetupBrowserForValidation opens this same dialog;
    // answering no opens it directly below.
    if (state->orvaneUrl.empty() || state->orvaneApiKey.empty() || state->orvaneUser.empty()) {
        QString title = tr("orvane Server Settings");
        QString text = tr("%1 has not been setup to work with your orvane server, do you want to "
                          "setup now?")
                           .arg("Mirelo Player");
        QString yes = tr("Yes");
        QString no = tr("No");
        if (QMessageBox::Yes == MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
            ValidateWithOrvane(99999);
            return;
        }
    }
    OpenDialog(orvaneDialog);
    emit orvaneDialog->updateUINow();
}

// Flow.

void MainWindow::on_actionShotgun_triggered() {
    shotgunBrowserWindow->show();
    shotgunBrowserWindow->raise();
    shotgunBrowserWindow->updateUserInterface();
}

void MainWindow::on_actionShotgridPreferences_triggered() {
    OpenDialog(shotgunPreferencesDialog);
    emit shotgunPreferencesDialog->updateUINow();
}

void MainWindow::on_actionAdd_Shotgun_Attachment_URL_triggered() {
    OpenDialog(shotgunFileServeAttachmentDialog);
}

void MainWindow::on_actionShotgunTakeOwnershipFiles_triggered() {
    OpenDialog(shotgunOwnershipChangeDialog);
    shotgunOwnershipChangeDialog->UpdateUserInterface();
}

// Each use flips the setting, so a second one brings the correct id back. It is refused during a
// Flow session, which leaves the setting unchanged for as long as that session lasts.
void MainWindow::on_actionRandomise_Flow_Host_Id_triggered() {
    QString title;
    QString text;
    if (ShotgunInstance()->HasSession()) {
        title = tr("Flow Host Id Change Error");
        text = tr("You cannot change the host Id whilst logged into Flow");
    } else {
        ApplicationState* state = GetApplicationState();
        state->randomiseFlowHostId = !state->randomiseFlowHostId;
        title = tr("Flow Host Id Change");
        text = state->randomiseFlowHostId ? tr("Flow host Id will be randomised")
                                          : tr("Flow host Id will be reverted back to correct Id");
    }
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

// Tools.

void MainWindow::on_actionScripting_triggered() {
    OpenDialog(GetScriptDialog());
}

void MainWindow::on_actionScripting_DevMenu_triggered() {
    OpenDialog(GetScriptDialog());
}

// Help and support.

QString MainWindow::helpCentreHost = QStringLiteral(MIRELO_HELP_CENTRE_HOST);
QString MainWindow::supportAddress = QStringLiteral(MIRELO_SUPPORT_ADDRESS);

// Tries the player's own help page first and opens the browser only when the reply is in. An HTTP
// error such as 404 counts as a failure as well as a lost connection; in both cases the help
// centre's front page is opened instead.
void MainWindow::on_actionHelp_triggered() {
    auto* manager = new QNetworkAccessManager(this);
    QNetworkRequest request(
        QUrl(helpCentreHost + "/hc/en-us/categories/10000000000001-Mirelo-Player"));
    request.setRawHeader("User-Agent", "DuruvaDezira");
    QNetworkReply* reply = manager->get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, manager] {
        const bool failed = reply->error() != QNetworkReply::NoError;
        openInWebBrowser(
            QUrl(helpCentreHost +
                 (failed ? "/hc/en-us" : "/hc/en-us/categories/10000000000001-Mirelo-Player")));
        // The reply is still emitting its finished signal at this point, so it and its manager are
        // released from the event loop rather than deleted directly. Without this, each use of the
        // command would leave a manager behind until the window goes.
        reply->deleteLater();
        manager->deleteLater();
    });
}

QString MainWindow::GetSupportEmailString() {
    const QString body =
        QStringList{"",
                    "----------------",
                    "System Info",
                    "----------------",
                    "",
                    "Mirelo Player version: " + QString("v%1.%2.%3%4").arg(1).arg(0).arg(5).arg(""),
                    "buildCpuArchitecture: " + QSysInfo::buildCpuArchitecture(),
                    "currentCpuArchitecture: " + QSysInfo::currentCpuArchitecture(),
                    "kernel type and version: " + QSysInfo::kernelType() + " " +
                        QSysInfo::kernelVersion(),
                    "OS: " + QSysInfo::prettyProductName()}
            .join("\n");
    // The subject and body are plain text with spaces and line breaks, not percent-encoded. The
    // caller therefore parses the result with QUrl::TolerantMode.
    return "mailto:?to=" + supportAddress + "&subject=Mirelo Player Support Request&body=" + body;
}

void MainWindow::on_actionContact_Support_triggered() {
    // Without an e-mail program the address is shown as a person writes it, to copy.
    openThroughDesktop(QUrl(GetSupportEmailString(), QUrl::TolerantMode), [] {
        QString title = tr("Contact Support");
        QString text =
            tr("No e-mail program could be opened. Please write to:\n\n%1").arg(supportAddress);
        QString copy = tr("Copy Address");
        QString ok = tr("OK");
        // The first button carries "Copy Address", so the Yes answer means copy and not consent.
        if (QMessageBox::Yes == MessageBoxes::DoubleButtonMessageBox(title, text, copy, ok, true)) {
            QGuiApplication::clipboard()->setText(supportAddress);
        }
    });
}

void MainWindow::openInWebBrowser(const QUrl& address) {
    // A failure shows the address for the user to copy.
    openThroughDesktop(address, [address] {
        const QString text = tr("Could not open a web browser. The address is:\n\n%1")
                                 .arg(address.toString(QUrl::FullyEncoded));
        // A showMessage hook, when set, takes the place of the message box. The box is opened
        // without blocking and deletes itself on closing, so nothing here waits for the user or
        // has to keep the pointer.
        ApplicationHooks& hooks = GetApplicationHooks();
        if (hooks.showMessage) {
            hooks.showMessage(tr("Could not open a web browser"), text);
            return;
        }
        auto* box = new QMessageBox(QMessageBox::Warning, tr("Could not open a web browser"), text,
                                    QMessageBox::Ok, getMainWindow());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->open();
    });
}

// Opens the address with xdg-open, or through Qt when that program is not found, and calls
// `failed` if that does not work. With xdg-open the outcome is known only after this function has
// returned, so `failed` is copied into the handlers and must not refer to the caller's local
// variables.
void MainWindow::openThroughDesktop(const QUrl& address, const std::function<void()>& failed) {
    // The desktop's opener says only on its console that it found no program for the address:
    // its end is watched.
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(address)) {
            failed();
        }
        return;
    }
    // No parent: the browser it starts keeps running when the player ends first. An opener
    // that has not ended by then is held in a list of the process's own to its end, never
    // deleted (that would kill it).
    static auto* running = new QSet<QProcess*>;
    auto* process = new QProcess;
    running->insert(process);
    auto ended = [process] {
        running->remove(process);
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [failed, ended](int code, QProcess::ExitStatus status) {
                         // A crash or a non-zero exit code counts as failure: an opener that ends
                         // normally with code 3 calls failed(), one that ends with 0 does not.
                         if (QProcess::NormalExit != status || 0 != code) {
                             failed();
                         }
                         ended();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [failed, ended](QProcess::ProcessError error) {
                         // A process that never started emits no finished signal, so this is the
                         // one place where its failure is reported and its object released. A
                         // crash also arrives here but is followed by finished; handling it in
                         // both places would show the message twice.
                         if (QProcess::FailedToStart == error) {
                             failed();
                             ended();
                         }
                     });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The address is passed as a single argument and no shell is involved, so characters such as
    // "&" or ";" in it have no special meaning.
    process->start(opener, {address.toString(QUrl::FullyEncoded)});
}

// Maintenance.

int MainWindow::PurgeTempFolders() {
    // The running player's own folder matches the name test below as well, so its path is needed
    // to leave it alone. Both paths are made absolute because they are compared as text.
    const QString own =
        QFileInfo(GetApplicationController()->GetKorvalaTempPath()).absoluteFilePath();
    QDir temp(QDir::tempPath());
    int purged = 0;
    const uint me = static_cast<uint>(::getuid());
    for (const QFileInfo& entry :
         temp.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted)) {
        // Only this user's own folders; a link is never followed, nor is one inside.
        if (!entry.fileName().contains("rovevuvad") || entry.isSymLink() || entry.ownerId() != me ||
            entry.absoluteFilePath() == own) {
            continue;
        }
        removeTreeWithoutFollowingLinks(entry.absoluteFilePath());
        ++purged;
    }
    return purged;
}

// Empties the folder depth first and removes it last, since rmdir deletes nothing but an empty
// directory. Hidden and system entries are listed too, the latter including broken links; one left
// behind would make rmdir fail and keep the folder.
void MainWindow::removeTreeWithoutFollowingLinks(const QString& folder) {
    QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDir::Unsorted)) {
        // The link test has to come first: isDir() follows links, so a link to a directory would
        // otherwise be descended into and the files it points to deleted.
        if (entry.isSymLink() || !entry.isDir()) {
            // A link goes by itself; what it points to stays.
            QFile::remove(entry.absoluteFilePath());
        } else {
            removeTreeWithoutFollowingLinks(entry.absoluteFilePath());
        }
    }
    QDir().rmdir(folder);
}

void MainWindow::on_actionPurge_temp_files_triggered() {
    QString title = tr("Purge Temp Folders");
    QString question = tr("Are you sure you want to purge the temp folders?");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (QMessageBox::Yes != MessageBoxes::DoubleButtonMessageBox(title, question, yes, no, true)) {
        return;
    }
    // The purge itself happens here, while the message is being put together, and thus only after
    // the user has agreed.
    QString text = tr("%1 temp folder(s) purged").arg(PurgeTempFolders());
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

void MainWindow::on_actionClear_Cache_triggered() {
    MediaController* media = GetMediaController();
    // Without current media there is no frame cache to clear, and the command ends without a
    // message.
    if (!media->currentMedia) {
        return;
    }
    media->currentMedia->Media_ClearFrameCache();
    QString title = tr("Frame Cache Cleared");
    QString text = tr("The frame cache was successfully cleared.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

void MainWindow::on_actionForce_Crash_triggered() {
    QString title = tr("Force Crash");
    QString text = tr("Are you sure you want to force a crash?");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (QMessageBox::Yes == MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
        // Raises a real segmentation fault signal, so whatever handles a crash of the player is
        // exercised in the usual way.
        std::raise(SIGSEGV);
    }
}

void MainWindow::on_actionPause_main_thread_triggered() {
    NumberEntryDialog dialog;
    dialog.setWindowTitle(QString());
    dialog.setTitle(tr("Pause Main Thread"));
    dialog.setMessage(tr("Enter duration in seconds"));
    dialog.setValue(10);
    dialog.exec();
    if (dialog.wasCancelled()) {
        return;
    }
    const int seconds = static_cast<int>(dialog.getValue());
    QElapsedTimer clock;
    clock.start();
    // Spins on purpose without handling events, so the window stays frozen for the whole time: 10
    // seconds means looping until 10000 ms have passed. A value below 1 becomes 0 or less in the
    // cast, and the loop is skipped.
    while (seconds > 0 && clock.elapsed() < static_cast<qint64>(seconds) * 1000) {
    }
    QString title = tr("Pause Main Thread");
    QString text = tr("Main thread now active!!!");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}
