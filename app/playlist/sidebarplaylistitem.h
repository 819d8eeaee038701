#pragma once

#include "app/playlist/playlistitem.h"

//! The playlist row of the compact lists (the side panel's playlist, the asset browser's
//! playlist): a playlist row with the eye icon on the item shown in the viewer.
class SidebarPlayListItem : public PlayListItem {
public:
    SidebarPlayListItem(QWidget* parent, Movie& movie, bool mainTable);

    void updateCellForNewMovie(Movie& movie, bool mainTable) override;
    void updateUserInterface() override;
    //! The eye on the current item's row, an empty place on every other row.
    void updateEyeIcon();
};
