#include "app/scripting/requestinterceptor.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QWebEngineUrlRequestInfo>

RequestInterceptor::RequestInterceptor(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent) {}

QString RequestInterceptor::MaskedAddress(const QString& address) {
    // The query items that carry credentials, wherever a query appears in the text (the
    // tracking-service pages take theirs after the fragment's "?").
    static const QRegularExpression item(
        "([?&#](?:api_key|apikey|apiKey|key|token|password|Signature|X-Amz-Signature|"
        "X-Amz-Credential)=)([^&#]*)");
    // User information: everything between "//" and "@" before the host.
    static const QRegularExpression userInfo("^([A-Za-z][A-Za-z0-9+.-]*://)([^/?#@]*)@");
    QString shown = address;
    QRegularExpressionMatch user = userInfo.match(shown);
    if (user.hasMatch() && user.capturedLength(2) > 0) {
        shown.replace(user.capturedStart(2), user.capturedLength(2),
                      QString(user.capturedLength(2), QLatin1Char('*')));
    }
    QRegularExpressionMatch match = item.match(shown);
    while (match.hasMatch()) {
        const QString stars(match.capturedLength(2), QLatin1Char('*'));
        shown.replace(match.capturedStart(2), match.capturedLength(2), stars);
        match = item.match(shown, match.capturedStart(2) + stars.size());
    }
    return shown;
}

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (!GetApplicationState()->logJavaScript) {
        return;
    }
    const QString line = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss ") +
                         "Request URL:" + MaskedAddress(info.requestUrl().toString());
    FileLog::Get()->LogToNamedFile("javascript.txt", line);
}
