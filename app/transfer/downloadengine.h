#pragma once

#include <QList>
#include <QSslError>
#include <QString>
#include <QUrl>

class QFile;
class QNetworkReply;
class QObject;

//! Why a download was stopped from outside: the same numbers are the argument of
//! `DownloadEngine::abort` and the reply property "manualAbort" the controller sets before it
//! aborts a reply. Failures an engine finds itself carry 0.
enum DownloadAbortCode : int {
    DownloadAbortNone = 0,
    DownloadAbortAuthentication = 1, //!< stopped for a credentials prompt: failure with code 1
    DownloadAbortUser = 2,           //!< stopped by the user or an aborted movie: failure, code 2
    DownloadAbortShutdown = 3,       //!< stopped for the end of the program: no report at all
};

//! What the download controller calls on an HTTP download engine.
class DownloadEngine {
public:
    virtual ~DownloadEngine() = default;
    virtual unsigned int movieId() const = 0;
    virtual void start() = 0;
    virtual void abort(int code) = 0;
    virtual QObject* asQObject() = 0;
    //! Why the download failed, for a person ("no progress for 60 s after 4 retries"); empty
    //! while it has not failed or when it cannot say.
    virtual QString failureReason() const { return QString(); }
};

//! What an engine calls back, synchronously from its own handlers on its thread. Exactly one of
//! `mpFinished` and `mpFailed` ends every download except one stopped with code 3.
class MultipartDownloadDelegate {
public:
    virtual ~MultipartDownloadDelegate() = default;
    //! The open output file, or null when none can be made. It comes back through `mpFinished`
    //! or `mpFailed`; an engine stopped with code 3 or deleted before either discards it.
    virtual QFile* mpOpenOutputFile(unsigned int movieId, const QByteArray& contentDisposition) = 0;
    //! The file's next bytes, in order; negative on failure.
    virtual qint64 mpWriteOrdered(unsigned int movieId, QFile* file, const char* data,
                                  qint64 length) = 0;
    virtual void mpProgress(unsigned int movieId, qint64 received, qint64 total) = 0;
    virtual void mpFinished(unsigned int movieId, QFile* file) = 0;
    virtual void mpFailed(unsigned int movieId, QFile* file, int code, bool resubmit,
                          const QString& message) = 0;
    //! True makes the engine stop itself with code 2.
    virtual bool mpAbortRequested(unsigned int movieId) = 0;
    //! A piece is tried again: retry `retry` of at most `maxRetries`.
    virtual void mpRetrying(unsigned int movieId, int retry, int maxRetries) {
        (void)movieId;
        (void)retry;
        (void)maxRetries;
    }
    virtual void mpSslErrors(unsigned int movieId, QNetworkReply* reply,
                             const QList<QSslError>& errors) {
        (void)movieId;
        (void)reply;
        (void)errors;
    }
};
