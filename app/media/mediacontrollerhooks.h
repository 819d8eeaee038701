#pragma once

#include "app/core/hook.h"

#include <engine/timeline/CompareOptions.h>
#include <engine/timeline/LUTOptions.h>
#include <engine/timeline/OCIOOptions.h>

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class MediaBase;

namespace vl::timeline {
class Player;
}

//! The calls the media controller makes into neighbours that are not built yet: the side panel's
//! annotations view, the video output device and the asset-service client. Each installs its part
//! when it lands; a hook left empty does nothing and answers an empty value. The viewer, the main
//! window, its comment views, the colour and compare controllers are called directly
//! (`medianeighbours`).
struct MediaControllerHooks {
    MIRELO_HOOK_TABLE(MediaControllerHooks);

    // The side panel's annotations view (view 5) with its filter (2 = the annotations of the
    // current frame).
    MIRELO_HOOK(sidebarAnnotationsFilter, int());
    MIRELO_HOOK(updateDisplayStoreInspector, void());

    // Engine players of the timeline widget and the video output device; null detaches.
    MIRELO_HOOK(setOutputDevicePlayer, void(const std::shared_ptr<vl::timeline::Player>& player));

    // Asset service: what a load of one of its items asks for (subtitles, comments, change
    // subscription, approval, then the watermark text), the change unsubscription, and the
    // subtitle tracks of the current asset.
    MIRELO_HOOK(assetServiceLoad, void(unsigned int movieId, const std::string& assetId,
                                       const std::string& versionId));
    MIRELO_HOOK(assetServiceUnsubscribe, void());
};

//! The hooks, created on first use.
MediaControllerHooks& GetMediaControllerHooks();

//! Asks the main window for a refresh by name, in the order the controller makes them:
//! "timeline", "bannerText", "mainWindow", "timelineWidgetVisibility", "subtitleButton",
//! "mireloApproval", "allMenus", "layersMenu", and the dialogs "playlistDialog",
//! "audioSyncDialog", "maskingDialog", "colourDialog", "compareDialog", "timecodeDialog",
//! "frameRateDialog", "mediaInspectorDialog", "mediaInspectorPlaySpeed", "preferencesDialog",
//! "audioChannelsDialog" (the dialogs refresh only while they are shown).
void RefreshForMedia(const char* what);

//! Test only: removes every installed hook.
void ResetMediaControllerHooksForTests();
