#pragma once

#include "app/core/filetransferaccount.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

//! The one remote-listing controller: the account being browsed (a copy of a stored account),
//! the last listing of its current folder and a status line. S3 and OSS folders are listed
//! through the account's signed requests on the controller's network manager; FTP, FTPS and
//! SFTP folders through the libcurl listing worker on a one-thread pool, whose text is read
//! line by line with the FTP listing parser.
class TransferBrowserController : public QObject {
    Q_OBJECT

public:
    TransferBrowserController();
    ~TransferBrowserController() override;

    //! Lists the account's current folder: empties `files`, shows "Updating..." and, when the
    //! listing ends, the entries (status empty) or "Error...". Nothing without an account.
    void update();
    void setStatusString(const QString& text);
    //! The manager the listings go through (the controller's own when unset).
    void setNetworkManager(QNetworkAccessManager* manager);
    //! The end of a libcurl listing: its text, or failed with an empty text.
    void onFinishedCurl(const QString& listing, bool failed);

    std::shared_ptr<FileTransferAccount> account;
    std::vector<RemoteFileInfo> files;
    QString statusString;

    QThreadPool browsePool;

    static std::shared_ptr<TransferBrowserController> instance;

signals:
    //! The listing or the status changed.
    void updateUINow();

private:
    void onFinished(QNetworkReply* reply);
    void _log(const QString& text);

    std::unique_ptr<QNetworkAccessManager> _ownManager;
    QPointer<QNetworkAccessManager> _manager;
    QPointer<QNetworkReply> _pending;
};

//! The browse controller, created on first use on the GUI thread.
TransferBrowserController* GetTransferBrowserController();
