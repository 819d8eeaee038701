// What the control strip calls of the drawing tools, the sync session and the asset-service
// features of the window, doing the least until those are built: the buttons of the session and
// the asset service keep their form state.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"

#include "ui_mainwindow.h"

#include <QActionGroup>

void MainWindow::UpdateShareButton() {}

void MainWindow::UpdateUserButton() {}

void MainWindow::UpdateMireloApproval() {}

void MainWindow::UpdateBannerText() {}

void MainWindow::drawingToolsActionGroup_triggered(QAction*) {}

void MainWindow::lineSizeActionGroup_triggered(QAction*) {}
