#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

//! Hands the address of every request of a form's page to the form, which logs it (its secrets
//! masked) while "logJavaScript" is on. Requests themselves are never changed.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    explicit RequestInterceptor(std::function<void(const QUrl&)> request,
                                QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::function<void(const QUrl&)> _request;
};
