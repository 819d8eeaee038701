#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/platform.h"
#include "app/core/startup.h"
#include "app/media/mediacontroller.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/ociocontroller.h"

#include <engine/core/Context.h>

#include "ui_mainwindow.h"

#include <QApplication>
#include <QTimer>

namespace {

MainWindow* cachedMainWindow = nullptr;

} // namespace

MainWindow* getMainWindow() {
    if (!cachedMainWindow) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("MainWindow")) {
                if (auto* window = qobject_cast<MainWindow*>(widget)) {
                    cachedMainWindow = window;
                }
            }
        }
    }
    return cachedMainWindow;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui_MainWindow>()) {
    ui->setupUi(this);
    setupLogging();
    startProtocolHandler();
    // The playlist switches items through the media controller.
    PlaylistHooks& playlistHooks = GetPlaylistHooks();
    playlistHooks.loadMedia = [](unsigned int id, int frame) {
        GetMediaController()->LoadMedia(id, frame);
    };
    playlistHooks.unloadMedia = [](bool redraw) {
        GetMediaController()->UnloadMedia(redraw ? 1 : 0);
    };
    playlistHooks.currentFrame = [] { return GetMediaController()->GetCurrentFrame(); };
    GetPlaylistController()->UpdateAutoSaveTimer();
    // Colour management: the default configuration lies beside the program; the environment's
    // settings are applied over it as the last colour step.
    OcioController* colour = GetOcioController();
    colour->defaultConfigPath =
        (QApplication::applicationDirPath() + "/ocioProfiles/config.ocio").toStdString();
    colour->SetupFromEnviroment();
    GetCompareController();
    QTimer::singleShot(1, this, [] { GetCommandLineContoller()->RunCommandLineArgs(); });
}

MainWindow::~MainWindow() {
    // The compare controller outlives the window and does not close B itself.
    GetCompareController()->UnloadMedia();
    GetApplicationController()->RemoveKorvalaTempFolder();
    releaseProtocolHandler();
    // Services released after the window is gone must not reach it through the cache.
    if (cachedMainWindow == this) {
        cachedMainWindow = nullptr;
    }
}

void MainWindow::vlrLogMessage(std::string message) {
    if (auto context = GetVlrController()->GetContext()) {
        context->log("Mirelo Player", message, vl::log::Type::Message);
    }
}
