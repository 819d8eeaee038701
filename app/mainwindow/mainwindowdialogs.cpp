#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"
#include "app/core/backgroundturns.h"
#include "app/core/startup.h"
#include "app/dialogs/aboutbox.h"
#include "app/dialogs/buddylistdialog.h"
#include "app/dialogs/busydialog.h"
#include "app/dialogs/changeframeratedialog.h"
#include "app/dialogs/checkforupdatesdialog.h"
#include "app/dialogs/gotodialog.h"
#include "app/dialogs/legaldialog.h"
#include "app/dialogs/licensedialog.h"
#include "app/dialogs/locationfoldersdialog.h"
#include "app/dialogs/mediainformationdialog.h"
#include "app/dialogs/timecodedialog.h"
#include "app/dialogs/whatisnewdialog.h"
#include "app/media/mediacontroller.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/mirelo/mirelocollectionbrowser.h"
#include "app/mirelo/mirelodomaindialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelomessageviewerdialog.h"
#include "app/mirelo/mirelonotificationsdialog.h"
#include "app/mirelo/mirelopreferencesdialog.h"
#include "app/mirelo/mirelopublishnotesdialog.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvaneeditnotedialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/output/audiochannelsdialog.h"
#include "app/output/audiosyncdialog.h"
#include "app/output/outputdevicedialog.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/sequencedialog.h"
#include "app/preferences/preferencesdialog.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/logindialog.h"
#include "app/session/sessioninvitedialog.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguneditnotedialog.h"
#include "app/shotgun/shotgunfileserveattachmentdialog.h"
#include "app/shotgun/shotgunownershipchangedialog.h"
#include "app/shotgun/shotgunpreferencesdialog.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/shotgun/shotgunusersdialog.h"
#include "app/sidepanel/sidebar.h"
#include "app/transfer/filetransferaccountselectiondialog.h"
#include "app/transfer/filetransferbrowseauthdialog.h"
#include "app/transfer/filetransferbrowserdialog.h"
#include "app/transfer/filetransferdownloadauthdialog.h"
#include "app/transfer/filetransferuploadauthdialog.h"
#include "app/viewer/video360dialog.h"
#include "app/colour/colourgluedialog.h"
#include "app/colour/colourmeterdialog.h"
#include "app/colour/colourpickerdialog.h"
#include "app/viewing/comparedialog.h"
#include "app/viewing/ghostingdialog.h"
#include "app/viewing/maskingdialog.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QTimer>
#include <QColorDialog>

namespace {

//! Whether a dialog's class is one of the asset service's, the tracking service's or Flow's
//! windows, whose making the log reports as one figure.
bool isServiceWindow(const QString& className) {
    return className.startsWith("Mirelo") || className.startsWith("Orvane") ||
           className.startsWith("Shotgun");
}

//! Until the deferred dialogs exist, the first input a user gives the program makes them before
//! it is delivered, so nothing a user does can find one of them missing.
class DeferredDialogsInputGuard : public QObject {
public:
    DeferredDialogsInputGuard(MainWindow* window)
        : QObject(qApp)
        , _window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (isUserInput(event->type())) {
            // Makes them and removes this guard, which is deleted later.
            _window->MakeDeferredDialogs();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isUserInput(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::TabletPress:
            case QEvent::TouchBegin:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::Drop:
            case QEvent::FileOpen:
                return true;
            default:
                return false;
        }
    }

    MainWindow* _window;
};

} // namespace

void makeDeferredDialogs(MainWindow* window) {
    if (window) {
        window->MakeDeferredDialogs();
    }
}

void makeDeferredDialogs() {
    makeDeferredDialogs(getMainWindow());
}

void MainWindow::CreateDialogs() {
    // Each dialog is recorded as it is made, so the destructor deletes them the last first.
    // The service windows are made after the first frame, with the other deferred ones
    // (MakeDeferredDialogs); while these are made, reading one of them makes nothing.
    _makingDialogs = true;
    auto made = [&](auto* dialog) {
        dialogs.push_back(dialog);
        trace(dialog->metaObject()->className());
        return dialog;
    };
    playListDialog = made(new PlayListDialog);
    // The script console is made after the first frame; a script given before then makes it.
    InstallScriptHooksBeforeConsole();
    busyDialog = made(new BusyDialog(this));
    // The menu's ways to the preferences window and to its log reader.
    connect(findChild<QAction*>("actionPreferences"), &QAction::triggered, this, [this] {
        PreferencesDialog* preferences = GetPreferencesDialog();
        preferences->UpdateUI();
        OpenDialog(preferences);
        preferences->UpdateUI();
    });
    connect(findChild<QAction*>("actionLog_Viewer"), &QAction::triggered, this,
            [this] { GetPreferencesDialog()->ShowFileLogViewer(); });
    _makingDialogs = false;
    _deferredDialogsInputGuard = new DeferredDialogsInputGuard(this);
    qApp->installEventFilter(_deferredDialogsInputGuard);
}

void MainWindow::removeDeferredDialogsInputGuard() {
    if (_deferredDialogsInputGuard) {
        qApp->removeEventFilter(_deferredDialogsInputGuard);
        // It may be the caller: deleted once the event it filters is done.
        _deferredDialogsInputGuard->deleteLater();
        _deferredDialogsInputGuard = nullptr;
    }
}

void MainWindow::MakeDeferredDialogs() {
    while (deferredDialogStepsLeft()) {
        runDeferredDialogStep();
    }
}

void MainWindow::MakeDeferredDialogsInTurns() {
    if (_deferredDialogsAwaitCertificates) {
        return;
    }
    if (CertificatesBeingRead()) {
        // What they make may reach the network (sign-ins, pages), which the window's first
        // requests reach first: they follow those once the certificates are in.
        _deferredDialogsAwaitCertificates = true;
        QPointer<MainWindow> window(this);
        WhenCertificatesInstalled([window] {
            if (window) {
                window->_deferredDialogsAwaitCertificates = false;
                window->MakeDeferredDialogsInTurns();
            }
        });
        return;
    }
    if (!deferredDialogStepsLeft()) {
        return;
    }
    const qint64 stepNs = runDeferredDialogStep();
    if (!_deferredDialogSteps.empty() && !_deferredDialogStepScheduled) {
        _deferredDialogStepScheduled = true;
        QTimer::singleShot(pauseAfterTurnMs(stepNs), this, [this] {
            _deferredDialogStepScheduled = false;
            MakeDeferredDialogsInTurns();
        });
    }
}

void MainWindow::runAfterDeferredDialogsInTurns() {
    if (_afterDeferredDialogs.empty()) {
        return;
    }
    std::function<void()> work = std::move(_afterDeferredDialogs.front());
    _afterDeferredDialogs.erase(_afterDeferredDialogs.begin());
    QElapsedTimer clock;
    clock.start();
    work();
    if (!_afterDeferredDialogs.empty()) {
        QTimer::singleShot(pauseAfterTurnMs(clock.nsecsElapsed()), this,
                           &MainWindow::runAfterDeferredDialogsInTurns);
    }
}

bool MainWindow::deferredDialogStepsLeft() {
    // While a step runs, a call from inside it makes nothing.
    if (_makingDialogs) {
        return false;
    }
    if (!_deferredDialogsMade && _deferredDialogSteps.empty()) {
        queueDeferredDialogs();
    }
    return !_deferredDialogSteps.empty();
}

qint64 MainWindow::runDeferredDialogStep() {
    if (_deferredDialogSteps.empty()) {
        return 0;
    }
    std::function<void()> step = std::move(_deferredDialogSteps.front());
    _deferredDialogSteps.pop_front();
    const size_t before = dialogs.size();
    QElapsedTimer clock;
    clock.start();
    // While a dialog is made, reading one not made yet makes nothing.
    _makingDialogs = true;
    step();
    _makingDialogs = false;
    const qint64 took = clock.nsecsElapsed();
    if (dialogs.size() > before && isServiceWindow(dialogs.back()->metaObject()->className())) {
        _serviceWindowsNs += took;
    }
    return took;
}

void MainWindow::queueDeferredDialogs() {
    // In the order of the table of long-lived dialogs, one step each. The windows of the asset
    // service, the tracking service and Flow add the time of their making to one figure in the
    // log, which the start-up benchmark reads.
    auto made = [this](auto* dialog) {
        dialogs.push_back(dialog);
        return dialog;
    };
    std::deque<std::function<void()>>& steps = _deferredDialogSteps;
    steps.emplace_back([this, made] { scriptDialog = made(GetScriptDialog()); });
    steps.emplace_back([this, made] { colourGlueDialog = made(new ColourGlueDialog(this)); });
    steps.emplace_back([this, made] { colourMeterDialog = made(new ColourMeterDialog); });
    steps.emplace_back([this, made] { loginDialog = made(new LoginDialog); });
    steps.emplace_back([this, made] { buddyListDialog = made(new BuddyListDialog); });
    steps.emplace_back([this, made] { legalDialog = made(new LegalDialog); });
    steps.emplace_back([this, made] { licenseDialog = made(new LicenseDialog); });
    steps.emplace_back([this, made] { whatIsNewDialog = made(new WhatIsNewDialog); });
    steps.emplace_back([this, made] { orvaneDialog = made(new OrvaneDialog); });
    steps.emplace_back([this, made] { timeCodeDialog = made(new TimeCodeDialog); });
    steps.emplace_back([this, made] { changeFrameRateDialog = made(new ChangeFrameRateDialog); });
    steps.emplace_back([this, made] { locationFoldersDialog = made(new LocationFoldersDialog); });
    steps.emplace_back(
        [this, made] { mireloBulkUploaderDialog = made(new MireloBulkUploaderDialog(this)); });
    steps.emplace_back(
        [this, made] { mireloNotificationsDialog = made(new MireloNotificationsDialog); });
    steps.emplace_back(
        [this, made] { mireloMessageViewerDialog = made(new MireloMessageViewerDialog); });
    steps.emplace_back([this, made] { audioSyncDialog = made(new AudioSyncDialog); });
    steps.emplace_back([this, made] { audioChannelsDialog = made(new AudioChannelsDialog); });
    steps.emplace_back([this, made] { orvaneLoginDialog = made(new OrvaneLoginDialog); });
    steps.emplace_back([this, made] { maskingDialog = made(new MaskingDialog); });
    steps.emplace_back([this, made] { gotoDialog = made(new GotoDialog); });
    steps.emplace_back([this, made] { ghostingDialog = made(new GhostingDialog); });
    steps.emplace_back([this, made] {
        fileTransferAccountSelectionDialog = made(new FileTransferAccountSelectionDialog);
    });
    steps.emplace_back([this, made] { outputDeviceDialog = made(new OutputDeviceDialog); });
    // The preferences, then the three account panels of their File Transfers page, one a turn.
    steps.emplace_back([this, made] {
        preferencesDialog =
            made(new PreferencesDialog(nullptr, PreferencesDialog::Parts::FileTransfersLater));
        preferencesDialog->SetupAudioObserver();
    });
    for (int panel = 0; panel < 3; ++panel) {
        steps.emplace_back([this] { preferencesDialog->BuildFileTransferPanel(); });
    }
    steps.emplace_back([this, made] { video360Dialog = made(new Video360Dialog); });
    steps.emplace_back([this, made] { compareDialog = made(new CompareDialog(this)); });
    steps.emplace_back([this, made] { shotgunBrowserWindow = made(new ShotgunBrowserWindow); });
    steps.emplace_back(
        [this, made] { shotgunOwnershipChangeDialog = made(new ShotgunOwnershipChangeDialog); });
    steps.emplace_back([this, made] { shotgunPublishDialog = made(new ShotgunPublishDialog); });
    steps.emplace_back(
        [this, made] { shotgunPreferencesDialog = made(new ShotgunPreferencesDialog); });
    steps.emplace_back([this, made] {
        shotgunFileServeAttachmentDialog = made(new ShotgunFileServeAttachmentDialog);
    });
    steps.emplace_back([this, made] { shotgunEditNoteDialog = made(new ShotgunEditNoteDialog); });
    steps.emplace_back([this, made] { shotgunUsersDialog = made(new ShotgunUsersDialog); });
    steps.emplace_back([this, made] { orvaneBrowserDialog = made(new OrvaneBrowserDialog); });
    steps.emplace_back([this, made] { orvanePublishDialog = made(new OrvanePublishDialog); });
    steps.emplace_back([this, made] { orvaneEditNoteDialog = made(new OrvaneEditNoteDialog); });
    steps.emplace_back([this, made] { mireloBrowserDialog = made(new MireloBrowserDialog); });
    steps.emplace_back([this, made] { mireloLogingDialog = made(new MireloLogingDialog); });
    steps.emplace_back([this, made] { mireloDomainDialog = made(new MireloDomainDialog); });
    steps.emplace_back(
        [this, made] { mireloPublishNotesDialog = made(new MireloPublishNotesDialog(this)); });
    steps.emplace_back(
        [this, made] { mireloPreferencesDialog = made(new MireloPreferencesDialog); });
    steps.emplace_back(
        [this, made] { mireloCollectionBrowser = made(new MireloCollectionBrowser); });
    steps.emplace_back([this, made] {
        colorDialog = made(new QColorDialog);
        colorDialog.made()->setObjectName("QColorDialog");
    });
    steps.emplace_back([this, made] { movieInspectorDialog = made(new MovieInspectorDialog); });
    steps.emplace_back([this, made] { checkForUpdatesDialog = made(new CheckForUpdatesDialog); });
    steps.emplace_back([this, made] { sequenceDialog = made(new SequenceDialog); });
    steps.emplace_back([this, made] { sessionInviteDialog = made(new SessionInviteDialog); });
    steps.emplace_back([this, made] {
        fileTransferBrowseAuthDialog = made(new FileTransferBrowseAuthDialog(playListDialog));
    });
    steps.emplace_back([this, made] {
        fileTransferUploadAuthDialog = made(new FileTransferUploadAuthDialog(playListDialog));
    });
    steps.emplace_back([this, made] {
        fileTransferDownloadAuthDialog = made(new FileTransferDownloadAuthDialog(playListDialog));
    });
    steps.emplace_back([this, made] {
        fileTransferBrowserDialog = made(new FileTransferBrowserDialog(playListDialog));
    });
    steps.emplace_back([this, made] {
        colourPickerDialog = made(new ColourPickerDialog);
        colourPickerDialog.made()->hideAlphaControls = true;
        // Both colour dialogs set the drawing colour.
        connect(colourPickerDialog.made(), &ColourPickerDialog::currentColorChanged, this,
                &MainWindow::currentColorHasChanged);
        connect(colorDialog.made(), &QColorDialog::currentColorChanged, this,
                &MainWindow::currentColorHasChanged);
    });
    // Then, as the last steps, what the window gives them once all exist.
    steps.emplace_back([this] {
        _deferredDialogsMade = true;
        removeDeferredDialogsInputGuard();
        vlrLogMessage(QString("Service windows made in %1 ms")
                          .arg(static_cast<double>(_serviceWindowsNs) / 1e6, 0, 'f', 1)
                          .toStdString());
        // The geometries the preferences hold for them, as the preferences load gives the others.
        ApplicationState* state = GetApplicationState();
        for (const char* name :
             {"script", "colourgrading", "buddylist", "timeCode", "audioSync", "masking",
              "ghosting", "preferences", "video360", "colourpicker", "colourmeter"}) {
            state->RestoreDialogGeometry(name);
        }
    });
    // The script interpreter starts then too, unless a script started it already.
    steps.emplace_back([this] { scriptDialog.made()->startPython(); });
    steps.emplace_back([this] {
        // What the construction, the start-up state, the menu refresh and the status change give
        // these windows when they exist, in the construction's order.
        sequenceDialog.made()->setDefaults();
        gotoDialog.made()->UpdateUI();
        emit colourGlueDialog.made()->updateUINow();
        emit ghostingDialog.made()->updateUINow();
        colourGlueDialog.made()->BuildColourPresetDropDownMenu();
        colourPickerDialog.made()->updateColourPickerButtonIcon();
        emit orvaneDialog->updateUINow();
        buddyListDialog->updateUINow();
        shotgunBrowserWindow->updateUserInterface();
        orvaneBrowserDialog->updateUserInterface();
    });
    // The side panel's contents too, when nothing has shown or used it yet.
    steps.emplace_back([this] {
        QElapsedTimer clock;
        clock.start();
        getSidebar()->build();
        // What waited for them, one a turn after a pause (each shows a window).
        if (!_afterDeferredDialogs.empty()) {
            QTimer::singleShot(pauseAfterTurnMs(clock.nsecsElapsed()), this,
                               &MainWindow::runAfterDeferredDialogsInTurns);
        }
    });
}

void MainWindow::WhenDeferredDialogsMade(std::function<void()> work) {
    if (_deferredDialogsMade) {
        work();
        return;
    }
    _afterDeferredDialogs.push_back(std::move(work));
    // A media opening makes them after its first frame; without one they are made from now on,
    // a step per turn, as the start-up shot does.
    if (!GetMediaController()->currentMedia) {
        QTimer::singleShot(0, this, &MainWindow::MakeDeferredDialogsInTurns);
    }
}

bool MainWindow::IsDeferredDialog(const QString& name) {
    static const char* const deferred[] = {"ScriptDialog",
                                           "ColourGlueDialog",
                                           "ColourMeterDialog",
                                           "LoginDialog",
                                           "BuddyListDialog",
                                           "LegalDialog",
                                           "LicenseDialog",
                                           "WhatIsNewDialog",
                                           "TimeCodeDialog",
                                           "ChangeFrameRateDialog",
                                           "LocationFoldersDialog",
                                           "AudioSyncDialog",
                                           "AudioChannelsDialog",
                                           "MaskingDialog",
                                           "GotoDialog",
                                           "GhostingDialog",
                                           "FileTransferAccountSelectionDialog",
                                           "OutputDeviceDialog",
                                           "PreferencesDialog",
                                           "Video360Dialog",
                                           "CompareDialog",
                                           "QColorDialog",
                                           "MovieInspectorDialog",
                                           "CheckForUpdatesDialog",
                                           "SequenceDialog",
                                           "SessionInviteDialog",
                                           "FileTransferBrowseAuthDialog",
                                           "FileTransferUploadAuthDialog",
                                           "FileTransferDownloadAuthDialog",
                                           "FileTransferBrowserDialog",
                                           "ColourPickerDialog"};
    for (const char* dialog : deferred) {
        if (name == QLatin1String(dialog)) {
            return true;
        }
    }
    return isServiceWindow(name);
}

PreferencesDialog* MainWindow::GetPreferencesDialog() {
    MakeDeferredDialogs();
    return preferencesDialog;
}

ColourMeterDialog* MainWindow::GetColourMeterDialog() {
    MakeDeferredDialogs();
    return colourMeterDialog;
}

void MainWindow::DeleteDialogs() {
    // The transfer dialogs belong to the playlist window and the busy dialog to this window; all
    // are deleted here, children before their parents. The script console is the process's own.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (*it != scriptDialog.made()) {
            delete *it;
        }
    }
    dialogs.clear();
}

QWidget* MainWindow::dialogByGeometryName(const QString& name) {
    // The dialogs made after the first frame are not made here.
    const std::pair<const char*, QWidget*> byName[] = {{"script", scriptDialog.made()},
                                                       {"preferences", preferencesDialog},
                                                       {"buddylist", buddyListDialog.made()},
                                                       {"playlist", playListDialog},
                                                       {"colourgrading", colourGlueDialog.made()},
                                                       {"timeCode", timeCodeDialog.made()},
                                                       {"audioSync", audioSyncDialog.made()},
                                                       {"masking", maskingDialog.made()},
                                                       {"ghosting", ghostingDialog.made()},
                                                       {"video360", video360Dialog.made()},
                                                       {"colourpicker", colourPickerDialog.made()},
                                                       {"colourmeter", colourMeterDialog}};
    for (const auto& [key, dialog] : byName) {
        if (name == QLatin1String(key)) {
            return dialog;
        }
    }
    // The web views ("browserBrowse", "browserNotes", "browserInfo") are not made here.
    return nullptr;
}

void MainWindow::on_actionAbout_triggered() {
    AboutBox about;
    about.exec();
}

void MainWindow::on_actionCheck_For_Updates_triggered() {
    checkForUpdatesDialog->show();
    checkForUpdatesDialog->raise();
    checkForUpdatesDialog->checkForUpdates();
}
