#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <atomic>
#include <memory>

class QSettings;
class QThreadPool;
class QTcpServer;

//! One HTTP request as a connection read it.
class HttpRequest {
public:
    enum class State { Incomplete, Complete, Bad, TooLarge };

    QByteArray getMethod() const { return _method; }
    //! The decoded path, without the query.
    QByteArray getPath() const { return _path; }
    //! A parameter of the query (or of a form-encoded body), decoded; empty when absent.
    QByteArray getParameter(const QByteArray& name) const { return _parameters.value(name); }
    QByteArray getHeader(const QByteArray& name) const { return _headers.value(name.toLower()); }

    //! Parses what a connection has read so far; a head or body beyond `maxSize` bytes is
    //! TooLarge.
    State parse(const QByteArray& data, qint64 maxSize);

private:
    void addParameters(const QByteArray& encoded);

    QByteArray _method;
    QByteArray _path;
    QMap<QByteArray, QByteArray> _headers;
    QMap<QByteArray, QByteArray> _parameters;
};

//! The answer to one request: 200 with an HTML body unless the handler says otherwise.
class HttpResponse {
public:
    void setStatus(int code, const QByteArray& description);
    void setHeader(const QByteArray& name, const QByteArray& value);
    //! Adds body bytes; the connection sends the whole answer when the handler returns.
    void write(const QByteArray& data, bool lastPart = false);

    int status() const { return _status; }
    //! The status line, the headers and the body as sent.
    QByteArray toBytes() const;

private:
    int _status = 200;
    QByteArray _description = "OK";
    QList<QPair<QByteArray, QByteArray>> _headers;
    QByteArray _body;
};

//! Serves requests; `service` is called once per request, on a connection thread.
class HttpRequestHandler : public QObject {
    Q_OBJECT

public:
    explicit HttpRequestHandler(QObject* parent = nullptr);
    virtual void service(HttpRequest& request, HttpResponse& response);
};

//! A small HTTP/1.1 server: listens as soon as it is made and serves each connection (one
//! request, then closed) on a pool of threads. It reads the group the settings have open:
//! "host" ("localhost" binds 127.0.0.1 and ::1), "maxThreads" (connections served at once;
//! further ones are refused), "cleanupInterval" (idle thread expiry), "readTimeout"
//! (milliseconds within which a connection's whole request must have arrived, else it is
//! closed) and "maxRequestSize" (bytes of head or body).
class HttpListener : public QObject {
    Q_OBJECT

public:
    HttpListener(const QSettings* settings, HttpRequestHandler* handler, QObject* parent, int port);
    //! Closes the server sockets and waits for the connections being served.
    ~HttpListener() override;

    //! Whether every address was bound.
    bool isListening() const { return _failure.isEmpty(); }
    //! Why an address could not be bound; empty when all were.
    QString errorString() const { return _failure; }
    //! Whether the port is another socket's (then another port may well be free).
    bool portInUse() const { return _portInUse; }
    int port() const { return _port; }

    //! Hands a connection to a free thread, or refuses it when none is free.
    void dispatch(qintptr socketDescriptor);

private:
    HttpRequestHandler* _handler;
    int _port;
    int _readTimeout = 60000;
    qint64 _maxRequestSize = 16000;
    QString _failure;
    bool _portInUse = false;
    QList<QTcpServer*> _servers;
    std::unique_ptr<QThreadPool> _pool;
    std::shared_ptr<std::atomic<bool>> _closing;
};
