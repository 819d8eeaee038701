/*
 * Adds media through the playlist controller by each route it offers (single files, whole folders,
 * folders in turns, web addresses, versions from tracking services) and checks the resulting
 * items, message boxes and logs. The fixture's helpers write seeded files to a temporary folder,
 * add them and look items up by id; equal seeds stand for equal contents, so a test picks its
 * seeds to make or avoid duplicates. Settings, controller and recorded boxes are global, so a
 * setting has to be in place before the add that reads it. A test that needs a second, empty
 * playlist resets the controller and fetches it again. A refused add returns -1 and records a
 * heading at index 0, followed by the refused name.
 */
#include "tests/app/playlist/playlisttestsupport.h"

#include "app/core/filehash.h"
#include "app/core/filetransferaccount.h"
#include "app/core/servicehooks.h"
#include "app/transfer/downloadcontroller.h"
#include "app/dialogs/changeframeratedialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/orvane/orvanemetadata.h"

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <QUrlQuery>

#include <filesystem>
#include <set>

namespace {

using Ids = std::vector<unsigned int>;

class PlaylistAdd : public PlaylistTest {};

TEST_F(PlaylistAdd, RefusesTheSameFileTwiceAndLogsTheConflict) {
    const std::string file = writeFile("clip.mov", 1);
    const int first = add(file);
    ASSERT_NE(-1, first);
    EXPECT_EQ(file, movie(first)->filePath);
    EXPECT_FALSE(movie(first)->hash.empty());

    EXPECT_EQ(-1, add(file, "again"));
    EXPECT_EQ(1u, GetPlaylistController()->GetNumberOfMovies());
    // The whole list is compared, so one refusal gives exactly two entries. The box shows the
    // file's name, not the name "again" that the request asked for.
    EXPECT_EQ((QStringList{"The following files could not be added to the session as they "
                           "already exist.",
                           "clip.mov"}),
              MessageBoxes::RecordedForTests());
    const QString log = conflictLog();
    // Fragments are matched because the hash values that follow "shorthash:" are not spelled out
    // here. Unlike the box, the log gives the requested name, "again".
    for (const char* line :
         {"**** Conflict found in AddMovie ****",
          "Existing Movie: id:1 name:clip.mov shorthash:", "Existing Movie: sgId:-1 ovrId: mrlId:",
          "New Movie: name:again shorthash:", "New Movie: sgId:-1 ovrId: mrlId:"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }

    // Duplicates allowed: a second item with its own id.
    PlaylistController::AddMovieArgs args(file);
    // The expected id is 2, not 3: the refused add before it used up no id.
    args.allowDuplicate = true;
    EXPECT_EQ(2, GetPlaylistController()->AddMovie(args));
}

// Files of one size with the same first and last KiB have one short hash: their long hashes,
// read on a worker when nothing needs them at the add, still tell them apart at the next add
// and are what the item and its session entry hold right after the add; with long hashes
// switched off such a file is a duplicate.
TEST_F(PlaylistAdd, FilesOfOneShortHashAreToldApartByTheirLongHashes) {
    // With 8192 bytes the first KiB ends at offset 1023 and the last starts at 7168, so a change
    // at offset 4096 lies outside both and leaves the short hash as it was.
    const std::string first = writeFile("first.mov", 1, 8192);
    QByteArray bytes;
    // `bytes` is captured by reference and still empty here; the lambda may be called only after
    // readAll() has filled it, or the index 4096 would be out of range.
    const auto copyWithMiddle = [&](const QString& name, char middle) {
        QByteArray changed = bytes;
        changed[4096] = middle;
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(changed);
        // `out` is closed and flushed when the lambda returns, so the copy is complete on disk
        // before anything hashes it.
        return QFileInfo(out).absoluteFilePath().toStdString();
    };
    QFile original(QString::fromStdString(first));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    bytes = original.readAll();
    // Flipping bit 0 here and bit 1 in the next copy makes the three middles differ from one
    // another whatever the seed wrote: 0x41, for example, becomes 0x40 and 0x43.
    const std::string second = copyWithMiddle("second.mov", static_cast<char>(bytes[4096] ^ 1));
    const std::string third = copyWithMiddle("third.mov", static_cast<char>(bytes[4096] ^ 2));
    // Computes the expected values straight from the file, without the controller. The pair holds
    // the short hash first and the long one second, the order the checks on the items below use.
    const auto hashesOf = [](const std::string& path) {
        char shortHash[41];
        char longHash[41];
        GetShortHashForFile(path.c_str(), shortHash);
        GetLongHashForFileAlways(path.c_str(), longHash);
        return std::make_pair(std::string(shortHash), std::string(longHash));
    };
    // Checks the test's own premise: if the short hashes differed, the second file would be
    // accepted without its long hash ever mattering.
    ASSERT_EQ(hashesOf(first).first, hashesOf(second).first);
    ASSERT_NE(hashesOf(first).second, hashesOf(second).second);

    const int a = add(first);
    ASSERT_NE(-1, a);
    // Saved straight after the add, with no turn of the event loop between, so the session text
    // has to hold the long hash even if the worker has not delivered it yet.
    const QByteArray session = GetVexaController()->SaveSessionToText();
    EXPECT_TRUE(session.contains(QByteArray::fromStdString(hashesOf(first).second)))
        << session.toStdString();
    const int b = add(second);
    ASSERT_NE(-1, b);
    EXPECT_EQ(2u, GetPlaylistController()->GetNumberOfMovies());
    EXPECT_TRUE(MessageBoxes::RecordedForTests().isEmpty());
    EXPECT_EQ(hashesOf(first), std::make_pair(movie(a)->hash, movie(a)->GetLongHash()));
    EXPECT_EQ(hashesOf(second), std::make_pair(movie(b)->hash, movie(b)->GetLongHash()));
    // Telling files apart by long hash must not let real duplicates in: this one agrees in both
    // hashes and is refused.
    EXPECT_EQ(-1, add(second, "again"));
    EXPECT_EQ(2u, GetPlaylistController()->GetNumberOfMovies());

    // The third file differs from both items in its middle byte, so its long hash would let it in;
    // with long hashes off the shared short hash decides and the add is refused.
    GetApplicationState()->disableLongHash = true;
    EXPECT_EQ(-1, add(third));
    EXPECT_EQ(2u, GetPlaylistController()->GetNumberOfMovies());
    GetApplicationState()->disableLongHash = false;
}

TEST_F(PlaylistAdd, ALinkToAnItemsFileIsTheSameFile) {
    const std::string file = writeFile("clip.mov", 1);
    const QString link = folder.filePath("link.mov");
    ASSERT_TRUE(QFile::link(QString::fromStdString(file), link));
    add(file);
    // The link has a path of its own, so comparing the paths as given would not find the conflict.
    EXPECT_EQ(-1, add(link.toStdString()));
    // The box names the file the link leads to.
    EXPECT_EQ("clip.mov", MessageBoxes::RecordedForTests().value(1).toStdString());
}

TEST_F(PlaylistAdd, TheCoreReachesTheAddsThroughItsHooks) {
    // The result is dropped: the call is there so that the controller exists before its hooks are
    // looked at.
    GetPlaylistController();
    ServiceHooks& hooks = GetServiceHooks();
    ASSERT_TRUE(hooks.addMovie && hooks.addFolder && hooks.movieStatus);
    hooks.addMovie(writeFile("one.mov", 1), true, 9);
    std::string group;
    bool makeActive = false;
    writeFile("dir/two.mov", 2);
    hooks.addFolder(folder.filePath("dir").toStdString(), group, makeActive, 0);
    EXPECT_EQ(2u, GetPlaylistController()->GetNumberOfMovies());
    // Both flags start at the opposite of what is expected, so a hook that returned true without
    // filling them in would fail the test.
    bool downloading = true;
    bool hasLocalFile = false;
    EXPECT_TRUE(hooks.movieStatus(1, downloading, hasLocalFile));
    EXPECT_FALSE(downloading);
    EXPECT_TRUE(hasLocalFile);
    // An id that no item has is reported through the return value.
    EXPECT_FALSE(hooks.movieStatus(99, downloading, hasLocalFile));
}

TEST_F(PlaylistAdd, QuietWithoutConflictLogging) {
    GetApplicationState()->logMediaConflicts = false;
    const std::string file = writeFile("clip.mov", 1);
    add(file);
    // Taken after the first add, so that a difference can come only from the refused one.
    const QString before = conflictLog();
    EXPECT_EQ(-1, add(file));
    EXPECT_EQ(before, conflictLog());
    // The setting silences the log alone: the refusal still records its heading and the file's
    // name, while the accepted add recorded nothing.
    EXPECT_EQ(2, MessageBoxes::RecordedForTests().size());
}

TEST_F(PlaylistAdd, ACopyUnderAnotherNameLocatesTheMissingItem) {
    const std::string original = writeFile("shot.mov", 3);
    const int id = add(original);
    // The file has to be gone from its old path as well: the item counts as missing once its file
    // has moved and its `filePath` is empty.
    ASSERT_TRUE(QFile::rename(QString::fromStdString(original), folder.filePath("moved.mov")));
    Movie* missing = movie(id);
    missing->filePath.clear();

    // The same seed as the original gives the same contents under a new name, which is how the
    // item can be recognised.
    const std::string copy = writeFile("renamed_copy.mov", 3);
    // Here -1 does not mean a refusal: no new item is made, but the existing one takes over the
    // copy's path, and no box is shown. A caller can't tell the two cases apart by the return
    // value.
    EXPECT_EQ(-1, add(copy));
    EXPECT_EQ(1u, GetPlaylistController()->GetNumberOfMovies());
    EXPECT_EQ(copy, movie(id)->filePath);
    EXPECT_TRUE(MessageBoxes::RecordedForTests().isEmpty());
}

TEST_F(PlaylistAdd, LoadsTheFirstItemAtOnceAndLaterOnesOnlyWhenAsked) {
    const int first = add(writeFile("a.pdf", 1));
    ASSERT_EQ(1u, loads.size());
    // Nothing was current before, so the first add loads its item without being asked; the first
    // member of a recorded load is the item's id.
    EXPECT_EQ(static_cast<unsigned int>(first), loads[0].first);
    add(writeFile("b.pdf", 2));
    EXPECT_EQ(1u, loads.size());
    EXPECT_EQ(static_cast<unsigned int>(first), current());
    PlaylistController::AddMovieArgs args(writeFile("c.pdf", 3));
    // Without this flag the third add would behave like the second, which left both the load count
    // and the current item unchanged.
    args.makeCurrent = true;
    const int third = GetPlaylistController()->AddMovie(args);
    ASSERT_EQ(2u, loads.size());
    EXPECT_EQ(static_cast<unsigned int>(third), current());
}

TEST_F(PlaylistAdd, FillsANewItemFromTheRequest) {
    OCIOProfile house;
    house.name = "House";
    GetOcioController()->profiles.push_back(house);
    GetApplicationState()->defaultColourProfileForNewMedia = "House";
    // No file is expected at this path, so the item's `filePath` stays empty, and the hash can
    // come only from the request.
    PlaylistController::AddMovieArgs args("/remote/a.mov");
    args.name = "shown";
    args.hash = "given";
    args.mireloAssetId = "asset";
    args.mireloProxyWidth = 640;
    args.mireloProxyHeight = 0; // both sizes are needed
    args.frameRate = 25.0F;
    args.lastDisplayedFrame = 12;
    args.groupName = "Dailies";
    // Members are kept as given: no items with the ids 4 and 5 exist in this playlist.
    args.sequenceMembers = {4, 5};
    const int id = GetPlaylistController()->AddMovie(args);
    Movie* item = movie(id);
    EXPECT_EQ("shown", item->name);
    EXPECT_EQ("given", item->hash);
    EXPECT_TRUE(item->filePath.empty());
    EXPECT_EQ("asset", item->mireloAssetId);
    EXPECT_EQ(0, item->mireloProxyWidth);
    EXPECT_EQ(25.0F, item->sequenceFrameRate);
    EXPECT_EQ(12, item->GetLastDisplayedFrame());
    EXPECT_EQ("House", item->colour.ocioProfile);
    EXPECT_TRUE(item->addedLocally);
    EXPECT_EQ((Ids{4, 5}), item->sequenceMembers);
    QString group = "Dailies";
    EXPECT_TRUE(GetPlaylistController()->IsMovieInGroup(group, item->id));

    // A request naming an existing item updates it; a missing one makes a new item.
    PlaylistController::AddMovieArgs update("/remote/a.mov");
    // An update returns the id it was given and adds nothing, which is why the count further down
    // is 2: this item and the one made for the stale request.
    update.movieId = id;
    update.name = "renamed";
    EXPECT_EQ(id, GetPlaylistController()->AddMovie(update));
    EXPECT_EQ("renamed", movie(id)->name);
    PlaylistController::AddMovieArgs stale("/remote/b.mov");
    stale.movieId = 999;
    const int made = GetPlaylistController()->AddMovie(stale);
    EXPECT_NE(999, made);
    // AddMovie writes to the caller's arguments: an id that matches no item is reset to -1, so the
    // same object used again would ask for a new item.
    EXPECT_EQ(-1, stale.movieId);
    EXPECT_EQ(2u, GetPlaylistController()->GetNumberOfMovies());

    // The preference must name a profile exactly, else new items get "Default".
    GetApplicationState()->defaultColourProfileForNewMedia = "house";
    // "house" differs from the registered "House" in case alone, and that is enough to miss it.
    EXPECT_EQ("Default", movie(add("/remote/c.mov"))->colour.ocioProfile);
    // The fallback is also written back to the preference, so adds after this one start from
    // "Default".
    EXPECT_EQ("Default", GetApplicationState()->defaultColourProfileForNewMedia);
}

TEST_F(PlaylistAdd, NewItemsTakeWhatTheCurrentItemAppliesToAll) {
    // As the first item added, this one becomes current, which makes it the source of the settings
    // for the next add.
    const int first = add(writeFile("a.mov", 1));
    Movie* source = movie(first);
    source->GetMovieMask().SetApplyToAll(true);
    source->GetMovieMask().SetEnabled(true);
    source->GetMovieMask().SetMovingMode(true);
    source->colour.applyColourGradingChangesToAllMovies = true;
    source->colour.ocioProfile = "Graded";
    source->arbitraryPlaySpeed = 2.0F;
    ChangeFrameRateDialog frameRate;
    // The play speed has its own switch, in this dialog and not on the item; it is ticked before
    // the add, and the dialog stays alive until the test ends.
    frameRate.applyToAllBox()->setChecked(true);
    Movie* added = movie(add(writeFile("b.mov", 2)));
    EXPECT_TRUE(added->GetMovieMask().IsEnabled());
    // Not everything in the mask is passed on: the new item's mask is enabled like the source's,
    // but moving mode stays off.
    EXPECT_FALSE(added->GetMovieMask().IsMovingMode());
    EXPECT_EQ("Graded", added->colour.ocioProfile);
    EXPECT_EQ(2.0F, added->arbitraryPlaySpeed);
}

TEST_F(PlaylistAdd, AUrlWithAnAccountStartsItsDownload) {
    // The download controller records the items it is asked for; the address refuses at once.
    const std::vector<unsigned int>& downloads = GetDownloadController()->requested;
    PlaylistController::AddMovieArgs args("https://127.0.0.1:9/media/plate.mov?sig=1");
    QUrl url(QString::fromStdString(args.filePath));
    args.fileTransferAccount = GetApplicationState()->GetFileTransferAccountForUrl(url);
    const int id = GetPlaylistController()->AddMovie(args);
    // With no name in the request, the item is named after the last part of the address's path,
    // without the query.
    EXPECT_EQ("plate.mov", movie(id)->name);
    EXPECT_TRUE(movie(id)->filePath.empty());
    ASSERT_TRUE(movie(id)->fileTransferAccount);
    // Pointers are compared: the item holds an account object of its own, so changing the item's
    // account does not alter the one in the request.
    EXPECT_NE(args.fileTransferAccount, movie(id)->fileTransferAccount);
    EXPECT_EQ((Ids{static_cast<unsigned int>(id)}), downloads);
}

TEST_F(PlaylistAdd, AFolderAddsEachSequenceOnceAndRecursesToTheSetDepth) {
    for (int frame = 1; frame <= 100; ++frame) {
        // Zero-padded to four digits, the names run from a.0001.exr to a.0100.exr. Each frame has
        // its own seed, so none is a duplicate of another.
        writeFile(QString("shots/a.%1.exr").arg(frame, 4, 10, QChar('0')), frame, 64);
    }
    writeFile("shots/b.mov", 200);
    writeFile("shots/notes.txt", 201);
    bool makeCurrent = false;
    PlaylistController* playlist = GetPlaylistController();
    playlist->AddFolder(folder.filePath("shots").toStdString(), "", makeCurrent, 0);
    // The hundred frames become one item named after the first frame, b.mov is the second, and the
    // text file is passed over.
    ASSERT_EQ(2u, playlist->GetNumberOfMovies());
    EXPECT_EQ("a.0001.exr", playlist->GetMoviePlaylistPosition(0)->name);
    EXPECT_EQ("b.mov", playlist->GetMoviePlaylistPosition(1)->name);

    ResetPlaylistControllerForTests();
    // At this setting the four-digit frame numbers no longer make a sequence, so each frame is an
    // item: 100 frames and b.mov give 101.
    GetApplicationState()->maxNumberFileNameDigits = 8;
    GetPlaylistController()->AddFolder(folder.filePath("shots").toStdString(), "", makeCurrent, 0);
    EXPECT_EQ(101u, GetPlaylistController()->GetNumberOfMovies());
}

TEST_F(PlaylistAdd, AFolderStopsAtTheRecursionDepthAndMakesOnlyOneFileCurrent) {
    writeFile("top/1.mov", 1);
    writeFile("top/d1/2.mov", 2);
    writeFile("top/d1/d2/3.mov", 3);
    // Depth counts the levels below the folder that was named: at 1, top and d1 are read and d2 is
    // not, which leaves two files; at 0, further down, only 1.mov is found.
    GetApplicationState()->folderRecursionMaxDepth = 1;
    bool makeCurrent = true;
    PlaylistController* playlist = GetPlaylistController();
    playlist->AddFolder(folder.filePath("top").toStdString(), "G", makeCurrent, 0);
    EXPECT_EQ(2u, playlist->GetNumberOfMovies());
    // AddFolder takes the flag by reference and clears it once a file has been made current, so
    // the files that follow, in sub-folders too, do not replace it.
    EXPECT_FALSE(makeCurrent);
    // The sub-folder comes first in name order ("1.mov" < "d1"): 1.mov is made current.
    EXPECT_EQ("1.mov", playlist->GetMovie(current())->name);
    QString group = "G";
    // The group reaches the file in the sub-folder as well.
    EXPECT_EQ(2u, playlist->GetPlayListForGroup(group, true).size());

    ResetPlaylistControllerForTests();
    GetApplicationState()->folderRecursionMaxDepth = 0;
    makeCurrent = false;
    GetPlaylistController()->AddFolder(folder.filePath("top").toStdString(), "", makeCurrent, 0);
    EXPECT_EQ(1u, GetPlaylistController()->GetNumberOfMovies());
}

// Links to the folder itself and to the folder above are walked once: each file is added once
// and no duplicate is named.
TEST_F(PlaylistAdd, AFolderWithLinksToItselfIsWalkedOnce) {
    writeFile("loop/1.mov", 1);
    writeFile("loop/d/2.mov", 2);
    for (int link = 0; link < 3; ++link) {
        ASSERT_TRUE(QFile::link(folder.filePath("loop"),
                                folder.filePath(QString("loop/self%1").arg(link))));
    }
    ASSERT_TRUE(QFile::link(folder.filePath("loop"), folder.filePath("loop/d/up")));
    // Deep enough that the limit can't be what stops the links: loop/self0/self1, for instance, is
    // within it.
    GetApplicationState()->folderRecursionMaxDepth = 4;
    MessageBoxes::SetRecordingForTests(true);
    bool makeCurrent = false;
    PlaylistController* playlist = GetPlaylistController();
    playlist->AddFolder(folder.filePath("loop").toStdString(), "", makeCurrent, 0);
    EXPECT_EQ(2u, playlist->GetNumberOfMovies());
    // The count alone would not show a folder walked twice, since a file met again is refused as a
    // duplicate and the count stays at 2. The refusal would be named here.
    EXPECT_TRUE(MessageBoxes::RecordedForTests().isEmpty())
        << MessageBoxes::RecordedForTests().join(", ").toStdString();
    MessageBoxes::SetRecordingForTests(false);
}

TEST_F(PlaylistAdd, AFolderAddedInTurnsAddsTheSameFilesInOrderWhileTheLoopTurns) {
    for (int file = 0; file < 6; ++file) {
        writeFile(QString("turns/%1.mov").arg(file), file + 1);
    }
    writeFile("turns/d/sub.mov", 10);
    const std::string path = folder.filePath("turns").toStdString();
    bool makeCurrent = false;
    PlaylistController* playlist = GetPlaylistController();
    playlist->AddFolder(path, "", makeCurrent, 0);
    // Names are copied out as strings because the controller is reset before the second run; they
    // are the order the run in turns has to reproduce.
    std::vector<std::string> inOneGo;
    for (unsigned int position = 0; position < playlist->GetNumberOfMovies(); ++position) {
        inOneGo.push_back(playlist->GetMoviePlaylistPosition(position)->name);
    }
    ASSERT_EQ(7u, inOneGo.size());

    ResetPlaylistControllerForTests();
    playlist = GetPlaylistController();
    makeCurrent = true;
    bool done = false;
    // One add a slice: each turn of the loop between them sees the playlist grow by one. The
    // tree is walked on a worker, so the call returns before the walk has found anything.
    playlist->AddFolderInTurns(
        path, "G", makeCurrent, [&done] { done = true; }, 0);
    // The flag is cleared before the call returns, although no file need have been added yet. The
    // request still holds inside the run: the first file is the current one at the end.
    EXPECT_FALSE(makeCurrent);
    EXPECT_LE(playlist->GetNumberOfMovies(), 1u);
    EXPECT_FALSE(done);
    // Collects the distinct playlist sizes seen between turns of the loop. Adding everything in
    // one turn would show at most 0 and 7, so three or more values prove that the loop ran between
    // adds.
    std::set<size_t> seen;
    QElapsedTimer clock;
    clock.start();
    // The time limit turns a run that never finishes into a failed assertion instead of a hang.
    while (!done && clock.elapsed() < 30000) {
        seen.insert(playlist->GetNumberOfMovies());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_TRUE(done);
    EXPECT_GE(seen.size(), 3u);
    std::vector<std::string> inTurns;
    for (unsigned int position = 0; position < playlist->GetNumberOfMovies(); ++position) {
        inTurns.push_back(playlist->GetMoviePlaylistPosition(position)->name);
    }
    EXPECT_EQ(inOneGo, inTurns);
    QString group = "G";
    EXPECT_EQ(7u, playlist->GetPlayListForGroup(group, true).size());
    EXPECT_EQ(inOneGo[0], playlist->GetMovie(current())->name);
}

//! Turns the event loop until `done` is set or the time is up.
bool turnUntil(const bool& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // `done` refers to the caller's variable, so a callback run by processEvents() ends the loop.
    // With a copy the loop would run until the time was up.
    while (!done && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Returns the flag and not whether time ran out, so a callback that arrives in the last turn
    // still counts.
    return done;
}

// Added in turns, a folder with links to itself and to the folder above is walked once, on
// the worker: each file is added once and no duplicate is named.
TEST_F(PlaylistAdd, AFolderWithLinksToItselfAddedInTurnsAddsEachFileOnce) {
    writeFile("loop/1.mov", 1);
    writeFile("loop/d/2.mov", 2);
    // Were the links followed, twenty of them at each level would multiply the walk with every
    // level of depth.
    for (int link = 0; link < 20; ++link) {
        ASSERT_TRUE(QFile::link(folder.filePath("loop"),
                                folder.filePath(QString("loop/self%1").arg(link))));
    }
    ASSERT_TRUE(QFile::link(folder.filePath("loop"), folder.filePath("loop/d/up")));
    GetApplicationState()->folderRecursionMaxDepth = 4;
    MessageBoxes::SetRecordingForTests(true);
    bool makeCurrent = false;
    bool done = false;
    GetPlaylistController()->AddFolderInTurns(folder.filePath("loop").toStdString(), "",
                                              makeCurrent, [&done] { done = true; });
    // The walk and the adds both finish while this turns the loop; counting the items before
    // `done` could see a playlist still being filled.
    ASSERT_TRUE(turnUntil(done, 30000));
    EXPECT_EQ(2u, GetPlaylistController()->GetNumberOfMovies());
    // As with the folder added in one go, a file reached a second time would leave its name here
    // and not in the count.
    EXPECT_TRUE(MessageBoxes::RecordedForTests().isEmpty())
        << MessageBoxes::RecordedForTests().join(", ").toStdString();
    MessageBoxes::SetRecordingForTests(false);
}

// Adds that last show a box naming the folder and what was done; its Cancel stops the adds
// left, keeps those made and runs `done`.
TEST_F(PlaylistAdd, ALongFolderAddShowsItsProgressAndStopsAtCancel) {
    constexpr int files = 400;
    for (int file = 0; file < files; ++file) {
        // A seed for each file keeps the 400 contents apart, so that refused duplicates can't be
        // the reason for a lower count.
        writeFile(QString("many/%1.mov").arg(file, 3, 10, QChar('0')), file + 1);
    }
    bool makeCurrent = false;
    bool done = false;
    PlaylistController* playlist = GetPlaylistController();
    // One add a turn, each turn followed by a pause: the adds last well over a second.
    playlist->AddFolderInTurns(
        folder.filePath("many").toStdString(), "", makeCurrent, [&done] { done = true; }, 0);
    QProgressDialog* box = nullptr;
    QElapsedTimer clock;
    clock.start();
    // Also ends when the adds finish before a box appears, so that case fails at once at the check
    // below and not after 30 seconds.
    while (!box && !done && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The controller's call does not hand out its box, so it is looked for among the
        // application's windows by type, visibility and title.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(window);
            if (progress && progress->isVisible() && progress->windowTitle() == "Add Folder") {
                box = progress;
            }
        }
    }
    ASSERT_NE(nullptr, box) << "no progress box";
    // If the adds were already over, cancelling would stop nothing and the counts below would
    // prove nothing.
    ASSERT_FALSE(done);
    // The label is set at the next turn after the box is made.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString label = box->labelText();
    // Only the start of the label is fixed, as the number after "added: " depends on timing. All
    // 400 files are already found, so the walk is over and the adds are what is still going on.
    EXPECT_TRUE(
        label.startsWith("Adding the folder 'many': folders read: 1, files found: 400, added: "))
        << label.toStdString();
    // Saving an image does not create missing folders, so the output folder is made first.
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(box->grab().save(QString(MIRELO_TEST_OUTPUT) + "/add-folder-progress.png"));
    box->cancel();
    ASSERT_TRUE(turnUntil(done, 10000));
    const size_t added = playlist->GetNumberOfMovies();
    // Both bounds matter: more than 0 shows that the adds already made are kept, fewer than 400
    // that the rest were dropped.
    EXPECT_GT(added, 0u);
    EXPECT_LT(added, static_cast<size_t>(files));
    bool later = false;
    // Keeps the event loop turning for another 300 ms; an add still queued after the cancel would
    // run in that time and raise the count.
    QTimer::singleShot(300, [&later] { later = true; });
    turnUntil(later, 5000);
    EXPECT_EQ(added, playlist->GetNumberOfMovies()) << "adds went on after the cancel";
}

TEST_F(PlaylistAdd, FlowMediaOnTheWebGetsAnEncryptedKeyAndItsOwnAccount) {
    // Switched on before the add, as the flow log is read further down.
    GetApplicationState()->shotgunEnableLogging = true;
    std::string path = "https://flow.example.com/files/v12.mov?AWSAccessKeyId=K&Signature=S";
    std::string name = "v12";
    std::string group;
    PlaylistController* playlist = GetPlaylistController();
    playlist->AddMovieForShotgun(path, name, group, 12, 3, 4, 1001);
    ASSERT_EQ(1u, playlist->GetNumberOfMovies());
    Movie* item = playlist->GetMoviePlaylistPosition(0);
    // The address the item stores keeps its path, but its signed query gives way to an 8-character
    // `key`. The signature stays in the item's own account, whose address the checks below read.
    const QUrl stored(QString::fromStdString(item->sourceFilePath));
    EXPECT_EQ("/files/v12.mov", stored.path());
    const QString key = QUrlQuery(stored).queryItemValue("key");
    EXPECT_EQ(8, key.size());
    EXPECT_FALSE(stored.query().contains("Signature"));
    ASSERT_TRUE(item->fileTransferAccount);
    EXPECT_TRUE(item->fileTransferAccount->url.query().contains("Signature"));
    EXPECT_TRUE(item->fileTransferAccount->encryptFileOnSave);
    EXPECT_EQ(1, item->fileTransferAccount->whocansave);
    EXPECT_EQ(12, item->shotgunVersionId);
    EXPECT_EQ(GetVexa()->senderId, item->shotgunOwnerId);

    // The Flow log names the media without its signature.
    const QString flowLog =
        mirelo::apptest::readTextFile(FileLog::GetLogFolder() + "/Mirelo Player/flow.txt");
    // The numbers are the sixth argument, 4, and then the version id, 12; the address is logged
    // without its query.
    EXPECT_TRUE(flowLog.contains("Playlist version added to Korvala: 4 12 v12 "
                                 "https://flow.example.com/files/v12.mov"))
        << flowLog.toStdString();
    EXPECT_FALSE(flowLog.contains("Signature"));

    // The same version again is refused with its name.
    playlist->AddMovieForShotgun(path, name, group, 12, 3, 4, 1001);
    EXPECT_EQ(1u, playlist->GetNumberOfMovies());
    // The box shows the version's name as passed in, not the file name v12.mov.
    EXPECT_EQ("v12", MessageBoxes::RecordedForTests().value(1).toStdString());
    EXPECT_TRUE(conflictLog().contains("**** Conflict found in AddMovieForShotgun ****"));
}

TEST_F(PlaylistAdd, TrackingServiceVersionsAreAddedOnceAndSamePathsIgnored) {
    const std::string file = writeFile("ovr/plate.mov", 9);
    std::string path = file;
    std::string name = "project/shot/plate";
    std::string version = "v-1";
    std::string other = "v-2";
    std::string review, list, extra;
    OrvaneMetaData meta;
    meta.frameRate = 23.976F;
    PlaylistController* playlist = GetPlaylistController();
    playlist->AddMovieForOrvane(path, name, version, review, list, extra, false, meta);
    ASSERT_EQ(1u, playlist->GetNumberOfMovies());
    // The item takes the last part of the slash-separated name, while the refusal below shows the
    // name in full.
    EXPECT_EQ("plate", playlist->GetMoviePlaylistPosition(0)->name);
    // Exact comparison of floats works here because the rate is carried over from the metadata,
    // not calculated.
    EXPECT_EQ(23.976F, playlist->GetMoviePlaylistPosition(0)->sequenceFrameRate);

    playlist->AddMovieForOrvane(path, name, version, review, list, extra, false, meta);
    EXPECT_EQ("project/shot/plate", MessageBoxes::RecordedForTests().value(1).toStdString());
    // Emptied so that the check for no boxes below speaks for the next add alone.
    MessageBoxes::RecordedForTests().clear();
    // Another version id with the path of an existing item: nothing is added, but unlike the
    // repeated version it is passed over without a box.
    playlist->AddMovieForOrvane(path, name, other, review, list, extra, false, meta);
    EXPECT_EQ(1u, playlist->GetNumberOfMovies());
    EXPECT_TRUE(MessageBoxes::RecordedForTests().isEmpty());
}

TEST_F(PlaylistAdd, TheResolverScriptGetsItsValuesAsData) {
    ApplicationState* state = GetApplicationState();
    state->orvaneUrl = "https://orvane.example.com";
    // The quote and the backslash would end or alter a string literal if the key were pasted into
    // the script's text, so they show whether it arrives unchanged as a value.
    state->orvaneApiKey = "secret\"key\\";
    state->orvaneUser = "ann";
    std::string component = "c\"1", version = "v1", review = "r1", list = "l1", resource = "res",
                name = "shot";
    GetPlaylistController()->AddLocalMovieForOrvane(component, version, review, list, resource,
                                                    name, true);
    // The call queues one script, and the test reads that entry: its text and its arguments are
    // held apart.
    ASSERT_EQ(1u, GetScriptDialog()->queued.size());
    const ScriptDialog::QueuedScript& script = GetScriptDialog()->queued[0];
    EXPECT_FALSE(script.text.contains("secret"));
    const QJsonObject& values = script.arguments;
    EXPECT_EQ("secret\"key\\", values["apiKey"].toString());
    EXPECT_EQ("c\"1", values["componentId"].toString());
    EXPECT_EQ("https://orvane.example.com", values["orvaneUrl"].toString());
    EXPECT_EQ("ann", values["apiUser"].toString());
    EXPECT_TRUE(values["makeActive"].toBool());
    // Six strings and the flag from the call, plus the address, key and user from the application
    // state, make ten.
    EXPECT_EQ(10, values.size());
}

} // namespace

// Names that are not UTF-8, of files and of sub-folders, are walked and added by their bytes.
TEST_F(PlaylistAdd, AFolderAddsFilesWhoseNamesAreNotUtf8ByTheirBytes) {
    const std::string top = folder.filePath("names").toStdString();
    // The bytes FF and FE occur nowhere in valid UTF-8, and E9 in the folder's name below would
    // need continuation bytes after it. A hex escape takes in every hex digit that follows, so the
    // characters after these must not be such digits.
    const std::string odd = top + "/a-\xff\xfe.mov";
    const std::string inOddFolder = top + "/d\xe9/c.mov";
    std::filesystem::create_directories(top + "/d\xe9");
    int seed = 0;
    for (const std::string& path : {odd, top + "/b.mov", inOddFolder}) {
        // Each file is filled with its own letter, 'a', 'b' and 'c' in turn, so none is a
        // duplicate. The stream is a temporary, closed at the end of the statement, so the file is
        // complete before the folder is added.
        std::ofstream(path, std::ios::binary) << std::string(4096, static_cast<char>('a' + seed++));
    }
    bool makeCurrent = false;
    PlaylistController* playlist = GetPlaylistController();
    playlist->AddFolder(top, "", makeCurrent, 0);
    ASSERT_EQ(3u, playlist->GetNumberOfMovies());
    // The full path is compared byte for byte; a name that had gone through a text conversion
    // would come back with other bytes in place of the odd ones.
    EXPECT_EQ(odd, playlist->GetMoviePlaylistPosition(0)->filePath);
    EXPECT_EQ(top + "/b.mov", playlist->GetMoviePlaylistPosition(1)->filePath);
    EXPECT_EQ(inOddFolder, playlist->GetMoviePlaylistPosition(2)->filePath);
    EXPECT_FALSE(playlist->GetMoviePlaylistPosition(0)->hash.empty()) << "the file was not read";
    // Qt's removal of the test's folder would not see these names.
    std::filesystem::remove_all(top);
}
