#pragma once

#include <QMainWindow>

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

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

    // Opening media, audio and side panel.
    //! Connects the actions and widgets of the opening, audio and side-panel commands.
    void connectOpenAudioAndPanelActions();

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

    // Side panel, note editing placement and full screen (mainwindowsidepanel.cpp).
    //! Shows the side panel at its remembered width, or hides it and remembers the width.
    void ShowSidebar(bool show);
    void UpdateSidebarMenuText();
    void on_actionToggle_Sidebar_triggered();
    void on_sideBarToolButton_clicked();
    void on_sidebarSplitter_splitterMoved(int position, int index);
    void on_actionPlaylist_triggered();
    void on_actionNotes_2_triggered();
    void on_noteToolButton_clicked();
    //! Moves note editing to the side panel or the comments window, as "preferredNoteUI" says,
    //! posting what was typed in the place it leaves.
    void SetupPreferredNoteUI();

protected:
    //! Stops every waveform thread before the window goes.
    void closeEvent(QCloseEvent* event) override;
    // Opening media, audio and side panel: drops, and the full-screen switch.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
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

    void _askPdfPassword();
    void pdfLoadFinished(bool ok);

    class QWebEnginePage* _pdfPage = nullptr;
    QString _pdfPath;
    std::function<void(bool)> _pdfDone;
};

//! The main window: the top-level widget named "MainWindow", found on first use and cached
//! until that window is destroyed; null while there is none.
MainWindow* getMainWindow();
