/*
 * Shows the eye image on the row whose movieId equals the media controller's currentMovieId,
 * checking again after each base-class step that builds, rebinds or refreshes the row.
 */
#include "app/playlist/sidebarplaylistitem.h"

#include "app/media/mediacontroller.h"

SidebarPlayListItem::SidebarPlayListItem(QWidget* parent, Movie& movie, bool isMainTable)
    : PlayListItem(parent, movie, isMainTable) {
    updateEyeIcon();
}

void SidebarPlayListItem::updateCellForNewMovie(Movie& movie, bool isMainTable) {
    PlayListItem::updateCellForNewMovie(movie, isMainTable);
    updateEyeIcon();
}

void SidebarPlayListItem::updateUserInterface() {
    PlayListItem::updateUserInterface();
    updateEyeIcon();
}

void SidebarPlayListItem::updateEyeIcon() {
    // Other rows get a null image, which leaves the icon's place empty.
    setPathIcon(GetMediaController()->currentMovieId == movieId ? QImage(":/Resources/eye.svg")
                                                                : QImage());
}
