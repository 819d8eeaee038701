#include "app/shotgun/shotgunbrowserwindow.h"

#include "app/dialogs/standinwindow.h"
#include "app/mainwindow/mainwindow.h"

namespace {
ShotgunBrowserWindow* testWindow = nullptr;
}

ShotgunBrowserWindow::ShotgunBrowserWindow(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunBrowserWindow");
    setWindowTitle(tr("Flow Browser"));
    SetUpStandInWindow(this, tr("Flow's projects, playlists and versions will be browsed here."));
}

void ShotgunBrowserWindow::LoginSuccess(bool success) {
    calls << (success ? QStringLiteral("LoginSuccess true") : QStringLiteral("LoginSuccess false"));
}

void ShotgunBrowserWindow::versionFailed(int major, int minor) {
    calls << QStringLiteral("versionFailed %1.%2").arg(major).arg(minor);
}

void ShotgunBrowserWindow::showMessage(const QString& text, bool isError) {
    calls << (isError ? QStringLiteral("showMessage! ") : QStringLiteral("showMessage ")) + text;
}

ShotgunBrowserWindow* TheShotgunBrowserWindow() {
    if (MainWindow* window = getMainWindow()) {
        if (window->shotgunBrowserWindow) {
            return window->shotgunBrowserWindow;
        }
    }
    return testWindow;
}

void SetShotgunBrowserWindowForTests(ShotgunBrowserWindow* window) {
    testWindow = window;
}
