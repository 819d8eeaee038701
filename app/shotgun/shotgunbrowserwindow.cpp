#include "app/shotgun/shotgunbrowserwindow.h"

ShotgunBrowserWindow::ShotgunBrowserWindow(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunBrowserWindow");
    setWindowTitle(tr("Flow Browser"));
}
