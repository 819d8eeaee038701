/*
 * Holds the shared steps for transfers that end or are interrupted: settling the playlist item,
 * asking for proxy credentials, cutting user info and queries out of log text, and putting a
 * failure into words. transferFailureReason() picks the wording from a stall, a network error, a
 * certificate check or an HTTP status, and afterRetries() and withReason() extend such a text. The
 * abort helpers leave the properties `manualAbort` and `resubmit` on a reply; endedByStall() reads
 * them to tell a deliberate abort from a time-out. The proxy helpers read and update the
 * credentials in the application state.
 */
#include "app/transfer/transferendings.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"

#include <QAuthenticator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include <algorithm>
#include <atomic>

// Takes ownership of the file object. The name is copied first because it is gone with the object,
// and the delete closes the file before the removal, which on Windows would fail on an open file.
void discardUnfinishedDownload(QFile* file) {
    if (!file) {
        return;
    }
    const QString name = file->fileName();
    delete file;
    QFile::remove(name);
}

// Does nothing for an item that is no longer in the playlist. An empty status keeps the text and
// error flag set earlier, so a more precise message is not wiped.
void endTransferOfItem(unsigned int movieId, const QString& status, bool error) {
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    if (!movie) {
        return;
    }
    movie->transferProgress = 100;
    movie->downloading = false;
    movie->uploading = false;
    if (!status.isEmpty()) {
        movie->transferStatusText = status;
        movie->transferStatusIsError = error;
    }
}

void uploadFinished(Movie& movie) {
    movie.transferProgress = 100;
    movie.uploading = false;
}

// The controller is kept in the object, so the destructor unlocks the very one that was locked
// here.
TransferPlaylistLock::TransferPlaylistLock() {
    GetPlaylistController();
    playlist = PlaylistController::instance;
    playlist->Lock();
}

TransferPlaylistLock::~TransferPlaylistLock() {
    playlist->UnLock();
}

void refreshTransferRow(unsigned int movieId) {
    MainWindow* window = getMainWindow();
    if (window && window->playListDialog) {
        window->playListDialog->updateLoadingProgress(movieId);
    }
}

bool askProxyCredentials(const QString& message, QString& user, QString& password) {
    MainWindow* window = getMainWindow();
    return askProxyCredentialsOver(window ? static_cast<QWidget*>(window->playListDialog) : nullptr,
                                   message, user, password);
}

// exec() runs its own event loop, so other signals of the application can be handled while the
// dialog is open. The entered texts are copied out only after it was accepted.
bool askProxyCredentialsOver(QWidget* parent, const QString& message, QString& user,
                             QString& password) {
    QString text = message;
    UsernamePasswordDialog dialog(text, user, password, parent);
    dialog.exec();
    if (!dialog.accepted) {
        return false;
    }
    user = dialog.userText();
    password = dialog.passwordText();
    return true;
}

// Marks the unfinished requests to the same host and aborts those with a different URL. When a
// request for /a asks, one for /b on that host is marked and aborted, while a second one for /a is
// only marked and runs on.
void markRequestsForCredentials(QNetworkAccessManager* manager, QNetworkReply* reply) {
    const QString host = reply->url().host();
    for (QNetworkReply* other : manager->findChildren<QNetworkReply*>()) {
        if (other->url().host() == host && !other->isFinished()) {
            // Set before abort(), which emits finished() within the call, so that handlers already
            // see the mark.
            other->setProperty("manualAbort", 1);
            if (other->url() != reply->url()) {
                other->abort();
            }
        }
    }
}

// On a cancel the stored credentials and the authenticator stay as they were, and Qt then fails
// the request with its proxy authentication error. On success the state is updated before the
// proxy setup is run again, and the filled authenticator lets Qt repeat the request.
bool takeProxyCredentials(const ProxyPrompt& prompt, QAuthenticator* authenticator) {
    ApplicationState* state = GetApplicationState();
    QString user = QString::fromStdString(state->proxyUsername);
    QString password = QString::fromStdString(state->proxyPassword);
    if (!prompt || !prompt(QString::fromStdString(state->proxyServer), user, password)) {
        return false;
    }
    state->proxyUsername = user.toStdString();
    state->proxyPassword = password.toStdString();
    MainWindow::SetupProxyServerSupport();
    authenticator->setUser(user);
    authenticator->setPassword(password);
    return true;
}

// After new credentials, requests whose item still shows progress 0 are marked for resubmission
// and aborted; one at 35, say, is left to run.
void answerProxyCredentials(QNetworkAccessManager* manager, const ProxyPrompt& prompt,
                            QAuthenticator* authenticator) {
    if (!takeProxyCredentials(prompt, authenticator)) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) {
        bool fresh = false;
        {
            // The lock covers only the reading of the progress. It is released before abort(),
            // whose finished() handlers run within the call and may want the playlist themselves.
            TransferPlaylistLock lock;
            fresh = playlist->GetMovie(reply->property("movieId").toUInt())->transferProgress == 0;
        }
        if (fresh && !reply->isFinished()) {
            reply->setProperty("resubmit", 1);
            reply->abort();
        }
    }
}

QString loggableUrl(const QUrl& url) {
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

// Copies the text piece by piece: the stretch before each URL unchanged, then the URL shortened,
// then the tail. Behind its scheme, u:p@h/a?k=1#z comes out as h/a.
QString loggableText(const QString& text) {
    // A scheme, "://", then everything up to a blank or a quote: the authority with its user
    // info, the path and the query. Qt's error texts put the URL between blanks.
    static const QRegularExpression urlPattern(
        QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'<>]*"));
    QString out;
    qsizetype last = 0;
    auto matches = urlPattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        const QString found = match.captured();
        QString cleaned = loggableUrl(QUrl(found, QUrl::TolerantMode));
        if (cleaned.isEmpty() || cleaned.contains(QLatin1Char('@'))) {
            // Not a URL the parser takes: whatever precedes the last "@" of the authority is
            // user info, whatever follows a "?" or "#" the query or fragment.
            const qsizetype start = found.indexOf(QLatin1String("://")) + 3;
            // Cutting at "?" and then at "#" ends the text at whichever comes first: a#b?c becomes
            // a#b, then a.
            QString rest = found.mid(start).section(QLatin1Char('?'), 0, 0);
            rest = rest.section(QLatin1Char('#'), 0, 0);
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            // The search runs backwards from the first slash, so an "@" in the path is not taken
            // for the end of user info: h/a@b stays whole, while u:p@h/a becomes h/a. Without a
            // slash, -1 searches from the end.
            const qsizetype at = rest.lastIndexOf(QLatin1Char('@'), slash < 0 ? -1 : slash);
            if (at >= 0) {
                rest = rest.mid(at + 1);
            }
            cleaned = found.left(start) + rest;
        }
        out += cleaned;
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

namespace {
// Zero means no override. It is atomic so that one thread may set it while another reads it.
std::atomic<int> stallTimeoutForTests{0};
} // namespace

int transferStallTimeoutMs() {
    const int forTests = stallTimeoutForTests.load();
    return forTests > 0 ? forTests : 60000;
}

void setTransferStallTimeoutMsForTests(int ms) {
    stallTimeoutForTests = ms;
}

void applyTransferTimeout(QNetworkRequest& request) {
    // The value also travels with the request, and endedByStall() reads it back from the reply.
    request.setTransferTimeout(transferStallTimeoutMs());
}

namespace {
bool endedByStall(const QNetworkReply* reply) {
    // Qt ends a reply whose time-out ran out as cancelled, as an abort would.
    return (reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError) &&
           reply->property("manualAbort").toInt() == 0 && !reply->property("resubmit").toInt() &&
           reply->request().transferTimeout() > 0;
}
} // namespace

QString transferErrorText(const QNetworkReply* reply) {
    if (!reply) {
        return QString();
    }
    if (endedByStall(reply)) {
        // The time-out is in milliseconds, so 60000 reads as 60 s and 1500 as 1.5 s. The error
        // text goes in last, so percent signs in it are not taken for place markers.
        return QStringLiteral("no progress for %1 s: %2")
            .arg(reply->request().transferTimeout() / 1000.0)
            .arg(loggableText(reply->errorString()));
    }
    return loggableText(reply->errorString());
}

// An empty reason adds no colon; "Error..." with "connection refused" gives "Error...: connection
// refused".
QString withReason(const QString& status, const QString& reason) {
    return reason.isEmpty() ? status : status + QStringLiteral(": ") + reason;
}

QString transferFailureReason(const QNetworkReply* reply, bool listing) {
    if (!reply || reply->error() == QNetworkReply::NoError) {
        return QString();
    }
    // Checked before the switch, because a stall usually arrives as a cancelled operation and
    // would otherwise end up as "network error 5".
    if (endedByStall(reply)) {
        return QStringLiteral("no progress for %1 s")
            .arg(reply->request().transferTimeout() / 1000.0);
    }
    switch (reply->error()) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("connection refused");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("server not found");
        case QNetworkReply::RemoteHostClosedError:
            return QStringLiteral("the server closed the connection");
        case QNetworkReply::TimeoutError:
            return QStringLiteral("no answer from the server");
        case QNetworkReply::SslHandshakeFailedError:
            return certificateFailureReason(reply->sslConfiguration().peerCertificateChain(),
                                            reply->url().host());
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            return QStringLiteral("the proxy could not be reached");
        case QNetworkReply::ProxyAuthenticationRequiredError:
            return QStringLiteral("the proxy refused the login");
        default:
            break;
    }
    // Without an HTTP answer the attribute is empty and converts to 0, so the numbered network
    // error below is used. A 403 gives "the server refused the file (403)".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        return statusFailureReason(status, listing);
    }
    return QStringLiteral("network error %1").arg(static_cast<int>(reply->error()));
}

// The handshake error does not say what was wrong, so the chain is verified again against the
// host. Expiry is tested before the name and wins when both apply; an empty chain yields no errors
// and, unless `expired` is set, the general text.
QString certificateFailureReason(const QList<QSslCertificate>& chain, const QString& host,
                                 bool expired) {
    const QList<QSslError> errors =
        chain.isEmpty() ? QList<QSslError>() : QSslCertificate::verify(chain, host);
    const auto has = [&errors](QSslError::SslError kind) {
        return std::any_of(errors.begin(), errors.end(),
                           [kind](const QSslError& error) { return error.error() == kind; });
    };
    if (expired || has(QSslError::CertificateExpired)) {
        return QStringLiteral("the server's certificate has expired");
    }
    if (has(QSslError::HostNameMismatch)) {
        // The chain cannot be empty here, since a mismatch is only found by verifying one. The
        // first certificate is the server's own; its DNS names are preferred to the common name.
        const QSslCertificate& own = chain.first();
        const QStringList names = own.subjectAlternativeNames().values(QSsl::DnsEntry);
        const QStringList common = own.subjectInfo(QSslCertificate::CommonName);
        const QString name = !names.isEmpty()    ? names.first()
                             : !common.isEmpty() ? common.first()
                                                 : QString();
        return name.isEmpty()
                   ? QStringLiteral("the server's certificate is for another name")
                   : QStringLiteral("the server's certificate is for another name (%1)").arg(name);
    }
    return QStringLiteral("certificate not trusted");
}

// For a file, 404 and 410 mean it is missing; for a listing the same 404 reads "the server refused
// the listing (404)".
QString statusFailureReason(int status, bool listing) {
    if (!listing && (status == 404 || status == 410)) {
        return QStringLiteral("the server has no such file (%1)").arg(status);
    }
    return QStringLiteral("the server refused the %1 (%2)")
        .arg(listing ? QStringLiteral("listing") : QStringLiteral("file"))
        .arg(status);
}

// A null file gets the general text.
QString fileWriteFailureReason(const QFile* file) {
    // Qt reports a write that found no space (ENOSPC) as out of resources.
    return file && file->error() == QFileDevice::ResourceError
               ? QStringLiteral("disk full")
               : QStringLiteral("the file could not be written");
}

// One retry gives "connection refused after 1 retry", three give "after 3 retries". With no
// retries the reason is unchanged, and an empty one stays empty so that withReason() still adds
// nothing.
QString afterRetries(const QString& reason, int retries) {
    if (retries <= 0 || reason.isEmpty()) {
        return reason;
    }
    return QStringLiteral("%1 after %2 %3")
        .arg(reason)
        .arg(retries)
        .arg(1 == retries ? QStringLiteral("retry") : QStringLiteral("retries"));
}
