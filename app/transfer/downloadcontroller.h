#pragma once

#include "app/transfer/downloadengine.h"
#include "app/transfer/multipartdownload.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QObject>
#include <QSslError>
#include <QThreadPool>
#include <QUrl>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Movie;
class QAuthenticator;
class QFile;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QTimer;

//! One cached local copy of an asset-service version.
struct CachedFilePaths {
    std::string filePath;
    std::string shortHash;
    std::string longHash;
    qint64 fileSize = 0;
    bool encrypted = false; //!< kept in memory only

    void saveSessionWrite(QJsonObject& object) const;
    void saveSessionRead(const QJsonObject& object);
};

//! A finished file waiting for its setup.
struct PendingSetup {
    unsigned int movieId = 0;
    QString path;
};

//! The user name and password a download answers its server's challenge with, and that
//! server: the scheme, host and port of the account's URL.
struct DownloadLogin {
    QString user;
    QString password;
    QUrl server;
};

//! One running measurement of the "DL_TIMING" lines.
struct DownloadTiming {
    QString mode;
    qint64 startMs = 0;
    qint64 bytes = 0;
    int partCount = 1;
};

//! Brings playlist items' media from their transfer accounts to local files: from the cache of
//! asset-service versions, by a libcurl task (FTP accounts, or every account while
//! "useCURLForAllTransfers" is on), by one plain GET ("disableMultiPartDownloads") or by the
//! parallel range engine. It follows every transfer into the item, answers authentication,
//! proxy and TLS events, aborts on request and at shutdown, and sets up finished files one per
//! 100 ms tick on the GUI thread.
class DownloadController : public QObject, public MultipartDownloadDelegate {
    Q_OBJECT

public:
    explicit DownloadController(QObject* parent = nullptr);
    ~DownloadController() override;

    //! Starts or restarts the item's download (nothing while the main window closes or for an
    //! item without a transfer account).
    void addDownloadTask(unsigned int movieId);
    //! Aborts the item's engine and plain GET; libcurl tasks follow the item's aborted state.
    void abortDownloadTask(unsigned int movieId);
    //! Stops everything silently before the program ends.
    void abortAllDownloadTasksForShutdown();
    void endTransfer(unsigned int movieId, const QString& text, bool final);
    void addSetupMovieTask(unsigned int movieId, const QString& path);

    // Downloaded files and the version cache.
    //! The new output file of the item's download, opened for reading and writing; null when it
    //! cannot be made. `name` is a file name offered by the server (may be empty).
    QFile* getFileDownload(Movie& movie, const QString& name);
    void setupDownloadedFile(unsigned int movieId, const QString& path, bool showComplete);
    const CachedFilePaths& getCachedMireloVersion(const std::string& fileId, bool encrypted);
    void addCachedMireloVersion(const std::string& fileId, const std::string& filePath, qint64 size,
                                const std::string& shortHash, const std::string& longHash,
                                bool encrypted);
    void clearCachedMireloVersion(const std::string& fileId);
    void clearAllCachedMireloVersion();
    void saveSessionWrite(QJsonObject& json);
    void saveSessionRead(const QJsonObject& json, bool clearFirst);
    //! The bare file name of a Content-Disposition value, empty when it names none.
    static QString fileNameFromContentDisposition(const QByteArray& value);
    //! A name offered from outside as a safe file name: its last path component only, never
    //! "." or "..", no control characters; empty when nothing is left.
    static QString safeOfferedName(const QString& name);
    //! The leading letters and digits of a suffix, at most 16 of them.
    static QString safeSuffix(const QString& suffix);

    // The "DL_TIMING" lines.
    static bool dlTimingEnabled();
    void timingBegin(unsigned int movieId, const QString& mode);
    void timingBytes(unsigned int movieId, qint64 bytes);
    void timingEnd(unsigned int movieId, bool ok);

    // Resolvers and the Flow cookie.
    void addShotgunResolveRedirectURLTask(const QString& url, int versionId);
    void addOrvaneResolveRedirectURLTask(const QString& url, const QString& assetVersionId);
    void addMireloResolveGoogleResumableURLTask(const QString& url, void* context, int number);
    void createShotgridCookie(const QString& sessionId, const QString& siteUrl);
    void removeShotgridCookie();

    // MultipartDownloadDelegate.
    QFile* mpOpenOutputFile(unsigned int movieId, const QByteArray& contentDisposition) override;
    qint64 mpWriteOrdered(unsigned int movieId, QFile* file, const char* data,
                          qint64 length) override;
    void mpProgress(unsigned int movieId, qint64 received, qint64 total) override;
    void mpFinished(unsigned int movieId, QFile* file) override;
    void mpFailed(unsigned int movieId, QFile* file, int code, bool resubmit,
                  const QString& message) override;
    bool mpAbortRequested(unsigned int movieId) override;
    //! The row says "Retrying (n of max)" until progress comes again.
    void mpRetrying(unsigned int movieId, int retry, int maxRetries) override;
    void mpSslErrors(unsigned int movieId, QNetworkReply* reply,
                     const QList<QSslError>& errors) override;

    QNetworkAccessManager* networkManager = nullptr;
    std::deque<PendingSetup> setupQueue;
    QThreadPool curlPool;
    int setupTickId = 0;
    QNetworkCookie shotgridCookie;
    //! The Flow site the cookie belongs to: its only origin.
    QUrl shotgridSite;
    std::map<std::string, CachedFilePaths> cachedMireloVersions;
    QMutex timingMutex;
    std::map<unsigned int, DownloadEngine*> activeEngines;
    MultipartDownload::Config multipartConfig;
    std::map<unsigned int, DownloadTiming> timingRecords;
    //! The login of each item's running download (the account's URL or session credentials).
    std::map<unsigned int, DownloadLogin> logins;

    //! Asks for the proxy's user name and password (both filled in with the stored ones);
    //! false when the user cancels. The default shows the user name and password dialog.
    std::function<bool(const QString& message, QString& user, QString& password)> proxyPrompt;
    //! Test only: the clock of the timing lines (milliseconds) and the sink of their text.
    std::function<qint64()> timingClockForTests;
    std::function<void(const QString&)> timingSinkForTests;
    static void setTimingEnabledForTests(bool on);

    //! Set by the shutdown abort.
    bool abortedForShutdown = false;
    //! The item ids asked for, in order.
    std::vector<unsigned int> requested;

    static std::shared_ptr<DownloadController> instance;
    //! The controller while it lives (null from the start of its destruction): pool threads and
    //! their late results reach it only through this.
    static DownloadController* live();

public slots:
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* auth);
    void downloadFinished();
    void downloadReadyRead();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onSSLError(QList<QSslError> errors);
    void setupMovieTimeOut();

private:
    //! A stream's file is finished (`path`, or empty when it does not open as media).
    void _streamFileReady(unsigned int movieId, const QString& path, const QString& error);
    void _authenticationStep(unsigned int movieId);
    void _refreshProgress(unsigned int movieId);
    //! The item downloading at `received` of `total` bytes (a percentage only when total > 0).
    void _showProgress(unsigned int movieId, qint64 received, qint64 total);
    void _updateUiIfCurrent(unsigned int movieId);
    void _log(unsigned int movieId, QString text);
    void _startSingleGet(unsigned int movieId, const QUrl& url, bool ftpScheme);
    void _startEngine(unsigned int movieId, const QUrl& url);
    void _writeTiming(const QString& line);
    qint64 _timingNow();
    QElapsedTimer _timingClock;
};

//! The download controller, created on first use on the GUI thread.
DownloadController* GetDownloadController();
