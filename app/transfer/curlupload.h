#pragma once

#include "app/transfer/curlpool.h"

#include <QObject>
#include <QString>

#include <ctime>
#include <memory>

class QFile;
class QRecursiveMutex;

//! Sends one item's local file to its FTP, FTPS or SFTP account with libcurl on a pool thread.
//! Missing remote folders are made, an existing file of the name is replaced, and the name
//! travels as encoded path segments with the credentials kept out of the URL. It follows the
//! item's state (4 pauses, 3 resumes, 5 aborts) and posts every outcome to the GUI thread;
//! after success the account points at the uploaded file, without its password, and is sent
//! to the review session.
class CurlUpload : public QObject {
    Q_OBJECT

public:
    explicit CurlUpload(unsigned int movieId);
    ~CurlUpload() override;

    //! Performs the whole upload (pool thread).
    void run();

    static int getTransferStatus(unsigned int movieId);
    static void endTransfer(unsigned int movieId, const QString& text, bool final);
    static void setTransferStatus(unsigned int movieId, int state);

    static size_t readfunc(char* buffer, size_t size, size_t nitems, void* block);
    static size_t discardfunc(void* data, size_t size, size_t nmemb, void* block);
    static int progressCallbackUpload(void* block, qint64 dltotal, qint64 dlnow, qint64 ultotal,
                                      qint64 ulnow);
    static int debugOut(void* curl, int type, char* data, size_t size, void* worker);

    static QRecursiveMutex* curlUploadMutex;

    unsigned int movieId = 0;
    quint64 bytesNow = 0;
    // The callback block: the read and progress callbacks' user data.
    std::unique_ptr<QFile> inputFile;
    CurlUpload* owner = nullptr;
    std::time_t nextProgressTime = 0;

    void* curlHandle = nullptr;
    qint64 bytesTotal = 0;
    bool paused = false;

private:
    void _updateProgress();
    void _log(const QString& text);

    bool _logging = false;
    QString _host;
};

using CurlUploadTask = CurlPoolTask<CurlUpload>;
