#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QAuthenticator;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QSslCertificate;
class QWidget;

class Movie;
class PlaylistController;

//! Ends the transfer of a playlist item: progress 100, no longer transferring, and the status
//! text (when not empty) with its error flag.
void endTransferOfItem(unsigned int movieId, const QString& status, bool error);
//! An item's upload request finished: progress 100, no longer uploading.
void uploadFinished(Movie& movie);
//! A download that did not finish lets go of its output file (null for none): closed, deleted
//! and removed from disk, so no part of a file is left to look like the whole.
void discardUnfinishedDownload(QFile* file);

//! The playlist lock for one scope (the lock is recursive). It keeps the controller it locked
//! and unlocks that one: a transfer thread may hold it while the controller is replaced (tests
//! make a fresh one per case), and must neither unlock another nor leave its own locked.
class TransferPlaylistLock {
public:
    TransferPlaylistLock();
    ~TransferPlaylistLock();
    TransferPlaylistLock(const TransferPlaylistLock&) = delete;
    TransferPlaylistLock& operator=(const TransferPlaylistLock&) = delete;

private:
    std::shared_ptr<PlaylistController> playlist;
};

//! Redraws the item's row in the main window's playlist panel, when there is one.
void refreshTransferRow(unsigned int movieId);

//! Asks for a proxy's user name and password (filled in with the stored ones) with the user
//! name and password dialog over the playlist panel; false when the user cancels.
using ProxyPrompt = std::function<bool(const QString& message, QString& user, QString& password)>;
bool askProxyCredentials(const QString& message, QString& user, QString& password);
//! The same prompt over `parent`.
bool askProxyCredentialsOver(QWidget* parent, const QString& message, QString& user,
                             QString& password);

//! Asks through `prompt` (filled in with the stored proxy user name and password, the proxy
//! server as the message), stores and applies what was typed and answers `authenticator`;
//! false, with nothing changed, when the user cancels.
bool takeProxyCredentials(const ProxyPrompt& prompt, QAuthenticator* authenticator);

//! A server asked `reply` for credentials: every unfinished request of `manager` to that host is
//! marked "manualAbort" 1 and the ones for other URLs are aborted, so that all of them end
//! through the credentials path.
void markRequestsForCredentials(QNetworkAccessManager* manager, QNetworkReply* reply);

//! The proxy asked for credentials: asks through `prompt`, stores and applies what was typed,
//! answers `authenticator`, and sends again (marked "resubmit" 1, then aborted) every unfinished
//! request whose item is still at 0 %. Nothing more when the user cancels.
void answerProxyCredentials(QNetworkAccessManager* manager, const ProxyPrompt& prompt,
                            QAuthenticator* authenticator);

//! A URL as every transfer log line shows it: without its query, fragment and user info.
QString loggableUrl(const QUrl& url);
//! A text for a transfer log line (an error string of Qt or a server, a line naming URLs) with
//! every URL in it shown as `loggableUrl` shows it: Qt's error texts carry the whole URL, user
//! name, password and signed query included.
QString loggableText(const QString& text);

//! How long a transfer request may go without progress, either way, before it ends as timed
//! out: 60 s.
int transferStallTimeoutMs();
//! Test only: another time-out for the requests made from now on (0 or less: the default).
void setTransferStallTimeoutMsForTests(int ms);
//! Gives the request the time-out without progress.
void applyTransferTimeout(QNetworkRequest& request);
//! The reason a failed reply gives for the log, through `loggableText`; a reply ended by its
//! time-out says so.
QString transferErrorText(const QNetworkReply* reply);

//! A failed transfer's text as a person reads it: the status and the reason after it
//! ("Download Error: connection refused"); the status alone without a reason.
QString withReason(const QString& status, const QString& reason);
//! The reason a failed reply gives a person, in plain words and never with its address or
//! anything signed: "connection refused", "no progress for 60 s", "certificate not trusted",
//! "the server refused the file (403)" (with `listing`, "the server refused the listing").
QString transferFailureReason(const QNetworkReply* reply, bool listing = false);
//! Why the server's certificate chain was refused for the host: "the server's certificate has
//! expired", "the server's certificate is for another name (files.example.com)", else
//! "certificate not trusted". `expired`: the verifier found it expired (without the chain).
QString certificateFailureReason(const QList<QSslCertificate>& chain, const QString& host,
                                 bool expired = false);
//! The reason an HTTP status that ended a transfer gives a person: "the server has no such file
//! (404)", "the server refused the file (403)".
QString statusFailureReason(int status, bool listing = false);
//! A local file that could not be written: "disk full" when its disk is, else "the file could
//! not be written".
QString fileWriteFailureReason(const QFile* file);
//! A reason that held through the retries: "no progress for 60 s after 4 retries".
QString afterRetries(const QString& reason, int retries);
