#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QSslError>
#include <QString>

#include <mutex>

class QNetworkAccessManager;

//! One picture download of the thumbnail cache.
class DownloadTask : public QObject {
    Q_OBJECT

public:
    DownloadTask(const QString& url, bool isUrl, void (*callback)(), bool acceptTlsErrors);

    QString url;
    void (*callback)() = nullptr;
    bool cancelled = false;
    bool isUrl = false;
    bool acceptTlsErrors = false;
};

//! The process-wide store of pictures fetched from links (asset and version thumbnails, user
//! avatars) or read from local files. Widgets ask while they paint: a stored picture comes back
//! at once, otherwise the download is queued (at most three run at once, each with a 30 s
//! transfer time-out), a null picture comes back and the callback runs once the picture is
//! stored. A download that ends without a picture is remembered as failed and not asked again
//! for a while (`failureHoldMs`), nor until the signed-in session changes or the picture is
//! removed (a picture a service makes later is then asked for again). The session cookie of a
//! signed-in site goes with the requests to that site only (cookies the servers set are not
//! kept). Pictures stay for the life of the process. It belongs to the thread of the first
//! `TheThumbnailCache()` call (the GUI thread); the mutex guards the pictures and both task
//! lists, and the callback runs with it released.
class ThumbnailCache : public QObject {
    Q_OBJECT

public:
    ThumbnailCache();
    ~ThumbnailCache() override;

    static ThumbnailCache* instance;

    //! For links marked as URLs ("http://" or "https://"): scheme, authority and decoded path,
    //! so links differing only in their query share one picture. Any other text is its own key.
    QString urlToCacheKey(bool isUrl, const QString& url) const;
    bool thumbnailInCache(bool isUrl, QString& url);
    //! The stored picture or a null one; never loads.
    QImage getThumbnailFromCache(bool isUrl, QString& url);
    //! The stored picture, or starts getting it (download, or a local file read now) and answers
    //! a null picture until it is stored.
    QImage getThumbnailFromCache(bool isUrl, QString& url, void (*callback)(), int atFront,
                                 bool acceptTlsErrors);
    void addToThumbnailToCache(bool isUrl, QString& url, const QImage& image);
    void removeThumbnailFromCache(bool isUrl, QString& url);
    //! Drops the queued downloads and cancels the running ones (their answers are dropped).
    void clearPendingTasks();
    //! Whether the last download of the link ended without a picture, within the hold.
    bool thumbnailFailed(bool isUrl, const QString& url);
    //! How long a failed link is not asked for again, in milliseconds.
    void setFailureHold(qint64 ms) { _failureHoldMs = ms; }

    //! The session cookie of a signed-in site, sent with every picture request to its host (a
    //! secure one over https only); a new session forgets the failures, which it may mend.
    void setSessionCookie(const QNetworkCookie& cookie);
    void removeSessionCookie(const QNetworkCookie& cookie);

    //! Downloads running now (for tests and status).
    int activeDownloads();
    //! The transfer time-out of each download, in milliseconds.
    void setTransferTimeout(int ms) { _transferTimeoutMs = ms; }
    //! Local pictures larger than this are not read.
    static constexpr qint64 maxLocalFileSize = 64LL * 1024 * 1024;

signals:
    //! A download ended: with a picture stored, or failed.
    void downloadEnded(const QString& url, bool stored);

private slots:
    void onFinished();
    void onSSLErrors(const QList<QSslError>& errors);

private:
    bool isURLPendingLocked(bool isUrl, const QString& url) const;
    //! Whether the key failed within the hold; a failure past it is forgotten.
    bool failedLocked(const QString& key);
    void startNextDownloadLocked();

    QHash<QString, QImage> _pictures;
    //! The failed links and when they failed (a monotonic clock, in milliseconds).
    QHash<QString, qint64> _failed;
    qint64 _failureHoldMs = 60000;
    std::mutex _mutex;
    QNetworkAccessManager* _network = nullptr;
    QList<DownloadTask*> _pending;
    QList<DownloadTask*> _active;
    int _transferTimeoutMs = 30000;
};

//! The single cache, created on the first call.
ThumbnailCache* TheThumbnailCache();
