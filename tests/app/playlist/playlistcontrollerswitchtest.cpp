/*
 * Tests what happens around the current item: switching to another, removing items, clearing the
 * playlist and ending a session. A switch stores the frame of the item being left, loads the
 * target at its own stored frame and may drop asset-service items. A removal also has to reach the
 * groups, notes, upload queue, colour profiles and compare item that refer to the item. In a
 * session the switch is only sent to the server and the local current item stays. The first item
 * added becomes current, and many tests start from that.
 */
#include "tests/app/playlist/playlisttestsupport.h"

#include "app/dialogs/timecodedialog.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QSpinBox>

#include <engine/timeline/CompareOptions.h>

namespace {

using Ids = std::vector<unsigned int>;

class PlaylistSwitch : public PlaylistTest {
protected:
    void SetUp() override {
        PlaylistTest::SetUp();
        playlist = GetPlaylistController();
    }

    // An item whose path has no file behind it; it can still become current. The cast expects a
    // real id, and AddMovie returns -1 in a session, so items have to be added before inSession is
    // set.
    unsigned int item(const std::string& name, const std::string& assetId = std::string()) {
        PlaylistController::AddMovieArgs args("/nowhere/" + name);
        args.mireloAssetId = assetId;
        return static_cast<unsigned int>(playlist->AddMovie(args));
    }

    //! An item with a local file, which the media controller opens.
    unsigned int file(const QString& name, const std::string& assetId = std::string()) {
        PlaylistController::AddMovieArgs args(writeFile(name + ".pdf", ++seed));
        args.mireloAssetId = assetId;
        return static_cast<unsigned int>(playlist->AddMovie(args));
    }

    //! Moves the open media of the current item to a frame.
    static void showFrame(int frame) {
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_NE(nullptr, GetMediaController()->currentMedia);
        GetMediaController()->currentMedia->Media_SetCurrentFrameIndex(frame);
    }

    PlaylistController* playlist = nullptr;
    int seed = 0;
};

TEST_F(PlaylistSwitch, DoesNothingForTheCurrentOrAnUnknownItem) {
    const unsigned int a = file("a");
    // Adding the first item already made it current, so earlier loads are dropped and only those
    // caused by the two calls below would show.
    loads.clear();
    TimeCodeDialog timeCode;
    // Changed after the dialog was built, so its hours box can only show 3 if something refreshes
    // it; staying at 0 proves that the switch returned early.
    playlist->GetMovie(a)->timecodeOffset.hours = 3;
    playlist->ChangeToMovie(a);
    playlist->ChangeToMovie(999);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(0, timeCode.hoursBox()->value()) << "the timecode dialog is not refreshed";
    EXPECT_EQ(a, current());
}

TEST_F(PlaylistSwitch, LoadsTheTargetWhereItWasLeft) {
    const unsigned int a = file("a");
    const unsigned int b = file("b");
    playlist->GetMovie(b)->SetLastDisplayedFrame(17);
    playlist->GetMovie(b)->orvaneAssetVersionId = "version-b";
    // Only the open media of a moves to frame 5. The switch away has to copy that into a's record,
    // which is why a is loaded at 5 again on the way back, while b opens at its own 17.
    showFrame(5);
    // (What the media controller tells the tracking service's pages of the new item is tested
    // with the media controller's own scripts.)
    TimeCodeDialog timeCode;
    playlist->GetMovie(b)->timecodeOffset.hours = 2;
    playlist->ChangeToMovie(b);
    EXPECT_EQ(b, current());
    EXPECT_EQ((std::pair<unsigned int, int>(b, 17)), loads.back());
    EXPECT_EQ(2, timeCode.hoursBox()->value()) << "the timecode dialog shows the new item";
    EXPECT_EQ(5, playlist->GetMovie(a)->GetLastDisplayedFrame()) << "a was left at frame 5";
    playlist->ChangeToMovie(a);
    EXPECT_EQ((std::pair<unsigned int, int>(a, 5)), loads.back());
}

TEST_F(PlaylistSwitch, ALocalItemDropsTheAssetServiceItemsButPublishedOnes) {
    const unsigned int local = item("local.mov");
    const unsigned int asset = item("asset.mov", "asset");
    const unsigned int published = item("published.mov", "asset-p");
    playlist->GetMovie(published)->mireloPublishing = true;
    const unsigned int other = item("other.mov", "asset-2");
    playlist->ChangeToMovie(asset);
    ASSERT_EQ(asset, current());
    // Going to an item that has an asset id removes nothing, so all four are still there.
    EXPECT_EQ(4u, playlist->GetNumberOfMovies());
    // The target has no asset id, so asset and other are dropped. The published item has one too
    // but is kept for its mireloPublishing flag.
    playlist->ChangeToMovie(local);
    EXPECT_EQ(local, current());
    EXPECT_EQ((Ids{local, published}), playlist->GetPlaylistOrder());
    EXPECT_EQ(nullptr, playlist->GetMoviePtr(other));
}

TEST_F(PlaylistSwitch, RemovingTheCurrentItemUnloadsItWhileItsRecordStillExists) {
    const unsigned int a = file("a");
    const unsigned int b = file("b");
    ASSERT_EQ(a, current());
    showFrame(42);
    // The order inside the removal matters: the media must be closed while a can still be looked
    // up, or frame 42 would be written to the shared empty record and show up in every later use
    // of it.
    playlist->RemoveMovie(a, true);
    // The unload wrote its frame into the real record, not into the shared empty one.
    EXPECT_EQ(MovieIndex_Invalid, current());
    EXPECT_EQ(nullptr, GetMediaController()->currentMedia);
    // A removed record is kept on its own list as long as the playlist has other items, so its
    // last frame can still be read here.
    ASSERT_EQ(1u, playlist->GetRemovedMovies().size());
    EXPECT_EQ(42, playlist->GetRemovedMovies()[0]->GetLastDisplayedFrame());
    EXPECT_EQ(0, Movie::EmptyMovie()->GetLastDisplayedFrame());
    EXPECT_EQ((Ids{b}), playlist->GetPlaylistOrder());

    // Not current: nothing is unloaded. The last item empties the removed list.
    playlist->ChangeToMovie(b);
    const unsigned int c = file("c");
    playlist->RemoveMovie(c, false);
    EXPECT_EQ(b, current());
    EXPECT_NE(nullptr, GetMediaController()->currentMedia);
    playlist->RemoveMovie(b, false);
    EXPECT_TRUE(playlist->GetRemovedMovies().empty());
}

TEST_F(PlaylistSwitch, RemovingAnItemTidiesItsNeighbours) {
    const unsigned int a = item("a.mov");
    const unsigned int b = item("b.mov");
    QString group = "G";
    playlist->AddGroup(group);
    playlist->AddMovieToGroup(group, b);
    const unsigned int c = item("c.mov");
    playlist->GetMovie(a)->colour.ocioProfile = "temp";
    playlist->GetMovie(b)->colour.ocioProfile = "kept";
    playlist->GetMovie(c)->colour.ocioProfile = "temp";
    // Marks b as still downloading, so the removal below also runs for an item in that state.
    playlist->GetMovie(b)->downloading = true;
    // A temporary profile goes with the last item that uses it; a stored one stays.
    OcioController* colours = GetOcioController();
    for (const auto& [name, temporary] : {std::pair<const char*, bool>{"temp", true},
                                          std::pair<const char*, bool>{"kept", false}}) {
        OCIOProfile profile;
        profile.name = name;
        profile.temporary = temporary;
        colours->profiles.push_back(profile);
    }
    // The bulk uploader's queue holds a and b; the removed item leaves it.
    MireloBulkUploaderDialog uploader;
    for (const unsigned int id : {a, b}) {
        auto* entry = new FileUpload();
        entry->uploadMovieIndex = id;
        uploader.fileUploads.append(entry);
    }
    for (const unsigned int id : {a, b}) {
        auto* note = new DisplayStoreEntryNote;
        note->id = QString("note-%1").arg(id);
        note->movieId = id;
        note->frameNumber = 3;
        ASSERT_TRUE(GetDisplayStore()->AddNote(note));
    }
    // Everything tied to b goes: its queue entry, its note and its place in the group, while a's
    // entry and note remain. The kept profile survives although b was its only user, because it is
    // not temporary.
    playlist->RemoveMovie(b, false);
    ASSERT_EQ(1, uploader.fileUploads.size());
    EXPECT_EQ(a, uploader.fileUploads[0]->uploadMovieIndex);
    EXPECT_TRUE(GetDisplayStore()->GetNotes(b).empty());
    EXPECT_EQ(1u, GetDisplayStore()->GetNotes(a).size());
    EXPECT_TRUE(playlist->GetGroup(group)->movieIds.empty());
    EXPECT_TRUE(colours->HasOcioProfile("kept"));
    playlist->RemoveMovie(a, false);
    EXPECT_TRUE(colours->HasOcioProfile("temp")) << "the third item still uses it";
    // With a already gone, c is the last user of the temporary profile, so this removal takes the
    // profile away as well.
    playlist->RemoveMovie(c, false);
    EXPECT_FALSE(colours->HasOcioProfile("temp"));
    EXPECT_TRUE(colours->HasOcioProfile("kept"));
}

//! A compare back end that opens any path and remembers the paths it opened.
class RecordingBackEnd : public MediaNULL {
public:
    explicit RecordingBackEnd(std::vector<std::string>& opened)
        : opened(opened) {}
    bool Media_Open(const Media_Open_Args& args) override {
        // Always reporting success lets the compare side hold open media without decoding
        // anything.
        opened.push_back(args.path);
        return true;
    }
    // Refers to the test's own vector, which must outlive each back end that the factory makes.
    std::vector<std::string>& opened;
};

TEST_F(PlaylistSwitch, TheCompareItemFollowsAddsRemovalsAndTheClearedPlaylist) {
    CompareController* compare = GetCompareController();
    std::vector<std::string> opened;
    // The kind of back end asked for is ignored, so each compare open ends up in the same recorded
    // list.
    compare->SetBackEndFactory([&opened](CompareController::BackEnd) -> MediaBase* {
        return new RecordingBackEnd(opened);
    });
    const unsigned int a = file("a");
    // The first item added becomes the compare item too, and adding b and c later does not change
    // that.
    EXPECT_EQ(static_cast<int32_t>(a), compare->compareMovieId) << "the first item added is B";
    const unsigned int b = file("b");
    const unsigned int c = file("c");
    EXPECT_EQ(static_cast<int32_t>(a), compare->compareMovieId);

    vl::timeline::CompareOptions wipe;
    wipe.mode = vl::timeline::CompareMode::Wipe;
    compare->SetCompareOptions(true, false, wipe);
    compare->SetCurrentMovieIndex(b);
    ASSERT_NE(nullptr, compare->compareMedia);
    // Drops the paths opened so far, so the check after the removal sees exactly one open, that of
    // the replacement a.
    opened.clear();

    // Removing B closes it and opens the first item left in its place.
    playlist->RemoveMovie(b, true);
    EXPECT_EQ(static_cast<int32_t>(a), compare->compareMovieId);
    ASSERT_NE(nullptr, compare->compareMedia);
    EXPECT_EQ((std::vector<std::string>{movie(static_cast<int>(a))->filePath}), opened);
    // Item c is not being compared, so its removal leaves a in place. Only clearing the whole
    // playlist resets the id to -1 and closes the compare media.
    playlist->RemoveMovie(c, true);
    EXPECT_EQ(static_cast<int32_t>(a), compare->compareMovieId);

    playlist->ClearPlaylist();
    EXPECT_EQ(-1, compare->compareMovieId);
    EXPECT_EQ(nullptr, compare->compareMedia);
}

TEST_F(PlaylistSwitch, IntegrationRemovalsKeepSomethingCurrent) {
    const unsigned int a = item("a.mov");
    const unsigned int b = item("b.mov");
    const unsigned int c = item("c.mov");
    ASSERT_EQ(a, current());
    // Unlike RemoveMovie, which leaves nothing current, this picks another item when the current
    // one goes: b follows a. Once the last two are removed nothing is left to pick and the current
    // id becomes invalid.
    playlist->DeleteMoviesForIntegrationsUpdate({a});
    EXPECT_EQ(b, current());
    playlist->DeleteMoviesForIntegrationsUpdate({c, b});
    EXPECT_EQ(MovieIndex_Invalid, current());
    EXPECT_EQ(0u, playlist->GetNumberOfMovies());
}

TEST_F(PlaylistSwitch, InASessionTheServerMakesItemsCurrentAndHearsOfRemovals) {
    VexaSentRecorder sent;
    const unsigned int a = item("a.mov");
    const unsigned int b = item("b.mov");
    // Set after both adds, so they went straight into the playlist and sent no commands of their
    // own.
    GetVexa()->inSession = true;
    playlist->ChangeToMovie(b);
    // The switch only sends a request; a stays current here until the server answers.
    EXPECT_EQ(a, current());
    playlist->ClearPlaylist();
    // The status text the switch sets reaches the others too.
    EXPECT_EQ((std::vector<std::string>{"SvrSetActiveSyncObjectById", "SvrSetUserData",
                                        "SvrRemoveSyncObjectById", "SvrRemoveSyncObjectById",
                                        "SvrRemoveAllPlaylistGroups"}),
              sent.commands());
}

TEST_F(PlaylistSwitch, ClearingLeavesOnlyTheWholePlaylistGroup) {
    item("a.mov");
    item("b.mov");
    playlist->AddGroup("G");
    // Given a value so that the check below shows the clear forgetting it.
    GetApplicationState()->lastUsedSessionFilePath = "/s/session.mvs";
    playlist->ClearPlaylist();
    EXPECT_EQ(0u, playlist->GetNumberOfMovies());
    EXPECT_TRUE(playlist->GetRemovedMovies().empty());
    // The group G goes with the items, while the built-in group for the whole playlist remains.
    EXPECT_EQ((std::vector<std::string>{"All Files"}), playlist->GetGroupNames());
    EXPECT_TRUE(GetApplicationState()->lastUsedSessionFilePath.empty());
    EXPECT_EQ(MovieIndex_Invalid, current());
}

TEST_F(PlaylistSwitch, AVersionChangeInReviewSyncCarriesFlipsAndInOutPoints) {
    const unsigned int v1 = item("v1.mov", "asset");
    const unsigned int v2 = item("v2.mov", "asset");
    const unsigned int other = item("x.mov", "asset-x");
    Movie* source = playlist->GetMovie(v1);
    // The first item is current, so its flip and in/out points are what the switch has to carry
    // over. They must be read before v1 is removed, which happens in the same call.
    source->flipped = true;
    source->inPoint = 4;
    source->outPoint = 40;
    GetReviziz()->connected = true;
    playlist->ChangeToMovieAndRemoveOtherMireloMovies(v2);
    EXPECT_EQ(v2, current());
    Movie* target = playlist->GetMovie(v2);
    EXPECT_TRUE(target->flipped);
    EXPECT_EQ(4, target->inPoint);
    EXPECT_EQ(40, target->outPoint);
    // Both the unrelated asset and the older version of the same asset are gone, leaving v2 as the
    // only one of the three.
    EXPECT_EQ(nullptr, playlist->GetMoviePtr(other));
    EXPECT_EQ(nullptr, playlist->GetMoviePtr(v1));
}

TEST_F(PlaylistSwitch, SessionEndDropsAccountsOthersGave) {
    const unsigned int mine = item("a.mov");
    const unsigned int theirs = item("b.mov");
    QUrl url("https://files.example.com/b.mov");
    playlist->GetMovie(theirs)->SetUrlInFileTransferAccount(url);
    // Both items get the same account, so this flag is the only difference set up between them and
    // decides which one loses its account.
    playlist->GetMovie(theirs)->addedLocally = false;
    playlist->GetMovie(mine)->SetUrlInFileTransferAccount(url);
    playlist->ResetEncryptionPermissions();
    EXPECT_FALSE(playlist->GetMovie(theirs)->fileTransferAccount);
    EXPECT_TRUE(playlist->GetMovie(mine)->fileTransferAccount);
}

} // namespace
