#include "app/mainwindow/program.h"

#include "app/annotations/displaystore.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/filehash.h"
#include "app/core/localpath.h"
#include "app/core/applicationstate.h"
#include "app/core/quitsignals.h"
#include "app/core/workrecord.h"
#include "app/core/startup.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediavlr.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/sessionload.h"
#include "app/transfer/transferaccountkinds.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/saveframecontroller.h"

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

Program::Program(QApplication& app, const std::shared_ptr<vl::system::Context>& context) {
    // The trusted certificates, whose read began while the application object was made, are
    // installed once the event loop runs unless the window needs them first.
    StartCertificateLoad(true);

    GetVlrController()->SetContext(context);
    // The command line's first movie starts opening on the engine's reader threads while the
    // window is built; its open from the command line takes that reader. Its long identity
    // hash, which adding it to the playlist computes, is read on a worker thread meanwhile.
    const std::string firstFile = GetCommandLineContoller()->FirstFileToOpen();
    const bool movieFirst = MediaVlr::ReadAhead(firstFile);
    // A session's first item, when it is a timeline file, is read likewise, so the JSON of a
    // large timeline is not parsed on the GUI thread.
    if (QFileInfo(QString::fromStdString(firstFile)).suffix().toLower() == "mvs") {
        const QString session = localpath::text(firstFile);
        MediaVlr::ReadTimelineAhead([session] { return SessionFileToOpenFirst(session); });
    }
    HashFileAhead(firstFile.c_str());
    setColourStyle();
    // The colour and compare controllers install their preference hooks when they are made,
    // which must happen before the preferences are read.
    GetOcioController();
    GetCompareController();
    // The annotation store and the frame-saving service answer the core's notes export from
    // the start.
    GetDisplayStore();
    GetSaveFrameController();
    // The stored transfer accounts are read with the preferences, as the kinds they name.
    InstallTransferAccountKinds();
    QByteArray geometry;
    QByteArray state;
    LoadLanguageAndMainWindowGeo(app, geometry, state);

    mainWindow = std::make_unique<MainWindow>();
    mainWindow->restoreGeometry(geometry);
    mainWindow->restoreState(state, 0);
    // The records left by runs that ended without their own close (a crash, a kill, the
    // system's SIGTERM): the copies in progress they noted are removed, and their unsaved
    // work, where they put any aside, is offered back, the newest first.
    std::vector<workrecord::Record> aside;
    for (const workrecord::Record& ended : workrecord::begin()) {
        for (const QString& copy : ended.copies) {
            MainWindow::vlrLogMessage("Removed the copy an interrupted save left: " + copy);
        }
        if (!ended.work.isEmpty() && QFileInfo(ended.work).isFile()) {
            aside.push_back(ended);
        }
    }
    QStringList where;
    for (const workrecord::Record& ended : aside) {
        where << QObject::tr("The unsaved work, autosaved at %1, is in %2")
                     .arg(ended.writtenAt.toLocalTime().toString("HH:mm"), ended.work);
    }
    ShowCrashMessageIfNewDump(where.join("\n"));
    // The movie opens into the viewer once the event loop runs; the window shows the viewer
    // from its first paint rather than the start panel's page, which that opening would change
    // at once (an item added is opened when it is the playlist's first, or as the preferences
    // ask).
    if (movieFirst && (GetPlaylistController()->GetPlaylistOrder().empty() ||
                       GetApplicationState()->makeNewMediaActive)) {
        mainWindow->showViewerForCommandLine();
    }
    mainWindow->show();
    MainWindow* window = mainWindow.get();
    armQuitSignals(window, [window](int signal) { window->SaveWorkForQuitSignal(signal); });
    if (!aside.empty()) {
        QTimer::singleShot(0, window, [window, aside] {
            for (const workrecord::Record& ended : aside) {
                window->OfferWorkBack(ended.work, ended.writtenAt.toLocalTime());
            }
        });
    }
}

Program::~Program() {
    // The window goes while the engine holder still exists: whatever its destructor logs
    // stays in this run's engine log, which a new holder would truncate.
    mainWindow.reset();
    // The viewer goes while the application and the hook tables it unhooks from still exist.
    ViewController::instance.reset();
    VlrController::instance.reset();
}
