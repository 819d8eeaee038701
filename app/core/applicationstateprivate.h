#pragma once

#include "app/core/applicationstate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// What the application state keeps for itself.
struct ApplicationState::Private {
    // Keys whose value came from the site-wide file, with the field's value before it was
    // read (invalid when the user store did not hold the key): the site-wide value is in force
    // but is not written into the user's store unless the user changes it.
    struct GlobalValue {
        QVariant userValue;
        QVariant globalValue;
    };
    std::map<QString, GlobalValue> globalValues;
    // Array entries that came only from the site-wide file.
    std::set<std::string> globalLocateDirectories;
    std::set<std::string> globalRecentFiles;
    std::set<std::string> globalCustomMasks;
    std::set<QString> globalMountPoints;
    std::set<QString> globalColourProfiles;
    // The user's stored transfer-account elements as they were read, so that saving loses
    // nothing. An element that gave no account (not JSON, no kind, no factory for its kind, a
    // name already stored) is written back as it was, at its place among the user's accounts
    // (the number of accounts before it). A loaded account keeps its element text and the
    // record it gave right after reading: while its record is unchanged, that text is written.
    struct KeptAccountRecord {
        QString text;
        std::size_t position = 0;
    };
    std::vector<KeptAccountRecord> keptAccountRecords;
    struct LoadedAccountRecord {
        std::weak_ptr<FileTransferAccount> account;
        QString text;
        QJsonObject record;
    };
    std::vector<LoadedAccountRecord> loadedAccountRecords;
    // The cached-file map and the share tokens read while no download controller or
    // asset-service client holds them, written back as they were.
    QJsonObject keptCachedFiles;
    QJsonArray keptShareTokens;
    // A failed write of a settings store is reported once per run.
    bool storeErrorReported = false;
};

class ApplicationState;

namespace mirelo::core {

//! Shows a one-button message (through the installed hook, else a Qt message box).
void showMessage(const QString& title, const QString& text);
//! Asks a two-button question; true for the accepting button.
bool askQuestion(const QString& title, const QString& text, const QString& acceptText,
                 const QString& rejectText);
//! Makes sure the file of a settings store exists with owner-only access before secrets are
//! written into it, and keeps it so afterwards.
void protectStoreFile(const QSettings& store);
//! Reads the settings array `array` of `store`: `element` is called with the store at each
//! element the file holds, in order of their indices. The array's "size" key only claims a
//! count: elements past it are not read, and neither are elements it claims that have no keys
//! in the file, so a file that lies about its sizes costs no more than what it holds. Returns
//! the number of elements read.
int readSettingsArray(QSettings& store, const QString& array,
                      const std::function<void(QSettings&)>& element);
//! Every QMenu below the main window's menu bar, at any depth, in the order Qt finds them.
QList<QMenu*> mainWindowMenus();
//! Typed passwords and keys of the user's store live in the desktop's key store where there is
//! one (the `secureStore...` hooks): the store then holds "keystore:" and the entry's name.
//! The secret of a stored value under the entry name `own`: the key store's entry for a
//! reference (empty when it cannot be read; the reference is then kept for the next save),
//! else the key chain's decoding.
std::string storedSecret(ApplicationState& state, const std::string& own, const QString& stored);
//! Whether a stored value is a reference into the key store.
bool isKeyStoreReference(const QString& stored);
//! What the user's store keeps for a secret given in its key-chain form, under the entry
//! `name`: a reference once the key store holds it (an unchanged value is not stored again),
//! the key-chain form where no key store takes it, empty for no secret (its entry removed).
QString userStoreSecret(ApplicationState& state, const std::string& name,
                        const QString& keyChainForm);
//! Forgets what the desktop's key store was seen to hold (the state's reset in tests).
void forgetKeyStoreEntries();

} // namespace mirelo::core
