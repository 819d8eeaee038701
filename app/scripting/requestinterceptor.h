#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

//! Logs every request address of a form's page to "javascript.txt" while "logJavaScript" is on,
//! its secrets masked. Requests themselves are never changed.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    explicit RequestInterceptor(QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    //! The address with the values of credential query items (in the query and in a query
    //! written after the fragment's "?") and any user information replaced by asterisks.
    static QString MaskedAddress(const QString& address);
};
