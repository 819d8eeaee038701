#include "app/mainwindow/mainwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/hook.h"
#include "app/core/platform.h"
#include "app/core/workrecord.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/mediacontroller.h"
#include "app/output/outputdevicecontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/uploadcontroller.h"
#include "app/scripting/webmodule.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"

#include <engine/qtwidget/TimelineWidget.h>

#include "ui_mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageBox>

#include <csignal>
#include <vector>

namespace {

constexpr int restartRequested = -666;

//! The Qt colour dialog has no name of its own: it is found by its class.
const QString colourDialogName = "QColorDialog";

//! Every top-level window of that name: a name can stand for more than one window (each
//! account panel of the preferences has a colour picker of its own beside the window's).
std::vector<QWidget*> topLevelWindows(const QString& name) {
    std::vector<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (name == colourDialogName ? qobject_cast<QColorDialog*>(widget) != nullptr
                                     : widget->objectName() == name) {
            found.push_back(widget);
        }
    }
    return found;
}

//! Closes the windows through their own close without questions when they have one.
void closeWindow(const QString& name) {
    for (QWidget* window : topLevelWindows(name)) {
        if (name == "PreferencesDialog") {
            if (!QMetaObject::invokeMethod(window, "CloseFileLogViewer")) {
                ReportNotConnected("PreferencesDialog.CloseFileLogViewer");
            }
        } else if (name == "OrvaneDialog" || name == "ShotgunPreferencesDialog") {
            if (QMetaObject::invokeMethod(window, "closeWithoutSaveConfirmation")) {
                continue;
            }
        }
        window->close();
    }
}

//! Whether the session text differs from the one last written to or read from a file.
bool sessionHasUnsavedChanges() {
    const QByteArray text = GetVexaController()->SaveSessionToText();
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
    return digest != GetApplicationState()->sessionDigest;
}

} // namespace

const std::vector<QString>& MainWindow::windowsClosedAtClose() {
    static const std::vector<QString> names = {
        "LegalDialog",
        "NotesWindow",
        "FileTransferBrowseAuthDialog",
        "FileTransferDownloadAuthDialog",
        "FileTransferUploadAuthDialog",
        "FileTransferBrowserDialog",
        "CheckForUpdatesDialog",
        "SequenceDialog",
        "PlayListDialog",
        "ColourMeterDialog",
        "ScriptDialog",
        "ColourGlueDialog",
        "LoginDialog",
        "BusyDialog",
        "MireloNotificationsDialog",
        "BuddyListDialog",
        "MireloMessageViewerDialog",
        "MireloBulkUploaderDialog",
        "ChangeFrameRateDialog",
        "PreferencesDialog",
        "OrvaneDialog",
        "TimeCodeDialog",
        "AudioChannelsDialog",
        "AudioSyncDialog",
        "GotoDialog",
        "MaskingDialog",
        "OrvaneLoginDialog",
        "GhostingDialog",
        "OutputDeviceDialog",
        "Video360Dialog",
        "CompareDialog",
        "WhatIsNewDialog",
        "FileTransferAccountSelectionDialog",
        "MireloCollectionBrowser",
        "MireloPublishNotesDialog",
        "MireloLogingDialog",
        "MireloDomainDialog",
        "MireloPreferencesDialog",
        "MireloBrowserDialog",
        "OrvaneEditNoteDialog",
        "OrvaneBrowserDialog",
        "OrvanePublishDialog",
        "ShotgunBrowserWindow",
        "ShotgunOwnershipChangeDialog",
        "ShotgunPublishDialog",
        "ShotgunPreferencesDialog",
        "ShotgunFileServeAttachmentDialog",
        "ShotgunUsersDialog",
        "SessionInviteDialog",
        "ShotgunEditNoteDialog",
        colourDialogName,
        "MovieInspectorDialog",
        "ColourPickerDialog",
    };
    return names;
}

void MainWindow::on_actionQuit_triggered() {
    close();
}

bool MainWindow::closeAfterQuitConfirmed() {
    quitConfirmed = true;
    const bool closed = close();
    quitConfirmed = false;
    return closed;
}

bool MainWindow::HasUnsavedWork() {
    // Drawings that still wait to be posted to the asset service are unsaved work too.
    const bool worthSaving =
        GetPlaylistController()->HasLocalFiles() || GetDisplayStore()->hasMireloAnnotationsToSave;
    return worthSaving && sessionHasUnsavedChanges();
}

void MainWindow::keepWorkForNextStart(const QString& why) {
    keepWorkRecord = true;
    if (!HasUnsavedWork()) {
        return;
    }
    // Where the auto-save folder refuses it, the work goes to the run's own folder.
    const VexaController::WorkAside aside =
        GetVexaController()->SaveWorkAside(GetVexaController()->SaveSessionToText());
    if (aside.written) {
        workrecord::noteWork(aside.path, QDateTime::currentDateTime());
    }
    vlrLogMessage(
        why + ": the unsaved work " +
        (aside.written ? "is in " + aside.path : "could not be written: " + aside.secondReason));
}

void MainWindow::SaveWorkForQuitSignal(int signal) {
    const QString name = SIGTERM == signal ? "SIGTERM" : "SIGINT";
    keepWorkForNextStart("Ended by " + name);
    workrecord::noteEndedBy(name);
    if (OutputDeviceController::instance) {
        OutputDeviceController::instance->SavePreferences();
    }
    GetApplicationState()->SavePreferences();
}

void MainWindow::shutDownWithoutConformation() {
    // Nobody is asked: the unsaved work waits in the auto-save folder for the next start.
    keepWorkForNextStart("Closed without questions");
    closeWithoutConfirmation = true;
    OutputDeviceController::instance.reset();
    close();
}

void MainWindow::RestartApplication() {
    restartCode = restartRequested;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeWithoutConfirmation) {
        event->accept();
        return;
    }
    closing = true;
    const bool restarting = restartRequested == restartCode;
    const auto cancel = [&] {
        event->ignore();
        closing = false;
        // A restart waits for a close the user confirms, not for the next one.
        restartCode = 0;
    };

    const bool inSession = GetVexa()->inSession;
    if (inSession && !LeaveSyncSessionWithConfirmation()) {
        cancel();
        return;
    }

    // Questions about unsaved work.
    DisplayStore* store = GetDisplayStore();
    PlaylistController* playlist = GetPlaylistController();
    const bool drawings = store->NumberOfAnnotedFrames() > 0;
    const bool hasContent = drawings || playlist->GetNumberOfMovies() > 0;
    // A restart clears the drawings, so it asks about them whatever the preference says.
    const bool confirm = GetApplicationState()->showCloseConfirmation;
    if (hasContent && (confirm || (restarting && drawings))) {
        if (confirm && !inSession && !quitConfirmed &&
            MessageBoxes::CloseMessageBox() != QMessageBox::Yes) {
            cancel();
            return;
        }
        if (HasUnsavedWork()) {
            QString title = tr("Save the drawings and playlist in this session?");
            QString text = tr("If you save this session, the playlist and all drawings will be "
                              "saved.  You can load the file into a new session at a later "
                              "date.");
            QString yes = tr("Yes");
            QString no = tr("No");
            if (MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, false) ==
                QMessageBox::Yes) {
                on_actionSave_Session_triggered();
                // The user asked for a save: a cancelled file dialog or a failed write keeps
                // the program, and the drawings, open.
                if (sessionHasUnsavedChanges()) {
                    cancel();
                    return;
                }
            }
        }
    }
    if (restarting) {
        // The new run opens what was open, as it stands.
        restartSession.clear();
        if (drawings || playlist->GetNumberOfMovies() > 0) {
            const QString path =
                QString::fromStdString(GetVexaController()->GetAutoSaveSessionName());
            if (wholefile::write(path, GetVexaController()->SaveSessionToText())) {
                restartSession = path;
            }
        }
        store->Clear();
    }

    // Stop everything that could still call back into the window.
    stopRefresh();
    GetDownloadController()->abortAllDownloadTasksForShutdown();
    GetUploadController()->abortAllUploadTasksForShutdown();
    GetApplicationState()->showSidebarOnStart = ui->sidebar->isVisible();
    if (GetScriptDialog()->pythonStarted()) {
        GetScriptDialog()->resetPython();
    }
    GetMediaController()->UnloadMedia(0);
    GetMediaController()->TerminateAllWaveformThreads();
    GetCompareController()->UnloadMedia();
    uiRefreshStopped = true;
    GetVexaController()->PauseSocket();
    CloseAllWindows();
    event->accept();
}

void MainWindow::CloseAllWindows() {
    if (GetReviziz()->connected) {
        GetReviziz()->DisconnectSession();
    }
    for (const QString& name : windowsClosedAtClose()) {
        closeWindow(name);
    }
}

MainWindow::~MainWindow() {
    stopRefresh();
    // A window gone before its deferred dialogs were made leaves no input guard pointing at it.
    removeDeferredDialogsInputGuard();
    // The viewer's widget belongs to the view controller, not to the viewer stack.
    if (ViewController::instance) {
        if (QWidget* viewer = ViewController::instance->GetRenderTargetWidget()) {
            viewer->setParent(nullptr);
        }
    }
    // A timeline strip that never joined the window has no parent to delete it.
    if (!timelineWidgetPlaced) {
        delete timelineWidget;
        timelineWidget = nullptr;
    }
    releaseProtocolHandler();
    // After a close without questions the output-device controller is gone already, and the
    // stored choices stay as they were.
    if (OutputDeviceController::instance) {
        OutputDeviceController::instance->SavePreferences();
    }
    GetApplicationState()->SavePreferences();
    // Ended through its own close: nothing to offer back at the next start.
    if (!keepWorkRecord) {
        workrecord::end();
    }
    GetUndoRedoManager()->clear();
    DisableScreenSaveAndSleep(false);
    // Only this run's folder: one of another running copy of the program stays.
    GetApplicationController()->RemoveKorvalaTempFolder();

    // The compare controller outlives the window and does not close its media itself.
    GetCompareController()->UnloadMedia();
    DeleteDialogs();
    ReleaseScriptDialog();
    RemoveWindowHooks();
    ReleaseWindowLinks();
    ui.reset();
    OutputDeviceController::instance.reset();
}
