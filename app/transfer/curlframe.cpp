/*
 * Sets up libcurl easy handles for the transfer workers and brings their outcome back to the
 * playlist items. A worker gets its URL, login, debug, TLS and SSH options in one call, and the
 * proxy and the reply collector in separate ones. After the transfer the result code becomes a
 * short text, drawn from what the handle still holds (reply code, system error, certificate chain)
 * and from the last reply line. Results cross to the GUI thread as queued lambdas that carry the
 * movie id and look the item up again, since it may be gone by then. Text bound for the log is
 * masked on its way.
 */
#include "app/transfer/curlframe.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferendings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>

namespace curlframe {

namespace {
//! A transfer with no progress for this long ends (60 s; shorter in tests).
long lowSpeedSeconds() {
    // Integer division drops part seconds: 60000 ms gives 60, but 500 ms gives 0, which libcurl
    // would take as no stall limit. The floor of 1 keeps the limit on.
    return std::max(1L, static_cast<long>(transferStallTimeoutMs() / 1000));
}
} // namespace

void setCommonOptions(Handle* curl, long overallSeconds) {
    // curl_easy_setopt is variadic and does not convert its arguments, so each number below must
    // really be a long, hence the L suffixes and casts.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps,sftp");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Works only together with the speed limit above: the transfer ends after this many seconds
    // under 1 byte/s. failureReason prints the same value.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds());
    // At 0 the option stays unset and a large transfer may run for as long as its bytes keep
    // moving.
    if (overallSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, overallSeconds);
    }
    // Keeps libcurl from using signals for its time-outs; they act on the whole process and do not
    // suit transfers on several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

void setProxyOptions(Handle* curl) {
    ApplicationState* state = GetApplicationState();
    // The option is left unset here, not cleared, so libcurl still follows proxy environment
    // variables such as https_proxy.
    if (!state->useProxy) {
        return;
    }
    const QByteArray proxy = QStringLiteral("%1:%2")
                                 .arg(QString::fromStdString(state->proxyServer))
                                 .arg(state->proxyPort)
                                 .toUtf8();
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    // Both must be filled in: a user name without a password is not handed over.
    if (!state->proxyUsername.empty() && !state->proxyPassword.empty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, state->proxyUsername.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, state->proxyPassword.c_str());
    }
}

// Collects the list anew on each call, so a bundle file that was exchanged counts from the next
// handle on. The bundles add to Qt's default authorities and do not replace them.
QByteArray trustedCertificatesPem() {
    QList<QSslCertificate> certificates =
        QSslConfiguration::defaultConfiguration().caCertificates();
    QStringList bundles;
    QString named = qEnvironmentVariable("CA_BUNDLE");
    // The second variable is read only when the first is unset or empty; the file beside the
    // program is added in either case.
    if (named.isEmpty()) {
        named = qEnvironmentVariable("REQUESTS_CA_BUNDLE");
    }
    if (!named.isEmpty()) {
        bundles << named;
    }
    bundles << QCoreApplication::applicationDirPath() + "/cacert.pem";
    for (const QString& path : bundles) {
        // A bundle that does not exist is passed over silently and adds no certificates.
        if (QFileInfo::exists(path)) {
            certificates += QSslCertificate::fromPath(path, QSsl::Pem);
        }
    }
    QByteArray pem;
    for (const QSslCertificate& certificate : certificates) {
        pem += certificate.toPem();
    }
    return pem;
}

void setTlsOptions(Handle* curl, bool verifyHostName, const std::function<void(QString)>& log) {
    const QByteArray pem = trustedCertificatesPem();
    // pem ends with this function while the handle lives on, so libcurl must take its own copy.
    // The cast is there because the blob's field is not const; the bytes are only read.
    curl_blob blob{const_cast<char*>(pem.constData()), static_cast<size_t>(pem.size()),
                   CURL_BLOB_COPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    // For plain FTP addresses this demands TLS on both the control and the data connection: a
    // server that does not offer it fails the transfer instead of going on in clear text.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host, 0 skips that comparison. The check of the chain
    // set above stays on in both cases.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, verifyHostName ? 2L : 0L);
    // The server's chain, kept also when it is refused: the failure's reason is read from it.
    curl_easy_setopt(curl, CURLOPT_CERTINFO, 1L);
    // The log may be an empty function, as ftpFileExists passes it; the warning is then left out.
    if (!verifyHostName && log) {
        log(QStringLiteral("Warning: the server's host name is not checked against its "
                           "certificate (\"verifyHostCertificate\" is off); the certificate "
                           "itself is still verified"));
    }
}

QByteArray urlText(const QUrl& url) {
    QByteArray out = url.scheme().toUtf8() + "://";
    const QString host = url.host(QUrl::FullyEncoded);
    // QUrl gives an IPv6 host without its brackets. They are put back so that the port can be told
    // from the address: "::1" with port 21 becomes "[::1]:21".
    out += host.contains(':') ? "[" + host.toUtf8() + "]" : host.toUtf8();
    // QUrl reports -1 when the URL names no port; the scheme's default then applies.
    if (url.port() > 0) {
        out += ":" + QByteArray::number(url.port());
    }
    // Decoding before encoding avoids a double escape: "a%23b.mov" becomes "a#b.mov" here and
    // "a%23b.mov" again below, not "a%2523b.mov".
    const QStringList segments = url.path(QUrl::FullyDecoded).split('/');
    for (int i = 0; i < segments.size(); ++i) {
        // The leading slash of "/dir/a" yields an empty first segment, which would double the
        // slash. Later empty segments are kept, so "/dir/" keeps its closing slash, and an empty
        // path adds nothing.
        if (i == 0 && segments[i].isEmpty()) {
            continue;
        }
        out += "/" + QUrl::toPercentEncoding(segments[i]);
    }
    if (url.hasQuery()) {
        out += "?" + url.query(QUrl::FullyEncoded).toUtf8();
    }
    return out;
}

QString maskDebugText(int type, const QString& text) {
    // One chunk can hold several header lines, so in multiline mode each line start is tried. The
    // name stays and the value goes: "Cookie: a=1" becomes "Cookie: ****".
    static const QRegularExpression secretHeader(
        QStringLiteral("^((?:Authorization|Proxy-Authorization|Cookie|Set-Cookie|"
                       "x-amz-security-token|X-Goog-[A-Za-z0-9-]*)\\s*:\\s*).*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression pass(QStringLiteral("^(PASS\\s+).*$"),
                                         QRegularExpression::MultilineOption |
                                             QRegularExpression::CaseInsensitiveOption);
    // Keeps the target up to its question mark, which also covers relative addresses: "Location:
    // /f?sig=1" becomes "Location: /f".
    static const QRegularExpression location(
        QStringLiteral("^(Location\\s*:\\s*[^?\\r\\n]*)\\?[^\\r\\n]*"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Turns "GET /f?sig=1 HTTP/1.1" into "GET /f HTTP/1.1". Unlike the header patterns it minds
    // case, as request methods are written in capitals.
    static const QRegularExpression requestLine(QStringLiteral("^([A-Z]+ [^?\\s]*)\\?\\S*( HTTP/)"),
                                                QRegularExpression::MultilineOption);
    (void)type;
    QString out = text;
    out.replace(secretHeader, QStringLiteral("\\1****"));
    out.replace(pass, QStringLiteral("\\1****"));
    out.replace(location, QStringLiteral("\\1"));
    out.replace(requestLine, QStringLiteral("\\1\\2"));
    // Whole URLs lose their user info and query as in every transfer log line.
    return loggableText(out);
}

QString knownHostsPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath() + "/.mirelo";
    }
    // Creates missing parent folders too and succeeds when the folder is already there, so it can
    // run on each call.
    QDir().mkpath(folder);
    return folder + "/known_hosts";
}

// The reference leads to one static function object: assigning to it replaces the question for
// later host key checks, and assigning an empty function makes hostKeyCheck refuse unknown
// servers.
std::function<bool(const QString& host, const QString& fingerprint)>& newHostKeyPrompt() {
    static std::function<bool(const QString&, const QString&)> prompt =
        [](const QString& host, const QString& fingerprint) {
            // Return and Escape refuse: only the person's choice trusts a key.
            return QMessageBox::question(
                       nullptr, QCoreApplication::translate("CurlDownload", "Unknown Server"),
                       QCoreApplication::translate(
                           "CurlDownload",
                           "The server %1 is not known yet. Its key fingerprint is\n%2\n\n"
                           "Trust it and remember it?")
                           .arg(host, fingerprint),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        };
    return prompt;
}

std::function<bool(const QString&, const QString&, const QString&)>& changedHostKeyPrompt() {
    static std::function<bool(const QString&, const QString&, const QString&)> prompt =
        [](const QString& host, const QString& stored, const QString& offered) {
            // As OpenSSH warns: the connection is refused unless the person chooses the new
            // key; Return and Escape refuse.
            QMessageBox box(QMessageBox::Warning,
                            QCoreApplication::translate("CurlDownload", "Server Key Changed"),
                            QCoreApplication::translate(
                                "CurlDownload",
                                "The key of the server %1 is not the one trusted before.\n\n"
                                "Trusted key: %2\nOffered key: %3\n\n"
                                "Someone may be listening in on the connection, or the server "
                                "was set up again. Trust the new key only when the server's "
                                "administrator confirms it.")
                                .arg(host, stored, offered),
                            QMessageBox::NoButton, MessageBoxes::AskingWindow());
            box.setObjectName("ChangedHostKeyBox");
            box.setTextInteractionFlags(Qt::TextSelectableByMouse);
            QPushButton* refuse = box.addButton(
                QCoreApplication::translate("CurlDownload", "Refuse"), QMessageBox::RejectRole);
            // This button alone leads to true; the answer is taken from the clicked button because
            // exec() gives no standard result for buttons added by hand.
            QPushButton* trust =
                box.addButton(QCoreApplication::translate("CurlDownload", "Trust the New Key"),
                              QMessageBox::AcceptRole);
            // An auto-default button would answer Return once it has the focus, so that is
            // switched off here.
            trust->setAutoDefault(false);
            box.setDefaultButton(refuse);
            box.setEscapeButton(refuse);
            box.exec();
            return box.clickedButton() == trust;
        };
    return prompt;
}

namespace {

// libcurl hands a key over in two forms: raw bytes with their length, or base64 text with length
// 0. Both are brought to raw bytes before hashing, so that a stored and an offered key can be
// compared. The 32 hash bytes give 43 characters without the closing "=".
QString fingerprintOf(const curl_khkey* key) {
    const QByteArray text =
        key->len ? QByteArray(key->key, static_cast<qsizetype>(key->len)) : QByteArray(key->key);
    const QByteArray raw = key->len ? text : QByteArray::fromBase64(text);
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(QCryptographicHash::hash(raw, QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::OmitTrailingEquals));
}

//! Runs the question on the GUI thread, waiting for its answer.
bool askOnGuiThread(const std::function<bool()>& question) {
    // The lambda writes to this local by reference, which holds because the function does not
    // return before the question has been answered.
    bool answer = false;
    auto ask = [&] { answer = question(); };
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the own thread would wait for itself forever, so on the GUI
    // thread, or without an application object, the question is called directly.
    if (!app || QThread::currentThread() == app->thread()) {
        ask();
    } else {
        // The worker sleeps until the GUI thread has answered, so the GUI thread must not itself
        // be waiting for this worker.
        QMetaObject::invokeMethod(app, ask, Qt::BlockingQueuedConnection);
    }
    return answer;
}

// libcurl calls this during the SSH handshake, on the transfer's thread, and goes by the returned
// value. A known key passes without a question; a changed or a new one passes only when its prompt
// says yes.
int hostKeyCheck(CURL*, const curl_khkey* known, const curl_khkey* found, curl_khmatch match,
                 void* data) {
    if (match == CURLKHMATCH_OK) {
        return CURLKHSTAT_FINE;
    }
    if (!found) {
        return CURLKHSTAT_REJECT;
    }
    // The pointer given to setSshOptions, read only now, so the string must live as long as the
    // transfer.
    const QString host = data ? *static_cast<const QString*>(data) : QString();
    const QString offered = fingerprintOf(found);
    if (match == CURLKHMATCH_MISMATCH && known) {
        // A changed key: only the person's explicit choice replaces the stored one.
        const QString stored = fingerprintOf(known);
        const bool trusted = askOnGuiThread([&] {
            // A prompt set to an empty function counts as a refusal.
            return changedHostKeyPrompt() && changedHostKeyPrompt()(host, stored, offered);
        });
        return trusted ? CURLKHSTAT_FINE_REPLACE : CURLKHSTAT_REJECT;
    }
    // What is left besides a missing key, such as a failed comparison or a mismatch without a
    // stored key, is refused without asking.
    if (match != CURLKHMATCH_MISSING) {
        return CURLKHSTAT_REJECT;
    }
    const bool trusted =
        askOnGuiThread([&] { return newHostKeyPrompt() && newHostKeyPrompt()(host, offered); });
    // Accepting adds the key to the known-hosts file, so the next connection matches and asks
    // nothing.
    return trusted ? CURLKHSTAT_FINE_ADD_TO_FILE : CURLKHSTAT_REJECT;
}

//! Why libcurl refused the server's certificate, from the chain it kept.
QString certificateReason(Handle* curl) {
    curl_certinfo* info = nullptr;
    char* url = nullptr;
    QList<QSslCertificate> chain;
    if (curl && curl_easy_getinfo(curl, CURLINFO_CERTINFO, &info) == CURLE_OK && info) {
        // Each certificate is a list of "Name:value" texts. Only the "Cert:" entry holds the PEM
        // block, and mid(5) cuts off that prefix.
        for (int i = 0; i < info->num_of_certs; ++i) {
            for (curl_slist* entry = info->certinfo[i]; entry; entry = entry->next) {
                const QByteArray field(entry->data);
                if (field.startsWith("Cert:")) {
                    chain << QSslCertificate::fromData(field.mid(5), QSsl::Pem);
                }
            }
        }
    }
    // A chain the handshake refused is not kept: its verification result tells an expired one.
    constexpr long certificateHasExpired = 10;
    long verified = 0;
    if (curl) {
        // The address belongs to the handle and is that of the last request, so after a redirect
        // the reason concerns the server redirected to.
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url);
        curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verified);
    }
    return certificateFailureReason(chain, url ? QUrl(QString::fromUtf8(url)).host() : QString(),
                                    verified == certificateHasExpired);
}

// libcurl calls this once per header line, with bytes that have no closing zero. Blank lines are
// passed over so that they do not wipe out the reply before them.
size_t keepReply(char* data, size_t size, size_t count, void* lastReply) {
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (!line.isEmpty()) {
        *static_cast<QByteArray*>(lastReply) = line;
    }
    // Any other count than the one received would make libcurl end the transfer with a write
    // error.
    return size * count;
}

//! Why an FTP server refused a file or folder with 550: its words, else whether it is there.
QString ftpRefusalReason(const FtpRefusal& refusal) {
    const QString text = QString::fromUtf8(refusal.lastReply).toLower();
    const bool denied = text.contains(QLatin1String("permission")) ||
                        text.contains(QLatin1String("denied")) ||
                        text.contains(QLatin1String("not allowed"));
    const bool missing = text.contains(QLatin1String("no such")) ||
                         text.contains(QLatin1String("not found")) ||
                         text.contains(QLatin1String("not exist"));
    // Words of denial come first, so a reply with both kinds of words reads as denied.
    if (denied) {
        return QStringLiteral("permission denied (550)");
    }
    // The probe opens another connection, so it runs only when the words tell nothing. "550 Failed
    // to open file" fits neither list: if the file turns out to be there, the reason is
    // permission.
    if (!missing && refusal.fileExists && refusal.fileExists()) {
        return QStringLiteral("permission denied (550)");
    }
    return refusal.listing ? QStringLiteral("no such folder (550)")
                           : QStringLiteral("the server has no such file (550)");
}

} // namespace

// Only the address of lastReply is stored in the handle, so the byte array must outlive the
// transfer.
void collectReplies(Handle* curl, QByteArray* lastReply) {
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, keepReply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, lastReply);
}

// Blocks its thread until the server has answered. False means only that the probe failed: a
// refused login or a lost connection gives it as well.
bool ftpFileExists(const QUrl& url, const Login& login, const QString* host) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        return false;
    }
    setAccountOptions(curl, url, login, false, nullptr, nullptr, host, {});
    // No file content is fetched; success of the request is the whole answer.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    setProxyOptions(curl);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

// Reads details from the handle, so it must run before curl_easy_cleanup. A null handle is
// allowed: the codes stay 0 and the texts come without a number.
QString failureReason(Handle* curl, int result, bool ssh, const QString& writeReason,
                      const FtpRefusal& refusal) {
    long reply = 0;
    long systemError = 0;
    if (curl) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &systemError);
    }
    const auto refused = [reply] {
        return reply > 0 ? QStringLiteral("the server refused the file (%1)").arg(reply)
                         : QStringLiteral("the server refused the file");
    };
    switch (static_cast<CURLcode>(result)) {
        case CURLE_OK:
        case CURLE_ABORTED_BY_CALLBACK: // stopped from this side: the status says so
            // postTransferEnd takes an empty text as "keep the status there is", so a finished or
            // stopped transfer shows no error.
            return QString();
        case CURLE_COULDNT_CONNECT:
            return ECONNREFUSED == systemError ? QStringLiteral("connection refused")
                                               : QStringLiteral("could not connect");
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("server not found");
        case CURLE_COULDNT_RESOLVE_PROXY:
            return QStringLiteral("the proxy could not be reached");
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("no progress for %1 s").arg(lowSpeedSeconds());
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            // libcurl reports a refused SSH host key with the same code as a refused certificate;
            // an SSH session has no chain to read a reason from.
            return ssh ? QStringLiteral("host key not trusted") : certificateReason(curl);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_USE_SSL_FAILED:
            return QStringLiteral("secure connection failed");
        case CURLE_WRITE_ERROR:
            return writeReason.isEmpty() ? QStringLiteral("the file could not be written")
                                         : writeReason;
        case CURLE_READ_ERROR:
            return QStringLiteral("the file could not be read");
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_FTP_COULDNT_RETR_FILE:
            // 550 covers both a missing and an unreadable file, so the reply's words must decide.
            // SFTP has no such reply lines.
            if (!ssh && reply == 550) {
                return ftpRefusalReason(refusal);
            }
            return reply > 0 ? QStringLiteral("the server has no such file (%1)").arg(reply)
                             : QStringLiteral("the server has no such file");
        case CURLE_REMOTE_ACCESS_DENIED:
            // A folder that cannot be entered (CWD), or a file that may not be read.
            if (!ssh && reply == 550 && !refusal.lastReply.isEmpty()) {
                return ftpRefusalReason(refusal);
            }
            return refused();
        case CURLE_UPLOAD_FAILED:
        case CURLE_QUOTE_ERROR:
            return refused();
        case CURLE_HTTP_RETURNED_ERROR:
            // These two replies say that the file is gone; others, such as 403, read "the server
            // refused the file (403)".
            return reply == 404 || reply == 410
                       ? QStringLiteral("the server has no such file (%1)").arg(reply)
                       : refused();
        case CURLE_TOO_MANY_REDIRECTS:
            return QStringLiteral("too many redirects");
        case CURLE_UNSUPPORTED_PROTOCOL:
            return QStringLiteral("the address's kind is not allowed");
        case CURLE_REMOTE_DISK_FULL:
            return QStringLiteral("the server's disk is full");
        case CURLE_GOT_NOTHING:
        case CURLE_SSH: // the SSH session ended under the transfer
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return QStringLiteral("the connection broke off");
        default:
            return QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(result)));
    }
}

void setSshOptions(Handle* curl, const QString* host) {
    const QString path = knownHostsPath();
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        // NewOnly fails if the file exists, so when another worker creates and fills it after the
        // check above, its keys are not cut away.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
        }
    }
    const QByteArray pathBytes = path.toUtf8(); // libcurl keeps its own copy
    curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, pathBytes.constData());
    curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, hostKeyCheck);
    // Only the pointer is stored, for hostKeyCheck to read during the handshake.
    curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, host);
    // Password login only: key files and an SSH agent are not tried.
    curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD));
}

// Even when called on the GUI thread, the work waits for the event loop. Work posted without delay
// by one thread runs in the order posted, so a worker's end follows its last progress. Without an
// application object the work is dropped.
void postToGui(std::function<void()> work, int delayMs) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [app, delayMs, work = std::move(work)] {
            if (delayMs > 0) {
                // Started inside the queued lambda, so the timer belongs to the application's
                // thread and its event loop, not to a pool thread that may have none.
                QTimer::singleShot(delayMs, app, work);
            } else {
                work();
            }
        },
        Qt::QueuedConnection);
}

void globalInit() {
    // The static's initialiser runs once; a second thread arriving meanwhile waits for it to
    // finish.
    static const CURLcode ready = curl_global_init(CURL_GLOBAL_ALL);
    (void)ready;
}

Login ftpLogin(const FTPFileTransferAccount& account, const QUrl& url) {
    Login login;
    login.user = account.connectionUserName();
    login.password = account.connectionPassword();
    // Only the name falls back to the URL; the password is still the account's.
    if (login.user.isEmpty()) {
        login.user = url.userName();
    }
    // ftpType 1 gives TLS alone, 2 gives both TLS and SSH, and other values give neither,
    // overriding the struct's default of TLS on.
    login.useTls = account.ftpType == 1 || account.ftpType == 2;
    login.verifyHostName = account.verifyHostCertificate;
    login.ssh = account.ftpType == 2;
    return login;
}

// The worker and host pointers are stored as they are and must outlive the transfer. The proxy is
// not set here: callers add it with setProxyOptions, as ftpFileExists does.
void setAccountOptions(Handle* curl, const QUrl& url, const Login& login, bool logging,
                       DebugFunction debug, void* worker, const QString* host,
                       const std::function<void(QString)>& tlsLog) {
    // libcurl keeps its own copies of the texts.
    curl_easy_setopt(curl, CURLOPT_URL, urlText(url).constData());
    setCommonOptions(curl);
    // Without a user name the password is not set either, and libcurl logs in to an FTP server as
    // "anonymous".
    if (!login.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, login.password.toUtf8().constData());
    }
    // libcurl calls the debug function only in verbose mode, which is why a null one will do when
    // logging is off.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, logging ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, worker);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (login.useTls) {
        setTlsOptions(curl, login.verifyHostName, tlsLog);
    }
    if (login.ssh) {
        setSshOptions(curl, host);
    }
}

QString debugText(int type, const char* data, size_t size) {
    // libcurl's chunk has no closing zero; the copy adds one, which the conversion in the next
    // line relies on.
    const QByteArray bytes(data, static_cast<qsizetype>(size));
    return maskDebugText(type, QString::fromUtf8(bytes.constData())).trimmed();
}

void logTransferLine(const QString& line, bool logging) {
    // Masked once more here, because the workers' own lines do not pass through debugText.
    const QString text = loggableText(line);
    qDebug().noquote() << text;
    if (logging) {
        FileLog::Get()->LogToNamedFile("filetransfers.txt", text);
    }
}

// Calls libcurl only when the state changes: paused remembers what the handle was last told, so a
// repeated 4 does nothing, and states other than 3 and 4 leave the transfer as it is.
void followPauseState(Handle* curl, bool& paused, int state) {
    if (paused && state == 3) {
        // Set before the call, because resuming can deliver held-back data to the write callback
        // before curl_easy_pause returns.
        paused = false;
        curl_easy_pause(curl, CURLPAUSE_CONT);
    } else if (!paused && state == 4) {
        paused = true;
        curl_easy_pause(curl, CURLPAUSE_ALL);
    }
}

bool progressDue(std::time_t& next) {
    const std::time_t now = std::time(nullptr);
    // Starting from 0 at second 100, this reports and sets next to 101; second 101 is not past
    // that, and 102 reports again.
    if (next < now) {
        next = now + 1;
        return true;
    }
    return false;
}

int transferStateOf(unsigned int movieId, int whenGone) {
    // Held over both the check and the read, so the item cannot be removed between them by code
    // that takes the same lock.
    TransferPlaylistLock lock;
    PlaylistController* playlist = GetPlaylistController();
    return playlist->MovieIndexIsValid(movieId) ? playlist->GetMovie(movieId)->transferState
                                                : whenGone;
}

void postTransferState(unsigned int movieId, int state) {
    postToGui([movieId, state] {
        PlaylistController* playlist = GetPlaylistController();
        {
            // The lock ends with this inner block, before the row is redrawn.
            TransferPlaylistLock lock;
            if (!playlist->MovieIndexIsValid(movieId)) {
                return;
            }
            playlist->GetMovie(movieId)->transferState = state;
        }
        refreshTransferRow(movieId);
    });
}

void postTransferProgress(unsigned int movieId, quint64 now, quint64 total) {
    const float done = static_cast<float>(now);
    const float all = static_cast<float>(total);
    postToGui([movieId, done, all] {
        // A total of 0 stands for an unknown size and would divide by zero below.
        if (all <= 0) {
            return;
        }
        // A server whose bytes outrun the size it announced gives more than the whole.
        const float percent = std::clamp(done / all * 100.0F, 0.0F, 100.0F);
        PlaylistController* playlist = GetPlaylistController();
        {
            TransferPlaylistLock lock;
            // Tested before rounding: 1 of 200 bytes is 0.5 %, which passes, is stored as 0 and
            // still clears the status text.
            if (percent == 0.0F || !playlist->MovieIndexIsValid(movieId)) {
                return;
            }
            Movie* movie = playlist->GetMovie(movieId);
            movie->transferProgress = static_cast<int>(percent);
            if (!movie->transferStatusText.isEmpty()) {
                movie->transferStatusText.clear();
            }
        }
        refreshTransferRow(movieId);
    });
}

void postCredentialsPath(unsigned int movieId, CredentialsPath path) {
    postToGui([movieId, path = std::move(path)] {
        PlaylistController* playlist = GetPlaylistController();
        if (!playlist->MovieIndexIsValid(movieId)) {
            return;
        }
        std::shared_ptr<FileTransferAccount> account;
        {
            TransferPlaylistLock lock;
            // The shared pointer is copied under the lock and keeps the account alive through the
            // question, even if the item drops it meanwhile.
            account = playlist->GetMovie(movieId)->fileTransferAccount;
        }
        if (!account) {
            return;
        }
        // Asked without the playlist lock, since a question may take long and workers need that
        // lock to read their state.
        switch (path.ask(movieId, account)) {
            case 1: {
                TransferPlaylistLock lock;
                path.retry(movieId);
                break;
            }
            case 2:
                path.end(movieId, path.waiting, false);
                break;
            case 0: {
                // The end comes first and outside the lock; state 5 is set after it and so is the
                // value that stays.
                path.end(movieId, path.refused, true);
                TransferPlaylistLock lock;
                Movie* movie = playlist->GetMovie(movieId);
                movie->transferState = 5;
                movie->fileTransferAccount.reset();
                break;
            }
            default:
                // An answer outside 0 to 2 changes nothing, so the row is not redrawn.
                return;
        }
        refreshTransferRow(movieId);
    });
}

void postTransferEnd(unsigned int movieId, Direction direction, const QString& text, bool final) {
    postToGui([movieId, direction, text, final] {
        PlaylistController* playlist = GetPlaylistController();
        {
            TransferPlaylistLock lock;
            if (!playlist->MovieIndexIsValid(movieId)) {
                return;
            }
            Movie* movie = playlist->GetMovie(movieId);
            (direction == Direction::Download ? movie->downloading : movie->uploading) = false;
            // Set for failed transfers too; the status text and its error flag tell the outcome.
            movie->transferProgress = 100;
            // An empty text leaves both the earlier status and its error flag untouched.
            if (!text.isEmpty()) {
                movie->transferStatusText = text;
                movie->transferStatusIsError = final;
            }
        }
        refreshTransferRow(movieId);
    });
}

} // namespace curlframe
