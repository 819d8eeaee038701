#include "app/core/filetransferaccount.h"

FileTransferAccount::FileTransferAccount(const FileTransferAccount* other) {
    updateFromOtherTransferAccount(other);
}

void FileTransferAccount::jsonRead(const QJsonObject& record) {
    accountName = record.value("accountName").toString(accountName);
    scheme = record.value("scheme").toString(scheme).toLower();
    autoDelete = record.value("autoDelete").toBool(autoDelete);
    encryptFileOnSave = record.value("encryptFileOnSave").toBool(encryptFileOnSave);
    if (record.contains("url")) {
        url = QUrl(record.value("url").toString());
    }
    browseable = record.value("browseable").toBool(browseable);
    path = record.value("path").toString(path);
    watermarkEnabled = record.value("watermarkEnabled").toBool(watermarkEnabled);
    watermarkMessage = record.value("watermarkMessage").toString(watermarkMessage);
    watermarkRGBA = static_cast<std::uint32_t>(
        record.value("watermarkRGBA").toDouble(static_cast<double>(watermarkRGBA)));
    whocansave = record.value("whocansave").toInt(whocansave);
    enableLogging = record.value("enableLogging").toBool(enableLogging);
    readonly = record.value("readonly").toBool(readonly);
}

void FileTransferAccount::jsonWrite(QJsonObject& record, bool) const {
    record["accountName"] = accountName;
    record["scheme"] = scheme;
    record["autoDelete"] = autoDelete;
    record["encryptFileOnSave"] = encryptFileOnSave;
    record["url"] = url.toString();
    record["browseable"] = browseable;
    record["path"] = path;
    record["watermarkEnabled"] = watermarkEnabled;
    record["watermarkMessage"] = watermarkMessage;
    record["watermarkRGBA"] = static_cast<qint64>(watermarkRGBA);
    record["whocansave"] = whocansave;
    record["enableLogging"] = enableLogging;
    record["readonly"] = readonly;
}

void FileTransferAccount::updateFromOtherTransferAccount(const FileTransferAccount* other) {
    if (!other) {
        return;
    }
    accountName = other->accountName;
    scheme = other->scheme;
    autoDelete = other->autoDelete;
    encryptFileOnSave = other->encryptFileOnSave;
    url = other->url;
    browseable = other->browseable;
    path = other->path;
    watermarkEnabled = other->watermarkEnabled;
    watermarkMessage = other->watermarkMessage;
    watermarkRGBA = other->watermarkRGBA;
    whocansave = other->whocansave;
    enableLogging = other->enableLogging;
    readonly = other->readonly;
    globalAccount = other->globalAccount;
}

TransferAccountKind TransferAccountKindForScheme(const QString& scheme) {
    if (scheme == "s3") {
        return TransferAccountKind::S3;
    }
    if (scheme == "ftp") {
        return TransferAccountKind::FTP;
    }
    // "http" is looked for before "ac": "acme-http" is a plain account.
    if (scheme.contains("http")) {
        return TransferAccountKind::Plain;
    }
    if (scheme.contains("ac")) {
        return TransferAccountKind::AliCloud;
    }
    return TransferAccountKind::None;
}
