#include "app/mainwindow/mainwindow.h"

// The control strip and the timeline strip are still to build; until then the form's own
// buttons and the plain timeline slider are shown.

void MainWindow::setupControlStrip() {}

void MainWindow::setupTimelineStrip() {}

void MainWindow::updateTimelineWidgetSettings() {}

void MainWindow::updateTimelineWidgetVisibility() {}
