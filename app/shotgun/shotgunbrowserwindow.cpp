#include "app/shotgun/shotgunbrowserwindow.h"

#include "app/dialogs/standinwindow.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shotgun/shotgun.h"

namespace {
ShotgunBrowserWindow* testWindow = nullptr;
}

ShotgunBrowserWindow::ShotgunBrowserWindow(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunBrowserWindow");
    setWindowTitle(tr("Flow Browser"));
    SetUpStandInWindow(this, tr("Flow's projects, playlists and versions will be browsed here."));
}

namespace {
//! The menu entries that follow the sign-in (the Flow logout) are brought up to date.
void updateMenus() {
    if (MainWindow* window = getMainWindow()) {
        window->UpdateMenuItems();
    }
}
} // namespace

void ShotgunBrowserWindow::LoginSuccess(bool success) {
    calls << (success ? QStringLiteral("LoginSuccess true") : QStringLiteral("LoginSuccess false"));
    if (success) {
        // The site's status names, which every Flow list shows.
        ShotgunInstance()->SetupStatusList();
    }
    updateMenus();
}

void ShotgunBrowserWindow::Reset() {
    calls << QStringLiteral("Reset");
    updateMenus();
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
