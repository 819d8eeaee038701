#include "app/shotgun/shotguntaskbase.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shotgun/shotgun.h"
#include "app/transfer/transferendings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

std::shared_ptr<ShotgunTaskController> ShotgunTaskController::instance;

namespace {

constexpr const char* kFlowLog = "flow.txt";

bool flowLogOn() {
    return GetApplicationState()->shotgunEnableLogging;
}

void writeFlowLog(const QString& text) {
    FileLog::Get()->LogToNamedFile(kFlowLog, text);
}

QString urlForLog(const QString& url) {
    const int query = url.indexOf(QLatin1Char('?'));
    return query < 0 ? url : url.left(query);
}

} // namespace

QString MaskForFlowLog(const QString& body) {
    static const QRegularExpression secret(QStringLiteral(
        R"x(("(?:session_token|session_id|user_password|script_key|auth_token)"\s*:\s*)"(?:[^"\\]|\\.)*")x"));
    static const QRegularExpression signedLink(
        QStringLiteral(R"x(("https?://[^"?\\]*)\?(?:[^"\\]|\\.)*")x"));
    QString text = body;
    text.replace(secret, QStringLiteral("\\1\"<Redacted>\""));
    text.replace(signedLink, QStringLiteral("\\1\""));
    return text;
}

ShotgunTaskBase::~ShotgunTaskBase() {
    if (!callbackRan && releaseBlindData && blindData) {
        releaseBlindData(blindData);
    }
}

void ShotgunTaskBase::SetCallback(Shotgun* target, ShotgunReplyHandler handler) {
    callbackTarget = target;
    callback = handler;
}

void ShotgunTaskBase::Start(int) {
    ShotgunTaskController::Get()->addTask(this);
}

void ShotgunTaskBase::RunCallback(QString& reply) {
    if (callbackTarget && callback) {
        callbackRan = true;
        (callbackTarget->*callback)(reply, blindData);
    }
}

ShotgunTaskController::ShotgunTaskController(QObject* parent)
    : QObject(parent) {
    networkManager = new QNetworkAccessManager();
    connect(networkManager, &QNetworkAccessManager::finished, this,
            &ShotgunTaskController::onFinished);
    connect(networkManager, &QNetworkAccessManager::sslErrors, this,
            &ShotgunTaskController::onSSLErrors);
    connect(networkManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &ShotgunTaskController::onProxyAuthenticationRequired);
}

ShotgunTaskController::~ShotgunTaskController() {
    // At the program's exit the manager outlives the application object: it is left to the
    // system then.
    if (!QCoreApplication::instance()) {
        return;
    }
    // Requests still in flight go with the manager, unanswered.
    disconnect(networkManager, nullptr, this, nullptr);
    for (QNetworkReply* reply : networkManager->findChildren<QNetworkReply*>()) {
        if (!reply->property("answered").toBool()) {
            delete reply->request().originatingObject();
        }
    }
    delete networkManager;
}

ShotgunTaskController* ShotgunTaskController::Get() {
    if (!instance) {
        instance = std::make_shared<ShotgunTaskController>(nullptr);
    }
    return instance.get();
}

void ResetShotgunTaskControllerForTests() {
    ShotgunTaskController::instance.reset();
}

void ShotgunTaskController::addTask(ShotgunTaskBase* task) {
    task->taskNumber = nextTaskNumber++;
    QNetworkRequest request(QUrl(task->endpointUrl, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setOriginatingObject(task);
    // A request that never finishes would never call back.
    request.setTransferTimeout(transferTimeoutMs);
    if (flowLogOn()) {
        writeFlowLog(QStringLiteral("Sending task: ") + QString::number(task->taskNumber));
        writeFlowLog(QStringLiteral("Sending to: ") + urlForLog(task->endpointUrl));
        const QString& body = task->requestBody;
        const bool credentials = body.contains(QLatin1String("user_password")) ||
                                 (body.contains(QLatin1String("script_key")) &&
                                  body.contains(QLatin1String("script_name")));
        writeFlowLog(credentials ? QStringLiteral("<Redacted>") : MaskForFlowLog(body));
    }
    networkManager->post(request, task->requestBody.toUtf8());
}

void ShotgunTaskController::onFinished(QNetworkReply* reply) {
    auto* task = qobject_cast<ShotgunTaskBase*>(reply->request().originatingObject());
    QString text = QString::fromUtf8(reply->readAll());
    reply->setProperty("answered", true);
    reply->deleteLater();
    if (!task) {
        return;
    }
    if (flowLogOn()) {
        writeFlowLog(QStringLiteral("Response for task: ") + QString::number(task->taskNumber));
        writeFlowLog(MaskForFlowLog(text));
    }
    task->RunCallback(text);
    task->deleteLater();
}

void ShotgunTaskController::onSSLErrors(QNetworkReply*, const QList<QSslError>& errors) {
    // "shotgunIgnoreSSLErrors" turns no check off: a site the system does not trust is trusted
    // through the certificate bundle ("CA_BUNDLE"). The errors are still logged.
    if (!flowLogOn()) {
        return;
    }
    writeFlowLog(QStringLiteral("ShotgunTaskController SSL Errors:"));
    for (const QSslError& error : errors) {
        writeFlowLog(error.errorString());
    }
}

void ShotgunTaskController::onProxyAuthenticationRequired(const QNetworkProxy&,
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
