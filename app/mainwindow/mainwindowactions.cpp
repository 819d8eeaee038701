// The window's action table: each action of the form that does something is one record here,
// naming its handler and what the menu refresh needs before it enables the action. The text,
// shortcut and settings of each action are its entry in mainwindow.ui.
#include "app/mainwindow/mainwindow.h"

#include <QAction>

namespace {

//! What the menu refresh needs before it enables an action: that the user may control
//! playback, that a media item is current, or both. An action needing nothing is always
//! enabled and stays out of the refresh's list.
enum Needs : unsigned { Nothing = 0, Control = 1, Media = 2, ControlAndMedia = Control | Media };

struct ActionRecord {
    using Command = void (MainWindow::*)();
    using Toggle = void (MainWindow::*)(bool);

    constexpr ActionRecord(const char* name, Command command, Needs needs = Nothing)
        : name(name)
        , command(command)
        , needs(needs) {}
    constexpr ActionRecord(const char* name, Toggle toggle, Needs needs = Nothing)
        : name(name)
        , toggle(toggle)
        , needs(needs) {}

    const char* name;
    Command command = nullptr;
    //! For a checkable action whose handler takes the new checked state.
    Toggle toggle = nullptr;
    Needs needs = Nothing;
};

// clang-format off
const ActionRecord actionRecords[] = {
    // The actions the refresh enables and disables, in its order.
    {"actionAdd_Media", &MainWindow::on_actionAdd_Media_triggered, Control},
    {"actionAdd_Media_plus_Audio", &MainWindow::on_actionAdd_Media_plus_Audio_triggered, Control},
    {"actionAdd_Folder", &MainWindow::on_actionAdd_Folder_triggered, Control},
    {"actionAdd_OTIO_file", &MainWindow::on_actionAdd_OTIO_file_triggered, Control},
    {"actionAdd_Blackboard", &MainWindow::on_actionAdd_Blackboard_triggered, Control},
    {"actionAdd_Whiteboard", &MainWindow::on_actionAdd_Whiteboard_triggered, Control},
    {"actionReset_All_Play_Positions", &MainWindow::on_actionReset_All_Play_Positions_triggered, Control},
    {"actionPrevious_Move_in_Playlist", &MainWindow::on_actionPrevious_Move_in_Playlist_triggered, Control},
    {"actionNext_Move_in_Playlist", &MainWindow::on_actionNext_Move_in_Playlist_triggered, Control},
    {"actionGoto_Start", &MainWindow::on_actionGoto_Start_triggered, Control},
    {"actionGoto_End", &MainWindow::on_actionGoto_End_triggered, Control},
    {"actionNext_Annotated_Frame", &MainWindow::on_actionNext_Annotated_Frame_triggered, Control},
    {"actionPrevious_Annotated_Frame", &MainWindow::on_actionPrevious_Annotated_Frame_triggered, Control},
    {"actionSet_In_Point", &MainWindow::on_actionSet_In_Point_triggered, Control},
    {"actionSet_Out_Point", &MainWindow::on_actionSet_Out_Point_triggered, Control},
    {"actionClear_In_Out_Points", &MainWindow::on_actionClear_In_Out_Points_triggered, Control},
    {"actionAdd_Demo_Files", &MainWindow::on_actionAdd_Demo_Files_triggered, Control},
    {"actionOnce", &MainWindow::on_actionOnce_triggered, Control},
    {"actionLoop", &MainWindow::on_actionLoop_triggered, Control},
    {"actionPing_Pong", &MainWindow::on_actionPing_Pong_triggered, Control},
    {"actionOpen_session", &MainWindow::on_actionOpen_session_triggered, Control},
    {"actionClear_curent_frame", &MainWindow::on_actionClear_curent_frame_triggered, Control},
    {"actionClear_all_frams_on_movie", &MainWindow::on_actionClear_all_frams_on_movie_triggered, Control},
    {"actionView_Zoom_In", &MainWindow::on_actionView_Zoom_In_triggered, ControlAndMedia},
    {"actionView_Zoom_Out", &MainWindow::on_actionView_Zoom_Out_triggered, ControlAndMedia},
    {"actionView_Zoom_Reset", &MainWindow::on_actionView_Zoom_Reset_triggered, ControlAndMedia},
    {"actionPremultiplied", &MainWindow::on_actionPremultiplied_triggered, Control},
    {"actionOutput_Device", &MainWindow::on_actionOutput_Device_triggered, Control},
    {"actionFlip", &MainWindow::on_actionFlip_triggered, ControlAndMedia},
    {"actionFlop", &MainWindow::on_actionFlop_triggered, ControlAndMedia},
    {"action360_Video", &MainWindow::on_action360_Video_triggered, ControlAndMedia},
    {"actionNext_Layer", &MainWindow::on_actionNext_Layer_triggered, ControlAndMedia},
    {"actionPrevious_Layer", &MainWindow::on_actionPrevious_Layer_triggered, ControlAndMedia},
    {"actionCompare", &MainWindow::on_actionCompare_triggered, ControlAndMedia},
    {"actionEnable_Compare", &MainWindow::on_actionEnable_Compare_triggered, ControlAndMedia},
    {"actionUse_A_color_settings_on_B", &MainWindow::on_actionUse_A_color_settings_on_B_triggered, ControlAndMedia},
    {"actionCompare_Show_A", &MainWindow::on_actionCompare_Show_A_triggered, ControlAndMedia},
    {"actionCompare_Show_B", &MainWindow::on_actionCompare_Show_B_triggered, ControlAndMedia},
    {"actionCycle_Modes", &MainWindow::on_actionCycle_Modes_triggered, ControlAndMedia},
    {"actionColour_Grading", &MainWindow::on_actionColour_Grading_triggered, Control},
    {"actionColour_Meter", &MainWindow::on_actionColour_Meter_triggered, Control},
    {"actionRedChannel", &MainWindow::on_actionRedChannel_triggered, Control},
    {"actionGreenChannel", &MainWindow::on_actionGreenChannel_triggered, Control},
    {"actionBlueChannel", &MainWindow::on_actionBlueChannel_triggered, Control},
    {"actionAlphaChannel", &MainWindow::on_actionAlphaChannel_triggered, Control},
    {"actionInvertChannel", &MainWindow::on_actionInvertChannel_triggered, Control},
    {"actionGreyscaleChannel", &MainWindow::on_actionGreyscaleChannel_triggered, Control},
    {"actionEnable_ColourSettings", &MainWindow::on_actionEnable_ColourSettings_triggered, Control},
    {"actionCopy_Colour_Settings", &MainWindow::on_actionCopy_Colour_Settings_triggered, Control},
    {"actionPaste_Colour_Settings", &MainWindow::on_actionPaste_Colour_Settings_triggered, Control},
    {"actionAudio_Sync", &MainWindow::on_actionAudio_Sync_triggered, Control},
    {"actionMove_Audio_Forward", &MainWindow::on_actionMove_Audio_Forward_triggered, Control},
    {"actionMove_Audio_Backward", &MainWindow::on_actionMove_Audio_Backward_triggered, Control},
    {"actionTimecode", &MainWindow::on_actionTimecode_triggered, Control},
    {"actionGhosting", &MainWindow::on_actionGhosting_triggered, Control},
    {"actionMasking", &MainWindow::on_actionMasking_triggered, Control},
    {"actionEnable_Mask", &MainWindow::on_actionEnable_Mask_triggered, Control},
    {"actionOrvaneBrowse", &MainWindow::on_actionOrvaneBrowse_triggered, Control},
    {"actionClear_Session", &MainWindow::on_actionClear_Session_triggered, Control},
    {"actionView_Half_Size", &MainWindow::on_actionView_Half_Size_triggered, Media},
    {"actionView_Actual_Size", &MainWindow::on_actionView_Actual_Size_triggered, Media},
    {"actionAdd_Marker", &MainWindow::on_actionAdd_Marker_triggered, Media},
    {"actionClear_All_Markers_On_Current_Movie", &MainWindow::on_actionClear_All_Markers_On_Current_Movie_triggered, Media},
    {"actionClear_marker_on_current_frame", &MainWindow::on_actionClear_marker_on_current_frame_triggered, Media},
    {"actionDouble_Size", &MainWindow::on_actionDouble_Size_triggered, Media},
    {"actionFit_To_Screen", &MainWindow::on_actionFit_To_Screen_triggered, Media},
    {"actionFullscreen", &MainWindow::on_actionFullscreen_triggered, Media},
    {"actionExport_OTIO_File", &MainWindow::on_actionExport_OTIO_File_triggered, ControlAndMedia},
    {"actionRender_non_scaled_1_1", &MainWindow::on_actionRender_non_scaled_1_1_triggered, Media},
    // The asset service (mainwindowassetservice.cpp).
    {"actionHide_Show_Mirelo_Collections", &MainWindow::on_actionHide_Show_Mirelo_Collections_triggered},
    {"actionLoad_Subtitle_File", &MainWindow::on_actionLoad_Subtitle_File_triggered},
    {"actionMirelo", &MainWindow::on_actionMirelo_triggered},
    {"actionMireloLogout", &MainWindow::on_actionMireloLogout_triggered},
    {"actionMireloPreferences", &MainWindow::on_actionMireloPreferences_triggered},
    {"actionOpen_mirelo_sharelink", &MainWindow::on_actionOpen_mirelo_sharelink_triggered},
    // Quitting (mainwindowclose.cpp).
    {"actionQuit", &MainWindow::on_actionQuit_triggered},
    // Dialogs (mainwindowdialogs.cpp).
    {"actionAbout", &MainWindow::on_actionAbout_triggered},
    {"actionCheck_For_Updates", &MainWindow::on_actionCheck_For_Updates_triggered},
    // Drawing and markers (mainwindowdrawing.cpp).
    {"actionArrow", &MainWindow::on_actionArrow_triggered},
    {"actionCircle", &MainWindow::on_actionCircle_triggered},
    {"actionColour_Picker_Tool", &MainWindow::on_actionColour_Picker_Tool_triggered},
    {"actionCross", &MainWindow::on_actionCross_triggered},
    {"actionDrawing_Colour", &MainWindow::on_actionDrawing_Colour_triggered},
    {"actionEllipse", &MainWindow::on_actionEllipse_triggered},
    {"actionEraser", &MainWindow::on_actionEraser_triggered},
    {"actionLarge", &MainWindow::on_actionLarge_triggered},
    {"actionLaser", &MainWindow::on_actionLaser_triggered},
    {"actionLine", &MainWindow::on_actionLine_triggered},
    {"actionMedium", &MainWindow::on_actionMedium_triggered},
    {"actionPencil", &MainWindow::on_actionPencil_triggered},
    {"actionRaise_Selected_To_Top", &MainWindow::on_actionRaise_Selected_To_Top_triggered},
    {"actionRedo", &MainWindow::on_actionRedo_triggered},
    {"actionSelect", &MainWindow::on_actionSelect_triggered},
    {"actionSend_Selected_Annotation_To_Back", &MainWindow::on_actionSend_Selected_Annotation_To_Back_triggered},
    {"actionShow_on_screen_message", &MainWindow::on_actionShow_on_screen_message_triggered},
    {"actionSmall", &MainWindow::on_actionSmall_triggered},
    {"actionSquare", &MainWindow::on_actionSquare_triggered},
    {"actionText", &MainWindow::on_actionText_triggered},
    {"actionUndo", &MainWindow::on_actionUndo_triggered},
    {"actionZoom_2", &MainWindow::on_actionZoom_2_triggered},
    {"action_line1", &MainWindow::on_action_line1_triggered},
    {"action_line16", &MainWindow::on_action_line16_triggered},
    {"action_line2", &MainWindow::on_action_line2_triggered},
    {"action_line32", &MainWindow::on_action_line32_triggered},
    {"action_line4", &MainWindow::on_action_line4_triggered},
    {"action_line64", &MainWindow::on_action_line64_triggered},
    {"action_line8", &MainWindow::on_action_line8_triggered},
    {"action_tracing100", &MainWindow::on_action_tracing100_triggered},
    {"action_tracing25", &MainWindow::on_action_tracing25_triggered},
    {"action_tracing50", &MainWindow::on_action_tracing50_triggered},
    {"action_tracing75", &MainWindow::on_action_tracing75_triggered},
    {"action_tracingOff", &MainWindow::on_action_tracingOff_triggered},
    // Tracking services, publishing and tools (mainwindowintegration.cpp).
    {"actionAdd_Shotgun_Attachment_URL", &MainWindow::on_actionAdd_Shotgun_Attachment_URL_triggered},
    {"actionBrowseOrvane", &MainWindow::on_actionBrowseOrvane_triggered},
    {"actionClear_Cache", &MainWindow::on_actionClear_Cache_triggered},
    {"actionContact_Support", &MainWindow::on_actionContact_Support_triggered},
    {"actionForce_Crash", &MainWindow::on_actionForce_Crash_triggered},
    {"actionHelp", &MainWindow::on_actionHelp_triggered},
    {"actionInfo", &MainWindow::on_actionInfo_triggered},
    {"actionNotes", &MainWindow::on_actionNotes_triggered},
    {"actionOrvanePreferences", &MainWindow::on_actionOrvanePreferences_triggered},
    {"actionPause_main_thread", &MainWindow::on_actionPause_main_thread_triggered},
    {"actionPurge_temp_files", &MainWindow::on_actionPurge_temp_files_triggered},
    {"actionRandomise_Flow_Host_Id", &MainWindow::on_actionRandomise_Flow_Host_Id_triggered},
    {"actionScripting", &MainWindow::on_actionScripting_triggered},
    {"actionScripting_DevMenu", &MainWindow::on_actionScripting_DevMenu_triggered},
    {"actionShotgridPreferences", &MainWindow::on_actionShotgridPreferences_triggered},
    {"actionShotgun", &MainWindow::on_actionShotgun_triggered},
    {"actionShotgunTakeOwnershipFiles", &MainWindow::on_actionShotgunTakeOwnershipFiles_triggered},
    // Note exports (mainwindownoteexports.cpp).
    {"actionExport", &MainWindow::on_actionExport_triggered},
    {"actionExportOrvane", &MainWindow::on_actionExportOrvane_triggered},
    {"actionExportShotgun", &MainWindow::on_actionExportShotgun_triggered},
    // Opening media, the playlist and the panels (mainwindowopen.cpp).
    {"actionAdd_From_Server", &MainWindow::on_actionAdd_From_Server_triggered},
    {"actionAdd_from_URL", &MainWindow::on_actionAdd_from_URL_triggered},
    {"actionClear_location_cache", &MainWindow::on_actionClear_location_cache_triggered},
    {"actionImport_EDL", &MainWindow::on_actionImport_EDL_triggered},
    {"actionLocate_Current_Media", &MainWindow::on_actionLocate_Current_Media_triggered},
    {"actionLocation_Folders", &MainWindow::on_actionLocation_Folders_triggered},
    {"actionNext_Group_in_Playlist", &MainWindow::on_actionNext_Group_in_Playlist_triggered},
    {"actionPrevious_Group_in_Playlist", &MainWindow::on_actionPrevious_Group_in_Playlist_triggered},
    {"actionRelocate_Current_Media", &MainWindow::on_actionRelocate_Current_Media_triggered},
    {"actionReset_Transfer_URLs", &MainWindow::on_actionReset_Transfer_URLs_triggered},
    // Sync session (mainwindowrefresh.cpp).
    {"actionRefresh_Views", &MainWindow::on_actionRefresh_Views_triggered},
    // Saving frames and exports (mainwindowsaveframe.cpp).
    {"actionAVFoundation_Export_Current_Movie", &MainWindow::on_actionAVFoundation_Export_Current_Movie_triggered},
    {"actionExport_Notes_Annotations_to_PDF", &MainWindow::on_actionExport_Notes_Annotations_to_PDF_triggered},
    {"actionExport_Notes_to_PDF", &MainWindow::on_actionExport_Notes_to_PDF_triggered},
    {"actionPublish_current_file_via_orvane_Connect", &MainWindow::on_actionPublish_current_file_via_orvane_Connect_triggered},
    {"actionPublish_current_frame_via_orvane_Connect", &MainWindow::on_actionPublish_current_frame_via_orvane_Connect_triggered},
    {"actionSave_All_Annotated_Frames_On_Movie", &MainWindow::on_actionSave_All_Annotated_Frames_On_Movie_triggered},
    {"actionSave_All_Annotated_Frames_in_Playlist", &MainWindow::on_actionSave_All_Annotated_Frames_in_Playlist_triggered},
    {"actionSave_current_frame", &MainWindow::on_actionSave_current_frame_triggered},
    // Session files (mainwindowsession.cpp).
    {"actionBecomeSessionOwner", &MainWindow::on_actionBecomeSessionOwner_triggered},
    {"actionGuests_can_control", &MainWindow::on_actionGuests_can_control_triggered},
    {"actionGuests_can_control_volume", &MainWindow::on_actionGuests_can_control_volume_triggered},
    {"actionGuests_can_export_encrypted_media", &MainWindow::on_actionGuests_can_export_encrypted_media_triggered},
    {"actionSave_Session", &MainWindow::on_actionSave_Session_triggered},
    {"actionSave_Session_as", &MainWindow::on_actionSave_Session_as_triggered},
    // The side panel (mainwindowsidepanel.cpp).
    {"actionAddNotesShotgrid", &MainWindow::on_actionNotes_2_triggered},
    {"actionAdd_Notes", &MainWindow::openMireloComments},
    {"actionNotesOrvane", &MainWindow::on_actionNotes_2_triggered},
    {"actionNotes_2", &MainWindow::on_actionNotes_2_triggered},
    {"actionPlaylist", &MainWindow::on_actionPlaylist_triggered},
    {"actionShow_Playlist", &MainWindow::on_actionPlaylist_triggered},
    {"actionToggle_Sidebar", &MainWindow::on_actionToggle_Sidebar_triggered},
    // The sync session (mainwindowsyncbutton.cpp).
    {"actionCreate_or_Join_Sync_Session", &MainWindow::on_actionCreate_or_Join_Sync_Session_triggered},
    {"actionForce_Reviziz_Disconnect", &MainWindow::on_actionForce_Reviziz_Disconnect_triggered},
    {"actionLogout", &MainWindow::on_actionLogout_triggered},
    {"actionMy_Shares", &MainWindow::on_actionMy_Shares_triggered},
    // The timeline strip (mainwindowtimelinestrip.cpp).
    {"actionEdit_Associated_Clips", &MainWindow::on_actionEdit_Associated_Clips_triggered},
    {"actionEdit_Timeline", &MainWindow::on_actionEdit_Timeline_triggered},
    // View, colour and compare (mainwindowview.cpp).
    {"actionAudio_Channels", &MainWindow::on_actionAudio_Channels_triggered},
    {"actionCheckerboard", &MainWindow::on_actionCheckerboard_triggered},
    {"actionGo_To", &MainWindow::on_actionGo_To_triggered},
    {"actionModify_Frame_Rate", &MainWindow::on_actionModify_Frame_Rate_triggered},
    {"actionMovie_Inspector", &MainWindow::on_actionMovie_Inspector_triggered},
};
// clang-format on

} // namespace

void MainWindow::BuildActionContextList() {
    actionContextList.clear();
    for (const ActionRecord& record : actionRecords) {
        if (record.needs != Nothing) {
            actionContextList.push_back({QString::fromLatin1(record.name),
                                         (record.needs & Control) != 0,
                                         (record.needs & Media) != 0});
        }
    }
}

void MainWindow::connectActionTable() {
    for (const ActionRecord& record : actionRecords) {
        auto* action = findChild<QAction*>(QString::fromLatin1(record.name));
        if (!action) {
            continue;
        }
        if (record.toggle) {
            connect(action, &QAction::triggered, this, record.toggle);
        } else {
            connect(action, &QAction::triggered, this, record.command);
        }
    }
}
