#pragma once

#include <QAbstractSocket>
#include <QAuthenticator>
#include <QDialog>
#include <QList>
#include <QNetworkProxy>
#include <QSslError>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AliCloudTransferAccountWidget;
class FileTransferAccount;
class FTPTransferAccountWidget;
class LogDialog;
class QCloseEvent;
class QNetworkAccessManager;
class QTimer;
class QWebSocket;
class S3TransferAccountWidget;
class TransferAccountWidget;
class Ui_PreferencesDialog;
struct KeyboardShortCut;

//! The preferences window, one top-level window made by the main window. Every control writes
//! its setting into the application state the moment it changes; hiding the window (close,
//! Escape, reject) saves the preferences. Tabs: General, Playback and Graphics, Timeline,
//! Network, Save, Audio, Shortcuts, Debug; the File Transfers page (the stored transfer
//! accounts and their editor panels) is built but taken out of the tabs.
class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    //! What the constructor builds: `FileTransfersLater` leaves the File Transfers page's
    //! account panels to `BuildFileTransferPage` or `BuildFileTransferPanel`, so the window can
    //! be made over several turns.
    enum class Parts { All, FileTransfersLater };
    explicit PreferencesDialog(QWidget* parent = nullptr, Parts parts = Parts::All);
    ~PreferencesDialog() override;
    //! Builds the File Transfers page's account panels; nothing once they exist.
    void BuildFileTransferPage();
    //! Builds the next of them, in the page's order (S3, FTP, then Alibaba Cloud with the empty
    //! page the page opens on); true once the page is whole, false while panels are left.
    bool BuildFileTransferPanel();

    //! Makes tab `index` current; an index that is not a tab changes nothing.
    void SetTabCurrentIndex(int index);
    //! Kept for the main window's construction; there is nothing to observe.
    void SetupAudioObserver() {}
    //! The index of the audio-device record of that name, -1 when there is none.
    int AudioDeviceIndexForName(std::string& name);
    //! Pushes the cache size of the current item's kind and the read-behind frames to the
    //! media controller.
    void UpdateCacheSizeInVLR();
    //! Asks for a restart in the texts of the language now chosen; Yes restarts the program.
    void showRestartMessage();

    //! Rebuilds the shortcut table (`rebuild`), or replaces every row's editor but `keepRow`'s.
    void UpdateKeyboardShortcutTable(bool rebuild, int keepRow);
    //! Replaces one row's editor; rows count in the filtered list.
    void UpdateKeyboardShortcutTableRow(int row);
    //! The shortcut entries the table shows: all, or those whose text holds the filter.
    std::vector<KeyboardShortCut> FilteredKeyboardShortcuts() const;

    //! Ends the sync test: sets its label, logs the outcome and drops the test socket.
    void NetworkTestSocketCompeleted(bool passed);

    // The File Transfers page.
    //! Rebuilds the account table from the stored accounts and refreshes the "Add From Server"
    //! window when it is on screen.
    void UpdateFileTransferTable();
    //! Asks the editor panel on show to refresh from its account.
    void UpdateFileTransferWidgets();
    //! Whether the editor panel on show has edits not saved into its account.
    bool HaveUnsavedFileTransferAccountSettings() const;
    //! The unsaved-edits question; true on "Yes".
    bool ConfirmContinueForUnsavedFileTransferAccountSettings();
    //! Shows the panel of the account's kind with the account loaded (no unsaved question).
    void changeAccountPanel(std::shared_ptr<FileTransferAccount> account);
    //! Deletes the selected accounts after asking; read-only ones stay.
    void DeleteSelectedFileTransferAccounts();
    FTPTransferAccountWidget* ftpAccountPanel() const { return ftpPanel; }
    S3TransferAccountWidget* s3AccountPanel() const { return s3Panel; }
    AliCloudTransferAccountWidget* aliCloudAccountPanel() const { return aliCloudPanel; }
    QWidget* emptyAccountPage() const { return emptyPage; }

    //! Time a connection test may take before it counts as failed (15 s).
    static int connectionTestTimeoutMs;

    Ui_PreferencesDialog* form() const { return ui; }
    LogDialog* logDialog() const { return logReader; }
    QNetworkAccessManager* networkTestManager() const { return testManager; }

    //! The language a "language" setting starts the program in (an unset one is English).
    static int LanguageIndex(int language);
    //! The label text of a cache size: "%.2lf GB" from 1024 MB up, else "%.2lf MB".
    static QString CacheSizeLabel(std::uint64_t bytes);
    //! Which cache setting an item of that file path takes: "videoPlaybackCacheSize" for
    //! movie files, "otioPlaybackCacheSize" for ".otio", else "framePlaybackCacheSizeV2".
    static std::uint64_t CacheSizeForPath(const std::string& path);

public slots:
    //! Copies the application state into every control.
    void UpdateUI();
    //! Shows the log reader.
    void ShowFileLogViewer();
    //! Closes the log reader.
    void CloseFileLogViewer();

    //! Saves the preferences, then hides the window (Escape and the close button come here).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_tabWidget_currentChanged(int index);

    // General.
    void on_checkBox_makeNewMediaActive_stateChanged(int state);
    void on_checkBox_updatePlaylistThumbnails_stateChanged(int state);
    void on_checkBox_closeConfimation_stateChanged(int state);
    void on_comboBox_Language_activated(int index);
    void on_comboBox_PlaylistFilterType_currentIndexChanged(int index);
    void on_checkBox_native_colour_picker_stateChanged(int state);
    void on_checkBoxReadtimecodeFromFile_stateChanged(int state);
    void on_comboBox_preferredNotesUI_currentIndexChanged(int index);
    void on_comboBox_frameCountFirstFrame_currentIndexChanged(int index);
    void on_comboBox_screenMessageTimeout_currentIndexChanged(int index);
    void on_comboBox_numberedFrameAdditionStyle_currentIndexChanged(int index);
    void on_comboBox_lineRenerStyle_currentIndexChanged(int index);
    void on_horizontalSlider_penPressure_valueChanged(int value);
    void on_spinBox_thumbnailFrame_valueChanged(int value);
    void on_spinBox_maxFolderDepth_valueChanged(int value);
    void on_checkBoxConnectInChina_stateChanged(int state);
    void on_checkBox_showKorvalaLoginOnStartUp_stateChanged(int state);

    // Timeline.
    void on_checkBox_VisualTimelineEnable_stateChanged(int state);
    void on_comboBox_VisualTimelineStyle_activated(int index);
    void on_checkBox_VisualTimelineShowInFullscreen_stateChanged(int state);
    void on_checkBox_VisualTimelineScrollToCurrentFrame_stateChanged(int state);
    void on_checkBox_VisualTimelineShowThumbnails_stateChanged(int state);
    void on_comboBox_VisualTimelineThumbnailSize_activated(int index);
    void on_checkBox_minimalTimelineShowThumbnails_stateChanged(int state);
    void on_comboBox_minimalTimelineThumbnailSize_currentIndexChanged(int index);
    void on_comboBox_fullScreenControlsDuration_currentIndexChanged(int index);
    void on_checkBox_enableScrubPreviewFrames_stateChanged(int state);

    // Playback and graphics.
    void on_checkBox_DisableHighDPI_stateChanged(int state);
    void on_checkBox_showAnnotationsDuringPlayback_stateChanged(int state);
    void on_checkBox_ShowFPS_stateChanged(int state);
    void on_checkBox_enableVSync_stateChanged(int state);
    void on_doubleSpinBox_ImageSequenceSpeed_valueChanged(double value);
    void on_checkBox_renderCheckerboard_stateChanged(int state);
    void on_combo_CheckboardSize_currentIndexChanged(int index);
    void on_spinBox_HandleIn_valueChanged(int value);
    void on_spinBox_HandleOut_valueChanged(int value);
    void on_comboBox_defaultEXRColourSpace_activated(int index);
    void on_comboBox_imageFilter_activated(int index);
    void on_comboBox_ColorBufferPrecision_currentIndexChanged(int index);
    void on_checkBox_SoftwareYUVtoRGB_stateChanged(int state);
    void on_checkBox_DisableScreenSaver_stateChanged(int state);
    void on_comboBox_AVFoundation_currentIndexChanged(int index);

    // Caches and threads.
    void on_horizontalSlider_framePlaybackMemoryCache_valueChanged(int value);
    void on_horizontalSlider_videoPlaybackMemoryCache_valueChanged(int value);
    void on_horizontalSlider_otioPlaybackMemoryCache_valueChanged(int value);
    void on_spinBox_readBehindFrames_valueChanged(int value);
    void on_comboBox_framePlaybackThreadUsage_activated(int index);
    void on_comboBox_ffmpegThreadUsage_activated(int index);

    // Audio.
    void on_comboBox_AudioWaveform_activated(int index);
    void on_comboBox_AudioDevice_activated(int index);
    void on_radioButtonFileSequenceAudioNone_toggled(bool on);
    void on_radioButtonFileSequenceAudioBaseName_toggled(bool on);
    void on_radioButtonFileSequenceAudioFileName_toggled(bool on);
    void on_radioButtonFileSequenceAudioDirectory_toggled(bool on);
    void on_lineEditFileSequenceAudioFileName_textChanged(const QString& text);
    void on_lineEditFileSequenceAudioDirectory_textChanged(const QString& text);

    // Network.
    void on_checkBoxConnectViaProxy_stateChanged(int state);
    void on_lineEditProxyServer_textChanged(const QString& text);
    void on_lineEditProxyPort_textChanged(const QString& text);
    void on_lineEditProxyUserName_textChanged(const QString& text);
    void on_lineEditProxyPassword_textChanged(const QString& text);
    void on_checkBoxAltSyncServer_stateChanged(int state);
    void on_lineEditAltSyncServer_editingFinished();
    void on_spinBoxAltSyncPort_valueChanged(int value);
    void on_comboBoxAltProtocol_currentTextChanged(const QString& text);
    void on_checkBoxAltWebServer_stateChanged(int state);
    void on_lineEditAltWebServer_editingFinished();

    // Save.
    void on_comboBox_SaveFrameFormat_currentIndexChanged(int index);
    void on_doubleSpinBox_saveFrameScale_valueChanged(double value);
    void on_button_changeSaveFrameLocation_clicked();
    void on_pushButton_changeDownloadLocation_clicked();
    void on_checkBox_saveWithTracing_stateChanged(int state);
    void on_comboBox_SaveFrameDateFormat_currentIndexChanged(int index);
    void on_comboBoxAutosaveMode_currentIndexChanged(int index);
    void on_comboBoxAutosaveType_currentIndexChanged(int index);
    void on_spinBoxAutosaveInterval_valueChanged(int value);
    void on_pushButton_autoSaveChangeLocation_clicked();
    void on_checkBox_includeTimecodeInPDF_stateChanged(int state);
    void on_checkBox_includeFeetInPDF_stateChanged(int state);

    // Debug.
    void on_checkBox_renderPDFUsingQT_stateChanged(int state);
    void on_checkBox_encodePDFViaWebEngine_stateChanged(int state);
    void on_checkBox_useCurlForAllTransfers_stateChanged(int state);
    void on_checkBox_disableMultipartUpload_stateChanged(int state);
    void on_checkBox_disableMultipartDownload_stateChanged(int state);
    void on_checkBox_disableRandomAcessCipher_stateChanged(int state);
    void on_checkBox_disableSaveFrame_stateChanged(int state);
    void on_checkBox_disableBlackMagic_stateChanged(int state);
    void on_checkBox_excludeWindowsFromScreenCapture_stateChanged(int state);
    void on_checkBox_showMireloErrorCodes_stateChanged(int state);

    // Connection tests and log viewers.
    void on_pushButton_testWebConnection_clicked();
    void on_pushButton_testSyncConnection_clicked();
    void on_pushButton_showMireloLog_clicked();

    // Shortcuts.
    void on_lineEdit_FilterKeyboardShortcuts_textChanged(const QString& text);
    void on_pushButton_ResetKeyboardShortCuts_clicked();

    // File Transfers.
    void on_accountTable_cellClicked(int row, int column);
    void on_accountTable_cellDoubleClicked(int row, int column);
    void on_pushButtonAddAccount_clicked();
    void on_pushButtonDeleteAccount_clicked();

public slots:
    void onNetworkTestWebServerReply();
    void onNetworkTestSocketConnected();
    void onNetworkTestSocketError(QAbstractSocket::SocketError error);
    void onNetworkTestSSLErrors(const QList<QSslError>& errors);
    void onNetworkTestProxyAuthenticationRequired(const QNetworkProxy& proxy,
                                                  QAuthenticator* authenticator);

private:
    //! One audio device of the (hidden) device list: engine number and name.
    struct AudioDeviceRecord {
        int number = -1;
        std::string name;
    };

    void updateGeneralAndTimeline();
    void updatePlaybackAndAudio();
    void updateCaches();
    void updateNetworkSaveAndDebug();
    //! The cache sliders' common step: stores the size, refreshes, and pushes it once the
    //! slider rests.
    void cacheSliderMoved(std::uint64_t& setting, int megabytes);
    void reopenForThreadUsage(bool matchingKind);
    void chooseFolder(std::string& setting);
    void applyProxy();
    void pushTimelineSettings(bool visibility);
    void finishWebTest(bool passed, const QString& status, const QString& error);
    std::string syncTestAddress() const;
    //! The editor panel on show, or null for the empty page.
    TransferAccountWidget* accountPanelOnShow() const;

    Ui_PreferencesDialog* ui = nullptr;
    int startLanguage = 0;
    QWebSocket* testSocket = nullptr;
    QNetworkAccessManager* testManager = nullptr;
    QTimer* syncTestTimer = nullptr;
    LogDialog* logReader = nullptr;
    std::vector<AudioDeviceRecord> audioDevices;
    std::shared_ptr<FileTransferAccount> currentAccount;
    S3TransferAccountWidget* s3Panel = nullptr;
    FTPTransferAccountWidget* ftpPanel = nullptr;
    AliCloudTransferAccountWidget* aliCloudPanel = nullptr;
    QWidget* emptyPage = nullptr;
    QTimer* cachePushTimer = nullptr;
};
