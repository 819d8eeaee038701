#include "app/transfer/ftpfiletransferaccount.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/translationstrings.h"
#include "app/transfer/transferendings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

FTPFileTransferAccount::FTPFileTransferAccount() {
    scheme = "ftp";
    path = "/";
    accountName = TranslationStrings::GetDefaultFTPString();
    browseable = true;
}

FTPFileTransferAccount::FTPFileTransferAccount(const FileTransferAccount* other)
    : FileTransferAccount(other) {
    if (const auto* ftp = dynamic_cast<const FTPFileTransferAccount*>(other)) {
        _takeSettings(*ftp);
    }
    scheme = "ftp";
}

void FTPFileTransferAccount::_takeSettings(const FTPFileTransferAccount& ftp) {
    port = ftp.port;
    host = ftp.host;
    username = ftp.username;
    password = ftp.password;
    ftpType = ftp.ftpType;
    sslConnectionType = ftp.sslConnectionType;
    verifyHostCertificate = ftp.verifyHostCertificate;
}

FTPFileTransferAccount::~FTPFileTransferAccount() = default;

void FTPFileTransferAccount::jsonRead(const QJsonObject& record) {
    port = record.value("port").toInt();
    host = record.value("host").toString();
    username = record.value("username").toString();
    readSecret(record.value("password"), password);
    ftpType = record.value("ftpType").toInt();
    sslConnectionType = record.value("sslConnectionType").toInt();
    verifyHostCertificate = record.value("verifyHostCertificate").toBool(true);
    FileTransferAccount::jsonRead(record);
    browseable = true;
}

void FTPFileTransferAccount::jsonWrite(QJsonObject& record, bool withoutSecrets) const {
    record["port"] = port;
    record["host"] = host;
    record["username"] = username;
    if (!withoutSecrets && !password.isEmpty()) {
        record["password"] = encodeSecret(password);
    }
    record["ftpType"] = ftpType;
    record["verifyHostCertificate"] = verifyHostCertificate;
    record["sslConnectionType"] = sslConnectionType;
    FileTransferAccount::jsonWrite(record, withoutSecrets);
}

void FTPFileTransferAccount::updateFromOtherTransferAccount(const FileTransferAccount* other) {
    if (const auto* ftp = dynamic_cast<const FTPFileTransferAccount*>(other)) {
        _takeSettings(*ftp);
    }
    FileTransferAccount::updateFromOtherTransferAccount(other);
}

QString FTPFileTransferAccount::getFtpScheme() const {
    if (ftpType == 1 && sslConnectionType == 1) {
        return QStringLiteral("ftps");
    }
    if (ftpType == 2) {
        return QStringLiteral("sftp");
    }
    return QStringLiteral("ftp");
}

QUrl FTPFileTransferAccount::credentialsUrl() const {
    QUrl out = url;
    if (ftpType == 1 && sslConnectionType == 0) {
        out.setScheme(QStringLiteral("ftpes"));
        out.setPort(url.port(21));
    }
    return out;
}

void FTPFileTransferAccount::pointUrlAt(const QString& fileName) {
    url.setScheme(getFtpScheme());
    url.setHost(host, QUrl::DecodedMode);
    url.setPath("/" + getNormalisedPath() + fileName, QUrl::DecodedMode);
    if (!username.isEmpty()) {
        url.setUserName(username, QUrl::DecodedMode);
    }
    // The password stays out of the URL: the engine takes it separately.
    url.setPassword(QString());
    url.setPort(port);
}

QString FTPFileTransferAccount::makeUrlString(QString& localPath) {
    sanitiseStrings();
    QString fileName;
    if (!localPath.isEmpty()) {
        QFile file(localPath);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        fileName = QFileInfo(localPath).fileName();
    }
    pointUrlAt(fileName);
    return url.isValid() ? url.toString() : QString();
}

QString FTPFileTransferAccount::getUrl() const {
    QUrl withoutPassword = url;
    withoutPassword.setPassword(QString());
    return withoutPassword.toString();
}

QString FTPFileTransferAccount::connectionUserName() const {
    return sessionUserName.isEmpty() ? username : sessionUserName;
}

QString FTPFileTransferAccount::connectionPassword() const {
    return sessionUserName.isEmpty() && sessionPassword.isEmpty() ? password : sessionPassword;
}

QNetworkReply* FTPFileTransferAccount::setupNetworkRequest(QNetworkAccessManager* manager,
                                                           QString& localPath) {
    sanitiseStrings();
    uploadFile = std::make_unique<QFile>(localPath);
    if (!uploadFile->open(QIODevice::ReadOnly)) {
        uploadFile.reset();
        return nullptr;
    }
    if (authenticationAttempts == 0) {
        pointUrlAt(QFileInfo(localPath).fileName());
    }
    if (!url.isValid() || !manager) {
        uploadFile.reset();
        return nullptr;
    }
    // The login is the FTP worker's to give (`connectionUserName`, `connectionPassword`); no
    // URL text carries the password.
    return manager->put(QNetworkRequest(url), uploadFile.get());
}

void FTPFileTransferAccount::networkRequestComplete(Movie& movie, QNetworkReply*) {
    uploadFinished(movie);
}

void FTPFileTransferAccount::setupFilenameForVexa(QString& fileName) {
    pointUrlAt(fileName);
}

void FTPFileTransferAccount::sanitiseStrings() {
    username = username.trimmed();
    password = password.trimmed();
    FileTransferAccount::sanitiseStrings();
}
