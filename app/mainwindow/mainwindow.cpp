#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/platform.h"
#include "app/core/startup.h"

#include <QTimer>

namespace {

MainWindow* mainWindow = nullptr;

} // namespace

MainWindow* getMainWindow() {
    return mainWindow;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent) {
    mainWindow = this;
    setWindowTitle("Mirelo Player");
    resize(1280, 720);
    setupLogging();
    startProtocolHandler();
    QTimer::singleShot(1, this, [] { GetCommandLineContoller()->RunCommandLineArgs(); });
}

MainWindow::~MainWindow() {
    GetApplicationController()->RemoveKorvalaTempFolder();
    releaseProtocolHandler();
    if (this == mainWindow) {
        mainWindow = nullptr;
    }
}
