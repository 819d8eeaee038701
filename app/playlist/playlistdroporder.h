#pragma once

#include <utility>
#include <vector>

//! One selected row of a playlist table: its row number and the item it shows.
struct PlaylistDropSelection {
    int row = -1;
    unsigned int id = 0;
};

//! The new order of the shown items after rows were dragged inside a playlist table.
//! `shown`: the items of the rows from top to bottom; `selected`: the selected rows in
//! selection order; `dropRow`: the row dropped on, -1 below the last row; `dropRowId`: the
//! item of that row. A selected drop row stays where it is and the others move around it;
//! going down (no selected row lies below the drop row) the moved items land after the drop
//! row's item, else before it; on row 0 they come first, below the last row last.
std::vector<unsigned int> PlaylistDropOrder(const std::vector<unsigned int>& shown,
                                            const std::vector<PlaylistDropSelection>& selected,
                                            int dropRow, unsigned int dropRowId);

//! Writes a new order under the playlist lock: into the active group when one is set (only the
//! group's order changes), else into the playlist (items missing from the order, such as those
//! a search hides, move to its end); while the sync session is active the change is sent.
void ApplyPlaylistDropOrder(std::vector<unsigned int> order);
