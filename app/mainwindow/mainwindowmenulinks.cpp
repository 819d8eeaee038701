// The refreshes by name through which the controllers rebuild the application controller's
// menus, refresh the timeline strip and the shown dialogs.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/hook.h"
#include "app/transfer/transferaccountswindow.h"

#include "ui_mainwindow.h"

#include <QApplication>
#include <QMenu>

#include <cstring>
#include <string>

namespace {

//! The dialogs the media controller refreshes by name, with the member that refreshes each.
struct DialogRefresh {
    const char* what;
    const char* dialog;
    const char* member;
};
constexpr DialogRefresh dialogRefreshes[] = {
    {"playlistDialog", "PlayListDialog", "updateUINow"},
    {"audioSyncDialog", "AudioSyncDialog", "updateUINow"},
    {"maskingDialog", "MaskingDialog", "updateUINow"},
    {"colourDialog", "ColourGlueDialog", "updateUINow"},
    {"compareDialog", "CompareDialog", "updateUINow"},
    {"timecodeDialog", "TimeCodeDialog", "updateUINow"},
    {"frameRateDialog", "ChangeFrameRateDialog", "updateUINow"},
    {"mediaInspectorDialog", "MovieInspectorDialog", "updateUINow"},
    {"mediaInspectorPlaySpeed", "MovieInspectorDialog", "updatePlaySpeed"},
    {"preferencesDialog", "PreferencesDialog", "UpdateUI"},
    {"audioChannelsDialog", "AudioChannelsDialog", "updateUINow"},
};

//! Refreshes the dialog a refresh name such as "timecodeDialog" names, if it is shown (a hidden
//! one refreshes when it is next opened); false when the name names no dialog.
bool refreshShownDialog(const char* what) {
    for (const DialogRefresh& entry : dialogRefreshes) {
        if (0 != std::strcmp(what, entry.what)) {
            continue;
        }
        for (QWidget* dialog : QApplication::topLevelWidgets()) {
            if (dialog->objectName() == QLatin1String(entry.dialog) && dialog->isVisible() &&
                !QMetaObject::invokeMethod(dialog, entry.member)) {
                ReportNotConnected(std::string(entry.dialog) + "." + entry.member);
            }
        }
        return true;
    }
    return false;
}

} // namespace

bool MainWindow::refreshStripAndMenus(const char* what) {
    if (0 == std::strcmp(what, "allMenus")) {
        GetApplicationController()->BuildAllMenus();
    } else if (0 == std::strcmp(what, "layersMenu")) {
        GetApplicationController()->BuildLayersMenu();
    } else if (0 == std::strcmp(what, "menuItems")) {
        // After every load and unload: the entries that need a current item follow it.
        UpdateMenuItems();
    } else if (0 == std::strcmp(what, "colourChannelMenus")) {
        UpdateColourChannelMenus();
    } else if (0 == std::strcmp(what, "mainWindow")) {
        updateUI();
    } else if (0 == std::strcmp(what, "timeline")) {
        UpdateTimeline();
    } else if (0 == std::strcmp(what, "timelineWidgetVisibility")) {
        updateTimelineWidgetVisibility();
    } else if (0 == std::strcmp(what, "subtitleButton")) {
        UpdateSubtitleButton();
    } else if (0 == std::strcmp(what, "bannerText")) {
        UpdateBannerText();
    } else if (0 == std::strcmp(what, "mireloApproval")) {
        UpdateMireloApproval();
    } else {
        return refreshShownDialog(what);
    }
    return true;
}

void MainWindow::showKeylessInternalCommands() {
    // The same actions as the hidden menu's, after the entry named in each menu.
    auto placeAfter = [](QMenu* menu, QAction* after, const std::vector<QAction*>& actions) {
        const QList<QAction*> present = menu->actions();
        const qsizetype at = present.indexOf(after);
        QAction* before = at >= 0 && at + 1 < present.size() ? present[at + 1] : nullptr;
        for (QAction* action : actions) {
            menu->insertAction(before, action);
        }
    };
    auto separator = [this] {
        auto* line = new QAction(this);
        line->setSeparator(true);
        return line;
    };
    placeAfter(ui->menuSession, ui->actionSave_Session_as,
               {separator(), ui->actionCreate_or_Join_Sync_Session});
    ui->menuPlayList->addAction(ui->actionExport_OTIO_File);
    // The transfer commands: adding from a server (Alt+Shift+S) and the accounts' window, which
    // otherwise opens only from that command's box or the side panel's menu.
    auto* accounts = new QAction(tr("Transfer Accounts"), this);
    accounts->setObjectName("actionTransfer_Accounts");
    connect(accounts, &QAction::triggered, this, [] { ShowTransferAccountEditors(); });
    placeAfter(ui->menuPlayList, ui->actionAdd_Media_plus_Audio,
               {separator(), ui->actionAdd_From_Server, accounts});
    placeAfter(ui->menuNaviigate, ui->actionPrevious_Annotated_Frame,
               {separator(), ui->actionClear_marker_on_current_frame,
                ui->actionClear_All_Markers_On_Current_Movie});
    // The submenu moves under the shown menu, so that the Shortcuts page, which lists the
    // shown menus' entries under their menus' titles, finds its two entries there.
    QMenu* pdf = ui->menuExport_Notes_To_PDF;
    pdf->setParent(ui->menuAnnotations, pdf->windowFlags());
    placeAfter(ui->menuAnnotations, ui->actionSave_current_frame, {pdf->menuAction()});
}
