// Keeping the session's Flow media current: a version's expiring media link read again, and a
// Flow playlist's versions read again (new ones added, dropped ones handed to the playlist).

#include "app/core/applicationstate.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunmedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace flowrefresh {

//! A refresh younger than this keeps further refreshes of its playlist away.
constexpr double pendingSeconds = 120.0;

struct MovieUrlBlind {
    //! The version asked for: relocated, logged and tried again by this id.
    int versionId = -1;
    //! The whole field list, however long.
    QString movieFields;
};

} // namespace flowrefresh

void Shotgun::UpdatePlayList(int playlistId, int projectId) {
    const double now = clock();
    const auto active = activePlaylistsMap.find(playlistId);
    if (active != activePlaylistsMap.end()) {
        if (now - static_cast<double>(active->second.requestTime) < flowrefresh::pendingSeconds) {
            flowmedia::log(
                QStringLiteral("Not updating playlist as pending. PlaylistId: %1").arg(playlistId));
            return;
        }
        flowmedia::log(
            QStringLiteral("Entry in activePlaylistsMap stale for playlist: %1").arg(playlistId));
    }
    flowmedia::log(QStringLiteral("Updating playlist: %1").arg(playlistId));
    ActivePlaylist entry;
    entry.requestTime = static_cast<std::int64_t>(now);
    activePlaylistsMap[playlistId] = entry;
    UpdatePlayListImpl(new ShotgunUpdatePlayListBlindData{projectId, playlistId, 1, {}});
}

void Shotgun::UpdatePlayListImpl(ShotgunUpdatePlayListBlindData* blindData) {
    ShotgunEntity project("Project", blindData->projectId, QString());
    ShotgunEntity playlist("Playlist", blindData->playlistId, QString());
    ShotgunConditionGroup media("or", {});
    SetupAttachmentConditionsForVersionRequest(media.conditions, blindData->projectId);
    std::vector<ShotgunCondition> conditions{
        {"project", "is", project}, {"playlists", "is", playlist}, ShotgunCondition(media)};
    const int page = blindData->page;
    startRead("Version", {"entity"}, std::move(conditions),
              {"playlists.PlaylistVersionConnection.sg_sort_order", true}, page, 200, blindData,
              &Shotgun::UpdatePlayListResponse);
}

void Shotgun::UpdatePlayListResponse(QString& reply, void* blindData) {
    std::unique_ptr<ShotgunUpdatePlayListBlindData> blind(
        static_cast<ShotgunUpdatePlayListBlindData*>(blindData));
    if (reply.isEmpty()) {
        flowmedia::log(
            QStringLiteral("Error updating playlist, will try again next time. PlaylistID: %1")
                .arg(blind->playlistId));
        activePlaylistsMap.erase(blind->playlistId);
        return;
    }
    const QJsonObject answer = QJsonDocument::fromJson(reply.toUtf8()).object();
    if (!answer.contains("results")) {
        // The entry stays: a refresh 120 s after it started takes it as stale.
        return;
    }
    const QJsonObject results = answer.value("results").toObject();
    const int pages = results.contains("paging_info")
                          ? results.value("paging_info").toObject().value("page_count").toInt()
                          : 1;
    PlaylistController* playlist = GetPlaylistController();
    for (const QJsonValue& element : results.value("entities").toArray()) {
        const QJsonObject entity = element.toObject();
        if (!entity.contains("id")) {
            continue;
        }
        const int versionId = entity.value("id").toInt();
        blind->foundVersionIds.push_back(versionId);
        // A version the user removed from the session is not brought back.
        if (!playlist->MovieExistForShotgunVersion(versionId) &&
            !playlist->MovieDidExistForShotgunVersion(versionId)) {
            AddMovieToKorvala(versionId, blind->playlistId, MovieFieldsForAdding());
        }
    }
    if (pages < 1 || pages == blind->page) {
        playlist->CheckPlaylistForDeletedShotgunItems(blind->foundVersionIds, blind->playlistId);
        activePlaylistsMap.erase(blind->playlistId);
        return;
    }
    ++blind->page;
    UpdatePlayListImpl(blind.release());
}

void Shotgun::UpdateMovieURL(int versionId, QString movieFields) {
    std::vector<QString> fields;
    for (const QString& field : flowmedia::fieldList(movieFields)) {
        fields.push_back(field);
    }
    startRead("Version", std::move(fields), {{"id", "is", versionId}}, {}, 1, 200,
              new flowrefresh::MovieUrlBlind{versionId, movieFields},
              &Shotgun::UpdateMovieURLResponse);
}

void Shotgun::UpdateMovieURLResponse(QString& reply, void* blindData) {
    std::unique_ptr<flowrefresh::MovieUrlBlind> blind(
        static_cast<flowrefresh::MovieUrlBlind*>(blindData));
    const QJsonObject answer = QJsonDocument::fromJson(reply.toUtf8()).object();
    const QJsonValue entities = answer.value("results").toObject().value("entities");
    if (!entities.isArray()) {
        return;
    }
    const QStringList fields = flowmedia::fieldList(blind->movieFields);
    for (const QJsonValue& element : entities.toArray()) {
        const QString location = flowmedia::mediaLocation(element.toObject(), fields);
        if (!location.isEmpty()) {
            std::string url = location.toStdString();
            GetPlaylistController()->RelocateShotgunMovie(blind->versionId, url);
            return;
        }
    }
    const QString start =
        QStringLiteral("Could not update url for version: %1").arg(blind->versionId);
    if (blind->movieFields == GetShotgunUploadLoadedMovieField()) {
        flowmedia::log(
            start +
            QStringLiteral(", nothing found in default fields. [%1]").arg(blind->movieFields));
        return;
    }
    flowmedia::log(start + QStringLiteral(", nothing found in custom fields.[%1]. Trying default")
                               .arg(blind->movieFields));
    UpdateMovieURL(blind->versionId, GetShotgunUploadLoadedMovieField());
}
