#pragma once

#include <QMainWindow>

#include <QRect>
#include <QString>

#include "app/viewing/coloursettings.h"

#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QKeyEvent;
class QKeySequence;
class Ui_MainWindow;

//! One action of the menus that the refresh enables and disables: by whether the user may
//! control playback and whether a media item is current (both when both are set, neither:
//! always enabled).
struct ActionContext {
    QString actionName;
    bool needsControl = false;
    bool needsMedia = false;
};

//! The main window. Built so far: the form with its widget tree, menus and actions, the URL
//! hand-over and the command-line run from the event loop, and the clean-up of the run's
//! temporary folder.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    //! Replaces the action-context list with its fixed records (70, in the menu refresh's order).
    void BuildActionContextList();

    //! The form: every action, menu and widget under its object name.
    std::unique_ptr<Ui_MainWindow> ui;
    //! Empty until the first menu refresh builds it.
    std::vector<ActionContext> actionContextList;

    //! Writes a message to the engine log through the engine context, under the prefix
    //! "Mirelo Player". It needs no window, so back ends log the same way before the window
    //! exists and in tests.
    static void vlrLogMessage(std::string message);
    // What the viewer calls, doing the least until the window is built.
    //! Which page the viewer stack shows: 1 the viewer.
    int getRenderTarget() const { return 1; }
    //! Marks the window as closing without its confirmation questions.
    void shutDownWithoutConformation() { closingWithoutConfirmation = true; }
    bool closingWithoutConfirmation = false;

    //! Returns at once; 25 ms later asks for the password of the current item's PDF (pre-filled
    //! with the stored one, which is then known to be wrong), stores the answer in the item and
    //! loads the item again.
    void OnPasswordProtectedPDF();
    //! Loads the HTML file into the hidden web page and prints it to the PDF path (portrait A4,
    //! margins of 15 points) once loaded; returns before the PDF exists. `done` learns whether
    //! the PDF was written.
    void PrintHtmlToPdf(QString& pdfPath, QString& htmlPath,
                        std::function<void(bool written)> done = {});

    //! Marks the window for a frame update.
    void updateForNewFrame();

    //! Test only: answers the password prompt instead of the dialog (no answer: cancelled).
    static std::function<std::optional<QString>(const QString& title, const QString& label,
                                                const QString& text)>
        passwordPromptForTests;

    //! Set at the start of the close handling; pictures finished by worker threads are dropped
    //! from then on.
    bool closing = false;

    // playback and view commands
public:
    //! Connects the playback, view and compare actions and buttons of the form to the commands
    //! below, installs the timeline slider's key filter and the window's Escape shortcut.
    void connectPlaybackAndViewActions();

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
    //! In the Chinese interface four navigation actions take standard key sequences.
    void ChangeKeyboardShortcutsForChinese();
    //! The shuttle speed J (`up` false) or L (`up` true) gives from a rate, playing or not: one
    //! step along the ladder, the ends staying where they are. A rate off the ladder steps to
    //! the nearest ladder value in the key's direction.
    static float ShuttleSpeed(float rate, bool playing, bool up);

    // Playback. The handlers below are connected by connectPlaybackAndViewActions.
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
    void on_actionMasking_triggered();
    void on_actionGhosting_triggered();
    void on_action360_Video_triggered();
    void on_actionCompare_triggered();
    void on_compareToolButton_clicked();
    void on_actionGo_To_triggered();
    void on_actionModify_Frame_Rate_triggered();
    void on_actionMovie_Inspector_triggered();
    void on_actionColour_Meter_triggered();
    void on_actionEnable_Mask_triggered();

    //! One copy of an item's colour settings, for paste; `colourSettingsCopied` once made.
    ColourSettings colourSettingsClipboard;
    bool colourSettingsCopied = false;

    //! The window's key handler, public: the playlist's tables and panel, and the timeline
    //! slider's filter, hand it the hot keys they receive.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void stepFrame(bool forward);
    void showLayer(bool next);
    void flipOrFlop(bool flop, QAction* sender);
    void forwardChannel(const char* slot, bool checked);
    // end of playback and view commands

protected:
    //! Stops every waveform thread before the window goes.
    void closeEvent(QCloseEvent* event) override;

private:
    void _askPdfPassword();
    void pdfLoadFinished(bool ok);

    class QWebEnginePage* _pdfPage = nullptr;
    QString _pdfPath;
    std::function<void(bool)> _pdfDone;
};

//! The main window: the top-level widget named "MainWindow", found on first use and cached
//! until that window is destroyed; null while there is none.
MainWindow* getMainWindow();
