#include "app/transfer/transferbrowsercontroller.h"

#include "app/transfer/curlbrowser.h"
#include "app/transfer/downloadengine.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/ftpparse.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

std::shared_ptr<TransferBrowserController> TransferBrowserController::instance;

TransferBrowserController* GetTransferBrowserController() {
    if (!TransferBrowserController::instance) {
        TransferBrowserController::instance = std::make_shared<TransferBrowserController>();
    }
    return TransferBrowserController::instance.get();
}

TransferBrowserController::TransferBrowserController() {
    browsePool.setMaxThreadCount(1);
}

TransferBrowserController::~TransferBrowserController() {
    browsePool.waitForDone();
    if (_pending) {
        _pending->disconnect(this);
        _pending->abort();
        _pending->deleteLater();
    }
}

void TransferBrowserController::setNetworkManager(QNetworkAccessManager* manager) {
    _manager = manager;
}

void TransferBrowserController::setStatusString(const QString& text) {
    statusString = text;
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
        _pending->abort();
        _pending->deleteLater();
    }
    if (!_manager) {
        if (!_ownManager) {
            _ownManager = std::make_unique<QNetworkAccessManager>();
        }
        _manager = _ownManager.get();
    }
    statusString = tr("Updating...");
    if (dynamic_cast<FTPFileTransferAccount*>(account.get())) {
        auto* task = new CurlBrowseTask();
        task->addTask(account);
        browsePool.start(task);
        emit updateUINow();
        return;
    }
    QNetworkReply* reply = account->setupNetworkBrowseRequest(_manager);
    if (reply) {
        _log("Connecting for browse to " + loggableUrl(reply->url()));
    }
    _pending = reply;
    if (reply) {
        connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    } else {
        statusString.clear();
    }
    emit updateUINow();
}

void TransferBrowserController::onFinished(QNetworkReply* reply) {
    if (_pending == reply) {
        _pending = nullptr;
    }
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        statusString = tr("Error...");
        _log("Browse error: " + reply->errorString());
    } else if (account) {
        _log("Browse eomeplete");
        account->networkBrowseRequestComplete(reply, files);
        statusString.clear();
    }
    emit updateUINow();
}

void TransferBrowserController::_log(const QString& text) {
    if (account && account->loggingEnabled()) {
        QString line = text;
        account->LogMessage(line);
    }
}

void TransferBrowserController::onFinishedCurl(const QString& listing, bool failed) {
    if (failed) {
        statusString = tr("Error...");
        _log("Undefined error in browse complete callback");
        emit updateUINow();
        return;
    }
    _log("Data in browse complete callback");
    _log(listing);
    if (account) {
        account->PushHistory();
    }
    for (const QString& line : listing.split(QRegularExpression("[\\r\\n]"), Qt::SkipEmptyParts)) {
        QByteArray bytes = line.toUtf8();
        ftpparse_file entry;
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
    emit updateUINow();
}
