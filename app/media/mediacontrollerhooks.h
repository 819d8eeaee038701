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

//! The calls the media controller makes into the asset-service client, which installs them while
//! it exists (`Mirelo`'s constructor); a hook left empty does nothing and answers an empty
//! value. The viewer, the main window, the side panel, its comment views, the video output
//! device, the colour and compare controllers are called directly (`medianeighbours`).
struct MediaControllerHooks {
    MIRELO_HOOK_TABLE(MediaControllerHooks);

    // Asset service: what a load of one of its items asks for (subtitles, comments, change
    // subscription, approval, then the watermark text), the change unsubscription, and the
    // subtitle tracks of the current asset.
    MIRELO_HOOK(assetServiceLoad, void(unsigned int movieId, const std::string& assetId,
                                       const std::string& versionId));
    MIRELO_HOOK(assetServiceUnsubscribe, void());
    // An item's file was found but no back end could open it (`loadFailed`).
    MIRELO_HOOK(assetServiceLoadFailed, void(unsigned int movieId));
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
