#pragma once

#include <QByteArrayList>
#include <QNetworkReply>
#include <QPointer>

#include <functional>

class QNetworkAccessManager;

//! A bucket listing of one or more pages, as one reply: it sends the first page's request,
//! follows every truncated page with the continuation the page gives, and finishes when the last
//! page is in (or with the first page's error). The pages' bodies are kept in order.
class ListingPagesReply : public QNetworkReply {
    Q_OBJECT

public:
    //! A page's request, for an empty continuation the first one.
    using PageRequest = std::function<QNetworkRequest(const QString& continuation)>;
    //! The continuation a page's body asks for; empty when it is the last page.
    using Continuation = std::function<QString(const QByteArray& body)>;

    ListingPagesReply(QNetworkAccessManager* manager, PageRequest request,
                      Continuation continuation, QObject* parent = nullptr);
    ~ListingPagesReply() override;

    const QByteArrayList& pages() const { return _pages; }
    void abort() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void sendPage(const QString& continuation);
    void pageFinished();

    QNetworkAccessManager* _manager;
    PageRequest _request;
    Continuation _continuation;
    QPointer<QNetworkReply> _page;
    QByteArrayList _pages;
    qint64 _readOffset = 0;
    int _pageCount = 0;
};
