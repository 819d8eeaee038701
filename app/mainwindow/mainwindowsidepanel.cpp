#include "app/mainwindow/mainwindow.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/sidepanel/fullscreencontrols.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"

#include "ui_mainwindow.h"

#include <QEvent>
#include <QLayout>
#include <QMenuBar>
#include <QSplitter>

namespace {

constexpr int defaultSidebarWidth = 400;
constexpr int commentsView = 2;

int sidePanelWidth(const QSplitter* splitter) {
    const QList<int> sizes = splitter->sizes();
    return sizes.size() < 2 ? defaultSidebarWidth : sizes[1];
}

bool commentsWindowPreferred() {
    return 0 != GetApplicationState()->preferredNoteUI;
}

// The test of where the asset browser belongs: signed in to the asset service, or holding a
// share token.
bool assetBrowserWanted() {
    const Mirelo* service = MireloInstance();
    return service->LoggedIn() || !service->shareAuthToken.empty();
}

} // namespace

void MainWindow::ShowSidebar(bool show) {
    if (!show && !ui->sidebar->isHidden()) {
        // The width is read while the panel still has it: a hidden widget's splitter size is 0.
        GetApplicationState()->sidebarRestoreSize = sidePanelWidth(ui->sidebarSplitter);
    }
    ui->sidebar->setVisible(show);
    if (show) {
        const int width = GetApplicationState()->sidebarRestoreSize;
        ui->sidebarSplitter->setSizes({ui->sidebarSplitter->width() - width, width});
        ui->sidebar->UpdateUserInterface();
    }
    UpdateSidebarMenuText();
}

void MainWindow::UpdateSidebarMenuText() {
    ui->actionToggle_Sidebar->setText(ui->sidebar->isHidden() ? tr("Show Side Panel")
                                                              : tr("Hide Side Panel"));
}

void MainWindow::on_actionToggle_Sidebar_triggered() {
    ShowSidebar(ui->sidebar->isHidden());
}

void MainWindow::on_sideBarToolButton_clicked() {
    ShowSidebar(ui->sidebar->isHidden());
}

void MainWindow::on_sidebarSplitter_splitterMoved(int, int) {
    GetApplicationState()->sidebarRestoreSize = sidePanelWidth(ui->sidebarSplitter);
}

void MainWindow::on_actionPlaylist_triggered() {
    if (0 == GetApplicationState()->preferredMireloBrowserUI) {
        ShowSidebar(true);
        ui->sidebar->ShowLocalFiles();
        return;
    }
    openLocalFileBrowser();
}

void MainWindow::showNotesPlace(bool toggleWindow) {
    NotesWindow* window = getNotesWindow();
    if (commentsWindowPreferred()) {
        if (toggleWindow && window->isVisible()) {
            window->close();
        } else {
            window->show();
            window->raise();
        }
    } else {
        ShowSidebar(true);
        ui->sidebar->SetSidebarView(commentsView);
    }
    if (window->isVisible()) {
        window->updateUserInterface();
    }
    if (ui->sidebar->IsNotesVisible()) {
        ui->sidebar->UpdateUserInterface();
    }
}

void MainWindow::on_actionNotes_2_triggered() {
    showNotesPlace(false);
}

void MainWindow::openMireloComments() {
    Mirelo* mirelo = MireloInstance();
    if (mirelo->authToken.empty() && mirelo->shareAuthToken.empty()) {
        mireloLogingDialog->showAndUpdate(false);
        return;
    }
    on_actionNotes_2_triggered();
}

void MainWindow::on_noteToolButton_clicked() {
    showNotesPlace(true);
}

void MainWindow::SetupPreferredNoteUI() {
    Sidebar* sidebar = ui->sidebar;
    if (commentsWindowPreferred()) {
        const bool panelShowedNotes = sidebar->IsFrameNotesVisible();
        sidebar->SubmitNoteFromSidebarNoteTextEditor();
        sidebar->SetSidebarNotesVisible(false);
        if (panelShowedNotes) {
            NotesWindow* window = getNotesWindow();
            window->show();
            window->raise();
            window->updateUserInterface();
        }
        return;
    }
    NotesWindow* window = notesWindowExists() ? getNotesWindow() : nullptr;
    const bool windowWasVisible = window && window->isVisible();
    if (window) {
        window->SubmitNoteFromNotesWindowNoteTextEditor();
        window->close();
    }
    sidebar->SetSidebarNotesVisible(true);
    if (windowWasVisible) {
        ShowSidebar(true);
        sidebar->SetSidebarView(commentsView);
        sidebar->UpdateUserInterface();
    }
}

void MainWindow::applyFullScreenLayout(bool fullScreen) {
    QLayout* viewerLayout = ui->movieContainerWidget->layout();
    if (fullScreen) {
        // The viewer's full-screen controls are made now the first time (drawing their icons is
        // work the first frame does not need), and take the item's versions and approval.
        ViewController* view = ViewController::instance.get();
        if (view && view->GetRenderTarget() && view->GetRenderTarget()->MakeFullScreenControls()) {
            UpdateMireloVersionsMenu();
            UpdateMireloApproval();
        }
        ui->menuBar->hide();
        if (QWidget* meter = windowNamed("ColourMeterDialog")) {
            meter->hide();
        }
        viewerLayout->setContentsMargins(0, 0, 0, 0);
        ui->bannerWidget->hide();
        if (notesWindowExists() && getNotesWindow()->isVisible()) {
            getNotesWindow()->SubmitNoteFromNotesWindowNoteTextEditor();
            getNotesWindow()->close();
        }
        ui->sidebar->SetSidebarNotesVisible(true);
        ui->sidebar->SetMireloBrowserVisible(assetBrowserWanted());
    } else {
        ui->menuBar->show();
        ViewController* view = ViewController::instance.get();
        if (view && view->GetRenderTarget() && view->GetRenderTarget()->fullScreenControls) {
            view->GetRenderTarget()->fullScreenControls->HideFullScreenControls();
        }
        viewerLayout->setContentsMargins(12, 12, 0, 12);
        ui->bannerWidget->show();
        SetupPreferredNoteUI();
        SetupPreferredMireloBrowserUI();
    }
    annotationview::ClearActiveDisplayEntryId();
    ui->controlsContainer->setVisible(!fullScreen);
    if (ViewController* view = ViewController::instance.get()) {
        view->scrubPreviewX = -1;
        view->scrubPreviewFrame = -1;
    }
    RefreshForMedia("timelineWidgetVisibility");
}

void MainWindow::changeEvent(QEvent* event) {
    if (QEvent::WindowStateChange == event->type()) {
        applyFullScreenLayout(isFullScreen());
    }
    event->accept();
}
