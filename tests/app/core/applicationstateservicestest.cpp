/*
 * Exercises how the shared application state locates missing media: pointing the current movie at
 * a file, keeping a bounded list of folders to look in, and searching a whole folder. Each test
 * puts lambdas into the global service hooks, calls the state and checks what those lambdas
 * recorded. Both the hooks and the state outlive a single test, so the fixture empties the folder
 * list before and after each one and resets the service hooks at the end.
 */
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filehash.h"
#include "app/core/servicehooks.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fstream>
#include <mutex>

namespace {

using mirelo::test::TempDir;

class LocatingMedia : public testing::Test {
protected:
    void SetUp() override { GetApplicationState()->locateDirectories.clear(); }
    void TearDown() override {
        // The installed lambdas refer to locals of a test body that has already returned, so the
        // whole set is replaced.
        GetServiceHooks() = ServiceHooks();
        GetApplicationState()->locateDirectories.clear();
    }
};

std::string hashOf(const std::filesystem::path& path) {
    // Room for 40 characters and the terminating zero, which the conversion to std::string depends
    // on.
    char out[41];
    GetShortHashForFile(path.c_str(), out);
    return out;
}

} // namespace

TEST_F(LocatingMedia, LocatingReleasesThePlaylistLockBeforeRenderingAndLoading) {
    TempDir dir;
    std::ofstream(dir / "found.mov") << "movie";
    int lockDepth = 0;
    std::vector<std::string> calls;
    std::string localPath;
    auto& hooks = GetServiceHooks();
    // The lock is modelled as a counter, so each recorded call carries the depth it ran at: 1
    // inside the lock, 0 outside.
    hooks.lockPlaylist = [&] { ++lockDepth; };
    hooks.unlockPlaylist = [&] { --lockDepth; };
    hooks.movieRecord = [&](unsigned int id, std::string& filePath, std::string& hash) {
        // Hands back what setMovieLocalFile stored: empty at first, the located path later. The
        // second half of the test relies on that change.
        filePath = localPath;
        hash = "abc";
        return 7 == id;
    };
    hooks.setMovieLocalFile = [&](unsigned int, const std::string& path) {
        calls.push_back("set locked=" + std::to_string(lockDepth));
        localPath = path;
    };
    hooks.refreshMovieMediaInfo = [&](unsigned int) {
        calls.push_back("thumbnail locked=" + std::to_string(lockDepth));
    };
    hooks.loadMovie = [&](unsigned int) {
        calls.push_back("load locked=" + std::to_string(lockDepth));
    };
    hooks.currentMovieId = [] { return 7u; };

    std::string path = (dir / "found.mov").string();
    GetApplicationState()->LocateCurrentMovie(path);
    EXPECT_EQ((std::vector<std::string>{"set locked=1", "thumbnail locked=0", "load locked=0"}),
              calls);
    // Locating a file also remembers its parent folder.
    EXPECT_EQ(std::vector<std::string>{dir.path().string()},
              GetApplicationState()->locateDirectories);

    // Already located: nothing happens.
    calls.clear();
    GetApplicationState()->LocateMovie(7, path);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LocatingMedia, LocationFoldersKeepTheNewestTen) {
    auto* state = GetApplicationState();
    // Eleven adds, f0 to f10, each going to the front: f0 drops off the back and f1 becomes the
    // last.
    for (int i = 0; i < 11; ++i) {
        std::string folder = "/media/f" + std::to_string(i);
        state->AddLocationDirectory(folder);
    }
    ASSERT_EQ(10u, state->locateDirectories.size());
    EXPECT_EQ("/media/f10", state->locateDirectories.front());
    EXPECT_EQ("/media/f1", state->locateDirectories.back());
    // A folder already listed is not moved to the front.
    std::string again = "/media/f5";
    state->AddLocationDirectory(again);
    EXPECT_EQ("/media/f10", state->locateDirectories.front());

    // The temp folder itself is refused, but a folder below it is accepted.
    std::string temp = GetApplicationController()->GetKorvalaTempPath().toStdString();
    state->AddLocationDirectory(temp);
    EXPECT_EQ("/media/f10", state->locateDirectories.front());
    std::string inside = temp + "/sub";
    state->AddLocationDirectory(inside);
    EXPECT_EQ(inside, state->locateDirectories.front());
    GetApplicationController()->RemoveKorvalaTempFolder();
}

TEST_F(LocatingMedia, FolderSearchOffersEveryMediaFileDownToTheDepthLimit) {
    TempDir dir;
    // Counted from the searched folder, d is four levels down and still read, while e is the fifth
    // and is not.
    std::filesystem::create_directories(dir / "a/b/c/d/e");
    std::ofstream(dir / "top.mov") << "top";
    std::ofstream(dir / "a/b/c/d/four.mov") << "four";
    std::ofstream(dir / "a/b/c/d/e/five.mov") << "five";
    std::ofstream(dir / "a/.hidden.mov") << "hidden";
    std::ofstream(dir / "a/notes.txt") << "text";
    TempDir other;
    std::ofstream(other / "linked.mov") << "linked";
    std::filesystem::create_symlink(other.path(), dir / "a/link");

    std::mutex mutex;
    std::vector<std::string> offered;
    int refreshed = 0;
    auto& hooks = GetServiceHooks();
    hooks.locateMissingMoviesForHash = [&](std::string& shortHash, std::string& longHash,
                                           std::string& path, bool skipTried) {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(longHash.empty());
        EXPECT_TRUE(skipTried);
        EXPECT_EQ(hashOf(path), shortHash);
        offered.push_back(std::filesystem::path(path).filename().string());
        return false;
    };
    hooks.refreshPlaylistAndCompare = [&] { ++refreshed; };
    std::vector<QString> messages;
    GetApplicationHooks().showMessage = [&](const QString& title, const QString&) {
        messages.push_back(title);
    };

    std::string folder = dir.path().string();
    auto* state = GetApplicationState();
    state->LocateAllMissingMoviesInFolder(folder);
    // Turned down with the message checked below, so there is one refresh and not two.
    state->LocateAllMissingMoviesInFolder(folder);
    QElapsedTimer timer;
    timer.start();
    while ((state->IsFolderSearchRunning() || 0 == refreshed) && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(1, refreshed);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ((std::vector<std::string>{"four.mov", "linked.mov", "top.mov"}), offered);
    EXPECT_EQ(std::vector<QString>{"Location In Progress"}, messages);
    // TearDown resets only the service hooks, so this lambda over a local vector is removed here.
    GetApplicationHooks().showMessage = nullptr;
}
