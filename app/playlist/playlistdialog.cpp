#include "app/playlist/playlistdialog.h"

PlayListDialog::PlayListDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("PlayListDialog");
    setWindowTitle(tr("Playlist"));
}
