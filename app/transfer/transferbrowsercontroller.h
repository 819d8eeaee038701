#pragma once

#include "app/core/filetransferaccount.h"
#include "app/transfer/transferendings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <vector>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QSslError;

//! The one remote-listing controller: the account being browsed (a copy of a stored account),
//! the last listing of its current folder and a status line. S3 and OSS folders are listed
//! through the account's signed requests on the controller's network manager; FTP, FTPS and
//! SFTP folders through the libcurl listing worker on a one-thread pool, whose text is read
//! line by line with the FTP listing parser. While a listing runs the main window's busy
//! dialog shows "Updating..."; every ending of the listing closes it.
class TransferBrowserController : public QObject {
    Q_OBJECT

public:
    TransferBrowserController();
    ~TransferBrowserController() override;

    //! Lists the account's current folder: empties `files`, shows "Updating..." and, when the
    //! listing ends, the entries (status empty) or "Error...". Nothing without an account.
    void update();
    //! The listing worker's own status text: it sets one only when its listing ended without
    //! a text (a refused login), so the listing counts as ended.
    void setStatusString(const QString& text);
    //! The manager the listings go through (the controller's own when null).
    void setNetworkManager(QNetworkAccessManager* manager);
    //! The end of a libcurl listing: its text, or failed with an empty text. Only the newest
    //! listing counts: the text of one that a later listing follows is dropped.
    void onFinishedCurl(const QString& listing, bool failed, const QString& reason = {});

    std::shared_ptr<FileTransferAccount> account;
    std::vector<RemoteFileInfo> files;
    QString statusString;

    QThreadPool browsePool;

    //! Asks for the proxy's user name and password (both filled in with the stored ones);
    //! false when the user cancels. The default shows the user name and password dialog over
    //! the remote file browser.
    ProxyPrompt proxyPrompt;

    static std::shared_ptr<TransferBrowserController> instance;

signals:
    //! The listing or the status changed.
    void updateUINow();

public slots:
    //! TLS errors of a listing request: logged, never ignored (the listing then fails).
    void onSSLError(const QList<QSslError>& errors);
    //! The proxy asks for credentials: the prompt; a cancel also closes the busy dialog.
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);

private:
    void onFinished(QNetworkReply* reply);
    void _log(const QString& text);
    void _connectManager();
    //! Shows the busy dialog while a listing is in flight and closes it when none is.
    void _followBusy();
    //! A listing request or a libcurl listing that counts is in flight.
    bool _listing() const;

    std::unique_ptr<QNetworkAccessManager> _ownManager;
    QPointer<QNetworkAccessManager> _manager;
    QPointer<QNetworkReply> _pending;
    //! libcurl listings handed to the pool and not yet reported.
    int _curlListings = 0;
    //! Of those, the first ones that a later listing has overtaken (the pool runs them in
    //! order); their results are dropped.
    int _curlStale = 0;
    //! The busy dialog on show is this controller's.
    bool _busyShown = false;
};

//! The browse controller, created on first use on the GUI thread.
TransferBrowserController* GetTransferBrowserController();
