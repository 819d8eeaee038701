#pragma once

// The strict local Flow site (tests/fakes/flowfake.py) in a process of its own: the world it
// serves, its transcript, its stdin commands.

#include "tests/fakes/pythonfake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <functional>

namespace flowtest {

//! Runs the event loop until done() holds, for at most `ms`; false on time-out.
inline bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    return mirelo::test::waitUntil(done, ms);
}

//! A Flow entity link as the site's JSON writes one: {"id": ID, "type": TYPE}.
inline QJsonObject flowRef(const char* type, int id) {
    return QJsonObject{{"id", id}, {"type", type}};
}

//! The browsed world's projects: "Show 0" (12) and "Show 1" (13), each with its image.
inline QJsonArray browsedProjects() {
    QJsonArray projects;
    for (int i = 0; i < 2; ++i) {
        projects.append(QJsonObject{{"id", 12 + i},
                                    {"cached_display_name", QString("Show %1").arg(i)},
                                    {"image", QString("$SITE/images/show%1.png?sig=S").arg(i)},
                                    {"archived", false},
                                    {"is_template", false},
                                    {"name", QString("Show %1").arg(i)}});
    }
    return projects;
}

//! Three playlists of project 12, "Dailies 0" to "Dailies 2" (7 to 9).
inline QJsonArray browsedPlaylists() {
    QJsonArray playlists;
    for (int i = 0; i < 3; ++i) {
        playlists.append(QJsonObject{{"id", 7 + i},
                                     {"cached_display_name", QString("Dailies %1").arg(i)},
                                     {"project", flowRef("Project", 12)},
                                     {"updated_at", "2024-03-05T10:00:00Z"}});
    }
    return playlists;
}

//! A version "shot_ID_v1" of project 12 in playlist 7, pending review, by `user`.
inline QJsonObject browsedVersion(int id, const QString& user) {
    return QJsonObject{{"id", id},
                       {"cached_display_name", QString("shot_%1_v1").arg(id)},
                       {"code", QString("shot_%1_v1").arg(id)},
                       {"image", ""},
                       {"project", flowRef("Project", 12)},
                       {"playlists", QJsonArray{flowRef("Playlist", 7)}},
                       {"created_at", "2024-03-05T10:00:00Z"},
                       {"user", QJsonObject{{"name", user}}},
                       {"sg_status_list", "rev"},
                       {"sg_uploaded_movie.Attachment.id", id}};
}

class FlowFakeSite : public mirelo::test::PythonFake {
public:
    FlowFakeSite(const QJsonObject& world, const mirelo::test::TestCertificates& certificates) {
        QStringList arguments = certificateArguments(certificates);
        // The world's movies are made once per run into the fixture cache.
        const std::filesystem::path cache = mirelo::test::fixtureCache();
        if (!cache.empty()) {
            arguments << "--media-cache" << QString::fromStdString(cache.string());
        }
        port = start(MIRELO_FLOW_FAKE, world, arguments, {"PORT"})[0];
    }

    QString siteUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(port); }
    QString apiUrl() const { return siteUrl() + "/api3/json"; }

    //! One stdin command; waits for the fake's "OK" (see `sendCommand`).
    bool command(const QString& line) {
        qsizetype answered = 0;
        return mirelo::test::sendCommand(process, line.toUtf8(), [&] {
            while (process.canReadLine()) {
                answered += "OK" == process.readLine().trimmed() ? 1 : 0;
            }
            return answered;
        });
    }

    //! The transcript's entries, in order.
    QList<QJsonObject> entries() const { return PythonFake::entries(QString()); }
    //! The request bodies of one JSON-RPC method, in order.
    QList<QJsonObject> calls(const QString& method) const {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : entries()) {
            if (entry.value("rpc").toString() == method) {
                found.append(
                    QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).object());
            }
        }
        return found;
    }
    int port = 0;
};

} // namespace flowtest
