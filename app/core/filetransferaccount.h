#pragma once

#include "app/core/encrypter.h"
#include "app/core/transferaccountkind.h"

#include <QFile>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <vector>

class Movie;
class QNetworkAccessManager;
class QNetworkReply;

//! One entry of a remote folder listing.
struct RemoteFileInfo {
    QString name;    //!< the entry's own name, without its folder
    qint64 size = 0; //!< bytes; 0 when the listing gives none
    int kind = 0;    //!< 1 a folder, 0 a file
    qint64 time = 0; //!< seconds since 1970-01-01 UTC; 0 when the listing gives none
};

//! A file-transfer account: the settings shared by every kind, and itself the plain "http"
//! kind. The concrete kinds (S3, FTP, Alibaba Cloud) derive from it in the transfer folder; the
//! application state keeps the user's accounts as shared pointers to this base.
class FileTransferAccount {
public:
    FileTransferAccount() = default;
    //! Takes the common settings of `other`, which must not be null.
    explicit FileTransferAccount(const FileTransferAccount* other);
    FileTransferAccount(const FileTransferAccount&) = delete;
    FileTransferAccount& operator=(const FileTransferAccount&) = delete;
    virtual ~FileTransferAccount() = default;

    //! Fills the account from its record; missing keys give empty values (the colour 0), except
    //! "readonly", which keeps the current value. The scheme is kept in lower case.
    virtual void jsonRead(const QJsonObject& record);
    //! Writes the record; `withoutSecrets` leaves the kind's secrets out. "url" never carries
    //! a password.
    virtual void jsonWrite(QJsonObject& record, bool withoutSecrets) const;
    //! Takes the common settings of `other` (including `globalAccount`); never the histories,
    //! the upload file or the attempt count.
    virtual void updateFromOtherTransferAccount(const FileTransferAccount* other);
    //! The concrete kind of this object.
    virtual TransferAccountKind kind() const { return TransferAccountKind::Plain; }
    //! What the credentials typed during the run are kept under: the account's URL, whose
    //! scheme a kind changes where two of its connection modes share one (explicit FTPS and
    //! plain FTP), so a pair typed for one is never offered to the other.
    virtual QUrl credentialsUrl() const { return url; }
    virtual QString getIconPath() const {
        return QStringLiteral(":/Resources/GenericNetworkIcon.png");
    }
    //! Starts the upload of a local file into the account's folder; null when the kind cannot.
    virtual QNetworkReply* setupNetworkRequest(QNetworkAccessManager* manager, QString& localPath);
    virtual bool showProgressCurrentNetworkRequest() { return true; }
    virtual void networkRequestComplete(Movie& movie, QNetworkReply* reply);
    //! Points the account at a file of its folder, so that `getUrlForVexa` links to it.
    virtual void setupFilenameForVexa(QString& fileName);
    //! The shareable URL: `url` without its password (which it drops for good).
    virtual QString getUrlForVexa();
    //! Trims white space from the account's texts.
    virtual void sanitiseStrings();
    //! Starts the listing of the current folder; null when the kind is not listed this way.
    virtual QNetworkReply* setupNetworkBrowseRequest(QNetworkAccessManager* manager);
    virtual void networkBrowseRequestComplete(QNetworkReply* reply,
                                              std::vector<RemoteFileInfo>& entries);

    //! One line to the transfer log "filetransfers.txt"; callers test the logging switches.
    void LogMessage(QString& text);
    //! True when this account or the application-wide switch asks for transfer logging.
    bool loggingEnabled() const;
    //! "http", "https", "ac", "s3" or "ftp", ignoring case.
    bool IsSchemeValid() const;
    //! Percent-encodes a URL path (RFC 3986 unreserved characters and "/" are kept; every other
    //! character as the upper-case hex of its UTF-8 bytes).
    static QString escapeStringForUrl(const QString& text);
    //! "/" for the top folder, else `path` without one leading "/" and with a trailing "/".
    QString getNormalisedPath() const;
    //! A secret in its stored (encoded) form, and back: a stored text that does not decode was
    //! written in clear and is taken as it is; an empty or missing one keeps `secret`.
    static QString encodeSecret(const QString& plain);
    static void readSecret(const QJsonValue& stored, QString& secret);
    //! Makes `accountName` unique among the stored accounts (" 1", " 2", ... appended).
    void MakeNewAccountNameValid();
    //! The folder history of browsing.
    void PushHistory();
    bool Back();
    bool Forward();

    QUrl url;
    QString accountName;
    QString scheme = "http";
    QString path;
    bool enableLogging = false;
    bool autoDelete = false;
    bool watermarkEnabled = false;
    QString watermarkMessage;
    std::uint32_t watermarkRGBA = 0x99ffffffu;
    int whocansave = 0;
    bool encryptFileOnSave = false;
    bool readonly = false;
    bool browseable = false;

    //! Read from the site-wide settings file; never written back to the user's store. Not part
    //! of the record.
    bool globalAccount = false;
    //! Sent by a sync-session peer (or named by a session file): the host it points at is only
    //! the sender's word. Not part of the record.
    bool fromPeer = false;

    // Run-time state, not part of the record and never copied from another account.
    //! The local file the current upload sends.
    std::unique_ptr<QFile> uploadFile;
    //! How often a refused transfer was answered with the credentials typed during the run.
    int authenticationAttempts = 0;
    //! Folders visited while browsing (oldest first; the last is shown) and folders left by
    //! stepping back (most recent last).
    QStringList backHistory;
    QStringList forwardHistory;
    //! The stream encryption of the account's current download.
    Encrypter encrypter;
    //! Those credentials, used when connecting. They are kept beside `url`, never in it, so no
    //! record, log line or session message that carries the URL carries them.
    QString sessionUserName;
    QString sessionPassword;
};
