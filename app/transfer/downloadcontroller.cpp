/*
 * Runs the downloads of playlist items, from the request to the finished file queued for setup.
 * addDownloadTask answers from a cached copy where it can, or else fixes URL and login under the
 * playlist lock and hands over to a curl task, a single Qt request or an engine. Single requests
 * carry their state as properties on the reply and end in downloadFinished; engines sit in
 * activeEngines by movie id and come back through the mp... callbacks. Finished files pass through
 * setupQueue, which a 100 ms tick empties one by one. The network manager must outlive engines and
 * replies, so the destructor follows a strict order.
 */
#include "app/transfer/downloadcontroller.h"
#include "app/orvane/orvanehelper.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/encrypter.h"
#include "app/core/filelog.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/transfer/curlpool.h"
#include "app/transfer/dashdownload.h"
#include "app/transfer/hlsdownload.h"
#include "app/transfer/streamremux.h"
#include "app/transfer/multipartlog.h"
#include "app/transfer/transferendings.h"

#include <engine/qt/Tick.h>

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <atomic>
#include <optional>

// Lets a QFile pointer travel in a QVariant, which is how a reply carries its output file in the
// "fileHandle" property.
Q_DECLARE_METATYPE(QFile*)

std::shared_ptr<DownloadController> DownloadController::instance;

namespace {

//! The manager's cookie jar: the Flow session cookie goes only to the Flow site's own origin
//! (the standard jar would hand it to every port of the host, and over plain http); every other
//! cookie as the standard jar does.
class FlowCookieJar : public QNetworkCookieJar {
public:
    explicit FlowCookieJar(const DownloadController* owner)
        : owner(owner) {}

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override {
        QList<QNetworkCookie> cookies = QNetworkCookieJar::cookiesForUrl(url);
        if (!CurlShotgunResolveRedirectURL::cookieGoesTo(url, owner->shotgridSite)) {
            // hasSameIdentifier compares name, domain and path but not the value, so the session
            // cookie is still recognised after its value has been renewed.
            cookies.removeIf([this](const QNetworkCookie& cookie) {
                return cookie.hasSameIdentifier(owner->shotgridCookie);
            });
        }
        return cookies;
    }

private:
    // Not owned. The manager owns the jar and the controller's destructor deletes the manager, so
    // this pointer stays valid for the jar's whole life. Site and cookie are read through it at
    // each lookup, so a change of site counts at once.
    const DownloadController* owner;
};

} // namespace

namespace {
// Set as the constructor's last step and cleared early in the destructor. It is atomic so that
// other threads can ask for the controller without going through the shared instance.
std::atomic<DownloadController*> liveController{nullptr};
} // namespace

// Unlike GetDownloadController this creates nothing: it gives null before the controller is built
// and once its destruction has begun, so callers have to check the result.
DownloadController* DownloadController::live() {
    return liveController.load();
}

DownloadController* GetDownloadController() {
    if (!DownloadController::instance) {
        DownloadController::instance = std::make_shared<DownloadController>();
        // The controller ends with the application object, not after it: its network manager
        // ended once the application was gone left the replies of a transfer still running at
        // the end, and what the network thread held for them, unfreed to the process's end.
        static const bool endsWithTheApplication = [] {
            // Post routines run while the QCoreApplication is being destroyed. The static flag
            // around this keeps the routine from being registered again if the instance is ever
            // created anew.
            qAddPostRoutine([] { DownloadController::instance.reset(); });
            return true;
        }();
        (void)endsWithTheApplication;
    }
    return DownloadController::instance.get();
}

namespace {

using PlaylistLocker = TransferPlaylistLock;

// Stays empty until somebody asks or a test sets it. That third state is what lets dlTimingEnabled
// read the environment just once and lets a test's choice win over it.
std::optional<bool>& timingSwitch() {
    static std::optional<bool> on;
    return on;
}

// The total must be above zero, which _showProgress checks before calling. The cast cuts off the
// fraction: 1 of 3 bytes gives 33, and 999 of 1000 gives 99, not 100.
int percentOf(qint64 received, qint64 total) {
    return static_cast<int>(static_cast<float>(received) / static_cast<float>(total) * 100.0F);
}

// Null when no file has been made yet, when making it failed, or after takeFileOf has handed it
// over.
QFile* fileOf(QNetworkReply* reply) {
    return reply->property("fileHandle").value<QFile*>();
}

//! The reply's file, no longer the reply's.
QFile* takeFileOf(QNetworkReply* reply) {
    QFile* file = fileOf(reply);
    // The property is cleared because the caller is about to delete the file; a handler that runs
    // later for the same reply then finds null and not a dangling pointer.
    reply->setProperty("fileHandle", QVariant::fromValue<QFile*>(nullptr));
    return file;
}

} // namespace

DownloadController::DownloadController(QObject* parent)
    : QObject(parent) {
    // mpSslErrors posts this list through a queued call, and Qt can only store arguments of
    // registered types for that.
    qRegisterMetaType<QList<QSslError>>();
    multipartConfig.parallel = 8;
    multipartConfig.chunkSize = 16 * 1024 * 1024;
    multipartConfig.maxRetries = 4;
    multipartConfig.backoffBaseMs = 500;
    multipartConfig.allowHttp2 = false;
    multipartConfig.singleStreamThreshold = 4 * 1024 * 1024;
    multipartConfig.window = 0;
    // Has to run before the first timing record, since _timingNow reads the time elapsed from
    // here.
    _timingClock.start();

    // Created without a parent on purpose of order: the destructor deletes it by hand after the
    // engines, while a parent would delete it in its own time.
    networkManager = new QNetworkAccessManager();
    networkManager->setCookieJar(new FlowCookieJar(this));
    connect(networkManager, &QNetworkAccessManager::authenticationRequired, this,
            &DownloadController::onAuthenticationRequired);
    connect(networkManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &DownloadController::onProxyAuthenticationRequired);
    // These four threads are shared by curl downloads, the redirect resolvers and the finishing of
    // stream files, so a long remux takes one of them away from the others.
    curlPool.setMaxThreadCount(4);
    // Every 100 ms on the GUI thread's tick: no wake-up of its own.
    setupTickId = vl::qt::addTick([this] { setupMovieTimeOut(); }, 100);

    // Held as a replaceable function; onProxyAuthenticationRequired passes on whatever is set here
    // at that moment.
    proxyPrompt = askProxyCredentials;

    ApplicationHooks& application = GetApplicationHooks();
    // Both hooks look the controller up when called and do not capture `this`, so they hold no
    // pointer that could outlive it.
    application.readCachedFiles = [](const QJsonObject& map, bool clearFirst) {
        GetDownloadController()->saveSessionRead(map, clearFirst);
    };
    application.writeCachedFiles = [] {
        QJsonObject map;
        GetDownloadController()->saveSessionWrite(map);
        return map;
    };
    // Comes last, so a thread that gets a pointer from live() gets a fully built controller.
    liveController = this;
}

// The order matters: first the tick, so no setup starts any more, then the worker pool, then the
// engines, then single requests, and the manager last because replies are its children.
DownloadController::~DownloadController() {
    vl::qt::removeTick(setupTickId);
    liveController = nullptr;
    // Stream finishing tasks in the pool capture `this`, so they must have ended before any member
    // goes. Results they have posted but not delivered are dropped by Qt together with this
    // object.
    curlPool.waitForDone();
    for (auto& [id, engine] : activeEngines) {
        delete engine->asQObject();
    }
    activeEngines.clear();
    // Engines replaced earlier may still wait for their deferred deletion: they go before the
    // manager whose replies they hold.
    const QObjectList kids = children();
    // The loop walks a copy, because deleting a child takes it out of the live children list.
    for (QObject* child : kids) {
        if (dynamic_cast<DownloadEngine*>(child)) {
            delete child;
        }
    }
    // Single requests still running end with the manager, their files unfinished.
    for (QNetworkReply* reply : networkManager->findChildren<QNetworkReply*>()) {
        // Deleting the manager ends its running replies, and their signals must not reach a
        // controller that is already half taken down.
        reply->disconnect(this);
        discardUnfinishedDownload(takeFileOf(reply));
    }
    delete networkManager;
}

// The playlist dialog exists only while a main window does, so both are checked; without them the
// progress stays in the Movie and nothing is redrawn.
void DownloadController::_refreshProgress(unsigned int movieId) {
    MainWindow* window = getMainWindow();
    if (window && window->playListDialog) {
        window->playListDialog->updateLoadingProgress(movieId);
    }
}

void DownloadController::_updateUiIfCurrent(unsigned int movieId) {
    MainWindow* window = getMainWindow();
    // Transfers of other items change nothing in the main view, so only the movie now shown causes
    // a redraw.
    if (window && GetMediaController()->currentMovieId == movieId) {
        window->updateUINow();
    }
}

void DownloadController::_log(unsigned int movieId, QString text) {
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    if (movie->fileTransferAccount && movie->fileTransferAccount->loggingEnabled()) {
        // The text goes through loggableText as a whole before it reaches the account's log, so
        // callers may pass error texts as they come.
        QString line = loggableText(text);
        movie->fileTransferAccount->LogMessage(line);
    }
}

// Starts, or starts again, the transfer of one item: downloadFinished, mpFailed and
// _authenticationStep come back here for a new try. Everything the transfer needs is therefore set
// afresh, and nothing may rely on this being the first call for the id.
void DownloadController::addDownloadTask(unsigned int movieId) {
    MainWindow* window = getMainWindow();
    if (window && window->closing) {
        return;
    }
    // Every request is recorded here, repeats and those that end below for want of an account
    // included.
    requested.push_back(movieId);
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    std::shared_ptr<FileTransferAccount> account;
    QUrl url;
    {
        PlaylistLocker lock;
        Movie* movie = playlist->GetMovie(movieId);
        account = movie->fileTransferAccount;
        if (!account) {
            return;
        }
        account->encrypter.Reset();
        if (!movie->mireloFileId.empty()) {
            // Whether the file is to be encrypted is part of the lookup, so a copy saved in the
            // other form is not asked for.
            const CachedFilePaths& cached =
                getCachedMireloVersion(movie->mireloFileId, account->encryptFileOnSave);
            if (!cached.filePath.empty()) {
                const QString path = QString::fromStdString(cached.filePath);
                movie->transferStatusText.clear();
                movie->transferStatusIsError = false;
                movie->transferProgress = 100;
                movie->downloading = true;
                movie->encryptionStatus = 0;
                movie->transferState = 0;
                // The redraws and the setup run without the playlist lock. It is taken again
                // before the return because the guard declared above still releases it on leaving
                // the scope.
                playlist->UnLock();
                _refreshProgress(movieId);
                _updateUiIfCurrent(movieId);
                // A cached file is set up at once with false as last argument, while files from
                // the queue pass true.
                setupDownloadedFile(movieId, path, false);
                playlist->Lock();
                return;
            }
        }
        movie->transferStatusText = tr("Connecting");
        movie->transferStatusIsError = false;
        movie->transferProgress = 0;
        movie->encryptionStatus = 0;
        movie->downloading = true;
        // The states set here are 0 for a cached file, 1 while connecting, 3 while receiving, 5
        // after an abort or refused credentials and 7 after an error. Writing 1 also wipes a 5
        // left from an earlier try, which downloadProgress and mpAbortRequested would otherwise
        // take as a request to abort the new one.
        movie->transferState = 1;
        if (account->encryptFileOnSave) {
            // Every encrypted download gets an IV of its own; the readers of its file find it.
            movie->encryptionIV = Encrypter::NewIV();
            // Built from the very IV just stored in the movie. mpFinished later reads that member
            // to decrypt a stream file, so the two must not drift apart.
            account->encrypter =
                Encrypter(GetApplicationState()->mediaEncryptionKey, movie->encryptionIV);
        }
        // The GUI thread may change the item's account from here on; the transfer keeps what
        // it was started with. The login never rides in the URL, which Qt writes whole into its
        // error texts: the server's challenge is answered with it (onAuthenticationRequired).
        url = OrvaneAuthorisedUrl(account->url);
        DownloadLogin login;
        // A session user on the account wins over the user in the URL, and the password follows
        // the same choice, so the two halves never come from different places. URL parts are
        // decoded, turning a user written as a%40b into a@b.
        login.user = account->sessionUserName.isEmpty() ? url.userName(QUrl::FullyDecoded)
                                                        : account->sessionUserName;
        login.password = account->sessionUserName.isEmpty() ? url.password(QUrl::FullyDecoded)
                                                            : account->sessionPassword;
        url = url.adjusted(QUrl::RemoveUserInfo);
        // What remains is scheme, host and port, the three things onAuthenticationRequired
        // compares before it gives the login out.
        login.server = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        // An item whose account has no login any more must not keep the one from an earlier try,
        // so the entry is erased.
        if (login.user.isEmpty() && login.password.isEmpty()) {
            logins.erase(movieId);
        } else {
            logins[movieId] = login;
        }
    }
    // The account's kind is tested before the multipart switch, so FTP accounts go to curl
    // whatever the other settings are. This and the following lines run without the playlist lock
    // and use the copied account and URL.
    if (state->useCURLForAllTransfers || account->kind() == TransferAccountKind::FTP) {
        auto* task = new CurlDownloadTask();
        task->addTask(movieId);
        curlPool.start(task, 0);
    } else if (state->disableMultiPartDownloads) {
        _startSingleGet(movieId, url, account->scheme.compare("ftp", Qt::CaseInsensitive) == 0);
    } else {
        _startEngine(movieId, url);
    }
    _refreshProgress(movieId);
    GetApplicationController()->UpdateStatus();
}

// The reply's properties are the whole state of a single request: movieId, fileHandle,
// writeFailed, manualAbort, resubmit and loginOffered. An ftp reply brings no header that names
// the file, so its file is made here; for other schemes downloadReadyRead makes it when the first
// bytes arrive.
void DownloadController::_startSingleGet(unsigned int movieId, const QUrl& url, bool ftpScheme) {
    timingBegin(movieId, QStringLiteral("STANDARD"));
    QNetworkRequest request(url);
    applyTransferTimeout(request);
    _log(movieId, QStringLiteral("Connecting for download to ") + loggableUrl(url));
    QNetworkReply* reply = networkManager->get(request);
    reply->setProperty("movieId", movieId);
    QFile* file = nullptr;
    if (ftpScheme) {
        PlaylistLocker lock;
        file = getFileDownload(*GetPlaylistController()->GetMovie(movieId), QString());
        if (!file) {
            reply->setProperty("writeFailed", 1);
        }
    }
    reply->setProperty("fileHandle", QVariant::fromValue(file));
    connect(reply, &QNetworkReply::sslErrors, this, &DownloadController::onSSLError);
    connect(reply, &QNetworkReply::finished, this, &DownloadController::downloadFinished);
    connect(reply, &QNetworkReply::readyRead, this, &DownloadController::downloadReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &DownloadController::downloadProgress);
    if (ftpScheme && !file) {
        // The abort waits until the signals are connected, so that downloadFinished runs and
        // reports that the file could not be made.
        reply->abort();
    }
}

void DownloadController::_startEngine(unsigned int movieId, const QUrl& url) {
    timingBegin(movieId, QStringLiteral("MULTIPART"));
    _log(movieId, QStringLiteral("Connecting for multipart download to ") + loggableUrl(url));
    // One engine per movie: an earlier one leaves the map now and is deleted when the event loop
    // gets to it. Until then it is still a child of the controller, which is why the destructor
    // looks through its children as well.
    auto found = activeEngines.find(movieId);
    if (found != activeEngines.end()) {
        found->second->asQObject()->deleteLater();
        activeEngines.erase(found);
    }
    // Manifests go to the stream engines, which write their segments into one file.
    const QString path = url.path();
    // The query is not part of path(), so a token behind the name does no harm, and Show.M3U8
    // gives m3u8. Without a dot lastIndexOf returns -1 and mid(0) yields the whole path, so the
    // test below also asks for a dot.
    const QString suffix = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    const bool manifest = !path.endsWith(QLatin1Char('/')) && path.contains(QLatin1Char('.')) &&
                          (suffix == QLatin1String("m3u8") || suffix == QLatin1String("mpd"));
    DownloadEngine* engine = nullptr;
    if (manifest) {
        SegmentedDownload::Config config;
        config.preferredContentType = QStringLiteral("video");
        if (suffix == QLatin1String("m3u8")) {
            engine = new HlsDownload(movieId, url, networkManager, this, config, this);
        } else {
            engine = new DashDownload(movieId, url, networkManager, this, config, this);
        }
    } else {
        engine = new MultipartDownload(movieId, url, networkManager, this, multipartConfig, this);
    }
    // Entered before start(), so that a callback arriving during start() already finds its engine
    // in the map.
    activeEngines[movieId] = engine;
    engine->start();
}

void DownloadController::downloadReadyRead() {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    // After a failed write the rest of the body is ignored; the file is lost anyway and
    // downloadFinished removes it.
    if (!reply || reply->property("writeFailed").toInt()) {
        return;
    }
    const unsigned int movieId = reply->property("movieId").toUInt();
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    if (!movie->fileTransferAccount) {
        return;
    }
    QFile* file = fileOf(reply);
    if (!file) {
        // Waiting for the first bytes means that the response headers have arrived, and with them
        // the name the server suggests.
        file = getFileDownload(
            *movie, fileNameFromContentDisposition(reply->rawHeader("Content-Disposition")));
        reply->setProperty("fileHandle", QVariant::fromValue(file));
        if (!file) {
            reply->setProperty("writeFailed", 1);
            reply->abort();
            return;
        }
    }
    QByteArray data = reply->readAll();
    if (movie->fileTransferAccount->encryptFileOnSave && !data.isEmpty()) {
        QByteArray out(data.size(), Qt::Uninitialized);
        const long n = movie->fileTransferAccount->encrypter.EncryptBufferSequential(
            data.data(), static_cast<unsigned long>(data.size()), out.data());
        // The input was not empty here, so an empty array can only mean that the cipher did not
        // take the whole block. The next check treats it as a failed write.
        data = n == data.size() ? out : QByteArray();
        if (data.isEmpty()) {
            reply->setProperty("writeFailed", 1);
            reply->abort();
            return;
        }
    }
    if (!data.isEmpty() && file->write(data) != data.size()) {
        reply->setProperty("writeFailed", 1);
        reply->abort();
    }
}

// Besides showing progress, this is where a single request notices that its item was set to state
// 5: each progress signal checks it.
void DownloadController::downloadProgress(qint64 bytesReceived, qint64 bytesTotal) {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    const unsigned int movieId = reply->property("movieId").toUInt();
    PlaylistController* playlist = GetPlaylistController();
    {
        PlaylistLocker lock;
        if (playlist->GetMovie(movieId)->transferState == 5) {
            // Has to be set before abort(), which emits finished; downloadFinished reads the
            // property to tell an abort from an error.
            reply->setProperty("manualAbort", 2);
            reply->abort();
            return;
        }
    }
    timingBytes(movieId, bytesReceived);
    // Qt reports -1 when the server gave no length. The bytes have been counted for timing, but no
    // percentage can be worked out.
    if (bytesTotal == -1) {
        return;
    }
    _showProgress(movieId, bytesReceived, bytesTotal);
}

void DownloadController::_showProgress(unsigned int movieId, qint64 received, qint64 total) {
    if (movieId != MovieIndex_Invalid && total > 0) {
        {
            PlaylistLocker lock;
            Movie* movie = GetPlaylistController()->GetMovie(movieId);
            movie->transferState = 3;
            movie->transferProgress = percentOf(received, total);
            // The first bytes wipe texts such as "Connecting" or "Retrying", so the row shows the
            // percentage again.
            if (!movie->transferStatusText.isEmpty()) {
                movie->transferStatusText.clear();
            }
        }
        _refreshProgress(movieId);
    }
    _updateUiIfCurrent(movieId);
}

// Ends a single request. The file is completed and closed first, a partial one is removed, and
// only then is the next step chosen, in this order: credentials, a new try, failure, success.
// manualAbort tells who ended it: 1 leads to the credentials, 2 is an abort of this item, 3 is
// shutdown.
void DownloadController::downloadFinished() {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    const unsigned int movieId = reply->property("movieId").toUInt();
    const int manualAbort = reply->property("manualAbort").toInt();
    // At shutdown the playlist is not touched at all: the partial file is thrown away, and the
    // reply itself goes with the manager.
    if (manualAbort == 3) {
        discardUnfinishedDownload(takeFileOf(reply));
        return;
    }
    const bool resubmit = reply->property("resubmit").toInt() == 1;
    bool writeFailed = reply->property("writeFailed").toInt() == 1;
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    QString fileName;
    QString writeReason;
    if (QFile* file = fileOf(reply)) {
        if (!writeFailed && manualAbort == 0 && movie->fileTransferAccount &&
            movie->fileTransferAccount->encryptFileOnSave) {
            // Bytes may still be waiting in the reply after the last readyRead. They go through
            // the same cipher, directly behind the blocks already written.
            QByteArray data = reply->readAll();
            if (!data.isEmpty()) {
                QByteArray out(data.size(), Qt::Uninitialized);
                const long n = movie->fileTransferAccount->encrypter.EncryptBufferSequential(
                    data.data(), static_cast<unsigned long>(data.size()), out.data());
                writeFailed = n != data.size() || file->write(out) != out.size();
            }
        }
        // Writes are buffered, so a full disk may show only here; without this check a cut-off
        // file would count as complete.
        if (!file->flush()) {
            writeFailed = true;
        }
        if (writeFailed) {
            // Asked while the file object still exists, since it is deleted a few lines further
            // down.
            writeReason = fileWriteFailureReason(file);
        }
        fileName = file->fileName();
        delete takeFileOf(reply);
    }
    const bool networkOk = reply->error() == QNetworkReply::NoError;
    if (!fileName.isEmpty() && (!networkOk || writeFailed)) {
        // Not the whole file: a try after the credentials or a resubmit writes one of its own.
        QFile::remove(fileName);
        fileName.clear();
    }
    if (movieId != MovieIndex_Invalid) {
        timingEnd(movieId, networkOk && !writeFailed);
        if (!networkOk && manualAbort == 1 && movie->fileTransferAccount) {
            // Comes before the test for a new try, since repeating the request without new
            // credentials would meet the same challenge.
            _authenticationStep(movieId);
        } else if (!networkOk && resubmit) {
            addDownloadTask(movieId);
        } else if (!networkOk || writeFailed || fileName.isEmpty()) {
            // The branch is also reached without any error: a reply with an empty body never
            // triggers readyRead, so no file name exists although the network succeeded.
            const bool aborted = manualAbort == 2;
            const QString text = aborted ? tr("Aborted") : tr("Download Error");
            // A file that could not be made or written ends the reply too: that is the reason.
            QString reason = writeReason;
            if (reason.isEmpty()) {
                reason =
                    writeFailed && fileName.isEmpty() ? QStringLiteral("the file could not be made")
                    : writeFailed || networkOk ? QStringLiteral("the file could not be written")
                                               : transferFailureReason(reply);
            }
            endTransfer(movieId, aborted ? text : withReason(text, reason), true);
            movie = GetPlaylistController()->GetMovie(movieId);
            // Set after endTransfer, which leaves transferState alone; each caller decides between
            // 5 and 7.
            movie->transferState = aborted ? 5 : 7;
            _log(movieId, text);
            if (!aborted) {
                _log(movieId, writeFailed || networkOk
                                  ? QStringLiteral("the file could not be written")
                                  : transferErrorText(reply));
            }
        } else {
            _log(movieId, QStringLiteral("Download complete"));
            addSetupMovieTask(movieId, fileName);
        }
    }
    // The reply is still emitting the signal that led here, so it may only be deleted later.
    reply->deleteLater();
}

// Acts on the playlist's answer: 1 starts the download again, 2 leaves the row waiting for the
// user, 0 gives up. Any other value changes nothing.
void DownloadController::_authenticationStep(unsigned int movieId) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* movie = playlist->GetMovie(movieId);
    if (!movie->fileTransferAccount) {
        return;
    }
    switch (playlist->AuthenticateDownloadTransfer(movieId, movie->fileTransferAccount)) {
        case 1:
            addDownloadTask(movieId);
            break;
        case 2:
            endTransfer(movieId, tr("Waiting Authentication"), false);
            break;
        case 0:
            endTransfer(movieId, tr("Authentication Error"), true);
            movie = playlist->GetMovie(movieId);
            movie->transferState = 5;
            // Without an account the item takes no further part: addDownloadTask, the write
            // callbacks and this method all return early when it is null.
            movie->fileTransferAccount.reset();
            break;
        default:
            break;
    }
}

void DownloadController::onSSLError(QList<QSslError> errors) {
    qDebug() << "Download TLS errors:" << errors;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    const unsigned int movieId = reply->property("movieId").toUInt();
    if (!GetPlaylistController()->GetMovie(movieId)->fileTransferAccount) {
        return;
    }
    // The errors always stand ("shotgunIgnoreSSLErrors" turns no check off): extra trust comes
    // from the certificate bundle.
    _log(movieId, QStringLiteral("Download SSL Errors:"));
    for (const QSslError& error : errors) {
        _log(movieId, error.errorString());
    }
}

void DownloadController::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* auth) {
    // The item's login answers the first challenge of each request to the account's server (a
    // segment or a redirect elsewhere never gets it); a second one means the server refused
    // it, and the credentials prompt takes over.
    const QVariant id = reply->property("movieId");
    // A request without the movieId property belongs to no item, so it gets no login and falls
    // through to the prompt.
    const auto found = id.isValid() ? logins.find(id.toUInt()) : logins.end();
    const auto sameServer = [](const QUrl& a, const QUrl& b) {
        const QString scheme = a.scheme().toLower();
        // Default ports are filled in before comparing, so an https address without a port equals
        // one that says 443. For other schemes -1 stands for "no port given", and two such
        // addresses match.
        const int port = scheme == QLatin1String("https")  ? 443
                         : scheme == QLatin1String("http") ? 80
                                                           : -1;
        return scheme == b.scheme().toLower() &&
               a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(port) == b.port(port);
    };
    if (found != logins.end() && !reply->property("loginOffered").toBool() &&
        sameServer(reply->url(), found->second.server)) {
        // The mark sits on the reply and not on the login, so each new request may offer the login
        // once again.
        reply->setProperty("loginOffered", true);
        auth->setUser(found->second.user);
        auth->setPassword(found->second.password);
        return;
    }
    markRequestsForCredentials(networkManager, reply);
}

void DownloadController::onProxyAuthenticationRequired(const QNetworkProxy& proxy,
                                                       QAuthenticator* authenticator) {
    (void)proxy;
    answerProxyCredentials(networkManager, proxyPrompt, authenticator);
}

// An item may be running in an engine or as a single request, so both are searched. Finished
// replies are skipped, because their result is already on its way through downloadFinished.
void DownloadController::abortDownloadTask(unsigned int movieId) {
    auto found = activeEngines.find(movieId);
    if (found != activeEngines.end()) {
        found->second->abort(2);
    }
    for (QNetworkReply* reply : networkManager->findChildren<QNetworkReply*>()) {
        if (reply->property("movieId").toUInt() == movieId && !reply->isFinished()) {
            reply->setProperty("manualAbort", 2);
            reply->abort();
        }
    }
}

void DownloadController::abortAllDownloadTasksForShutdown() {
    abortedForShutdown = true;
    for (auto& [id, engine] : activeEngines) {
        // The loop needs the map to stay as it is, so abort(3) must not lead into mpFinished or
        // mpFailed, which erase entries.
        engine->abort(3);
        engine->asQObject()->deleteLater();
    }
    activeEngines.clear();
    for (QNetworkReply* reply : networkManager->findChildren<QNetworkReply*>()) {
        reply->setProperty("manualAbort", 3);
        reply->abort();
    }
}

// Takes the item out of the downloading state whatever the outcome; 100 here means that the
// transfer is over, not that it succeeded. `final` marks the text as an error, and an empty text
// keeps the status as it was.
void DownloadController::endTransfer(unsigned int movieId, const QString& text, bool final) {
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    movie->downloading = false;
    movie->transferProgress = 100;
    if (!text.isEmpty()) {
        movie->transferStatusText = text;
        movie->transferStatusIsError = final;
    }
    _refreshProgress(movieId);
}

// Queued and not set up directly, so that the callbacks of replies and engines return quickly and
// setup runs from the tick.
void DownloadController::addSetupMovieTask(unsigned int movieId, const QString& path) {
    setupQueue.push_back({movieId, path});
}

void DownloadController::setupMovieTimeOut() {
    if (setupQueue.empty()) {
        return;
    }
    // Copied and removed before the setup runs, so a call that queues another file meanwhile finds
    // the queue in order. With one file per tick, ten finished downloads take at least about a
    // second to be set up.
    const PendingSetup next = setupQueue.front();
    setupQueue.pop_front();
    setupDownloadedFile(next.movieId, next.path, true);
}

// Engine callbacks.

namespace {

//! The keys of an encrypted stream's file (all empty for a plain one).
struct StreamKeys {
    // An empty key is the sign for a plain file, and finishStream tests this one alone.
    std::string key;
    // The IV the segments were encrypted under while they arrived; writeIv is a different one for
    // the remuxed result, whose bytes differ.
    std::string readIv;
    std::string writeIv;
};

//! `in` through the cipher into `out`, in 1 MiB pieces.
bool cryptCopy(const QString& in, const QString& out, Encrypter cipher, bool encrypt) {
    // The cipher is taken by value, so running it through the file changes only this copy. A false
    // result may leave a partial target behind, which finishStream removes.
    QFile source(in);
    QFile target(out);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray block;
    QByteArray result;
    // read() returns an empty array at the end of the file and also on an error, which is why
    // source.error() is asked after the loop.
    while (!(block = source.read(1 << 20)).isEmpty()) {
        result.resize(block.size());
        const auto length = static_cast<unsigned long>(block.size());
        const long n = encrypt
                           ? cipher.EncryptBufferSequential(block.data(), length, result.data())
                           : cipher.DecryptBufferSequential(block.data(), length, result.data());
        if (n != block.size() || target.write(result) != result.size()) {
            return false;
        }
    }
    return source.error() == QFileDevice::NoError && target.flush();
}

//! The stream's file made playable (`streamremux::finishStreamFile`); an encrypted one is
//! decrypted beside itself first and the result encrypted under `keys.writeIv`, under the
//! name the plain result would have.
QString finishStream(const QString& path, const StreamKeys& keys, QString& error) {
    if (keys.key.empty()) {
        return streamremux::finishStreamFile(path, error);
    }
    const QFileInfo info(path);
    // For clip.ts the decrypted copy is clip-plain.ts. The suffix is kept, and the added part
    // prevents the copy from overwriting the file it is read from.
    const QString plain = info.path() + "/" + info.completeBaseName() + "-plain." + info.suffix();
    const bool decrypted = cryptCopy(path, plain, Encrypter(keys.key, keys.readIv), false);
    // From here on the encrypted download is gone whether or not decrypting worked; a failure ends
    // the transfer and nothing returns to it.
    QFile::remove(path);
    if (!decrypted) {
        QFile::remove(plain);
        error = QStringLiteral("the encrypted stream cannot be read");
        return QString();
    }
    const QString result = streamremux::finishStreamFile(plain, error);
    if (result.isEmpty()) {
        return QString();
    }
    // The name comes from the download and the suffix from the result: clip.ts remuxed into
    // clip-plain.mp4 is stored as clip.mp4.
    const QString target =
        info.path() + "/" + info.completeBaseName() + "." + QFileInfo(result).suffix();
    const bool stored = cryptCopy(result, target, Encrypter(keys.key, keys.writeIv), true);
    // Removed before the outcome is tested, so the decrypted copy goes in the failure case too.
    QFile::remove(result);
    if (!stored) {
        QFile::remove(target);
        error = QStringLiteral("the stream cannot be stored encrypted");
        return QString();
    }
    return target;
}

} // namespace

QFile* DownloadController::mpOpenOutputFile(unsigned int movieId,
                                            const QByteArray& contentDisposition) {
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    // The item may have lost its account while the engine was running; null tells the engine that
    // it has no file to write to.
    if (!movie->fileTransferAccount) {
        return nullptr;
    }
    return getFileDownload(*movie, fileNameFromContentDisposition(contentDisposition));
}

// Returns the full length or -1, and nothing in between. Blocks must come in file order, since the
// cipher runs on from one block to the next and the file is only appended to.
qint64 DownloadController::mpWriteOrdered(unsigned int movieId, QFile* file, const char* data,
                                          qint64 length) {
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    if (!movie->fileTransferAccount || !file) {
        return -1;
    }
    if (movie->fileTransferAccount->encryptFileOnSave) {
        QByteArray in(data, static_cast<qsizetype>(length));
        QByteArray out(in.size(), Qt::Uninitialized);
        const long n = movie->fileTransferAccount->encrypter.EncryptBufferSequential(
            in.data(), static_cast<unsigned long>(in.size()), out.data());
        // A block only partly encrypted is refused before anything is written.
        if (n != length) {
            return -1;
        }
        return file->write(out) == length ? length : -1;
    }
    return file->write(data, length) == length ? length : -1;
}

void DownloadController::mpProgress(unsigned int movieId, qint64 received, qint64 total) {
    timingBytes(movieId, received);
    if (total <= 0) {
        return;
    }
    _showProgress(movieId, received, total);
}

// Takes over the engine's file, which is flushed and deleted here, and so closed, before anything
// else opens or removes it by name.
void DownloadController::mpFinished(unsigned int movieId, QFile* file) {
    timingEnd(movieId, true);
    QString fileName;
    bool flushed = true;
    QString writeReason;
    if (file) {
        flushed = file->flush();
        writeReason = flushed ? QString() : fileWriteFailureReason(file);
        fileName = file->fileName();
        delete file;
    }
    bool stream = false;
    if (auto found = activeEngines.find(movieId); found != activeEngines.end()) {
        // The engine's type has to be read before its entry is erased; it decides below whether
        // the file still needs remuxing. Deletion is deferred because the engine may be the
        // caller.
        stream = dynamic_cast<SegmentedDownload*>(found->second) != nullptr;
        found->second->asQObject()->deleteLater();
        activeEngines.erase(found);
    }
    if (!flushed || fileName.isEmpty()) {
        if (!fileName.isEmpty()) {
            QFile::remove(fileName);
        }
        const QString text = withReason(
            tr("Download Error"),
            fileName.isEmpty() ? QStringLiteral("the file could not be made") : writeReason);
        endTransfer(movieId, text, true);
        GetPlaylistController()->GetMovie(movieId)->transferState = 7;
        _log(movieId, text);
        return;
    }
    _log(movieId, QStringLiteral("Download complete"));
    std::shared_ptr<FileTransferAccount> account;
    {
        PlaylistLocker lock;
        account = GetPlaylistController()->GetMovie(movieId)->fileTransferAccount;
    }
    // The segments of a stream were written one after the other: the file becomes what its
    // name says (or keeps its container's own suffix) off the GUI thread. An encrypted file is
    // read through its key, remuxed, and stored encrypted again under an IV of its own.
    if (stream && account) {
        StreamKeys keys;
        if (account->encryptFileOnSave) {
            // Keys and IVs are copied under the lock and travel into the task by value, so the
            // worker has no need of the playlist.
            PlaylistLocker lock;
            keys.key = GetApplicationState()->mediaEncryptionKey;
            keys.readIv = GetPlaylistController()->GetMovie(movieId)->encryptionIV;
            keys.writeIv = Encrypter::NewIV();
        }
        // The capture of `this` relies on the destructor waiting for the pool. The queued call
        // below brings the result back to the controller's own thread before the playlist is
        // touched.
        curlPool.start([this, movieId, fileName, keys] {
            QString error;
            const QString finalPath = finishStream(fileName, keys, error);
            QMetaObject::invokeMethod(
                this,
                [this, movieId, finalPath, error, iv = keys.writeIv] {
                    // The stored file is now under writeIv, so both records of the IV have to
                    // change before _streamFileReady queues it for setup; the old IV would decrypt
                    // it into garbage. For a plain file writeIv is empty and this is skipped.
                    if (!iv.empty() && !finalPath.isEmpty()) {
                        Encrypter::RememberFileIV(finalPath.toStdString(), iv);
                        PlaylistLocker lock;
                        GetPlaylistController()->GetMovie(movieId)->encryptionIV = iv;
                    }
                    _streamFileReady(movieId, finalPath, error);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    addSetupMovieTask(movieId, fileName);
}

void DownloadController::_streamFileReady(unsigned int movieId, const QString& path,
                                          const QString& error) {
    // Remuxing takes time and the item may have been removed meanwhile. The finished file then
    // belongs to nobody and is deleted.
    if (!GetPlaylistController()->GetMoviePtr(movieId)) {
        if (!path.isEmpty()) {
            QFile::remove(path);
        }
        return;
    }
    // Logged whether or not there is a path, because the two are judged separately: only an empty
    // path means failure.
    if (!error.isEmpty()) {
        _log(movieId, error);
    }
    if (path.isEmpty()) {
        // A file that does not open is no download.
        const QString text =
            withReason(tr("Download Error"),
                       QStringLiteral("the downloaded stream is not a movie the player can open"));
        endTransfer(movieId, text, true);
        GetPlaylistController()->GetMovie(movieId)->transferState = 7;
        _log(movieId, text);
        return;
    }
    addSetupMovieTask(movieId, path);
}

// With four retries allowed, the second one reads "Retrying (2 of 4)". The text stays until
// _showProgress clears it at the next progress report.
void DownloadController::mpRetrying(unsigned int movieId, int retry, int maxRetries) {
    {
        PlaylistLocker lock;
        Movie* movie = GetPlaylistController()->GetMovie(movieId);
        movie->transferStatusText = tr("Retrying (%1 of %2)").arg(retry).arg(maxRetries);
        movie->transferStatusIsError = false;
    }
    _refreshProgress(movieId);
}

// Ends an engine's transfer without a file. Code 1 asks for credentials, 2 is an abort and the
// rest are errors; resubmit counts only when no credentials are wanted.
void DownloadController::mpFailed(unsigned int movieId, QFile* file, int code, bool resubmit,
                                  const QString& message) {
    timingEnd(movieId, false);
    // Why, for the row: asked before the file goes, which may be the reason.
    QString reason;
    if (auto found = activeEngines.find(movieId); found != activeEngines.end()) {
        reason = found->second->failureReason();
    }
    // A try after the credentials or a resubmit writes a file of its own.
    discardUnfinishedDownload(file);
    // The old engine must leave the map before a new try begins. Erasing by id afterwards would
    // hit the engine that addDownloadTask has just entered.
    if (auto found = activeEngines.find(movieId); found != activeEngines.end()) {
        found->second->asQObject()->deleteLater();
        activeEngines.erase(found);
    }
    if (code == 1) {
        _authenticationStep(movieId);
        return;
    }
    if (resubmit) {
        addDownloadTask(movieId);
        return;
    }
    const QString text = code == 2 ? tr("Aborted") : tr("Download Error");
    // An abort was asked for, so its text carries no reason; for errors the reason joins the text
    // in the row.
    endTransfer(movieId, code == 2 ? text : withReason(text, reason), true);
    GetPlaylistController()->GetMovie(movieId)->transferState = code == 2 ? 5 : 7;
    _log(movieId, text);
    if (code != 2 && !message.isEmpty()) {
        _log(movieId, message);
    }
}

// Engines ask this to learn of an abort, by the same state 5 that downloadProgress checks for
// single requests.
bool DownloadController::mpAbortRequested(unsigned int movieId) {
    PlaylistLocker lock;
    return GetPlaylistController()->GetMovie(movieId)->transferState == 5;
}

void DownloadController::mpSslErrors(unsigned int movieId, QNetworkReply* reply,
                                     const QList<QSslError>& errors) {
    (void)movieId;
    (void)reply;
    // Called by name and queued, so the log is written on the controller's thread after the
    // engine's callback has returned. It needs onSSLError to stay known to Qt's meta system under
    // exactly this name.
    QMetaObject::invokeMethod(this, "onSSLError", Qt::QueuedConnection,
                              Q_ARG(QList<QSslError>, errors));
}

// The "DL_TIMING" lines.

bool DownloadController::dlTimingEnabled() {
    std::optional<bool>& on = timingSwitch();
    if (!on) {
        // Only the presence of the variable counts, so DL_TIMING=0 switches timing on as well. The
        // answer is kept, and later changes to the environment have no effect.
        on = qEnvironmentVariableIsSet("DL_TIMING");
    }
    return *on;
}

void DownloadController::setTimingEnabledForTests(bool on) {
    timingSwitch() = on;
}

// Milliseconds since the constructor, or whatever a test's clock returns. Only differences between
// two calls mean anything.
qint64 DownloadController::_timingNow() {
    return timingClockForTests ? timingClockForTests() : _timingClock.elapsed();
}

// The timing methods call this with timingMutex held, so a test's sink must not call back into
// them.
void DownloadController::_writeTiming(const QString& line) {
    // Also to the transfer diagnostics' named log, which a running program keeps whatever its
    // message handler does with debug output.
    FileLog::Get()->LogToNamedFile(MultipartLog::kNamedFile, line);
    if (timingSinkForTests) {
        timingSinkForTests(line);
    } else {
        qInfo().noquote() << line;
    }
}

void DownloadController::timingBegin(unsigned int movieId, const QString& mode) {
    if (!dlTimingEnabled()) {
        return;
    }
    QMutexLocker lock(&timingMutex);
    DownloadTiming record;
    record.mode = mode;
    record.startMs = _timingNow();
    // The configured number of parts, not the connections really opened: 8 for every engine, HLS
    // and DASH included, and 1 for a single request.
    record.partCount = mode == QLatin1String("MULTIPART") ? multipartConfig.parallel : 1;
    // A new try replaces the record, so its time and bytes start from zero and the earlier try
    // does not count in.
    timingRecords[movieId] = record;
    _writeTiming(QStringLiteral("[DL-TIMING m=%1] BEGIN mode=%2 parts=%3")
                     .arg(movieId)
                     .arg(mode)
                     .arg(record.partCount));
}

void DownloadController::timingBytes(unsigned int movieId, qint64 bytes) {
    if (!dlTimingEnabled()) {
        return;
    }
    QMutexLocker lock(&timingMutex);
    auto found = timingRecords.find(movieId);
    if (found != timingRecords.end()) {
        // `bytes` is the total so far and not an increment, hence the assignment. Reports for an
        // id without a record are dropped.
        found->second.bytes = bytes;
    }
}

void DownloadController::timingEnd(unsigned int movieId, bool ok) {
    if (!dlTimingEnabled()) {
        return;
    }
    QMutexLocker lock(&timingMutex);
    auto found = timingRecords.find(movieId);
    if (found == timingRecords.end()) {
        return;
    }
    const DownloadTiming& record = found->second;
    // Example: 52,428,800 bytes in 2,500 ms give 50.0 MiB, 2.50 s and 20.0 MiB/s. If start and end
    // fall in the same millisecond the rate is given as 0, which avoids dividing by zero.
    const double seconds = static_cast<double>(_timingNow() - record.startMs) / 1000.0;
    const double mib = static_cast<double>(record.bytes) / 1048576.0;
    const double rate = seconds > 0 ? mib / seconds : 0.0;
    _writeTiming(QStringLiteral("[DL-TIMING m=%1] END   mode=%2 parts=%3 ok=%4 bytes=%5 (%6 MiB) "
                                "time=%7s rate=%8 MiB/s")
                     .arg(movieId)
                     .arg(record.mode)
                     .arg(record.partCount)
                     .arg(ok ? 1 : 0)
                     .arg(record.bytes)
                     .arg(mib, 0, 'f', 1)
                     .arg(seconds, 0, 'f', 2)
                     .arg(rate, 0, 'f', 1));
    // Last, because `record` refers into this entry. With the entry gone, a second end for the
    // same transfer writes no line.
    timingRecords.erase(found);
}

// Resolvers and the Flow cookie.

void DownloadController::addShotgunResolveRedirectURLTask(const QString& url, int versionId) {
    auto* task = new CurlShotgunResolveRedirectURLTask();
    // Only the cookie's name and value are sent, and only to the site's own origin.
    const QString cookie =
        shotgridCookie.name().isEmpty()
            ? QString()
            : QString::fromUtf8(shotgridCookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    // The cookie and the site are passed along because curl does not use the Qt manager's cookie
    // jar; the task has to apply the origin rule itself.
    task->addTask(url, versionId, cookie, shotgridSite);
    curlPool.start(task, 0);
}

void DownloadController::addOrvaneResolveRedirectURLTask(const QString& url,
                                                         const QString& assetVersionId) {
    auto* task = new CurlOrvaneResolveRedirectURLTask();
    task->addTask(url, assetVersionId);
    curlPool.start(task, 0);
}

void DownloadController::addMireloResolveGoogleResumableURLTask(const QString& url, void* context,
                                                                int number) {
    auto* task = new CurlMireloResolveGoogleResumableURLTask();
    task->addTask(url, context, number);
    curlPool.start(task, 0);
}

void DownloadController::createShotgridCookie(const QString& sessionId, const QString& siteUrl) {
    // Kept before the cookie goes into the jar, since FlowCookieJar measures each request against
    // this site and filters the cookie out when it does not match.
    shotgridSite = QUrl(siteUrl, QUrl::TolerantMode);
    QNetworkCookie cookie("_session_id", sessionId.toUtf8());
    cookie.setDomain(shotgridSite.host(QUrl::FullyDecoded));
    cookie.setPath(QStringLiteral("/"));
    // A secure cookie is left out of plain http requests by the jar itself, in addition to the
    // origin check.
    cookie.setSecure(true);
    cookie.setExpirationDate(QDateTime::currentDateTime().addDays(1));
    shotgridCookie = cookie;
    // The jar replaces a cookie of the same name, domain and path, so a renewed session for the
    // same host leaves only one.
    networkManager->cookieJar()->insertCookie(cookie);
}

void DownloadController::removeShotgridCookie() {
    // The jar finds the cookie by name, domain and path, so the kept copy is enough to remove it.
    networkManager->cookieJar()->deleteCookie(shotgridCookie);
}
