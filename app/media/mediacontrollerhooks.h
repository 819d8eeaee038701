#pragma once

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

//! One comment view (the notes window or the side panel's comments) as the media controller
//! sees it.
struct MediaCommentViewHooks {
    std::function<bool()> editInProgress; //!< a comment is being edited
    std::function<int()> selectedCount;   //!< selected comments
    std::function<void()> clearSelection; //!< empties the selected-comment id list
    //! 3 while a comment's frame range is shown, 0 when none.
    std::function<void(int mode)> setRangeMode;
    std::function<void()> updateFrameNotesCells;
    std::function<void()> resetFrameNoteUI;
    std::function<void()> clearFrameNotesTable;
};

//! The calls the media controller makes into neighbours that are not built yet: the annotation
//! store's asset-service notes, the comment views' editors, the side panel's annotations view,
//! the video output device and the asset-service client. Each installs its part when it lands;
//! a hook left empty does nothing and answers an empty value. The viewer, the main window, the
//! colour and compare controllers are called directly (`medianeighbours`).
struct MediaControllerHooks {
    // Annotation store members still to come (`DisplayStore::ClearMireloNotes`, ...).
    std::function<void()> clearMireloNotes; //!< frame notes that came from the asset service
    std::function<void(bool value)> setHasMireloAnnotationsToSave;
    std::function<void(int value)> resetAllMireloAnnotationVisibilityFlags;

    // Comment views, and the side panel's annotations view (view 5) with its filter (2 = the
    // annotations of the current frame).
    MediaCommentViewHooks notesWindow;
    MediaCommentViewHooks sidebar;
    std::function<int()> sidebarAnnotationsFilter;
    std::function<void()> updateDisplayStoreInspector;

    // Engine players of the timeline widget and the video output device; null detaches.
    std::function<void(const std::shared_ptr<vl::timeline::Player>& player)> setOutputDevicePlayer;

    // Asset service: what a load of one of its items asks for (subtitles, comments, change
    // subscription, approval, then the watermark text), the change unsubscription, and the
    // subtitle tracks of the current asset.
    std::function<void(unsigned int movieId, const std::string& assetId,
                       const std::string& versionId)>
        assetServiceLoad;
    std::function<void()> assetServiceUnsubscribe;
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
