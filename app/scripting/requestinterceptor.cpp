/*
 * Reports every request's address to the callback, then blocks a `file:` request that InsideFolder
 * does not place below the stored folder. Until setLocalFolder gets an existing folder, every
 * `file:` request is blocked.
 */
#include "app/scripting/requestinterceptor.h"

#include <QFileInfo>
#include <QWebEngineUrlRequestInfo>

RequestInterceptor::RequestInterceptor(std::function<void(const QUrl&)> request, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , _request(std::move(request)) {}

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl address = info.requestUrl();
    if (_request) {
        _request(address);
    }
    if (address.scheme().compare("file", Qt::CaseInsensitive) == 0 &&
        !InsideFolder(address, _folder)) {
        info.block(true);
    }
}

void RequestInterceptor::setLocalFolder(const QString& folder) {
    _folder = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

bool RequestInterceptor::InsideFolder(const QUrl& address, const QString& folder) {
    if (folder.isEmpty() || !address.isLocalFile() || !address.host().isEmpty()) {
        return false;
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = QFileInfo(address.toLocalFile()).canonicalFilePath();
    // The added slash keeps out siblings that share a prefix: under "/a/form", "/a/form/x.js"
    // passes and "/a/formula/x.js" does not.
    return !root.isEmpty() && !path.isEmpty() && path.startsWith(root + '/');
}
