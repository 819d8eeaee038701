#include "app/transfer/curlupload.h"

#include "app/core/filelog.h"
#include "app/core/filetransferaccount.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/transfer/curlframe.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferendings.h"
#include "app/transfer/uploadcontroller.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRecursiveMutex>

#include <curl/curl.h>

QRecursiveMutex* CurlUpload::curlUploadMutex = nullptr;

CurlUpload::CurlUpload(unsigned int movieId_)
    : movieId(movieId_) {
    static QRecursiveMutex* mutex = new QRecursiveMutex();
    curlUploadMutex = mutex;
}

CurlUpload::~CurlUpload() = default;

int CurlUpload::getTransferStatus(unsigned int movieId) {
    TransferPlaylistLock lock;
    PlaylistController* playlist = GetPlaylistController();
    return playlist->MovieIndexIsValid(movieId) ? playlist->GetMovie(movieId)->transferState : 5;
}

void CurlUpload::setTransferStatus(unsigned int movieId, int state) {
    curlframe::postToGui([movieId, state] {
        PlaylistController* playlist = GetPlaylistController();
        {
            TransferPlaylistLock lock;
            if (!playlist->MovieIndexIsValid(movieId)) {
                return;
            }
            playlist->GetMovie(movieId)->transferState = state;
        }
        refreshTransferRow(movieId);
    });
}

void CurlUpload::endTransfer(unsigned int movieId, const QString& text, bool final) {
    curlframe::postToGui([movieId, text, final] {
        {
            TransferPlaylistLock lock;
            if (!GetPlaylistController()->MovieIndexIsValid(movieId)) {
                return;
            }
            endTransferOfItem(movieId, text, final);
        }
        refreshTransferRow(movieId);
    });
}

void CurlUpload::_updateProgress() {
    const unsigned int id = movieId;
    const float now = static_cast<float>(bytesNow);
    const float total = static_cast<float>(bytesTotal);
    curlframe::postToGui([id, now, total] {
        if (total <= 0) {
            return;
        }
        const float percent = now / total * 100.0F;
        PlaylistController* playlist = GetPlaylistController();
        {
            TransferPlaylistLock lock;
            if (percent == 0.0F || !playlist->MovieIndexIsValid(id)) {
                return;
            }
            Movie* movie = playlist->GetMovie(id);
            movie->transferProgress = static_cast<int>(percent);
            if (!movie->transferStatusText.isEmpty()) {
                movie->transferStatusText.clear();
            }
        }
        refreshTransferRow(id);
    });
}

void CurlUpload::_log(const QString& text) {
    qDebug().noquote() << text;
    if (_logging) {
        FileLog::Get()->LogToNamedFile("filetransfers.txt", text);
    }
}

int CurlUpload::debugOut(void*, int type, char* data, size_t size, void* worker) {
    if (type > CURLINFO_HEADER_OUT) {
        return 0;
    }
    QMutexLocker lock(curlUploadMutex);
    auto* self = static_cast<CurlUpload*>(worker);
    if (!GetPlaylistController()->MovieIndexIsValid(self->movieId)) {
        return 0;
    }
    const QByteArray bytes(data, static_cast<qsizetype>(size));
    self->_log(curlframe::maskDebugText(type, QString::fromUtf8(bytes)).trimmed());
    return 0;
}

size_t CurlUpload::readfunc(char* buffer, size_t size, size_t nitems, void* block) {
    QMutexLocker lock(curlUploadMutex);
    auto* self = static_cast<CurlUpload*>(block)->owner;
    if (!self->inputFile || self->inputFile->error() != QFile::NoError ||
        getTransferStatus(self->movieId) == 5) {
        return CURL_READFUNC_ABORT;
    }
    const qint64 count = self->inputFile->read(buffer, static_cast<qint64>(size * nitems));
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
    if (state == 5) {
        return -1;
    }
    if (self->paused && state == 3) {
        self->paused = false;
        curl_easy_pause(self->curlHandle, CURLPAUSE_CONT);
    } else if (!self->paused && state == 4) {
        self->paused = true;
        curl_easy_pause(self->curlHandle, CURLPAUSE_ALL);
    }
    self->bytesNow = static_cast<quint64>(ulnow);
    const std::time_t now = std::time(nullptr);
    if (self->nextProgressTime < now) {
        self->_updateProgress();
        self->nextProgressTime = now + 1;
    }
    return 0;
}

void CurlUpload::run() {
    PlaylistController* playlist = GetPlaylistController();
    QUrl url;
    QString filePath;
    QString user;
    QString password;
    bool useTls = false;
    bool verifyHostName = true;
    bool ssh = false;
    {
        TransferPlaylistLock lock;
        if (!playlist->MovieIndexIsValid(movieId)) {
            return;
        }
        Movie* movie = playlist->GetMovie(movieId);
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
        user = ftp->connectionUserName();
        password = ftp->connectionPassword();
        if (user.isEmpty()) {
            user = url.userName();
        }
        useTls = ftp->ftpType == 1 || ftp->ftpType == 2;
        verifyHostName = ftp->verifyHostCertificate;
        ssh = ftp->ftpType == 2;
        _logging = ftp->loggingEnabled();
    }
    inputFile = std::make_unique<QFile>(filePath);
    if (!inputFile->open(QIODevice::ReadOnly)) {
        inputFile.reset();
        return;
    }
    bytesNow = 0;
    bytesTotal = QFileInfo(filePath).size();
    owner = this;
    nextProgressTime = std::time(nullptr) + 1;
    CURL* curl = curl_easy_init();
    curlHandle = curl;
    _host = url.host();
    const QByteArray urlBytes = curlframe::urlText(url);
    const QByteArray userBytes = user.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();
    CURLcode result = CURLE_FAILED_INIT;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
        curlframe::setCommonOptions(curl);
        if (!user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, userBytes.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, passwordBytes.constData());
        }
        curl_easy_setopt(curl, CURLOPT_APPEND, 0L);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlUpload::discardfunc);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlUpload::progressCallbackUpload);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &CurlUpload::readfunc);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytesTotal));
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS,
                         static_cast<long>(CURLFTP_CREATE_DIR));
        curl_easy_setopt(curl, CURLOPT_VERBOSE, _logging ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &CurlUpload::debugOut);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 524288L);
        curlframe::setProxyOptions(curl);
        if (useTls) {
            curlframe::setTlsOptions(curl, verifyHostName,
                                     [this](const QString& line) { _log(line); });
        }
        if (ssh) {
            curlframe::setSshOptions(curl, &_host);
        }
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
                if (!playlist->MovieIndexIsValid(id)) {
                    return;
                }
                Movie* movie = playlist->GetMovie(id);
                movie->transferState = 6;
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
        curlframe::postToGui([id] {
            PlaylistController* playlist = GetPlaylistController();
            if (!playlist->MovieIndexIsValid(id)) {
                return;
            }
            std::shared_ptr<FileTransferAccount> account;
            {
                TransferPlaylistLock lock;
                account = playlist->GetMovie(id)->fileTransferAccount;
            }
            if (!account) {
                return;
            }
            switch (playlist->AuthenticateUploadTransfer(id, account)) {
                case 1:
                    GetUploadController()->addUploadTask(id);
                    break;
                case 2:
                    GetUploadController()->endTransfer(id, tr("Waiting Authentication"), false);
                    break;
                case 0: {
                    GetUploadController()->endTransfer(id, tr("Authentication Error"), true);
                    TransferPlaylistLock lock;
                    Movie* movie = playlist->GetMovie(id);
                    movie->transferState = 5;
                    movie->fileTransferAccount.reset();
                    break;
                }
                default:
                    break;
            }
            refreshTransferRow(id);
        });
    } else {
        endTransfer(id, tr("Upload Error"), true);
        _log(QString::fromUtf8(curl_easy_strerror(result)));
        setTransferStatus(id, 7);
    }
    inputFile.reset();
    if (curl) {
        curl_easy_cleanup(curl);
    }
    curlHandle = nullptr;
}
