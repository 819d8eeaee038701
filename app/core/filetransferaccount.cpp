/*
 * Carries the settings common to all transfer accounts between JSON records, other accounts and
 * the running program, and supplies the do-nothing network steps that concrete kinds override.
 * Names, secrets and the global logging switch go through the shared application state. Browsing
 * keeps two folder stacks: PushHistory records the folder shown, while Back and Forward only
 * change the path and rely on the next listing to record it. A free function at the end maps a
 * scheme to its kind.
 */
#include "app/core/filetransferaccount.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"

FileTransferAccount::FileTransferAccount(const FileTransferAccount* other) {
    // During construction this class's version runs even when the object is a derived kind, so a
    // derived constructor has to copy its own settings itself. A null account leaves the defaults
    // in place.
    FileTransferAccount::updateFromOtherTransferAccount(other);
}

void FileTransferAccount::jsonRead(const QJsonObject& record) {
    accountName = record.value("accountName").toString();
    scheme = record.value("scheme").toString().toLower();
    autoDelete = record.value("autoDelete").toBool();
    encryptFileOnSave = record.value("encryptFileOnSave").toBool();
    url = QUrl(record.value("url").toString(), QUrl::TolerantMode);
    browseable = record.value("browseable").toBool();
    path = record.value("path").toString();
    watermarkEnabled = record.value("watermarkEnabled").toBool();
    watermarkMessage = record.value("watermarkMessage").toString();
    // Written signed; older records hold the unsigned number. Either is the 32-bit colour.
    const QJsonValue colour = record.value("watermarkRGBA");
    // The default 0x99ffffff is written as -1711276033 and may also be stored as 2583691263. Going
    // through a signed 64-bit value lets both wrap to the same 32 bits, as converting a negative
    // double straight to unsigned is undefined.
    watermarkRGBA =
        colour.isDouble() ? static_cast<std::uint32_t>(static_cast<qint64>(colour.toDouble())) : 0;
    whocansave = record.value("whocansave").toInt();
    enableLogging = record.value("enableLogging").toBool();
    readonly = record.value("readonly").toBool(readonly);
}

void FileTransferAccount::jsonWrite(QJsonObject& record, bool) const {
    // The password is removed from a copy, so saving a record does not take it from the live
    // account.
    QUrl withoutPassword = url;
    withoutPassword.setPassword(QString());
    record["accountName"] = accountName;
    record["scheme"] = scheme.toLower();
    record["autoDelete"] = autoDelete;
    record["encryptFileOnSave"] = encryptFileOnSave;
    record["url"] = withoutPassword.toString(QUrl::FullyEncoded);
    record["browseable"] = browseable;
    record["path"] = path;
    record["watermarkEnabled"] = watermarkEnabled;
    record["watermarkMessage"] = watermarkMessage;
    record["watermarkRGBA"] = static_cast<qint64>(static_cast<std::int32_t>(watermarkRGBA));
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
    // These two marks are not in the record, so this copy is what carries them on; an account
    // rebuilt through jsonWrite and jsonRead alone loses them.
    globalAccount = other->globalAccount;
    fromPeer = other->fromPeer;
}

QNetworkReply* FileTransferAccount::setupNetworkRequest(QNetworkAccessManager*, QString&) {
    return nullptr;
}

void FileTransferAccount::networkRequestComplete(Movie&, QNetworkReply*) {}

void FileTransferAccount::setupFilenameForVexa(QString&) {}

QString FileTransferAccount::getUrlForVexa() {
    url.setPassword(QString());
    return url.toString();
}

void FileTransferAccount::sanitiseStrings() {
    path = path.trimmed();
    accountName = accountName.trimmed();
    scheme = scheme.trimmed();
}

QNetworkReply* FileTransferAccount::setupNetworkBrowseRequest(QNetworkAccessManager*) {
    return nullptr;
}

// Leaves the entry list untouched, as the plain kind starts no listing.
void FileTransferAccount::networkBrowseRequestComplete(QNetworkReply*,
                                                       std::vector<RemoteFileInfo>&) {}

void FileTransferAccount::LogMessage(QString& text) {
    FileLog::Get()->LogToNamedFile("filetransfers.txt", text);
}

bool FileTransferAccount::loggingEnabled() const {
    return enableLogging || GetApplicationState()->enableLoggingAllFileTransferAccounts;
}

// The whole name has to match, so "sftp" and "ftps" fail here even though
// TransferAccountKindForScheme maps them to the FTP kind.
bool FileTransferAccount::IsSchemeValid() const {
    static const char* const valid[] = {"http", "https", "ac", "s3", "ftp"};
    return std::any_of(std::begin(valid), std::end(valid), [this](const char* name) {
        return scheme.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
}

// Expects unescaped text: "a b/ü" becomes "a%20b/%C3%BC", but a "%20" already present would turn
// into "%2520".
QString FileTransferAccount::escapeStringForUrl(const QString& text) {
    // "/" is kept so that a whole object path can be escaped at once.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("/"));
}

QString FileTransferAccount::encodeSecret(const QString& plain) {
    return QString::fromStdString(
        GetApplicationState()->EncodePassword(plain.toUtf8().toStdString()));
}

void FileTransferAccount::readSecret(const QJsonValue& stored, QString& secret) {
    const QString text = stored.toString();
    if (text.isEmpty()) {
        return;
    }
    const QString plain =
        QString::fromStdString(GetApplicationState()->DecodePassword(text.toUtf8().toStdString()));
    // An empty decoding result is the sign that the stored text was not encoded.
    secret = plain.isEmpty() ? text : plain;
}

QString FileTransferAccount::getNormalisedPath() const {
    if (path.isEmpty() || path == "/") {
        return QStringLiteral("/");
    }
    // Just one leading slash is cut, so "/films/new" gives "films/new/".
    QString folder = path.startsWith('/') ? path.mid(1) : path;
    if (!folder.endsWith('/')) {
        folder += '/';
    }
    return folder;
}

void FileTransferAccount::MakeNewAccountNameValid() {
    ApplicationState* state = GetApplicationState();
    const QString original = accountName;
    QString candidate = original;
    // Goes on until a name is free, however many are taken.
    for (long long number = 1; state->DoesFileTransferAccountExist(candidate); ++number) {
        // The number is added to the original name each time, so when "Site" and "Site 1" are
        // taken the result is "Site 2", not "Site 1 2".
        candidate = original + QStringLiteral(" %1").arg(number);
    }
    accountName = candidate;
}

void FileTransferAccount::PushHistory() {
    // Listing the same folder again, as on a refresh, adds no second entry, so Back does not step
    // to the folder already shown.
    if (!backHistory.isEmpty() && backHistory.last() == path) {
        return;
    }
    backHistory.append(path);
}

bool FileTransferAccount::Back() {
    // The last entry is the folder shown, so stepping back needs one more before it.
    if (backHistory.size() < 2) {
        return false;
    }
    forwardHistory.append(path);
    backHistory.removeLast();
    // With history "/", "/a", "/a/b" the path becomes "/a" and only "/" remains; PushHistory then
    // restores "/a". Without taking it out here and recording it again, the last entry would not
    // match the folder shown.
    path = backHistory.takeLast(); // the listing that follows records it again
    return true;
}

bool FileTransferAccount::Forward() {
    if (forwardHistory.isEmpty()) {
        return false;
    }
    path = forwardHistory.takeLast();
    return true;
}

// Comparisons are case-sensitive, so the scheme should come in lower case, as jsonRead stores it;
// "S3" would give None. The first two tests want the exact name, while the later ones accept it
// anywhere in the text, so "https" is Plain.
TransferAccountKind TransferAccountKindForScheme(const QString& scheme) {
    if (scheme == "s3") {
        return TransferAccountKind::S3;
    }
    // A URL's "sftp" and "ftps" name the FTP kind as "ftp" does.
    if (scheme == "ftp" || scheme == "sftp" || scheme == "ftps") {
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
