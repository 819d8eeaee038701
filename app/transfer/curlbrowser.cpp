#include "app/transfer/curlbrowser.h"

#include "app/core/filelog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/curlframe.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferbrowsercontroller.h"

#include <QDebug>
#include <QRecursiveMutex>

#include <curl/curl.h>

QRecursiveMutex* CurlBrowser::curlBrowseMutex = nullptr;

CurlBrowser::CurlBrowser(std::shared_ptr<FileTransferAccount> account_)
    : account(std::move(account_)) {
    static QRecursiveMutex* mutex = new QRecursiveMutex();
    curlBrowseMutex = mutex;
}

size_t CurlBrowser::writefunc(void* data, size_t size, size_t nmemb, void* listing) {
    QMutexLocker lock(curlBrowseMutex);
    const size_t n = size * nmemb;
    // Every chunk is kept whole, NUL bytes included: the reader decides what the text is.
    if (data && n > 0) {
        static_cast<QByteArray*>(listing)->append(static_cast<const char*>(data),
                                                  static_cast<qsizetype>(n));
    }
    return n;
}

int CurlBrowser::debugOut(void*, int type, char* data, size_t size, void* worker) {
    if (type > CURLINFO_HEADER_OUT) {
        return 0;
    }
    QMutexLocker lock(curlBrowseMutex);
    auto* self = static_cast<CurlBrowser*>(worker);
    const QString text =
        curlframe::maskDebugText(type, QString::fromUtf8(data, static_cast<qsizetype>(size)))
            .trimmed();
    qDebug().noquote() << text;
    if (self->_logging) {
        FileLog::Get()->LogToNamedFile("filetransfers.txt", text);
    }
    return 0;
}

void CurlBrowser::run() {
    auto* ftp = dynamic_cast<FTPFileTransferAccount*>(account.get());
    if (!ftp) {
        return;
    }
    QString none;
    if (ftp->makeUrlString(none).isEmpty()) {
        curlframe::postToGui([] { GetTransferBrowserController()->onFinishedCurl({}, true); });
        return;
    }
    const QUrl url = ftp->url;
    QString user = ftp->connectionUserName();
    const QString password = ftp->connectionPassword();
    if (user.isEmpty()) {
        user = url.userName();
    }
    _logging = ftp->loggingEnabled();
    _host = url.host();
    const bool useTls = ftp->ftpType == 1 || ftp->ftpType == 2;
    const bool ssh = ftp->ftpType == 2;
    const bool verifyHostName = ftp->verifyHostCertificate;
    // A folder URL ends in "/", so that FTP lists it rather than fetching a file.
    QUrl folderUrl = url;
    if (!folderUrl.path().endsWith('/')) {
        folderUrl.setPath(folderUrl.path() + '/');
    }
    const QByteArray urlBytes = curlframe::urlText(folderUrl);
    const QByteArray userBytes = user.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();
    CURL* curl = curl_easy_init();
    curlHandle = curl;
    CURLcode result = CURLE_FAILED_INIT;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
        curlframe::setCommonOptions(curl);
        if (!user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, userBytes.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, passwordBytes.constData());
        }
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlBrowser::writefunc);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, _logging ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &CurlBrowser::debugOut);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        if (useTls) {
            curlframe::setTlsOptions(curl, verifyHostName, [this](const QString& line) {
                if (_logging) {
                    FileLog::Get()->LogToNamedFile("filetransfers.txt", line);
                }
            });
        }
        if (ssh) {
            curlframe::setSshOptions(curl, &_host);
        }
        result = curl_easy_perform(curl);
    }
    if (result == CURLE_OK) {
        const QString text = QString::fromUtf8(listing);
        curlframe::postToGui(
            [text] { GetTransferBrowserController()->onFinishedCurl(text, false); });
    } else if (result == CURLE_LOGIN_DENIED) {
        curlframe::postToGui([] {
            TransferBrowserController* controller = GetTransferBrowserController();
            controller->setStatusString(QString());
            if (GetPlaylistController()->AuthenticateRemoveBrowser() == 1) {
                controller->update();
            }
        });
    } else {
        qDebug().noquote() << curl_easy_strerror(result);
        curlframe::postToGui([] { GetTransferBrowserController()->onFinishedCurl({}, true); });
    }
    if (curl) {
        curl_easy_cleanup(curl);
    }
    curlHandle = nullptr;
}
