#include "app/mirelo/mirelo.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelosocketclient.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/playlist/playlistviewhooks.h"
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

MireloShare& Mirelo::getShare(QString id) {
    for (MireloShare& share : shares) {
        if (share.id == id) {
            return share;
        }
    }
    static MireloShare none;
    none = MireloShare();
    return none;
}

int Mirelo::getNumberUnReadNotifications() const {
    return static_cast<int>(std::count_if(notifications.begin(), notifications.end(),
                                          [](const MireloNotification& n) { return !n.read; }));
}

void Mirelo::setNotificationsAsRead() {
    ++notificationsMarkedRead;
}

MireloAgentUploader* MireloAgentUploader::instance = nullptr;

MireloAgentUploader* MireloAgentUploader::Get() {
    if (!instance) {
        instance = new MireloAgentUploader();
    }
    return instance;
}

Mirelo::Mirelo() {
    sessionUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The cloud upload queue reports every job to the client; publishing's jobs are its own.
    MultipartUploader* uploader = GetMultipartUploader().get();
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

    ServiceHooks& services = GetServiceHooks();
    services.tryAutoLogin = [] { MireloInstance()->tryAutoLogin(); };
    services.assetServiceSignedIn = [] { return !MireloInstance()->authToken.empty(); };
    services.addAssets = [](const QString& ids) {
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
    GetPlaylistViewHooks().assetServiceHasUserRole = [](const QString& role) {
        return MireloInstance()->hasUserRole(role);
    };
    ApplicationHooks& application = GetApplicationHooks();
    application.localMountPoints = [] { return MireloInstance()->localMountPoints; };
    application.addLocalMountPoint = [](const QString& storageId, const QString& mountPoint) {
        MireloInstance()->addLocalMountPoint(storageId, mountPoint);
    };
    application.shareTokens = [] { return &MireloInstance()->magicLinkTokens; };
    MediaControllerHooks& media = GetMediaControllerHooks();
    media.assetServiceLoad = [](unsigned int, const std::string& assetId,
                                const std::string& versionId) {
        Mirelo* mirelo = MireloInstance();
        mirelo->getSubtitlesTranscriptionsForAssetVersion(QString::fromStdString(assetId),
                                                          QString::fromStdString(versionId), 1);
        mirelo->subscribeToAssetChangesInMirelo(QString::fromStdString(assetId));
        // Last: the watermark shows the moment the item became current.
        mirelo->setupWaterMarkString();
    };
    media.assetServiceUnsubscribe = [] { MireloInstance()->unSubscribeToAssetChangesInMirelo(); };
}

Mirelo::~Mirelo() {
    resetWebSocketClients();
    ServiceHooks& services = GetServiceHooks();
    services.tryAutoLogin = nullptr;
    services.assetServiceSignedIn = nullptr;
    services.addAssets = nullptr;
    services.addAssetsAfterLogin = nullptr;
    PlaylistHooks& playlist = GetPlaylistHooks();
    playlist.checkAndRefreshAuthToken = nullptr;
    playlist.assetServiceRefreshUrl = nullptr;
    playlist.assetServiceUpdateCollection = nullptr;
    GetPlaylistViewHooks().assetServiceHasUserRole = nullptr;
    ApplicationHooks& application = GetApplicationHooks();
    application.localMountPoints = nullptr;
    application.addLocalMountPoint = nullptr;
    application.shareTokens = nullptr;
    MediaControllerHooks& media = GetMediaControllerHooks();
    media.assetServiceLoad = nullptr;
    media.assetServiceUnsubscribe = nullptr;
}

qint64 Mirelo::now() const {
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

void Mirelo::later(int ms, std::function<void()> call) {
    if (schedule) {
        schedule(ms, std::move(call));
        return;
    }
    QTimer::singleShot(ms, ms >= 1000 ? Qt::CoarseTimer : Qt::PreciseTimer, this, std::move(call));
}

QString Mirelo::GetUrl(QString path) const {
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
        MainWindow* window = getMainWindow();
        if (0 != state->preferredMireloBrowserUI) {
            if (window && window->mireloBrowserDialog) {
                window->mireloBrowserDialog->ShowStatusMessage(message, QColor(Qt::red), 10);
            }
        } else if (window && window->getSidebar()) {
            window->getSidebar()->ShowStatusMessageMirelo(message, QColor(Qt::red), 10);
        }
    }
    std::free(blindData);
}

bool Mirelo::IsSafePathId(const QString& id) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return safe.match(id).hasMatch();
}

QString Mirelo::PathId(const QString& id) {
    return IsSafePathId(id) ? QString::fromLatin1(QUrl::toPercentEncoding(id)) : QString();
}

void Mirelo::queue(const QString& path, int method, MireloReplyHandler handler, void* blindData,
                   const QString& body, const QString& tempToken) {
    auto* task = new MireloTask();
    task->url = GetUrl(path);
    task->jsonBody = body;
    task->tempAuthToken = tempToken;
    task->blindData = blindData;
    task->SetCallback(handler);
    task->Start(method);
}

// Stand-ins for the parts still to build: each call is recorded.

void Mirelo::getNotifications() {
    standInCalls.push_back("getNotifications");
    notificationsReadTime = now();
}

void Mirelo::setupAllUsersAndNotifications(int page) {
    standInCalls.push_back(QStringLiteral("setupAllUsersAndNotifications(%1)").arg(page));
}

void Mirelo::setupPlaylistResponseShare(QString&, void* blindData, int status,
                                        MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    standInCalls.push_back(QStringLiteral("setupPlaylistResponseShare(%1,%2)")
                               .arg(context.object().value("playlistId").toString())
                               .arg(status));
}

void Mirelo::publishOrUpdateNote(MireloPreviewNote& preview, DisplayStoreEntryNote*) {
    published.push_back(preview);
}

void Mirelo::deleteNote(QString& assetId, QString& segmentId,
                        std::function<void(const QString& error)> answered) {
    deletedNotes.emplace_back(assetId, segmentId);
    if (answered) {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [answered, error = deleteNoteError] { answered(error); });
    }
}

void Mirelo::getSegmentForAssetVersion(QString& assetId, QString& segmentId, unsigned int movieId,
                                       int frame, int duration, bool toSave) {
    requestedSegments.emplace_back(assetId, segmentId);
    auto held = segmentDrawings.find(segmentId);
    if (held == segmentDrawings.end()) {
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [records = held->second, segment = segmentId.toStdString(), movieId, frame,
                        duration, toSave] {
                           DisplayStore* store = GetDisplayStore();
                           store->Lock();
                           store->RemoveCommentDrawings(movieId, frame, false);
                           store->AddCommentDrawings(records, movieId, frame, duration, segment,
                                                     toSave);
                           store->UnLock();
                       });
}

std::vector<MireloShare*> Mirelo::getShareList(const QString& search, int filter) {
    std::vector<MireloShare*> list;
    for (MireloShare& share : shares) {
        if ((0 == filter || !share.expired) && share.title.contains(search, Qt::CaseInsensitive)) {
            list.push_back(&share);
        }
    }
    return list;
}

Mirelo* MireloInstance() {
    Mirelo*& instance = mireloInstance();
    if (!instance) {
        instance = new Mirelo();
    }
    return instance;
}

void ResetMireloForTests() {
    delete mireloInstance();
    mireloInstance() = nullptr;
}

bool Mirelo::hasUserRole(const QString& role) const {
    return userRoles.contains(role);
}

// Signed out, nothing of the service is shown and the user's own notes are theirs to write.
bool Mirelo::canWriteSegments() const {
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
    return InShareSession() ? shareAllowViewVersions : hasUserRole("web_can_view_versions");
}

// The upload queue's reports. Publishing (still to build) starts the client's own jobs and
// answers them here; until then the client starts none, and every job reported belongs to
// another sender, which answers it itself.

void Mirelo::uploadStarted(const QString&, const QString&, void*) {}

void Mirelo::uploadProgress(qint64, qint64, void*) {}

void Mirelo::uploadFinished(void*) {}

void Mirelo::uploadFailed(const QString&, void*) {}

void Mirelo::uploadCancelled(void*) {}

void Mirelo::s3uploadIdReady(const QString&, qint64, void*) {}

void Mirelo::b2CancelNeeded(const QString&, void*) {}

void Mirelo::b2FinishNeeded(const QString&, const QStringList&, void*) {}

void Mirelo::b2PartUploadUrlNeeded(int, const QString&, void*) {}

void Mirelo::b2StartNeeded(const QString&, qint64, bool, void*) {}

bool Mirelo::showApprovalForShare() const {
    if ("collections" == sharedObjectType || !shareReplyUrlEmpty) {
        return false;
    }
    for (const QString& email : shareUserEmails) {
        if ("_SHARE_LINK_" == email) {
            return false;
        }
    }
    return lastApprovalStatusHttpCode < 400;
}

namespace {

void answerLater(std::function<void(const QString&)> answered, const QString& error) {
    if (answered) {
        QTimer::singleShot(0, QCoreApplication::instance(), [answered, error] { answered(error); });
    }
}

} // namespace

void Mirelo::updateApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                    const std::string& versionId, int code,
                                    std::function<void(const QString& error)> answered) {
    approvalCalls.push_back("update " + std::to_string(movieId) + " " + assetId + " " + versionId +
                            " " + std::to_string(code));
    answerLater(std::move(answered), approvalError);
}

void Mirelo::createApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                    const std::string& versionId, bool reject,
                                    std::function<void(const QString& error)> answered) {
    approvalCalls.push_back("create " + std::to_string(movieId) + " " + assetId + " " + versionId +
                            " " + (reject ? "1" : "0"));
    answerLater(std::move(answered), approvalError);
}
