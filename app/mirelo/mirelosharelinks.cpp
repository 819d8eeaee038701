// Share links: the forms a pasted or opened link takes, and the share sign-in.

#include "app/mirelo/mirelo.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelopublishnotesdialog.h"
#include "app/playlist/playlistcontroller.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString shareTr(const char* source) {
    return QCoreApplication::translate("Mirelo", source);
}

QString compactJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString decodedItem(const QUrlQuery& query, const char* key) {
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

//! A search engine's redirect page puts its own address before the link it leads to.
QString withoutSearchRedirect(QString link) {
    return link.remove(QStringLiteral("https://www.google.com/url?q="));
}

//! The link's id of the share: from the first "share/" up to "/auth".
QString magicLinkShareId(const QString& link) {
    const int start = link.indexOf("share/");
    if (start < 0) {
        return QString();
    }
    const int from = start + 6;
    const int end = link.indexOf("/auth", from);
    return end < 0 ? QString() : link.mid(from, end - from);
}

void reportInvalidShare() {
    QString title = shareTr("Error logging into Mirelo");
    QString text = shareTr("Invalid share URL");
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (MainWindow* window = getMainWindow()) {
            window->OpenMireloBrowser();
        }
    });
}

} // namespace

void Mirelo::openShareLink(QString& url, QString& password, bool magicLink) {
    if (magicLink) {
        identityConfirmationRequired = true;
        if (!authToken.empty() || !shareAuthToken.empty()) {
            LogOut();
            if (MainWindow* window = getMainWindow()) {
                if (window->mireloBrowserDialog) {
                    window->mireloBrowserDialog->close();
                }
                if (window->mireloPublishNotesDialog) {
                    window->mireloPublishNotesDialog->close();
                }
            }
        }
    }
    if (url.contains("object_type=portfolios")) {
        QDesktopServices::openUrl(QUrl(url));
        return;
    }
    if (url.contains("/review/magic_link/share/")) {
        openMagicLink(withoutSearchRedirect(url));
        return;
    }
    const QUrl parsed(url);
    if (parsed.path().startsWith("/u/")) {
        openShortShareLink(url, password);
        return;
    }
    const QUrlQuery query(parsed);
    QString objectId = decodedItem(query, "object_id");
    QString hash = decodedItem(query, "hash");
    QString objectType = decodedItem(query, "object_type");
    if (objectId.isEmpty() || hash.isEmpty() || objectType.isEmpty()) {
        reportInvalidShare();
        return;
    }
    ShareLogin(url, hash, objectType, objectId, password);
}

void Mirelo::openMagicLink(QString link) {
    if (sessionBaseUrl.empty()) {
        sessionBaseUrl = GetApplicationState()->CleanUrlForIntegrations(link);
    }
    const QUrlQuery query{QUrl(link)};
    const QString hash = decodedItem(query, "hash");
    const QString email = decodedItem(query, "email");
    const QString id = magicLinkShareId(link);
    if (!IsSafePathId(id)) {
        reportInvalidShare();
        return;
    }
    auto cached = magicLinkTokens.find(id);
    if (cached != magicLinkTokens.end() && cached->second.hasExpired(now())) {
        magicLinkTokens.erase(cached);
        cached = magicLinkTokens.end();
    }
    QJsonObject context;
    context.insert("shareId", id);
    context.insert("link", link);
    context.insert("email", email);
    if (cached != magicLinkTokens.end()) {
        const QJsonObject& token = cached->second.token;
        userRoles.clear();
        for (const QJsonValue& role : token.value("roles").toArray()) {
            userRoles.insert(role.toString());
        }
        appId = token.value("app_id").toString().toStdString();
        shareAuthToken = token.value("token").toString().toStdString();
        systemDomainId = token.value("system_domain_id").toString();
        userId = token.value("user_id").toString();
        context.insert("objectType", cached->second.type);
        context.insert("objectId", cached->second.objectId);
        queue("/API/settings/v1/system/current/", 1, &Mirelo::shareLinkSystemResponse,
              stringToBlindData(compactJson(context)));
        return;
    }
    QJsonObject body;
    body.insert("hash", hash);
    body.insert("email", email);
    context.insert("hash", hash);
    queue("/API/assets/v1/shares/" + PathId(id) + "/magic_link/validate/", 0,
          &Mirelo::validateMagicLinkResponse, stringToBlindData(compactJson(context)),
          compactJson(body));
}

void Mirelo::openShortShareLink(QString link, QString& password) {
    if (!link.endsWith('/')) {
        link += '/';
    }
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(link)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const bool failed = QNetworkReply::NoError != reply->error() &&
                        !reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
    const QUrl target = reply->url().resolved(
        reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    reply->deleteLater();
    if (failed) {
        reportInvalidShare();
        return;
    }
    const QUrlQuery query(target);
    if ("portfolios" == decodedItem(query, "object_type")) {
        QDesktopServices::openUrl(target);
        return;
    }
    QString targetText = target.toString();
    sessionBaseUrl = GetApplicationState()->CleanUrlForIntegrations(targetText);
    QString hash = decodedItem(query, "hash");
    QString objectType = decodedItem(query, "object_type");
    QString objectId = decodedItem(query, "object_id");
    ShareLogin(targetText, hash, objectType, objectId, password);
}

void Mirelo::ShareLogin(QString& url, QString& hash, QString& objectType, QString& objectId,
                        QString& password) {
    // B of A/B compare is a playlist item: it goes with the others.
    GetPlaylistController()->RemoveAllMireloMovies();
    if (sessionBaseUrl.empty()) {
        sessionBaseUrl = GetApplicationState()->CleanUrlForIntegrations(url);
    }
    QJsonObject body;
    body.insert("hash", hash);
    if (!password.isEmpty()) {
        body.insert("password", password);
    }
    // The session's token joins the share to the signed-in user; it goes only to the service
    // the user signed in to, never to the host of a link.
    const QUrl target(GetUrl("/"), QUrl::TolerantMode);
    const QUrl service(QString::fromStdString(GetApplicationState()->mireloBaseUrl),
                       QUrl::TolerantMode);
    const bool toService = target.scheme() == service.scheme() &&
                           target.host().compare(service.host(), Qt::CaseInsensitive) == 0 &&
                           target.port(target.scheme() == "https" ? 443 : 80) ==
                               service.port(service.scheme() == "https" ? 443 : 80);
    if (LoggedIn() && toService) {
        body.insert("app_id", QString::fromStdString(appId));
        body.insert("token", QString::fromStdString(authToken));
    }
    // The password goes only in the request body (masked in the request log); the reply
    // needs the attempt's other values to ask for it again.
    QJsonObject context;
    context.insert("link", url);
    context.insert("hash", hash);
    context.insert("objectType", objectType);
    context.insert("objectId", objectId);
    queue("/API/assets/v1/shares/auth/login/", 0, &Mirelo::ShareLoginResponse,
          stringToBlindData(compactJson(context)), compactJson(body));
}

void Mirelo::ShareLoginResponse(QString& replyText, void* blindData, int status,
                                MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    const QJsonObject attempt = context.object();
    if (replyText.contains("Invalid password") || replyText.contains("Authentication required")) {
        MainWindow* window = getMainWindow();
        if (window && window->mireloLogingDialog) {
            window->mireloLogingDialog->openShareLinkForPassword(
                attempt.value("link").toString(), attempt.value("hash").toString(),
                attempt.value("objectType").toString(), attempt.value("objectId").toString());
        }
        return;
    }
    standInCalls.push_back(
        QStringLiteral("ShareLoginResponse(%1,%2,%3)")
            .arg(attempt.value("objectType").toString(), attempt.value("objectId").toString())
            .arg(status));
}

void Mirelo::validateMagicLinkResponse(QString&, void* blindData, int status, MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    standInCalls.push_back(QStringLiteral("validateMagicLinkResponse(%1,%2)")
                               .arg(context.object().value("shareId").toString())
                               .arg(status));
}

void Mirelo::shareLinkSystemResponse(QString&, void* blindData, int status, MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    standInCalls.push_back(QStringLiteral("shareLinkSystemResponse(%1,%2)")
                               .arg(context.object().value("shareId").toString())
                               .arg(status));
}
