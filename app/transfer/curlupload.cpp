/*
 * Uploads one item's file with a single blocking libcurl transfer and reports how it ended. `run`
 * copies the path, URL and login under the playlist lock, releases it, and lets libcurl call back:
 * `readfunc` supplies the file's bytes, and `progressCallbackUpload` follows the item's state and
 * posts progress. The callbacks share one mutex across all uploads and find the worker through
 * `owner`, which is set before the transfer starts. The result code then selects one of three
 * endings: success, a question for new credentials, or an error. Work for the GUI thread is posted
 * with the item's id and not the worker, which may be gone by then.
 */
#include "app/transfer/curlupload.h"

#include "app/core/filetransferaccount.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/transfer/curlframe.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferendings.h"
#include "app/transfer/uploadcontroller.h"

#include <QFile>
#include <QFileInfo>
#include <QRecursiveMutex>

#include <curl/curl.h>

QRecursiveMutex* CurlUpload::curlUploadMutex = nullptr;

CurlUpload::CurlUpload(unsigned int movieId_)
    : movieId(movieId_) {
    // A static local is initialised once even when constructors race, so all uploads get the same
    // mutex.
    static QRecursiveMutex* mutex = new QRecursiveMutex();
    curlUploadMutex = mutex;
}

CurlUpload::~CurlUpload() = default;

int CurlUpload::getTransferStatus(unsigned int movieId) {
    return curlframe::transferStateOf(movieId, 5);
}

void CurlUpload::setTransferStatus(unsigned int movieId, int state) {
    curlframe::postTransferState(movieId, state);
}

void CurlUpload::endTransfer(unsigned int movieId, const QString& text, bool final) {
    curlframe::postTransferEnd(movieId, curlframe::Direction::Upload, text, final);
}

void CurlUpload::_updateProgress() {
    curlframe::postTransferProgress(movieId, bytesNow, static_cast<quint64>(bytesTotal));
}

void CurlUpload::_log(const QString& text) {
    curlframe::logTransferLine(text, _logging);
}

int CurlUpload::debugOut(void*, int type, char* data, size_t size, void* worker) {
    if (type > CURLINFO_HEADER_OUT) {
        return 0;
    }
    QMutexLocker lock(curlUploadMutex);
    auto* self = static_cast<CurlUpload*>(worker);
    // The item can leave the playlist while its transfer runs; its debug lines are then dropped.
    // The return value stays 0, as libcurl requires of a debug callback.
    if (!GetPlaylistController()->MovieIndexIsValid(self->movieId)) {
        return 0;
    }
    self->_log(curlframe::debugText(type, data, size));
    return 0;
}

size_t CurlUpload::readfunc(char* buffer, size_t size, size_t nitems, void* block) {
    QMutexLocker lock(curlUploadMutex);
    auto* self = static_cast<CurlUpload*>(block)->owner;
    // State 5 is tested here as well as in the progress callback, so an abort takes effect at
    // whichever of the two libcurl calls next.
    if (!self->inputFile || self->inputFile->error() != QFile::NoError ||
        getTransferStatus(self->movieId) == 5) {
        return CURL_READFUNC_ABORT;
    }
    const qint64 count = self->inputFile->read(buffer, static_cast<qint64>(size * nitems));
    // `read` gives -1 on failure, which would turn into a huge size if cast. A count of 0 is
    // passed on and tells libcurl that the file has ended.
    if (count < 0) {
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(count);
}

size_t CurlUpload::discardfunc(void*, size_t size, size_t nmemb, void*) {
    QMutexLocker lock(curlUploadMutex);
    return size * nmemb;
}

int CurlUpload::progressCallbackUpload(void* block, qint64, qint64, qint64, qint64 ulnow) {
    QMutexLocker lock(curlUploadMutex);
    auto* self = static_cast<CurlUpload*>(block)->owner;
    const int state = getTransferStatus(self->movieId);
    // A nonzero return makes libcurl abort the transfer. This comes before the pause handling, so
    // a paused upload can be aborted too.
    if (state == 5) {
        return -1;
    }
    // libcurl goes on calling the progress callback while a transfer is paused, when `readfunc` is
    // no longer called, so this is where a resume can be noticed.
    curlframe::followPauseState(self->curlHandle, self->paused, state);
    self->bytesNow = static_cast<quint64>(ulnow);
    if (curlframe::progressDue(self->nextProgressTime)) {
        self->_updateProgress();
    }
    return 0;
}

void CurlUpload::run() {
    PlaylistController* playlist = GetPlaylistController();
    QUrl url;
    QString filePath;
    curlframe::Login login;
    {
        // The lock covers only this block. Holding it through the transfer would block the other
        // users of the playlist until the upload ended.
        TransferPlaylistLock lock;
        if (!playlist->MovieIndexIsValid(movieId)) {
            return;
        }
        Movie* movie = playlist->GetMovie(movieId);
        // The cast gives null for an item without an account as well as for an account of another
        // kind.
        auto* ftp = dynamic_cast<FTPFileTransferAccount*>(movie->fileTransferAccount.get());
        if (!ftp) {
            return;
        }
        filePath = QString::fromStdString(movie->filePath);
        if (ftp->makeUrlString(filePath).isEmpty()) {
            return;
        }
        // Everything the transfer needs is taken now: the GUI thread may change the account.
        url = ftp->url;
        login = curlframe::ftpLogin(*ftp, url);
        _logging = ftp->loggingEnabled();
    }
    inputFile = std::make_unique<QFile>(filePath);
    if (!inputFile->open(QIODevice::ReadOnly)) {
        inputFile.reset();
        return;
    }
    bytesNow = 0;
    bytesTotal = QFileInfo(filePath).size();
    // The callbacks go through `owner` without a null test, so it has to be set before the
    // transfer.
    owner = this;
    nextProgressTime = std::time(nullptr) + 1;
    CURL* curl = curl_easy_init();
    curlHandle = curl;
    // Kept in a member because its address is handed to `setAccountOptions` and must stay valid
    // while the handle is used.
    _host = url.host();
    // Stands when no handle could be made, so that case takes the general error branch below.
    CURLcode result = CURLE_FAILED_INIT;
    if (curl) {
        curlframe::setAccountOptions(curl, url, login, _logging, &CurlUpload::debugOut, this,
                                     &_host, [this](const QString& line) { _log(line); });
        curl_easy_setopt(curl, CURLOPT_APPEND, 0L);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlUpload::discardfunc);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlUpload::progressCallbackUpload);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &CurlUpload::readfunc);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytesTotal));
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS,
                         static_cast<long>(CURLFTP_CREATE_DIR));
        // 524288 is 512 * 1024: `readfunc` can be asked for up to 512 KiB at a time.
        curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 524288L);
        curlframe::setProxyOptions(curl);
        setTransferStatus(movieId, 2);
        result = curl_easy_perform(curl);
    }
    const unsigned int id = movieId;
    if (result == CURLE_OK) {
        endTransfer(id, tr("Upload complete"), true);
        curlframe::postToGui([id] {
            PlaylistController* playlist = GetPlaylistController();
            std::shared_ptr<FileTransferAccount> account;
            {
                TransferPlaylistLock lock;
                // Checked again because the item may have been removed between the post and this
                // call.
                if (!playlist->MovieIndexIsValid(id)) {
                    return;
                }
                Movie* movie = playlist->GetMovie(id);
                movie->transferState = 6;
                // The shared pointer keeps the account alive after the lock is released, so the
                // session is sent to without holding it.
                account = movie->fileTransferAccount;
                if (!account) {
                    return;
                }
                account->url = QUrl(account->getUrlForVexa(), QUrl::TolerantMode);
            }
            Vexa* vexa = GetVexa();
            if (vexa && vexa->inSession) {
                vexa->SendFileTransferAccount(id, account);
            }
        });
    } else if (result == CURLE_LOGIN_DENIED) {
        // A refused login is no final error yet: the path carries the question, the retry, which
        // queues a new upload task, and the ending. Its lambdas capture nothing and reach the
        // controllers when called.
        curlframe::CredentialsPath path;
        path.ask = [](unsigned int item, std::shared_ptr<FileTransferAccount> account) {
            return GetPlaylistController()->AuthenticateUploadTransfer(item, account);
        };
        path.retry = [](unsigned int item) { GetUploadController()->addUploadTask(item); };
        path.end = [](unsigned int item, const QString& text, bool final) {
            GetUploadController()->endTransfer(item, text, final);
        };
        path.waiting = tr("Waiting Authentication");
        path.refused = tr("Authentication Error");
        curlframe::postCredentialsPath(id, std::move(path));
    } else {
        // The row says why; the log keeps libcurl's own words.
        endTransfer(
            id, withReason(tr("Upload Error"), curlframe::failureReason(curl, result, login.ssh)),
            true);
        _log(QString::fromUtf8(curl_easy_strerror(result)));
        setTransferStatus(id, 7);
    }
    inputFile.reset();
    if (curl) {
        curl_easy_cleanup(curl);
    }
    curlHandle = nullptr;
}
