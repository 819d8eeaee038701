// Versions, version lists and review sessions added to the playlist and kept in step.

#include "app/orvane/orvane.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/translationstrings.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanetask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/downloadcontroller.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace orvaneadd {

//! The blind data of a list or review add.
struct AddRequest {
    bool fromUser = true;
    QString id;
};

const char* const kListQuery =
    "select id, status.name, thumbnail_id, link, date, user.first_name, user.last_name, "
    "notes.id, notes.in_reply_to_id, notes.parent_type, notes.in_reply_to_id, components.name, "
    "components.size, components.metadata.key, components.metadata.value, "
    "components.component_locations.resource_identifier, "
    "components.component_locations.location.label from AssetVersion where lists.id is %1";

QString reviewQuery() {
    const QStringList attributes{"sort_order",
                                 "asset_version.id",
                                 "asset_version.status.name",
                                 "asset_version.thumbnail_id",
                                 "asset_version.link",
                                 "asset_version.date",
                                 "asset_version.user.first_name",
                                 "asset_version.user.last_name",
                                 "asset_version.notes.id",
                                 "asset_version.notes.in_reply_to_id",
                                 "asset_version.notes.parent_type",
                                 "asset_version.notes.in_reply_to_id",
                                 "asset_version.components.name",
                                 "asset_version.components.size",
                                 "asset_version.components.metadata.key",
                                 "asset_version.components.metadata.value",
                                 "asset_version.components.component_locations.resource_identifier",
                                 "asset_version.components.component_locations.location.label"};
    QStringList selected;
    for (const QString& attribute : attributes) {
        selected << QStringLiteral("review_session_objects.") + attribute;
    }
    return QStringLiteral("    select ") + selected.join(QStringLiteral(",    ")) +
           QStringLiteral("    from ReviewSession where id is %1");
}

//! The rows of the first result; false when the reply has none to read.
bool replyRows(const QString& reply, QJsonArray& rows) {
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    if (!document.isArray() || document.array().isEmpty()) {
        return false;
    }
    const QJsonObject result = document.array().at(0).toObject();
    if (!result.contains("data")) {
        return false;
    }
    rows = result.value("data").toArray();
    return true;
}

template <typename Record>
void send(const QString& expression, void (Orvane::*handler)(QString&, void*), Record* blindData) {
    QString text = expression;
    auto* task = new OrvaneTask();
    task->query = setupQueryString(text);
    task->SetCallback(handler);
    task->blindData = blindData;
    task->releaseBlindData = &releaseBlindRecord<Record>;
    task->Start(0);
}

} // namespace orvaneadd

QString Orvane::hostedLink(const QString& resourceId) const {
    QUrl url(serverUrl);
    url.setPath(QStringLiteral("/component/get"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"),
                       QString::fromLatin1(QUrl::toPercentEncoding(resourceId)));
    url.setQuery(query);
    url.setFragment(QString());
    return url.toString(QUrl::FullyEncoded);
}

void Orvane::setupMoviesAndAddToKorvalaForList(QString& listId, bool fromUser) {
    if (!isOrvaneId(listId)) {
        return;
    }
    orvaneadd::send(QString::fromLatin1(orvaneadd::kListQuery).arg(listId),
                    &Orvane::setupMoviesAndAddToKorvalaForListResponse,
                    new orvaneadd::AddRequest{fromUser, listId});
    showOrvaneBrowserUpdating();
}

void Orvane::setupMoviesAndAddToKorvalaForReview(QString& reviewId, bool fromUser) {
    if (!isOrvaneId(reviewId)) {
        return;
    }
    orvaneadd::send(orvaneadd::reviewQuery().arg(reviewId),
                    &Orvane::setupMoviesAndAddToKorvalaForReviewResponse,
                    new orvaneadd::AddRequest{fromUser, reviewId});
    showOrvaneBrowserUpdating();
}

namespace {

//! A version row read for adding.
OrvaneMovie versionToAdd(QJsonObject& row, std::map<QString, QString>& labels) {
    uploadCachedLocations(row, labels);
    OrvaneMovie movie;
    movie.id = row.value("id").toString();
    movie.name = getVersionNameFromObject(row);
    movie.webResourceId = getWebBaseResourceIdFromObject(row);
    movie.resourceId = getResourceIdFromObject(row, movie.metaData);
    movie.localFileComponentId = getLocalFileComponentIdFromObject(row, labels);
    getAllComponentsFromObject(row, movie.components, labels);
    return movie;
}

//! Whether the version is to be added: not in the playlist, and in an update not removed.
bool wanted(const QString& id, bool fromUser) {
    std::string versionId = id.toStdString();
    PlaylistController* playlist = GetPlaylistController();
    if (playlist->MovieExistForOrvaneAssetVersionId(versionId)) {
        return false;
    }
    return fromUser || !playlist->MovieDidExistForOrvaneAssetVersionId(versionId);
}

} // namespace

void Orvane::setupMoviesAndAddToKorvalaForListResponse(QString& reply, void* blindData) {
    const std::unique_ptr<orvaneadd::AddRequest> request(
        static_cast<orvaneadd::AddRequest*>(blindData));
    const bool fromUser = request ? request->fromUser : true;
    const QString listId = request ? request->id : QString();
    QJsonArray rows;
    if (orvaneadd::replyRows(reply, rows)) {
        std::vector<std::string> ids;
        for (const QJsonValue& value : rows) {
            QJsonObject row = value.toObject();
            const QString id = row.value("id").toString();
            ids.push_back(id.toStdString());
            if (!wanted(id, fromUser)) {
                continue;
            }
            OrvaneMovie movie = versionToAdd(row, locationLabels);
            movie.listId = listId;
            addMovieToKorvala(movie, getCurrentSelectedComponentForMovie(movie));
        }
        if (!fromUser) {
            std::string none;
            std::string list = listId.toStdString();
            GetPlaylistController()->CheckPlaylistForDeletedOrvaneItems(ids, none, list);
        }
    }
    refreshOrvaneBrowser();
}

void Orvane::setupMoviesAndAddToKorvalaForReviewResponse(QString& reply, void* blindData) {
    const std::unique_ptr<orvaneadd::AddRequest> request(
        static_cast<orvaneadd::AddRequest*>(blindData));
    const bool fromUser = request ? request->fromUser : true;
    const QString reviewId = request ? request->id : QString();
    QJsonArray rows;
    if (orvaneadd::replyRows(reply, rows)) {
        std::vector<std::string> ids;
        std::vector<OrvaneMovie> found;
        for (const QJsonValue& session : rows) {
            for (const QJsonValue& entry :
                 session.toObject().value("review_session_objects").toArray()) {
                const QJsonObject object = entry.toObject();
                QJsonObject row = object.value("asset_version").toObject();
                const QString id = row.value("id").toString();
                ids.push_back(id.toStdString());
                if (!wanted(id, fromUser)) {
                    continue;
                }
                OrvaneMovie movie = versionToAdd(row, locationLabels);
                movie.reviewSessionId = reviewId;
                movie.reviewSortOrder = object.value("sort_order").toDouble(0.0);
                found.push_back(std::move(movie));
            }
        }
        std::sort(found.begin(), found.end(), OrvaneReviewSortOrder);
        for (OrvaneMovie& movie : found) {
            addMovieToKorvala(movie, getCurrentSelectedComponentForMovie(movie));
        }
        if (!fromUser) {
            std::string review = reviewId.toStdString();
            std::string none;
            GetPlaylistController()->CheckPlaylistForDeletedOrvaneItems(ids, review, none);
        }
    }
    refreshOrvaneBrowser();
}

void Orvane::addMovieToKorvala(OrvaneMovie& movie, int componentIndex) {
    std::string name = movie.name.toStdString();
    std::string versionId = movie.id.toStdString();
    std::string reviewId = movie.reviewSessionId.toStdString();
    std::string listId = movie.listId.toStdString();
    const bool makeActive = GetApplicationState()->makeNewMediaActive;
    const bool own =
        componentIndex < 0 || componentIndex >= static_cast<int>(movie.components.size());
    std::string localId;
    QString resource;
    OrvaneMetaData metaData;
    int kind = GetApplicationState()->orvaneComponentType;
    if (own) {
        localId = movie.localFileComponentId.toStdString();
        resource = movie.resourceId;
        metaData = movie.metaData;
    } else {
        const OrvaneComponent& component = movie.components[static_cast<size_t>(componentIndex)];
        localId = component.localComponentId;
        resource = QString::fromStdString(component.resourceIdentifier);
        metaData = component.metaData;
        kind = component.kind;
    }
    ApplicationController* controller = GetApplicationController();
    QString mapped = resource;
    std::string sequence = controller->ConvertPathViaEnvironmentVariables(mapped).toStdString();
    QString path = QString::fromStdString(PlaylistController::CheckForFileSequenceInPath(sequence));
    path = controller->CheckAndResolveHomeDirectory(path);
    PlaylistController* playlist = GetPlaylistController();
    if (QFileInfo(path).isFile() ||
        resource.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        std::string file = path.toStdString();
        std::string extra;
        playlist->AddMovieForOrvane(file, name, versionId, reviewId, listId, extra, makeActive,
                                    metaData);
        return;
    }
    if (!localId.empty()) {
        std::string resourceText = resource.toStdString();
        playlist->AddLocalMovieForOrvane(localId, versionId, reviewId, listId, resourceText, name,
                                         makeActive);
        return;
    }
    if (QUuid::fromString(resource).isNull()) {
        return;
    }
    auto* request = new OrvaneAddMovie{name,
                                       versionId,
                                       reviewId,
                                       listId,
                                       {},
                                       makeActive,
                                       movie.webResourceId.toStdString(),
                                       resource.toStdString(),
                                       metaData};
    if (3 == kind) {
        // The original file may be out of the service's reach: its component is looked up
        // first, and the review encoding stands in when it is not found.
        const QString id = QUuid::fromString(resource).toString(QUuid::WithoutBraces);
        orvaneadd::send(QStringLiteral("select id from Component where id is %1").arg(id),
                        &Orvane::checkComponentTaskResponse, request);
        return;
    }
    addMovieToKorvalaImpl(request);
    delete request;
}

void Orvane::addMovieToKorvalaImpl(OrvaneAddMovie* request) {
    std::string link = hostedLink(QString::fromStdString(request->componentId)).toStdString();
    GetPlaylistController()->AddMovieForOrvane(
        link, request->name, request->versionId, request->reviewSessionId, request->listId,
        request->extra, request->makeActive, request->metaData);
}

void Orvane::checkComponentTaskResponse(QString& reply, void* blindData) {
    const std::unique_ptr<OrvaneAddMovie> request(static_cast<OrvaneAddMovie*>(blindData));
    if (!request) {
        return;
    }
    QJsonArray rows;
    if (!orvaneadd::replyRows(reply, rows) || rows.isEmpty()) {
        request->componentId = request->webResourceId;
    }
    addMovieToKorvalaImpl(request.get());
}

void Orvane::refreshURLPlayList(QString& url, QString& versionId) {
    GetDownloadController()->addOrvaneResolveRedirectURLTask(url, versionId);
}

QUrl OrvaneAuthorisedUrl(const QUrl& url) {
    ApplicationState* state = GetApplicationState();
    const QUrl service(QString::fromStdString(state->orvaneUrl), QUrl::TolerantMode);
    const auto port = [](const QUrl& u) { return u.port(u.scheme() == "https" ? 443 : 80); };
    const bool sameOrigin = !service.host().isEmpty() &&
                            url.scheme().compare(service.scheme(), Qt::CaseInsensitive) == 0 &&
                            url.host().compare(service.host(), Qt::CaseInsensitive) == 0 &&
                            port(url) == port(service);
    if (!sameOrigin || !url.path().startsWith(QLatin1String("/component/"))) {
        return url;
    }
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("username"));
    query.removeAllQueryItems(QStringLiteral("apiKey"));
    const auto encoded = [](const std::string& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text)));
    };
    query.addQueryItem(QStringLiteral("username"), encoded(state->orvaneUser));
    query.addQueryItem(QStringLiteral("apiKey"), encoded(state->orvaneApiKey));
    QUrl authorised(url);
    authorised.setQuery(query);
    return authorised;
}
