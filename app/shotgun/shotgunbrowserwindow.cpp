#include "app/shotgun/shotgunbrowserwindow.h"

#include "app/dialogs/standinwindow.h"

ShotgunBrowserWindow::ShotgunBrowserWindow(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunBrowserWindow");
    setWindowTitle(tr("Flow Browser"));
    SetUpStandInWindow(this, tr("Flow's projects, playlists and versions will be browsed here."));
}
