#pragma once

#include "app/scripting/httplistener.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>

class QSettings;

//! Takes the tracking service's browser sign-in: a request to the one path of this start
//! ("/" followed by its token) with "api_key" and "api_user" is answered with the success page,
//! and one second later the receiving dialog gets the values, if it is still open. Everything
//! else gets status 400.
class HttpRequestController : public HttpRequestHandler {
    Q_OBJECT

public:
    HttpRequestController(QObject* parent, QWidget* receiver, const QByteArray& token = {});

    void service(HttpRequest& request, HttpResponse& response) override;

    //! The page answered to a hand-back.
    static QByteArray SuccessPage();
    //! The page answered to any other request.
    static QByteArray FailurePage();

private:
    void handBack(const QString& user, const QString& key);

    //! Read on the GUI thread only.
    QPointer<QWidget> _receiver;
    const QByteArray _path;
    std::atomic<bool> _used{false};
};

//! The local listener for the tracking service's browser sign-in, started by the tracking-
//! service dialogs. Each start listens on a newly drawn port with a new single-use token.
class WebServerController {
public:
    //! The one controller; whoever needs it first makes it.
    static std::shared_ptr<WebServerController> instance;

    WebServerController();
    ~WebServerController();

    //! (Re)starts the listener on the port last drawn (a restart stops first and so draws a new
    //! one), with a new token; hand-backs go to `receiver`. A failed bind is reported to the
    //! receiver (`ListenerStartFailed` of the tracking-service dialogs) and answered false.
    bool StartWebServer(QWidget* receiver);
    //! Closes the listener, forgets the token and draws a new listener port. It also runs when
    //! the receiving window closes or is destroyed: values are taken only while a dialog waits.
    void StopWebServer();

    //! The address the service sends the browser back to, "http://localhost:PORT/TOKEN";
    //! empty while stopped.
    QString RedirectAddress() const;
    bool listening() const { return _listener && _listener->isListening(); }

private:
    std::unique_ptr<HttpListener> _listener;
    //! Answers the requests of one start; its hand-back, due a second later, goes with it.
    std::unique_ptr<HttpRequestController> _handler;
    std::unique_ptr<QSettings> _settings;
    //! Lives for one start: it stops the listener when the receiver closes or goes.
    std::unique_ptr<QObject> _start;
    QMetaObject::Connection _receiverGone;
    QByteArray _token;
    int _port = 0;
};
