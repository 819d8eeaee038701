#pragma once

#include "app/core/magiclinksharetoken.h"
#include "app/core/transferaccountkind.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FileTransferAccount;
class QMenu;
class QMenuBar;
class QWidget;

//! The calls the application core makes into the folders above it (main window, dialogs, sync
//! session, asset service, viewer, transfers). Those layers install their part at start-up; a
//! hook left empty does nothing and answers with an empty value, so the core works on its own
//! (and in its tests) before its neighbours exist.
struct ApplicationHooks {
    // Main window.
    std::function<QMenuBar*()> menuBar;                  //!< the main window's menu bar
    std::function<QMenu*()> devMenu;                     //!< the developer menu
    std::function<void()> rebuildRecentSessionFilesMenu; //!< after the recent list changes
    std::function<QWidget*()> mainWindow;                //!< for "main_windowgeometry"
    std::function<QByteArray()> mainWindowState;         //!< `QMainWindow::saveState(0)`
    std::function<QWidget*(const QString& name)> dialog; //!< a dialog by geometry key name

    // Message boxes. Unset, the core shows plain Qt message boxes.
    std::function<void(const QString& title, const QString& text)> showMessage;
    //! A two-button question; true when the first (accepting) button was chosen.
    std::function<bool(const QString& title, const QString& text, const QString& acceptText,
                       const QString& rejectText)>
        askQuestion;

    // Sync session client.
    std::function<bool()> inSession;     //!< this user takes part in a sync session
    std::function<bool()> isSessionHost; //!< this user created the session
    std::function<void(int bits)> sendGuestPermissions;

    // Compare controller: the compare mode (the first member of the engine's compare options) and
    // the switch that applies the A media's colour settings to B.
    std::function<int()> compareMode;
    std::function<bool()> compareApplyAColourToB;
    std::function<void(bool enabled, bool applyAColourToB, int mode)> setCompareOptions;

    // Colour controller: the profiles to store (without "Default" and the built-in ones), each
    // as written by the profile's JSON writer; a profile read back, built-in flag cleared.
    std::function<std::vector<QJsonObject>()> colourProfiles;
    std::function<void(const QJsonObject& profile)> addColourProfile;

    // Asset-service client.
    std::function<std::map<QString, QString>()> localMountPoints; //!< storage id -> folder
    std::function<void(const QString& storageId, const QString& mountPoint)> addLocalMountPoint;
    std::function<std::map<QString, MagicLinkShareToken>*()> shareTokens; //!< by share id

    // Download controller's map of cached asset-service files.
    std::function<void(const QJsonObject& fileMap, bool clearFirst)> readCachedFiles;
    std::function<QJsonObject()> writeCachedFiles;

    // Masking dialog's custom masks and its mask choice.
    std::function<std::vector<std::string>*()> customMasks;
    std::function<void()> updateMaskCombo;

    // Bulk uploader's default upload record ("cleanUp", "uploadedFileHeight",
    // "uploadedFileCodec").
    std::function<QJsonObject()> bulkUploaderDefaults;
    std::function<void(const QJsonObject& record)> readBulkUploaderDefaults;

    // Script console.
    std::function<void()> rebuildRecentScriptMenu;

    // Tracking service's desktop connector: api key, url and user when it is set up.
    std::function<QStringList()> orvaneAppDirs;

    // Dynamic menus of the application controller (applicationcontrollermenus.cpp).
    //! Media controller: the current media's layer names and active layer; showing a layer.
    std::function<std::vector<std::string>()> mediaLayers;
    std::function<int()> activeLayer;
    std::function<void(int layer)> showLayer;
    //! Playlist items, each call under the playlist's lock: the item's layer and the name of
    //! the colour profile held in its colour settings.
    std::function<void(unsigned int id, int layer)> setMovieLayer;
    std::function<std::string(unsigned int id)> movieColourProfile;
    std::function<void(unsigned int id, const std::string& profile)> setMovieColourProfile;
    //! Sync session: tells the participants the item's layer.
    std::function<void(unsigned int id, int layer)> sendLayer;
    //! Colour controller: the loaded configuration's input or output colour spaces and the
    //! active one; selecting one by its index.
    std::function<std::vector<std::string>(bool output)> colourSpaces;
    std::function<std::string(bool output)> activeColourSpace;
    std::function<void(bool output, int index)> selectColourSpace;
    //! The colour profiles' names in the controller's order; the name of the first profile
    //! whose name equals `name` ignoring case (empty when none); making that profile current.
    std::function<std::vector<std::string>()> colourProfileNames;
    std::function<std::string(const QString& name)> findColourProfile;
    std::function<void(const std::string& profile)> loadColourProfile;
    //! Stores a colour space into the named profile: its input ("colourSpace") or its output
    //! ("view").
    std::function<void(const std::string& profile, bool output, const std::string& space)>
        storeProfileColourSpace;
    //! Window refreshes by name: "mediaInspectorDialog", "colourDialog" (each only while
    //! shown), "colourChannelMenus", "menuItems".
    std::function<void(const char* what)> refreshWindow;
    //! Script console: runs the text of a script file.
    std::function<void(const QString& text)> runScript;

    // Transfer accounts: an empty account of a concrete kind, taking the common settings of
    // `from` (and its own ones when it is of the same kind) when `from` is given. The plain kind
    // is built by the core itself.
    std::function<std::shared_ptr<FileTransferAccount>(TransferAccountKind kind,
                                                       const FileTransferAccount* from)>
        makeTransferAccount;
};

//! The hooks, created on first use.
ApplicationHooks& GetApplicationHooks();

//! Test only: removes every installed hook.
void ResetApplicationHooksForTests();
