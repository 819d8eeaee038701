// The comments window's refresh with 1,000 comments on the current item: the first fill,
// which makes the cells, beside a refill of the same count, which reuses them (the goal: the
// refill takes at most half the time of the first fill). Runs headless; settings and logs go
// to a temporary home of its own.
#include "app/annotations/displaystore.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const int commentCount = 1000;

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
        note->frameNumber = i * 2;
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
    ResetNotesWindowForTests();
    QCoreApplication::processEvents();
    return 0;
}
