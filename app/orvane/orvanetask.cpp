#include "app/orvane/orvanetask.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/orvane/orvane.h"
#include "app/transfer/transferendings.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <cstdlib>

std::shared_ptr<OrvaneTaskController> OrvaneTaskController::instance;

namespace {

constexpr const char* kRequestLog = "orvane.txt";

bool requestLogOn() {
    return GetApplicationState()->orvaneEnableLogging;
}

void writeRequestLog(const QString& text) {
    FileLog::Get()->LogToNamedFile(kRequestLog, text);
}

//! A URL for the log: its query can carry the API key or an upload signature.
QString urlForLog(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

QString operationList(const std::vector<QString>& expressions) {
    QJsonArray operations;
    for (const QString& expression : expressions) {
        operations.append(QJsonObject{{"action", "query"}, {"expression", expression}});
    }
    return QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
}

} // namespace

QString setupQueryString(QString& expression) {
    return operationList({expression});
}

QString setupBatchQueryString(std::vector<QString>& expressions) {
    return operationList(expressions);
}

OrvaneTask::OrvaneTask() = default;

void releaseBlindText(void* data) {
    std::free(data);
}

OrvaneTask::~OrvaneTask() {
    // The blind data of a task whose handler never ran: its reply did not come, or the manager
    // it was sent with was replaced or deleted (it owns its tasks).
    if (!callbackRan && releaseBlindData && blindData) {
        releaseBlindData(blindData);
    }
    if (uploadDevice) {
        uploadDevice->close();
        delete uploadDevice;
        uploadDevice = nullptr;
    }
}

void OrvaneTask::Start(int) {
    GetOrvaneTaskController()->addTask(this);
}

void OrvaneTask::RunCallback(QString& reply) {
    if (callback) {
        callbackRan = true;
        (OrvaneInstance()->*callback)(reply, blindData);
    }
}

OrvaneTaskController::OrvaneTaskController(QObject* parent)
    : QObject(parent) {
    resetNetworkManager();
}

OrvaneTaskController::~OrvaneTaskController() {
    // At the program's exit the manager outlives the application object: it is left to the
    // system then.
    if (QCoreApplication::instance()) {
        delete networkManager;
    }
}

OrvaneTaskController* GetOrvaneTaskController() {
    if (!OrvaneTaskController::instance) {
        OrvaneTaskController::instance = std::make_shared<OrvaneTaskController>();
    }
    return OrvaneTaskController::instance.get();
}

void ResetOrvaneTaskControllerForTests() {
    OrvaneTaskController::instance.reset();
}

void OrvaneTaskController::resetNetworkManager() {
    if (networkManager) {
        networkManager->deleteLater();
    }
    networkManager = new QNetworkAccessManager();
    connect(networkManager, &QNetworkAccessManager::finished, this,
            &OrvaneTaskController::NetworkReply);
    connect(networkManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &OrvaneTaskController::onProxyAuthenticationRequired);
}

QNetworkReply* OrvaneTaskController::send(OrvaneTask* task, QNetworkRequest& request, int method) {
    task->taskNumber = taskCount++;
    // The manager owns the tasks sent with it: a manager replaced at sign-out, or deleted with
    // the controller, takes its unanswered tasks (and their blind data) with it.
    task->setParent(networkManager);
    request.setOriginatingObject(task);
    // A transfer that stalls ends after this long without data, so its handler still runs.
    request.setTransferTimeout(transferTimeoutMs);
    switch (method) {
        case 0:
            return networkManager->post(request, task->query.toUtf8());
        case 1:
            return networkManager->get(request);
        default:
            return networkManager->put(request, task->uploadDevice);
    }
}

void OrvaneTaskController::addTask(OrvaneTask* task) {
    Orvane* client = OrvaneInstance();
    QUrl url(client->serverUrl);
    url.setPath(QStringLiteral("/api"), QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("orvane-user", client->apiUser.toLocal8Bit());
    request.setRawHeader("orvane-api-key", client->apiKey.toLocal8Bit());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    if (requestLogOn()) {
        writeRequestLog(QStringLiteral("Sending task: %1").arg(taskCount));
        writeRequestLog(task->query);
    }
    send(task, request, 0);
}

void OrvaneTaskController::addRawGetRequestTask(OrvaneTask* task) {
    if (requestLogOn()) {
        writeRequestLog(QStringLiteral("Sending raw get task: %1").arg(taskCount));
        writeRequestLog(urlForLog(task->request.url()));
    }
    QNetworkRequest request(task->request);
    send(task, request, 1);
}

void OrvaneTaskController::addRawPutFileRequestTask(OrvaneTask* task) {
    if (requestLogOn()) {
        // Header names only: a storage upload's headers carry its authorisation.
        writeRequestLog(QStringLiteral("Sending raw put task: %1").arg(taskCount));
        writeRequestLog(urlForLog(task->request.url()));
        writeRequestLog(QStringLiteral("Header String:"));
        for (const QByteArray& name : task->request.rawHeaderList()) {
            writeRequestLog(QString::fromLatin1(name) + QStringLiteral(":"));
        }
    }
    QNetworkRequest request(task->request);
    send(task, request, 2);
}

void OrvaneTaskController::NetworkReply(QNetworkReply* reply) {
    auto* task = qobject_cast<OrvaneTask*>(reply->request().originatingObject());
    if (!task) {
        return;
    }
    QString body = QString::fromUtf8(reply->readAll());
    const bool raw = QNetworkAccessManager::PostOperation != reply->operation();
    if (requestLogOn()) {
        writeRequestLog(QStringLiteral("Response for task: %1").arg(task->taskNumber));
        // A raw task's reply (signed storage addresses, an upload's authorisation) by its
        // length only.
        writeRequestLog(raw ? QStringLiteral("(%1 bytes)").arg(body.toUtf8().size()) : body);
    }
    task->networkError = static_cast<int>(reply->error());
    task->httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answering = task;
    task->RunCallback(body);
    answering = nullptr;
    task->deleteLater();
    reply->deleteLater();
}

void OrvaneTaskController::onProxyAuthenticationRequired(const QNetworkProxy&,
                                                         QAuthenticator* authenticator) {
    const bool answered = takeProxyCredentials(
        [](const QString& message, QString& user, QString& password) {
            return askProxyCredentialsOver(getMainWindow(), message, user, password);
        },
        authenticator);
    if (!answered) {
        if (MainWindow* window = getMainWindow()) {
            window->hideBusyDialog();
        }
    }
}
