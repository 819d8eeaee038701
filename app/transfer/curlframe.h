#pragma once

#include <QString>
#include <QUrl>

#include <functional>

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
//! values, the argument of PASS, and the query of request lines, Location values and URLs.
QString maskDebugText(int type, const QString& text);

//! The program's own SSH known-hosts file.
QString knownHostsPath();
//! Asked on the GUI thread whether to trust a server's SSH key never seen before (host, key
//! type and SHA-256 fingerprint); true remembers it. Replaceable by tests.
std::function<bool(const QString& host, const QString& fingerprint)>& newHostKeyPrompt();
//! Sets the SSH options: the known-hosts file and the key check (a new key is asked about, a
//! changed key refused).
void setSshOptions(Handle* curl, const QString* host);

//! Runs `work` on the GUI thread's event loop after delayMs.
void postToGui(std::function<void()> work, int delayMs = 0);

} // namespace curlframe
