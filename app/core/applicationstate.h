#pragma once

//! The one support address: the crash message's and Contact Support's.
#ifndef MIRELO_SUPPORT_ADDRESS
#define MIRELO_SUPPORT_ADDRESS "support@mirelo.example"
#endif

#include "app/core/keyboardshortcut.h"
#include "app/core/preferencefields.h"

#include <engine/core/AudioSystem.h>

#include <QByteArray>
#include <QFont>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileTransferAccount;
class QKeyEvent;
class QMenu;
class QSettings;
class QWidget;

//! One channel of the audio channel mixer.
struct AudioChannel {
    float volume = 1.0f;
    float pan = 0.0f;
    int outputChannel = 0;
    bool solo = false;
    bool mute = false;
    bool invertPhase = false;
    float peak = 0.0f; //!< the level last shown, written by the viewer on every repaint
};

//! The application's one settings and state record: every user preference (each field named
//! like its settings key), the run-time state shared by the application, and the small services
//! built on them. GUI thread only; no locks.
class ApplicationState : public QObject {
    Q_OBJECT

public:
    using PackedColour = std::uint32_t;
    using ByteCount = std::uint64_t;
    //! The most frames ghosted on either side of the current frame.
    static constexpr int MaxGhostFrames = 99;

    ApplicationState();
    ~ApplicationState() override;

    // Persisted preferences.
#define MIRELO_DECLARE_PREFERENCE(type, field, value) type field = value;
    MIRELO_PREFERENCE_FIELDS(MIRELO_DECLARE_PREFERENCE)
#undef MIRELO_DECLARE_PREFERENCE
    std::vector<std::string> locateDirectories; //!< array "locateDirectories"
    std::vector<std::string> recentFiles;       //!< array "recentFiles", oldest first, at most 8
    std::vector<std::shared_ptr<FileTransferAccount>> fileTransferAccounts;

    // Run-time state, never stored.
    ByteCount cacheSizeLimit = 0;
    int sessionFrameCountFirstFrame = 1;
    int effectiveGuestPermissions = 3;
    vl::audio::DeviceID audioDevice;
    vl::audio::DeviceID audioDeviceSelection;
    std::vector<AudioChannel> audioChannels;
    QString audioChannelMap; //!< handed to the movie reader as "FFmpeg/AudioChannelMap"
    int localWebServerPort = 0;
    bool useNativeFileDialog = false;
    bool disableSaveFrame = false;
    bool disableBlackMagic = false;
    bool excludeWindowsFromScreenCapture = false;
    bool validVersion = true;
    bool showDeveloperMenu = false;
    bool video360Enabled = false; //!< the viewer's 360-degree view switch
    //! The colour of the next new comment: "#" and six hexadecimal digits, or empty.
    QString currentNoteColour;
    //! The point of the view, in normalised view coordinates, about which wheel and pinch zoom.
    float zoomPivotX = 0.5f;
    float zoomPivotY = 0.5f;
    //! The viewer's projection before the item's zoom: the normalised image x at the view's left
    //! and right edges and y at its top and bottom edges.
    float unzoomedProjectionLeft = 0.0f;
    float unzoomedProjectionRight = 1.0f;
    float unzoomedProjectionTop = 0.0f;
    float unzoomedProjectionBottom = 1.0f;
    std::string statusText; //!< the user's status, sent to sync-session peers
    std::string lastUsedSessionFilePath;
    //! The lowercase hexadecimal MD5 digest of the session text last written to or read from a
    //! session file; empty before either.
    QByteArray sessionDigest;
    QString saveFrameFolderDate;
    //! The number of the next numbered auto-save file of this run.
    int autoSaveCounter = 0;
    bool randomiseFlowHostId = false;
    //! Named by the crash message; Contact Support writes to the same address.
    std::string supportContactAddress = MIRELO_SUPPORT_ADDRESS;
    std::vector<KeyboardShortCut> currentKeyboardShortCuts;
    std::vector<KeyboardShortCut> defaultKeyboardShortCuts;
    //! The per-run media encryption key and IV: 32 lower-case hexadecimal characters each, or
    //! empty when no random bytes could be had (then no media may be encrypted).
    std::string mediaEncryptionKey;
    std::string mediaEncryptionIV;

    // Recent files and folders.
    void AddRecentSessionFile(std::string& path);
    void RemoveRecentSessionFile(std::string& path);
    void ClearRecentSessionFiles();
    std::vector<std::string>& GetRecentSessionFiles() {
        return recentFiles;
    }
    void SetLastUsedSessionFilePath(const std::string& path);
    void AddRecentScriptFile(QString& path);
    void ClearRecentScriptFiles();
    void AddLocateDirFromUserPreferences(std::string folder);
    void AddCustomMask(std::string name);

    // Supported media.
    std::vector<std::string> GetSupportedVideoExt() const;
    std::vector<std::string> GetSupportedImageExt() const;
    std::vector<std::string> GetSupportedAudioExt() const;
    std::vector<std::string> GetAllSupportedExt() const;
    //! Editorial timelines the player opens as one item ("otio"), beside the media above.
    std::vector<std::string> GetSupportedTimelineExt() const;
    //! Whether a file of this suffix (any case, without the dot) is added as an item: media
    //! of `GetAllSupportedExt` or a timeline of `GetSupportedTimelineExt`.
    bool IsExtForPlaylistItem(const std::string& suffix) const;
    bool IsExtForVideo(std::string& extension) const;
    bool FileExtensionValidForFileSuffix(QString& suffix) const;

    // Paths and names.
    QString GetDownloadFolder(bool temporary);
    void SetupSaveFrameFolderDateStyle();
    QString MakeStringFileSystemSafe(QString& text) const;

    // Menus.
    bool IsMenuVisible(QMenu* menu) const;
    bool IsMenuVisibleAndEnabled(QMenu* menu) const;
    QString GetParentMenuString(QMenu* menu) const;

    // Integrations.
    bool CheckUrlForIntegrations(QUrl& url);
    std::string CleanUrlForIntegrations(QString& url) const;
    std::string GetOrvaneBaseComponentNames(bool longList) const;
    std::string GetOrvaneComponentNames() const;

    // Others.
    QByteArray SaveGeometry(QWidget* widget) const;
    //! The crash box; `work`, when not empty, says where the crashed run's unsaved work is.
    static void ShowCrashMessage(QString& folder, const QString& work = QString());
    std::string GetMacAddress() const;
    std::uint16_t calcCRC(const char* data, int length) const;

    // Guest permissions and frame numbers.
    bool GuestCanControl() const {
        return (effectiveGuestPermissions & 1) != 0;
    }
    bool GuestCanControlVolume() const {
        return (effectiveGuestPermissions & 2) != 0;
    }
    bool GuestCanExportEncrpytedMedia() const {
        return (effectiveGuestPermissions & 4) != 0;
    }
    void SetGuestCanControl(bool value);
    void SetGuestCanControlVolume(bool value);
    void SetGuestCanExportEncrpytedMedia(bool value);
    int GetFrameCountFirstFrame() const;

    // Keys and passwords.
    void SetupEncryptionKeys();
    //! True when the per-run media key and IV exist; nothing may be encrypted otherwise.
    bool HasMediaEncryptionKeys() const;
    std::string EncodePassword(std::string text);
    std::string DecodePassword(std::string text);

    // Transfer accounts.
    bool DoesFileTransferAccountExist(QString& name) const;
    std::shared_ptr<FileTransferAccount> GetFileTransferAccountForUrl(QUrl& url) const;
    std::shared_ptr<FileTransferAccount>
    CopyFileTransferAccount(std::shared_ptr<FileTransferAccount> account) const;
    std::shared_ptr<FileTransferAccount> TransferAccountFromJsonObject(QJsonObject& record) const;
    std::shared_ptr<FileTransferAccount> TransferAccountFromJsonString(QString& text) const;
    //! An account a sync-session peer sent: rebuilt from its text, then taken in as a peer's
    //! (no remote deletion, not read-only, no logging, nobody may save it; marked `fromPeer`,
    //! so remembered credentials are never applied to it without asking). Null as above.
    std::shared_ptr<FileTransferAccount> TransferAccountFromPeerJsonString(QString& text) const;

    // Audio mixer.
    std::vector<float> GetAudioChannelVolumes() const;
    std::vector<float> GetAudioChannelPans() const;

    // Locating missing media and the compare menu items.
    void LocateMovie(unsigned int movieId, std::string& path);
    void LocateCurrentMovie(std::string& path);
    //! Puts a folder at the front of the location folders (at most 10, no duplicates, never
    //! the run's temporary folder); from another thread the call is carried to the GUI thread.
    void AddLocationDirectory(std::string& path);
    //! Searches a folder tree on a thread of its own for the files of all unlocated items.
    void LocateAllMissingMoviesInFolder(std::string& folder);
    void LocateAllMissingMoviesInFolderOnThread(QString& folder, int depth);
    bool IsFolderSearchRunning() const;
    void SetCompareDropdownMenuItems(bool compareEnabled, bool useAColourSettingsOnB);

    // Keyboard shortcuts.
    int GetKeyboardShortCutIndex(QKeySequence& sequence) const;
    QKeySequence GetDefaultShortCut(QString& name) const;
    void SetShortCut(const QString& name, const QKeySequence& sequence);
    void RebuildKeyboardShortCutLists();
    void LoadKeyboardShortcuts();
    void SaveKeyboardShortcuts();
    bool CheckMenuActionsForKeyEvent(QKeyEvent* event);
    void RestoreDefaultKeyboardShortCuts();

    // Cached asset-service files.
    void LoadCachedMireloFiles();
    void SaveCachedMireloFiles();

    // Persistence.
    void SavePreferences();
    //! Writes the one preference of that key into the user's store now, leaving the others
    //! there as they are (the next full save writes them all); nothing for an unknown key.
    void SavePreferenceNow(const QString& key);
    void ReadPreferences(QSettings* store, bool global);
    void LoadUserPreferences();
    bool LoadGlobalPreferences();
    void LoadPreferences();
    //! Restores the stored geometry of one dialog made after the preferences loaded ("preferences",
    //! "colourmeter", ...: the names the geometries are stored under).
    void RestoreDialogGeometry(const char* dialogName);

    //! Default cache sizes for a machine with `totalMemory` bytes (-1 when unknown).
    struct CacheDefaults {
        ByteCount limit = 0;
        ByteCount frames = 0;
        ByteCount video = 0;
    };
    static CacheDefaults CacheDefaultsForMemory(std::int64_t totalMemory);

    //! Test only: the source of random bytes for the per-run media key and IV.
    static void SetRandomBytesForTests(std::function<bool(unsigned char*, int)> source);

    //! The single instance (see GetApplicationState).
    static std::shared_ptr<ApplicationState> instance;

private:
    void setPermissionBit(int bit, bool value);
    void reportStoreError(const QSettings& store);
    void writeArrays(QSettings& store);
    void readArrays(QSettings& store, bool global);
    void readAccounts(QSettings& store, bool global);
    void writeAccounts(QSettings& store);

    struct Private;
    std::unique_ptr<Private> _p;
};

//! The one application state, created on first use on the GUI thread.
ApplicationState* GetApplicationState();

//! Test only: drops the application state, so the next GetApplicationState() makes a new one.
void ResetApplicationStateForTests();

//! The engine pixel type for offscreen renders of a "colorBufferPrecision" value.
int convertColorBufferPrecision(int precision);
