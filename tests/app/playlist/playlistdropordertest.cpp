/*
 * Checks how a drag reorders the playlist, in two stages. PlaylistDropOrder works purely on lists:
 * from the shown ids, the selected rows and the drop row it gives the new order of the shown ids.
 * ApplyPlaylistDropOrder then writes such an order to the active group or, without one, to the
 * playlist, and in a sync session sends a single command for it.
 */
#include "tests/app/playlist/playlisttestsupport.h"

#include "app/playlist/playlistdroporder.h"
#include "tests/app/session/vexasentrecorder.h"

#include <vector>

namespace {

using Ids = std::vector<unsigned int>;

struct DropCase {
    const char* what;
    std::vector<int> selectedRows;
    int dropRow;
    Ids expected;
};

//! Ten rows showing items 10, 11, ... 19.
Ids tenRows() {
    Ids shown;
    for (unsigned int id = 10; id < 20; ++id) {
        shown.push_back(id);
    }
    return shown;
}

TEST(PlaylistDropOrder, MovesTheSelectionAroundTheDropRow) {
    // Dragged down, the selection lands behind the drop row: 11 and 12 follow 15. Dragged up, it
    // lands before it. In the last case 17 is selected first and comes from below, so it goes
    // before 14, and 11 follows 17 though it came from above.
    const std::vector<DropCase> cases = {
        {"down onto row 5", {1, 2}, 5, {10, 13, 14, 15, 11, 12, 16, 17, 18, 19}},
        {"up onto row 2", {6, 7}, 2, {10, 11, 16, 17, 12, 13, 14, 15, 18, 19}},
        {"onto the first row", {4, 8}, 0, {14, 18, 10, 11, 12, 13, 15, 16, 17, 19}},
        {"below the last row", {0, 3}, -1, {11, 12, 14, 15, 16, 17, 18, 19, 10, 13}},
        {"a selection holding the drop row",
         {3, 4, 5},
         4,
         {10, 11, 12, 13, 15, 14, 16, 17, 18, 19}},
        {"in selection order", {7, 1}, 4, {10, 12, 13, 17, 11, 14, 15, 16, 18, 19}},
    };
    const Ids shown = tenRows();
    for (const DropCase& c : cases) {
        std::vector<PlaylistDropSelection> selected;
        for (const int row : c.selectedRows) {
            selected.push_back({row, shown[static_cast<size_t>(row)]});
        }
        // Row -1, below the last row, has no item to look up; 0 is passed, an id none of the ten
        // rows has.
        const unsigned int dropId = c.dropRow >= 0 ? shown[static_cast<size_t>(c.dropRow)] : 0;
        EXPECT_EQ(PlaylistDropOrder(shown, selected, c.dropRow, dropId), c.expected) << c.what;
    }
}

class PlaylistDropApplyTest : public PlaylistTest {
protected:
    Ids addFive() {
        Ids ids;
        for (int i = 0; i < 5; ++i) {
            ids.push_back(
                static_cast<unsigned int>(add("/nowhere/item" + std::to_string(i) + ".mov")));
        }
        return ids;
    }
};

TEST_F(PlaylistDropApplyTest, ItemsHiddenFromTheShownRowsMoveBehindThem) {
    const Ids ids = addFive();
    // A search shows items 1, 3 and 4; item 4 is dragged onto the top.
    const Ids shown = {ids[1], ids[3], ids[4]};
    ApplyPlaylistDropOrder(PlaylistDropOrder(shown, {{2, ids[4]}}, 0, ids[1]));

    // The shown part becomes 4, 1, 3; the hidden 0 and 2 follow in their old order.
    EXPECT_EQ(GetPlaylistController()->GetPlaylistOrder(),
              (Ids{ids[4], ids[1], ids[3], ids[0], ids[2]}));
}

TEST_F(PlaylistDropApplyTest, WithAGroupActiveOnlyTheGroupIsReordered) {
    VexaSentRecorder sent;
    const Ids ids = addFive();
    QString group = "Shots";
    GetPlaylistController()->AddGroup(group);
    for (const unsigned int id : {ids[0], ids[2], ids[4]}) {
        GetPlaylistController()->AddMovieToGroup(group, id);
    }
    GetPlaylistController()->SetActiveGroup(group);
    // Switched on only after the group is set up, so the one command recorded below is the
    // reorder's.
    GetVexa()->inSession = true;

    ApplyPlaylistDropOrder({ids[4], ids[0], ids[2]});

    EXPECT_EQ(GetPlaylistController()->GetPlaylistOrder(), ids);
    EXPECT_EQ(GetPlaylistController()->GetGroup(group)->movieIds, (Ids{ids[4], ids[0], ids[2]}));
    ASSERT_EQ(sent.commands().size(), 1U);
    EXPECT_EQ(sent.commands()[0], "SvrUpdatePlaylistGroup");
}

TEST_F(PlaylistDropApplyTest, APlaylistReorderIsSentToTheSession) {
    VexaSentRecorder sent;
    const Ids ids = addFive();
    GetVexa()->inSession = true;

    ApplyPlaylistDropOrder({ids[3], ids[2]});

    ASSERT_EQ(sent.commands().size(), 1U);
    EXPECT_EQ(sent.commands()[0], "SvrSetSyncObjectOrderById");
    // Two ids were given, but all five are sent, the unnamed ones behind in their old order and a
    // comma after each.
    EXPECT_EQ(sent.last().args.at(0), std::to_string(ids[3]) + "," + std::to_string(ids[2]) + "," +
                                          std::to_string(ids[0]) + "," + std::to_string(ids[1]) +
                                          "," + std::to_string(ids[4]) + ",");
}

} // namespace
