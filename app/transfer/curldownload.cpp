/*
 * Downloads one playlist item into a file with a blocking libcurl transfer, encrypting each chunk
 * when the account asks for it. run copies what it needs under the playlist lock and starts the
 * transfer; meanwhile writefunc creates and fills the file, and progressCallbackDownload handles
 * pausing, aborting and progress. The callbacks leave flags and a reason in the object, from which
 * run picks the ending: hand the file over, ask for credentials, report an abort or report an
 * error.
 */
#include "app/transfer/curldownload.h"
#include "app/orvane/orvanehelper.h"

#include "app/core/filetransferaccount.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/transfer/curlframe.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferendings.h"

#include <QCoreApplication>
#include <QFile>
#include <QRecursiveMutex>

#include <curl/curl.h>

QRecursiveMutex* CurlDownload::curlDownloadMutex = nullptr;

namespace {

//! The item's account still there: an aborted or removed item stops the transfer.
bool movieGoneOrAborted(unsigned int movieId) {
    PlaylistController* playlist = GetPlaylistController();
    if (!playlist->MovieIndexIsValid(movieId)) {
        return true;
    }
    return CurlDownload::getTransferStatus(movieId) == 5;
}

} // namespace

CurlDownload::CurlDownload(unsigned int movieId_)
    : movieId(movieId_) {
    // Recursive, so that one callback may be entered from inside another on the same thread:
    // libcurl can deliver held-back data to the write callback while a paused transfer is being
    // resumed.
    static QRecursiveMutex* mutex = new QRecursiveMutex();
    curlDownloadMutex = mutex;
}

CurlDownload::~CurlDownload() = default;

int CurlDownload::getTransferStatus(unsigned int movieId) {
    return curlframe::transferStateOf(movieId, 0);
}

void CurlDownload::setTransferStatus(unsigned int movieId, int state) {
    curlframe::postTransferState(movieId, state);
}

void CurlDownload::endTransfer(unsigned int movieId, const QString& text, bool final) {
    curlframe::postTransferEnd(movieId, curlframe::Direction::Download, text, final);
}

void CurlDownload::_updateProgress() {
    curlframe::postTransferProgress(movieId, bytesNow, bytesTotal);
}

void CurlDownload::_log(const QString& text) {
    curlframe::logTransferLine(text, _logging);
}

int CurlDownload::debugOut(void*, int type, char* data, size_t size, void* worker) {
    if (type > CURLINFO_HEADER_OUT) {
        return 0;
    }
    QMutexLocker lock(curlDownloadMutex);
    static_cast<CurlDownload*>(worker)->_log(curlframe::debugText(type, data, size));
    return 0;
}

size_t CurlDownload::writefunc(void* data, size_t size, size_t nmemb, void* block) {
    QMutexLocker lock(curlDownloadMutex);
    auto* self = static_cast<CurlDownload*>(block)->owner;
    const size_t n = size * nmemb;
    // Asked for every chunk. Returning 0 makes libcurl stop with a write error, and the flag lets
    // run tell this from a real one; a removed item counts as aborted too.
    if (movieGoneOrAborted(self->movieId)) {
        self->_abortedByUser = true;
        return 0;
    }
    // The file is made with the first chunk, not before the transfer, so a login refused before
    // any data arrives leaves no file behind.
    if (!self->outputFile) {
        PlaylistController* playlist = GetPlaylistController();
        // Held from the validity check through the use of the item, so that it cannot be removed
        // in between.
        playlist->Lock();
        QFile* file = nullptr;
        DownloadController* controller = DownloadController::live();
        if (controller && playlist->MovieIndexIsValid(self->movieId)) {
            file = controller->getFileDownload(*playlist->GetMovie(self->movieId), QString());
        }
        playlist->UnLock();
        if (!file) {
            self->_writeFailed = true;
            self->_writeReason = QStringLiteral("the file could not be made");
            return 0;
        }
        self->outputFile.reset(file);
    }
    qint64 written = 0;
    if (self->encryptWhileWriting) {
        // From libcurl's buffer straight into one kept for the run.
        if (self->_encrypted.size() < static_cast<qsizetype>(n)) {
            // The buffer only grows. After a chunk of 16384 bytes, one of 4096 uses just its
            // start, which is why the write below takes its length from n and not from the
            // buffer's size.
            self->_encrypted.resize(static_cast<qsizetype>(n));
        }
        const long count = self->_encrypter.EncryptBufferSequential(
            static_cast<char*>(data), static_cast<unsigned long>(n), self->_encrypted.data());
        // An encrypted count other than n becomes -1, which never equals n and so ends in the
        // failure check below.
        written =
            count == static_cast<long>(n)
                ? self->outputFile->write(self->_encrypted.constData(), static_cast<qint64>(n))
                : -1;
    } else {
        written = self->outputFile->write(static_cast<const char*>(data), static_cast<qint64>(n));
    }
    // A short write is a failure as well, such as 10000 of 16384 bytes. The reason is taken now,
    // while the file object that knows it is still open.
    if (written != static_cast<qint64>(n)) {
        self->_writeFailed = true;
        self->_writeReason = fileWriteFailureReason(self->outputFile.get());
        return 0;
    }
    return n;
}

int CurlDownload::progressCallbackDownload(void* block, qint64 dltotal, qint64 dlnow, qint64,
                                           qint64) {
    // libcurl passes 0 while it does not know the size. The item's state is not looked at then,
    // and an abort is noticed by writefunc at the next chunk.
    if (dltotal == 0) {
        return 0;
    }
    QMutexLocker lock(curlDownloadMutex);
    auto* self = static_cast<CurlDownload*>(block)->owner;
    if (!GetPlaylistController()->MovieIndexIsValid(self->movieId)) {
        return -1;
    }
    const int state = getTransferStatus(self->movieId);
    if (state == 5) {
        self->_abortedByUser = true;
        // Any nonzero value makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
        return -1;
    }
    curlframe::followPauseState(self->curlHandle, self->paused, state);
    self->bytesNow = static_cast<quint64>(dlnow);
    self->bytesTotal = static_cast<quint64>(dltotal);
    // The counts are stored on each call that gets here, but posted only when due, which spares
    // the GUI thread a message per callback.
    if (curlframe::progressDue(self->nextProgressTime)) {
        self->_updateProgress();
    }
    return 0;
}

void CurlDownload::run() {
    PlaylistController* playlist = GetPlaylistController();
    QUrl url;
    curlframe::Login login;
    playlist->Lock();
    Movie* movie = playlist->GetMovie(movieId);
    // This shared pointer keeps the account alive for the rest of run, even if the item is removed
    // once the lock is released.
    std::shared_ptr<FileTransferAccount> account = movie->fileTransferAccount;
    if (!account) {
        playlist->UnLock();
        return;
    }
    // Everything the transfer needs is taken now: the GUI thread may change the account.
    account->encrypter.Reset();
    // Copied after the reset, so that a new try does not continue from where an earlier one left
    // the encryption.
    _encrypter = account->encrypter;
    // A tracking-service component is fetched with the user's credentials, which the item
    // itself never holds.
    url = OrvaneAuthorisedUrl(account->url);
    login.user = account->sessionUserName;
    login.password = account->sessionPassword;
    // The session's name and password are the default; for an FTP account the whole login is
    // replaced.
    if (const auto* ftp = dynamic_cast<const FTPFileTransferAccount*>(account.get())) {
        login = curlframe::ftpLogin(*ftp, url);
    }
    _logging = account->loggingEnabled();
    owner = this;
    nextProgressTime = std::time(nullptr) + 1;
    encryptWhileWriting = account->encryptFileOnSave;
    bytesNow = 0;
    playlist->UnLock();

    CURL* curl = curl_easy_init();
    if (!curl) {
        return;
    }
    curlHandle = curl;
    _host = url.host();
    curlframe::setAccountOptions(curl, url, login, _logging, &CurlDownload::debugOut, this, &_host,
                                 [this](const QString& line) { _log(line); });
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // A fourth redirect fails the transfer.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    // libcurl leaves progress reporting off by default; without this the callback would not run
    // and a pause would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlDownload::progressCallbackDownload);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlDownload::writefunc);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    // Asks for a receive buffer of 512 KiB (512 * 1024 bytes). libcurl treats this as a request,
    // so writefunc must accept chunks of other sizes.
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 524288L);
    curlframe::setProxyOptions(curl);
    QByteArray lastReply;
    if (!login.ssh) {
        curlframe::collectReplies(curl, &lastReply);
    }
    // The lock was released above, so the item may have been removed since. Nothing is posted for
    // it then; only the handle is freed.
    if (!playlist->MovieIndexIsValid(movieId)) {
        curl_easy_cleanup(curl);
        curlHandle = nullptr;
        return;
    }
    setTransferStatus(movieId, 3);
    const CURLcode result = curl_easy_perform(curl);
    bool closedCleanly = false;
    QString fileName;
    if (result == CURLE_OK && outputFile) {
        fileName = outputFile->fileName();
        // QFile buffers its writes, so a full disk may show only here, after every chunk was
        // accepted. Flush and close must both succeed before the file counts as complete.
        closedCleanly = outputFile->flush();
        outputFile->close();
        closedCleanly = closedCleanly && outputFile->error() == QFile::NoError;
        if (!closedCleanly) {
            // Read before the reset below destroys the file object.
            _writeReason = fileWriteFailureReason(outputFile.get());
        }
        outputFile.reset();
        if (!closedCleanly) {
            QFile::remove(fileName);
        }
    } else {
        // Not the whole file: a try after the credentials writes one of its own.
        discardUnfinishedDownload(outputFile.release());
    }
    // The posted functions take this copy, as the object itself may be gone when they run.
    const unsigned int id = movieId;
    if (closedCleanly) {
        // The file goes to the controller that ran the transfer, never to a later one.
        DownloadController* controller = DownloadController::live();
        curlframe::postToGui([id, fileName, controller] {
            // Compared again on the GUI thread, because the controller may have been destroyed
            // meanwhile; the pointer is used only when it is still the live one.
            if (controller && DownloadController::live() == controller) {
                controller->addSetupMovieTask(id, fileName);
            }
        });
    } else if (result == CURLE_LOGIN_DENIED) {
        curlframe::CredentialsPath path;
        // These functions capture nothing and get the item as an argument, so they do not depend
        // on this object still existing.
        path.ask = [](unsigned int item, std::shared_ptr<FileTransferAccount> account) {
            return GetPlaylistController()->AuthenticateDownloadTransfer(item, account);
        };
        path.retry = [](unsigned int item) { GetDownloadController()->addDownloadTask(item); };
        path.end = [](unsigned int item, const QString& text, bool final) {
            GetDownloadController()->endTransfer(item, text, final);
        };
        path.waiting = tr("Waiting Authentication");
        path.refused = tr("Authentication Error");
        curlframe::postCredentialsPath(id, std::move(path));
    } else if (_abortedByUser) {
        endTransfer(movieId, tr("Aborted"), true);
        setTransferStatus(movieId, 5);
    } else {
        // The row says why; the log keeps libcurl's own words.
        curlframe::FtpRefusal refusal;
        refusal.lastReply = lastReply;
        // Captures locals by reference, so it may be called only before run returns.
        refusal.fileExists = [&] { return curlframe::ftpFileExists(url, login, &_host); };
        // CURLE_OK gets here when the transfer succeeded but the file did not, so the reason is
        // the file's. Otherwise libcurl's result is explained, with the FTP details added for
        // "ftp" and "ftps" addresses but not for "sftp", which does not start with "ftp".
        const QString reason = result == CURLE_OK
                                   ? _writeReason
                                   : curlframe::failureReason(curl, result, login.ssh, _writeReason,
                                                              url.scheme().startsWith("ftp")
                                                                  ? refusal
                                                                  : curlframe::FtpRefusal());
        endTransfer(movieId, withReason(tr("Download Error"), reason), true);
        _log(QString::fromUtf8(curl_easy_strerror(result)));
        setTransferStatus(movieId, 7);
    }
    // Comes after the branches because failureReason still takes the handle.
    curl_easy_cleanup(curl);
    curlHandle = nullptr;
}
