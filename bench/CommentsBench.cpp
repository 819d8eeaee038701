// The comments window's refresh with 1,000 comments on the current item: the first fill,
// which makes the cells, beside a refill of the same count, which reuses them (the goal: the
// refill takes at most half the time of the first fill). With `--scale [comments [seconds]]`
// (10,000 and 60): the window opened on that many comments, its first paint and the memory
// above the item's, then 100 live comments a second through the asset service's live-update
// path for that long, with the GUI thread's longest stall. Runs headless; settings and logs go
// to a temporary home of its own.
#include "app/annotations/displaystore.h"
#include "app/annotations/framenotescell.h"
#include "app/mirelo/mirelo.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <benchmark/benchmark.h>

namespace {

int commentCount = 1000;

//! A back end of 2,000 frames that shows nothing.
class StillMedia : public MediaNULL {
public:
    int Media_GetNumberOfFrames() override { return 2000; }
    double Media_GetTargetFramesPerSecond() override { return 24.0; }
    int Media_GetCurrentFrameIndex() override { return 0; }
};

//! An item with 1,000 comments (a reply after every fourth), current on a still back end.
void setUpComments() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Movie* movie = GetPlaylistController()->NewMovie("/media/reviewed.mov");
    movie->mireloAssetId = "A1";
    movie->mireloVersionId = "V1";
    movie->fps = 24.0F;
    movie->totalNumberFrames = 2000;
    auto* media = new StillMedia;
    media->movieId = movie->id;
    MediaController* controller = GetMediaController();
    controller->currentMedia = media;
    controller->currentMovieId = movie->id;
    DisplayStore* store = GetDisplayStore();
    QString parent;
    for (int i = 0; i < commentCount; ++i) {
        auto* note = new DisplayStoreEntryNote;
        note->movieId = movie->id;
        note->versionId = "V1";
        note->frameNumber = (i * 2) % 2000;
        note->frameDuration = i % 3;
        note->mireloSegmentId = QString("segment-%1").arg(i);
        note->authorUserName = i % 2 ? "Ann Lee" : "Bo Chen";
        note->text = QString("Comment %1 on @Ann Lee[user_id:7]: the edge flickers").arg(i);
        note->creationTime = QDateTime::currentDateTimeUtc().addSecs(-i * 60);
        if (i % 4 == 3) {
            note->parentId = parent;
        } else {
            parent = note->mireloSegmentId;
        }
        store->AddNote(note);
    }
}

void BM_CommentsFirstFill(benchmark::State& state) {
    setUpComments();
    for (auto _ : state) {
        state.PauseTiming();
        ResetNotesWindowForTests();
        QCoreApplication::processEvents();
        NotesWindow* window = getNotesWindow();
        state.ResumeTiming();
        window->UpdateUserInterfaceImpl();
        state.PauseTiming();
        benchmark::DoNotOptimize(window->cells().size());
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(getNotesWindow()->cells().size());
}
BENCHMARK(BM_CommentsFirstFill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CommentsRefill(benchmark::State& state) {
    setUpComments();
    NotesWindow* window = getNotesWindow();
    window->UpdateUserInterfaceImpl();
    for (auto _ : state) {
        window->UpdateUserInterfaceImpl();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(window->cells().size());
}
BENCHMARK(BM_CommentsRefill)->Unit(benchmark::kMillisecond)->Iterations(5);

double residentMiB() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

//! A new comment as the asset service's live updates announce it.
QString liveComment(int n) {
    const QJsonObject data{
        {"id", QString("live-%1").arg(n)},
        {"version_id", "V1"},
        {"segment_text", QString("Live comment %1: the grade drifts").arg(n)},
        {"segment_color", "#FF0000"},
        {"user_id", "U-bo"},
        {"time_start_milliseconds", (n % 80) * 1000},
        {"time_end_milliseconds", (n % 80) * 1000},
        {"date_created", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {"user_info", QJsonObject{{"first_name", "Bo"}, {"last_name", "Chen"}}}};
    const QJsonObject message{{"object_type", "assets"},
                              {"object_id", "A1"},
                              {"operation", "create"},
                              {"realm", "segments"},
                              {"data", data}};
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

int runScale(int comments, int seconds) {
    commentCount = comments;
    const double empty = residentMiB();
    setUpComments();
    const double item = residentMiB();
    QElapsedTimer clock;
    clock.start();
    NotesWindow* window = getNotesWindow();
    window->resize(500, 900);
    window->show();
    window->updateUserInterface();
    window->repaint();
    const double firstPaint = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    const double shown = residentMiB();
    std::printf("%d comments: first paint %.1f ms, %zu cells; memory %.1f MiB above the item's "
                "(the item's comments %.1f MiB)\n",
                comments, firstPaint, window->cells().size(), shown - item, item - empty);

    // 100 live comments a second; the stall is the longest gap between the turns of a 1 ms
    // timer, less its period.
    int sent = 0;
    QTimer feed;
    QElapsedTimer fed;
    fed.start();
    QObject::connect(&feed, &QTimer::timeout, [&] {
        // As many as are due by the clock: a busy window meets the messages it fell behind on.
        while (sent < fed.elapsed() / 10) {
            MireloInstance()->processWebsocketAssetMessage(liveComment(sent++));
        }
    });
    feed.start(10);
    QElapsedTimer beat;
    beat.start();
    int64_t longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max<int64_t>(longest, beat.nsecsElapsed() - 1000000);
        beat.restart();
    });
    probe.start(1);
    clock.restart();
    while (clock.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    feed.stop();
    probe.stop();
    QCoreApplication::processEvents();
    std::printf("%d live comments in %d s: longest GUI stall %.1f ms; %zu cells; memory %.1f MiB "
                "above the item's\n",
                sent, seconds, static_cast<double>(longest) / 1e6, window->cells().size(),
                residentMiB() - item);
    return 0;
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
    if (argc > 1 && 0 == std::strcmp(argv[1], "--scale")) {
        const int result = runScale(argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000,
                                    argc > 3 ? std::max(1, std::atoi(argv[3])) : 60);
        ResetNotesWindowForTests();
        QCoreApplication::processEvents();
        return result;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ResetNotesWindowForTests();
    QCoreApplication::processEvents();
    return 0;
}
