#include "app/playlist/playlistcontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/core/platform.h"
#include "app/core/workrecord.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/thumbnailworkers.h"
#include "app/playlist/playlisthooks.h"
#include "app/playlist/playlistneighbours.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>

void PlaylistController::IntegrationTimeoutUpdate() {
    UpdateIntegrationFiles(true);
}

void PlaylistController::UpdateIntegrationFiles(bool) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    callHook(GetPlaylistHooks().checkAndRefreshAuthToken);
}

void PlaylistController::UpdateAutoSaveTimer() {
    delete autoSaveTimer;
    autoSaveTimer = new QTimer(this);
    connect(autoSaveTimer, &QTimer::timeout, this, &PlaylistController::AutoSaveTimeout);
    // The preferences offer 1 minute at least; a hand-edited 0 (or less) would make the timer
    // fire on every pass of the event loop.
    const int minutes = std::max(1, GetApplicationState()->autoSaveInterval);
    autoSaveTimer->start(minutes * 60000);
}

void PlaylistController::AutoSaveTimeout() {
    const int mode = GetApplicationState()->autoSaveMode;
    if (0 == mode || !HasLocalFiles() || (2 == mode && !GetVexa()->inSession)) {
        return;
    }
    const QByteArray text = GetVexaController()->SaveSessionToText();
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Md5);
    if (digest == lastAutoSaveDigest) {
        return;
    }
    const VexaController::WorkAside aside = GetVexaController()->SaveWorkAside(text);
    if (!aside.refusedFolder.isEmpty() && !autoSaveFailureTold) {
        // Once a run: the person learns that the auto-save folder does not take the work.
        autoSaveFailureTold = true;
        playlistneighbours::autoSaveRefused(aside.refusedFolder, aside.refusedReason,
                                            aside.written ? aside.path : QString());
    }
    if (!aside.written) {
        // Not remembered: the next tick tries again.
        return;
    }
    const QString path = aside.path;
    // Kept in the run's own folder instead, the next tick tries the auto-save folder again.
    if (aside.refusedFolder.isEmpty()) {
        lastAutoSaveDigest = digest;
    }
    // A run that ends without its own close offers this file back at the next start, unless
    // it holds only what a session file of the user's holds already.
    if (digest.toHex() == GetApplicationState()->sessionDigest) {
        workrecord::noteWork(QString(), QDateTime());
    } else {
        workrecord::noteWork(path, QDateTime::currentDateTime());
    }
}

void PlaylistController::AddThumbnailTask(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (findMovie(id)) {
        thumbnailTasks.push_back(id);
    }
}

void PlaylistController::AddThumbnailTaskFirst(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (findMovie(id)) {
        thumbnailTasks.push_front(id);
        ThumbnailGenTimeOut();
    }
}

std::vector<unsigned int> PlaylistController::GetThumbnailTasks() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return std::vector<unsigned int>(thumbnailTasks.begin(), thumbnailTasks.end());
}

void PlaylistController::ThumbnailGenTimeOut() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The thumbnail of an item opens it a second time: not while an item being loaded waits
    // for its first frame.
    const MediaController* media = MediaController::instance.get();
    if (thumbnailTasks.empty() || (media && media->ThumbnailsWaitForFirstFrame())) {
        return;
    }
    startThumbnails();
}

void PlaylistController::startThumbnails() {
    if (!thumbnailWorkers) {
        thumbnailWorkers = std::make_unique<ThumbnailWorkers>(
            ThumbnailWorkers::threadCountFor(QThread::idealThreadCount()));
    }
    // Movies, pictures and sequences of files are decoded and drawn on the workers, as many at
    // once as there are workers; what only the GUI thread can draw (PDF pages, encrypted media,
    // a sequence item's copy of its first member's thumbnail) is drawn here, one per tick.
    while (!thumbnailTasks.empty() &&
           thumbnailWorkers->pending() < std::max(1, thumbnailWorkers->threadCount())) {
        const unsigned int id = thumbnailTasks.front();
        thumbnailTasks.pop_front();
        Movie* movie = findMovie(id);
        if (!movie || thumbnailsInFlight.count(id) != 0) {
            continue;
        }
        const bool onWorker =
            thumbnailWorkers->threadCount() > 0 && !movie->filePath.empty() &&
            !movie->downloading && movie->thumbnail.isNull() && movie->sequenceMembers.empty() &&
            movie->sequenceMembersHashes.empty() && !movie->ContainsEncryptedMedia();
        MediaController::ThumbnailWork work;
        if (!onWorker || !MediaController::PrepareThumbnail(id, -1, 256, 144, work) || work.pdf) {
            // A thumbnail made meanwhile by the load of the item is shown as well.
            const bool rendered = RenderThumbnailForMovie(id);
            if (rendered || !findMovie(id)->thumbnail.isNull()) {
                scheduleThumbnailRefresh();
            }
            return;
        }
        thumbnailsInFlight.insert(id);
        thumbnailWorkers->run([this, work = std::move(work)]() mutable {
            MediaController::RenderThumbnail(work);
            QMetaObject::invokeMethod(
                this,
                [this, work = std::move(work)] {
                    std::lock_guard<std::recursive_mutex> lock(mutex);
                    const unsigned int id = work.args.movieId;
                    thumbnailsInFlight.erase(id);
                    // The item may have gone, or been pointed at another file, or have a
                    // thumbnail from its load meanwhile.
                    Movie* movie = findMovie(id);
                    if (movie && movie->filePath == work.args.path && movie->thumbnail.isNull()) {
                        const QImage image = MediaController::ApplyThumbnail(work);
                        movie = findMovie(id);
                        if (movie && !image.isNull()) {
                            movie->thumbnail = image;
                            movie->cachedThumbnails.clear();
                            scheduleThumbnailRefresh();
                        }
                    }
                    // The next queued item starts at once, not on the next tick.
                    ThumbnailGenTimeOut();
                    if (thumbnailTasks.empty() && thumbnailsInFlight.empty()) {
                        // The decoders of many thumbnails, on several threads, leave their
                        // freed buffers spread over the allocator's per-thread pools: handed
                        // back to the system once the queue is done.
                        releaseFreedMemory();
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

void PlaylistController::scheduleThumbnailRefresh() {
    if (thumbnailRefreshPending) {
        return;
    }
    thumbnailRefreshPending = true;
    QTimer::singleShot(1000, this, [this] {
        thumbnailRefreshPending = false;
        playlistneighbours::refreshPlaylistContents();
    });
}

bool PlaylistController::RenderThumbnailForMovie(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Movie* movie = findMovie(id);
    if (!movie || movie->filePath.empty() || movie->downloading || !movie->thumbnail.isNull()) {
        return false;
    }
    movie->GenerateThumbnail();
    return !movie->thumbnail.isNull();
}

// Credentials typed during the run.

namespace {

int portOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const int fallback = "https" == scheme || "wss" == scheme ? 443
                         : "http" == scheme || "ws" == scheme ? 80
                         : "ftp" == scheme                    ? 21
                         : "ftps" == scheme                   ? 990
                         : "sftp" == scheme                   ? 22
                                                              : -1;
    return url.port(fallback);
}

} // namespace

void PlaylistController::AddPasswordAndUserNameToTempStore(const UserNamePasswordRecord& record,
                                                           const QUrl& url) {
    tempCredentials[CredentialKey(url.scheme().toLower(), url.host(QUrl::FullyDecoded), portOf(url),
                                  record.userName)] = record;
}

bool PlaylistController::GetPasswordAndUserNameFromTempStore(UserNamePasswordRecord& record,
                                                             const QUrl& url) {
    // Keyed by scheme as well as host and port, so credentials typed for a TLS connection are
    // never offered to a plain one of the same host.
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyDecoded);
    const int port = portOf(url);
    const QString user = url.userName(QUrl::FullyDecoded);
    for (const auto& [key, value] : tempCredentials) {
        if (std::get<0>(key) == scheme && std::get<1>(key) == host && std::get<2>(key) == port &&
            (user.isEmpty() || std::get<3>(key) == user)) {
            record = value;
            return true;
        }
    }
    return false;
}

bool PlaylistController::applyStoredCredentials(
    const std::shared_ptr<FileTransferAccount>& account) {
    // A peer's account is never handed remembered credentials unasked: the prompt asks.
    if (account->authenticationAttempts > 0 || account->fromPeer) {
        return false;
    }
    ++account->authenticationAttempts;
    UserNamePasswordRecord record;
    if (!GetPasswordAndUserNameFromTempStore(record, account->credentialsUrl())) {
        return false;
    }
    account->sessionUserName = record.userName;
    account->sessionPassword = record.password;
    return true;
}

int PlaylistController::authenticate(unsigned int movieId,
                                     std::shared_ptr<FileTransferAccount> account,
                                     TransferAuthPrompt* prompt) {
    if (!account) {
        return 0;
    }
    if (applyStoredCredentials(account)) {
        return 1;
    }
    if (!prompt) {
        return 0;
    }
    if (prompt->isVisible()) {
        if (!prompt->compareAccountToDisplayedAccont(account)) {
            return 0;
        }
        prompt->updateDetails(movieId, account, false);
        return 2;
    }
    prompt->updateDetails(movieId, account, true);
    prompt->show();
    return 2;
}

int PlaylistController::AuthenticateDownloadTransfer(unsigned int movieId,
                                                     std::shared_ptr<FileTransferAccount> account) {
    return authenticate(movieId, std::move(account), playlistneighbours::downloadAuthPrompt());
}

int PlaylistController::AuthenticateUploadTransfer(unsigned int movieId,
                                                   std::shared_ptr<FileTransferAccount> account) {
    return authenticate(movieId, std::move(account), playlistneighbours::uploadAuthPrompt());
}

int PlaylistController::AuthenticateRemoveBrowser() {
    std::shared_ptr<FileTransferAccount> account = playlistneighbours::browsedAccount();
    if (account && applyStoredCredentials(account)) {
        return 1;
    }
    playlistneighbours::showBrowseAuthPrompt();
    return 2;
}

void PlaylistController::RelocateMovie(Movie& movie, std::string& url) {
    if (movie.uploading) {
        return;
    }
    QUrl parsed = QUrl::fromUserInput(QString::fromStdString(url));
    movie.SetUrlInFileTransferAccount(parsed);
    if (movie.filePath.empty() && parsed.isValid() &&
        (parsed.scheme() == "http" || parsed.scheme() == "https") && !movie.downloading) {
        playlistneighbours::addDownloadTask(movie.id);
    }
    Vexa* vexa = GetVexa();
    if (movie.fileTransferAccount && movie.fileTransferAccount->encryptFileOnSave) {
        if (vexa->inSession) {
            vexa->SendFileTransferAccount(movie.id, movie.fileTransferAccount);
        }
        return;
    }
    movie.sourceFilePath = url;
    if (vexa->inSession) {
        vexa->SendFileTransferAccountRelocateLegacyV2(movie.id, movie.fileTransferAccount);
    }
}
