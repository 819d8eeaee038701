#pragma once

#include "app/core/encrypter.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <ctime>
#include <memory>

class QFile;
class QRecursiveMutex;

//! Downloads one item's remote file with libcurl on a pool thread (FTP, FTPS, SFTP, and HTTP(S)
//! while "useCURLForAllTransfers" is on), optionally encrypting while it writes. It takes what it
//! needs of the item's account when it starts, follows the item's state (4 pauses, 3 resumes,
//! 5 aborts) and posts every outcome to the GUI thread.
class CurlDownload : public QObject {
    Q_OBJECT

public:
    explicit CurlDownload(unsigned int movieId);
    ~CurlDownload() override;

    //! Performs the whole download (pool thread).
    void run();

    static int getTransferStatus(unsigned int movieId);
    static void endTransfer(unsigned int movieId, const QString& text, bool final);
    static void setTransferStatus(unsigned int movieId, int state);

    static size_t writefunc(void* data, size_t size, size_t nmemb, void* block);
    static int progressCallbackDownload(void* block, qint64 dltotal, qint64 dlnow, qint64 ultotal,
                                        qint64 ulnow);
    static int debugOut(void* curl, int type, char* data, size_t size, void* worker);

    static QRecursiveMutex* curlDownloadMutex;

    // The callback block: the write and progress callbacks' user data.
    bool encryptWhileWriting = false;
    std::unique_ptr<QFile> outputFile;
    CurlDownload* owner = nullptr;
    std::time_t nextProgressTime = 0;

    void* curlHandle = nullptr;
    unsigned int movieId = 0;
    quint64 bytesNow = 0;
    quint64 bytesTotal = 0;
    bool paused = false;

private:
    void _updateProgress();
    void _log(const QString& text);

    Encrypter _encrypter;  //!< the item's encryption, copied when the run starts
    QByteArray _encrypted; //!< the encrypted bytes on their way to the file
    bool _logging = false;
    bool _abortedByUser = false;
    bool _writeFailed = false;
    //! Why the file could not be written, for the row ("disk full").
    QString _writeReason;
    QString _host;
};
