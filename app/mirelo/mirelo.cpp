#include "app/mirelo/mirelo.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"

#include <QCoreApplication>
#include <QTimer>
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<Mirelo>& mireloInstance() {
    static std::unique_ptr<Mirelo> instance;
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

QString Mirelo::GetUrl(QString path) const {
    QString base = QString::fromStdString(GetApplicationState()->mireloBaseUrl);
    while (base.endsWith('/')) {
        base.chop(1);
    }
    return base + path;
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
    auto& instance = mireloInstance();
    if (!instance) {
        instance = std::make_unique<Mirelo>();
    }
    return instance.get();
}

void ResetMireloForTests() {
    mireloInstance().reset();
}

namespace {

MireloAsset& emptyAsset() {
    static MireloAsset empty;
    empty = MireloAsset();
    return empty;
}

} // namespace

MireloAsset& Mirelo::getAssetForAssetId(QString& assetId) {
    for (MireloAsset& asset : assets) {
        if (asset.id == assetId) {
            return asset;
        }
    }
    return emptyAsset();
}

MireloAsset& Mirelo::getAssetForPlaylistVersion(QString& itemId) {
    for (MireloAsset& asset : assets) {
        if (!itemId.isEmpty() && asset.playlistItemId == itemId) {
            return asset;
        }
    }
    return emptyAsset();
}

void Mirelo::addAssetTokorvala(QString& assetId, QString& versionId, int fileIndex, bool,
                               int frame) {
    assetRequests.push_back({assetId, versionId, fileIndex, frame});
    PlaylistController* playlist = GetPlaylistController();
    unsigned int id = MovieIndex_Invalid;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovieForMireloVersionId(versionId.toStdString());
        if (movie->mireloAssetId == assetId.toStdString()) {
            id = movie->id;
        }
    }
    if (id == MovieIndex_Invalid) {
        return;
    }
    playlist->ChangeToMovie(id);
    MediaController* media = GetMediaController();
    if (frame >= 0 && media->currentMovieId == id) {
        media->SetPlayState(0.0, frame);
    }
}

int GetDefaultFileToAddFromAsset(MireloAsset&, int) {
    return 0;
}

bool Mirelo::hasUserRole(const QString& role) const {
    return std::find(userRoles.begin(), userRoles.end(), role) != userRoles.end();
}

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

void Mirelo::LogOut() {
    sessionCalls.push_back("LogOut");
    signedIn = false;
    sessionToken.clear();
    shareToken.clear();
    sharedObjectId.clear();
    sharedObjectType.clear();
}

void Mirelo::Reset() {
    sessionCalls.push_back("Reset");
    shareToken.clear();
    sharedObjectId.clear();
    sharedObjectType.clear();
    shareOpened = false;
}

void Mirelo::PostLogin() {
    sessionCalls.push_back("PostLogin");
}
