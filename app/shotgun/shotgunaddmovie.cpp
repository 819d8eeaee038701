// Adding one Flow version to the session: its media location, from the first of the movie
// fields that holds one, goes to the playlist.

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/platform.h"
#include "app/dialogs/translationstrings.h"
#include "app/orvane/orvane.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunmedia.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace flowadd {

// Travels with a one-version read as its blind data. The reply handler frees it, or the task does
// when no reply arrives.
struct AddMovieBlind {
    //! The version asked for: logged and tried again by this id, whatever the reply holds.
    int versionId = -1;
    int playlistId = -1;
    QString movieFields;
};

// The arguments of a playlist add, carried from page to page so the handler can ask for the next
// page with the same values.
struct AddVersionListBlind {
    int projectId = -1;
    int playlistId = -1;
    // The page this request asked for; compared with the reply's page count to find the last one.
    int page = 1;
    QString movieFields;
    QString groupName;
};

// Does nothing while there is no browser window, so an add also works without one.
void message(const QString& text) {
    if (ShotgunBrowserWindow* window = TheShotgunBrowserWindow()) {
        window->showMessage(text, false);
    }
}

//! What an add reads of one version entity; each starts at -1 or empty, never carried over
//! from the entity before.
struct VersionValues {
    // Each key is tested first because toInt() on a missing value gives 0, which would replace the
    // -1 that marks "not sent". A key that is present but null does give 0: {"id": 7,
    // "sg_first_frame": null} leaves versionId 7 and firstFrame 0.
    explicit VersionValues(const QJsonObject& entity) {
        if (entity.contains("id")) {
            versionId = entity.value("id").toInt();
        }
        if (entity.contains("sg_first_frame")) {
            firstFrame = entity.value("sg_first_frame").toInt();
        }
        if (entity.contains("cached_display_name")) {
            name = entity.value("cached_display_name").toString();
        }
        if (entity.contains("project")) {
            projectId = entity.value("project").toObject().value("id").toInt();
        }
    }
    int versionId = -1;
    int firstFrame = -1;
    int projectId = -1;
    QString name;
};

} // namespace flowadd

namespace flowmedia {

// Takes the text by value because SplitSearchString wants a modifiable string. Empty pieces are
// dropped, so no empty field name is requested or looked up; the order is kept, as it decides
// which field wins.
QStringList fieldList(QString text) {
    QStringList fields;
    for (QString& field : Shotgun::SplitSearchString(text)) {
        if (!field.isEmpty()) {
            fields << field;
        }
    }
    return fields;
}

// The logging switch is tested here, so callers may log without asking; those that test it
// themselves only save building the text.
void log(const QString& line) {
    if (GetApplicationState()->shotgunEnableLogging) {
        FileLog::Get()->LogToNamedFile("flow.txt", line);
    }
}

// The first field in list order with a non-empty location wins. A field holds either an object
// with a "url" or a plain string; null or any other type counts as empty and the next field is
// tried. With fields A,B and the entity {"A": null, "B": {"url": "x"}} the result is "x".
QString mediaLocation(const QJsonObject& entity, const QStringList& fields) {
    for (const QString& field : fields) {
        if (!entity.contains(field)) {
            continue;
        }
        const QJsonValue value = entity.value(field);
        const QString candidate = value.isObject()   ? value.toObject().value("url").toString()
                                  : value.isString() ? value.toString()
                                                     : QString();
        if (!candidate.isEmpty()) {
            return candidate;
        }
    }
    return {};
}

} // namespace flowmedia

// The order is the preference, since mediaLocation stops at the first hit. The reply handlers also
// compare this whole text with the fields they were sent with, to tell a default attempt from a
// custom one.
QString Shotgun::GetShotgunUploadLoadedMovieField() {
    return GetApplicationState()->shotgunDownloadOriginalFile
               ? QStringLiteral("sg_uploaded_movie,sg_uploaded_movie_image,sg_uploaded_movie_mp4")
               : QStringLiteral("sg_uploaded_movie_image,sg_uploaded_movie_mp4,sg_uploaded_movie");
}

// A custom setting replaces the default fields here instead of extending them; the defaults get
// their turn later, when a reply shows that the custom ones gave nothing.
QString Shotgun::MovieFieldsForAdding() {
    const QString custom = QString::fromStdString(GetApplicationState()->shotgunCustomSearchField);
    return custom.isEmpty() ? GetShotgunUploadLoadedMovieField() : custom;
}

QImage Shotgun::ScaleImage(QImage& image, int width, int height, bool transparent) {
    // The same fitting as the tracking service's thumbnails.
    return OrvaneInstance()->ScaleImage(image, width, height, transparent);
}

void Shotgun::AddMovieToKorvala(int versionId, int playlistId, QString movieFields) {
    std::vector<QString> fields;
    for (const QString& field : flowmedia::fieldList(movieFields)) {
        fields.push_back(field);
    }
    // Read along with the media fields because the handler needs the project, name and first frame
    // for the playlist item.
    for (const char* extra : {"project", "cached_display_name", "image", "sg_first_frame"}) {
        fields.emplace_back(QString::fromLatin1(extra));
    }
    // Passing the typed pointer picks the startRead overload that deletes the record when no reply
    // reaches the handler.
    startRead("Version", std::move(fields), {{"id", "is", versionId}}, {}, 1, 200,
              new flowadd::AddMovieBlind{versionId, playlistId, movieFields},
              &Shotgun::AddMovieToKorvalaResponse);
    flowadd::message(QCoreApplication::translate("Shotgun", "Adding version to Korvala..."));
}

void Shotgun::AddMovieToKorvalaResponse(QString& reply, void* blindData) {
    // Ownership is taken before anything else, so each return below frees the record.
    std::unique_ptr<flowadd::AddMovieBlind> blind(static_cast<flowadd::AddMovieBlind*>(blindData));
    const QJsonObject answer = QJsonDocument::fromJson(reply.toUtf8()).object();
    const QJsonValue entities = answer.value("results").toObject().value("entities");
    // Text that is not JSON parses to an empty object and ends here too. An empty array goes on:
    // it counts as "nothing found" and can still lead to the default fields.
    if (!entities.isArray()) {
        return;
    }
    const QStringList fields = flowmedia::fieldList(blind->movieFields);
    // The version's own entity (the last one with an id, as the site sends one); an entity
    // without id is none of it.
    std::unique_ptr<flowadd::VersionValues> version;
    QString location;
    for (const QJsonValue& element : entities.toArray()) {
        const QJsonObject entity = element.toObject();
        if (!entity.contains("id")) {
            continue;
        }
        version = std::make_unique<flowadd::VersionValues>(entity);
        if (location.isEmpty()) {
            location = flowmedia::mediaLocation(entity, fields);
        }
    }
    const QString name = version ? version->name : QString();
    if (version && !location.isEmpty()) {
        std::string path = location.toStdString();
        std::string text = name.toStdString();
        std::string group;
        // The project comes from the reply, as this request was made without one. The group name
        // stays empty: a single version joins no named group.
        GetPlaylistController()->AddMovieForShotgun(path, text, group, blind->versionId,
                                                    version->projectId, blind->playlistId,
                                                    version->firstFrame);
        flowadd::message(QString());
        return;
    }
    // This comparison ends the retries: the second attempt is sent with the default fields, so
    // when it finds nothing either, no third one follows.
    const bool wereDefaults = blind->movieFields == GetShotgunUploadLoadedMovieField();
    if (GetApplicationState()->shotgunEnableLogging) {
        std::string text = name.toStdString();
        std::string fieldsText = blind->movieFields.toStdString();
        LogAddingVersionsAndPlaylists(blind->versionId, blind->playlistId, text, fieldsText);
    }
    if (!wereDefaults) {
        // Trying default
        AddMovieToKorvala(blind->versionId, blind->playlistId, GetShotgunUploadLoadedMovieField());
    }
}

// Writes one line. Version 42 named "A" in playlist 7, tried with the defaults, gives "Could not
// add playlist version to Korvala: 7 42 A, nothing found in default fields. [FIELDS]."
void Shotgun::LogAddingVersionsAndPlaylists(int versionId, int playlistId, std::string& displayName,
                                            std::string& movieFields) {
    const QString fields = QString::fromStdString(movieFields);
    // Playlist id -1 stands for an add outside any Flow playlist.
    const QString start =
        -1 == playlistId
            ? QStringLiteral("Could not add version to Korvala: ")
            : QStringLiteral("Could not add playlist version to Korvala: %1 ").arg(playlistId);
    const QString tail =
        fields == GetShotgunUploadLoadedMovieField()
            ? QStringLiteral(", nothing found in default fields. [%1].")
            : QStringLiteral(", nothing found in custom fields. [%1]. Trying default.");
    // Only the tail goes through arg(), before the texts are joined, so a "%1" inside a display
    // name stays as it is.
    flowmedia::log(start + QString::number(versionId) + " " + QString::fromStdString(displayName) +
                   tail.arg(fields));
}

void Shotgun::AddVersionListToKorvala(int projectId, int playlistId, QString& groupName,
                                      QString movieFields, int page) {
    // Only page 1 checks and registers the playlist. Later pages are requested by the reply
    // handler while the entry is still there; testing them as well would stop the add after its
    // first page.
    if (1 == page) {
        if (activePlaylistsMap.count(playlistId)) {
            return;
        }
        ActivePlaylist entry;
        // The cast drops the fraction: 1000.9 is kept as 1000.
        entry.requestTime = static_cast<std::int64_t>(clock());
        activePlaylistsMap[playlistId] = entry;
    }
    std::vector<QString> fields;
    for (const QString& field : flowmedia::fieldList(movieFields)) {
        fields.push_back(field);
    }
    for (const char* extra :
         {"cached_display_name", "image", "sg_status_list", "viewed_by_current_user", "created_at",
          "created_by", "user", "sg_task", "sg_first_frame"}) {
        fields.emplace_back(QString::fromLatin1(extra));
    }
    ShotgunEntity project("Project", projectId, QString());
    ShotgunEntity playlist("Playlist", playlistId, QString());
    // The media conditions form an "or" group inside the outer "and": the project and the playlist
    // must match, plus at least one of the media conditions.
    ShotgunConditionGroup media("or", {});
    SetupAttachmentConditionsForVersionRequest(media.conditions, projectId);
    std::vector<ShotgunCondition> conditions{
        {"project", "is", project}, {"playlists", "is", playlist}, ShotgunCondition(media)};
    // Sorting by the playlist's own order makes the movies arrive in that order across pages. At
    // 200 a page, 450 versions take three requests.
    startRead("Version", std::move(fields), std::move(conditions),
              {"playlists.PlaylistVersionConnection.sg_sort_order", true}, page, 200,
              new flowadd::AddVersionListBlind{projectId, playlistId, page, movieFields, groupName},
              &Shotgun::AddVersionListToKorvalaResponse);
    if (ShotgunBrowserWindow* window = TheShotgunBrowserWindow()) {
        window->showMessage(TranslationStrings::GetIntegrationsUpdateString(), false);
    }
}

void Shotgun::AddVersionListToKorvalaResponse(QString& reply, void* blindData) {
    std::unique_ptr<flowadd::AddVersionListBlind> blind(
        static_cast<flowadd::AddVersionListBlind*>(blindData));
    const QJsonObject answer = QJsonDocument::fromJson(reply.toUtf8()).object();
    ShotgunBrowserWindow* window = TheShotgunBrowserWindow();
    // A failed page ends the whole add; movies from earlier pages stay in the playlist.
    if (!answer.contains("results")) {
        if (window) {
            window->updateUserInterface();
            window->showMessage(TranslationStrings::GetIntegrationsErrorString(), true);
        }
        // The add has ended: the playlist can be added again.
        activePlaylistsMap.erase(blind->playlistId);
        return;
    }
    // The reference stays valid through the loop because a std::map does not move its entries; it
    // ends with the erase at the bottom.
    ActivePlaylist& entry = activePlaylistsMap[blind->playlistId];
    const QJsonObject results = answer.value("results").toObject();
    // Without paging information the count stays 1, so a first page is taken as the whole list.
    int pages = 1;
    if (results.contains("paging_info")) {
        const QJsonObject paging = results.value("paging_info").toObject();
        // The total over all pages, set anew by each reply, whereas the other two counters add up
        // from page to page.
        entry.numVersionsFoundInPlaylist = paging.value("entity_count").toInt();
        pages = paging.value("page_count").toInt();
    }
    const QStringList fields = flowmedia::fieldList(blind->movieFields);
    const bool defaults = blind->movieFields == GetShotgunUploadLoadedMovieField();
    for (const QJsonValue& element : results.value("entities").toArray()) {
        const QJsonObject entity = element.toObject();
        if (!entity.contains("id")) {
            continue;
        }
        const flowadd::VersionValues values(entity);
        const int versionId = values.versionId;
        const int firstFrame = values.firstFrame;
        const QString& name = values.name;
        ++entry.numVersionsInPlaylist;
        const QString location = flowmedia::mediaLocation(entity, fields);
        if (!location.isEmpty()) {
            std::string path = location.toStdString();
            std::string text = name.toStdString();
            std::string group = blind->groupName.toStdString();
            GetPlaylistController()->AddMovieForShotgun(
                path, text, group, versionId, blind->projectId, blind->playlistId, firstFrame);
            ++entry.numVersionsAddedWithPreferredPath;
            continue;
        }
        // Noted even when the default fields are tried next, so the closing log lists what the
        // requested fields missed.
        entry.versionsWithoutPreferredPath.push_back(std::to_string(versionId) + " " +
                                                     name.toStdString());
        if (GetApplicationState()->shotgunEnableLogging) {
            std::string text = name.toStdString();
            std::string fieldsText = blind->movieFields.toStdString();
            LogAddingVersionsAndPlaylists(versionId, blind->playlistId, text, fieldsText);
        }
        // Each such version gets a read of its own. Its result reaches the playlist through
        // AddMovieToKorvalaResponse, without the group name and without changing the counters
        // here.
        if (!defaults) {
            AddMovieToKorvala(versionId, blind->playlistId, GetShotgunUploadLoadedMovieField());
        }
    }
    // With three pages, the replies to pages 1 and 2 each ask for the next and page 3 falls
    // through. A count of 0, when nothing matched, also ends the add.
    if (pages >= 1 && pages != blind->page) {
        AddVersionListToKorvala(blind->projectId, blind->playlistId, blind->groupName,
                                blind->movieFields, blind->page + 1);
        return;
    }
    if (window) {
        window->updateUserInterface();
        window->showMessage(QString(), false);
    }
    flowmedia::log("###### Playlist added to Korvala ######");
    flowmedia::log(QStringLiteral("PlaylistId: %1 NumVersionsFoundInPlaylist: %2 "
                                  "NumVersionsInPlaylist: %3 NumVersionsAddedWithPreferredPath: %4")
                       .arg(blind->playlistId)
                       .arg(entry.numVersionsFoundInPlaylist)
                       .arg(entry.numVersionsInPlaylist)
                       .arg(entry.numVersionsAddedWithPreferredPath));
    if (!entry.versionsWithoutPreferredPath.empty()) {
        flowmedia::log("Versions without preferred path:");
        for (const std::string& line : entry.versionsWithoutPreferredPath) {
            flowmedia::log(QString::fromStdString(line));
        }
    }
    // Comes last because the log lines above still read the entry. Once it is gone, the playlist
    // can be added or refreshed again.
    activePlaylistsMap.erase(blind->playlistId);
}
