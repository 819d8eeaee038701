#pragma once

#include "app/core/filetransferaccount.h"

#include <QDateTime>

#include <functional>

class QNetworkRequest;

//! An Amazon S3 bucket: uploads, listings and download links signed with Signature Version 4.
class S3FileTransferAccount : public FileTransferAccount {
public:
    S3FileTransferAccount();
    explicit S3FileTransferAccount(const FileTransferAccount* other);
    ~S3FileTransferAccount() override;

    void jsonRead(const QJsonObject& record) override;
    void jsonWrite(QJsonObject& record, bool withoutSecrets) const override;
    void updateFromOtherTransferAccount(const FileTransferAccount* other) override;
    TransferAccountKind kind() const override { return TransferAccountKind::S3; }
    QString getIconPath() const override {
        return QStringLiteral(":/Resources/AWSNetworkIcon.png");
    }
    QNetworkReply* setupNetworkRequest(QNetworkAccessManager* manager, QString& localPath) override;
    void networkRequestComplete(Movie& movie, QNetworkReply* reply) override;
    void setupFilenameForVexa(QString& fileName) override;
    //! The presigned GET link (valid an hour) of the object the account's URL points at; empty
    //! without a region.
    QString getUrlForVexa() override;
    void sanitiseStrings() override;
    //! The listing of the current folder, every page of it.
    QNetworkReply* setupNetworkBrowseRequest(QNetworkAccessManager* manager) override;
    void networkBrowseRequestComplete(QNetworkReply* reply,
                                      std::vector<RemoteFileInfo>& entries) override;

    //! The regional endpoint host; a region label such as "US East (Ohio) us-east-2" becomes its
    //! code for good.
    QString getHostString();
    //! The signature of a string to sign for the scope date.
    QString aws_sign_v4(const QString& scopeDate, const QString& stringToSign) const;
    static QString getSha256Buffer(const QString& text);
    //! The SHA-256 of a file, computed on a pool thread in 1 MiB blocks; empty when it cannot
    //! be read.
    static QString GetSha256File(const QString& path);
    void setCachedSha256(const QString& sha) { cachedSha256 = sha; }
    static bool ObjectInBucket(const QString& name, const std::vector<RemoteFileInfo>& entries);

    //! The clock the requests are signed with (the current UTC time when unset).
    std::function<QDateTime()> clock;

    QString bucket;
    QString secretKey;
    QString keyId;
    QString region;
    QString cachedSha256;

private:
    //! The kind's own settings of `other` (a copy or an update of this account).
    void _takeSettings(const S3FileTransferAccount& other);
    QDateTime now() const;
    //! The signed request of one listing page.
    QNetworkRequest listingRequest(const QString& marker);
};
