/*
 * Fetches a folder listing with a blocking libcurl transfer and posts the outcome to the GUI
 * thread: the text, a request for credentials or a failure. run prepares address, login and
 * handle, then branches on libcurl's result. While the transfer runs, writefunc gathers the bytes
 * in listing and debugOut writes log lines; both lock one mutex shared by all browsers, which the
 * constructor sets up.
 */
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
    // Made once, by the first browser, and never deleted, so no browser's end can take the mutex
    // from another's callbacks.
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
    // libcurl compares this with the size it delivered and treats a smaller count as a write error
    // that stops the transfer.
    return n;
}

int CurlBrowser::debugOut(void*, int type, char* data, size_t size, void* worker) {
    // Types up to this one are libcurl's messages and the headers in both directions; the higher
    // ones are transferred data and raw TLS bytes, which stay out of the log.
    if (type > CURLINFO_HEADER_OUT) {
        return 0;
    }
    QMutexLocker lock(curlBrowseMutex);
    curlframe::logTransferLine(curlframe::debugText(type, data, size),
                               static_cast<CurlBrowser*>(worker)->_logging);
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
    const curlframe::Login login = curlframe::ftpLogin(*ftp, url);
    _logging = ftp->loggingEnabled();
    _host = url.host();
    // A folder URL ends in "/", so that FTP lists it rather than fetching a file.
    QUrl folderUrl = url;
    // "/pub" becomes "/pub/", and an empty path becomes "/".
    if (!folderUrl.path().endsWith('/')) {
        folderUrl.setPath(folderUrl.path() + '/');
    }
    CURL* curl = curl_easy_init();
    curlHandle = curl;
    // Declared outside the block because libcurl's callback fills it during the transfer and the
    // failure branch reads it afterwards.
    QByteArray lastReply;
    // Stands when no handle could be made, which sends that case to the general failure branch
    // below.
    CURLcode result = CURLE_FAILED_INIT;
    if (curl) {
        curlframe::setAccountOptions(curl, folderUrl, login, _logging, &CurlBrowser::debugOut, this,
                                     &_host, [this](const QString& line) {
                                         if (_logging) {
                                             FileLog::Get()->LogToNamedFile("filetransfers.txt",
                                                                            loggableText(line));
                                         }
                                     });
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlBrowser::writefunc);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
        if (!login.ssh) {
            curlframe::collectReplies(curl, &lastReply);
        }
        result = curl_easy_perform(curl);
    }
    if (result == CURLE_OK) {
        // The posted function holds its own copy of the text, since this object may be gone when
        // the GUI thread runs it.
        const QString text = QString::fromUtf8(listing);
        curlframe::postToGui(
            [text] { GetTransferBrowserController()->onFinishedCurl(text, false); });
    } else if (result == CURLE_LOGIN_DENIED) {
        curlframe::postToGui([] {
            TransferBrowserController* controller = GetTransferBrowserController();
            controller->setStatusString(QString());
            // No finished listing is reported on this path; an answer of 1 makes the controller
            // update instead.
            if (GetPlaylistController()->AuthenticateRemoveBrowser() == 1) {
                controller->update();
            }
        });
    } else {
        qDebug().noquote() << curl_easy_strerror(result);
        curlframe::FtpRefusal refusal;
        refusal.lastReply = lastReply;
        refusal.listing = true;
        const QString reason = curlframe::failureReason(curl, result, login.ssh, {}, refusal);
        curlframe::postToGui(
            [reason] { GetTransferBrowserController()->onFinishedCurl({}, true, reason); });
    }
    // Freed only now, because failureReason above still takes the handle.
    if (curl) {
        curl_easy_cleanup(curl);
    }
    curlHandle = nullptr;
}
