// Adding one Flow version to the session: its media location, from the first of the movie
// fields that holds one, goes to the playlist.

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/orvane/orvane.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace flowadd {

struct AddMovieBlind {
    int playlistId = -1;
    QString movieFields;
};

void message(const QString& text) {
    if (ShotgunBrowserWindow* window = TheShotgunBrowserWindow()) {
        window->showMessage(text, false);
    }
}

//! The first non-empty media location of the fields, in order: an uploaded movie's "url", or
//! a text field's value.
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

} // namespace flowadd

QString Shotgun::GetShotgunUploadLoadedMovieField() {
    return GetApplicationState()->shotgunDownloadOriginalFile
               ? QStringLiteral("sg_uploaded_movie,sg_uploaded_movie_image,sg_uploaded_movie_mp4")
               : QStringLiteral("sg_uploaded_movie_image,sg_uploaded_movie_mp4,sg_uploaded_movie");
}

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
    for (QString& field : SplitSearchString(movieFields)) {
        if (!field.isEmpty()) {
            fields.push_back(field);
        }
    }
    for (const char* extra : {"project", "cached_display_name", "image", "sg_first_frame"}) {
        fields.emplace_back(QString::fromLatin1(extra));
    }
    startRead("Version", std::move(fields), {{"id", "is", versionId}}, {}, 1, 200,
              new flowadd::AddMovieBlind{playlistId, movieFields},
              &Shotgun::AddMovieToKorvalaResponse);
    flowadd::message(QCoreApplication::translate("Shotgun", "Adding version to Korvala..."));
}

void Shotgun::AddMovieToKorvalaResponse(QString& reply, void* blindData) {
    std::unique_ptr<flowadd::AddMovieBlind> blind(static_cast<flowadd::AddMovieBlind*>(blindData));
    const QJsonObject answer = QJsonDocument::fromJson(reply.toUtf8()).object();
    const QJsonValue entities = answer.value("results").toObject().value("entities");
    if (!entities.isArray()) {
        return;
    }
    QString fieldText = blind->movieFields;
    QStringList fields;
    for (QString& field : SplitSearchString(fieldText)) {
        fields << field;
    }
    int versionId = -1;
    int firstFrame = -1;
    int projectId = -1;
    QString name;
    QString location;
    for (const QJsonValue& element : entities.toArray()) {
        const QJsonObject entity = element.toObject();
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
        if (location.isEmpty()) {
            location = flowadd::mediaLocation(entity, fields);
        }
    }
    if (!location.isEmpty()) {
        std::string path = location.toStdString();
        std::string text = name.toStdString();
        std::string group;
        GetPlaylistController()->AddMovieForShotgun(path, text, group, versionId, projectId,
                                                    blind->playlistId, firstFrame);
        flowadd::message(QString());
        return;
    }
    const QString defaults = GetShotgunUploadLoadedMovieField();
    const bool wereDefaults = blind->movieFields == defaults;
    if (GetApplicationState()->shotgunEnableLogging) {
        const QString start = -1 == blind->playlistId
                                  ? QStringLiteral("Could not add version to Korvala: ")
                                  : QStringLiteral("Could not add playlist version to Korvala: %1 ")
                                        .arg(blind->playlistId);
        const QString tail =
            wereDefaults
                ? QStringLiteral(", nothing found in default fields. [%1].")
                : QStringLiteral(", nothing found in custom fields. [%1]. Trying default.");
        FileLog::Get()->LogToNamedFile("flow.txt", start + QString::number(versionId) + " " + name +
                                                       tail.arg(blind->movieFields));
    }
    if (!wereDefaults && versionId != -1) {
        // Trying default
        AddMovieToKorvala(versionId, blind->playlistId, defaults);
    }
}
