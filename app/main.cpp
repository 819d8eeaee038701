#include "app/core/commandlinecontoller.h"
#include "app/core/messagereceiver.h"
#include "app/core/platform.h"
#include "app/core/singleapplication.h"
#include "app/core/startup.h"
#include "app/mainwindow/mainwindow.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/ociocontroller.h"

#include <engine/core/Context.h>
#include <engine/core/Log.h>
#include <engine/qt/System.h>

#include <QApplication>
#include <QDebug>
#include <QSettings>
#include <QSurfaceFormat>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

void installSigInt() {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = sig_handler;
    if (sigaction(SIGINT, &action, nullptr) != 0) {
        qDebug("Could not install sig int handler");
    }
}

void setDefaultSurfaceFormat() {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "orvane", "vadidozAvar");
    const bool vsync = settings.value("Main/enableVSync", true).toBool();
    QSurfaceFormat format;
    format.setVersion(4, 1);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(vsync ? 1 : 0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(0);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

} // namespace

int main(int argc, char* argv[]) {
    installSigInt();
    InstallExceptionHandler();

    QCoreApplication::setApplicationName("Mirelo Player");
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    setDefaultSurfaceFormat();

    // Qt's TLS back ends are plugins that need the application object.
    QApplication app(argc, argv);
    CheckForAndInstallSelfSignedCerts();
    SingleApplication single(app.arguments(), 1000);
    if (SingleApplicationHandleStartUpArgs(single)) {
        return 0;
    }
    app.setWindowIcon(QIcon(":/Resources/appIcon.png"));

    std::vector<std::string> args;
    for (const QString& arg : app.arguments()) {
        args.push_back(arg.toStdString());
        if ("--debugwebengine" == arg) {
            // Remote debugging of the embedded pages: reachable from this machine only.
            qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:53682");
            std::cout << "Web engine remote debugging on 127.0.0.1:53682" << std::endl;
            std::cerr << "Warning: the embedded web pages can be inspected and controlled by "
                         "any local user through this port"
                      << std::endl;
        }
    }
    if (!GetCommandLineContoller()->SetCommandLineArgs(args)) {
        GetCommandLineContoller()->DisplayHelp();
    }

    // The engine: its log goes to standard output until the engine controller takes it.
    auto context = vl::system::Context::create();
    vl::qt::init(vl::qt::DefaultSurfaceFormat::Unset, context);
    auto logSystem = context->getSystem<vl::log::System>();
    auto logObserver = vl::observer::ListObserver<vl::log::Item>::create(
        logSystem->observeLog(),
        [](const std::vector<vl::log::Item>& items) {
            for (const auto& item : items) {
                std::cout << vl::log::toString(item) << '\n';
            }
            std::cout.flush();
        },
        vl::observer::CallbackAction::SkipNow);

    setColourStyle();
    // The colour and compare controllers install their preference hooks when they are made,
    // which must happen before the preferences are read.
    GetOcioController();
    GetCompareController();
    QByteArray geometry;
    QByteArray state;
    LoadLanguageAndMainWindowGeo(app, geometry, state);

    int result = 0;
    {
        MainWindow window;
        window.restoreGeometry(geometry);
        window.restoreState(state);
        ShowCrashMessageIfNewDump();
        window.show();
        result = app.exec();
    }
    logSystem->tick();
    return result;
}
