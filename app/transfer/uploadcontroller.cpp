/*
 * Uploads playlist items, one Movie each, and writes status, progress and transferState back to
 * the item. addUploadTask picks the route by account type: an FTP task on uploadPool, a hashing
 * round on hashPool for S3 that ends by calling addUploadTask again, or _startRequest. Replies are
 * tied to their item only by dynamic properties (movieId, manualAbort, resubmit), which
 * onUploadFinished reads to tell a shutdown, a credentials retry, a proxy retry, a failure and a
 * success apart. Item fields are shared with pool threads, so the transfer fields are mostly
 * written under TransferPlaylistLock.
 */
#include "app/transfer/uploadcontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/translationstrings.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/session/vexa.h"
#include "app/transfer/curlupload.h"
#include "app/transfer/downloadengine.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/transferendings.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

std::shared_ptr<UploadController> UploadController::instance;

namespace {

//! An item whose upload waits for its pool: the status text, no progress, state 1.
void markUploadQueued(Movie& movie, const QString& status) {
    // One lock spans all five fields, so a thread that takes the playlist lock cannot see a new
    // status beside old progress.
    TransferPlaylistLock lock;
    movie.transferStatusText = status;
    movie.transferStatusIsError = false;
    movie.transferProgress = 0;
    movie.uploading = true;
    movie.transferState = 1;
}

} // namespace

UploadController* GetUploadController() {
    if (!UploadController::instance) {
        UploadController::instance =
            std::shared_ptr<UploadController>(new UploadController(nullptr));
    }
    return UploadController::instance.get();
}

UploadController::UploadController(QObject* parent)
    : QObject(parent) {
    // Created without a parent and deleted in the destructor. networkManager may later point at
    // another manager, which is why the owned one is kept in a pointer of its own.
    ownManager = new QNetworkAccessManager();
    networkManager = ownManager;
    _connectManager();
    uploadPool.setMaxThreadCount(4);
    hashPool.setMaxThreadCount(4);
    proxyPrompt = askProxyCredentials;
}

// Blocks until the queued and running tasks of both pools have ended, so destruction can take as
// long as the slowest of them.
UploadController::~UploadController() {
    uploadPool.waitForDone();
    hashPool.waitForDone();
    delete ownManager;
}

// Works on whatever networkManager points at, so it has to run again after each change of that
// pointer.
void UploadController::_connectManager() {
    // An upload answered with a redirect has not arrived: it is not sent again elsewhere.
    networkManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    connect(networkManager, &QNetworkAccessManager::authenticationRequired, this,
            &UploadController::onAuthenticationRequired);
    connect(networkManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &UploadController::onProxyAuthenticationRequired);
    connect(networkManager, &QNetworkAccessManager::finished, this,
            &UploadController::onUploadFinished);
}

void UploadController::setNetworkManager(QNetworkAccessManager* manager) {
    // Swap managers while no request is running: after this the finished signal of a request on
    // the old manager no longer reaches onUploadFinished, and the abort methods search only the
    // new one.
    networkManager->disconnect(this);
    networkManager = manager;
    _connectManager();
}

// The lookup and the write happen under one lock, so the account cannot be swapped between them by
// a thread that respects it. The line is dropped when the item is gone, has no account or has
// logging off.
void UploadController::_log(unsigned int movieId, const QString& text) {
    TransferPlaylistLock lock;
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    if (movie && movie->fileTransferAccount && movie->fileTransferAccount->loggingEnabled()) {
        QString line = loggableText(text);
        movie->fileTransferAccount->LogMessage(line);
    }
}

// `final` is passed on as the error flag of the status: "Waiting Authentication" ends with false,
// "Upload Error" with true. Callers that need a certain transferState set it after this call.
void UploadController::endTransfer(unsigned int movieId, const QString& message, bool final) {
    {
        TransferPlaylistLock lock;
        endTransferOfItem(movieId, message, final);
    }
    refreshTransferRow(movieId);
}

void UploadController::uploadItemsToAccount(const std::vector<unsigned int>& ids,
                                            const std::shared_ptr<FileTransferAccount>& account) {
    if (!account) {
        return;
    }
    ApplicationState* settings = GetApplicationState();
    PlaylistController* playlist = GetPlaylistController();
    bool refused = false;
    for (unsigned int id : ids) {
        Movie* movie = playlist->GetMovie(id);
        // The uploading test also absorbs duplicates: for ids {4, 4} the first pass starts item 4
        // and marks it, and the second skips it.
        if (!movie || movie->downloading || movie->uploading || movie->IsSequence() ||
            movie->filePath.empty()) {
            continue;
        }
        if (movie->ContainsEncryptedMedia()) {
            // One flag serves the whole batch, so three encrypted items raise a single message
            // box.
            refused = true;
            continue;
        }
        // addUploadTask reads the account from the item, so it must be in place first. A copy per
        // item matters because an upload writes its own data into the account: the cached hash
        // before the request and the url after it.
        movie->fileTransferAccount = settings->CopyFileTransferAccount(account);
        addUploadTask(id);
    }
    if (refused) {
        // The side panel's texts, where the menus began.
        QString title =
            QCoreApplication::translate("Sidebar", "Unable To Upload all Selected Files");
        QString text = QCoreApplication::translate(
            "Sidebar", "Some files could not be uploaded as they are encrypted and will only "
                       "work on this machine.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
    }
}

// Entry point for a new upload and also for every repeat: after hashing, after credentials and
// after a proxy answer. `requested` records each entry, so an S3 item with id 7 and no known hash
// appears as {7, 7}.
void UploadController::addUploadTask(unsigned int movieId) {
    requested.push_back(movieId);
    PlaylistController* playlist = GetPlaylistController();
    Movie* movie = playlist->GetMovie(movieId);
    if (!movie || movie->filePath.empty() || !movie->fileTransferAccount) {
        return;
    }
    FileTransferAccount* account = movie->fileTransferAccount.get();
    // The account's dynamic type selects the route; a type that matches neither cast falls through
    // to _startRequest at the end.
    if (dynamic_cast<FTPFileTransferAccount*>(account)) {
        auto* task = new CurlUploadTask();
        task->addTask(movieId);
        // The queued status is written before the task starts, so it cannot overwrite anything the
        // worker writes to the item.
        markUploadQueued(*movie, tr("Connecting"));
        uploadPool.start(task);
        refreshTransferRow(movieId);
        return;
    }
    if (auto* s3 = dynamic_cast<S3FileTransferAccount*>(account)) {
        const QString path = QString::fromStdString(movie->filePath);
        const QFileInfo info(path);
        if (!info.exists()) {
            return;
        }
        // Tested before hashing, so a file that is too large is not read through first. A file of
        // exactly s3MaxSize is refused, one byte less goes on.
        if (info.size() >= s3MaxSize) {
            endTransfer(movieId, tr("AWS Max Size Error"), true);
            movie->transferState = 7;
            // endTransfer has already redrawn the row, but before transferState became 7, hence
            // the second redraw.
            refreshTransferRow(movieId);
            return;
        }
        // This test ends the round trip: the first pass finds no hash and queues the task, the
        // task stores the hash on the item and calls addUploadTask, and the second pass goes past
        // this block.
        if (movie->sha256.empty()) {
            auto* task = new Sha256Thread();
            task->addSha256Task(path, movieId);
            markUploadQueued(*movie, tr("Calculating Hash"));
            hashPool.start(task);
            refreshTransferRow(movieId);
            return;
        }
        // Must precede _startRequest, where the account builds its request.
        s3->setCachedSha256(QString::fromStdString(movie->sha256));
    }
    _startRequest(movieId);
}

// Relies on the checks in addUploadTask: the item and its account are used here without a test of
// their own.
void UploadController::_startRequest(unsigned int movieId) {
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    // The shared pointer keeps the account alive to the end of this method, even if the item is
    // given another one meanwhile.
    std::shared_ptr<FileTransferAccount> account = movie->fileTransferAccount;
    QString path = QString::fromStdString(movie->filePath);
    QNetworkReply* reply = account->setupNetworkRequest(networkManager, path);
    if (!reply) {
        // No request could be made: the item ends here, not on its last status for ever.
        QFile probe(path);
        // Opening the file tells the two causes apart: if it opens, the account is named as the
        // reason; if not, the file's own error text is used.
        const QString reason =
            probe.open(QIODevice::ReadOnly)
                ? QStringLiteral("the account could not make the request (is its region set?)")
                : QStringLiteral("the file could not be read: ") + probe.errorString();
        endTransfer(movieId, withReason(tr("Upload Error"), reason), true);
        {
            TransferPlaylistLock lock;
            movie->transferState = 7;
        }
        _log(movieId, QStringLiteral("Upload error: ") + reason);
        refreshTransferRow(movieId);
        return;
    }
    // The URL of a signed request carries its signature in the query: the log shows none.
    _log(movieId, QStringLiteral("Connecting for upload to ") + loggableUrl(reply->url()));
    {
        TransferPlaylistLock lock;
        // An item that needed no hashing was never marked as queued, and a repeated one may have
        // been ended before, so the starting fields are set here in any case.
        movie->transferStatusText = tr("Connecting");
        movie->transferStatusIsError = false;
        movie->transferProgress = 0;
        movie->uploading = true;
    }
    // The reply's only link to its item. It must be set before control returns to the event loop,
    // where the signals that need it are delivered.
    reply->setProperty("movieId", movieId);
    // Without this connection the item is not moved to state 2 during the upload, and a state 5
    // set on it is not noticed until the request ends.
    if (account->showProgressCurrentNetworkRequest()) {
        connect(reply, &QNetworkReply::uploadProgress, this, &UploadController::onUploadProgress);
    }
    connect(reply, &QNetworkReply::sslErrors, this, &UploadController::onSSLError);
    refreshTransferRow(movieId);
}

// Reaches request uploads only; a task on uploadPool is not touched. The mark is set before
// abort() because abort() can emit finished at once, and onUploadFinished reads it.
void UploadController::abortUploadTask(unsigned int movieId) {
    for (QNetworkReply* reply : networkManager->findChildren<QNetworkReply*>()) {
        // The isValid() test protects item 0: a reply without the property converts to 0 and would
        // otherwise match it.
        if (reply->property("movieId").toInt() == static_cast<int>(movieId) &&
            reply->property("movieId").isValid()) {
            reply->setProperty("manualAbort", 2);
            reply->abort();
        }
    }
}

// Mark 3 makes onUploadFinished return before it looks at the playlist, so nothing is written to
// items during shutdown. The replies are left to the manager that is their parent.
void UploadController::abortAllUploadTasksForShutdown() {
    abortedForShutdown = true;
    for (QNetworkReply* reply : networkManager->findChildren<QNetworkReply*>()) {
        reply->setProperty("manualAbort", 3);
        reply->abort();
    }
}

// Connected to uploadProgress, so bytesReceived holds the bytes sent so far. The reply comes from
// sender(), which is null when this is called directly rather than by a signal.
void UploadController::onUploadProgress(qint64 bytesReceived, qint64 bytesTotal) {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    const QVariant idValue = reply->property("movieId");
    // -1 stands for a missing id, since 0 is a valid one.
    const int id = idValue.isValid() ? idValue.toInt() : -1;
    PlaylistController* playlist = GetPlaylistController();
    int state = 0;
    {
        TransferPlaylistLock lock;
        if (id >= 0 && playlist->MovieIndexIsValid(static_cast<unsigned int>(id))) {
            state = playlist->GetMovie(static_cast<unsigned int>(id))->transferState;
        }
    }
    // State 5 on the item asks for a cancel: whoever sets it needs no access to the reply, as the
    // next progress signal aborts the request.
    if (state == 5) {
        reply->setProperty("manualAbort", 2);
        reply->abort();
        return;
    }
    // The item may have left the playlist during the upload; its progress is then dropped while
    // the request runs on.
    if (id < 0 || !playlist->MovieIndexIsValid(static_cast<unsigned int>(id))) {
        return;
    }
    {
        TransferPlaylistLock lock;
        Movie* movie = playlist->GetMovie(static_cast<unsigned int>(id));
        movie->transferState = 2;
        // A total of 0 or less (not known yet) gives no percentage.
        if (bytesTotal > 0) {
            // The fraction is cut off, not rounded: 2 of 3 bytes gives 66, 512 of 2048 gives 25.
            movie->transferProgress = static_cast<int>(static_cast<float>(bytesReceived) /
                                                       static_cast<float>(bytesTotal) * 100.0F);
        }
        if (!movie->transferStatusText.isEmpty()) {
            movie->transferStatusText.clear();
        }
    }
    refreshTransferRow(static_cast<unsigned int>(id));
}

// The order of the tests matters: shutdown first, then replies without an item, then failures
// (credentials, proxy, plain), and success last. Past the shutdown test each path releases the
// reply with deleteLater(), because the reply's own signal is still being handled here.
void UploadController::onUploadFinished(QNetworkReply* networkReply_) {
    QNetworkReply* reply = networkReply_;
    const QVariant idValue = reply->property("movieId");
    const int id = idValue.isValid() ? idValue.toInt() : -1;
    const int resubmit = reply->property("resubmit").toInt();
    const int manualAbort = reply->property("manualAbort").toInt();
    if (manualAbort == 3) {
        return;
    }
    if (id < 0) {
        reply->deleteLater();
        return;
    }
    const auto movieId = static_cast<unsigned int>(id);
    PlaylistController* playlist = GetPlaylistController();
    Movie* movie = playlist->GetMovie(movieId);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a 200 is an upload that arrived: a redirect or any other answer is a failure.
    const bool failed = reply->error() != QNetworkReply::NoError || status != 200;
    if (failed) {
        // Mark 1 is set by markRequestsForCredentials. The error is required as well, so a marked
        // request that succeeded all the same is handled as a success.
        if (reply->error() != QNetworkReply::NoError && manualAbort == 1) {
            if (movie && movie->fileTransferAccount) {
                // Result 1 starts the upload again, 2 parks the item with a status that is not an
                // error, and 0 ends it; other values leave the item as it is.
                switch (playlist->AuthenticateUploadTransfer(movieId, movie->fileTransferAccount)) {
                    case 1:
                        addUploadTask(movieId);
                        break;
                    case 2:
                        endTransfer(movieId, tr("Waiting Authentication"), false);
                        break;
                    case 0:
                        endTransfer(movieId, tr("Authentication Error"), true);
                        movie->transferState = 5;
                        // With the account gone, addUploadTask returns early for this item until
                        // an account is assigned again.
                        movie->fileTransferAccount.reset();
                        break;
                    default:
                        break;
                }
            }
        } else if (reply->error() != QNetworkReply::NoError && resubmit == 1) {
            // Set by answerProxyCredentials. The upload goes through addUploadTask again, so the
            // account builds a fresh request instead of reusing the aborted one.
            addUploadTask(movieId);
        } else {
            // The person and the log get different wordings. A redirect answer 302 carries no Qt
            // error, so the item shows "the server answered 302" and the log gets "HTTP 302".
            endTransfer(movieId,
                        withReason(tr("Upload Error"),
                                   reply->error() != QNetworkReply::NoError
                                       ? transferFailureReason(reply)
                                       : QStringLiteral("the server answered %1").arg(status)),
                        true);
            const QString reason = reply->error() != QNetworkReply::NoError
                                       ? transferErrorText(reply)
                                       : QStringLiteral("HTTP %1").arg(status);
            _log(movieId, QStringLiteral("Upload error: ") + reason);
            TransferPlaylistLock lock;
            movie->transferState = 7;
        }
        refreshTransferRow(movieId);
        reply->deleteLater();
        return;
    }
    std::shared_ptr<FileTransferAccount> account;
    bool stillUploading = false;
    {
        TransferPlaylistLock lock;
        account = movie ? movie->fileTransferAccount : nullptr;
        if (account) {
            // The account decides whether this reply was the last one: while it leaves `uploading`
            // set, the ending below is skipped and only the row is redrawn.
            account->networkRequestComplete(*movie, reply);
            stillUploading = movie->uploading;
        }
    }
    if (!account) {
        reply->deleteLater();
        return;
    }
    if (!stillUploading) {
        {
            TransferPlaylistLock lock;
            // Done before the account is sent, so that the session receives the new url.
            account->url = QUrl(account->getUrlForVexa(), QUrl::TolerantMode);
        }
        Vexa* vexa = GetVexa();
        if (vexa && vexa->inSession) {
            vexa->SendFileTransferAccount(movieId, account);
        }
        // A mark of 2 gets this far only when the request was answered with 200 despite the abort;
        // the item then ends in state 5 instead of 6.
        const QString outcome = manualAbort == 2 ? tr("Aborted") : tr("Upload complete");
        {
            TransferPlaylistLock lock;
            movie->transferProgress = 100;
            movie->transferStatusText = outcome;
            movie->transferStatusIsError = true;
            movie->transferState = manualAbort == 2 ? 5 : 6;
        }
        _log(movieId, outcome);
    }
    refreshTransferRow(movieId);
    reply->deleteLater();
}

// The authenticator is deliberately left empty: Qt then fails the request with an authentication
// error, and the mark set here leads onUploadFinished to AuthenticateUploadTransfer.
void UploadController::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* auth) {
    (void)auth;
    markRequestsForCredentials(networkManager, reply);
}

void UploadController::onProxyAuthenticationRequired(const QNetworkProxy& proxy,
                                                     QAuthenticator* authenticator) {
    (void)proxy;
    // proxyPrompt is read at each call, so a prompt assigned after construction takes effect.
    answerProxyCredentials(networkManager, proxyPrompt, authenticator);
}

// Only logs. As ignoreSslErrors() is not called, Qt fails the request and onUploadFinished reports
// the reason.
void UploadController::onSSLError(const QList<QSslError>& errors) {
    qDebug() << "Upload TLS errors:" << errors;
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    const unsigned int movieId = reply->property("movieId").toUInt();
    _log(movieId, QStringLiteral("Upload SSL Errors:"));
    for (const QSslError& error : errors) {
        _log(movieId, error.errorString());
    }
}

// Call before the task is handed to the pool: run() reads both fields on the worker thread without
// a lock.
void Sha256Thread::addSha256Task(const QString& filePath_, unsigned int movieId_) {
    filePath = filePath_;
    movieId = movieId_;
}

void Sha256Thread::run() {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        error();
        return;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the device to its end in pieces, so the file is not held in memory whole; false means
    // that a read failed.
    if (!hash.addData(&file)) {
        error();
        return;
    }
    file.close();
    sha256 = QString::fromLatin1(hash.result().toHex());
    // Copied into locals because the pool deletes the task after run(), possibly before the lambda
    // is called.
    const unsigned int id = movieId;
    const QString digest = sha256;
    // The application object as context makes the lambda run on its thread; a timer bound to this
    // pool thread would have no event loop to fire in.
    QTimer::singleShot(1, QCoreApplication::instance(), [id, digest] {
        PlaylistController* playlist = GetPlaylistController();
        if (!playlist->MovieIndexIsValid(id)) {
            return;
        }
        {
            TransferPlaylistLock lock;
            // Must be stored before addUploadTask runs, which would otherwise find no hash and
            // queue the hashing again.
            playlist->GetMovie(id)->sha256 = digest.toStdString();
        }
        GetUploadController()->addUploadTask(id);
    });
    QThread::msleep(100);
}

// Called from run() on the worker thread, so it posts the ending to the application's thread in
// the same way, with only the id captured.
void Sha256Thread::error() {
    const unsigned int id = movieId;
    QTimer::singleShot(1, QCoreApplication::instance(), [id] {
        PlaylistController* playlist = GetPlaylistController();
        if (!playlist->MovieIndexIsValid(id)) {
            return;
        }
        UploadController* controller = GetUploadController();
        controller->endTransfer(id, TranslationStrings::UploadHashError(), true);
        {
            TransferPlaylistLock lock;
            playlist->GetMovie(id)->transferState = 7;
        }
        refreshTransferRow(id);
    });
}
