#pragma once

#include "app/core/timer.h"
#include "app/mainwindow/deferreddialog.h"
#include "app/mainwindow/restingrefresh.h"
#include "app/colour/coloursettings.h"

#include <QFileDialog>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QUrl>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QDateTime;
class QKeyEvent;
class QShortcut;
class QKeySequence;
class Ui_MainWindow;
class QColorDialog;
class QMenu;
class QMenuBar;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class BrowserForm;
class QColor;
class Sidebar;
class SplashScreen;
class TimelineSlider;

namespace vl::qtwidget {
class TimelineWidget;
}

// The long-lived dialogs the window makes once.
class AudioChannelsDialog;
class AudioSyncDialog;
class BuddyListDialog;
class BusyDialog;
class ChangeFrameRateDialog;
class CheckForUpdatesDialog;
class ColourGlueDialog;
class ColourMeterDialog;
class ColourPickerDialog;
class DisplayStore;
struct Drawing360Camera;
struct MireloPreviewNote;
struct OrvanePreviewNote;
struct ShotgunPreviewNote;
struct SavedFrameFailure;
class CompareDialog;
class FileTransferAccountSelectionDialog;
class FileTransferBrowseAuthDialog;
class FileTransferBrowserDialog;
class FileTransferDownloadAuthDialog;
class FileTransferUploadAuthDialog;
class GhostingDialog;
class GotoDialog;
class LegalDialog;
class LicenseDialog;
class LocationFoldersDialog;
class LoginDialog;
class MaskingDialog;
class MireloBrowserDialog;
class MireloBulkUploaderDialog;
class MireloCollectionBrowser;
class MireloDomainDialog;
class MireloLogingDialog;
class MireloMessageViewerDialog;
class MireloNotificationsDialog;
class MireloPreferencesDialog;
class MireloPublishNotesDialog;
class MovieInspectorDialog;
class OrvaneBrowserDialog;
class OrvaneDialog;
class OrvaneEditNoteDialog;
class OrvaneLoginDialog;
class OrvanePublishDialog;
class OutputDeviceDialog;
class PlayListDialog;
class PreferencesDialog;
class ScriptDialog;
class SequenceDialog;
class SessionInviteDialog;
class ShotgunBrowserWindow;
class ShotgunEditNoteDialog;
class ShotgunFileServeAttachmentDialog;
class ShotgunOwnershipChangeDialog;
class ShotgunPreferencesDialog;
class ShotgunPublishDialog;
class ShotgunUsersDialog;
class TimeCodeDialog;
class Video360Dialog;
class WhatIsNewDialog;
class QWidgetAction;
class VolumeWidget;

namespace opentime {
class RationalTime;
} // namespace opentime

namespace vl::ui {
class Style;
} // namespace vl::ui

//! One action of the menus that the refresh enables and disables: by whether the user may
//! control playback and whether a media item is current (both when both are set, neither:
//! always enabled).
struct ActionContext {
    QString actionName;
    bool needsControl = false;
    bool needsMedia = false;
};

//! What the start panel shows and whether the viewer is shown instead, chosen from the state of
//! the playlist, the current item and the sync session.
struct StartPanelState {
    bool itemsExist = false;          //!< the playlist order is not empty
    bool hasMedia = false;            //!< the current item's media is open (and not downloading)
    bool currentItem = false;         //!< an item is current
    bool downloading = false;         //!< the current item is still downloading
    int transferPercentage = 0;       //!< its download progress
    bool shortHash = false;           //!< the current item has a short identity hash
    bool locatableByName = false;     //!< it never had a file here and is found by its name
    bool loadFailed = false;          //!< its file exists but no back end could open it
    QString loadFailedReason;         //!< why, when the back end said
    bool encrypted = false;           //!< the current item is encrypted
    bool sequenceItem = false;        //!< the current item is built from member items
    bool sequenceDownloading = false; //!< a member (or a Flow sequence member) is downloading
    bool allSequenceMembers = true;   //!< every member is present and located
    bool inSession = false;           //!< a sync session is active
    std::string sessionKey;           //!< its key
};

struct StartPanelTexts {
    bool showViewer = false;
    QString background;
    QString instruction;
};

//! The start panel's texts for a state (the first rule that applies wins).
StartPanelTexts startPanelTexts(const StartPanelState& state);

//! Whether a click on the start panel asks for the current item's file: items exist, no media
//! is open, an item is current and not downloading, it has a short hash and did not fail to
//! load (its file is missing).
bool startPanelAsksForTheFile(const StartPanelState& state);

//! Which of the timeline strips is shown: the plain container with its slider, or the engine's
//! timeline widget.
struct TimelineStripVisibility {
    bool containerAndSlider = true;
    bool timelineWidget = false;
};

//! PDF media and the start panel get the plain slider (hidden in full screen); in full screen the
//! timeline widget shows only when it is wanted in full screen too; otherwise the preference
//! chooses between the two.
TimelineStripVisibility timelineStripVisibility(bool pdfMedia, bool startPanelShown,
                                                bool fullScreen, bool visualTimelineShow,
                                                bool visualTimelineShowFullscreen);

//! The JavaScript call that tells the tracking service's pages which version is shown; the id
//! travels as a JSON string literal, so no id can end the literal or add code.
std::string playlistChangeScript(const std::string& versionId);

//! The main window: the form with its menus and actions, the viewer stack with the start panel,
//! the side panel, the long-lived dialogs, the window-wide services and the periodic refresh.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    //! Replaces the action-context list with the records of the action table that need control
    //! or media, in the table's order.
    void BuildActionContextList();

    //! The form: every action, menu and widget under its object name.
    std::unique_ptr<Ui_MainWindow> ui;
    //! Empty until the first menu refresh builds it.
    std::vector<ActionContext> actionContextList;

    //! Writes a message to the engine log through the engine context, under the prefix
    //! "Mirelo Player". It needs no window, so back ends log the same way before the window
    //! exists and in tests.
    static void vlrLogMessage(std::string message);
    static void vlrLogMessage(QString message);

    //! Returns at once; 25 ms later asks for the password of the current item's PDF (pre-filled
    //! with the stored one, which is then known to be wrong), stores the answer in the item and
    //! loads the item again.
    void OnPasswordProtectedPDF();
    //! Prints the HTML file to the PDF path through the web engine in a process of its own
    //! (`PdfPrinter`: portrait A2, margins of 15 points), one print after another; returns
    //! before the PDF exists. `done` learns whether the PDF was written.
    void PrintHtmlToPdf(QString& pdfPath, QString& htmlPath,
                        std::function<void(bool written)> done = {});

    //! Repaints the timeline strip and has the next refresh rewrite the time display.
    void updateForNewFrame();

    //! Set at the start of the close handling; pictures finished by worker threads are dropped
    //! from then on.
    bool closing = false;

    // playback and view commands
public:
    //! Connects every action of the action table (mainwindowactions.cpp) to its handler.
    void connectActionTable();
    //! Connects the playback, view and compare buttons of the form to the commands below and
    //! lets the keys that actions share reach one of them.
    void connectPlaybackAndViewButtons();

    // Keys.
    //! True when the sequence is one of the ten playback hot keys alone (no modifier): Space,
    //! J, K, L, Page Up, Page Down, Left, Right, [ and ]. No menu action may take one of them.
    static bool IsKeySequenceHotKey(QKeySequence& sequence);
    //! True when the pressed key is a hot key; Page Up and Page Down only without a modifier or
    //! with Meta alone.
    static bool IsKeyEventHotKey(QKeyEvent* event);
    //! Space, J, K and L; true when the key was handled (never without a current item).
    bool keyPressPlayControlEvent(QKeyEvent* event);
    //! Leaves full screen unless a text annotation is being typed.
    void slotShortcutEsc();
    //! Escape, connected to slotShortcutEsc; a child of the window.
    QShortcut* escShortcut = nullptr;
    //! In the Chinese interface four navigation actions take standard key sequences.
    void ChangeKeyboardShortcutsForChinese();
    //! The action a key that several actions of the window are bound to reaches: of the
    //! enabled ones, one a user can see in the menus before a hidden or internal one, then one
    //! with something to act on now, then the first the form makes. Null when none is enabled.
    QAction* ActionForSharedKey(const QKeySequence& key);
    //! Lets every key that actions share reach the action ActionForSharedKey names (Qt fires
    //! none of them); installed once by connectPlaybackAndViewButtons.
    void routeSharedKeys();
    //! The shuttle speed J (`up` false) or L (`up` true) gives from a rate, playing or not: one
    //! step along the ladder, the ends staying where they are. A rate off the ladder steps to
    //! the nearest ladder value in the key's direction.
    static float ShuttleSpeed(float rate, bool playing, bool up);

    // Playback. The action handlers below are connected through the action table.
    void on_playButton_clicked();
    void on_actionOnce_triggered();
    void on_actionLoop_triggered();
    void on_actionPing_Pong_triggered();
    void on_loopButton_clicked();
    void on_stepBackButton_clicked();
    void on_stepForwardButton_clicked();
    void on_actionGoto_Start_triggered();
    void on_actionGoto_End_triggered();
    void on_actionSet_In_Point_triggered();
    void on_actionSet_Out_Point_triggered();
    void on_actionClear_In_Out_Points_triggered();
    //! Position 0 of the group plays once, position 1 loops, anything else ping-pongs.
    void playbackActionGroup_triggered(QAction* action);
    //! 0 ping-pong, 1 once, any other value loop.
    void setLoopMode(int mode);
    void LoopButtonClicked();
    void UpdateLoopPingPongIcon();
    //! The speed menu's entry: its data read as a float.
    void onPlaybackSpeedChange(QAction* action);
    void PlaybackSpeedChange(float speed);
    void UpdatePlaybackSpeedMenu();
    //! The frame a step back (`forward` false) or forward from `frame` lands on: a quarter of a
    //! second of an audio-only item at its frame rate, else one frame.
    static int StepTargetFrame(int frame, bool forward, bool audioOnly, double frameRate);

    // Colour and image.
    void on_actionRedChannel_triggered(bool checked);
    void on_actionGreenChannel_triggered(bool checked);
    void on_actionBlueChannel_triggered(bool checked);
    void on_actionAlphaChannel_triggered(bool checked);
    void on_actionInvertChannel_triggered(bool checked);
    void on_actionGreyscaleChannel_triggered(bool checked);
    void on_actionEnable_ColourSettings_triggered(bool checked);
    void on_actionCopy_Colour_Settings_triggered();
    void on_actionPaste_Colour_Settings_triggered();
    void on_actionNext_Layer_triggered();
    void on_actionPrevious_Layer_triggered();
    void on_actionFlip_triggered();
    void on_actionFlop_triggered();
    void on_actionPremultiplied_triggered(bool checked);
    void on_actionCheckerboard_triggered(bool checked);
    void UpdateColourChannelMenus();

    // View and window.
    void on_actionView_Zoom_In_triggered();
    void on_actionView_Zoom_Out_triggered();
    void on_actionView_Zoom_Reset_triggered();
    void on_actionFit_To_Screen_triggered();
    void on_actionRender_non_scaled_1_1_triggered();
    void on_actionView_Half_Size_triggered();
    void on_actionView_Actual_Size_triggered();
    void on_actionDouble_Size_triggered();
    void on_fullscreenButton_clicked();
    void on_actionFullscreen_triggered();
    //! Sizes the window to the media at a scale, inside the screen it is on.
    void ResizeWindow(float scale);
    //! The client geometry ResizeWindow gives: the media at `scale` plus the strips under the
    //! viewer, at least `minimum` and at most one pixel less than the screen, moved inside the
    //! screen; `clientTopLeft` is where the client area is now, `decoration` the height of the
    //! frame above it.
    static QRect ResizedClientGeometry(const QRect& screen, QPoint clientTopLeft, int decoration,
                                       QSize media, float scale, int stripsHeight, QSize minimum);

    // Compare.
    void on_actionEnable_Compare_triggered(bool checked);
    void on_actionCompare_Show_A_triggered();
    void on_actionCompare_Show_B_triggered();
    void on_actionCycle_Modes_triggered();
    void on_actionUse_A_color_settings_on_B_triggered(bool checked);

    // Time display.
    QAction* newTimeCodeMenuAction(QString text, int value);
    //! "Frames", "Time", "Timecode", "Feet" and "Timecode Settings" (values 0 to 4).
    QActionGroup* makeTimecodeMenuActionGroup();
    void timeCodeActionGroup_triggered(QAction* action);

    // Commands that open a viewing dialog.
    void on_actionColour_Grading_triggered();
    void on_colourGradingToolButton_clicked();
    void on_actionTimecode_triggered();
    void on_actionAudio_Sync_triggered();
    void on_actionAudio_Channels_triggered();
    void on_actionOutput_Device_triggered();
    void on_actionMasking_triggered();
    void on_actionGhosting_triggered();
    void on_action360_Video_triggered();
    void on_actionCompare_triggered();
    void on_compareToolButton_clicked();
    void on_actionGo_To_triggered();
    void on_actionModify_Frame_Rate_triggered();
    void on_actionMovie_Inspector_triggered();
    void on_actionAbout_triggered();
    void on_actionCheck_For_Updates_triggered();
    void on_actionColour_Meter_triggered();
    void on_actionEnable_Mask_triggered();

    //! One copy of an item's colour settings, for paste; `colourSettingsCopied` once made.
    ColourSettings colourSettingsClipboard;
    bool colourSettingsCopied = false;

    //! The window's key handler, public: the playlist's tables and panel, and the timeline
    //! slider's filter, hand it the hot keys they receive.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    //! The window's drop handling, public: the playlist's tables hand it the URLs dropped on
    //! them.
    void dropEvent(QDropEvent* event) override;

private:
    void stepFrame(bool forward);
    void showLayer(bool next);
    void flipOrFlop(bool flop, QAction* sender);
    void forwardChannel(void (ColourGlueDialog::*channel)(int), bool checked);
    // end of playback and view commands

public:
    // --- construction and layout ---------------------------------------------------------------
    //! Shows the window, processes the pending events once, then runs the start-up script.
    void show();

    Sidebar* getSidebar();
    bool IsSidebarVisible();
    QMenuBar* getMenuBar();
    QMenu* getDevMenu();
    TimelineSlider* getTimelineSlider();
    //! 1 while the viewer stack shows the viewer, 0 while it shows the start panel.
    int getRenderTarget() const;
    //! 1 shows the viewer, 0 the start panel; a change updates the timeline strip's visibility.
    //! Asked for within a script's run, the viewer is shown in a turn of its own once the run
    //! ends, unless the start panel is asked for first.
    void setRenderTarget(int target);
    //! The command line's first movie opens into the viewer: shown before the window is, the
    //! viewer's window is made and mapped with the main window's own, and the refresh leaves it
    //! there until the command line has run.
    void showViewerForCommandLine();
    //! The heights of the control strip and the timeline strip together.
    int getControlBackgroundHeight();
    float GetFontScale() const;
    float GetDevicePixelRatio();
    bool IsMainThread();
    void OpenDialog(QDialog* dialog);
    void showBusyDialog(QString& text, bool blocking);
    //! The busy dialog over the window that waits for the work (the window that asked when
    //! `owner` is null).
    void showBusyDialogOver(QWidget* owner, QString& text, bool blocking);
    void hideBusyDialog();
    bool isBusyDialogVisible();
    static QString GetLightStyleSheet();
    static QString GetDarkStyleSheet();
    //! The slider style sheet of the desktop's theme, dark or light.
    static QString GetThemeStyleSheet();

    // control strip and timeline strip (mainwindowcontrolstrip.cpp, mainwindowtimelinestrip.cpp)
    //! Gives the control strip its icons, style sheets, action groups with their drop-down
    //! menus, the volume control and the fonts.
    void setupControlStrip();
    //! Makes the engine timeline strip: hidden, showing the first track only, for the fixed
    //! page; it joins the window the first time it is shown (`placeTimelineWidget`).
    void setupTimelineStrip();
    //! The media controller's refreshes of the strip and the menus ("allMenus", "layersMenu",
    //! "timeline", "timelineWidgetVisibility", "subtitleButton", "bannerText", "mireloApproval")
    //! and of the shown dialogs ("timecodeDialog", "frameRateDialog", ...); false for any other
    //! name.
    bool refreshStripAndMenus(const char* what);
    //! Puts the viewer stack and the timeline strip into the fixed page (a track list is
    //! given) or the splitter (all tracks); the strip only once it has joined the window.
    void UpdateTimelineLayout();
    //! Brings the strip into the window, once, the first time it is to be shown.
    void placeTimelineWidget();
    //! Pushes the timeline preferences and the viewer's colour options into the strip.
    void updateTimelineWidgetSettings();
    //! Shows either the plain timeline slider or the engine timeline strip.
    void updateTimelineWidgetVisibility();
    bool IsTimelineWidgetVisible() const;
    //! Repaints the timeline slider and its container.
    void UpdateTimeline();

public slots:
    void on_visualTimelineToolButton_clicked();
    //! A time scrubbed on the strip moves engine media to its frame; other media ignore it.
    void timelineWidgetTimeScrubbed(const opentime::RationalTime& time);

public:
    // Menu actions, connected through the action table (mainwindowactions.cpp).
    void on_actionEdit_Timeline_triggered(bool on);
    void on_actionEdit_Associated_Clips_triggered(bool on);

    QIcon playIcon;
    QIcon pauseIcon;
    QIcon loopIcon;
    QIcon pingPongIcon;
    QIcon onceIcon;
    QActionGroup* timeCodeIconActionGroup = nullptr;
    QActionGroup* timeCodeTextActionGroup = nullptr;
    QActionGroup* playbackActionGroup = nullptr;
    QActionGroup* drawingToolsActionGroup = nullptr;
    QActionGroup* lineSizeActionGroup = nullptr;
    //! The drawing-tool button's icon of each tool, by tool id.
    QList<QIcon> drawingToolIcons;
    //! Owned by `volumeAction` once it is put into it.
    VolumeWidget* volumeWidget = nullptr;
    QWidgetAction* volumeAction = nullptr;
    //! Null when there is no engine context to draw it with. Without a parent until it has
    //! joined the window (`timelineWidgetPlaced`); the window deletes it then.
    vl::qtwidget::TimelineWidget* timelineWidget = nullptr;
    bool timelineWidgetPlaced = false;
    std::shared_ptr<vl::ui::Style> timelineStyle;

    // neighbours the strips call, of the sync session and the asset-service features
    // (mainwindowstripneighbours.cpp: the least until those land)
    void UpdateShareButton();
    //! Asks "Join the Sync review?" and joins the review sync on "Join".
    void PromptToJoinSync();
    void UpdateUserButton();
    void UpdateMireloApproval();
    void UpdateBannerText();

public slots:
    void drawingToolsActionGroup_triggered(QAction* action);
    void lineSizeActionGroup_triggered(QAction* action);

public:
    // viewer pages, made by the construction
    QWidget* timelinePage = nullptr;
    QVBoxLayout* timelinePageLayout = nullptr;
    QSplitter* timelineSplitter = nullptr;
    QStackedWidget* viewerStack = nullptr;
    SplashScreen* splashScreen = nullptr;
    //! The 100 ms refresh (refresh) on the GUI thread's tick; stopRefresh ends it for good.
    int refreshTickId = 0;
    void refresh();
    void stopRefresh();
    bool playIconShowsPause = false;
    bool frameChanged = false;
    //! The polling repaints of the refresh, which stop while nothing changes.
    RestingRefresh restingRefresh;
    int64_t lastIdleRepaintTime = 0;
    QString syncIconShown;
    int annotatedFrameCursor = 0;
    //! While set the refresh does nothing (during media loads and from closing on).
    bool uiRefreshStopped = false;
    //! -666 asks for the program to be started again after the event loop.
    int restartCode = 0;
    //! After a restart's close: the session as it stood (its playlist and drawings), written to
    //! the auto-save folder for the new run to open; empty when there was nothing to open.
    QString restartSession;
    QString validationText;

    //! Test only: told each step of the construction as it ends (each dialog by its class name).
    static std::function<void(const char* step)> constructionStepForTests;

    // --- dialogs (mainwindowdialogs.cpp) --------------------------------------------------------
    //! Makes the two long-lived dialogs the first frame needs: the playlist window and the busy
    //! dialog (`MakeDeferredDialogs` makes the others after it).
    void CreateDialogs();
    //! Makes, once, in their fixed order, the dialogs the first frame does not need (the
    //! `DeferredDialog` members: the script console, the colour windows, the preferences, every
    //! window of the asset service, the tracking service and Flow, ...), with their stored
    //! geometries and what the construction gave them. After the first frame is shown,
    //! after a start without media, or at the first use of one of them: reading such a member,
    //! looking one up by name, or the first user input (a press, a key, a drop) makes them first.
    void MakeDeferredDialogs();
    //! The same, one dialog per turn of the event loop with a pause after each at least as long
    //! as the turn (5 ms or more), so the window answers input meanwhile (after the first
    //! frame); any of the uses above makes the rest at once.
    void MakeDeferredDialogsInTurns();
    //! Whether `MakeDeferredDialogs` has made them.
    bool DeferredDialogsMade() const { return _deferredDialogsMade; }
    //! Runs `work`, which shows a deferred dialog on its own (the release notes, the asset
    //! service's sign-in of a new user), at once when the deferred dialogs are made, else once
    //! they are, one such work a turn with a pause before each: after the first frame of a
    //! media opening, else once they are made in turns from now on, so that making them never
    //! holds back the first frame or the window's input.
    void WhenDeferredDialogsMade(std::function<void()> work);
    //! Whether `name` (an object name) is one of the dialogs `MakeDeferredDialogs` makes.
    static bool IsDeferredDialog(const QString& name);
    //! The preferences dialog, made by the first call when it is not made yet.
    PreferencesDialog* GetPreferencesDialog();
    //! The colour meter, made by the first call when it is not made yet.
    ColourMeterDialog* GetColourMeterDialog();
    //! Deletes them again, the last made first.
    void DeleteDialogs();
    //! A dialog by the name its geometry is stored under ("script", "preferences", ...); null
    //! for one not made yet (its geometry is restored when it is made).
    QWidget* dialogByGeometryName(const QString& name);
    //! Every dialog made, in the order made.
    std::vector<QWidget*> dialogs;
    bool _makingDialogs = false;
    bool _deferredDialogsMade = false;
    //! The viewer waits for the command line's movie (showViewerForCommandLine).
    bool _viewerAwaitsCommandLine = false;
    //! The viewer was asked for within a script's run and is shown in a turn after it.
    bool _viewerShowAfterRun = false;
    //! What waits for the deferred dialogs (`WhenDeferredDialogsMade`).
    std::vector<std::function<void()>> _afterDeferredDialogs;
    //! The release notes are due (`CheckWhatisNew`) or shown, not closed yet.
    bool _releaseNotesOpen = false;
    //! What waits for them to close (`WhenReleaseNotesClosed`).
    std::vector<std::function<void()>> _afterReleaseNotes;
    //! What `MakeDeferredDialogs` has still to do, a dialog (or a part of the work after them)
    //! a step, queued at its first call.
    std::deque<std::function<void()>> _deferredDialogSteps;
    bool _deferredDialogStepScheduled = false;
    //! The deferred dialogs wait for the trusted certificates still being read.
    bool _deferredDialogsAwaitCertificates = false;
    //! The time the service windows' steps took.
    qint64 _serviceWindowsNs = 0;
    void queueDeferredDialogs();
    //! Queues the steps when nothing was queued and the dialogs are not made; false while a
    //! step runs or when none is left.
    bool deferredDialogStepsLeft();
    //! Runs the next step; the nanoseconds it took.
    qint64 runDeferredDialogStep();
    //! Runs the first work waiting for the dialogs, then the next after a pause, as the steps.
    void runAfterDeferredDialogsInTurns();
    //! Installed on the application until the deferred dialogs are made.
    QObject* _deferredDialogsInputGuard = nullptr;
    void removeDeferredDialogsInputGuard();

    PlayListDialog* playListDialog = nullptr;
    DeferredDialog<ScriptDialog> scriptDialog{this};
    DeferredDialog<ColourGlueDialog> colourGlueDialog{this};
    //! Null until made (`GetColourMeterDialog`).
    ColourMeterDialog* colourMeterDialog = nullptr;
    DeferredDialog<LoginDialog> loginDialog{this};
    BusyDialog* busyDialog = nullptr;
    DeferredDialog<BuddyListDialog> buddyListDialog{this};
    LegalDialog* legalDialog = nullptr;
    LicenseDialog* licenseDialog = nullptr;
    DeferredDialog<WhatIsNewDialog> whatIsNewDialog{this};
    DeferredDialog<OrvaneDialog> orvaneDialog{this};
    DeferredDialog<TimeCodeDialog> timeCodeDialog{this};
    DeferredDialog<ChangeFrameRateDialog> changeFrameRateDialog{this};
    DeferredDialog<LocationFoldersDialog> locationFoldersDialog{this};
    DeferredDialog<MireloBulkUploaderDialog> mireloBulkUploaderDialog{this};
    DeferredDialog<MireloNotificationsDialog> mireloNotificationsDialog{this};
    DeferredDialog<MireloMessageViewerDialog> mireloMessageViewerDialog{this};
    DeferredDialog<AudioSyncDialog> audioSyncDialog{this};
    DeferredDialog<AudioChannelsDialog> audioChannelsDialog{this};
    DeferredDialog<OrvaneLoginDialog> orvaneLoginDialog{this};
    DeferredDialog<MaskingDialog> maskingDialog{this};
    DeferredDialog<GotoDialog> gotoDialog{this};
    DeferredDialog<GhostingDialog> ghostingDialog{this};
    DeferredDialog<FileTransferAccountSelectionDialog> fileTransferAccountSelectionDialog{this};
    DeferredDialog<OutputDeviceDialog> outputDeviceDialog{this};
    //! Null until made (`GetPreferencesDialog`).
    PreferencesDialog* preferencesDialog = nullptr;
    DeferredDialog<Video360Dialog> video360Dialog{this};
    DeferredDialog<CompareDialog> compareDialog{this};
    DeferredDialog<ShotgunBrowserWindow> shotgunBrowserWindow{this};
    DeferredDialog<ShotgunOwnershipChangeDialog> shotgunOwnershipChangeDialog{this};
    DeferredDialog<ShotgunPublishDialog> shotgunPublishDialog{this};
    DeferredDialog<ShotgunPreferencesDialog> shotgunPreferencesDialog{this};
    DeferredDialog<ShotgunFileServeAttachmentDialog> shotgunFileServeAttachmentDialog{this};
    DeferredDialog<ShotgunEditNoteDialog> shotgunEditNoteDialog{this};
    DeferredDialog<ShotgunUsersDialog> shotgunUsersDialog{this};
    DeferredDialog<OrvaneBrowserDialog> orvaneBrowserDialog{this};
    DeferredDialog<OrvanePublishDialog> orvanePublishDialog{this};
    DeferredDialog<OrvaneEditNoteDialog> orvaneEditNoteDialog{this};
    DeferredDialog<MireloBrowserDialog> mireloBrowserDialog{this};
    DeferredDialog<MireloLogingDialog> mireloLogingDialog{this};
    DeferredDialog<MireloDomainDialog> mireloDomainDialog{this};
    DeferredDialog<MireloPublishNotesDialog> mireloPublishNotesDialog{this};
    DeferredDialog<MireloPreferencesDialog> mireloPreferencesDialog{this};
    DeferredDialog<MireloCollectionBrowser> mireloCollectionBrowser{this};
    DeferredDialog<QColorDialog> colorDialog{this};
    DeferredDialog<MovieInspectorDialog> movieInspectorDialog{this};
    DeferredDialog<CheckForUpdatesDialog> checkForUpdatesDialog{this};
    DeferredDialog<SequenceDialog> sequenceDialog{this};
    DeferredDialog<SessionInviteDialog> sessionInviteDialog{this};
    DeferredDialog<FileTransferBrowseAuthDialog> fileTransferBrowseAuthDialog{this};
    DeferredDialog<FileTransferUploadAuthDialog> fileTransferUploadAuthDialog{this};
    DeferredDialog<FileTransferDownloadAuthDialog> fileTransferDownloadAuthDialog{this};
    DeferredDialog<FileTransferBrowserDialog> fileTransferBrowserDialog{this};
    DeferredDialog<ColourPickerDialog> colourPickerDialog{this};

    // --- window services (mainwindowservices.cpp) ---------------------------------------------
    //! Prepares the TLS, crypto and transfer libraries once.
    static void InitOpenSSL();
    //! The application-wide proxy from the settings: an HTTP proxy when one is switched on and
    //! named, else none.
    static void SetupProxyServerSupport();
    //! The options every file dialog of the program takes.
    static QFileDialog::Options GetFileDialogOptions();
    //! Appends the default TLS configuration's CA certificates to "network.txt".
    static void dumpCertificateStore();
    static QString GetGraphicForMode(QString const& path);
    //! A size by size picture, transparent, with a filled circle of the background colour and
    //! the text centred in the text colour at a pixel size of half the size.
    static QImage CreateCircularInitialsImage(QString& text, int size, QColor background,
                                              QColor textColour);
    static QString GetBorderColorForMode();
    //! Lends the core, the media controller and the viewer links what they ask of the window.
    void InstallWindowHooks();
    //! Takes the window's hooks back.
    void RemoveWindowHooks();
    //! The first action of that object name in the menus under the menu bar, submenus included;
    //! null when none.
    QAction* menuAction(const QString& name);

    // --- periodic refresh (mainwindowrefresh.cpp) ----------------------------------------------
    //! Brings the control strip, the title, the frame markers and the viewer page up to date.
    void UpdateMenuItems();
    //! After the guest permissions changed: the menus, then the volume control muted for a
    //! guest without the volume permission.
    void updateUIForPersmissionChange();
    //! The start panel's state from the controllers.
    StartPanelState currentStartPanelState();
    //! Runs a script on the tracking service's web views.
    void runOrvaneJavaScriptOnAllBrowsers(std::string script);

    //! The sign-in purpose of a script's request for the tracking-service credentials.
    static constexpr int OrvaneValidationForPythonAPI = 8;
    //! The script function waiting for the sign-in's validation.
    QString orvanePythonFunctionName;
    //! The member item shown at the last refresh of a sequence item, -1 when none.
    int lastSequenceMemberId = -1;
    //! The start-panel test of an item whose file is missing: items exist, no media is open, an
    //! item is current and not downloading, it has a short hash and did not fail to load. A
    //! click on the start panel then asks for the file.
    bool ShowUnlocateWithClickToLocateMessage();
    //! The start panel's click: locates the current item when the panel asks for its file.
    void startPanelReleased();

    // --- neighbours the construction calls ----------------------------------------------------
    // Web views and release notes (mainwindowintegration.cpp).
    //! The version the release-notes check compares with "lastViewedWhatIsNew": "v1.0.5".
    static QString WhatIsNewVersionText();
    //! Shows the release notes (modal) after a zero-delay single shot when this version's notes
    //! were not viewed yet.
    void CheckWhatisNew();
    //! Runs `work`, which shows `what`, a window that comes up by itself at start-up (the asset
    //! service's sign-in after a failed automatic sign-in), at once unless the release notes are
    //! due or shown at this start, else once they are closed (the engine log says so): with no
    //! window manager to raise one over the other, a window shown over the notes would hide
    //! them and their Close button, and take the keyboard focus from them.
    void WhenReleaseNotesClosed(const QString& what, std::function<void()> work);
    //! Shows the developer menu's entry in the menu bar exactly when the developer flag is set.
    void UpdateDevMenu();
    //! The tracking service's four web views, without parent: "File Picker", "Info",
    //! "Feedback" and "Login", all on the local index page.
    void CreateBrowsers();
    //! Closes the first three web views (File Picker, Info, Feedback), first emptying their
    //! pages when `clear`.
    void closeBrowserWindows(bool clear);
    //! The same for the Info and Feedback views only.
    void closeNotesAndInfoBrowserWindows(bool clear);
    void DeleteBrowsers();
    //! Closes the views from `first` up to the Feedback view.
    void closeBrowserWindowsFrom(size_t first, bool clear);
    //! The tracking service's logout: closes its note editor, browser and publish dialog,
    //! closes the web views emptying them, and makes them anew.
    void closeOrvaneWindows();
    //! Runs the script on the web view of that index (0 to 3; other values do nothing).
    void runJavaScriptOnBrowser(int index, std::string& script);
    struct BrowserFormDeleter {
        void operator()(BrowserForm* form) const;
    };
    //! The tracking service's web views by index; empty between DeleteBrowsers and
    //! CreateBrowsers.
    std::array<std::unique_ptr<BrowserForm, BrowserFormDeleter>, 4> browserForms;
    //! Starts a tracking-service sign-in validation; once confirmed, the sign-in dialog calls
    //! SetupBrowserForValidation with the purpose.
    void ValidateWithOrvane(int purpose);
    //! Keeps the script function's name (replacing one kept before) and validates the stored
    //! sign-in for it (purpose 8); once confirmed the function is called with the credentials.
    void ValidateWithOrvaneForPythonAPI(QString& functionName);
    //! What a confirmed validation does for its purpose; one second later the three page views
    //! are pointed at their pages.
    void SetupBrowserForValidation(int purpose, bool show = false);
    //! The page address of view 0, 1 or 2 with the server, the user and the component names,
    //! each value percent-encoded; never the API key.
    static QString OrvanePageAddress(int view);
    void OpenOrvaneBrowser();
    //! The mail to support: the system's facts, line by line.
    static QString GetSupportEmailString();
    //! Opens the address (a web page, a mail, a folder) with the desktop's program for it;
    //! `failed` runs when none could (the opener's end is watched), later when it is found so.
    static void openThroughDesktop(const QUrl& address, const std::function<void()>& failed);
    //! Removes this user's own "rovevuvad" folders of the temporary folder (not this run's and
    //! no link); the number removed.
    static int PurgeTempFolders();
    //! The help centre and the support address; tests point them elsewhere.
    static QString helpCentreHost;
    static QString supportAddress;
    //! The scripting interface's pending login call.

    // Drawing tools, colour, text annotations, line width and text size (mainwindowdrawing.cpp).
    //! Ends text typing, makes the tool current and shows its icon on the drawing-tools button.
    void setActiveDrawingTool(int tool);
    //! Shows the viewer's current tool on the drawing-tools button (circle: the ellipse's
    //! icon, eraser: the brush's).
    void UpdateDrawingToolIcon();
    //! Typing goes to the text annotation the viewer is editing.
    void SetHiddentTextEditFocus();
    void ClearHiddentTextEditFocus();
    void showColourPicker();
    void UpdateColorInColorDialog(const QColor& colour);
    //! The previous (-1) or next (1) annotated frame, through the 360-degree camera settings of
    //! a frame first while the 360-degree view is on.
    void stepAnnotatedFrame(int step);
    //! Which distinct 360-degree camera setting of the frame the stepping shows.
    int cameraViewIndex = 0;
    void showCameraSetting(unsigned int movie, const Drawing360Camera& camera);
    void reorderSelection(void (DisplayStore::*reorder)(std::string&));
    //! The current movie's tracing opacity (percent), shown, marked in the menu and sent.
    void setTracingOpacity(int percent);
    //! Enables the five tracing items with a current movie and checks the one of its opacity.
    void UpdateTracingOpacityMenus();
    //! Removes the local drawings of the frame in the current view mode (undoable), and with
    //! `alsoNotesAndMarkers` its empty note and its marker.
    void clearAnnotationsOnFrame(unsigned int movie, int frame, bool alsoNotesAndMarkers);
    //! Removes every drawing of the movie or of a sequence's members (not undoable), and with
    //! `alsoNotesAndMarkers` the empty notes and the movie's markers.
    void clearAnnotationsOnMovie(unsigned int movie, bool alsoNotesAndMarkers);
    //! Asks once per movie whether to turn the 360-degree view on for its 360-degree drawings.
    void CheckFor360Drawings();
    //! Checks the "Line Thickness" entry of the line width.
    void UpdateLineWidthMenu();
    //! Checks the "Text Size" entry of the text-annotation font size (10, 14, 20).
    void UpdateScreenNoteTextSizeMenu();

    // Asset-service placement and subtitles (mainwindowassetservice.cpp).
    //! Gives the subtitles button a menu of the current version's tracks, or disables it.
    void UpdateSubtitleButton();
    //! Shows the track of that id on the current item; an empty id turns subtitles off.
    void SetupSubtitles(QString const& trackId);
    //! Puts the asset browser where "preferredMireloBrowserUI" says (the side panel or its own
    //! window), keeping it open across the move.
    void SetupPreferredMireloBrowserUI();
    //! The subtitles menu's action group, made anew by each UpdateSubtitleButton.
    QActionGroup* subtitlesActionGroup = nullptr;
    //! The versions button's menu of the current item's asset versions (none for one entry);
    //! the side panel, comments window and on-viewer controls rebuild theirs.
    void UpdateMireloVersionsMenu();
    //! Whether the approval controls show for the current item.
    bool ShowMireloApproval();
    //! Sends the approval choice (0 Approve, 1 Reject, 2 Cancel Request, 3 Remove Approval,
    //! 4 Remove Reject) for a service asset and sets the item's status at once; a refused
    //! request puts the earlier status back.
    void UpdateApprovalInMirelo(int code);
    //! Draws every comment drawing of the current frame (not of comments whose drawings the
    //! user hid) in place of the comment drawings shown, keeping the user's own; highlights
    //! the comments and sets the in/out points to the longest comment.
    void SetupShowAllMireloAnnotations();
    //! The asset browser in its place, or the sign-in when there is no session.
    void OpenMireloBrowser();
    void OpenMireloPreferences();
    //! Signs out of the asset service and shows the sign-in.
    void LogoutMirelo();
    //! Drops the service session's data and runs the steps after a sign-in again.
    void ResetMirelo();
    //! The approval menu's action group, made anew by each UpdateMireloApproval.
    QActionGroup* approvalsActionGroup = nullptr;
    QActionGroup* versionsActionGroup = nullptr;

    // The share bar and the session actions (mainwindowsyncbutton.cpp, mainwindowsession.cpp).
    void ShowSyncButton(bool visible);
    //! UpdateUserButton on the one main window: the thumbnail cache's callback for the photo.
    static void UpdateUserButtonStatic();
    //! The notification bell, with a red badge of the unread count ("9+" above nine).
    void UpdateNotificationIcon();
    //! Asks a share guest for an e-mail address: 0 before annotating, 1 before commenting, 2
    //! before joining the sync.
    void ShowIdentityConfirmationBox(int reason);
    //! Whether the text is an e-mail address: the whole text, any case.
    static bool IsEmailAddress(const QString& text);
    //! The first letters of the first two words, in capitals (0 to 2 characters).
    static QString UserInitials(const QString& name);
    //! Names the leave action "Leave Sync Session" or "Close Sync Session".
    void setLeaveCloseSyncMenuText(QString& text);
    //! Fills "Recent Sessions" from the application state's list, oldest first.
    void RebuildRecentSessionFilesMenu();
    //! After joining or leaving the review sync: the asset browser's place and the window.
    void refreshAfterSyncChange();
    //! A recent session's menu text: "~" for the home folder.
    static QString RecentSessionMenuText(const QString& path);

public slots:
    //! Applies a new drawing colour: stored, on the colour button, on the text annotation being
    //! typed, and as the user's session colour.
    void currentColorHasChanged(const QColor& colour);
    //! Gives the hidden editor's text and cursor to the text annotation being typed.
    void onHiddenTextEditChange();
    void subtitlesActionGroup_triggered(QAction* action);
    void verionsActionGroup_triggered(QAction* action);
    void approvalsActionGroup_triggered(QAction* action);
    void ColourPickerToolTriggered();
    void on_selectColourToolButton_clicked();

public:
    // Menu actions, connected through the action table (mainwindowactions.cpp).
    void on_actionPencil_triggered();
    void on_actionArrow_triggered();
    void on_actionSquare_triggered();
    void on_actionText_triggered();
    void on_actionZoom_2_triggered();
    void on_actionColour_Picker_Tool_triggered();
    void on_actionLine_triggered();
    void on_actionLaser_triggered();
    void on_actionEllipse_triggered();
    void on_actionSelect_triggered();
    void on_actionCross_triggered();
    void on_actionCircle_triggered();
    void on_actionEraser_triggered();
    void on_action_line1_triggered();
    void on_action_line2_triggered();
    void on_action_line4_triggered();
    void on_action_line8_triggered();
    void on_action_line16_triggered();
    void on_action_line32_triggered();
    void on_action_line64_triggered();
    void on_actionSmall_triggered();
    void on_actionMedium_triggered();
    void on_actionLarge_triggered();
    void on_actionDrawing_Colour_triggered();
    void on_actionUndo_triggered();
    void on_actionRedo_triggered();
    void on_actionRaise_Selected_To_Top_triggered();
    void on_actionSend_Selected_Annotation_To_Back_triggered();
    void on_actionShow_on_screen_message_triggered();
    void on_actionNext_Annotated_Frame_triggered();
    void on_actionPrevious_Annotated_Frame_triggered();
    void on_actionAdd_Marker_triggered();
    void on_actionClear_marker_on_current_frame_triggered();
    void on_actionClear_All_Markers_On_Current_Movie_triggered();
    void on_action_tracingOff_triggered();
    void on_action_tracing25_triggered();
    void on_action_tracing50_triggered();
    void on_action_tracing75_triggered();
    void on_action_tracing100_triggered();
    void on_actionClear_curent_frame_triggered();
    void on_actionClear_all_frams_on_movie_triggered();
    //! Opens the create-or-join dialog of a sync session unless one is already connected.
    void on_actionCreate_or_Join_Sync_Session_triggered();
    //! Reloads the tracking service's first three web views once its sign-in is validated.
    void on_actionRefresh_Views_triggered();

public slots:
    void updateUI();

signals:
    //! Asks for a refresh now.
    void updateUINow();

public:
    // Opening media, audio and side panel.
    //! Connects the buttons, splitter and menus of the opening, audio and side-panel commands.
    void connectOpenAudioAndPanelWidgets();

    // Opening media and moving through the playlist (mainwindowopen.cpp).
    void on_actionAdd_Media_triggered();
    void on_actionAdd_Folder_triggered();
    void on_actionAdd_OTIO_file_triggered();
    void on_actionAdd_from_URL_triggered();
    void on_actionAdd_Media_plus_Audio_triggered();
    void on_actionAdd_Demo_Files_triggered();
    void on_actionAdd_Blackboard_triggered();
    void on_actionAdd_Whiteboard_triggered();
    void on_actionAdd_From_Server_triggered();
    void on_actionImport_EDL_triggered();
    void on_actionLocate_Current_Media_triggered();
    void on_actionRelocate_Current_Media_triggered();
    void on_actionLocation_Folders_triggered();
    void on_actionClear_location_cache_triggered();
    void on_actionReset_Transfer_URLs_triggered();
    void on_actionNext_Move_in_Playlist_triggered();
    void on_actionPrevious_Move_in_Playlist_triggered();
    void on_actionNext_Group_in_Playlist_triggered();
    void on_actionPrevious_Group_in_Playlist_triggered();
    void on_actionReset_All_Play_Positions_triggered();
    void on_playlistComboBox_currentIndexChanged(int index);
    //! Refills the playlist combo box (one entry per position, then two entries with id -1)
    //! without switching items.
    void buildComboPlaylist();
    //! Asks for the file of the current item, when it has a short hash, and locates it there.
    void locateCurrentMovie();
    //! Adds the four demo files beside the program to the group "Test Media".
    void AddeDemoFiles();
    //! The name with every character that file names or shells treat specially replaced by
    //! "_".
    static std::string MakeMovieNameFileSafe(const std::string& name);
    //! Appends the local index page of the tracking-service web views, three times.
    static void SetupDefaultIndexPaths(std::vector<std::string>& paths);
    //! The URL that Add from URL downloads for a typed text: valid, "http" or "https", with a
    //! host; an empty URL for anything else.
    static QUrl DownloadableUrl(const QString& text);
    //! The suffix rule of a drop: "folder", "manifest", "session" or "media".
    enum class DropKind { Folder, Manifest, Session, Media };
    static DropKind ClassifyDrop(bool isFolder, const QString& suffix, bool validManifest);
    //! Test only: answers the Add from URL prompt instead of the dialog (no answer:
    //! cancelled).
    static std::function<std::optional<QString>()> urlPromptForTests;

    // Audio offset, output devices and volume (mainwindowaudio.cpp).
    void on_actionMove_Audio_Forward_triggered();
    void on_actionMove_Audio_Backward_triggered();
    //! Shows the item's audio offset over the viewer (message id 5).
    void UpdateAudioOffsetMessage(unsigned int itemId);
    //! Refills "Audio Output": "Default", then the engine's output devices (each time the
    //! menu opens).
    void UpdateAudioDeviceMenu();
    void on_setAudioDevice(bool checked);
    //! Checks the entry of the stored device.
    void UpdateActiveAudioDevice();
    //! Opens the default device again; may be called from any thread.
    void ResetDefaultAudioDevice();
    void on_resetDefaultAudioDeviceMainThread();
    //! One step of an audio offset in seconds: a frame at `fps` when `inFrames`, else 0.05 s;
    //! never beyond 5 s either way.
    static double SteppedAudioOffset(double seconds, bool forward, bool inFrames, double fps);
    //! The on-viewer text of an audio offset.
    static QString AudioOffsetMessage(double seconds, bool inFrames, double fps);
    //! The full-screen controls' volume: unmutes the volume control and sets it.
    void SetVolumeForFullScreen(int volume);
    //! Mute and unmute of the volume control, for the session's volume permission.
    void MuteVolume();
    void UnMuteVolume();
    //! The volume button's icon: muted, off at 0, mid up to 64, up above.
    void UpdateVolumeIcon();
    //! The resource of the volume icon for a volume and mute state (before the colour mode).
    static QString VolumeIconPath(int volume, bool muted);

    // Side panel, note editing placement and full screen (mainwindowsidepanel.cpp).
    //! Shows the side panel at its remembered width, or hides it and remembers the width.
    void ShowSidebar(bool show);
    void UpdateSidebarMenuText();
    void on_actionToggle_Sidebar_triggered();
    void on_sideBarToolButton_clicked();
    void on_sidebarSplitter_splitterMoved(int position, int index);
    void on_actionPlaylist_triggered();
    void on_actionNotes_2_triggered();
    //! "Mirelo" > "Comments": the comments, or the sign-in window when no session is held.
    void openMireloComments();
    void on_noteToolButton_clicked();
    //! Moves note editing to the side panel or the comments window, as "preferredNoteUI" says,
    //! posting what was typed in the place it leaves.
    void SetupPreferredNoteUI();
    // Closing and shutdown (mainwindowclose.cpp; the session stand-ins in
    // mainwindowsession.cpp).
    //! Set by shutDownWithoutConformation: the close asks nothing and stops nothing.
    bool closeWithoutConfirmation = false;
    //! Set by closeAfterQuitConfirmed: the "close?" question is not asked again.
    bool quitConfirmed = false;
    //! Set when the run's unsaved work was put aside for the next start, which offers it.
    bool keepWorkRecord = false;
    //! Writes the unsaved work, when there is any, into the auto-save folder and notes it in
    //! the run's record; `why` goes to the engine log with the path.
    void keepWorkForNextStart(const QString& why);
    //! Closes the window at once without any question.
    void shutDownWithoutConformation();
    //! Closes the window after the user already said to quit (the asset-service sign-in's
    //! question): only the unsaved-work questions are asked. False when the user kept it open.
    bool closeAfterQuitConfirmed();
    //! Whether the playlist or drawings hold work that no session file holds yet.
    bool HasUnsavedWork();
    //! The system asks the program to end (SIGTERM, SIGINT): the unsaved work goes to the
    //! auto-save folder, the settings are written, and the next start offers the work back.
    void SaveWorkForQuitSignal(int signal);
    //! "Open the work autosaved at 14:32?": on Yes the session file opens as unsaved work (the
    //! next save asks for a file of the user's own). True when it opened.
    bool OfferWorkBack(const QString& path, const QDateTime& at);
    //! The auto-save folder refused the unsaved work: a box that takes no keyboard focus names
    //! the folder, the system's reason and the file that holds the work instead (`keptIn`,
    //! empty when none does).
    void ShowAutoSaveRefused(const QString& folder, const QString& reason, const QString& keptIn);
    //! Ends the review sync and closes every other window of the program.
    void CloseAllWindows();
    //! The restart the preferences dialog asks for: closes the window with the restart code
    //! set, asking first about unsaved work; a cancelled close cancels the restart.
    void RestartApplication();
    //! True at once outside a sync session; else asks whether to leave (or, for the host, close)
    //! the session and does it; false when the user cancelled.
    bool LeaveSyncSessionWithConfirmation();
    //! The object names of the windows CloseAllWindows closes, in its order.
    static const std::vector<QString>& windowsClosedAtClose();
    //! Saves the current frame as an image; its absolute path, empty when nothing was saved.
    //! With `showDone` the "Saved Frame" box follows.
    std::string SaveCurrentFrame(bool showDone);
    //! The save-frame folder exists, an item is current and the host allows saving.
    bool CheckSaveFrameAllowed();
    //! Saves the annotated frames of every item (the caller holds the store's lock, then the
    //! playlist's): flat drawings, then the 360-degree ones in a second pass, with the session
    //! socket paused meanwhile; true when anything was saved.
    bool PerformSaveAllAnnotatedFramesInPlaylist(bool withNotes);
    //! The same, keeping the first image that could not be written in `failure` (when given).
    bool saveAllAnnotatedFramesInPlaylist(bool withNotes, SavedFrameFailure* failure);
    //! Writes the OpenTimelineIO file of a sequence item where the user chooses.
    void ExportSequenceMovieToOtio(unsigned int movieId);
    //! The tracking service's desktop connector publish of the current file or frame.
    void RunPublishScript(QString& scriptPath, bool publishFrame);
    //! Test only: the credentials the connector publish ran its script with.
    QJsonObject lastPublishArguments;

    // Note exports to the review services (mainwindownoteexports.cpp).
    //! One note per item for the tracking service, shown in its publish dialog; the statuses
    //! chosen earlier for the same versions are carried over from `previous`.
    void ExportOrvaneNotes1PerMovie(bool showEmptyMessage,
                                    std::vector<OrvanePreviewNote>& previous);
    //! One note per frame note; a version's earlier status travels with one note of the item.
    void ExportOrvaneNotes1PerFrame(bool showEmptyMessage,
                                    std::vector<OrvanePreviewNote>& previous);
    //! Copies the status of the first earlier note of the same version; whether one was found.
    static bool SetStatusFormPreviousPreviewNotes(OrvanePreviewNote& note,
                                                  std::vector<OrvanePreviewNote>& previous);
    //! The asset-service records of the playlist's notes and saved frames.
    std::vector<MireloPreviewNote> GatherMireloNotes();
    //! The Flow notes of the playlist; `hostError` when an item's Flow site is not the one
    //! signed in.
    std::vector<ShotgunPreviewNote> GatherShotgunNotes(bool& hostError);
    //! "Mirelo Player", or in a sync session "DuruvaDezira_" and the session key in capitals.
    static QString PublisherName();
    //! Test only: the clock of the Flow subject.
    static std::function<QDateTime()> exportClockForTests;

public slots:
    void on_pushButton_viewInMirelo_clicked();
    void on_pushButton_visitShare_clicked();
    void on_toolButton_upload_clicked();
    void on_pushButton_mireloPreferences_clicked();
    void on_toolButtonOrvaneInfo_clicked();
    void on_toolButtonOrvaneNotes_clicked();
    //! The recent-session entries' slot: the path is the sending action's data.
    void loadRecentSessionFile(bool checked);
    void clearRecentSessionFilesMenu(bool checked);

    // The share bar and the session actions.
    void on_pushButton_sync_clicked();
    void on_pushButton_shareLink_clicked();
    void on_pushButton_participants_clicked();
    void on_pushButton_userIcon_clicked();
    void on_pushButton_notifications_clicked();
    void on_toolButtonCopyKeyToClipboard_clicked();

public:
    // Menu actions, connected through the action table (mainwindowactions.cpp).
    void on_actionQuit_triggered();
    //! Save Current Frame: the current frame with its drawings into the save-frame folder.
    void on_actionSave_current_frame_triggered();
    //! Saves the session to its file, asking for a file name the first time.
    void on_actionSave_Session_triggered();
    void on_actionSave_All_Annotated_Frames_On_Movie_triggered();
    void on_actionSave_All_Annotated_Frames_in_Playlist_triggered();
    void on_actionExport_Notes_to_PDF_triggered();
    void on_actionExport_Notes_Annotations_to_PDF_triggered();
    void on_actionExport_OTIO_File_triggered();
    void on_actionPublish_current_file_via_orvane_Connect_triggered();
    void on_actionPublish_current_frame_via_orvane_Connect_triggered();
    void on_actionAVFoundation_Export_Current_Movie_triggered();
    void on_actionExport_triggered();
    void on_actionMirelo_triggered();
    void on_actionMireloPreferences_triggered();
    void on_actionOpen_mirelo_sharelink_triggered();
    void on_actionMireloLogout_triggered();
    void on_actionHide_Show_Mirelo_Collections_triggered();
    void on_actionLoad_Subtitle_File_triggered();
    void on_actionExportOrvane_triggered();
    void on_actionExportShotgun_triggered();
    void on_actionOrvaneBrowse_triggered();
    void on_actionInfo_triggered();
    void on_actionNotes_triggered();
    void on_actionBrowseOrvane_triggered();
    void on_actionOrvanePreferences_triggered();
    void on_actionShotgun_triggered();
    void on_actionShotgridPreferences_triggered();
    void on_actionAdd_Shotgun_Attachment_URL_triggered();
    void on_actionShotgunTakeOwnershipFiles_triggered();
    void on_actionRandomise_Flow_Host_Id_triggered();
    void on_actionScripting_triggered();
    void on_actionScripting_DevMenu_triggered();
    void on_actionHelp_triggered();
    void on_actionContact_Support_triggered();
    void on_actionPurge_temp_files_triggered();
    void on_actionClear_Cache_triggered();
    void on_actionForce_Crash_triggered();
    void on_actionPause_main_thread_triggered();
    void on_actionSave_Session_as_triggered();
    //! Loads each chosen session file in turn, then shows the local files.
    void on_actionOpen_session_triggered();
    void on_actionClear_Session_triggered();
    void on_actionMy_Shares_triggered();
    void on_actionForce_Reviziz_Disconnect_triggered();
    void on_actionBecomeSessionOwner_triggered();
    void on_actionGuests_can_control_triggered();
    void on_actionGuests_can_control_volume_triggered();
    void on_actionGuests_can_export_encrypted_media_triggered();
    void on_actionLogout_triggered();

protected:
    //! The close sequence: the questions that may cancel it, then everything that could still
    //! call back into the window is stopped and every other window closed.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Opening media, audio and side panel: drops, and the full-screen switch.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Opening media, audio and side panel.
    void addFilesFromDialog(const QString& caption, const QString& filter, bool openBrowser);
    void addBoard(const char* fileName);
    void moveToGroup(bool next);
    void relocateCurrent(bool unlocateFirst, const QString& caption);
    void openLocalFileBrowser();
    void stepAudioOffset(bool forward);
    void applyFullScreenLayout(bool fullScreen);
    void showNotesPlace(bool toggleWindow);
    //! The top-level window with that object name (the dialogs are named after their class),
    //! or null.
    static QWidget* windowNamed(const char* objectName);
    //! Shows and raises a top-level window by object name; false when there is none.
    static bool showWindowNamed(const char* objectName);
    //! Forgets the window in the services that reach it (mainwindow.cpp); the destructor's
    //! last step.
    void ReleaseWindowLinks();

    void _askPdfPassword();
    //! Gives the window the actions of the two hidden internal menus (their keys work without
    //! a shown menu) and puts their "Integrations" submenu on the menu bar after "Mirelo".
    void showInternalMenusKeysAndIntegrations();
    //! Puts the hidden internal menu's commands that have no key of their own (the notes PDFs,
    //! the timeline export, the frame markers' clearing, the sync session) into the shown menus
    //! as well, where the Shortcuts page lists them.
    void showKeylessInternalCommands();
    //! Opens the address in the desktop's web browser; when none opens, a box shows the address
    //! to copy ("Could not open a web browser").
    static void openInWebBrowser(const QUrl& address);
    void repointOrvaneViews(int purpose, bool show);
    //! The common start of the note exports: a current item, something to export and, with
    //! `gather`, the folder, the permissions and the save of every annotated frame, then
    //! `gather` 50 ms later. False when the export stops.
    bool startNoteExport(const QString& service, bool checkPermissions,
                         std::function<void()> gather);
    void publishOrvaneNotes(std::vector<OrvanePreviewNote>& notes, bool showEmptyMessage);
    void openOrvaneView(int view);
    static void removeTreeWithoutFollowingLinks(const QString& folder);
    void trace(const char* step);

    //! Shows the window as it was before full screen.
    void leaveFullScreen();
    QByteArray _geometryBeforeFullScreen;
    //! The notes PDFs' printer, made by the first print.
    class PdfPrinter* _pdfPrinter = nullptr;
    Qt::HANDLE _guiThreadId = nullptr;
};

//! The main window: the top-level widget named "MainWindow", found on first use and cached
//! until that window is destroyed; null while there is none.
MainWindow* getMainWindow();
