#include "app/transfer/transferbrowsercontroller.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

std::shared_ptr<TransferBrowserController> TransferBrowserController::instance;

TransferBrowserController* GetTransferBrowserController() {
    if (!TransferBrowserController::instance) {
        TransferBrowserController::instance = std::make_shared<TransferBrowserController>();
    }
    return TransferBrowserController::instance.get();
}

TransferBrowserController::TransferBrowserController() = default;

TransferBrowserController::~TransferBrowserController() {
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
    QNetworkReply* reply = account->setupNetworkBrowseRequest(_manager);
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
        if (account && account->loggingEnabled()) {
            QString line = "Browse error: " + reply->errorString();
            account->LogMessage(line);
        }
    } else if (account) {
        account->networkBrowseRequestComplete(reply, files);
        statusString.clear();
    }
    emit updateUINow();
}
