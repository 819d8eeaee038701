// Memory of a sync session's drawings: N strokes of a peer and a text annotation for every
// fourth fed through the receive path (`DisplayStore::ReceiveDrawingCommand`, as the session
// dispatcher hands them on), then drawn once as the viewer's overlay pass draws them; resident
// memory per stored stroke and text beside the size of a stroke's session record. Runs
// headless; settings and logs go to a temporary home of its own. Usage: bench_session_strokes
// [strokes] [points per stroke] [--store] (5,000 and 100); the strokes come as session texts
// through the session client's receiver, or with `--store` straight to the store.
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/undoredomanager.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

//! Resident memory of this process in bytes, after the allocator gave back what it could.
double residentBytes() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        qputenv(name, home.path().toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int strokes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int points = argc > 2 ? std::max(2, std::atoi(argv[2])) : 100;
    const int frames = 500;

    Movie* movie = GetPlaylistController()->NewMovie("/media/reviewed.mov");
    movie->fps = 24.0F;
    movie->totalNumberFrames = frames;
    GetMediaController()->currentMovieId = movie->id;
    DisplayStore* store = GetDisplayStore();
    QImage overlay(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QImage scratch(1920, 1080, QImage::Format_ARGB32_Premultiplied);

    bool direct = false;
    for (int i = 1; i < argc; ++i) {
        direct = direct || 0 == std::strcmp(argv[i], "--store");
    }
    //! One drawing command, straight to the store or as the session's text of a peer.
    auto receive = [&](const char* command, const std::string& id, int64_t stamp,
                       const std::vector<std::string>& args) {
        if (direct) {
            store->ReceiveDrawingCommand(command, id, movie->id, stamp, args);
            return;
        }
        QJsonArray list;
        for (const std::string& arg : args) {
            list.append(QString::fromStdString(arg));
        }
        const QJsonObject message{
            {"korvala", QJsonArray{QJsonObject{{"command", command}},
                                   QJsonObject{{"commandId", QString::fromStdString(id)}},
                                   QJsonObject{{"syncObjectId", static_cast<int>(movie->id)}},
                                   QJsonObject{{"sender", "peer"}},
                                   QJsonObject{{"timeStamp", static_cast<double>(stamp)}},
                                   QJsonObject{{"type", "list"}}, QJsonObject{{"args", list}}}}};
        GetVexa()->OnDataCallback(
            QJsonDocument(message).toJson(QJsonDocument::Compact).constData());
    };
    const double before = residentBytes();
    for (int s = 0; s < strokes; ++s) {
        const std::string id = "peer-stroke-" + std::to_string(s);
        const std::string frame = std::to_string(s % frames);
        auto at = [&](int p, bool x) {
            const double t = static_cast<double>(p) / points;
            return std::to_string(x ? 0.1 + 0.8 * t : 0.5 + 0.3 * std::sin(t * 6.28 + s));
        };
        receive(
            "LineStartV2", id, s,
            {frame, "FF0000", at(0, true), at(0, false), "peer", "4", "90", "0", "0", "0", "0.8"});
        for (int p = 1; p < points; ++p) {
            receive("Line", id, s,
                    {frame, "FF0000", at(p, true), at(p, false), "peer", "4", "0.8"});
        }
        receive("LineEnd", id, s, {});
        if (0 == s % 200) {
            QCoreApplication::processEvents();
        }
    }
    QCoreApplication::processEvents();
    const double received = residentBytes();

    // A text annotation for every fourth stroke, as a session's notes come.
    const int texts = strokes / 4;
    for (int t = 0; t < texts; ++t) {
        receive("ScreenNoteCreate", "peer-text-" + std::to_string(t), strokes + t,
                {std::to_string(t % frames), "00FF00", "0.3", "0.4", "90", "0", "0", "0",
                 "Check the edge here, frame " + std::to_string(t), "24", "Sans"});
    }
    QCoreApplication::processEvents();
    const double withTexts = residentBytes();

    // The overlay pass of every frame, as the viewer draws a frame it shows.
    for (int f = 0; f < frames; ++f) {
        overlay.fill(Qt::transparent);
        QPainter painter(&overlay);
        store->DrawInActiveEntries(&painter, &scratch, movie->id, f, 1.0F);
    }
    const double drawn = residentBytes();

    // The stored form: each stroke's session record.
    double recordBytes = 0;
    int held = 0;
    for (DisplayStoreEntryBase* entry : store->entries) {
        if (!dynamic_cast<DisplayStoreEntryLine*>(entry)) {
            continue;
        }
        QJsonObject record;
        entry->saveSessionWrite(record);
        recordBytes +=
            static_cast<double>(QJsonDocument(record).toJson(QJsonDocument::Compact).size());
        ++held;
    }
    const double perRecord = held ? recordBytes / held : 0;
    const double perText = texts ? (withTexts - received) / texts : 0;
    const double perReceived = (received - before) / strokes;
    const double perDrawn = (drawn - before - (withTexts - received)) / strokes;
    std::printf("strokes %d of %d points, %zu entries held, %zu undo steps\n", strokes, points,
                store->entries.size(), GetUndoRedoManager()->undoStack.size());
    std::printf("received: %.0f bytes a stroke (%.1f MiB)\n", perReceived,
                (received - before) / 1048576.0);
    std::printf("drawn:    %.0f bytes a stroke (%.1f MiB)\n", perDrawn,
                (drawn - before) / 1048576.0);
    std::printf("text annotations: %d, %.0f bytes each as received\n", texts, perText);
    std::printf("session record: %.0f bytes a stroke; a drawn stroke %s x the record\n", perRecord,
                number(perRecord > 0 ? perDrawn / perRecord : 0).c_str());
    return 0;
}
