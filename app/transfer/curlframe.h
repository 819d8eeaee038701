#pragma once

#include <QString>
#include <QUrl>

#include <ctime>
#include <functional>
#include <memory>

class FileTransferAccount;
class FTPFileTransferAccount;

// The frame every libcurl worker shares: the handle's options (protocols, time-outs, proxy,
// trust), the masking of the debug text, URL text from encoded path segments, the program's
// own SSH known-hosts file, and posting results to the GUI thread. Pool threads never call GUI
// code; what they post captures plain values only.
namespace curlframe {

using Handle = void; //!< a libcurl easy handle (CURL)

//! libcurl's (and so OpenSSL's) process-wide set-up, once, on the thread that calls it first:
//! the GUI thread, before any worker makes a handle (libcurl's own set-up is not thread-safe).
void globalInit();

//! The protocols a transfer may use ("http,https,ftp,ftps,sftp"), redirects to http and https
//! only, a connect time-out of 30 s and an end to any transfer slower than 1 byte/s over 60 s;
//! overallSeconds > 0 also bounds the whole transfer.
void setCommonOptions(Handle* curl, long overallSeconds = 0);
//! The proxy of the preferences ("useProxy"); its credentials through their own options.
void setProxyOptions(Handle* curl);
//! Encrypted connections always, the peer always verified against the authorities the Qt
//! requests trust (the system store, "CA_BUNDLE" and "cacert.pem" beside the program).
//! verifyHostName false relaxes only the host-name check, with a warning in `log` each time.
void setTlsOptions(Handle* curl, bool verifyHostName, const std::function<void(QString)>& log);
//! The certificates trusted, as PEM text.
QByteArray trustedCertificatesPem();

//! The URL text libcurl is given: scheme, host and port, every path segment percent-encoded
//! (so "a#b.mov" and "50%.mov" name those files), the query as it was; never user info.
QByteArray urlText(const QUrl& url);

//! A debug line of libcurl (type 0 text, 1 header in, 2 header out) with every secret masked:
//! Authorization, Proxy-Authorization, Cookie, Set-Cookie, x-amz-security-token and X-Goog-*
//! values, the argument of PASS, the query of request lines and Location values, and the user
//! info and query of URLs (`loggableText`).
QString maskDebugText(int type, const QString& text);

//! The program's own SSH known-hosts file.
QString knownHostsPath();
//! Asked on the GUI thread whether to trust a server's SSH key never seen before (host, key
//! type and SHA-256 fingerprint); true remembers it. Replaceable by tests.
std::function<bool(const QString& host, const QString& fingerprint)>& newHostKeyPrompt();
//! Asked on the GUI thread whether to trust a server whose SSH key differs from the one
//! trusted before (host, the stored and the offered SHA-256 fingerprint); true replaces the
//! stored key. The box refuses unless the person chooses the new key. Replaceable by tests.
std::function<bool(const QString& host, const QString& stored, const QString& offered)>&
changedHostKeyPrompt();
//! Sets the SSH options: the known-hosts file and the key check (a new key is asked about, a
//! changed key refused unless the person trusts it in its box).
void setSshOptions(Handle* curl, const QString* host);
//! What an FTP server said of a file or folder it refused (its code 550).
struct FtpRefusal {
    QByteArray lastReply; //!< the server's last reply line (`collectReplies`)
    bool listing = false; //!< a folder was listed: a missing one is "no such folder"
    //! Asked when the reply does not say why: whether the file is there (then it may not be read).
    std::function<bool()> fileExists;
};
//! Keeps the server's last reply line in `lastReply` (libcurl hands FTP's replies to the header
//! callback) for the transfer's reason.
void collectReplies(Handle* curl, QByteArray* lastReply);
//! The reason a failed libcurl transfer gives a person, as `transferFailureReason` does for a
//! reply: from the result, the server's last reply code and the system's error. `ssh` names a
//! key refused a host key; `writeReason` is the local file's failure, when writing it failed;
//! an FTP 550 reads "permission denied", "the server has no such file" or "no such folder" by
//! the reply's words, else by whether the file is there.
QString failureReason(Handle* curl, int result, bool ssh, const QString& writeReason = {},
                      const FtpRefusal& refusal = {});

//! Runs `work` on the GUI thread's event loop after delayMs.
void postToGui(std::function<void()> work, int delayMs = 0);

// What the workers on a playlist item's account share.

//! The log in of an account worker: the credentials go through their own options, never in the
//! URL; TLS for FTPS and SFTP (and for every account that is not an FTP account), SSH for SFTP.
struct Login {
    QString user;
    QString password;
    bool useTls = true;
    bool verifyHostName = true;
    bool ssh = false;
};
//! The log in of an FTP, FTPS or SFTP account: its connection user name (else the URL's) and
//! password, its kind and its host-name check.
Login ftpLogin(const FTPFileTransferAccount& account, const QUrl& url);

//! libcurl's debug callback as the workers declare it.
using DebugFunction = int (*)(void* curl, int type, char* data, size_t size, void* worker);
//! The options every account worker sets: the URL (`urlText`), the common options, the
//! credentials, verbose output to `debug` with `worker` while `logging`, the TLS group with its
//! warnings to `tlsLog` and the SSH options for `host`.
void setAccountOptions(Handle* curl, const QUrl& url, const Login& login, bool logging,
                       DebugFunction debug, void* worker, const QString* host,
                       const std::function<void(QString)>& tlsLog);
//! Whether the FTP file is there: asks for its size alone, on a connection of its own.
bool ftpFileExists(const QUrl& url, const Login& login, const QString* host);
//! The text of a libcurl debug chunk: up to its first zero byte, read as UTF-8, secrets masked
//! (`maskDebugText`) and trimmed.
QString debugText(int type, const char* data, size_t size);
//! A line of an account worker: to the debug output, and to "filetransfers.txt" while logging.
void logTransferLine(const QString& text, bool logging);

//! The pause and resume an item's transfer state asks for: 4 pauses a running transfer, 3
//! resumes a paused one.
void followPauseState(Handle* curl, bool& paused, int state);
//! Whether a progress report is due: `next` lies before the current whole second; it then moves
//! to the second after, so that at most one report falls in two seconds.
bool progressDue(std::time_t& next);

//! The item's transfer state under the playlist lock, `whenGone` for an item no longer there.
int transferStateOf(unsigned int movieId, int whenGone);
//! Posts a new transfer state of the item (and redraws its row).
void postTransferState(unsigned int movieId, int state);
//! Posts the percentage of `now` of `total`; a total of 0 or less and a percentage of 0 change
//! nothing, else a status text is cleared.
void postTransferProgress(unsigned int movieId, quint64 now, quint64 total);
//! Which flag of the item the end of a transfer clears.
enum class Direction { Download, Upload };
//! Posts the end of the item's transfer: progress 100, no longer transferring in `direction`,
//! and the text (when not empty) with its final flag.
void postTransferEnd(unsigned int movieId, Direction direction, const QString& text, bool final);

//! What follows a login the server refused, on the GUI thread.
struct CredentialsPath {
    //! Asks for credentials for the item's account: 1 remembered ones were put in, 2 the
    //! credentials dialog holds the item, 0 refused.
    std::function<int(unsigned int movieId, std::shared_ptr<FileTransferAccount> account)> ask;
    //! A new transfer of the item (after 1, under the playlist lock).
    std::function<void(unsigned int movieId)> retry;
    //! The controller's end of the item's transfer with a status text.
    std::function<void(unsigned int movieId, const QString& text, bool final)> end;
    QString waiting; //!< the text after 2
    QString refused; //!< the text after 0; the item then stops (state 5) without its account
};
//! Posts the credentials path of an item whose login was refused; an item gone or without an
//! account is left alone.
void postCredentialsPath(unsigned int movieId, CredentialsPath path);

} // namespace curlframe
