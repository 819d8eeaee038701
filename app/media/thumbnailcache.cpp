/*
 * Fetches pictures for widgets and keeps them in memory, keyed by a shortened form of their link.
 * A request is answered from the stored pictures if it can be; otherwise a web link becomes a task
 * that waits in the pending list, moves to the active list when a slot is free, and ends in the
 * reply's finished handler, which stores the picture or notes the failure and starts the next
 * task. Local files skip the queue and are read during the call. Methods ending in "Locked" expect
 * the caller to hold the mutex, which is not recursive.
 */
#include "app/media/thumbnailcache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

ThumbnailCache* ThumbnailCache::instance = nullptr;

namespace {

// Kept apart from the public `instance`, which other code can repoint, so that the cleanup deletes
// exactly the object made here.
ThumbnailCache* theCache = nullptr;

void destroyCache() {
    if (ThumbnailCache::instance == theCache) {
        ThumbnailCache::instance = nullptr;
    }
    delete theCache;
    theCache = nullptr;
}

} // namespace

ThumbnailCache* TheThumbnailCache() {
    // Made once; it goes with the application object (its network access must not outlive
    // Qt's), which is the end of the process.
    static ThumbnailCache* const cache = [] {
        theCache = new ThumbnailCache();
        // Qt runs this routine while the application object is being destroyed.
        qAddPostRoutine(destroyCache);
        return theCache;
    }();
    if (!ThumbnailCache::instance) {
        ThumbnailCache::instance = cache;
    }
    return cache;
}

namespace {

const int maxActiveDownloads = 3;

// Milliseconds since the first call. Changes to the system's date or time do not move it, so the
// failure hold keeps its length.
qint64 monotonicMs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// Decides both whether a link's key is shortened and whether it is downloaded; any other text is
// handled as a local path.
bool isWebLink(const QString& url) {
    return url.startsWith("http://") || url.startsWith("https://");
}

// Outside texts name local files too: only a regular file of a sane size is read, never a
// device, a pipe or a folder.
QImage readLocalPicture(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() > ThumbnailCache::maxLocalFileSize) {
        return {};
    }
    return QImage(path);
}

//! Holds the sessions the application hands over and nothing a server sets: a picture link of
//! one site never learns or sends another site's cookies.
class SessionCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    // Refusing here blocks cookies from replies only; setSessionCookie() still gets its cookies
    // in, through insertCookie().
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

} // namespace

DownloadTask::DownloadTask(const QString& url, bool isUrl, void (*callback)(), bool acceptTlsErrors)
    : QObject(nullptr)
    , url(url)
    , callback(callback)
    , isUrl(isUrl)
    , acceptTlsErrors(acceptTlsErrors) {}

ThumbnailCache::ThumbnailCache()
    : QObject(nullptr)
    , _network(new QNetworkAccessManager(this)) {
    _network->setCookieJar(new SessionCookieJar(_network));
}

ThumbnailCache::~ThumbnailCache() {
    std::lock_guard<std::mutex> lock(_mutex);
    // A reply still running goes with the network manager without finishing, so its task is
    // freed here; the reply's originating object then reads as gone.
    qDeleteAll(_active);
    _active.clear();
    qDeleteAll(_pending);
    _pending.clear();
    _pictures.clear();
}

// With isUrl set, a link whose path and query are "/a%20b.png?sig=1" ends in "/a b.png" in its
// key, so a link signed anew finds the same picture. It touches no member, so it needs no lock.
QString ThumbnailCache::urlToCacheKey(bool isUrl, const QString& url) const {
    if (!isUrl || !isWebLink(url)) {
        return url;
    }
    const QUrl parsed(url, QUrl::TolerantMode);
    return parsed.scheme() + "://" + parsed.authority() + parsed.path(QUrl::FullyDecoded);
}

bool ThumbnailCache::thumbnailInCache(bool isUrl, QString& url) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _pictures.contains(urlToCacheKey(isUrl, url));
}

QImage ThumbnailCache::getThumbnailFromCache(bool isUrl, QString& url) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _pictures.value(urlToCacheKey(isUrl, url));
}

// Looks in the stored pictures first, then refuses links that are in flight or on hold, and only
// then starts any work. Widgets can therefore call it on every repaint without queueing a link
// twice.
QImage ThumbnailCache::getThumbnailFromCache(bool isUrl, QString& url, void (*callback)(),
                                             int atFront, bool acceptTlsErrors) {
    if (url.isEmpty()) {
        return {};
    }
    std::lock_guard<std::mutex> lock(_mutex);
    const QString key = urlToCacheKey(isUrl, url);
    const auto found = _pictures.constFind(key);
    if (found != _pictures.constEnd()) {
        return *found;
    }
    // The callback of a refused request is not kept; the one given with the queued task is the one
    // that runs.
    if (isURLPendingLocked(isUrl, url) || failedLocked(key)) {
        return {};
    }
    // The text alone selects the download, not isUrl. A web link passed with isUrl false is still
    // fetched, but is stored under its full text, query included.
    if (isWebLink(url)) {
        auto* task = new DownloadTask(url, isUrl, callback, acceptTlsErrors);
        // A non-zero atFront puts the task ahead of the waiting ones; running downloads are not
        // interrupted.
        if (atFront != 0) {
            _pending.prepend(task);
        } else {
            _pending.append(task);
        }
        startNextDownloadLocked();
        return {};
    }
    // Read on the calling thread with the mutex held. A file that gives no picture is not noted as
    // failed, so the next request tries it again.
    const QImage image = readLocalPicture(url);
    if (!image.isNull()) {
        _pictures.insert(key, image);
    }
    return image;
}

void ThumbnailCache::addToThumbnailToCache(bool isUrl, QString& url, const QImage& image) {
    std::lock_guard<std::mutex> lock(_mutex);
    _pictures.insert(urlToCacheKey(isUrl, url), image);
}

// Both entries must go: a failure left behind would keep the link from being asked for until its
// hold ran out.
void ThumbnailCache::removeThumbnailFromCache(bool isUrl, QString& url) {
    std::lock_guard<std::mutex> lock(_mutex);
    const QString key = urlToCacheKey(isUrl, url);
    _pictures.remove(key);
    _failed.remove(key);
}

bool ThumbnailCache::thumbnailFailed(bool isUrl, const QString& url) {
    std::lock_guard<std::mutex> lock(_mutex);
    return failedLocked(urlToCacheKey(isUrl, url));
}

bool ThumbnailCache::failedLocked(const QString& key) {
    const auto found = _failed.constFind(key);
    if (found == _failed.constEnd()) {
        return false;
    }
    // With the default hold of 60000, a failure noted at 5000 still blocks at 64999 (59999
    // elapsed) and is forgotten at 65000.
    if (monotonicMs() - *found < _failureHoldMs) {
        return true;
    }
    _failed.erase(found);
    return false;
}

void ThumbnailCache::setSessionCookie(const QNetworkCookie& cookie) {
    std::lock_guard<std::mutex> lock(_mutex);
    _network->cookieJar()->insertCookie(cookie);
    // Forgets the failures of all sites, not just the cookie's. Nothing is downloaded again until
    // a widget next asks.
    _failed.clear();
}

void ThumbnailCache::removeSessionCookie(const QNetworkCookie& cookie) {
    std::lock_guard<std::mutex> lock(_mutex);
    _network->cookieJar()->deleteCookie(cookie);
}

// Running replies are not aborted. Their tasks keep their slots until onFinished() sees the flag,
// drops the answer and frees them, whereas waiting tasks have no reply yet and can be deleted at
// once.
void ThumbnailCache::clearPendingTasks() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (DownloadTask* task : _active) {
        task->cancelled = true;
    }
    qDeleteAll(_pending);
    _pending.clear();
}

int ThumbnailCache::activeDownloads() {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int>(_active.size());
}

bool ThumbnailCache::isURLPendingLocked(bool isUrl, const QString& url) const {
    for (const QList<DownloadTask*>* list : {&_pending, &_active}) {
        for (const DownloadTask* task : *list) {
            if (task->url == url && task->isUrl == isUrl) {
                return true;
            }
        }
    }
    return false;
}

// Starts at most one task. That keeps the slots full because it is called after each task added
// and each one finished, so tasks wait only while three are running.
void ThumbnailCache::startNextDownloadLocked() {
    if (_pending.isEmpty() || _active.size() >= maxActiveDownloads) {
        return;
    }
    DownloadTask* task = _pending.takeFirst();
    _active.append(task);
    QNetworkRequest request(QUrl(task->url, QUrl::TolerantMode));
    // The reply's handlers find their task through this link, which reads as null once the task is
    // deleted.
    request.setOriginatingObject(task);
    // A server that stalls must not hold one of the three slots for ever.
    request.setTransferTimeout(_transferTimeoutMs);
    QNetworkReply* reply = _network->get(request);
    connect(reply, &QNetworkReply::finished, this, &ThumbnailCache::onFinished);
    connect(reply, &QNetworkReply::sslErrors, this, &ThumbnailCache::onSSLErrors);
}

void ThumbnailCache::onFinished() {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    // The reply is the sender of the signal being handled, so it must not be deleted directly
    // here.
    reply->deleteLater();
    auto* task = qobject_cast<DownloadTask*>(reply->request().originatingObject());
    if (!task) {
        return;
    }
    // These carry the outcome out of the locked block. The callback and the signal's receivers may
    // call the cache again, which would deadlock if the mutex were still held.
    void (*callback)() = nullptr;
    bool ended = false;
    bool stored = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The server's status is not consulted: any answer that holds a picture counts.
        const bool answered = reply->error() == QNetworkReply::NoError ||
                              reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const QString key = urlToCacheKey(task->isUrl, task->url);
        if (!task->cancelled) {
            const QImage image = answered ? QImage::fromData(reply->readAll()) : QImage();
            ended = true;
            stored = !image.isNull();
            if (stored) {
                _pictures.insert(key, image);
                callback = task->callback;
            } else {
                // A sign-in page, an error or no answer: asking again at once brings the same.
                _failed.insert(key, monotonicMs());
            }
        }
        // The slot has to be given up before the next start, or a full active list would block it.
        _active.removeOne(task);
        startNextDownloadLocked();
    }
    if (callback) {
        callback();
    }
    if (ended) {
        emit downloadEnded(task->url, stored);
    }
    // Freed last, because the signal above passes the task's own url by reference.
    task->deleteLater();
}

// Comes before the reply finishes. Unless the errors are ignored during this call, the connection
// fails and onFinished() notes the link as failed.
void ThumbnailCache::onSSLErrors(const QList<QSslError>&) {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    auto* task = qobject_cast<DownloadTask*>(reply->request().originatingObject());
    if (task && task->acceptTlsErrors) {
        reply->ignoreSslErrors();
    }
}
