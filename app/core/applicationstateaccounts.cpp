#include "app/core/applicationstate.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstateprivate.h"
#include "app/core/filetransferaccount.h"

#include <QJsonDocument>
#include <QSettings>

#include <algorithm>

namespace {

// An empty account of `kind`, taking the settings of `from` when given.
std::shared_ptr<FileTransferAccount> makeAccount(TransferAccountKind kind,
                                                 const FileTransferAccount* from) {
    if (kind == TransferAccountKind::None) {
        return {};
    }
    if (kind != TransferAccountKind::Plain) {
        auto& hook = GetApplicationHooks().makeTransferAccount;
        return hook ? hook(kind, from) : nullptr;
    }
    return from ? std::make_shared<FileTransferAccount>(from)
                : std::make_shared<FileTransferAccount>();
}

//! The compact text of an account's stored record.
QJsonObject storedRecord(const FileTransferAccount& account) {
    QJsonObject record;
    account.jsonWrite(record, false);
    return record;
}

// The fields of an account record that hold a typed password or key.
const char* const secretFields[] = {"password", "secretkey"};

std::string accountEntryName(const QString& accountName, const char* field) {
    return "Account " + accountName.toStdString() + " " + field;
}

//! A stored record of the user's store with its key-store references replaced by the secrets'
//! key-chain form (a secret that cannot be read this run left out); the text as it is when it
//! holds none.
QString withSecretsResolved(ApplicationState& state, const QString& text) {
    if (!text.contains("keystore:")) {
        return text;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return text;
    }
    QJsonObject record = document.object();
    const QString name = record.value("accountName").toString();
    for (const char* field : secretFields) {
        const QString stored = record.value(field).toString();
        if (!mirelo::core::isKeyStoreReference(stored)) {
            continue;
        }
        const std::string secret =
            mirelo::core::storedSecret(state, accountEntryName(name, field), stored);
        if (secret.empty()) {
            record.remove(field);
        } else {
            record[field] = QString::fromStdString(state.EncodePassword(secret));
        }
    }
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

//! The record as the user's store keeps it: its secrets in the desktop's key store where there
//! is one.
QJsonObject withSecretsInKeyStore(ApplicationState& state, QJsonObject record) {
    const QString name = record.value("accountName").toString();
    for (const char* field : secretFields) {
        const QString kept = mirelo::core::userStoreSecret(state, accountEntryName(name, field),
                                                           record.value(field).toString());
        if (!kept.isEmpty()) {
            record[field] = kept;
        }
    }
    return record;
}

//! A record's stored text with its secrets moved to the key store; the text itself when that
//! changes nothing.
QString textWithSecretsInKeyStore(ApplicationState& state, const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return text;
    }
    const QJsonObject record = document.object();
    const QJsonObject kept = withSecretsInKeyStore(state, record);
    return kept == record ? text
                          : QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact));
}

} // namespace

bool ApplicationState::DoesFileTransferAccountExist(QString& accountName) const {
    return std::any_of(fileTransferAccounts.begin(), fileTransferAccounts.end(),
                       [&](const std::shared_ptr<FileTransferAccount>& account) {
                           return account && account->accountName.compare(accountName,
                                                                          Qt::CaseInsensitive) == 0;
                       });
}

std::shared_ptr<FileTransferAccount>
ApplicationState::GetFileTransferAccountForUrl(QUrl& url) const {
    auto account = std::make_shared<FileTransferAccount>();
    account->url = url;
    const QString scheme = url.scheme();
    account->scheme = scheme == "ftps" || scheme == "sftp" ? QString("ftp") : scheme;
    return account;
}

std::shared_ptr<FileTransferAccount>
ApplicationState::CopyFileTransferAccount(std::shared_ptr<FileTransferAccount> account) const {
    if (!account) {
        return {};
    }
    return makeAccount(account->kind(), account.get());
}

std::shared_ptr<FileTransferAccount>
ApplicationState::TransferAccountFromJsonObject(QJsonObject& record) const {
    FileTransferAccount probe;
    probe.scheme.clear(); // a record without a scheme names no kind
    probe.jsonRead(record);
    auto account = makeAccount(TransferAccountKindForScheme(probe.scheme), nullptr);
    if (account) {
        account->jsonRead(record);
    }
    return account;
}

std::shared_ptr<FileTransferAccount>
ApplicationState::TransferAccountFromJsonString(QString& text) const {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    QJsonObject record = document.object();
    return TransferAccountFromJsonObject(record);
}

std::shared_ptr<FileTransferAccount>
ApplicationState::TransferAccountFromPeerJsonString(QString& text) const {
    auto account = TransferAccountFromJsonString(text);
    if (account) {
        account->autoDelete = false;
        account->readonly = false;
        account->enableLogging = false;
        account->whocansave = 2; // nobody
        account->fromPeer = true;
    }
    return account;
}

void ApplicationState::writeAccounts(QSettings& store) {
    store.beginWriteArray("fileTransferAccounts");
    int index = 0;
    const auto write = [&store, &index](const QString& text) {
        store.setArrayIndex(index++);
        store.setValue("fileTransferAccount", text);
    };
    // The element an account was read from, while the account still gives the same record.
    const auto unchangedText = [this](const std::shared_ptr<FileTransferAccount>& account,
                                      const QJsonObject& record) -> const QString* {
        for (const auto& loaded : _p->loadedAccountRecords) {
            if (loaded.account.lock() == account) {
                return loaded.record == record ? &loaded.text : nullptr;
            }
        }
        return nullptr;
    };
    const auto& kept = _p->keptAccountRecords;
    auto next = kept.begin();
    std::size_t userAccounts = 0;
    for (const auto& account : fileTransferAccounts) {
        if (!account || account->globalAccount) {
            continue;
        }
        for (; next != kept.end() && next->position <= userAccounts; ++next) {
            write(next->text);
        }
        const QJsonObject record = storedRecord(*account);
        if (const QString* text = unchangedText(account, record)) {
            write(textWithSecretsInKeyStore(*this, *text));
        } else {
            write(QString::fromUtf8(QJsonDocument(withSecretsInKeyStore(*this, record))
                                        .toJson(QJsonDocument::Compact)));
        }
        ++userAccounts;
    }
    for (; next != kept.end(); ++next) {
        write(next->text);
    }
    store.endArray();
}

void ApplicationState::readAccounts(QSettings& store, bool global) {
    if (!global) {
        _p->keptAccountRecords.clear();
        _p->loadedAccountRecords.clear();
    }
    const auto userAccounts = [this] {
        return static_cast<std::size_t>(
            std::count_if(fileTransferAccounts.begin(), fileTransferAccounts.end(),
                          [](const auto& a) { return a && !a->globalAccount; }));
    };
    mirelo::core::readSettingsArray(store, "fileTransferAccounts", [&](QSettings& element) {
        QString text = element.value("fileTransferAccount").toString();
        QString resolved = global ? text : withSecretsResolved(*this, text);
        auto account = TransferAccountFromJsonString(resolved);
        if (account) {
            account->globalAccount = global;
            if (global) {
                const QString original = account->accountName;
                for (int k = 0; DoesFileTransferAccountExist(account->accountName) && k < 50; ++k) {
                    account->accountName = original + QString(" (Global %1)").arg(k);
                }
            }
            if (DoesFileTransferAccountExist(account->accountName)) {
                account.reset();
            }
        }
        if (global) {
            // The site-wide file is never written: its elements need no keeping.
            if (account) {
                fileTransferAccounts.push_back(account);
            }
            return;
        }
        if (!account) {
            // Whatever gave no account (not JSON, no kind, a kind this build cannot make, a
            // name already stored) stays in the user's store as it was.
            _p->keptAccountRecords.push_back({text, userAccounts()});
            return;
        }
        _p->loadedAccountRecords.push_back({account, text, storedRecord(*account)});
        fileTransferAccounts.push_back(account);
    });
}
