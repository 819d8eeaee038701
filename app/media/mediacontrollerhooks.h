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

//! One comment view (the notes window or the side panel's comments) as the media controller
//! sees it.
struct MediaCommentViewHooks {
    MIRELO_HOOK_TABLE(MediaCommentViewHooks);

    MIRELO_HOOK(visible, bool());        //!< the comments of this view are on screen
    MIRELO_HOOK(editInProgress, bool()); //!< a comment is being edited
    MIRELO_HOOK(submitEdit, void());     //!< posts the comment being edited
    MIRELO_HOOK(selectedCount, int());   //!< selected comments
    MIRELO_HOOK(clearSelection, void()); //!< empties the selected-comment id list
    //! 3 while a comment's frame range is shown, 0 when none.
    MIRELO_HOOK(setRangeMode, void(int mode));
    MIRELO_HOOK(updateFrameNotesCells, void());
    MIRELO_HOOK(updateUserInterface, void());
    MIRELO_HOOK(resetFrameNoteUI, void());
    MIRELO_HOOK(clearFrameNotesTable, void());
};

//! The calls the media controller makes into the windows and controllers around it (main
//! window, viewer, annotations, comment views, colour, compare, timeline widget, output device,
//! asset service, dialogs). Each of those installs its part when it is created; a hook left
//! empty does nothing and answers an empty value, so the controller loads and plays media on
//! its own (and in its tests).
struct MediaControllerHooks {
    MIRELO_HOOK_TABLE(MediaControllerHooks);

    // Main window.
    MIRELO_HOOK(setMediaLoading, void(bool loading));
    MIRELO_HOOK(mainWindowClosing, bool());
    MIRELO_HOOK(setRenderTarget, void(int target));
    MIRELO_HOOK(runOrvaneJavaScript, void(std::string& script));
    //! A refresh by name, in the order the controller makes them: "timeline", "bannerText",
    //! "mainWindow", "timelineWidgetVisibility", "subtitleButton", "mireloApproval", "allMenus",
    //! "layersMenu", and the dialogs "playlistDialog", "audioSyncDialog", "maskingDialog",
    //! "colourDialog", "compareDialog", "timecodeDialog", "frameRateDialog",
    //! "mediaInspectorDialog", "mediaInspectorPlaySpeed", "preferencesDialog",
    //! "audioChannelsDialog" (the dialogs refresh only while they are shown).
    MIRELO_HOOK(refresh, void(const char* what));

    // Viewer.
    MIRELO_HOOK(setVetoRender, void(bool veto));
    MIRELO_HOOK(clearSelectDisplayStoreEntry, void());
    MIRELO_HOOK(viewUpdated, void(bool sizeChanged));
    MIRELO_HOOK(initializeForNewMedia, void());
    MIRELO_HOOK(activeDisplayEntryId, std::string()); //!< empty when none
    MIRELO_HOOK(updateNoteAndThumbnailForFrame, void(unsigned int movieId, int frame));
    MIRELO_HOOK(clearActiveDisplayEntryId, void());
    //! The frame with its annotations and mask; null on failure.
    MIRELO_HOOK(saveCurrentFrameForNoteThumbnail, QImage(unsigned int movieId, int frame));
    MIRELO_HOOK(displayLinkStart, void());
    MIRELO_HOOK(hideScrubPreview, void()); //!< position back to -1, -1

    // Annotation store members still to come.
    MIRELO_HOOK(clearMireloNotes, void()); //!< frame notes that came from the asset service
    MIRELO_HOOK(setHasMireloAnnotationsToSave, void(bool value));
    MIRELO_HOOK(resetAllMireloAnnotationVisibilityFlags, void(int value));
    MIRELO_HOOK(requestFullRepaint, void());

    // Comment views, and the side panel's annotations view (view 5) with its filter (2 = the
    // annotations of the current frame).
    MediaCommentViewHooks notesWindow;
    MediaCommentViewHooks sidebar;
    MIRELO_HOOK(sidebarVisible, bool());
    MIRELO_HOOK(sidebarView, int());
    MIRELO_HOOK(sidebarAnnotationsFilter, int());
    MIRELO_HOOK(updateDisplayStoreInspector, void());

    // Colour controller: whether a profile of that name exists (compared ignoring case), making
    // one current for a media file path, and the input colour space.
    MIRELO_HOOK(hasColourProfile, bool(const QString& name));
    MIRELO_HOOK(loadColourProfile, void(const QString& name, const std::string& path));
    MIRELO_HOOK(activeInputColourSpace, std::string());
    MIRELO_HOOK(setInputColourSpace, void(const std::string& name));

    // Compare controller: its B back end, null when none; the compare options as the viewer
    // draws them (mode A while compare is off).
    MIRELO_HOOK(compareMedia, MediaBase*());
    MIRELO_HOOK(compareOptions, vl::timeline::CompareOptions());
    // Colour controller: the viewer's OCIO and LUT options.
    MIRELO_HOOK(ocioOptions, vl::timeline::OCIOOptions());
    MIRELO_HOOK(lutOptions, vl::timeline::LUTOptions());

    // Engine players of the timeline widget and the video output device; null detaches.
    MIRELO_HOOK(setTimelinePlayer, void(const std::shared_ptr<vl::timeline::Player>& player));
    MIRELO_HOOK(setOutputDevicePlayer, void(const std::shared_ptr<vl::timeline::Player>& player));

    // Asset service: what a load of one of its items asks for (subtitles, comments, change
    // subscription, approval, then the watermark text), the change unsubscription, and the
    // subtitle tracks of the current asset.
    MIRELO_HOOK(assetServiceLoad, void(unsigned int movieId, const std::string& assetId,
                                       const std::string& versionId));
    MIRELO_HOOK(assetServiceUnsubscribe, void());
    MIRELO_HOOK(clearSubtitleTracks, void());

    // Back ends made by other folders: PDF documents.
    MIRELO_HOOK(makePdfMedia, MediaBase*());
};

//! The hooks, created on first use.
MediaControllerHooks& GetMediaControllerHooks();

//! Asks for a refresh by name (see MediaControllerHooks::refresh) when the hook is installed.
void RefreshForMedia(const char* what);

//! Test only: removes every installed hook.
void ResetMediaControllerHooksForTests();
