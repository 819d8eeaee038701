#pragma once

#include "app/core/transferaccountkind.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <cstdint>

//! A file-transfer account: the settings shared by every kind. The concrete kinds (S3, FTP,
//! Alibaba Cloud) derive from it in the transfer folder; the application state keeps the
//! user's accounts as shared pointers to this base.
class FileTransferAccount {
public:
    FileTransferAccount() = default;
    //! Takes the common settings of `other`, which must not be null.
    explicit FileTransferAccount(const FileTransferAccount* other);
    virtual ~FileTransferAccount() = default;

    //! Fills the account from its record; the scheme is kept in lower case.
    virtual void jsonRead(const QJsonObject& record);
    //! Writes the record; `withoutSecrets` leaves the kind's secrets out.
    virtual void jsonWrite(QJsonObject& record, bool withoutSecrets) const;
    //! Takes the common settings of `other` (including `globalAccount`).
    virtual void updateFromOtherTransferAccount(const FileTransferAccount* other);
    //! The concrete kind of this object.
    virtual TransferAccountKind kind() const { return TransferAccountKind::Plain; }

    QString accountName;
    QString scheme = "http";
    bool autoDelete = false;
    bool encryptFileOnSave = false;
    QUrl url;
    bool browseable = false;
    QString path;
    bool watermarkEnabled = false;
    QString watermarkMessage;
    std::uint32_t watermarkRGBA = 0x99ffffffu;
    int whocansave = 0;
    bool enableLogging = false;
    bool readonly = false;

    //! Read from the site-wide settings file; never written back to the user's store. Not part
    //! of the record.
    bool globalAccount = false;

    // Run-time state, not part of the record and never copied from another account.
    //! How often a refused transfer was answered with the credentials typed during the run.
    int authenticationAttempts = 0;
    //! Those credentials, used when connecting. They are kept beside `url`, never in it, so no
    //! record, log line or session message that carries the URL carries them.
    QString sessionUserName;
    QString sessionPassword;
};
