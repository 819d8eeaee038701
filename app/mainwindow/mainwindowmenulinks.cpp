// The refreshes by name through which the controllers rebuild the application controller's
// menus, refresh the timeline strip and the shown dialogs.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/hook.h"

#include <QApplication>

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
