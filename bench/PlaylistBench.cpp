// The playlist controller with many items: adding a folder of 1,000 files, then searching,
// sorting and switching in a playlist of 1,000 items, and the identity hashing an add does for
// one 1 GiB file (the short hash reads the first and last KiB, the long hash samples a file of
// that size). Runs headless; settings and logs go to a temporary home of its own.
#include "app/core/applicationstate.h"
#include "app/core/filehash.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const int itemCount = 1000;

//! A folder of 1,000 small movie files with distinct bytes (made once).
const std::string& folderOf1000() {
    static const std::string folder = [] {
        const auto dir = std::filesystem::temp_directory_path() / "mirelo-playlist-bench-2";
        std::filesystem::create_directories(dir);
        for (int i = 0; i < itemCount; ++i) {
            const auto path = dir / ("clip_" + std::to_string(i) + ".mov");
            if (!std::filesystem::exists(path)) {
                std::ofstream out(path, std::ios::binary);
                out << "clip " << i << "\n";
                for (int j = 0; j < 4096; ++j) {
                    out.put(static_cast<char>((i * 131 + j * 7 + j / 97) & 0xff));
                }
            }
        }
        return dir.string();
    }();
    return folder;
}

//! A sparse 1 GiB file with a few written blocks, so that its hashes differ from zeros.
const std::string& fileOf1GiB() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "mirelo-playlist-bench-1g.mov";
        if (!std::filesystem::exists(file) || std::filesystem::file_size(file) != (1ULL << 30)) {
            std::ofstream out(file, std::ios::binary);
            for (int block = 0; block < 64; ++block) {
                out.seekp(static_cast<std::streamoff>(block) << 24);
                out << "block " << block;
            }
            out.seekp((1LL << 30) - 1);
            out.put('\0');
        }
        return file.string();
    }();
    return path;
}

void freshPlaylist() {
    ResetPlaylistControllerForTests();
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
}

//! A playlist of 1,000 items that need not exist on disk, with names and statuses mixed.
PlaylistController* playlistOf1000() {
    freshPlaylist();
    PlaylistController* playlist = GetPlaylistController();
    for (int i = 0; i < itemCount; ++i) {
        const int key = (i * 7919) % itemCount;
        Movie* movie =
            playlist->NewMovie("/media/shot_" + std::to_string(key) + ".mov",
                               "shot_" + std::to_string(key) + "_v" + std::to_string(i % 5));
        movie->SetHash(i % 3 ? "h" : "");
        movie->viewed = i % 2;
    }
    return playlist;
}

void BM_AddFolderOf1000Files(benchmark::State& state) {
    const std::string& folder = folderOf1000();
    for (auto _ : state) {
        state.PauseTiming();
        freshPlaylist();
        state.ResumeTiming();
        bool makeCurrent = false;
        GetPlaylistController()->AddFolder(folder, "", makeCurrent, 0);
    }
    // Items added per second of the folder walk (each file is hashed and checked for a copy).
    state.counters["items"] = static_cast<double>(GetPlaylistController()->GetNumberOfMovies());
    state.counters["adds"] = benchmark::Counter(static_cast<double>(itemCount),
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AddFolderOf1000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchTwoTerms(benchmark::State& state) {
    PlaylistController* playlist = playlistOf1000();
    QList<QString> terms{"SHOT_1", "v3"};
    size_t found = 0;
    for (auto _ : state) {
        found = playlist->GetPlaylist(terms, true).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchTwoTerms)->Unit(benchmark::kMicrosecond);

void BM_SortOnName(benchmark::State& state) {
    PlaylistController* playlist = playlistOf1000();
    for (auto _ : state) {
        playlist->SortOnName();
    }
}
BENCHMARK(BM_SortOnName)->Unit(benchmark::kMicrosecond);

void BM_SortOnStatus(benchmark::State& state) {
    PlaylistController* playlist = playlistOf1000();
    for (auto _ : state) {
        playlist->SortOnStatus();
    }
}
BENCHMARK(BM_SortOnStatus)->Unit(benchmark::kMicrosecond);

void BM_SwitchBetweenItems(benchmark::State& state) {
    PlaylistController* playlist = playlistOf1000();
    // The items have no local files: the media controller only makes each one current, so the
    // switch itself is measured.
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    size_t next = 0;
    for (auto _ : state) {
        playlist->ChangeToMovie(order[next]);
        next = (next + 37) % order.size();
    }
}
BENCHMARK(BM_SwitchBetweenItems)->Unit(benchmark::kMicrosecond);

void BM_AddOne1GiBFile(benchmark::State& state) {
    const std::string& path = fileOf1GiB();
    for (auto _ : state) {
        state.PauseTiming();
        freshPlaylist();
        state.ResumeTiming();
        PlaylistController::AddMovieArgs args(path);
        benchmark::DoNotOptimize(GetPlaylistController()->AddMovie(args));
    }
}
BENCHMARK(BM_AddOne1GiBFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShortHash1GiB(benchmark::State& state) {
    char out[64] = {};
    for (auto _ : state) {
        GetShortHashForFile(fileOf1GiB().c_str(), out);
    }
}
BENCHMARK(BM_ShortHash1GiB)->Unit(benchmark::kMicrosecond);

void BM_LongHash1GiB(benchmark::State& state) {
    char out[64] = {};
    for (auto _ : state) {
        GetLongHashForFile(fileOf1GiB().c_str(), out);
    }
}
BENCHMARK(BM_LongHash1GiB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        qputenv(name, home.path().toUtf8());
    }
    // The playlist refreshes the windows around it (the comments window is made on first use):
    // widgets need the application object, and no display is needed to measure.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    freshPlaylist();
    return 0;
}
