#include "app/scripting/requestinterceptor.h"

#include <QWebEngineUrlRequestInfo>

RequestInterceptor::RequestInterceptor(std::function<void(const QUrl&)> request, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , _request(std::move(request)) {}

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (_request) {
        _request(info.requestUrl());
    }
}
