#include "app/core/commandlinecontoller.h"
#include "app/core/filelog.h"
#include "app/core/localpath.h"
#include "app/core/messagereceiver.h"
#include "app/core/platform.h"
#include "app/core/quitsignals.h"
#include "app/core/singleapplication.h"
#include "app/core/startup.h"
#include "app/core/surfaceformat.h"
#include "app/core/websandbox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/program.h"

#include <engine/core/Context.h>
#include <engine/device/Init.h>
#include <engine/qtwidget/Init.h>

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QProcess>
#include <QSettings>
#include <QSurfaceFormat>

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

namespace {

//! Asked for by the preferences dialog: start the program again once this run has ended.
constexpr int restartRequested = -666;
//! Web-engine remote debugging, on the loopback interface only.
constexpr int webEngineDebugPort = 53682;

void installSigInt() {
    if (!installQuitSignals()) {
        qDebug("Could not install sig int handler");
    }
}

//! A cold start reads the program's own pages as they are first touched, a fault at a time;
//! asked for at once, the kernel reads them ahead in large pieces while the start goes on.
void readProgramAhead() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (PT_LOAD == segment.p_type) {
                    const uintptr_t start = (info->dlpi_addr + segment.p_vaddr) & ~(page - 1);
                    const uintptr_t end = info->dlpi_addr + segment.p_vaddr + segment.p_filesz;
                    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_WILLNEED);
                }
            }
            // The first object listed is the program itself.
            return 1;
        },
        nullptr);
}

void enableWebEngineDebugging() {
    const QByteArray port = QByteArray::number(webEngineDebugPort);
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + port);
    // The debugging protocol asks for no password: the pages, their addresses and what they
    // hold are open to every program of every user on this machine while the run lasts.
    const QString warning =
        QString("Web engine debugging is on at 127.0.0.1:%1: every local user can read and "
                "steer the web pages through that port while this run lasts")
            .arg(webEngineDebugPort);
    FileLog::Get()->LogToFile(warning);
    std::cout << "\n\nWebengine debugging enable on port " << webEngineDebugPort << "\n";
    std::cout << "Run http://localhost:" << webEngineDebugPort << " to debug\n";
    std::cout << warning.toStdString() << "\n\n";
    std::cout.flush();
}

} // namespace

int main(int argc, char* argv[]) {
    boundHeapRetention();
    readProgramAhead();
    installSigInt();
    InstallExceptionHandler();

    QCoreApplication::setApplicationName("Mirelo Player");
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
    // The web engine, loaded with the first web page (app/scripting/webmodule.h), draws through
    // the OpenGL context that the Qt application shares with every other when asked to here.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    // Qt's own disk cache of linked shader programs writes each new program and flushes it to
    // disk (fsync) inside the paint that first uses it, so a new user's first paints would wait
    // on the disk. The OpenGL drivers keep caches of their own.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache, true);
    // Before any web engine starts: run as root, it needs its sandbox off.
    disableWebSandboxWhenRoot();

    // The engine, with its Qt widget and device layers; the default surface format is ours.
    auto context = vl::system::Context::create();
    vl::qtwidget::init(vl::qt::DefaultSurfaceFormat::Unset, context);
    vl::device::init(context);

    auto vsyncSettings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                     "mirelo", "DuruvaDezira");
    vsyncSettings->beginGroup("Main");
    const bool vsync = vsyncSettings->value("enableVSync", true).toBool();
    vsyncSettings->endGroup();
    auto surfaceFormat = std::make_unique<QSurfaceFormat>(PlayerSurfaceFormat(vsync));
    QSurfaceFormat::setDefaultFormat(*surfaceFormat);

    // The trusted certificates' read, the font database's fill and the session bus's connection
    // each take long enough to delay the window: begun as the application object is made, all
    // are done by the time the window needs them. A start that ends early waits for them
    // while the application, whose TLS back end and platform they use, exists.
    qAddPreRoutine(BeginCertificateRead);
    qAddPreRoutine(BeginFontDatabaseFill);
    qAddPreRoutine(BeginSessionBusConnect);
    auto app = std::make_unique<QApplication>(argc, argv);
    struct EarlyReadsEnd {
        ~EarlyReadsEnd() {
            EndCertificateRead();
            EndFontDatabaseFill();
            EndSessionBusConnect();
        }
    } earlyReadsEnd;
    // The arguments as given, Qt's own taken out by the application object: a path keeps its
    // exact bytes (QCoreApplication::arguments() replaces those that are not UTF-8).
    const QStringList arguments = localpath::arguments(argc, argv);
    auto single = std::make_unique<SingleApplication>(arguments, 1000);
    if (SingleApplicationHandleStartUpArgs(*single)) {
        return 0;
    }
    app->setWindowIcon(QIcon(":/Resources/appIcon.png"));

    std::vector<std::string> args;
    for (const QString& arg : arguments) {
        args.push_back(localpath::bytes(arg));
        if ("--debugwebengine" == arg) {
            enableWebEngineDebugging();
        }
    }
    if (!GetCommandLineContoller()->SetCommandLineArgs(args)) {
        EndCertificateRead();
        EndFontDatabaseFill();
        EndSessionBusConnect();
        GetCommandLineContoller()->DisplayHelp();
    }
    auto program = std::make_unique<Program>(*app, context);
    const int result = QApplication::exec();
    const bool restart = restartRequested == program->window().restartCode;
    const QString reopen = program->window().restartSession;

    // The window, the viewer and the engine holder, in that order.
    program.reset();
    args.clear();
    // The preferences are saved and the instance lock is free before a new run starts.
    single.reset();
    if (restart) {
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                reopen.isEmpty() ? QStringList() : QStringList{reopen});
    }
    app.reset();
    surfaceFormat.reset();
    vsyncSettings.reset();
    context.reset();
    return result;
}
