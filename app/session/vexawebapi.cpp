// The sync service's web API: registering a created session's address, becoming the owner of
// a session, and the two credential checks of a create or join.
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/hook.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/logindialog.h"
#include "app/session/sessionpassworddialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/session/vexacontrollerdetail.h"
#include "app/session/vexahelper.h"
#include "app/session/vexaneighbours.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

using vexacontrollerdetail::loggingNetwork;
using vexacontrollerdetail::logNetwork;
using vexacontrollerdetail::showBox;

namespace {

QString formValue(const std::string& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value)));
}

//! Reply headers whose values are secrets: never written to a log.
bool secretHeader(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    return lower == "set-cookie" || lower == "authorization" || lower == "www-authenticate" ||
           lower == "proxy-authenticate" || lower.contains("token") || lower.contains("key") ||
           lower.contains("session");
}

QJsonObject replyObject(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

//! Tells the session login dialog that the login has completed (its own slot).
void postLogin() {
    MainWindow* window = getMainWindow();
    if (window && window->loginDialog.made() &&
        !QMetaObject::invokeMethod(window->loginDialog.made(), "postLogin")) {
        ReportNotConnected("LoginDialog.postLogin");
    }
}

} // namespace

bool VexaController::postForm(const char* path, const QString& body, bool carriesPassword,
                              void (VexaController::*slot)(QNetworkReply*)) {
    const QUrl url(QString::fromStdString(GetVexa()->GetWebServerAddress()) + path);
    // A password travels only over an encrypted connection.
    if (carriesPassword && "https" != url.scheme()) {
        if (loggingNetwork()) {
            logNetwork("Not sending credentials to " +
                       url.toString(QUrl::RemoveUserInfo).toStdString() +
                       ": the web API address is not https");
        }
        return false;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkAccessManager* manager = GetNetworkManager();
    connect(manager, &QNetworkAccessManager::finished, this, slot);
    manager->post(request, body.toUtf8());
    return true;
}

void VexaController::RegisterIpAddress(std::string address, std::string key) {
    sessionEvents.push_back("RegisterIpAddress " + address + " " + key);
    QString host = QString::fromStdString(address);
    if (IsAddressForLoopBackOrLocalHost(host)) {
        return;
    }
    const VexaConnectSession& target = GetVexa()->connectSession;
    const QString body = QString("username=%1&password=%2&session_key=%3&session_address=%4")
                             .arg(formValue(target.userName), formValue(target.password),
                                  formValue(key), formValue(address));
    if (!postForm("/api/session/update/", body, true, &VexaController::registerIpAddressFinished)) {
        registerIpAddressFinished(nullptr);
    }
}

void VexaController::registerIpAddressFinished(QNetworkReply* reply) {
    const QByteArray body = reply ? reply->readAll() : QByteArray();
    if (!body.isEmpty()) {
        const QJsonObject answer = replyObject(body);
        if ("ok" == answer.value("status").toString()) {
            const std::string key =
                answer.value("data").toObject().value("session_key").toString().toStdString();
            Vexa* vexa = GetVexa();
            vexa->inSession = true;
            SessionCreated(key);
            postLogin();
            std::string command = "SvrUploadSessionComplete";
            std::vector<std::string> none;
            vexa->SendSessionCommand(-1, -1, command, none, "false");
            return;
        }
    }
    const int code = reply ? static_cast<int>(reply->error()) : 0;
    QString title;
    QString text;
    if (QNetworkReply::ConnectionRefusedError == code ||
        QNetworkReply::RemoteHostClosedError == code) {
        title = tr("Connection Error");
        text = tr("A connection with our sync servers could not be established.");
    } else {
        title = tr("Session Create Failed");
        text = tr("Error verifying credentials. Code:%1").arg(code);
    }
    if (loggingNetwork() && reply) {
        logNetwork(createErrorString("Server returned error in registerIpAddressFinished", reply));
    }
    ShowConnetionErrorMessage(title, text);
}

void VexaController::ValidateCredentials(std::string user, std::string password,
                                         std::string sessionKey) {
    const QString body = QString("username=%1&password=%2&session_key=%3")
                             .arg(formValue(user), formValue(password), formValue(sessionKey));
    if (!postForm("/api/session/validateaccess/", body, true,
                  &VexaController::validateCredentialsFinished)) {
        validateCredentialsFinished(nullptr);
    }
}

void VexaController::validateCredentialsFinished(QNetworkReply* reply) {
    const QVariant status =
        reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    if (status.isValid() && 200 == status.toInt()) {
        GetVexa()->owner = true;
        if (MainWindow* window = getMainWindow()) {
            window->UpdateMenuItems();
        }
        vexaneighbours::setLeaveCloseSyncMenuText(tr("Close Sync Session"));
        showBox(tr("Becoming a session owner"), tr("You have now become a session owner"));
        return;
    }
    showBox(tr("Error becoming a session owner"),
            tr("The username or password is not valid for this session"));
}

std::string VexaController::createErrorString(const std::string& prefix, QNetworkReply* reply) {
    std::string text = prefix + "\n";
    text += reply->errorString().toStdString() + "\n";
    text += "Error Code:" + std::to_string(static_cast<int>(reply->error())) + "\n";
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    text += "Status Code:" + (status.isValid() ? status.toString().toStdString() : "") + "\n";
    text += "Header String:\n";
    for (const QNetworkReply::RawHeaderPair& header : reply->rawHeaderPairs()) {
        const QByteArray value = secretHeader(header.first) ? "<redacted>" : header.second;
        text += header.first.toStdString() + ":" + value.toStdString() + "\n";
    }
    return text;
}

std::string VexaController::GetSessionKeyString() const {
    const Vexa* vexa = GetVexa();
    if (vexa->inSession && !vexa->helper->sessionKey.empty()) {
        return vexa->helper->sessionKey;
    }
    const QByteArray key = GetReviziz()->GetSessionKey();
    return key.isEmpty() ? std::string("Offline") : key.toStdString();
}

void VexaController::joinCredentialsVerifyFinished(QNetworkReply* reply) {
    verifyFinished(reply, true);
}

void VexaController::createCredentialsVerifyFinished(QNetworkReply* reply) {
    verifyFinished(reply, false);
}

void VexaController::verifyFinished(QNetworkReply* reply, bool join) {
    const QByteArray body = reply ? reply->readAll() : QByteArray();
    const int code = reply ? static_cast<int>(reply->error()) : 0;
    Vexa* vexa = GetVexa();
    QString title;
    QString text;
    if (!body.isEmpty()) {
        const QJsonObject answer = replyObject(body);
        if ("ok" == answer.value("status").toString()) {
            const QJsonObject data = answer.value("data").toObject();
            VexaConnectSession& target = vexa->connectSession;
            target.sessionKey = data.value("session_key").toString().toStdString();
            vexa->helper->sessionKey = target.sessionKey;
            if (join) {
                target.serverAddress = data.value("server").toString().toStdString();
            } else if (data.value("forceGuestPasswords").toBool()) {
                vexaneighbours::hideBusyDialog();
                SessionPasswordDialog dialog(SessionPasswordDialog::SetPassword, getMainWindow());
                dialog.exec();
                if (dialog.cancelled) {
                    ShowLoginBox();
                    return;
                }
                target.sessionPasswordHash = dialog.passwordHash().toStdString();
                target.sessionPasswordText = dialog.passwordText().toStdString();
            }
            startSessionAfterVerify();
            return;
        }
        title = join ? tr("Session Join Failed") : tr("Session Create Failed");
        const QString answerCode = answer.value("code").toString();
        if ("session_limit_exceeded" == answerCode) {
            text = tr("You have exceeded your session limit.");
        } else {
            text = join ? tr("Invalid session key.") : tr("Error verifying credentials.");
        }
        if (loggingNetwork()) {
            logNetwork("Sever Resp: " + answerCode.toStdString());
        }
    } else {
        const bool unreachable = QNetworkReply::ConnectionRefusedError == code ||
                                 (!join && QNetworkReply::RemoteHostClosedError == code);
        if (unreachable) {
            title = tr("Connection Error");
            text = tr("A connection with our sync servers could not be established.");
        } else if (join) {
            title = tr("Session Join Failed");
            text = tr("Invalid session key.");
        } else {
            title = tr("Session Create Failed");
            text = tr("Error verifying credentials. Code:%1").arg(code);
        }
        if (loggingNetwork() && reply) {
            logNetwork(
                createErrorString(join ? "Server returned error in joinCredentialsVerifyFinished"
                                       : "Server returned error in "
                                         "createCredentialsVerifyFinished.",
                                  reply));
        }
    }
    ShowConnetionErrorMessage(title, text);
    ShowLoginBox();
}

void VexaController::startSessionAfterVerify() {
    if (socket) {
        connect(socket, &QWebSocket::textMessageReceived, this, &VexaController::onMessageReceived,
                Qt::UniqueConnection);
    }
    GetVexa()->OnConnectionCallback();
    startKeepAlive();
}
