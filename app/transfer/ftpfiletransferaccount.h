#pragma once

#include "app/core/filetransferaccount.h"

//! An FTP, FTPS or SFTP server. Its scheme is "ftp" whatever the protocol; the transfer engine
//! moves and lists its files with its FTP workers. The password never goes into URL text: the
//! workers take it, and the user name, as separate values (`connectionUserName`,
//! `connectionPassword`).
class FTPFileTransferAccount : public FileTransferAccount {
public:
    FTPFileTransferAccount();
    explicit FTPFileTransferAccount(const FileTransferAccount* other);
    ~FTPFileTransferAccount() override;

    void jsonRead(const QJsonObject& record) override;
    void jsonWrite(QJsonObject& record, bool withoutSecrets) const override;
    void updateFromOtherTransferAccount(const FileTransferAccount* other) override;
    TransferAccountKind kind() const override { return TransferAccountKind::FTP; }
    QNetworkReply* setupNetworkRequest(QNetworkAccessManager* manager, QString& localPath) override;
    void networkRequestComplete(Movie& movie, QNetworkReply* reply) override;
    void setupFilenameForVexa(QString& fileName) override;
    void sanitiseStrings() override;

    //! "ftps" for implicit TLS, "sftp" for SFTP, else "ftp".
    QString getFtpScheme() const;
    //! The URL, with the scheme "ftpes" for explicit FTPS, which shares "ftp" with plain FTP.
    QUrl credentialsUrl() const override;
    //! The URL of the local file's name in the account's folder (of the folder itself for an
    //! empty path), user name included, password never; empty when the file cannot be read.
    QString makeUrlString(QString& localPath);
    //! `url` as text, with the user name and without the password.
    QString getUrl() const;
    //! The login the engine connects with: the credentials typed during the run when there are
    //! any, else the account's own.
    QString connectionUserName() const;
    QString connectionPassword() const;

    int port = 21;
    QString host;
    QString username;
    QString password;
    int ftpType = 0;           //!< 0 FTP, 1 FTPS, 2 SFTP
    int sslConnectionType = 0; //!< FTPS: 0 explicit, 1 implicit
    bool verifyHostCertificate = true;

private:
    //! The kind's own settings of `other` (a copy or an update of this account).
    void _takeSettings(const FTPFileTransferAccount& other);
    void pointUrlAt(const QString& fileName);
};
