// The session document of a large review, which the close check and every auto-save write on
// the GUI thread: 200 items with 50 pencil strokes of 100 points each. Beside it, Qt's JSON
// writer on the same document already built as an object (the goal: the whole write takes at
// most 1.5 times as long). Then the load of a session file of 32,000 entries beside one of
// 2,000 (linear: at most 20 times as long). Runs headless; settings and logs go to a temporary
// home of its own.
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexacontroller.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const int itemCount = 200;
const int strokesPerItem = 50;
const int pointsPerStroke = 100;

void setUpReview() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    PlaylistController* playlist = GetPlaylistController();
    DisplayStore* store = GetDisplayStore();
    for (int i = 0; i < itemCount; ++i) {
        Movie* movie = playlist->NewMovie(QString("/media/shot_%1.mov").arg(i).toStdString());
        movie->SetHash(QString("%1").arg(i, 16, 16, QChar('0')).toStdString());
        for (int s = 0; s < strokesPerItem; ++s) {
            auto* line = new DisplayStoreEntryLine(0);
            line->id = QString("stroke-%1-%2").arg(i).arg(s).toStdString();
            line->movieId = movie->id;
            line->frameNumber = s;
            for (int p = 0; p < pointsPerStroke; ++p) {
                line->points.push_back(
                    {1.0F, 0.01F * static_cast<float>(p), 0.5F + 0.001F * static_cast<float>(s)});
            }
            store->AddDisplayEntry(line, false);
        }
    }
}

void BM_SaveSessionToText(benchmark::State& state) {
    setUpReview();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray text = GetVexaController()->SaveSessionToText();
        bytes = static_cast<std::size_t>(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1.0e6;
}
BENCHMARK(BM_SaveSessionToText)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_QJsonDocumentWritePrebuilt(benchmark::State& state) {
    setUpReview();
    const QJsonObject document =
        QJsonDocument::fromJson(GetVexaController()->SaveSessionToText()).object();
    for (auto _ : state) {
        const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Indented);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_QJsonDocumentWritePrebuilt)->Unit(benchmark::kMillisecond)->Iterations(10);

//! A session file of local items, each of its own file and hash, none of them on disk.
QByteArray sessionOf(int entries) {
    QJsonArray movies;
    for (int i = 0; i < entries; ++i) {
        const QString path = QString("/missing/reel/shot_%1.mov").arg(i);
        movies.append(QJsonObject{{"name", QString("shot_%1.mov").arg(i)},
                                  {"filePath", path},
                                  {"sourceFilePath", path},
                                  {"hash", QString("%1").arg(i, 16, 16, QChar('0'))},
                                  {"longHash", QString("long%1").arg(i, 28, 16, QChar('0'))}});
    }
    return QJsonDocument(QJsonObject{{"movies", movies}, {"groups", QJsonArray()}}).toJson();
}

//! Seconds to load the session into an empty playlist.
double loadSeconds(const QByteArray& text) {
    ResetPlaylistControllerForTests();
    const auto start = std::chrono::steady_clock::now();
    GetVexaController()->LoadSessionFromText(text);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ResetPlaylistControllerForTests();
    return elapsed.count();
}

// Loading 32,000 entries beside 2,000: each entry was looked up by a scan of the whole playlist
// (37 s for 32,000). Linear, the ratio is 16; the goal is at most 20.
void BM_LoadSession32000Vs2000(benchmark::State& state) {
    const QByteArray small = sessionOf(2000);
    const QByteArray large = sessionOf(32000);
    double smallSeconds = 0.0;
    double largeSeconds = 0.0;
    for (auto _ : state) {
        smallSeconds = loadSeconds(small);
        largeSeconds = loadSeconds(large);
    }
    state.counters["ms_2000"] = smallSeconds * 1000.0;
    state.counters["ms_32000"] = largeSeconds * 1000.0;
    state.counters["ratio"] = smallSeconds > 0.0 ? largeSeconds / smallSeconds : 0.0;
}
BENCHMARK(BM_LoadSession32000Vs2000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
