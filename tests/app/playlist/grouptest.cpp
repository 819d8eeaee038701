/*
 * Checks how the playlist controller keeps groups: which names and members it accepts, how groups
 * and members are ordered, how a search picks members and how a group is written to and read from
 * a session. Every test starts with the whole-playlist group followed by A, B and C. Groups store
 * plain movie ids, and several lists contain ids without a movie to show where these are kept and
 * where they drop out. Steps within a test build on each other, so their order matters.
 */
#include "tests/app/playlist/playlisttestsupport.h"

#include "app/dialogs/translationstrings.h"

#include <QJsonArray>

namespace {

using Ids = std::vector<unsigned int>;

class PlaylistGroups : public PlaylistTest {
protected:
    void SetUp() override {
        PlaylistTest::SetUp();
        playlist = GetPlaylistController();
        // The whole-playlist group survives this call, so the list reads All Files, A, B, C after
        // the additions.
        playlist->RemoveAllGroups();
        for (const char* name : {"A", "B", "C"}) {
            ASSERT_TRUE(playlist->AddGroup(name));
        }
    }
    std::vector<std::string> names() { return playlist->GetGroupNames(); }

    PlaylistController* playlist = nullptr;
    QString all = TranslationStrings::GetAllFilesString();
    QString a = "A";
    QString b = "B";
    QString c = "C";
};

TEST_F(PlaylistGroups, RefusesRenamesThatWouldBreakTheGroupList) {
    playlist->SetActiveGroup(a);
    struct Case {
        QString from;
        QString to;
    };
    // In order: a name in use, an empty one, three that start with white space (the last a
    // no-break space), the whole-playlist name, the unchanged name and a group that does not
    // exist.
    for (const Case& r : std::vector<Case>{{"A", "B"},
                                           {"A", ""},
                                           {"A", " A2"},
                                           {"A", "\tA2"},
                                           {"A", QString(QChar(0x00A0)) + "A2"},
                                           {"A", all},
                                           {"A", "A"},
                                           {"Z", "Y"},
                                           // The whole-playlist group cannot be renamed.
                                           {all, "Everything"}}) {
        EXPECT_FALSE(playlist->RenameGroup(r.from, r.to)) << r.to.toStdString();
    }
    EXPECT_EQ((std::vector<std::string>{"All Files", "A", "B", "C"}), names());
    // A is the active group, so the active name has to follow the rename.
    EXPECT_TRUE(playlist->RenameGroup(a, "A2"));
    EXPECT_EQ("A2", playlist->GetActiveGroup());
    EXPECT_FALSE(playlist->AddGroup(b));
}

TEST_F(PlaylistGroups, KeepsMembersOutOfTheWholePlaylistGroup) {
    const unsigned int id = playlist->NewMovie("/nowhere/x")->id;
    EXPECT_FALSE(playlist->AddMovieToGroup(all, id));
    EXPECT_FALSE(playlist->RemoveMovieFromGroup(all, id));
    EXPECT_FALSE(playlist->SetNewMovieListForGroup(all, {id}));
    EXPECT_FALSE(playlist->UpdateMovieListOrderForGroup(all, {id}));
    EXPECT_TRUE(playlist->IsBuiltInGroup(all));
    EXPECT_FALSE(playlist->IsBuiltInGroup(a));
    // The invalid index, a movie already in the group, a group the movie is not in and an unknown
    // group are each refused with false.
    EXPECT_FALSE(playlist->AddMovieToGroup(a, MovieIndex_Invalid));
    EXPECT_TRUE(playlist->AddMovieToGroup(a, id));
    EXPECT_FALSE(playlist->AddMovieToGroup(a, id));
    EXPECT_FALSE(playlist->RemoveMovieFromGroup(b, id));
    QString missing = "missing";
    EXPECT_FALSE(playlist->AddMovieToGroup(missing, id));
}

TEST_F(PlaylistGroups, EditsMemberListsAsTheTablesAndPanelAskFor) {
    ASSERT_TRUE(playlist->SetNewMovieListForGroup(a, {1, 2, 3}));
    // The ids given come first and the remaining members keep their order behind them: 1, 2, 3
    // with 3, 9 becomes 3, 9, 1, 2. An id that was no member, here 9, joins the group.
    ASSERT_TRUE(playlist->UpdateMovieListOrderForGroup(a, {3, 9}));
    EXPECT_EQ((Ids{3, 9, 1, 2}), playlist->GetGroup(a)->movieIds);

    playlist->SetNewMovieListForGroup(c, {5});
    playlist->SetNewMovieListForGroup(b, {4});
    playlist->AddMovieToGroup(a, 5);
    EXPECT_EQ((std::vector<QString>{"A", "C"}), playlist->GetGroupsForMovie(5));
    // Returns the groups the movie was taken out of, in group order.
    EXPECT_EQ((std::vector<QString>{"A", "C"}), playlist->RemoveMovieFromAllGroups(5));
    EXPECT_TRUE(playlist->GetGroupsForMovie(5).empty());

    // Positions in the playlist order: only 7 is in the playlist, at position 2.
    for (int i = 0; i < 8; ++i) {
        // Makes ids 5 to 12, but only the first three pass true and take a place in the playlist
        // order.
        playlist->AddMovie(new Movie(static_cast<unsigned int>(i + 5), "/p"), i < 3);
    }
    // Order now [5, 6, 7]; put 7 at position 2, 4 is no item.
    QString group = "P";
    playlist->AddGroup(group);
    playlist->SetNewMovieListForGroup(group, {4, 7});
    // With true, members without a place are left out; with false they stay in the list and get
    // position -1.
    EXPECT_EQ((std::vector<int>{2}), playlist->GetPlayListPostionsForGroup(group, true));
    EXPECT_EQ((std::vector<int>{-1, 2}), playlist->GetPlayListPostionsForGroup(group, false));
    EXPECT_EQ((Ids{7}), playlist->GetPlayListForGroup(group, true));
    EXPECT_EQ((Ids{4, 7}), playlist->GetPlayListForGroup(group, false));
}

TEST_F(PlaylistGroups, ReordersStepsAndSortsGroups) {
    playlist->SetActiveGroup(a);
    // The unknown Z and the second C are ignored. Groups not named, All Files and B, follow in
    // their former order, and the active group is cleared although A still exists.
    playlist->SetGroupOrder({"C", "A", "Z", "C"});
    EXPECT_EQ((std::vector<std::string>{"C", "A", "All Files", "B"}), names());
    EXPECT_TRUE(playlist->GetActiveGroup().isEmpty());

    struct Step {
        QString from;
        QString next;
        QString previous;
    };
    // The order is C, A, All Files, B and both directions wrap around, so B is followed by C. An
    // empty name steps as if from C, the first group; an unknown one gives the first group as next
    // and the last as previous.
    for (const Step& s : std::vector<Step>{
             {"C", "A", "B"}, {"B", "C", "All Files"}, {"", "A", "B"}, {"Z", "C", "B"}}) {
        EXPECT_EQ(s.next, playlist->GetNextGroupNameInPlaylist(s.from)) << s.from.toStdString();
        EXPECT_EQ(s.previous, playlist->GetPreviousGroupNameInPlaylist(s.from))
            << s.from.toStdString();
    }

    playlist->AddGroup("b2");
    playlist->SortGroups(true);
    // Case is ignored: b2 stands between B and C, where a plain character comparison would put it
    // last. The whole-playlist group is sorted like the others.
    EXPECT_EQ((std::vector<std::string>{"A", "All Files", "B", "b2", "C"}), names());
    playlist->SortGroups(false);
    EXPECT_EQ((std::vector<std::string>{"C", "b2", "B", "All Files", "A"}), names());

    playlist->RemoveGroup(b);
    playlist->RemoveGroup("Z");
    // Five groups less B; removing the unknown Z changes nothing.
    EXPECT_EQ(4u, playlist->GetNumberOfGroups());
}

TEST_F(PlaylistGroups, SearchesAGroupsMembersTermByTerm) {
    const unsigned int x = playlist->NewMovie("/n/x", "Xb")->id;
    const unsigned int y = playlist->NewMovie("/n/y", "abcd")->id;
    const unsigned int z = playlist->NewMovie("/n/z", "b1")->id;
    playlist->SetNewMovieListForGroup(a, {x, y, z, 99});
    QList<QString> terms{"abc", "B"};
    // Matches are collected term by term, ignoring case: "abc" finds y, then "B" finds x and z.
    // The name of y contains a b as well, but y is listed once. The id 99 has no movie and drops
    // out.
    EXPECT_EQ((Ids{y, x, z}), playlist->GetPlayListForGroup(a, terms, true));
    QList<QString> none;
    // Without terms the members come back in their own order.
    EXPECT_EQ((Ids{x, y, z}), playlist->GetPlayListForGroup(a, none, true));
}

TEST_F(PlaylistGroups, WritesAndResolvesTheSessionForm) {
    Movie* first = playlist->NewMovie("/n/first");
    first->groupUUID = "uuid-1";
    first->SetHash("hash-1");
    Movie* second = playlist->NewMovie("/n/second");
    second->groupUUID = "uuid-2";
    playlist->SetNewMovieListForGroup(a, {first->id, 999, second->id});
    QJsonObject json;
    playlist->GetGroup(a)->saveSessionWrite(json);
    EXPECT_EQ("A", json["name"].toString());
    // The id 999 has no movie and is written as an empty string, so the entries after it keep
    // their positions.
    EXPECT_EQ((QStringList{"uuid-1", "", "uuid-2"}),
              json["movieUUIDList"].toVariant().toStringList());

    // A UUID of an item already a member stays stored; others resolve.
    Group group;
    json["movieUUIDList"] = QJsonArray{"uuid-2", "uuid-1", "uuid-x"};
    // A member set beforehand shows that reading a session clears the old list.
    group.movieIds = {5};
    group.saveSessionRead(json);
    EXPECT_TRUE(group.movieIds.empty());
    group.movieIds = {second->id};
    // True because uuid-1 was resolved. The second call finds nothing more to resolve and returns
    // false.
    EXPECT_TRUE(group.resolveUUIDList());
    EXPECT_EQ((Ids{second->id, first->id}), group.movieIds);
    EXPECT_EQ((std::vector<std::string>{"uuid-2", "uuid-x"}), group.movieUUIDList);
    EXPECT_FALSE(group.resolveUUIDList());

    Group legacy;
    legacy.saveSessionRead(QJsonObject{{"name", "L"}, {"movieHashList", QJsonArray{"hash-1"}}});
    // This form names its members by file hash instead of UUID, and a separate call turns the
    // hashes into ids.
    EXPECT_TRUE(legacy.resolveLegacyHashes());
    EXPECT_EQ((Ids{first->id}), legacy.movieIds);
}

} // namespace
