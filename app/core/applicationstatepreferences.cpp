/*
 * Moves the application's settings between ApplicationState and its INI stores. A table built once
 * gives each scalar a key, a writer and a reader; arrays, dialog geometry and hook-owned settings
 * are handled beside it. Loading reads the user's store first and the site-wide file second, and
 * records what the site-wide file brought in. Saving empties the user's store and writes it anew,
 * and uses those records to keep site-wide values out of it. Typed secrets take a further step
 * through the desktop's key store, with a cache that lasts for the run.
 */
#include "app/core/applicationstate.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstateprivate.h"
#include "app/core/localpath.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaType>
#include <QSettings>
#include <QWidget>

#include <cmath>
#include <map>
#include <string>

namespace {

// Each name is both the argument of the `dialog` hook and part of a stored key: "masking" is kept
// as "masking_windowgeometry". A renamed entry no longer finds the geometry stored under its old
// name.
const char* const dialogGeometryNames[] = {
    "script",        "preferences",  "buddylist",   "playlist",     "colourgrading",
    "browserBrowse", "browserNotes", "browserInfo", "timeCode",     "audioSync",
    "masking",       "ghosting",     "video360",    "colourpicker", "colourmeter"};

// How one persisted scalar reaches the store and comes back. `read` is only called when the
// store holds the key, so a missing key leaves the field as it is.
struct Preference {
    // The key in the store's "Main" group, which can differ from the field's name.
    QString key;
    std::function<QVariant(ApplicationState&)> write;
    // May be null: ReadPreferences then skips the entry, while SavePreferences still writes it.
    std::function<void(ApplicationState&, const QVariant&)> read;
    //! A password or key the user typed: `write` gives its key-chain form, which the user's own
    //! store keeps in the desktop's key store where there is one (`toUserStore`).
    bool secret = false;
};

// Typed passwords and keys in the desktop's key store: the user's settings file then holds only
// a reference, "keystore:" and the entry's name. Values of the key chain (the site-wide file,
// stores written where no key store answered) are read as before.
const QString keyStoreReference = QStringLiteral("keystore:");

// Links the reading of secrets to the saving of them. A name moves out of `unread` as soon as its
// entry is read or a new secret is given for it.
struct KeyStoreEntries {
    //! What the key store holds for this run, by entry name: unchanged values are not stored
    //! again at every save.
    std::map<std::string, std::string> held;
    //! References whose entry could not be read this run, by entry name: kept as they are, so
    //! a start without the key store loses nothing.
    std::map<std::string, QString> unread;
};

KeyStoreEntries& keyStoreEntries() {
    static KeyStoreEntries entries;
    return entries;
}

// The key "proxyPassword" becomes the entry "Setting proxyPassword". References in stores contain
// this name, so a changed prefix would part them from the entries already made.
std::string keyStoreEntryName(const QString& key) {
    return "Setting " + key.toStdString();
}

//! What the user's store keeps for a secret given in its key-chain form.
QVariant toUserStore(ApplicationState& state, const QString& key, const QVariant& keyChainForm) {
    return mirelo::core::userStoreSecret(state, keyStoreEntryName(key), keyChainForm.toString());
}

QVariant toStored(bool value) {
    return value;
}
QVariant toStored(int value) {
    return value;
}
QVariant toStored(std::uint32_t value) {
    return static_cast<quint32>(value);
}
QVariant toStored(std::uint64_t value) {
    return static_cast<qint64>(value);
}
QVariant toStored(double value) {
    return value;
}
QVariant toStored(float value) {
    return value;
}
QVariant toStored(const std::string& value) {
    return QString::fromStdString(value);
}
QVariant toStored(const QFont& value) {
    return value.toString();
}
// Takes the types without an overload of their own, such as QStringList, QByteArray and QUrl.
// `fromStored` has no such catch-all, so a new field type needs an overload there.
template <typename T>
QVariant toStored(const T& value) {
    return QVariant::fromValue(value);
}

void fromStored(bool& field, const QVariant& value) {
    field = value.toBool();
}
void fromStored(int& field, const QVariant& value) {
    field = value.toInt();
}
// Both 4278190080 and -16777216 come back as 0xff000000, since the mask keeps just the low 32
// bits.
void fromStored(std::uint32_t& field, const QVariant& value) {
    // Packed colours: written unsigned, read back with their bit pattern whatever the sign.
    field = static_cast<std::uint32_t>(value.toLongLong() & 0xffffffffLL);
}
void fromStored(std::uint64_t& field, const QVariant& value) {
    field = value.toULongLong();
}
void fromStored(double& field, const QVariant& value) {
    field = value.toDouble();
}
void fromStored(float& field, const QVariant& value) {
    field = value.toFloat();
}
void fromStored(std::string& field, const QVariant& value) {
    field = value.toString().toStdString();
}
void fromStored(QString& field, const QVariant& value) {
    field = value.toString();
}
void fromStored(QStringList& field, const QVariant& value) {
    field = value.toStringList();
}
void fromStored(QByteArray& field, const QVariant& value) {
    field = value.toByteArray();
}
void fromStored(QUrl& field, const QVariant& value) {
    field = value.toUrl();
}
// The counterpart of QFont::toString() in `toStored`; the two must keep to the same text form.
void fromStored(QFont& field, const QVariant& value) {
    field.fromString(value.toString());
}

// The closures capture a pointer to member and no object, so one table serves whatever
// ApplicationState is passed in. The field's type picks the `toStored` and `fromStored` overloads
// at compile time.
template <typename T>
void addPreference(std::vector<Preference>& out, const char* key, T ApplicationState::*field) {
    out.push_back({key, [field](ApplicationState& state) { return toStored(state.*field); },
                   [field](ApplicationState& state, const QVariant& value) {
                       fromStored(state.*field, value);
                   }});
}

// Compares with the current key, which for some secrets is no longer the field's name. The pointer
// is into the vector and holds only until the vector grows; makePreferences therefore searches
// after its last addPreference.
Preference* find(std::vector<Preference>& list, const QString& key) {
    for (auto& entry : list) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

// The scalars in the order they are written, with the keys of their own encoding.
std::vector<Preference> makePreferences() {
    std::vector<Preference> out;
#define MIRELO_ADD_PREFERENCE(type, field, value)                                                  \
    addPreference(out, #field, &ApplicationState::field);
    MIRELO_PREFERENCE_FIELDS(MIRELO_ADD_PREFERENCE)
#undef MIRELO_ADD_PREFERENCE

    // Stored secrets pass through the key chain (and, in the user's own store, the desktop's
    // key store where there is one). The sync-session passwords are written only when the user
    // chose to save them; otherwise the stored value is empty.
    const auto secret = [&](const char* field, const char* key,
                            std::string ApplicationState::*member,
                            bool ApplicationState::*saveSwitch) {
        // Not checked for null, so the field must be one of MIRELO_PREFERENCE_FIELDS.
        Preference* entry = find(out, field);
        // From here the entry is found only by its stored key: "orvaneApiKeyEncoded" is found,
        // "orvaneApiKey" is not.
        entry->key = key;
        entry->secret = true;
        entry->write = [member, saveSwitch](ApplicationState& state) {
            // A null `saveSwitch` means that the secret is written without asking. With the switch
            // off the empty value goes on to userStoreSecret, which can then also remove an entry
            // held in the key store.
            if (saveSwitch && !(state.*saveSwitch)) {
                return QVariant(QString());
            }
            return QVariant(QString::fromStdString(state.EncodePassword(state.*member)));
        };
        const QString storedKey = key;
        entry->read = [member, storedKey](ApplicationState& state, const QVariant& value) {
            const QString stored = value.toString();
            // An empty stored value leaves the member alone, so a password that was not saved does
            // not wipe one already in memory.
            if (!stored.isEmpty()) {
                state.*member =
                    mirelo::core::storedSecret(state, keyStoreEntryName(storedKey), stored);
            }
        };
    };
    secret("orvaneApiKey", "orvaneApiKeyEncoded", &ApplicationState::orvaneApiKey, nullptr);
    secret("korvalaLoginPswd", "korvalaLoginPswd", &ApplicationState::korvalaLoginPswd,
           &ApplicationState::korvalaLoginSave);
    secret("korvalaGuestsPswd", "korvalaGuestsPswd", &ApplicationState::korvalaGuestsPswd,
           &ApplicationState::korvalaSaveGuestsPswd);
    secret("shotgunApikey", "shotgunApikeyEncoded", &ApplicationState::shotgunApikey, nullptr);
    secret("proxyPassword", "proxyPassword", &ApplicationState::proxyPassword, nullptr);
    // The asset service's password is held in its key-chain form in memory too.
    Preference* assetPassword = find(out, "mireloAppCredentials");
    // `write` stays the plain one from addPreference: the field already holds the key-chain form
    // that userStoreSecret expects, and encoding it again would wrap it twice.
    assetPassword->secret = true;
    // The key store holds the clear password, so a value fetched by reference is encoded before it
    // goes into the field. A value that is no reference is already in key-chain form and is taken
    // as it is.
    assetPassword->read = [](ApplicationState& state, const QVariant& value) {
        const QString stored = value.toString();
        state.mireloAppCredentials =
            mirelo::core::isKeyStoreReference(stored)
                ? state.EncodePassword(mirelo::core::storedSecret(
                      state, keyStoreEntryName("mireloAppCredentials"), stored))
                : stored.toStdString();
    };

    // Script paths keep the bytes of names that are not UTF-8 (`localpath::storedText`).
    Preference* scripts = find(out, "scriptRecentFiles");
    scripts->write = [](ApplicationState& state) {
        QStringList stored;
        for (const QString& path : state.scriptRecentFiles) {
            stored << localpath::storedText(path);
        }
        return QVariant(stored);
    };
    scripts->read = [](ApplicationState& state, const QVariant& value) {
        // Reading replaces the list. Without this, the site-wide file's paths would be appended to
        // those of the user's store, and a repeated load would double them.
        state.scriptRecentFiles.clear();
        for (const QString& stored : value.toStringList()) {
            state.scriptRecentFiles << localpath::fromStoredText(stored);
        }
    };

    find(out, "penPressureModifier")->read = [](ApplicationState& state, const QVariant& value) {
        state.penPressureModifier = static_cast<float>(value.toDouble());
    };
    // Accepts a number stored with decimals: "25.9" gives 25, whereas toInt() on that text would
    // fail and give 0.
    find(out, "orvaneEntitiesPerPage")->read = [](ApplicationState& state, const QVariant& value) {
        state.orvaneEntitiesPerPage = static_cast<int>(std::trunc(value.toDouble()));
    };
    // Bits other than the three permissions are dropped: a stored 13 becomes 5. The effective
    // value follows at once, and nothing is sent to a session from here.
    find(out, "guestPermissions")->read = [](ApplicationState& state, const QVariant& value) {
        state.guestPermissions = value.toInt() & 7;
        state.effectiveGuestPermissions = state.guestPermissions;
    };
    // A stored mode of 2 is read as 0; other values pass through unchanged.
    find(out, "autoSaveMode")->read = [](ApplicationState& state, const QVariant& value) {
        const int mode = value.toInt();
        state.autoSaveMode = mode == 2 ? 0 : mode;
    };
    // Start-up reads the language itself; the native pickers are always off.
    find(out, "language")->read = nullptr;
    find(out, "useNativeColourAndFilePicker")->read = nullptr;
    return out;
}

// Built at the first call and then shared by loading, saving and SavePreferenceNow, so that they
// agree on keys and conversions.
std::vector<Preference>& preferences() {
    static std::vector<Preference> list = makePreferences();
    return list;
}

QSettings::Format iniFormat() {
    return QSettings::IniFormat;
}

//! Restores one dialog's stored geometry, in the store's "Main" group; nothing for a dialog
//! not made yet (it asks again when it is made) or a geometry never stored.
void restoreDialogGeometry(QSettings& store, const char* dialogName) {
    auto& hooks = GetApplicationHooks();
    QWidget* dialog = hooks.dialog ? hooks.dialog(dialogName) : nullptr;
    if (!dialog) {
        return;
    }
    const QByteArray block = store.value(QString(dialogName) + "_windowgeometry").toByteArray();
    if (block.isEmpty()) {
        return;
    }
    dialog->restoreGeometry(block);
    // restoreGeometry() can also bring back a maximised or full-screen state; the dialog keeps its
    // place but opens as a normal window.
    if (dialog->windowState() != Qt::WindowNoState) {
        dialog->setWindowState(Qt::WindowNoState);
    }
}

} // namespace

// `own` is the entry name that belongs to the setting, while the reference may name another one.
// Text without the "keystore:" prefix is decoded by the key chain. An empty result stands for a
// secret that could not be had.
std::string mirelo::core::storedSecret(ApplicationState& state, const std::string& own,
                                       const QString& stored) {
    if (!stored.startsWith(keyStoreReference)) {
        return state.DecodePassword(stored.toStdString());
    }
    auto& hooks = GetApplicationHooks();
    // The prefix has 9 characters, so "keystore:Setting proxyPassword" gives "Setting
    // proxyPassword".
    const std::string name = stored.mid(keyStoreReference.size()).toStdString();
    const std::string value = hooks.secureStoreRead ? hooks.secureStoreRead(name) : std::string();
    KeyStoreEntries& entries = keyStoreEntries();
    // An empty answer counts as unreadable, as does a missing hook. The reference is remembered,
    // so that a save in this run writes it back instead of an empty value.
    if (value.empty()) {
        entries.unread[own] = stored;
        return {};
    }
    entries.unread.erase(own);
    // Only a value read from the setting's own entry counts as held. After reading through another
    // name, the next save must still write the setting's own entry, which a held value would
    // prevent.
    if (name == own) {
        entries.held[own] = value;
    }
    return value;
}

bool mirelo::core::isKeyStoreReference(const QString& stored) {
    return stored.startsWith(keyStoreReference);
}

// Returns the text for the user's settings file: a reference, the key-chain form or an empty
// string. It also brings the key store into line, so a call can write or remove an entry.
QString mirelo::core::userStoreSecret(ApplicationState& state, const std::string& name,
                                      const QString& keyChainForm) {
    auto& hooks = GetApplicationHooks();
    KeyStoreEntries& entries = keyStoreEntries();
    const std::string secret = state.DecodePassword(keyChainForm.toStdString());
    if (!keyChainForm.isEmpty() && secret.empty()) {
        return keyChainForm; // not of this key chain: kept as it came
    }
    // No secret has two meanings here: the entry could not be read, and its reference is kept, or
    // the user has none, and the entry goes. The `unread` test must come first to tell them apart.
    if (secret.empty()) {
        if (const auto unread = entries.unread.find(name); unread != entries.unread.end()) {
            return unread->second;
        }
        // erase() returns how many names it dropped, so the key store is asked to remove just what
        // this run knew to be in it.
        if (entries.held.erase(name) && hooks.secureStoreRemove) {
            hooks.secureStoreRemove(name);
        }
        return QString();
    }
    // A secret given in this run replaces the one that could not be read, so the old reference
    // must not come back at a later save.
    entries.unread.erase(name);
    const auto held = entries.held.find(name);
    // The key store is left alone when the secret is the one it already holds; the reference alone
    // goes into the settings file.
    if (held != entries.held.end() && held->second == secret) {
        return keyStoreReference + QString::fromStdString(name);
    }
    if (hooks.secureStoreWrite && hooks.secureStoreWrite(name, secret)) {
        entries.held[name] = secret;
        return keyStoreReference + QString::fromStdString(name);
    }
    // Reached when the key store has no write hook or refuses the value. The settings file then
    // carries the key-chain form, and with the held value dropped the next save tries the key
    // store again.
    entries.held.erase(name);
    return keyChainForm;
}

// Empties the cache for the run and leaves the key store itself untouched; the next read or save
// asks it afresh.
void mirelo::core::forgetKeyStoreEntries() {
    keyStoreEntries() = KeyStoreEntries();
}

// Call it after sync(), when the status covers the writes. The flag is shared by the preference
// and cached-file saves, so several failing saves show one message.
void ApplicationState::reportStoreError(const QSettings& store) {
    if (store.status() == QSettings::NoError || _p->storeErrorReported) {
        return;
    }
    _p->storeErrorReported = true;
    mirelo::core::showMessage(tr("Preferences Error"),
                              tr("The settings could not be written to '%1'. Changes made in "
                                 "this run may be lost.")
                                  .arg(store.fileName()));
}

void ApplicationState::SavePreferences() {
    auto& hooks = GetApplicationHooks();
    QSettings store(iniFormat(), QSettings::UserScope, "mirelo", "DuruvaDezira");
    // A dialog not made in this run (the window makes most after its first frame) keeps the
    // place stored for it: taken before the store is emptied.
    std::vector<std::pair<QString, QByteArray>> storedGeometries;
    // The "Main" group is not open yet, hence the prefix in the key; the blocks are written back
    // further down inside the group, without it.
    for (const char* dialogName : dialogGeometryNames) {
        const QString key = QString("Main/") + dialogName + "_windowgeometry";
        if (store.contains(key)) {
            storedGeometries.emplace_back(dialogName, store.value(key).toByteArray());
        }
    }
    // What is not written again below is gone from the store. Skipping an entry therefore removes
    // it.
    store.clear();
    mirelo::core::protectStoreFile(store);
    store.beginGroup("Main");

    for (Preference& entry : preferences()) {
        QVariant value = entry.write(*this);
        // A value in force from the site-wide file is not the user's: the user's own value is
        // kept in their store unless they changed the setting since.
        const auto global = _p->globalValues.find(entry.key);
        // Say the user had 30 and the site-wide file set 24. A save with 24 still in force writes
        // 30; if the user has since chosen 48, the values differ and 48 is written.
        if (global != _p->globalValues.end() && value == global->second.globalValue) {
            value = global->second.userValue;
            if (!value.isValid()) {
                continue;
            }
        }
        // Must follow the comparison above: the recorded site-wide values are in key-chain form,
        // and a "keystore:" reference would not match them.
        if (entry.secret) {
            value = toUserStore(*this, entry.key, value);
        }
        store.setValue(entry.key, value);
    }

    if (hooks.compareMode && hooks.compareApplyAColourToB) {
        store.setValue("compareMode", hooks.compareMode());
        store.setValue("compareApplyAColourToB", hooks.compareApplyAColourToB());
    }
    if (hooks.bulkUploaderDefaults) {
        // The JSON record is copied into a map with one fixed type per value, the form that
        // ReadPreferences turns back into a JSON object.
        const QJsonObject record = hooks.bulkUploaderDefaults();
        QVariantMap map;
        map["cleanUp"] = record.value("cleanUp").toBool();
        map["uploadedFileHeight"] = record.value("uploadedFileHeight").toInt();
        map["uploadedFileCodec"] = record.value("uploadedFileCodec").toString();
        store.setValue("defaultBulkUploaderDefaultFile", map);
    }
    writeArrays(store);

    if (QWidget* window = hooks.mainWindow ? hooks.mainWindow() : nullptr) {
        store.setValue("main_windowgeometry", SaveGeometry(window));
    }
    if (hooks.mainWindowState) {
        store.setValue("main_windowState", hooks.mainWindowState());
    }
    // Earlier blocks go in first, so that a dialog existing in this run overwrites its own with
    // its present geometry in the loop below.
    for (const auto& [dialogName, block] : storedGeometries) {
        store.setValue(dialogName + "_windowgeometry", block);
    }
    if (hooks.dialog) {
        for (const char* dialogName : dialogGeometryNames) {
            if (QWidget* dialog = hooks.dialog(dialogName)) {
                store.setValue(QString(dialogName) + "_windowgeometry", SaveGeometry(dialog));
            }
        }
    }

    store.endGroup();
    store.sync();
    reportStoreError(store);

    // Shortcuts and cached files are saved along with the preferences, after this store has been
    // synced, so a caller need not save them separately.
    SaveKeyboardShortcuts();
    SaveCachedMireloFiles();
}

// Expects the "Main" group to be open. Entries that came from the site-wide file are left out, as
// they are read from there again at the next start.
void ApplicationState::writeArrays(QSettings& store) {
    auto& hooks = GetApplicationHooks();
    int index = 0;

    store.beginWriteArray("mireloLocalMountPoints");
    if (hooks.localMountPoints) {
        for (const auto& [storageId, mountPoint] : hooks.localMountPoints()) {
            if (_p->globalMountPoints.count(storageId)) {
                continue;
            }
            // The index advances only for written entries and so stays without gaps: of three
            // mount points with the second site-wide, the others get 0 and 1. QSettings works out
            // the array's size from these indexes.
            store.setArrayIndex(index++);
            store.setValue("storageId", storageId);
            store.setValue("mountPoint", mountPoint);
        }
    }
    store.endArray();

    index = 0;
    store.beginWriteArray("ocioColourProfiles");
    if (hooks.colourProfiles) {
        for (const QJsonObject& profile : hooks.colourProfiles()) {
            if (_p->globalColourProfiles.count(profile.value("name").toString())) {
                continue;
            }
            store.setArrayIndex(index++);
            store.setValue("ocioColourProfile", QString::fromUtf8(QJsonDocument(profile).toJson(
                                                    QJsonDocument::Compact)));
        }
    }
    store.endArray();

    writeAccounts(store);

    // Lists of paths keep the bytes of names that are not UTF-8 (`localpath::storedText`).
    const auto writeList = [&store](const char* array, const char* key,
                                    const std::vector<std::string>& list,
                                    const std::set<std::string>& skip, bool paths) {
        int i = 0;
        store.beginWriteArray(array);
        for (const auto& entry : list) {
            if (skip.count(entry)) {
                continue;
            }
            store.setArrayIndex(i++);
            // `paths` must be the same here as in the readList call for that array, since the
            // reader undoes this conversion.
            store.setValue(key, paths ? localpath::storedText(localpath::text(entry))
                                      : QString::fromStdString(entry));
        }
        store.endArray();
    };
    writeList("locateDirectories", "locateDirectory", locateDirectories,
              _p->globalLocateDirectories, true);
    writeList("recentFiles", "recentFile", recentFiles, _p->globalRecentFiles, true);
    // Without a mask list an empty one is written, which leaves an array without elements.
    const std::vector<std::string>* masks = callHook(hooks.customMasks, nullptr);
    writeList("customMasks", "customMasks", masks ? *masks : std::vector<std::string>(),
              _p->globalCustomMasks, false);
}

// Applies one store, whose "Main" group must be open, to the fields. Read the user's store before
// the site-wide one: with `global` set, the value in force before each read is recorded as the
// user's own.
void ApplicationState::ReadPreferences(QSettings* store, bool global) {
    if (!store) {
        return;
    }
    auto& hooks = GetApplicationHooks();

    for (Preference& entry : preferences()) {
        if (!entry.read || !store->contains(entry.key)) {
            continue;
        }
        const QVariant before = global ? entry.write(*this) : QVariant();
        entry.read(*this, store->value(entry.key));
        if (global) {
            // If a site-wide value was already recorded, `before` is that value and not the
            // user's, so the user value of the first record is carried on.
            const QVariant userValue =
                _p->globalValues.count(entry.key) ? _p->globalValues[entry.key].userValue : before;
            // The value is taken back through `write`, the form SavePreferences compares with. A
            // site-wide guestPermissions of 13 is thus recorded as 5, the value really in force.
            _p->globalValues[entry.key] = {userValue, entry.write(*this)};
        } else {
            // A value read from the user's store is the user's own again, so an earlier site-wide
            // record must not replace it at a save.
            _p->globalValues.erase(entry.key);
        }
    }

    // Older stores kept the two service keys in clear, under their plain keys.
    const auto legacyKey = [store](const char* encodedKey, const char* plainKey,
                                   std::string& field) {
        // The plain key counts only while the encoded one is missing or empty. With neither
        // stored, the field's present value serves as the default and stays.
        if (store->value(encodedKey).toString().isEmpty()) {
            field = store->value(plainKey, QString::fromStdString(field)).toString().toStdString();
        }
    };
    legacyKey("orvaneApiKeyEncoded", "orvaneApiKey", orvaneApiKey);
    legacyKey("shotgunApikeyEncoded", "shotgunApikey", shotgunApikey);
    // A store without a separate credentials address takes over the main one; an address already
    // set is left alone.
    if (orvaneUrlCredentials.empty() && !orvaneUrl.empty()) {
        orvaneUrlCredentials = orvaneUrl;
    }
    // Forced off after the table has been read, so a stored value has no effect on these two.
    useNativeColourAndFilePicker = false;
    useNativeFileDialog = false;
    audioDevice.name = audioDeviceName;
    // A stored ghost count beyond the dialog's range would make every repaint walk that many
    // frames.
    preNumGhostFrames = std::clamp(preNumGhostFrames, 0, MaxGhostFrames);
    // With the clamp, a stored -3 becomes 0 and a count above MaxGhostFrames becomes
    // MaxGhostFrames.
    postNumGhostFrames = std::clamp(postNumGhostFrames, 0, MaxGhostFrames);

    if (hooks.compareMode && hooks.compareApplyAColourToB && hooks.setCompareOptions) {
        // -1 when no mode is stored yet: the compare controller's mode for a new user.
        const int mode = store->value("compareMode", -1).toInt();
        // Without a stored choice the controller's present setting is passed back to it.
        const bool apply =
            store->value("compareApplyAColourToB", hooks.compareApplyAColourToB()).toBool();
        hooks.setCompareOptions(false, apply, mode);
    }
    if (store->contains("defaultBulkUploaderDefaultFile") && hooks.readBulkUploaderDefaults) {
        hooks.readBulkUploaderDefaults(
            QJsonObject::fromVariantMap(store->value("defaultBulkUploaderDefaultFile").toMap()));
    }

    readArrays(*store, global);

    if (!scriptRecentFiles.isEmpty() && hooks.rebuildRecentScriptMenu) {
        hooks.rebuildRecentScriptMenu();
    }
}

// Adds to the lists already in memory and clears none of them; LoadUserPreferences empties the
// recent files, locate directories and masks beforehand. With `global` set it records which
// entries writeArrays has to leave out.
void ApplicationState::readArrays(QSettings& store, bool global) {
    auto& hooks = GetApplicationHooks();

    using mirelo::core::readSettingsArray;
    readSettingsArray(store, "mireloLocalMountPoints", [&](QSettings& element) {
        const QString storageId = element.value("storageId").toString();
        const QString mountPoint = element.value("mountPoint").toString();
        hooks.addLocalMountPoint(storageId, mountPoint);
        if (global) {
            _p->globalMountPoints.insert(storageId);
        }
    });

    // Starts with the profiles already loaded and grows with each one added, so a name repeated
    // within the site-wide file is also added just once.
    std::set<QString> known;
    if (hooks.colourProfiles) {
        for (const QJsonObject& profile : hooks.colourProfiles()) {
            known.insert(profile.value("name").toString());
        }
    }
    readSettingsArray(store, "ocioColourProfiles", [&](QSettings& element) {
        const QJsonDocument document =
            QJsonDocument::fromJson(element.value("ocioColourProfile").toString().toUtf8());
        // An element that does not parse to a JSON object is skipped, and the rest of the array is
        // still read.
        if (!document.isObject()) {
            return;
        }
        const QString profileName = document.object().value("name").toString();
        // A site-wide profile that the user already has is not added a second time.
        if (global && known.count(profileName)) {
            return;
        }
        hooks.addColourProfile(document.object());
        known.insert(profileName);
        if (global) {
            _p->globalColourProfiles.insert(profileName);
        }
    });

    readAccounts(store, global);

    const auto readList = [&store, global](
                              const char* array, const char* key, std::vector<std::string>* list,
                              std::set<std::string>& fromGlobal, bool paths, auto add) {
        return readSettingsArray(store, array, [&](QSettings& element) {
            const QString value = element.value(key).toString();
            const std::string entry =
                paths ? localpath::bytes(localpath::fromStoredText(value)) : value.toStdString();
            // Looked up before `add`, which may put the entry in the list itself. An entry the
            // user already had is not marked as site-wide, so it stays in the user's store at the
            // next save.
            const bool had = list && std::find(list->begin(), list->end(), entry) != list->end();
            add(entry);
            if (global && !had) {
                fromGlobal.insert(entry);
            }
        });
    };
    readList("locateDirectories", "locateDirectory", &locateDirectories,
             _p->globalLocateDirectories, true,
             [this](const std::string& entry) { AddLocateDirFromUserPreferences(entry); });
    readList("recentFiles", "recentFile", &recentFiles, _p->globalRecentFiles, true,
             [this](const std::string& entry) {
                 std::string copy = entry;
                 AddRecentSessionFile(copy);
             });
    std::vector<std::string>* masks = callHook(hooks.customMasks, nullptr);
    const int maskCount =
        readList("customMasks", "customMasks", masks, _p->globalCustomMasks, false,
                 [this](const std::string& entry) { AddCustomMask(entry); });
    // Refreshed once after the whole array, and only if it had elements.
    if (maskCount > 0 && hooks.updateMaskCombo) {
        hooks.updateMaskCombo();
    }
}

// Writes one setting without emptying the store, so the other keys stay as they are. `key` is the
// stored key, such as "language"; an unknown one returns without opening the store.
void ApplicationState::SavePreferenceNow(const QString& key) {
    Preference* entry = find(preferences(), key);
    if (!entry || !entry->write) {
        return;
    }
    QSettings store(iniFormat(), QSettings::UserScope, "mirelo", "DuruvaDezira");
    mirelo::core::protectStoreFile(store);
    store.beginGroup("Main");
    store.setValue(entry->key, entry->write(*this));
    store.endGroup();
    store.sync();
    reportStoreError(store);
}

void ApplicationState::LoadUserPreferences() {
    auto& hooks = GetApplicationHooks();
    if (hooks.orvaneAppDirs) {
        const QStringList dirs = hooks.orvaneAppDirs();
        // Just a list of exactly three is used, in the order key, address, user. It is applied
        // before the store is read, so stored values take precedence.
        if (dirs.size() == 3) {
            orvaneApiKey = dirs[0].toStdString();
            orvaneUrl = dirs[1].toStdString();
            orvaneUser = dirs[2].toStdString();
        }
    }

    QSettings store(iniFormat(), QSettings::UserScope, "mirelo", "DuruvaDezira");
    // readArrays only adds, so entries of an earlier load have to go first.
    recentFiles.clear();
    locateDirectories.clear();
    if (std::vector<std::string>* masks = hooks.customMasks ? hooks.customMasks() : nullptr) {
        masks->clear();
    }
    store.beginGroup("Main");
    ReadPreferences(&store, false);

    // Runs while "Main" is still open, as restoreDialogGeometry reads its keys relative to that
    // group.
    for (const char* dialogName : dialogGeometryNames) {
        restoreDialogGeometry(store, dialogName);
    }
    store.endGroup();
}

// For a dialog made after the preferences were loaded: it opens the store itself and can be called
// on its own.
void ApplicationState::RestoreDialogGeometry(const char* dialogName) {
    QSettings store(iniFormat(), QSettings::UserScope, "mirelo", "DuruvaDezira");
    store.beginGroup("Main");
    restoreDialogGeometry(store, dialogName);
    store.endGroup();
}

// Returns false, with the settings unchanged, when the environment variable is unset or names no
// existing file.
bool ApplicationState::LoadGlobalPreferences() {
    const QString path = qEnvironmentVariable("KORVALA_GLOBAL_CONFIG");
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return false;
    }
    QSettings file(path, iniFormat());
    file.beginGroup("Main");
    ReadPreferences(&file, true);
    file.endGroup();
    return true;
}

// The site-wide file comes after the user's store: its values take precedence, and ReadPreferences
// can record the user's values beneath them. In the opposite order, site-wide values would be
// taken for the user's and saved as such.
void ApplicationState::LoadPreferences() {
    RebuildKeyboardShortCutLists();
    LoadKeyboardShortcuts();
    LoadCachedMireloFiles();
    LoadUserPreferences();
    LoadGlobalPreferences();

    // Defaults are filled in after both stores, so they apply only where neither gave a text.
    if (orvaneNoteCategoryName.empty()) {
        orvaneNoteCategoryName = "korvala Review";
    }
    if (orvaneNoteCategoryColour.empty()) {
        orvaneNoteCategoryColour = "#3DA7EB";
    }
    for (ByteCount* size :
         {&framePlaybackCacheSizeV2, &videoPlaybackCacheSize, &otioPlaybackCacheSize}) {
        // A size over the limit drops to half of it and not to the limit itself: with a limit of
        // 16 units, 20 becomes 8, while 16 stays. Each of the three caches is checked by itself.
        if (*size > cacheSizeLimit) {
            *size = static_cast<ByteCount>(static_cast<double>(cacheSizeLimit) * 0.5);
        }
    }
}
