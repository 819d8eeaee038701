#pragma once

#include <QList>
#include <QObject>
#include <QRunnable>
#include <QSslError>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <vector>

class FileTransferAccount;
class QAuthenticator;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;

//! Uploads the local files of playlist items to their transfer accounts and keeps the items'
//! transfer fields current. FTP and SFTP accounts go through a libcurl worker on `uploadPool`;
//! S3 accounts first get the file's SHA-256 (on `hashPool`, or from the item when known) and
//! then send their signed request on `networkManager`, as OSS accounts do at once. A request
//! counts as done only when it is answered with 200; the item's account then points at the
//! uploaded file and is sent to the review session.
class UploadController : public QObject {
    Q_OBJECT

public:
    //! Files of this size or more cannot go to S3 in one request.
    static constexpr qint64 kS3MaxSize = 5368709120LL;
    //! The limit in force; tests lower it to reach its edge with a small file.
    qint64 s3MaxSize = kS3MaxSize;

    explicit UploadController(QObject* parent = nullptr);
    ~UploadController() override;

    void addUploadTask(unsigned int movieId);
    //! Uploads the local files of the items to the account, each item with its own copy of it:
    //! items that are transferring, sequences and items without a local file are skipped; an
    //! encrypted one is refused, and "Unable To Upload all Selected Files" says so after the
    //! others have started.
    void uploadItemsToAccount(const std::vector<unsigned int>& ids,
                              const std::shared_ptr<FileTransferAccount>& account);
    void abortUploadTask(unsigned int movieId);
    void abortAllUploadTasksForShutdown();
    void endTransfer(unsigned int movieId, const QString& message, bool final);
    //! Sends the request uploads through `manager` (not owned; tests route them to fakes).
    void setNetworkManager(QNetworkAccessManager* manager);

    QNetworkAccessManager* networkManager = nullptr;
    QNetworkAccessManager* ownManager = nullptr;
    QThreadPool uploadPool;
    QThreadPool hashPool;

    //! Asks for the proxy's user name and password (both filled in with the stored ones);
    //! false when the user cancels. The default shows the user name and password dialog.
    std::function<bool(const QString& message, QString& user, QString& password)> proxyPrompt;

    //! Set by the shutdown abort.
    bool abortedForShutdown = false;
    //! The item ids asked for, in order.
    std::vector<unsigned int> requested;

    static std::shared_ptr<UploadController> instance;

public slots:
    void onUploadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onUploadFinished(QNetworkReply* networkReply_);
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* auth);
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void onSSLError(const QList<QSslError>& errors);

private:
    void _connectManager();
    void _startRequest(unsigned int movieId);
    void _log(unsigned int movieId, const QString& text);
};

//! Computes the SHA-256 of an item's file on a pool thread and hands it to the GUI thread,
//! which stores it on the item and starts the upload again.
class Sha256Thread : public QRunnable {
public:
    void addSha256Task(const QString& filePath, unsigned int movieId);
    void run() override;
    void error();

    unsigned int movieId = 0;
    QString filePath;
    QString sha256;
};

//! The upload controller, created on first use on the GUI thread.
UploadController* GetUploadController();
