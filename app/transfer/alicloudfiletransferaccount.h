#pragma once

#include "app/core/filetransferaccount.h"

#include <QDateTime>

class QNetworkRequest;

#include <functional>

//! An Alibaba Cloud OSS bucket: uploads, listings and download links with the OSS header and
//! query signatures (HMAC-SHA1).
class AliCloudFileTransferAccount : public FileTransferAccount {
public:
    AliCloudFileTransferAccount();
    explicit AliCloudFileTransferAccount(const FileTransferAccount* other);
    ~AliCloudFileTransferAccount() override;

    void jsonRead(const QJsonObject& record) override;
    void jsonWrite(QJsonObject& record, bool withoutSecrets) const override;
    void updateFromOtherTransferAccount(const FileTransferAccount* other) override;
    TransferAccountKind kind() const override { return TransferAccountKind::AliCloud; }
    QString getIconPath() const override { return QStringLiteral(":/Resources/AliCloudIcon.png"); }
    QNetworkReply* setupNetworkRequest(QNetworkAccessManager* manager, QString& localPath) override;
    void networkRequestComplete(Movie& movie, QNetworkReply* reply) override;
    void setupFilenameForVexa(QString& fileName) override { linkFileName = fileName; }
    //! The presigned GET link (valid an hour) of `linkFileName` in the account's folder; the
    //! account's URL becomes that link.
    QString getUrlForVexa() override;
    //! Trims the texts and keeps the path beginning and ending with "/".
    void sanitiseStrings() override;
    //! The listing of the current folder (its own entries only), every page of it.
    QNetworkReply* setupNetworkBrowseRequest(QNetworkAccessManager* manager) override;
    void networkBrowseRequestComplete(QNetworkReply* reply,
                                      std::vector<RemoteFileInfo>& entries) override;

    //! The HTTP date of now, in English whatever the user's locale.
    QString getTimeString() const;
    //! The Base64 HMAC-SHA1 of the text, keyed with the secret key.
    QString getSha256Buffer(const QString& text) const;
    static bool ObjectInBucket(const QString& name, const std::vector<RemoteFileInfo>& entries);
    QString bucketHost() const { return bucket + "." + host; }

    //! The clock the requests are signed with (the current UTC time when unset).
    std::function<QDateTime()> clock;

    QString host;
    QString bucket;
    QString secretKey;
    QString keyId;
    QString linkFileName;

private:
    //! The kind's own settings of `other` (a copy or an update of this account).
    void _takeSettings(const AliCloudFileTransferAccount& other);
    QDateTime now() const;
    QNetworkRequest listingRequest(const QString& continuation);
};
