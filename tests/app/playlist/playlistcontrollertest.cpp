/*
 * Tests the playlist's model with no view on screen: ids, lookups, stepping, filtering, sorting,
 * reordering, removal and locks. A test fills the controller behind GetPlaylistController(), edits
 * records in place through the pointers it returns, then reads ids or whole orders back. Comparing
 * complete id vectors means a lost, doubled or misplaced item fails as well as a wrong sort. Where
 * a result also depends on the sync session, the current item or the colour profiles, that shared
 * state is set before the call that reads it.
 */
#include "tests/app/playlist/playlisttestsupport.h"

namespace {

using Ids = std::vector<unsigned int>;

class PlaylistModel : public PlaylistTest {
protected:
    //! Items that need not exist on disk, named as given, in this order.
    Ids makeItems(const std::vector<std::string>& names) {
        Ids ids;
        for (const std::string& name : names) {
            // The word serves as the name and as the end of the path; the shared "/nowhere/"
            // contains no search term used below, so a match can come only from the word.
            ids.push_back(GetPlaylistController()->NewMovie("/nowhere/" + name, name)->id);
        }
        return ids;
    }
};

TEST_F(PlaylistModel, HandsOutIdsThatNeverComeBackWithinARun) {
    PlaylistController* playlist = GetPlaylistController();
    EXPECT_EQ(1u, playlist->NextValidMovie());
    playlist->AddMovie(new Movie(3, "/a"), true);
    playlist->AddMovie(new Movie(7, "/b"), true);
    // One above the highest id so far, 7 + 1, and not the free 4 between the two items.
    EXPECT_EQ(8u, playlist->NextValidMovie());
    playlist->RemoveMovie(7, false);
    // A new item must not take the removed item's id (its cached stills and notes).
    EXPECT_EQ(8u, playlist->NextValidMovie());
    playlist->RemoveMovie(3, false);
    // The list is empty now, yet counting does not restart at 1. Asking does not use an id up
    // either: 8 is answered again and again until the add below takes it.
    EXPECT_EQ(8u, playlist->NextValidMovie());
    EXPECT_EQ(8, add("/nowhere/c.mov"));
}

TEST_F(PlaylistModel, MissingIdsAndPositionsAnswerTheEmptyRecord) {
    const Ids ids = makeItems({"a", "b"});
    PlaylistController* playlist = GetPlaylistController();
    // The lookup by id answers a record even when nothing is found, so callers test its id;
    // GetMoviePtr answers null instead.
    EXPECT_EQ(MovieIndex_Invalid, playlist->GetMovie(999u)->id);
    EXPECT_EQ(nullptr, playlist->GetMoviePtr(999u));
    EXPECT_EQ(MovieIndex_Invalid, playlist->GetMoviePlaylistPosition(-1)->id);
    EXPECT_EQ(MovieIndex_Invalid, playlist->GetMoviePlaylistPosition(2)->id);
    EXPECT_EQ(ids[1], playlist->GetMoviePlaylistPosition(1)->id);
    EXPECT_EQ(1u, playlist->GetPlayListPositionForMovieIndex(ids[1]));
    EXPECT_EQ(MovieIndex_Invalid, playlist->GetPlayListPositionForMovieIndex(999u));

    // An empty path finds the first item without a local file, not the empty record.
    std::string none;
    Movie* downloading = playlist->GetMovie(ids[0]);
    downloading->filePath.clear();
    EXPECT_EQ(ids[0], playlist->GetMovie(none)->id);
    std::string missing = "/nowhere/zzz";
    EXPECT_EQ(MovieIndex_Invalid, playlist->GetMovie(missing)->id);
}

TEST_F(PlaylistModel, LooksUpServiceIdentifiersAndPendingAdds) {
    const Ids ids = makeItems({"a", "b"});
    PlaylistController* playlist = GetPlaylistController();
    playlist->GetMovie(ids[1])->mireloAssetId = "asset";
    playlist->GetMovie(ids[1])->shotgunVersionId = 12;
    playlist->GetMovie(ids[0])->orvaneAssetVersionId = "ovr";
    std::string asset = "asset";
    std::string empty;
    std::string ovr = "ovr";
    EXPECT_EQ(ids[1], playlist->MovieForMireloAssetId(asset));
    // The other item was given no asset id; an empty key must not match it and pass for a find.
    EXPECT_EQ(MovieIndex_Invalid, playlist->MovieForMireloAssetId(empty));
    EXPECT_EQ(ids[1], playlist->GetMovieForShotgunVersionId(12)->id);
    EXPECT_EQ(MovieIndex_Invalid, playlist->GetMovieForShotgunVersionId(-1)->id);
    EXPECT_TRUE(playlist->MovieExistForOrvaneAssetVersionId(ovr));
    EXPECT_FALSE(playlist->MovieExistForMireloAssetId(empty));

    // A pending add of the sync session counts as existing.
    GetVexa()->inSession = true;
    PlaylistController::AddMovieArgs args("/nowhere/pending.mov");
    args.shotgunVersionId = 77;
    // In a session the add is only held as pending: it answers -1 instead of an id, so the lookups
    // below have to search the held adds too.
    EXPECT_EQ(-1, playlist->AddMovie(args));
    EXPECT_TRUE(playlist->MovieExistForShotgunVersion(77));
    EXPECT_TRUE(playlist->HasMovieForShotgunVersionId(77));
    EXPECT_FALSE(playlist->MovieExistForShotgunVersion(-1));

    // Removed items are remembered until the playlist is empty.
    GetVexa()->inSession = false;
    playlist->RemoveMovie(ids[1], false);
    EXPECT_TRUE(playlist->MovieDidExistForMireloAssetId(asset));
    EXPECT_TRUE(playlist->MovieDidExistForShotgunVersion(12));
    // Taking out the last item empties the playlist, and with it goes the memory of the items
    // removed earlier.
    playlist->RemoveMovie(ids[0], false);
    EXPECT_FALSE(playlist->MovieDidExistForMireloAssetId(asset));
    EXPECT_TRUE(playlist->GetRemovedMovies().empty());
}

TEST_F(PlaylistModel, StepsThroughThePlaylistOrTheActiveGroup) {
    const Ids ids = makeItems({"a", "b", "c"});
    PlaylistController* playlist = GetPlaylistController();
    struct Case {
        unsigned int from;
        bool wrap;
        unsigned int next;
        unsigned int previous;
    };
    const unsigned int none = MovieIndex_Invalid;
    // Wrapping matters only at the ends: with it, "c" comes before "a" and "a" comes after "c". An
    // unknown id such as 999 has no neighbour even with wrapping.
    for (const Case& c : std::vector<Case>{{ids[0], false, ids[1], none},
                                           {ids[0], true, ids[1], ids[2]},
                                           {ids[2], false, none, ids[1]},
                                           {ids[2], true, ids[0], ids[1]},
                                           {999u, true, none, none}}) {
        EXPECT_EQ(c.next, playlist->GetNextMovieIndexInPlayList(c.from, c.wrap)) << c.from;
        EXPECT_EQ(c.previous, playlist->GetPreviousMovieIndexInPlayList(c.from, c.wrap)) << c.from;
    }

    // A one-item list: next never wraps onto the item, previous does.
    QString solo = "solo";
    playlist->AddGroup(solo);
    playlist->AddMovieToGroup(solo, ids[1]);
    playlist->SetActiveGroup(solo);
    EXPECT_EQ(none, playlist->GetNextMovieIndexInPlayList(ids[1], true));
    EXPECT_EQ(ids[1], playlist->GetPreviousMovieIndexInPlayList(ids[1], true));
    // An item outside the active group steps to the group's first item, either way.
    EXPECT_EQ(ids[1], playlist->GetNextMovieIndexInPlayList(ids[0], false));
    EXPECT_EQ(ids[1], playlist->GetPreviousMovieIndexInPlayList(ids[0], false));
}

TEST_F(PlaylistModel, SearchTermsAreAlternativesInTermOrder) {
    const Ids ids = makeItems({"Xb", "abcd", "b1"});
    PlaylistController* playlist = GetPlaylistController();
    QList<QString> terms{"ABC", "b"};
    // "ABC" matches "abcd" whatever the case and puts it first. "b" then adds "Xb" and "b1" in
    // playlist order; "abcd" contains it too but is not listed twice.
    EXPECT_EQ((Ids{ids[1], ids[0], ids[2]}), playlist->GetPlaylist(terms, false));

    // Asset-service items hide, except local files being published.
    playlist->GetMovie(ids[0])->mireloAssetId = "asset";
    playlist->GetMovie(ids[2])->mireloAssetId = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_1";
    playlist->GetMovie(ids[2])->mireloPublishing = true;
    QList<QString> none;
    // No terms means no text filter, so just the hiding flag acts: ids[0] goes, ids[1] has no
    // asset id and stays, and ids[2] stays because it is being published.
    EXPECT_EQ((Ids{ids[1], ids[2]}), playlist->GetPlaylist(none, true));
    EXPECT_EQ(ids, playlist->GetPlaylist(none, false));
}

TEST_F(PlaylistModel, SortsFlipDirectionAndTakeInItemsOutsideTheOrder) {
    const Ids ids = makeItems({"b", "c", "a"});
    PlaylistController* playlist = GetPlaylistController();
    Movie* hidden = new Movie(playlist->NextValidMovie(), "/nowhere/d", "d");
    // With false the record is stored but gets no place in the order; the sort still has to bring
    // it in.
    playlist->AddMovie(hidden, false);
    playlist->SortOnName();
    EXPECT_EQ((Ids{ids[2], ids[0], ids[1], hidden->id}), playlist->GetPlaylistOrder());
    playlist->SortOnName();
    EXPECT_EQ((Ids{hidden->id, ids[1], ids[0], ids[2]}), playlist->GetPlaylistOrder());

    // Name and status share the direction: this status sort is ascending again.
    playlist->GetMovie(ids[0])->SetHash("h"); // status 0
    playlist->GetMovie(ids[1])->SetHash("h");
    playlist->GetMovie(ids[1])->viewed = true;      // status 1
    playlist->GetMovie(ids[2])->downloading = true; // status 3
    // d has no hash: status 4.
    playlist->SortOnStatus();
    // All four statuses differ, 0, 1, 3 and 4, so only one ascending order is right; had the
    // direction not flipped a third time, d would lead.
    EXPECT_EQ((Ids{ids[0], ids[1], ids[2], hidden->id}), playlist->GetPlaylistOrder());
}

TEST_F(PlaylistModel, ReordersAndDropsItemsFromTheOrder) {
    PlaylistController* playlist = GetPlaylistController();
    for (const unsigned int id : {1u, 2u, 3u, 5u}) {
        playlist->AddMovie(new Movie(id, "/p" + std::to_string(id)), true);
    }
    Ids order{5, 2};
    // A partial order is enough: 5 and 2 lead as listed, and the unnamed 1 and 3 follow in the
    // order they had.
    playlist->SetPlaylist(order);
    EXPECT_EQ((Ids{5, 2, 1, 3}), playlist->GetPlaylistOrder());

    // A removed member leaves every sequence item.
    playlist->GetMovie(3u)->sequenceMembers = {2, 5};
    // This takes 2 out of the order and out of the sequences but keeps its record, which is why it
    // comes back in the last check.
    playlist->RemoveMovieFromPlaylist(2);
    EXPECT_EQ((Ids{5, 1, 3}), playlist->GetPlaylistOrder());
    EXPECT_EQ((Ids{5}), playlist->GetMovie(3u)->sequenceMembers);

    playlist->RemoveMovieFromMovielist(1);
    playlist->ValidatePlaylist();
    EXPECT_EQ((Ids{5, 3}), playlist->GetPlaylistOrder());
    // The order is rebuilt from the stored records, not from the current order: 2 returns, while 1
    // has no record left.
    playlist->SetOriginalPlaylistOrder();
    EXPECT_EQ((Ids{2, 3, 5}), playlist->GetPlaylistOrder());
}

TEST_F(PlaylistModel, ListsEachFlowPlaylistOnce) {
    const Ids ids = makeItems({"a", "b", "c", "d"});
    PlaylistController* playlist = GetPlaylistController();
    for (int i = 0; i < 3; ++i) {
        playlist->GetMovie(ids[i])->shotgunProjectId = 4;
        playlist->GetMovie(ids[i])->shotgunPlaylistId = 9;
    }
    playlist->GetMovie(ids[3])->shotgunPlaylistId = 10; // no project: left out
    const auto lists = playlist->GetShotgunPlayLists();
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(4, lists[0].projectId);
    EXPECT_EQ(9, lists[0].playlistId);

    ShotgunSequence sequence;
    sequence.id = 31;
    ShotgunShot shot;
    shot.id = 5;
    shot.name = "shot5";
    sequence.shots = {shot};
    playlist->GetMovie(ids[1])->shotgunSequence = sequence;
    EXPECT_EQ(31, playlist->GetShotgunSequenceForShotId(5)->id);
    // As a sequence id, -1 means any sequence, so shot 5 is found in 31; naming 32 limits the
    // search to a sequence that does not hold it.
    EXPECT_TRUE(playlist->ShotgunShotInPlaylist(-1, 5));
    EXPECT_FALSE(playlist->ShotgunShotInPlaylist(32, 5));
    EXPECT_EQ("shot5", playlist->GetShotgunShotForShotId(31, 5)->name);
    // A miss answers a record with id -1, not null, so the result can be dereferenced but its id
    // has to be checked.
    EXPECT_EQ(-1, playlist->GetShotgunShotForShotId(-1, 6)->id);
    EXPECT_EQ(-1, playlist->GetShotgunSequence(99)->id);
}

TEST_F(PlaylistModel, ResetsMissingColourProfilesAndReloadsOnlyForTheCurrentItem) {
    const Ids ids = makeItems({"a", "b"});
    PlaylistController* playlist = GetPlaylistController();
    playlist->GetMovie(ids[0])->colour.ocioProfile = "gone";
    playlist->GetMovie(ids[1])->colour.ocioProfile = "kept";
    // The colour controller knows "Default" and "kept"; loading "Default" sets its LUT path.
    OcioController* colours = GetOcioController();
    colours->profiles.clear();
    for (const char* name : {"Default", "kept"}) {
        OCIOProfile profile;
        profile.name = name;
        colours->profiles.push_back(profile);
    }
    const std::string lut = "/luts/look.cube";
    // The path serves as a marker: loading "Default" would replace it, so an unchanged value shows
    // that nothing was loaded.
    colours->lutPath = lut;

    // The current item's profile is known, so the other item's is corrected in its record alone.
    GetMediaController()->currentMovieId = ids[1];
    playlist->ValidateOcioProfiles();
    EXPECT_EQ("Default", playlist->GetMovie(ids[0])->colour.ocioProfile);
    EXPECT_EQ("kept", playlist->GetMovie(ids[1])->colour.ocioProfile);
    EXPECT_EQ(lut, colours->lutPath) << "no profile was loaded";

    playlist->GetMovie(ids[0])->colour.ocioProfile = "gone";
    GetMediaController()->currentMovieId = ids[0];
    playlist->ValidateOcioProfiles();
    EXPECT_EQ("Default", playlist->GetMovie(ids[0])->colour.ocioProfile);
    EXPECT_TRUE(colours->lutPath.empty()) << "the current item's profile became Default";
}

TEST_F(PlaylistModel, LockCountsOutstandingLocks) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    playlist->Lock();
    // Locks nest: two calls need two releases before the count is back at 0.
    EXPECT_EQ(2, playlist->GetLockCount());
    playlist->UnLock();
    playlist->UnLock();
    EXPECT_EQ(0, playlist->GetLockCount());
}

} // namespace
