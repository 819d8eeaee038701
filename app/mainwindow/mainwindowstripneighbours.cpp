// What the control strip calls of the sync session and the asset-service
// features of the window, doing the least until those are built: the buttons of the session and
// the asset service keep their form state.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"

#include "ui_mainwindow.h"

void MainWindow::UpdateShareButton() {}

void MainWindow::UpdateUserButton() {}

void MainWindow::UpdateMireloApproval() {}

void MainWindow::UpdateBannerText() {}
