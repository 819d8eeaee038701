#include "app/session/vexacontroller.h"

#include "app/core/applicationstate.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

QByteArray VexaController::SaveSessionToText() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    QJsonArray movies;
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        if (Movie* movie = playlist->GetMoviePtr(id)) {
            QJsonObject object;
            movie->saveSessionWrite(object);
            movies.append(object);
        }
    }
    QJsonArray groups;
    for (Group& group : *playlist->GetGroups()) {
        QJsonObject object;
        group.saveSessionWrite(object);
        groups.append(object);
    }
    QJsonObject document;
    document["movies"] = movies;
    document["groups"] = groups;
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

std::string VexaController::GetAutoSaveSessionName() {
    ApplicationState* state = GetApplicationState();
    const QString folder = QDir(QString::fromStdString(state->autoSaveFolder))
                               .filePath(QString("Mirelo Player/Autosave/%1")
                                             .arg(QDate::currentDate().toString("yyyy-MM-dd")));
    QDir().mkpath(folder);
    QString name = "mireloDesktopAutoSave.mvs";
    if (1 == state->autoSaveType) {
        name = QString("mireloDesktopAutoSave_%1.mvs").arg(_autoSaveCounter++);
    }
    return QDir(folder).filePath(name).toStdString();
}

namespace {

std::unique_ptr<VexaController>& instanceVexaController() {
    static std::unique_ptr<VexaController> instance;
    return instance;
}

} // namespace

VexaController* GetVexaController() {
    auto& instance = instanceVexaController();
    if (!instance) {
        instance = std::make_unique<VexaController>();
    }
    return instance.get();
}

void ResetVexaControllerForTests() {
    instanceVexaController().reset();
}

void VexaController::LoadSession(const std::string& path) {
    loadedSessions.push_back(path);
}
