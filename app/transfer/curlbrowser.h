#pragma once

#include "app/transfer/curlpool.h"

#include <QByteArray>
#include <QString>

#include <memory>

class FileTransferAccount;
class QRecursiveMutex;

//! Fetches the listing of an FTP, FTPS or SFTP account's current folder with libcurl on a pool
//! thread and hands the text (every chunk kept, read as UTF-8 with replacement) to the browse
//! controller on the GUI thread. A refused login goes to the browse credentials instead.
class CurlBrowser {
public:
    explicit CurlBrowser(std::shared_ptr<FileTransferAccount> account);

    //! Performs the whole listing (pool thread).
    void run();

    static size_t writefunc(void* data, size_t size, size_t nmemb, void* listing);
    static int debugOut(void* curl, int type, char* data, size_t size, void* worker);

    static QRecursiveMutex* curlBrowseMutex;

    QByteArray listing;
    void* curlHandle = nullptr;
    std::shared_ptr<FileTransferAccount> account;

private:
    bool _logging = false;
    QString _host;
};

using CurlBrowseTask = CurlPoolTask<CurlBrowser>;
