/*
 * Loads and saves two caches, the map of cached files and the share tokens, in the user's
 * DuruvaDezira_Cache store. Loading first takes over the map of a DuruvaDezira_CachedFiles store
 * if its file exists, then reads the current store on top. Each cache lives behind its hook when
 * there is one, and otherwise in `_p`, where a later save finds it. Expired tokens are dropped
 * both on load and on save.
 */
#include "app/core/applicationstate.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstateprivate.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

namespace {

std::int64_t nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

QJsonObject toObject(const QVariant& value) {
    return value.toJsonObject();
}

} // namespace

void ApplicationState::LoadCachedMireloFiles() {
    auto& hooks = GetApplicationHooks();
    // Without a download controller the map is kept here, so that a save writes it back.
    const auto readFileMap = [this, &hooks](const QJsonObject& fileMap, bool clearFirst) {
        if (hooks.readCachedFiles) {
            hooks.readCachedFiles(fileMap, clearFirst);
            return;
        }
        if (clearFirst) {
            _p->keptCachedFiles = QJsonObject();
        }
        for (auto it = fileMap.begin(); it != fileMap.end(); ++it) {
            _p->keptCachedFiles.insert(it.key(), it.value());
        }
    };
    bool clearFirst = true;
    {
        // Constructing the QSettings does not create its file, so the existence test below tells
        // whether an old store is there.
        QSettings old(QSettings::IniFormat, QSettings::UserScope, "mirelo",
                      "DuruvaDezira_CachedFiles");
        const QString oldPath = old.fileName();
        if (QFile::exists(oldPath)) {
            old.beginGroup("Main");
            const QJsonObject fileMap = toObject(old.value("FileMap"));
            readFileMap(fileMap, true);
            old.endGroup();
            QFile::remove(oldPath);
            // The map just read must survive the second read below. With old keys a and b and
            // current keys b and c, the kept map ends with a, b and c, and b has the current
            // store's value.
            clearFirst = false;
        }
    }

    QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira_Cache");
    store.beginGroup("Main");
    readFileMap(toObject(store.value("FileMap")), clearFirst);

    // Share tokens are bearer credentials: they are stored in the key chain's encoded form. A
    // store written before that holds them as a plain array, which is still read.
    const QVariant stored = store.value("MagicLinkTokens");
    QJsonArray tokens;
    if (stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray) {
        const std::string json = DecodePassword(stored.toString().toStdString());
        tokens = QJsonDocument::fromJson(QByteArray::fromStdString(json)).array();
    } else {
        tokens = stored.toJsonArray();
    }
    std::map<QString, MagicLinkShareToken>* map = callHook(hooks.shareTokens, nullptr);
    const std::int64_t now = nowSeconds();
    // Emptied first, so that a second load does not append the same tokens again.
    _p->keptShareTokens = QJsonArray();
    for (const QJsonValue& value : tokens) {
        MagicLinkShareToken token;
        token.jsonRead(value.toObject());
        if (token.hasExpired(now)) {
            continue;
        }
        if (map) {
            (*map)[token.shareId] = token;
        } else {
            // Kept for the asset-service client that is not there to hold it.
            _p->keptShareTokens.append(value);
        }
    }
    store.endGroup();
}

void ApplicationState::SaveCachedMireloFiles() {
    auto& hooks = GetApplicationHooks();
    QJsonObject fileMap;
    // With this switch on, the map stays empty and the save replaces the stored one with it.
    if (!mireloEncryptAndAutoDeleteFiles) {
        fileMap = callHook(hooks.writeCachedFiles, _p->keptCachedFiles);
    }
    QJsonArray tokens;
    const std::int64_t now = nowSeconds();
    // The else branch is taken both without a hook and when the hook returns null; the tokens kept
    // at load are then the source.
    if (std::map<QString, MagicLinkShareToken>* map =
            hooks.shareTokens ? hooks.shareTokens() : nullptr) {
        for (const auto& [shareId, token] : *map) {
            if (!token.hasExpired(now)) {
                QJsonObject record;
                token.jsonWrite(record);
                tokens.append(record);
            }
        }
    } else {
        for (const QJsonValue& value : _p->keptShareTokens) {
            MagicLinkShareToken token;
            token.jsonRead(value.toObject());
            if (!token.hasExpired(now)) {
                // The record goes back as it was read; the parsed token serves only for the expiry
                // test.
                tokens.append(value);
            }
        }
    }

    QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira_Cache");
    store.clear();
    mirelo::core::protectStoreFile(store);
    store.beginGroup("Main");
    store.setValue("FileMap", fileMap);
    const QByteArray json = QJsonDocument(tokens).toJson(QJsonDocument::Compact);
    store.setValue("MagicLinkTokens", QString::fromStdString(EncodePassword(json.toStdString())));
    store.endGroup();
    // QSettings defers its writes, so a failed write shows in the status that reportStoreError
    // checks only after this sync.
    store.sync();
    reportStoreError(store);
}
