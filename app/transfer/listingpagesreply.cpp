#include "app/transfer/listingpagesreply.h"

#include "app/transfer/transferendings.h"

#include <QNetworkAccessManager>

#include <cstring>

namespace {
// A listing that never ends is a server fault, not a folder: stop after this many pages.
constexpr int maxPages = 10000;
} // namespace

ListingPagesReply::ListingPagesReply(QNetworkAccessManager* manager, PageRequest request,
                                     Continuation continuation, QObject* parent)
    : QNetworkReply(parent)
    , _manager(manager)
    , _request(std::move(request))
    , _continuation(std::move(continuation)) {
    setOperation(QNetworkAccessManager::GetOperation);
    open(QIODevice::ReadOnly);
    sendPage(QString());
}

ListingPagesReply::~ListingPagesReply() {
    if (_page) {
        _page->disconnect(this);
        _page->abort();
        _page->deleteLater();
    }
}

void ListingPagesReply::sendPage(const QString& continuation) {
    QNetworkRequest request = _request(continuation);
    applyTransferTimeout(request);
    if (_pageCount == 0) {
        setRequest(request);
        setUrl(request.url());
    }
    ++_pageCount;
    _page = _manager->get(request);
    connect(_page, &QNetworkReply::finished, this, &ListingPagesReply::pageFinished);
}

void ListingPagesReply::pageFinished() {
    QNetworkReply* page = _page;
    _page = nullptr;
    page->deleteLater();
    if (page->error() != QNetworkReply::NoError) {
        setError(page->error(), page->errorString());
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute,
                     page->attribute(QNetworkRequest::HttpStatusCodeAttribute));
        setFinished(true);
        emit errorOccurred(page->error());
        emit finished();
        return;
    }
    _pages.append(page->readAll());
    const QString next = _continuation(_pages.last());
    if (!next.isEmpty() && _pageCount < maxPages) {
        sendPage(next);
        return;
    }
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute,
                 page->attribute(QNetworkRequest::HttpStatusCodeAttribute));
    setFinished(true);
    emit readyRead();
    emit finished();
}

void ListingPagesReply::abort() {
    if (_page) {
        _page->disconnect(this);
        _page->abort();
    }
    if (!isFinished()) {
        setError(QNetworkReply::OperationCanceledError, tr("Operation canceled"));
        setFinished(true);
        emit finished();
    }
}

qint64 ListingPagesReply::readData(char* data, qint64 maxSize) {
    // Reading the reply gives the pages one after another.
    qint64 done = 0;
    qint64 offset = _readOffset;
    for (const QByteArray& page : _pages) {
        if (offset >= page.size()) {
            offset -= page.size();
            continue;
        }
        const qint64 n = std::min<qint64>(page.size() - offset, maxSize - done);
        std::memcpy(data + done, page.constData() + offset, static_cast<size_t>(n));
        done += n;
        offset = 0;
        if (done == maxSize) {
            break;
        }
    }
    _readOffset += done;
    return done > 0 || !isFinished() ? done : -1;
}
