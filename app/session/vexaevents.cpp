// What the user sees of the sync session's events, and what follows them: boxes, on-screen
// messages, menu texts, the sync button, and after a create the upload of the whole playlist.
#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/mirelo/mirelo.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikconnectionerrorbox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/orvane/orvane.h"
#include "app/output/outputdevicecontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"
#include "app/session/sessionpassworddialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/session/vexacontrollerdetail.h"
#include "app/session/vexaneighbours.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

#include <memory>

using vexacontrollerdetail::showBox;

namespace {

// Without a view controller the message is dropped. The local copy hands the call a modifiable
// QString, which the const parameter is not.
void onScreen(const QString& text) {
    if (ViewController::instance) {
        QString message = text;
        ViewController::instance->ShowOnScreenMessage(message, 0);
    }
}

//! The steps every failure shares: out of the session, then one box.
void leaveSession() {
    // The busy dialog goes first, so it does not stay up beside the box the caller opens next. The
    // connection is closed before the client's state is reset, and callers show their box only
    // after all three steps.
    vexaneighbours::hideBusyDialog();
    GetVexaController()->CloseConnection();
    GetVexa()->Reset(false);
}

// QUrl keeps the scheme in lower case, so an address typed with "HTTPS" passes too. An empty URL
// is not valid and fails, as do other schemes such as "file" or "ftp".
bool webUrl(const QUrl& url) {
    return url.isValid() && ("http" == url.scheme() || "https" == url.scheme());
}

//! Registers one item that is not a sequence with the session and sends all it carries.
void uploadItem(Vexa* vexa, Movie* movie, bool current) {
    const std::shared_ptr<FileTransferAccount> account = movie->fileTransferAccount;
    // An item whose account encrypts on save is registered with both hashes empty, so no
    // fingerprint of its content goes to the session. An item without an account counts as not
    // encrypting.
    const bool encrypting = account && account->encryptFileOnSave;
    // The item must be registered before anything else is sent for it, because the calls below
    // refer to it by movie->id.
    vexa->AddSyncObject(movie->id, movie->sourceFilePath, encrypting ? "" : movie->hash,
                        encrypting ? "" : movie->GetLongHash(), movie->name, current,
                        movie->maxNumberFileNameDigits);
    movie->UploadMovieToVexa();
    if (account) {
        const QUrl url = account->url;
        // An asset version id takes precedence over the account itself: the link goes out through
        // refreshURLPlayList and SendFileTransferAccount is not called. If the URL is not a web
        // address, nothing is sent for the account in this branch.
        if (!movie->orvaneAssetVersionId.empty()) {
            if (webUrl(url)) {
                QString link = url.toString(QUrl::FullyEncoded);
                QString version = QString::fromStdString(movie->orvaneAssetVersionId);
                OrvaneInstance()->refreshURLPlayList(link, version);
            }
        } else if (-1 == movie->shotgunVersionId) {
            // With no version id (-1) the account is sent whatever the scheme of its URL; the web
            // address test applies only to the other two cases.
            vexa->SendFileTransferAccount(movie->id, account);
        } else if (webUrl(url)) {
            // Only the path is compared, without host or query. A path such as
            // "/file_serve/attachment/12" is handed over with the version id to be resolved, while
            // "/media/12" is sent as it stands.
            if (url.path().startsWith("/file_serve/attachment/")) {
                playlistneighbours::resolveFlowRedirectUrl(url.toString(), movie->shotgunVersionId);
            } else {
                vexa->SendFileTransferAccount(movie->id, account);
            }
        }
    }
    // This does not depend on the branches above: an item without a main account can still send
    // its alternate one.
    if (movie->alternateFileTransferAccount) {
        vexa->SendAlternateFileTransferAccount(movie->id, movie->alternateFileTransferAccount);
    }
    // The asset id is sent only when both ids are set and the storage is a gateway storage;
    // otherwise the session hears nothing of the asset.
    if (!movie->mireloAssetId.empty() && !movie->mireloStorageId.empty() &&
        MireloInstance()->isGatewayStorage(movie->mireloStorageId)) {
        std::string baseUrl = GetApplicationState()->mireloBaseUrl;
        std::string assetId = movie->mireloAssetId;
        vexa->SendMireloLocalAssetId(movie->id, baseUrl, assetId);
    }
    // The version details go out only for an item that has a version id and whose
    // shotgunSequence.id is -1.
    if (-1 == movie->shotgunSequence.id && -1 != movie->shotgunVersionId) {
        vexa->SendShotgunVersion(movie->id, movie->shotgunVersionId, movie->shotgunProjectId,
                                 movie->shotgunPlaylistId, movie->shotgunOwnerId,
                                 movie->shotgunHostId, "false");
    }
}

void uploadGroups(Vexa* vexa, PlaylistController* playlist) {
    for (const Group& group : *playlist->GetGroups()) {
        const std::string name = group.name.toStdString();
        // The group is announced before its members are sent under the same name. The order
        // follows once, after the loop, when all the groups it can name have been added; it is
        // sent for an empty group list as well.
        vexa->AddGroup(name);
        vexa->UpdateGroup(name, group.movieIds);
    }
    vexa->SendGroupOrder();
}

//! The menus, dialogs and output once a session has begun.
void refreshForSession() {
    GetApplicationController()->BuildAllMenus();
    vexaneighbours::refreshSessionDialogs();
    vexaneighbours::showSyncButton(true);
    GetOutputDeviceController()->LoadPreferences();
}

} // namespace

// Brings a new session up to the host's state: first the settings that concern the whole session,
// then the items in playlist order, the groups, the play state and the drawings, and last the
// local menus and dialogs. The key comes by value, so changing its case touches only this copy.
void VexaController::SessionCreated(std::string sessionKey) {
    // Recorded before the loop below, so the record keeps the key in the case in which it arrived.
    sessionEvents.push_back("SessionCreated " + sessionKey);
    for (char& c : sessionKey) {
        // Only the letters a to z are changed, whatever the locale: "ab3x" becomes "AB3X", and
        // digits or bytes of other characters stay as they are.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    onScreen(tr("Session Created %1").arg(QString::fromStdString(sessionKey)));
    vexaneighbours::hideBusyDialog();

    Vexa* vexa = GetVexa();
    ApplicationState* state = GetApplicationState();
    // Loop wins if both flags are set, and with neither set no mode is sent.
    if (state->loop) {
        vexa->SendLoopMode(true);
    } else if (state->pingPong) {
        vexa->SendPingPongMode(true);
    }
    vexa->SendUserData();
    vexa->SendFrameCountStartFrame(state->frameCountFirstFrame);
    vexa->SendGuestPersmissions(state->guestPermissions);
    vexa->SendGhostMode(state->ghostFrameActivated, state->preNumGhostFrames,
                        state->postNumGhostFrames);
    vexa->Send360(state->video360Enabled, state->video360FOV);
    vexa->SendCheckerBoard(state->renderBackgroundCheckerBoard, state->checkerBoardGridSize);
    CompareController* compare = GetCompareController();
    vexa->SendCompareOptions(static_cast<unsigned int>(compare->compareMovieId),
                             compare->compareEnabled->get(), compare->applyAColourToB->get(),
                             compare->compareOptions->get());

    PlaylistController* playlist = GetPlaylistController();
    MediaController* media = GetMediaController();
    // The lock is held over the whole upload, because the loop works on Movie pointers owned
    // elsewhere and the groups must match the items just sent. Each of the two branches below has
    // its own UnLock, so a new early return needs one as well.
    playlist->Lock();
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    // An empty playlist still sends its groups, but no play state and no drawings, as there is no
    // item for them to refer to.
    if (order.empty()) {
        uploadGroups(vexa, playlist);
        playlist->UnLock();
    } else {
        for (const unsigned int id : order) {
            Movie* movie = playlist->GetMoviePtr(id);
            // An id in the order without a movie behind it is skipped, and the upload goes on with
            // the next.
            if (!movie) {
                continue;
            }
            const bool current = media->currentMovieId == id;
            // A sequence is registered with the ids of its members and nothing more. uploadItem is
            // not called for it, so accounts and version details go out only for plain items.
            if (!movie->sequenceMembers.empty()) {
                std::string name = movie->name;
                std::vector<unsigned int> members = movie->sequenceMembers;
                vexa->AddSyncSeqObject(id, movie->sourceFilePath, name, members, current);
            } else {
                uploadItem(vexa, movie, current);
            }
        }
        // The groups follow the items because each group update carries movie ids, which the loop
        // above has registered by then.
        uploadGroups(vexa, playlist);
        playlist->UnLock();
        // The whole speed the participants play at: the multiplier in it, the item's own frame
        // rate not (each player applies that to the item).
        vexa->SendPlayState(media->GetUnmodifiedPlaySpeed() * media->playbackRate,
                            media->GetCurrentFrame(), media->currentMovieId);
        // The drawings go last, once the items have been registered and the play state is out.
        GetDisplayStore()->SendDisplayStore();
    }

    // The creator can close the session for everybody; SessionJoined puts "Leave" into the same
    // menu entry.
    vexaneighbours::setLeaveCloseSyncMenuText(tr("Close Sync Session"));
    refreshForSession();
}

// receiveSessionEvent has set inSession and cleared owner before this runs. Unlike SessionCreated
// it uploads nothing of the local playlist: only this client's user data is sent.
void VexaController::SessionJoined() {
    sessionEvents.emplace_back("SessionJoined");
    onScreen(tr("Session Joined"));
    vexaneighbours::hideBusyDialog();
    vexaneighbours::setLeaveCloseSyncMenuText(tr("Leave Sync Session"));
    // A joiner begins with frame 1, so a value left from an earlier session is not carried over.
    GetApplicationState()->sessionFrameCountFirstFrame = 1;
    vexaneighbours::updateUIForPermissionChange();
    GetVexa()->SendUserData();
    refreshForSession();
}

// Leaves a running session, optionally telling the user. The call is recorded even when the check
// below ends it.
void VexaController::SessionClosed(bool showMessage) {
    sessionEvents.emplace_back(showMessage ? "SessionClosed true" : "SessionClosed false");
    Vexa* vexa = GetVexa();
    // Outside a session nothing is closed or refreshed, and no box appears even if showMessage is
    // true.
    if (!vexa->inSession) {
        return;
    }
    CloseConnection();
    vexa->Reset(false);
    GetPlaylistController()->ResetEncryptionPermissions();
    vexaneighbours::refreshDialogsAfterLeaving();
    vexaneighbours::showSyncButton(false);
    if (showMessage) {
        // The zero timer puts the box off until control is back in the event loop, so the code
        // that reported the close is not held up while the box is open. The lambda captures
        // nothing and uses the static tr, so it does not depend on this controller still existing.
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            showBox(VexaController::tr("Session Closed"),
                    VexaController::tr("This session has been closed."));
        });
    }
}

// Differs from SessionClosed in that it does not ask whether a session is running and opens its
// box directly instead of through the event loop.
void VexaController::SessionClosedInActivity() {
    sessionEvents.emplace_back("SessionClosedInActivity");
    CloseConnection();
    GetVexa()->Reset(false);
    GetPlaylistController()->ResetEncryptionPermissions();
    showBox(tr("Session Closed"), tr("This session was closed due to inactivity."));
}

void VexaController::SessionCreateFailed() {
    sessionEvents.emplace_back("SessionCreateFailed");
    leaveSession();
    showBox(tr("Session Create Failed"), tr("Error creating session."));
}

// Reached in two ways: by the server's "SvrSessionJoinedFailed" command, and by the bare text
// "ProxyError", which dispatch recognises although it is not a message document.
void VexaController::SessionJoinFailed() {
    sessionEvents.emplace_back("SessionJoinFailed");
    leaveSession();
    showBox(tr("Session Join Failed"), tr("The session does not exist."));
}

void VexaController::SessionFull() {
    sessionEvents.emplace_back("SessionFull");
    leaveSession();
    showBox(tr("Session Full"), tr("This session is full."));
}

void VexaController::SessionMinimumProtocolError() {
    sessionEvents.emplace_back("SessionMinimumProtocolError");
    leaveSession();
    QString title;
    QString text;
    // The application controller fills in both strings, so the wording for an outdated version is
    // not kept here.
    GetApplicationController()->VersionTooOldMessage(title, text);
    MessageBoxes::SingleButtonMessageBox(title, text, true);
}

// The title, the text and the flag are the three arguments of "SvrGenericMessage". With
// closeSession false only the busy dialog is hidden and the session goes on.
void VexaController::SessionShowGenericMessage(std::string title, std::string text,
                                               bool closeSession) {
    sessionEvents.push_back("SessionShowGenericMessage " + title + " " + text +
                            (closeSession ? " true" : " false"));
    vexaneighbours::hideBusyDialog();
    if (closeSession) {
        CloseConnection();
        GetVexa()->Reset(false);
    }
    showBox(QString::fromStdString(title), QString::fromStdString(text));
}

// Only informs the user; it neither closes the connection nor resets the client.
void VexaController::showDisconnectMessage() {
    sessionEvents.emplace_back("showDisconnectMessage");
    showBox(tr("Connection Dropped"),
            tr("The connection between you and the server has droppped."));
}

void VexaController::ShowConnetionErrorMessage(QString title, QString text) {
    sessionEvents.push_back("ShowConnetionErrorMessage " + title.toStdString());
    leaveSession();
    TobrikConnectionErrorBox box(nullptr, title, text);
    // The box is first fitted to its texts and then fixed at that size. Fixing it before
    // adjustSize would freeze a size that ignores the title and text.
    box.adjustSize();
    box.setMinimumSize(box.size());
    box.setFixedSize(box.size());
    box.setMaximumWidth(box.width());
    box.exec();
}

void VexaController::ShowLoginBox() {
    sessionEvents.emplace_back("ShowLoginBox");
    vexaneighbours::showLoginDialog();
}

// Asks for a password and tries the same session again. The refused connection is closed first,
// and the new attempt starts only after this method has returned.
void VexaController::SessionPasswordRequired() {
    sessionEvents.emplace_back("SessionPasswordRequired");
    // Read before the dialog is hidden, because the retry shows the same text again.
    const QString busyText = vexaneighbours::busyDialogText();
    vexaneighbours::hideBusyDialog();
    CloseConnection();
    Vexa* vexa = GetVexa();
    // The copy is taken before the reset below, so the connection details survive it. It is shared
    // because the queued lambda runs after this function's locals are gone.
    auto target = std::make_shared<VexaConnectSession>(vexa->connectSession);
    // An empty hash means that no password was sent with the attempt, so one is asked for;
    // otherwise the one sent was refused.
    const int mode = target->sessionPasswordHash.empty() ? SessionPasswordDialog::PasswordRequired
                                                         : SessionPasswordDialog::PasswordWrong;
    // Made before the reset: a wrong password comes back in the field for the user to mend.
    SessionPasswordDialog dialog(mode, getMainWindow());
    vexa->Reset(true);
    dialog.exec();
    // On cancel the connection is already closed and the client reset, so there is nothing more to
    // undo.
    if (dialog.cancelled) {
        return;
    }
    target->sessionPasswordHash = dialog.passwordHash().toStdString();
    target->sessionPasswordText = dialog.passwordText().toStdString();
    // The new connection starts from the event loop, not from inside the handling of the message
    // that closed the old one. The captured pointer keeps the target alive until then.
    QTimer::singleShot(0, QCoreApplication::instance(), [target, busyText] {
        GetVexa()->ConnectToServer(*target);
        vexaneighbours::showBusyDialog(busyText);
    });
}
