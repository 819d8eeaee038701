/*
 * Connects the asset-service client to the rest of the application and holds the helpers its
 * request handlers share. The constructor links the upload queue's signals to the client and fills
 * the hook tables through which playlist, media and application code reach it. A request passes
 * from queue() through GetUrl() into a MireloTask, and its reply comes back to the given handler
 * together with its blind data. Failure helpers turn a bad reply into text and show it where the
 * affected list is. Callbacks of waiting callers sit in pendingAnswers under an id until answer()
 * delivers the result or endPendingReplies() ends them with an error.
 */
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mireloagentuploader.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/movie.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelobrowserinuse.h"
#include "app/mirelo/mirelonotificationsdialog.h"
#include "app/mirelo/mirelosocketclient.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/sidepanel/sidebar.h"
#include "app/transfer/multipartuploader.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

//! Never deleted while the program runs (its hooks' tables may be gone at exit).
Mirelo*& mireloInstance() {
    static Mirelo* instance = nullptr;
    return instance;
}

} // namespace

Mirelo::Mirelo() {
    sessionUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The cloud upload queue reports every job to the client; publishing's jobs are its own.
    MultipartUploader* uploader = GetMultipartUploader().get();
    // Direct connections run the slot in the emitting thread before the emit returns, so a slot
    // must not assume that it is on the GUI thread.
    connect(uploader, &MultipartUploader::uploadStarted, this, &Mirelo::uploadStarted,
            Qt::DirectConnection);
    connect(uploader, &MultipartUploader::uploadProgress, this, &Mirelo::uploadProgress,
            Qt::DirectConnection);
    connect(uploader, &MultipartUploader::uploadFinished, this, &Mirelo::uploadFinished,
            Qt::DirectConnection);
    connect(uploader, &MultipartUploader::uploadFailed, this, &Mirelo::uploadFailed,
            Qt::DirectConnection);
    connect(uploader, &MultipartUploader::uploadCancelled, this, &Mirelo::uploadCancelled,
            Qt::DirectConnection);
    connect(uploader, &MultipartUploader::s3UploadIdReady, this, &Mirelo::s3uploadIdReady,
            Qt::DirectConnection);
    connect(uploader, &MultipartUploader::b2CancelNeeded, this, &Mirelo::b2CancelNeeded,
            Qt::DirectConnection);
    connect(uploader, &MultipartUploader::b2FinishNeeded, this, &Mirelo::b2FinishNeeded,
            Qt::DirectConnection);
    connect(uploader, &MultipartUploader::b2PartUploadUrlNeeded, this,
            &Mirelo::b2PartUploadUrlNeeded, Qt::DirectConnection);
    connect(uploader, &MultipartUploader::b2StartNeeded, this, &Mirelo::b2StartNeeded,
            Qt::DirectConnection);

    // The hooks look the client up on each call instead of capturing this. They must not run
    // before this constructor has returned: MireloInstance() stores its pointer only then, so an
    // earlier call would build a second client.
    ServiceHooks& services = GetServiceHooks();
    services.tryAutoLogin = [] { MireloInstance()->tryAutoLogin(); };
    services.assetServiceSignedIn = [] { return !MireloInstance()->authToken.empty(); };
    services.assetServiceHoldsToken = [] {
        return !MireloInstance()->authToken.empty() || !MireloInstance()->shareAuthToken.empty();
    };
    // The URL handler's links: someone else's page must neither sign the user out nor open a
    // share of another service.
    services.openShareLink = [](const QString& url, const QString& password, bool fromOutside) {
        if (fromOutside && !Mirelo::IsServiceOrigin(url)) {
            return;
        }
        // openShareLink() takes non-const references, so it gets copies that it may change.
        QString link = url;
        QString typed = password;
        MireloInstance()->openShareLink(link, typed, fromOutside);
    };
    services.addAssets = [](const QString& ids) {
        // Empty parts are skipped, so "a,,b" adds two assets, each by its own request chain.
        for (const QString& id : ids.split(',', Qt::SkipEmptyParts)) {
            MireloInstance()->addAssetTokorvala(id, QString(), -1, false, -1);
        }
    };
    services.addAssetsAfterLogin = [](const QString& ids) {
        for (const QString& id : ids.split(',', Qt::SkipEmptyParts)) {
            MireloPostLoginTask task{0, id, -1};
            MireloInstance()->addPostLoginTask(task);
        }
    };
    PlaylistHooks& playlist = GetPlaylistHooks();
    playlist.checkAndRefreshAuthToken = [] { MireloInstance()->checkAndRefreshAuthToken(); };
    playlist.assetServiceRefreshUrl = [](const std::string& assetId, unsigned int id) {
        MireloInstance()->refreshUrlForMovie(QString::fromStdString(assetId), id);
    };
    playlist.assetServiceUpdateCollection = [](const std::string& collectionId) {
        MireloInstance()->setupAndAddOrUpdateCollectionTokorvala(
            QString::fromStdString(collectionId), false);
    };
    ApplicationHooks& application = GetApplicationHooks();
    application.localMountPoints = [] { return MireloInstance()->localMountPoints; };
    application.addLocalMountPoint = [](const QString& storageId, const QString& mountPoint) {
        MireloInstance()->addLocalMountPoint(storageId, mountPoint);
    };
    // Hands out the address of the client's own map, so callers see later changes, and the pointer
    // is good only as long as the client exists.
    application.shareTokens = [] { return &MireloInstance()->magicLinkTokens; };
    MediaControllerHooks& media = GetMediaControllerHooks();
    media.assetServiceLoad = [](unsigned int movieId, const std::string& assetId,
                                const std::string& versionId) {
        // The version change is settled first, so the item kept for a fallback is dealt with
        // before comments, approval, subtitles and live updates are requested for the new one.
        // Comments and subtitles start at page 1.
        Mirelo* mirelo = MireloInstance();
        mirelo->versionChangeLoaded(movieId, true);
        const QString asset = QString::fromStdString(assetId);
        const QString version = QString::fromStdString(versionId);
        mirelo->getNotesForAsset(asset, version, movieId, 1);
        mirelo->setUpApprovalForAssetAndVersion(movieId, asset, version);
        mirelo->getSubtitlesTranscriptionsForAssetVersion(QString::fromStdString(assetId),
                                                          QString::fromStdString(versionId), 1);
        mirelo->subscribeToAssetChangesInMirelo(QString::fromStdString(assetId));
        // Last: the watermark shows the moment the item became current.
        mirelo->setupWaterMarkString();
    };
    media.assetServiceUnsubscribe = [] { MireloInstance()->unSubscribeToAssetChangesInMirelo(); };
    media.assetServiceLoadFailed = [](unsigned int movieId) {
        MireloInstance()->versionChangeLoaded(movieId, false);
    };
}

Mirelo::~Mirelo() {
    resetWebSocketClients();
    ServiceHooks& services = GetServiceHooks();
    services.tryAutoLogin = nullptr;
    services.assetServiceSignedIn = nullptr;
    services.openShareLink = nullptr;
    services.addAssets = nullptr;
    services.addAssetsAfterLogin = nullptr;
    PlaylistHooks& playlist = GetPlaylistHooks();
    playlist.checkAndRefreshAuthToken = nullptr;
    playlist.assetServiceRefreshUrl = nullptr;
    playlist.assetServiceUpdateCollection = nullptr;
    ApplicationHooks& application = GetApplicationHooks();
    application.localMountPoints = nullptr;
    application.addLocalMountPoint = nullptr;
    application.shareTokens = nullptr;
    MediaControllerHooks& media = GetMediaControllerHooks();
    media.assetServiceLoad = nullptr;
    media.assetServiceUnsubscribe = nullptr;
    media.assetServiceLoadFailed = nullptr;
}

qint64 Mirelo::now() const {
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

void Mirelo::later(int ms, std::function<void()> call) {
    if (schedule) {
        schedule(ms, std::move(call));
        return;
    }
    // Delays from one second up use a coarse timer, which may be off by about 5 percent: 60000 ms
    // can fire some 3 seconds early or late. With this as the context object, a pending call is
    // dropped if the client is destroyed first.
    QTimer::singleShot(ms, ms >= 1000 ? Qt::CoarseTimer : Qt::PreciseTimer, this, std::move(call));
}

QString Mirelo::GetUrl(QString path) const {
    // A session address wins over the preference. Nothing is put between base and path, so the
    // path must bring its own leading slash: a base ending in "/" and the path "/a" join with a
    // single slash.
    QString base = QString::fromStdString(
        sessionBaseUrl.empty() ? GetApplicationState()->mireloBaseUrl : sessionBaseUrl);
    if (base.endsWith('/')) {
        base.chop(1);
    }
    return base + path;
}

void Mirelo::handleMireloError(QString& replyText, void* blindData, int status) {
    ApplicationState* state = GetApplicationState();
    if (state->mireloShowErrorCodes) {
        QString message = QCoreApplication::translate("Mirelo", "Error, code ") +
                          QString::number(status) + "\n" + replyText;
        ShowStatusInBrowserInUse(message, QColor(Qt::red), 10);
    }
    // Runs whether or not the message was shown. The pointer must be null or come from the malloc
    // family, and the caller must not touch it afterwards.
    std::free(blindData);
}

QString Mirelo::failureText(int status, const QString& replyText) {
    const QString transfer = MireloTaskController::Get()->replyError;
    // The transfer's own reason wins over the body. Without one, status 404 with the body "Not
    // found" gives that body as the reason, while status 200 with any body gives "unexpected
    // reply", since a body that is no error text would only confuse.
    const QString reason = !transfer.isEmpty() ? transfer
                           : status > 399 && !replyText.isEmpty()
                               ? replyText
                               : QCoreApplication::translate("Mirelo", "unexpected reply");
    return QCoreApplication::translate("Mirelo", "Error, code ") + QString::number(status) + "\n" +
           reason;
}

namespace {

//! Tells a failure of a list where that list is shown, in red, until the next request of that
//! list (an empty text clears it).
void showListFailure(Mirelo::ListPlace place, QString text) {
    const QColor red(Qt::red);
    MainWindow* window = getMainWindow();
    switch (place) {
        case Mirelo::ListPlace::Browser:
            ShowStatusInBrowserInUse(text, red, -1);
            break;
        case Mirelo::ListPlace::Shares:
            // Without a main window or a side panel the text is dropped silently; callers need not
            // check for either.
            if (Sidebar* sidebar = window ? window->getSidebar() : nullptr) {
                sidebar->ShowSharesStatus(text, red, -1);
            }
            break;
        case Mirelo::ListPlace::Notifications:
            if (window) {
                window->mireloNotificationsDialog->ShowStatus(text, red, -1);
            }
            break;
        case Mirelo::ListPlace::Comments:
            // The comments are in the separate window or in the side panel, as the person
            // chose.
            if (1 == GetApplicationState()->preferredNoteUI) {
                getNotesWindow()->ShowCommentsStatus(text, red, -1);
            } else if (Sidebar* sidebar = window ? window->getSidebar() : nullptr) {
                sidebar->ShowCommentsStatus(text, red, -1);
            }
            break;
    }
}

} // namespace

void Mirelo::clearListFailure(ListPlace place) {
    showListFailure(place, QString());
}

void Mirelo::handleUnreadableReply(int status, ListPlace place) {
    // A transfer that failed (no reply within the time-out, a refused connection) has its own
    // reason, the one the request log has.
    const QString transfer = MireloTaskController::Get()->replyError;
    const QString reason =
        !transfer.isEmpty() ? transfer : QCoreApplication::translate("Mirelo", "unexpected reply");
    MireloTaskController::Get()->logUnreadableReply(reason);
    // The empty reply text keeps the unreadable body off the screen, so the list shows the same
    // reason that was just logged.
    showListFailure(place, failureText(status, QString()));
}

void Mirelo::reportRequestFailure(QString& replyText, void* blindData, int status,
                                  ListPlace place) {
    // The blind data is not needed for the message, so it can go first. Unlike
    // handleMireloError(), the failure is shown whatever the mireloShowErrorCodes preference says.
    std::free(blindData);
    showListFailure(place, failureText(status, replyText));
}

bool Mirelo::IsSafePathId(const QString& id) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return safe.match(id).hasMatch();
}

QString Mirelo::PathId(const QString& id) {
    // An id such as "a/b" is refused with an empty text instead of being encoded, so callers have
    // to test for empty before building a path.
    return IsSafePathId(id) ? QString::fromLatin1(QUrl::toPercentEncoding(id)) : QString();
}

void Mirelo::queue(const QString& path, int method, MireloReplyHandler handler, void* blindData,
                   const QString& body, const QString& tempToken) {
    // Start() comes last so that the address, body, token and handler are all in place when the
    // request begins. The pointer is not kept, so this class cannot reach the task again from
    // here.
    auto* task = new MireloTask();
    task->url = GetUrl(path);
    task->jsonBody = body;
    task->tempAuthToken = tempToken;
    task->blindData = blindData;
    task->SetCallback(handler);
    task->Start(method);
}

// The reply handler test programs give a request: each reply is recorded.

void Mirelo::recordReply(QString&, void* blindData, int status, MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    recordedReplies.push_back(QString::number(status) + " " + context.text());
}

Mirelo* MireloInstance() {
    // A reference to the static slot, so the assignment below is what later calls find.
    Mirelo*& instance = mireloInstance();
    if (!instance) {
        instance = new Mirelo();
    }
    return instance;
}

void ResetMireloForTests() {
    // The slot is cleared only after the delete: a MireloInstance() call made during destruction
    // still finds this object instead of creating a new one.
    delete mireloInstance();
    mireloInstance() = nullptr;
}

bool Mirelo::hasUserRole(const QString& role) const {
    return userRoles.contains(role);
}

// Signed out, nothing of the service is shown and the user's own notes are theirs to write.
bool Mirelo::canWriteSegments() const {
    // The share is asked first, so a signed-in user visiting a share that forbids comments cannot
    // write them, even with the role "can_write_segments".
    if (InShareSession()) {
        return shareAllowComments;
    }
    return !LoggedIn() || hasUserRole("can_write_segments");
}

bool Mirelo::canCreateSegments() const {
    if (InShareSession()) {
        return shareAllowComments;
    }
    return !LoggedIn() || hasUserRole("can_create_segments");
}

bool Mirelo::canViewVersions() const {
    // Signed out there is no exception as there is for comments: outside a share the role must be
    // present.
    return InShareSession() ? shareAllowViewVersions : hasUserRole("web_can_view_versions");
}

int Mirelo::keepAnswer(std::function<void(const QString& error)> answered) {
    if (!answered) {
        return -1;
    }
    // Ids start at 1, so the -1 given for a missing callback never matches a kept one and answer()
    // ignores it.
    pendingAnswers[++nextAnswerId] = std::move(answered);
    return nextAnswerId;
}

void Mirelo::endPendingReplies() {
    std::map<int, std::function<void(const QString&)>> pending;
    // Swapped out before any callback runs: a callback that starts a new request adds to the now
    // empty member map, not to the one being walked, and a late reply to an ended id finds nothing
    // to call.
    pending.swap(pendingAnswers);
    for (auto& [id, answered] : pending) {
        answered(QCoreApplication::translate("Mirelo", "Signed out"));
    }
    // An export under way ends with what was answered; the rest count as refused.
    bool waiting = false;
    for (int& outcome : publishOutcome) {
        // The test must precede the overwrite. Outcomes 1, 0, 2 become 1, 2, 2 with waiting true;
        // with no 0 among them the export is not ended from here.
        waiting = waiting || 0 == outcome;
        outcome = 0 == outcome ? 2 : outcome;
    }
    // Counted up before finishExport(), which therefore already sees the new run number.
    ++exportRun;
    if (waiting) {
        finishExport();
    }
}

void Mirelo::answer(int answerId, const QString& error) {
    auto kept = pendingAnswers.find(answerId);
    // An unknown id is normal: the request had no callback, or its caller was already answered by
    // endPendingReplies().
    if (kept == pendingAnswers.end()) {
        return;
    }
    // Moved out and erased before the call, so the callback runs at most once and may itself add
    // or answer entries without disturbing this one.
    std::function<void(const QString&)> answered = std::move(kept->second);
    pendingAnswers.erase(kept);
    answered(error);
}
