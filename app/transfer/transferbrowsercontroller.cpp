/*
 * Runs folder listings and turns the outcome of the newest one into `files`, `statusString` and
 * `updateUINow`. update() starts either a pool task or a network request; the task comes back
 * through onFinishedCurl() or setStatusString(), the request through onFinished(). The two
 * counters and `_pending` decide whether a result still counts, and _followBusy() derives the busy
 * dialog from them, so they must be up to date before it is called. None of this state has a lock,
 * so these methods have to run on one thread.
 */
#include "app/transfer/transferbrowsercontroller.h"

#include "app/mainwindow/mainwindow.h"
#include "app/transfer/curlbrowser.h"
#include "app/transfer/downloadengine.h"
#include "app/transfer/filetransferbrowserdialog.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/ftpparse.h"
#include "app/transfer/transferendings.h"

#include <QAuthenticator>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslError>
#include <QTimer>

std::shared_ptr<TransferBrowserController> TransferBrowserController::instance;

// The static shared pointer owns the controller; callers get a plain pointer and must not delete
// it.
TransferBrowserController* GetTransferBrowserController() {
    if (!TransferBrowserController::instance) {
        TransferBrowserController::instance = std::make_shared<TransferBrowserController>();
    }
    return TransferBrowserController::instance.get();
}

TransferBrowserController::TransferBrowserController()
    : _ownManager(std::make_unique<QNetworkAccessManager>()) {
    // One thread makes the results arrive in the order of the starts. The stale counting relies on
    // that, as it drops the first results to arrive and cannot tell one task from another.
    browsePool.setMaxThreadCount(1);
    _manager = _ownManager.get();
    _connectManager();
    // The browser dialog is looked up when the proxy asks, not when the controller is built, so
    // the prompt gets whichever dialog is current then.
    proxyPrompt = [](const QString& message, QString& user, QString& password) {
        return askProxyCredentialsOver(FileTransferBrowserDialog::current(), message, user,
                                       password);
    };
}

TransferBrowserController::~TransferBrowserController() {
    // Waiting comes first, so that no task still runs while the members go away. The cleared
    // `_pending` and counters then make _listing() false, and _followBusy() closes a busy dialog
    // this controller opened.
    browsePool.waitForDone();
    if (_pending) {
        _pending->disconnect(this);
        _pending->abort();
        _pending->deleteLater();
        _pending = nullptr;
    }
    _curlListings = 0;
    _curlStale = 0;
    _followBusy();
}

void TransferBrowserController::setNetworkManager(QNetworkAccessManager* manager) {
    // Cutting the old connections first also covers the same manager being passed again: without
    // it each handler would be connected twice and one proxy challenge would prompt twice.
    if (_manager) {
        _manager->disconnect(this);
    }
    _manager = manager ? manager : _ownManager.get();
    _connectManager();
}

void TransferBrowserController::_connectManager() {
    connect(_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &TransferBrowserController::onProxyAuthenticationRequired);
    // TLS errors are taken from the manager, as a listing of many pages sends one request per
    // page behind the one reply the controller holds.
    connect(_manager, &QNetworkAccessManager::sslErrors, this,
            [this](QNetworkReply*, const QList<QSslError>& errors) {
                if (_pending) {
                    onSSLError(errors);
                }
            });
}

// Counts a task as reported just as onFinishedCurl() does, so a task may use one of the two but
// not both; otherwise the next listing's result would be miscounted.
void TransferBrowserController::setStatusString(const QString& text) {
    if (_curlListings > 0) {
        --_curlListings;
    }
    if (_curlStale > 0) {
        // An older folder's worker: the newer listing keeps its status.
        --_curlStale;
    } else {
        statusString = text;
    }
    _followBusy();
    emit updateUINow();
}

void TransferBrowserController::update() {
    if (!account) {
        return;
    }
    files.clear();
    if (_pending) {
        // Only the newest listing counts.
        _pending->disconnect(this);
        // abort() emits finished() within the call. Without the disconnect before it, onFinished()
        // would put "Error..." over the new listing's status.
        _pending->abort();
        _pending->deleteLater();
        _pending = nullptr;
    }
    if (!_manager) {
        // The manager a caller set is gone.
        _manager = _ownManager.get();
        _connectManager();
    }
    // Every task not yet reported becomes stale before the new one is counted. With one running,
    // stale is 1 and listings becomes 2 below; the first result brings them to 0 and 1 and is
    // dropped, the second finds stale at 0 and counts.
    _curlStale = _curlListings;
    statusString = tr("Updating...");
    if (dynamic_cast<FTPFileTransferAccount*>(account.get())) {
        auto* task = new CurlBrowseTask();
        task->addTask(account);
        ++_curlListings;
        browsePool.start(task);
    } else {
        QNetworkReply* reply = account->setupNetworkBrowseRequest(_manager);
        _pending = reply;
        // Without a reply onFinished() will not run, so the status has to be cleared here.
        if (reply) {
            _log("Connecting for browse to " + loggableUrl(reply->url()));
            connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
        } else {
            statusString.clear();
        }
    }
    // The busy dialog comes after the caller has shown the browser, so that it stays on top.
    QTimer::singleShot(0, this, [this] { _followBusy(); });
    emit updateUINow();
}

void TransferBrowserController::onFinished(QNetworkReply* reply) {
    // Has to happen before _followBusy() below, which would otherwise still see a listing in
    // flight and keep the dialog open.
    if (_pending == reply) {
        _pending = nullptr;
    }
    // Deletion is deferred because this runs inside the reply's own finished() signal, and the
    // reply is still read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << "Browse error:" << transferErrorText(reply);
        statusString = withReason(tr("Error..."), transferFailureReason(reply, true));
        _log("Browse error: " + transferErrorText(reply));
    } else if (account) {
        _log("Browse eomeplete");
        account->networkBrowseRequestComplete(reply, files);
        statusString.clear();
    }
    _followBusy();
    emit updateUINow();
}

void TransferBrowserController::onSSLError(const QList<QSslError>& errors) {
    _log("Browse SSL Errors:");
    for (const QSslError& error : errors) {
        _log(error.errorString());
    }
}

void TransferBrowserController::onProxyAuthenticationRequired(const QNetworkProxy&,
                                                              QAuthenticator* authenticator) {
    if (takeProxyCredentials(proxyPrompt, authenticator)) {
        return;
    }
    // Cancelled: the request fails with the proxy's error and ends the listing.
    _busyShown = false;
    if (MainWindow* window = getMainWindow()) {
        window->hideBusyDialog();
    }
}

bool TransferBrowserController::_listing() const {
    // Two curl listings with one stale count as listing; one with one stale does not, so an
    // overtaken folder does not hold the dialog open.
    return !_pending.isNull() || _curlListings > _curlStale;
}

// May be called repeatedly: `_busyShown` keeps it from opening the dialog twice or closing one it
// did not open.
void TransferBrowserController::_followBusy() {
    if (_listing()) {
        MainWindow* window = getMainWindow();
        // A busy dialog someone else shows stays theirs.
        if (!_busyShown && window && !window->isBusyDialogVisible()) {
            QString text = tr("Updating...");
            // Over the browser that waits for the listing, not over the main window.
            FileTransferBrowserDialog* browser = FileTransferBrowserDialog::current();
            window->showBusyDialogOver(browser && browser->isVisible() ? browser : nullptr, text,
                                       false);
            _busyShown = true;
        }
        return;
    }
    if (_busyShown) {
        _busyShown = false;
        if (MainWindow* window = getMainWindow()) {
            window->hideBusyDialog();
        }
    }
}

void TransferBrowserController::_log(const QString& text) {
    if (account && account->loggingEnabled()) {
        QString line = loggableText(text);
        account->LogMessage(line);
    }
}

void TransferBrowserController::onFinishedCurl(const QString& listing, bool failed,
                                               const QString& reason) {
    if (_curlListings > 0) {
        --_curlListings;
    }
    if (_curlStale > 0) {
        // An older folder's listing: the newer one that follows fills the entries.
        --_curlStale;
        return;
    }
    if (failed) {
        statusString = withReason(tr("Error..."), reason);
        _log(withReason(QStringLiteral("Listing failed"),
                        reason.isEmpty() ? QStringLiteral("no reason given") : reason));
        _followBusy();
        emit updateUINow();
        return;
    }
    _log("Data in browse complete callback");
    _log(listing);
    if (account) {
        account->PushHistory();
    }
    // Splitting at either character and skipping empty parts handles CR LF, LF and CR line ends
    // alike.
    for (const QString& line : listing.split(QRegularExpression("[\\r\\n]"), Qt::SkipEmptyParts)) {
        QByteArray bytes = line.toUtf8();
        ftpparse_file entry;
        // Lines the parser rejects are passed over, and so are names that begin with a dot, which
        // covers "." and ".." as well as hidden files.
        if (!ftpparse(&entry, bytes.data(), static_cast<int>(bytes.size())) || !entry.name ||
            entry.nameLength <= 0 || entry.name[0] == '.') {
            continue;
        }
        RemoteFileInfo info;
        info.name = QString::fromUtf8(entry.name, entry.nameLength);
        info.size = entry.size;
        info.kind = entry.mayBeFolder == 1 ? 1 : 0;
        info.time = entry.time;
        files.push_back(info);
    }
    statusString.clear();
    _followBusy();
    emit updateUINow();
}
