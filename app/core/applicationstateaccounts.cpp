#include "app/core/applicationstate.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstateprivate.h"
#include "app/core/filetransferaccount.h"

#include <QJsonDocument>
#include <QSettings>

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
    for (const auto& account : fileTransferAccounts) {
        if (!account || account->globalAccount) {
            continue;
        }
        QJsonObject record;
        account->jsonWrite(record, false);
        store.setArrayIndex(index++);
        store.setValue("fileTransferAccount",
                       QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    }
    store.endArray();
}

void ApplicationState::readAccounts(QSettings& store, bool global) {
    const int size = store.beginReadArray("fileTransferAccounts");
    for (int i = 0; i < size; ++i) {
        store.setArrayIndex(i);
        QString text = store.value("fileTransferAccount").toString();
        auto account = TransferAccountFromJsonString(text);
        if (!account) {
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
