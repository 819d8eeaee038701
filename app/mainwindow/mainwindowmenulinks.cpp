// The links through which the application controller's menus reach the media, playlist,
// colour, session and script layers, and through which the controllers rebuild those menus,
// hand new players to the timeline strip and refresh it.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/hook.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/viewer/ociocontroller.h"

#include <engine/qtwidget/TimelineWidget.h>

#include <QApplication>

#include <cstring>
#include <mutex>
#include <string>

namespace {

//! Runs `change` on the item under the playlist's lock when the item exists.
template <typename Change>
void withMovie(unsigned int id, Change change) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    if (playlist->MovieIndexIsValid(id)) {
        change(*playlist->GetMovie(id));
    }
}

//! The stored profile of that name ignoring case; null when there is none.
OCIOProfile* storedProfile(const QString& name) {
    OCIOProfile* profile = GetOcioController()->GetOcioProfile(name);
    return profile && !profile->name.isEmpty() ? profile : nullptr;
}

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

void MainWindow::installMenuAndTimelineLinks() {
    ApplicationHooks& hooks = GetApplicationHooks();
    if (!hooks.menuBar) {
        hooks.menuBar = []() -> QMenuBar* {
            MainWindow* window = getMainWindow();
            return window ? window->menuBar() : nullptr;
        };
    }
    hooks.mediaLayers = [] { return GetMediaController()->GetLayers(); };
    hooks.activeLayer = [] { return GetMediaController()->GetActiveLayer(); };
    hooks.showLayer = [](int layer) { GetMediaController()->SetLayer(layer); };
    hooks.setMovieLayer = [](unsigned int id, int layer) {
        withMovie(id, [layer](Movie& movie) { movie.layer = layer; });
    };
    hooks.movieColourProfile = [](unsigned int id) {
        std::string name;
        withMovie(id, [&name](Movie& movie) { name = movie.colour.ocioProfile; });
        return name;
    };
    hooks.setMovieColourProfile = [](unsigned int id, const std::string& profile) {
        withMovie(id, [&profile](Movie& movie) { movie.colour.ocioProfile = profile; });
    };
    hooks.sendLayer = [](unsigned int id, int layer) { GetVexa()->SendLayer(id, layer); };
    hooks.colourSpaces = [](bool output) {
        OcioController* colour = GetOcioController();
        return output ? colour->GetOutputColourSpaces(true) : colour->GetInputColourSpaces(true);
    };
    hooks.activeColourSpace = [](bool output) {
        OcioController* colour = GetOcioController();
        return output ? colour->GetActiveOutputColourSpace(true)
                      : colour->GetActiveInputColourSpace(true);
    };
    hooks.selectColourSpace = [](bool output, int index) {
        OcioController* colour = GetOcioController();
        if (output) {
            colour->SetOutput(index);
        } else {
            colour->SetInput(index);
        }
    };
    hooks.colourProfileNames = [] {
        std::vector<std::string> names;
        for (const OCIOProfile& profile : GetOcioController()->profiles) {
            names.push_back(profile.name.toStdString());
        }
        return names;
    };
    hooks.findColourProfile = [](const QString& name) {
        OCIOProfile* profile = storedProfile(name);
        return profile ? profile->name.toStdString() : std::string();
    };
    hooks.loadColourProfile = [](const std::string& name) {
        if (OCIOProfile* profile = storedProfile(QString::fromStdString(name))) {
            GetOcioController()->LoadProfile(*profile, std::string());
        }
    };
    hooks.storeProfileColourSpace = [](const std::string& name, bool output,
                                       const std::string& space) {
        if (OCIOProfile* profile = storedProfile(QString::fromStdString(name))) {
            (output ? profile->view : profile->colourSpace) = QString::fromStdString(space);
        }
    };
    hooks.refreshWindow = [](const char* what) { RefreshForMedia(what); };
}
