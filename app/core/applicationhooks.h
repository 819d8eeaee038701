#pragma once

#include "app/core/hook.h"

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
    MIRELO_HOOK_TABLE(ApplicationHooks);

    // Main window.
    MIRELO_HOOK(menuBar, QMenuBar*());                  //!< the main window's menu bar
    MIRELO_HOOK(devMenu, QMenu*());                     //!< the developer menu
    MIRELO_HOOK(rebuildRecentSessionFilesMenu, void()); //!< after the recent list changes
    MIRELO_HOOK(mainWindow, QWidget*());                //!< for "main_windowgeometry"
    MIRELO_HOOK(mainWindowState, QByteArray());         //!< `QMainWindow::saveState(0)`
    MIRELO_HOOK(dialog, QWidget*(const QString& name)); //!< a dialog by geometry key name

    // Message boxes. Unset, the core shows plain Qt message boxes.
    MIRELO_HOOK(showMessage, void(const QString& title, const QString& text));
    //! A two-button question; true when the first (accepting) button was chosen.
    MIRELO_HOOK(askQuestion, bool(const QString& title, const QString& text,
                                  const QString& acceptText, const QString& rejectText));

    // Sync session client.
    MIRELO_HOOK(inSession, bool());     //!< this user takes part in a sync session
    MIRELO_HOOK(isSessionHost, bool()); //!< this user created the session
    MIRELO_HOOK(sendGuestPermissions, void(int bits));

    // Compare controller: the compare mode (the first member of the engine's compare options) and
    // the switch that applies the A media's colour settings to B.
    MIRELO_HOOK(compareMode, int());
    MIRELO_HOOK(compareApplyAColourToB, bool());
    //! `mode` -1: none stored yet.
    MIRELO_HOOK(setCompareOptions, void(bool enabled, bool applyAColourToB, int mode));

    // Colour controller: the profiles to store (without "Default" and the built-in ones), each
    // as written by the profile's JSON writer; a profile read back, built-in flag cleared.
    MIRELO_HOOK(colourProfiles, std::vector<QJsonObject>());
    MIRELO_HOOK(addColourProfile, void(const QJsonObject& profile));

    // Asset-service client.
    MIRELO_HOOK(localMountPoints, std::map<QString, QString>()); //!< storage id -> folder
    MIRELO_HOOK(addLocalMountPoint, void(const QString& storageId, const QString& mountPoint));
    MIRELO_HOOK(shareTokens, std::map<QString, MagicLinkShareToken>*()); //!< by share id

    // Download controller's map of cached asset-service files.
    MIRELO_HOOK(readCachedFiles, void(const QJsonObject& fileMap, bool clearFirst));
    MIRELO_HOOK(writeCachedFiles, QJsonObject());

    // Masking dialog's custom masks and its mask choice.
    MIRELO_HOOK(customMasks, std::vector<std::string>*());
    MIRELO_HOOK(updateMaskCombo, void());

    // Bulk uploader's default upload record ("cleanUp", "uploadedFileHeight",
    // "uploadedFileCodec").
    MIRELO_HOOK(bulkUploaderDefaults, QJsonObject());
    MIRELO_HOOK(readBulkUploaderDefaults, void(const QJsonObject& record));

    // Script console.
    MIRELO_HOOK(rebuildRecentScriptMenu, void());

    // Tracking service's desktop connector: api key, url and user when it is set up.
    MIRELO_HOOK(orvaneAppDirs, QStringList());

    // Dynamic menus of the application controller (applicationcontrollermenus.cpp).
    //! Media controller: the current media's layer names and active layer; showing a layer.
    MIRELO_HOOK(mediaLayers, std::vector<std::string>());
    MIRELO_HOOK(activeLayer, int());
    MIRELO_HOOK(showLayer, void(int layer));
    //! Playlist items, each call under the playlist's lock: the item's layer and the name of
    //! the colour profile held in its colour settings.
    MIRELO_HOOK(setMovieLayer, void(unsigned int id, int layer));
    MIRELO_HOOK(movieColourProfile, std::string(unsigned int id));
    MIRELO_HOOK(setMovieColourProfile, void(unsigned int id, const std::string& profile));
    //! Sync session: tells the participants the item's layer.
    MIRELO_HOOK(sendLayer, void(unsigned int id, int layer));
    //! Colour controller: the loaded configuration's input or output colour spaces and the
    //! active one; selecting one by its index.
    MIRELO_HOOK(colourSpaces, std::vector<std::string>(bool output));
    MIRELO_HOOK(activeColourSpace, std::string(bool output));
    MIRELO_HOOK(selectColourSpace, void(bool output, int index));
    //! The colour profiles' names in the controller's order; the name of the first profile
    //! whose name equals `name` ignoring case (empty when none); making that profile current.
    MIRELO_HOOK(colourProfileNames, std::vector<std::string>());
    MIRELO_HOOK(findColourProfile, std::string(const QString& name));
    MIRELO_HOOK(loadColourProfile, void(const std::string& profile));
    //! Stores a colour space into the named profile: its input ("colourSpace") or its output
    //! ("view").
    MIRELO_HOOK(storeProfileColourSpace,
                void(const std::string& profile, bool output, const std::string& space));
    //! Window refreshes by name: "mediaInspectorDialog", "colourDialog" (each only while
    //! shown), "colourChannelMenus", "menuItems".
    MIRELO_HOOK(refreshWindow, void(const char* what));
    //! Script console: runs the text of a script file.
    MIRELO_HOOK(runScript, void(const QString& text));

    // The desktop's secure key store (its Secret Service): the text stored under a name (empty
    // when none or when no store answers), storing one (true once stored), removing one.
    MIRELO_HOOK(secureStoreRead, std::string(const std::string& name));
    MIRELO_HOOK(secureStoreWrite, bool(const std::string& name, const std::string& value));
    MIRELO_HOOK(secureStoreRemove, void(const std::string& name));

    // Transfer accounts: an empty account of a concrete kind, taking the common settings of
    // `from` (and its own ones when it is of the same kind) when `from` is given. The plain kind
    // is built by the core itself.
    MIRELO_HOOK(makeTransferAccount,
                std::shared_ptr<FileTransferAccount>(TransferAccountKind kind,
                                                     const FileTransferAccount* from));
};

//! The hooks, created on first use.
ApplicationHooks& GetApplicationHooks();

//! Test only: removes every installed hook.
void ResetApplicationHooksForTests();
