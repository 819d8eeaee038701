// The session document of a large review, which the close check and every auto-save write on
// the GUI thread: 200 items with 50 pencil strokes of 100 points each. Beside it, Qt's JSON
// writer on the same document already built as an object (the goal: the whole write takes at
// most 1.5 times as long). Runs headless; settings and logs go to a temporary home of its own.
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexacontroller.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
        movie->hash = QString("%1").arg(i, 16, 16, QChar('0')).toStdString();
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
