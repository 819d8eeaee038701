#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/platform.h"
#include "app/core/servicehooks.h"
#include "app/core/startup.h"
#include "app/dialogs/screenfit.h"
#include "app/dialogs/gotodialog.h"
#include "app/dialogs/splashscreen.h"
#include "app/dialogs/tobrikpassworddialog.h"
#include "app/dialogs/volumewidget.h"
#include "app/mainwindow/timelinekeypressfilter.h"
#include "app/mainwindow/windowexcludefromscreencapturefilter.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/mirelo/securekeystore.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanedialog.h"
#include "app/output/outputdevicecontroller.h"
#include "app/playlist/playlistcombobox.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/sequencedialog.h"
#include "app/scripting/scriptdialog.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/uploadcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/glwidget.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/mainwindow/pdfprinter.h"
#include "app/colour/colourgluedialog.h"
#include "app/colour/colourpickerdialog.h"
#include "app/viewing/ghostingdialog.h"
#include "app/viewing/maskingdialog.h"

#include "ui_mainwindow.h"

#include <engine/qt/Tick.h>

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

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

std::function<void(const char*)> MainWindow::constructionStepForTests;

void MainWindow::trace(const char* step) {
    if (constructionStepForTests) {
        constructionStepForTests(step);
    }
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui_MainWindow>()) {
    // The base window; large frames need more than Qt's default allocation limit.
    QImageReader::setAllocationLimit(512);
    // Every window it opens opens where it can be seen.
    KeepWindowsOnScreen();

    // The form. From here on getMainWindow() finds the window, and the core reaches its menus
    // and dialogs through the hooks.
    restartCode = 0;
    // The window's slider style follows the desktop's theme. Set before the form's widgets
    // exist, each is styled once as it is made; set afterwards, it restyled the whole tree.
    setStyleSheet(GetThemeStyleSheet());
    ui->setupUi(this);
    trace("form");
    orderFront(static_cast<long>(effectiveWinId()));
    _guiThreadId = QThread::currentThreadId();
    closeWithoutConfirmation = false;
    uiRefreshStopped = false;
    closing = false;
    InstallWindowHooks();

    vlrLogMessage(std::string("UI Start"));

    // The two pages of the viewer area, and the viewer stack: the start panel, then the
    // viewer.
    timelinePage = new QWidget;
    timelinePageLayout = new QVBoxLayout(timelinePage);
    timelinePageLayout->setContentsMargins(0, 0, 0, 0);
    timelinePageLayout->setSpacing(0);
    ui->stackedWidget->addWidget(timelinePage);
    timelineSplitter = new QSplitter(Qt::Vertical);
    ui->stackedWidget->addWidget(timelineSplitter);
    viewerStack = new QStackedWidget;
    viewerStack->setObjectName("viewerStack");
    splashScreen = new SplashScreen;
    connect(splashScreen, &SplashScreen::released, this, &MainWindow::startPanelReleased);
    viewerStack->addWidget(splashScreen);
    viewerStack->addWidget(GetViewController()->GetRenderTargetWidget());
    viewerStack->setCurrentIndex(0);
    timelinePageLayout->addWidget(viewerStack, 1);
    trace("pages");

    ui->bannerWidget->setStyleSheet(
        "QWidget#bannerWidget { background-color:rgb(47,47,47); border-radius:8px; }");
    setAcceptDrops(true);
    connect(this, &MainWindow::updateUINow, this, &MainWindow::updateUI);

    // The timeline slider hands its navigation keys to the window.
    ui->timelineSlider->installEventFilter(new TimelineKeyPressFilter(this));
    ui->timelineSlider->setMouseTracking(true);
    ui->playlistComboBox->setAllowCurrentMovieIcon(true);
    ui->playlistComboBox->setAllowDropdownResize(true);
    ui->playlistComboBox->setAddLocalFile(true);

    // The refresh, every 100 ms on the GUI thread's tick: no wake-up of its own.
    refreshTickId = vl::qt::addTick([this] { refresh(); }, 100);

    WindowExcludeFromScreenCaptureFilter::install();
    frameChanged = false;
    colourSettingsCopied = false;

    // The long-lived dialogs.
    CreateDialogs();
    trace("dialogs");
    // The hidden editor types text annotations (the two colour dialogs are connected as they
    // are made).
    connect(ui->hiddenTextEdit, &QTextEdit::textChanged, this, &MainWindow::onHiddenTextEditChange);
    connect(ui->hiddenTextEdit, &QTextEdit::cursorPositionChanged, this,
            &MainWindow::onHiddenTextEditChange);
    trace("colour and text links");

    // The tracking service's web views.
    CreateBrowsers();
    trace("browsers");
    // From now on Qt's own messages are discarded.
    setupLogging();
    ui->menukorvala5Menus->menuAction()->setVisible(false);
    ui->menuInternalDebug->menuAction()->setVisible(false);
    showInternalMenusKeysAndIntegrations();
    showKeylessInternalCommands();
    UpdateSubtitleButton();

    InitOpenSSL();

    // The preferences, only now that the form and every dialog exist: loading builds the
    // shortcut lists from the menus and restores the dialogs' geometries.
    InstallOrvaneHooks();
    // Typed passwords and keys are kept in the desktop's key store from the first read on.
    InstallSecureKeyStoreHooks();
    // The bulk uploader, made after the first frame, has its stored defaults read now.
    MireloBulkUploaderDialog::InstallDefaultsHooks();
    // So are the custom mask names the masking dialog shows.
    MaskingDialog::InstallCustomMasksHook();
    GetApplicationState()->LoadPreferences();
    trace("preferences");
    SetupProxyServerSupport();
    ui->sidebar->hide();

    // The hidden web page that prints notes PDFs is made by the first print (PrintHtmlToPdf):
    // a web engine costs start-up time, and nothing needs it before then.
    playIconShowsPause = false;

    // The control strip and the timeline strip.
    setupControlStrip();
    setupTimelineStrip();
    trace("strips");

    // Escape leaves full screen.
    escShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escShortcut, &QShortcut::activated, this, &MainWindow::slotShortcutEsc);
    annotatedFrameCursor = 0;

    // The start-up state of the other subsystems, in this order. The default colour
    // configuration lies beside the program, and the environment's settings are applied over
    // it.
    // (The sequence dialog's defaults and the go-to, colour and ghosting refreshes are given to
    // those dialogs as they are made, after the first frame.)
    GetPlaylistController()->UpdateAutoSaveTimer();
    OcioController* colour = GetOcioController();
    colour->defaultConfigPath =
        (QApplication::applicationDirPath() + "/ocioProfiles/config.ocio").toStdString();
    colour->SetupFromEnviroment();
    // (The update check, the window's first request, is made by the start-up shot below.)
    // (The tracking-service settings window refreshes when it is made, after the first frame.)
    UpdateShareButton();
    UpdateUserButton();
    RebuildRecentSessionFilesMenu();
    trace("start-up state");

    // The viewer area takes the room the side panel leaves.
    ui->sidebarSplitter->setStretchFactor(0, 1);
    ui->sidebarSplitter->setStretchFactor(1, 0);

    startProtocolHandler();

    // The release notes and the command line run from the event loop.
    QPointer<MainWindow> window(this);
    QTimer::singleShot(1, qApp, [window] {
        // The trusted certificates, read on a thread of their own since the application object
        // was made, are waited for only now, once the window is shown, and before the first
        // request: the update check, the analytics' first, then whatever the command line asks.
        // A command line that only opens local files asks nothing of the network: it runs at
        // once, and the first requests follow when the read ends, so the movie's open never
        // waits for the read.
        const bool localFiles = GetCommandLineContoller()->OpensOnlyLocalFiles();
        if (!localFiles) {
            FinishCertificateLoad();
        }
        WhenCertificatesInstalled([window] {
            GetApplicationController()->checkForUpdatesAndValidVersion();
            GetMixPanelController()->initialize(MixPanelController::deploymentToken());
            if (window) {
                window->trace("update check and analytics");
                window->CheckWhatisNew();
            }
        });
        GetCommandLineContoller()->RunCommandLineArgs();
        if (window) {
            // The next refresh shows the start panel if the movie did not open after all.
            window->_viewerAwaitsCommandLine = false;
            // What runs that ended without closing their window (killed, crashed) left behind
            // is removed with the work the first frame does not wait for: the listing of the
            // temporary folder (hundreds of entries on a shared machine) no longer delays the
            // opening of the command line's media.
            window->WhenDeferredDialogsMade(
                [] { GetApplicationController()->PurgeEndedRunsTempFoldersAside(); });
            // The dialogs the first frame does not need: at once when nothing is opening,
            // else after that frame (updateForNewFrame), at the latest a few seconds on.
            const bool opening = GetMediaController()->currentMedia != nullptr;
            QTimer::singleShot(opening ? 3000 : 0, window, &MainWindow::MakeDeferredDialogsInTurns);
            window->UpdateDevMenu();
            window->ui->colourGradingToolButton->hide();
            window->ShowSyncButton(false);
            window->trace("start-up shot");
        }
    });

    buildComboPlaylist();
    UpdateLineWidthMenu();
    // The colour presets' menu belongs to the colour window, built as it is made; the default
    // preset for new media it names is checked against the presets now, as the menu would.
    GetOcioController()->ValidateDataDefaultOcioProfile();
    UpdateScreenNoteTextSizeMenu();
    trace("menus");

    // The control strip's background.
    QPalette controls = ui->controlsContainer->palette();
    controls.setColor(QPalette::All, QPalette::Window, QColor(41, 41, 41));
    ui->controlsContainer->setPalette(controls);
    ui->controlsContainer->setAutoFillBackground(true);

    if (QAction* scripting = menuAction("actionScripting")) {
        scripting->setVisible(false);
    }

    // The timeline strip follows the preferences; one refresh before the window is shown.
    updateTimelineWidgetSettings();
    updateTimelineWidgetVisibility();
    updateUI();

    ApplicationState* state = GetApplicationState();
    if (state->logNetworkErrors) {
        dumpCertificateStore();
    }

    if (QAction* nonScaled = menuAction("actionRender_non_scaled_1_1")) {
        nonScaled->setChecked(state->renderFrameNonScaled);
    }

    if (1 == state->language) {
        ChangeKeyboardShortcutsForChinese();
    }

    // The output device takes its stored settings.
    GetOutputDeviceController()->LoadPreferences();
    trace("output device");

    volumeWidget->setVolume(state->volume);
    UpdateMenuItems();

    // The transfer controllers install their playlist and cache hooks as they are made.
    GetDownloadController();
    GetUploadController();
    CompareController* compare = GetCompareController();
    state->SetCompareDropdownMenuItems(compare->compareEnabled->get(),
                                       compare->applyAColourToB->get());

    viewerStack->setFocus(Qt::OtherFocusReason);

    // Shortly after start, once events run: the side panel and the sync-session dialog, as the
    // preferences ask.
    if (state->showSidebarOnStart) {
        QTimer::singleShot(5, qApp, [window] {
            if (window) {
                window->ShowSidebar(GetApplicationState()->showSidebarOnStart);
                window->trace("side panel shot");
            }
        });
    }
    if (state->showKorvalaLoginOnStartUp) {
        QTimer::singleShot(5, qApp, [window] {
            if (window) {
                window->on_actionCreate_or_Join_Sync_Session_triggered();
                window->trace("sync session shot");
            }
        });
    }

    SetupPreferredNoteUI();
    SetupPreferredMireloBrowserUI();
    trace("note and browser places");
    // (Usage analytics start in the start-up shot, after the certificates.)

    connectActionTable();
    connectPlaybackAndViewButtons();
    connectOpenAudioAndPanelWidgets();
}

void MainWindow::ReleaseWindowLinks() {
    // Services released after the window is gone must not reach it through the cache.
    if (cachedMainWindow == this) {
        cachedMainWindow = nullptr;
    }
    // The prints still pending learn that they failed.
    delete _pdfPrinter;
    _pdfPrinter = nullptr;
}

void MainWindow::show() {
    QMainWindow::show();
    QCoreApplication::processEvents();
    // A start-up script finds every dialog made, the script console among them.
    if (!qEnvironmentVariableIsEmpty("KORVALA_START_SCRIPT")) {
        // The script may reach the network before the start-up shot runs.
        FinishCertificateLoad();
        MakeDeferredDialogs();
        scriptDialog->RunStartupScript();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    event->ignore();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (viewerStack && 1 == getRenderTarget()) {
        GetViewController()->UpdateSize();
    }
}

void MainWindow::PrintHtmlToPdf(QString& pdfPath, QString& htmlPath,
                                std::function<void(bool)> done) {
    if (!_pdfPrinter) {
        _pdfPrinter = new PdfPrinter(this);
    }
    _pdfPrinter->print(pdfPath, htmlPath, std::move(done));
}

void MainWindow::updateForNewFrame() {
    ui->timelineSlider->update();
    ui->timelineContainer->update();
    frameChanged = true;
    // The dialogs the first frame did not need are made once it is on screen: the viewer calls
    // this while it paints, also for data that holds no image yet.
    if (!_deferredDialogsMade) {
        QTimer::singleShot(0, this, [this] {
            const ViewController* viewer = ViewController::instance.get();
            const GLWidget* target = viewer ? viewer->GetRenderTarget() : nullptr;
            if (target && target->frameShown) {
                MakeDeferredDialogsInTurns();
            }
        });
    }
}

void MainWindow::showInternalMenusKeysAndIntegrations() {
    // Qt binds the keys of a hidden menu's actions to nothing: the window holds them as well,
    // so they work in the normal window as in full screen (where Qt binds them through the
    // window too, before its own dispatch of the menu keys sees them).
    std::vector<QMenu*> menus = {ui->menukorvala5Menus, ui->menuInternalDebug};
    for (size_t i = 0; i < menus.size(); ++i) {
        for (QAction* action : menus[i]->actions()) {
            if (QMenu* sub = action->menu()) {
                menus.push_back(sub);
            } else if (!action->isSeparator()) {
                addAction(action);
            }
        }
    }
    // The integrations' submenu is on the menu bar too, after "Mirelo".
    ui->menuBar->insertMenu(ui->menuDev->menuAction(), ui->menuIntegrations_2);
    // Until the first media builds it, the layers menu says there are none (it never opens
    // empty).
    ui->menuLayers->addAction(tr("None"))->setEnabled(false);
}

void MainWindow::OnPasswordProtectedPDF() {
    QTimer::singleShot(25, this, [this] { _askPdfPassword(); });
}

void MainWindow::_askPdfPassword() {
    const unsigned int id = GetMediaController()->currentMovieId;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool valid = playlist->MovieIndexIsValid(id);
    QString stored =
        valid ? QString::fromStdString(playlist->GetMovie(id)->pdfPassword) : QString();
    playlist->UnLock();
    if (!valid) {
        return;
    }
    // A stored password is the one the document just refused.
    QString heading = tr("Password Protected PDF");
    TobrikPasswordDialog dialog(heading, stored, this, !stored.isEmpty());
    dialog.exec();
    if (!dialog.accepted || dialog.password().isEmpty()) {
        return;
    }
    playlist->Lock();
    const bool stillValid = playlist->MovieIndexIsValid(id);
    if (stillValid) {
        playlist->GetMovie(id)->pdfPassword = dialog.password().toStdString();
    }
    playlist->UnLock();
    // Loads the item again, at its last displayed frame.
    if (stillValid && GetServiceHooks().loadMovie) {
        GetServiceHooks().loadMovie(id);
    }
}
