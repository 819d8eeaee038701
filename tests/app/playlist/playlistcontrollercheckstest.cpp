/*
 * Tests how the playlist matches items by short and long hash, holds adds back during a session,
 * resolves frame-number tokens in paths, fills in missing files, and writes its conflict log. The
 * matching tests set hashes and paths by hand and need no files on disk. The locating tests write
 * real files, hash them and offer hash and path to the playlist. A located item gets its path
 * during the call itself, but its thumbnail task arrives through the Qt event loop, so these tests
 * must process events before they read the task list.
 */
#include "tests/app/playlist/playlisttestsupport.h"

#include "app/core/filehash.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <thread>

namespace {

using Ids = std::vector<unsigned int>;

class PlaylistChecks : public PlaylistTest {
protected:
    // The path handed to NewMovie is replaced at the end, so an empty file gives an item that has
    // hashes but no location. The hash goes through SetHash because lookups by hash have to follow
    // the change, while longHash and filePath are plain fields.
    Movie* item(const std::string& hash, const std::string& longHash, const std::string& file) {
        Movie* movie = GetPlaylistController()->NewMovie("/nowhere/" + hash);
        movie->SetHash(hash);
        movie->longHash = longHash;
        movie->filePath = file;
        return movie;
    }
};

// Two items share s1/L1, the first without a path and the second with one, so the lookup that
// wants any item and the one that wants a file give answers from different items.
TEST_F(PlaylistChecks, MatchesHashesTheWayAddsNeedThem) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* unlocated = item("s1", "L1", "");
    Movie* located = item("s1", "L1", "/somewhere/copy.mov");
    item("s2", "L2", "/somewhere/b.mov");
    std::string s1 = "s1", s2 = "s2", l1 = "L1", l2 = "L2", other = "LX", empty;

    EXPECT_FALSE(playlist->HaveMovieForHash(empty, empty));
    // An empty long hash leaves the decision to the short one. When both are given both must
    // agree, so s2 with LX fails below although s2 is in the list.
    EXPECT_TRUE(playlist->HaveMovieForHash(s2, empty));
    EXPECT_FALSE(playlist->HaveMovieForHash(s2, other));
    // Both s1 items match, and the earlier one in the list wins even though it has no file.
    EXPECT_EQ(unlocated->id, playlist->GetMovieForHash(s1, l1)->id);

    // The unlocated item with these hashes does not hide the located copy after it.
    EXPECT_TRUE(playlist->IsHashAndFileInPlaylist(s1, l1));
    // With this path gone, neither s1/L1 item has a location. The hashes still match, so the false
    // result comes from the missing path alone.
    located->filePath.clear();
    EXPECT_FALSE(playlist->IsHashAndFileInPlaylist(s1, l1));
    // An item with a long hash does not match an empty one.
    EXPECT_FALSE(playlist->IsHashAndFileInPlaylist(s2, empty));
    EXPECT_TRUE(playlist->IsHashAndFileInPlaylist(s2, l2));
}

// Lookups by hash must stay in step with the items. Several items may hold the same hash, and then
// the earliest in the list answers; when that one loses the hash or is removed, the next holder
// takes over.
TEST_F(PlaylistChecks, ItemsAreFoundByTheirHashAfterItChangesAndNotAfterTheyGo) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* first = item("s1", "", "/somewhere/a.mov");
    Movie* second = item("s2", "", "/somewhere/b.mov");
    Movie* third = item("s3", "", "/somewhere/c.mov");
    std::string s1 = "s1", s2 = "s2", s3 = "s3", empty;
    const unsigned int firstId = first->id;

    // Every way a held item's hash changes: set, emptied by a reset, read from a session form.
    third->SetHash("s1");
    // First and third now both hold s1 and first comes earlier. Nobody holds s3 any more, so its
    // old entry must be gone.
    EXPECT_EQ(firstId, playlist->GetMovieForHash(s1, empty)->id);
    EXPECT_FALSE(playlist->HaveMovieForHash(s3, empty));
    first->reset();
    EXPECT_EQ(third->id, playlist->GetMovieForHash(s1, empty)->id);
    QJsonObject form;
    // Saving first and changing only the hash in the form means the read brings back the item's
    // other values as they were.
    second->saveSessionWrite(form);
    form["hash"] = "s3";
    second->saveSessionRead(form);
    EXPECT_FALSE(playlist->HaveMovieForHash(s2, empty));
    EXPECT_EQ(second->id, playlist->GetMovieForHash(s3, empty)->id);
    // An earlier item given the hash comes first again, as in the list's order.
    first->SetHash("s1");
    first->filePath = "/somewhere/a.mov";
    EXPECT_EQ(firstId, playlist->GetMovieForHash(s1, empty)->id);
    EXPECT_TRUE(playlist->IsHashAndFileInPlaylist(s1, empty));

    // A copy of an item is not the playlist's: its hash changes nothing there.
    Movie copy(*second);
    // If the copy were still tied to the playlist, this would take s3 away from second and the
    // next check would fail.
    copy.SetHash("s9");
    EXPECT_TRUE(playlist->HaveMovieForHash(s3, empty));

    // The holders of s1 leave one at a time: third answers once first is gone, and after third
    // goes both kinds of lookup find nothing.
    playlist->RemoveMovie(firstId, false);
    EXPECT_EQ(third->id, playlist->GetMovieForHash(s1, empty)->id);
    playlist->RemoveMovie(third->id, false);
    EXPECT_FALSE(playlist->HaveMovieForHash(s1, empty));
    EXPECT_FALSE(playlist->IsHashAndFileInPlaylist(s1, empty));
}

TEST_F(PlaylistChecks, PendingAddsMatchOnTheShortHashWhenLongHashesAreOff) {
    VexaSentRecorder sent;
    PlaylistController* playlist = GetPlaylistController();
    // In a session AddMovie does not create the item. It returns -1, puts the arguments on the
    // pending list and sends a command, so the playlist itself stays empty.
    GetVexa()->inSession = true;
    PlaylistController::AddMovieArgs args("/nowhere/remote.mov");
    args.hash = "s1";
    args.longHash = "L1";
    EXPECT_EQ(-1, playlist->AddMovie(args));
    ASSERT_EQ(1u, playlist->GetPendingMovies().size());
    EXPECT_TRUE(playlist->GetPendingMovies()[0].pendingInSession);
    EXPECT_EQ((std::vector<std::string>{"SvrAddSyncObject"}), sent.commands());
    EXPECT_EQ(0u, playlist->GetNumberOfMovies());

    std::string s1 = "s1", l1 = "L1", other = "LX";
    EXPECT_TRUE(playlist->IsHashInPendingList(s1, l1));
    EXPECT_FALSE(playlist->IsHashInPendingList(s1, other));
    // With long hashes off only the short one is compared, so s1 with LX, refused one line
    // earlier, now matches the pending add.
    GetApplicationState()->disableLongHash = true;
    EXPECT_TRUE(playlist->IsHashInPendingList(s1, other));

    EXPECT_EQ("s1", playlist->GetPendingMovie("/nowhere/remote.mov")->hash);
    // An unknown path gives an entry with an empty filePath rather than a null pointer, so callers
    // have to test the path.
    EXPECT_TRUE(playlist->GetPendingMovie("/nowhere/other.mov")->filePath.empty());
    playlist->RemovePendingMovie("/nowhere/remote.mov");
    EXPECT_TRUE(playlist->GetPendingMovies().empty());
}

TEST_F(PlaylistChecks, TurnsFrameNumberTokensIntoTheFirstFramesName) {
    struct Case {
        std::string path;
        bool tokens;
        std::string resolved;
    };
    // Each token becomes as many zeros as it is wide: #### gives 0000, @@@ gives 000, and %4d
    // gives 0000 even without the leading zero. The lone # in s#ot is kept, backslashes turn into
    // slashes, and two tokens in one name are both replaced. A movie extension, an upper-case EXR,
    // a single # and a plain frame number are all refused.
    for (const Case& c : std::vector<Case>{
             {"/a/shot.####.exr", true, "/a/shot.0000.exr"},
             {"/a/s#ot.@@@.png", true, "/a/s#ot.000.png"},
             {"seq\\shot.%04d.dpx", true, "seq/shot.0000.dpx"},
             {"/a/shot.%4d.tif", true, "/a/shot.0000.tif"},
             {"/a/shot.%3d_%3d.tif", true, "/a/shot.000_000.tif"},
             {"/a/shot.####.mov", false, ""},
             {"/a/shot.####.EXR", false, ""},
             {"/a/shot.#.exr", false, ""},
             {"/a/shot.0001.exr", false, ""},
         }) {
        std::string path = c.path;
        // Starts empty for each case, so the refused paths also show that nothing is written to it
        // on failure.
        std::string resolved;
        EXPECT_EQ(c.tokens, PlaylistController::PathContainsFileSequenceTokens(path, resolved))
            << c.path;
        EXPECT_EQ(c.resolved, resolved) << c.path;
    }
}

TEST_F(PlaylistChecks, FindsTheFirstFileOfATokenisedSequence) {
    writeFile("seq/shot.0101.exr", 1);
    // Written after frame 101 to show that the lowest frame number wins, not the order of writing.
    // The file other.0001.exr has a lower number still, but its base name differs and it must not
    // be picked.
    const std::string first = writeFile("seq/shot.0100.exr", 2);
    writeFile("seq/other.0001.exr", 3);
    std::string tokens = folder.filePath("seq/shot.####.exr").toStdString();
    EXPECT_EQ(first, PlaylistController::CheckForFileSequenceInPath(tokens));
    std::string plain = "/nowhere/movie.mov";
    // A path without tokens comes back unchanged, even though no such file exists; only a
    // tokenised path with no matching file gives an empty string.
    EXPECT_EQ(plain, PlaylistController::CheckForFileSequenceInPath(plain));
    std::string absent = folder.filePath("seq/none.####.exr").toStdString();
    EXPECT_EQ("", PlaylistController::CheckForFileSequenceInPath(absent));

    vl::file::PathOptions options;
    // The comparison ignores letter case, the frame number and its padding, so 0001 equals 12. A
    // name without a frame number still differs from one that has it.
    EXPECT_TRUE(PlaylistController::pathsEqual(vl::file::Path("/a/shot.0001.exr", options),
                                               vl::file::Path("/a/SHOT.12.EXR", options)));
    EXPECT_FALSE(PlaylistController::pathsEqual(vl::file::Path("/a/shot.exr", options),
                                                vl::file::Path("/a/shot.0001.exr", options)));
}

TEST_F(PlaylistChecks, LocatesOneMissingItemPerCallAndHashesTheFileOnce) {
    PlaylistController* playlist = GetPlaylistController();
    const std::string file = writeFile("found.mov", 5);
    Movie* a = playlist->NewMovie("/gone/a.mov");
    Movie* b = playlist->NewMovie("/gone/b.mov");
    // The items know the file's hashes from the session they came from.
    char shortHash[64] = {};
    char longHash[64] = {};
    GetShortHashForFile(file.c_str(), shortHash);
    GetLongHashForFile(file.c_str(), longHash);
    // Both items get the same hashes, so one file fits either of them and the calls below show how
    // many are filled at a time.
    for (Movie* movie : {a, b}) {
        movie->SetHash(shortHash);
        movie->longHash = longHash;
    }
    std::string hash = shortHash;
    std::string given;
    std::string path = file;
    EXPECT_TRUE(playlist->LocateMissingMoviesForHash(hash, given, path, false));
    // The long hash was worked out once and handed back to the caller.
    EXPECT_EQ(std::string(longHash), given);
    EXPECT_EQ(file, a->filePath);
    EXPECT_TRUE(b->filePath.empty());
    EXPECT_TRUE(playlist->LocateMissingMoviesForHash(hash, given, path, false));
    EXPECT_EQ(file, b->filePath);
    // Both items have a path by now, so nothing is missing and the same offer is refused.
    EXPECT_FALSE(playlist->LocateMissingMoviesForHash(hash, given, path, false));

    // The posted follow-up queues the thumbnails on the GUI thread.
    QCoreApplication::processEvents();
    // One task per located item, in the order they were located. The folder that held the file is
    // also remembered as a place to search.
    EXPECT_EQ((Ids{a->id, b->id}), playlist->GetThumbnailTasks());
    const std::vector<std::string> folders = GetApplicationState()->locateDirectories;
    EXPECT_NE(folders.end(),
              std::find(folders.begin(), folders.end(), folder.path().toStdString()));
}

// The folder search (and an added file) offers each file by its hash; an item without one,
// a tracking-service original added without a path, takes the file of its name.
TEST_F(PlaylistChecks, AnItemWithoutAHashIsLocatedByTheFileOfItsName) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* original = playlist->NewMovie("", "sh010_plate");
    // Without path and hash, only the name is left to match by. It has no extension, so
    // sh010_plate has to match sh010_plate.mov with its extension left off.
    original->filePath.clear();
    ASSERT_TRUE(original->hash.empty());
    // Takes the file by value so each offer works on its own string, and passes an empty long hash
    // as a caller that has only worked out the short one would.
    const auto offer = [playlist](std::string file) {
        char shortHash[64] = {};
        GetShortHashForFile(file.c_str(), shortHash);
        std::string hash = shortHash;
        std::string longHash;
        return playlist->LocateMissingMoviesForHash(hash, longHash, file, true);
    };
    EXPECT_FALSE(offer(writeFile("sh020_plate.mov", 7)));
    EXPECT_TRUE(original->filePath.empty());
    const std::string file = writeFile("sh010_plate.mov", 8);
    EXPECT_TRUE(offer(file));
    EXPECT_EQ(file, original->filePath);
    char shortHash[64] = {};
    GetShortHashForFile(file.c_str(), shortHash);
    EXPECT_EQ(std::string(shortHash), original->hash);
    // The match by name also gave the item the file's hash, so from here on it is found by hash
    // like the others.
    EXPECT_EQ(original, playlist->GetMovieForHash(original->hash, original->longHash));
    // Located, it takes no other file of its name.
    EXPECT_FALSE(offer(writeFile("sub/sh010_plate.mov", 9)));
    QCoreApplication::processEvents();
    EXPECT_EQ(Ids{original->id}, playlist->GetThumbnailTasks());
}

TEST_F(PlaylistChecks, TheFolderSearchLocatesFromItsOwnThreadWhileTheGuiReads) {
    PlaylistController* playlist = GetPlaylistController();
    // The thumbnail tasks are counted here, not rendered.
    playlist->StopThumbnailTick();
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) {
        const std::string file = writeFile(QString("found_%1.mov").arg(i), i);
        char shortHash[64] = {};
        GetShortHashForFile(file.c_str(), shortHash);
        Movie* missing = playlist->NewMovie("/gone/" + std::to_string(i) + ".mov");
        missing->SetHash(shortHash);
        files.push_back(file);
    }
    // The thread reads files by reference, so the vector must stay unchanged and alive until the
    // join.
    std::thread search([&files, playlist] {
        for (std::string file : files) {
            char shortHash[64] = {};
            GetShortHashForFile(file.c_str(), shortHash);
            std::string hash = shortHash;
            std::string longHash;
            playlist->LocateMissingMoviesForHash(hash, longHash, file, true);
        }
    });
    QList<QString> terms{"1"};
    for (int i = 0; i < 200; ++i) {
        // The lock covers both the query and the reads of filePath, because the other thread fills
        // in those strings during the loop. Locking only the query would leave the reads racing
        // with the writes.
        playlist->Lock();
        for (const unsigned int id : playlist->GetPlaylist(terms, false)) {
            (void)playlist->GetMovie(id)->filePath.size();
        }
        playlist->UnLock();
    }
    // After the join every offer has been made, and only the follow-ups posted to this thread are
    // outstanding.
    search.join();
    // The search hands each find back to the GUI thread through a zero-delay timer.
    QElapsedTimer waited;
    waited.start();
    // Ends as soon as all 20 tasks are there, or after ten seconds, so a lost follow-up fails the
    // count below instead of hanging the test.
    while (playlist->GetThumbnailTasks().size() < 20u && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        EXPECT_FALSE(playlist->GetMovie(id)->filePath.empty()) << id;
    }
    EXPECT_EQ(20u, playlist->GetThumbnailTasks().size());
}

TEST_F(PlaylistChecks, LogsSignedUrlsWithoutTheirSecrets) {
    Movie* movie = GetPlaylistController()->NewMovie("");
    // User name, password, query and fragment must all disappear from the log, leaving scheme,
    // host and path so that the entry can still be recognised.
    movie->filePath = "https://user:pw@bucket.example.com/a.mov?X-Amz-Signature=abc#t";
    movie->name = "a.mov";
    GetPlaylistController()->LogExistingMovieForConflict(*movie);
    const QString log = conflictLog();
    EXPECT_TRUE(log.contains("filePath:https://bucket.example.com/a.mov")) << log.toStdString();
    EXPECT_FALSE(log.contains("Signature"));
    EXPECT_FALSE(log.contains("pw@"));
    // An item with no service ids is logged with -1 for the numeric one and blanks for the others.
    EXPECT_TRUE(log.contains("Existing Movie: sgId:-1 ovrId: mrlId:"));
}

} // namespace
