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

//! The record is a JSON object whose scheme names a kind that this build cannot make.
bool namesUnbuiltKind(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return false;
    }
    FileTransferAccount probe;
    probe.scheme.clear();
    probe.jsonRead(document.object());
    const TransferAccountKind kind = TransferAccountKindForScheme(probe.scheme);
    return kind != TransferAccountKind::None && kind != TransferAccountKind::Plain;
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

void ApplicationState::writeAccounts(QSettings& store) {
    store.beginWriteArray("fileTransferAccounts");
    int index = 0;
    const auto write = [&store, &index](const QString& text) {
        store.setArrayIndex(index++);
        store.setValue("fileTransferAccount", text);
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
        QJsonObject record;
        account->jsonWrite(record, false);
        write(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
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
    }
    const int size = store.beginReadArray("fileTransferAccounts");
    for (int i = 0; i < size; ++i) {
        store.setArrayIndex(i);
        QString text = store.value("fileTransferAccount").toString();
        auto account = TransferAccountFromJsonString(text);
        if (!account) {
            // A user's account of a kind not built yet is kept as it was stored; a record
            // that names no kind at all is dropped.
            if (!global && namesUnbuiltKind(text)) {
                const auto users =
                    std::count_if(fileTransferAccounts.begin(), fileTransferAccounts.end(),
                                  [](const auto& a) { return a && !a->globalAccount; });
                _p->keptAccountRecords.push_back({text, static_cast<std::size_t>(users)});
            }
            continue;
        }
        account->globalAccount = global;
        if (global) {
            const QString original = account->accountName;
            for (int k = 0; DoesFileTransferAccountExist(account->accountName) && k < 50; ++k) {
                account->accountName = original + QString(" (Global %1)").arg(k);
            }
        }
        if (!DoesFileTransferAccountExist(account->accountName)) {
            fileTransferAccounts.push_back(account);
        }
    }
    store.endArray();
}
