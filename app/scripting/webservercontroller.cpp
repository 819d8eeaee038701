#include "app/scripting/webservercontroller.h"

#include "app/core/applicationstate.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanelogindialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>

#include <functional>
#include <string>

std::shared_ptr<WebServerController> WebServerController::instance;

namespace {

//! Compares without stopping at the first difference, so the time taken tells nothing about
//! how much of a guessed token was right.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

//! Stops the listener when the receiving window closes (is hidden by the program, not merely
//! minimised): a hand-back is taken only while a sign-in window waits for it.
class ReceiverWatch : public QObject {
public:
    explicit ReceiverWatch(std::function<void()> closed)
        : _closed(std::move(closed)) {}
    //! The start it watched has ended: a later close is none of its business.
    void disarm() { _closed = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous() && _closed) {
            const std::function<void()> closed = std::move(_closed);
            _closed = nullptr;
            closed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _closed;
};

int drawListenerPort(int previous) {
    int port = previous;
    while (port == previous) {
        port = 30000 + static_cast<int>(QRandomGenerator::global()->bounded(20000u));
    }
    return port;
}

} // namespace

HttpRequestController::HttpRequestController(QObject* parent, QWidget* receiver,
                                             const QByteArray& token)
    : HttpRequestHandler(parent)
    , _receiver(receiver)
    , _path("/" + token) {}

QByteArray HttpRequestController::SuccessPage() {
    return "<html><style type=\"text/css\">body { max-width: 400px; margin: 30px auto; "
           "font-family: 'Open Sans', 'Droid Sans', Arial, Helvetica, sans-serif; text-align: "
           "center; } h1 { color: #000000; font-size: 20px; font-weight: normal; margin: 20px 0; "
           "} p { color: #999; margin: 30px 10px; }</style><body><h1>Sign in to orvane was "
           "successful</h1><p>You can now close this window.</p></body></html>";
}

QByteArray HttpRequestController::FailurePage() {
    return "<html><body><h1>Bad request</h1></body></html>";
}

void HttpRequestController::service(HttpRequest& request, HttpResponse& response) {
    const QString key = QString::fromUtf8(request.getParameter("api_key"));
    const QString user = QString::fromUtf8(request.getParameter("api_user"));
    const bool handBackPath = _path.size() > 1 && sameBytes(request.getPath(), _path);
    if (!handBackPath || key.isEmpty() || user.isEmpty() || _used.exchange(true)) {
        response.setStatus(400, "Bad Request");
        response.write(FailurePage(), true);
        return;
    }
    // The dialogs live on the GUI thread: the hand-back goes there, a second later, unless the
    // start that made this handler has ended by then.
    QTimer::singleShot(1000, Qt::PreciseTimer, this, [this, user, key] { handBack(user, key); });
    response.write(SuccessPage(), false);
}

void HttpRequestController::handBack(const QString& user, const QString& key) {
    std::string userText = user.toStdString();
    std::string keyText = key.toStdString();
    QWidget* receiver = _receiver.data();
    // A window closed since the request came no longer waits for it.
    if (!receiver || !receiver->isVisible()) {
        return;
    }
    if (auto* settings = qobject_cast<OrvaneDialog*>(receiver)) {
        settings->CalllbackFromLogin(userText, keyText);
    } else if (auto* login = qobject_cast<OrvaneLoginDialog*>(receiver)) {
        login->CalllbackFromLogin(userText, keyText);
    }
}

WebServerController::WebServerController() = default;

WebServerController::~WebServerController() {
    // The one controller goes at the program's exit, when the application state may be gone
    // already: the listener is closed, no new port is drawn.
    _listener.reset();
    _handler.reset();
    _settings.reset();
    if (_start) {
        QObject::disconnect(_receiverGone);
        _start.reset();
    }
}

bool WebServerController::StartWebServer(QWidget* receiver) {
    // The port in the application state was drawn when the state was made or at the last
    // stop, and has not been listened on since.
    if (_listener || _settings) {
        StopWebServer();
    }
    _settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "mirelo",
                                            "mireloDesktopListener");
    _settings->beginGroup("listener");
    // A browser's hand-back arrives at once: a connection that has not sent its request
    // within a few seconds is dropped, and several may wait at a time, so idle connections of
    // another local user cannot keep the hand-back out.
    _settings->setValue("minThreads", 1);
    _settings->setValue("maxThreads", 8);
    _settings->setValue("host", "localhost");
    _settings->setValue("cleanupInterval", 60000);
    _settings->setValue("readTimeout", 4000);
    _settings->setValue("maxRequestSize", 16000);
    _settings->setValue("maxMultiPartSize", 10000000);

    // 128 random bits: the path only the service's hand-back knows.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    _token = QByteArray(reinterpret_cast<const char*>(words), sizeof(words))
                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);

    _handler = std::make_unique<HttpRequestController>(nullptr, receiver, _token);
    HttpRequestController* handler = _handler.get();
    _start = std::make_unique<ReceiverWatch>([this] { StopWebServer(); });
    if (receiver) {
        _receiverGone = QObject::connect(receiver, &QObject::destroyed, _start.get(),
                                         [this] { StopWebServer(); });
        receiver->installEventFilter(_start.get());
    }
    // Owned here, not by the application object: the controller may outlive it at exit. The
    // drawn port lies among the system's passing ports, so on a busy machine another socket
    // may hold it: another is drawn, a few times, before the sign-in is given up.
    ApplicationState* state = GetApplicationState();
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (attempt > 0) {
            state->localWebServerPort = drawListenerPort(state->localWebServerPort);
        }
        _port = state->localWebServerPort;
        _listener.reset();
        _listener = std::make_unique<HttpListener>(_settings.get(), handler, nullptr, _port);
        if (_listener->isListening()) {
            return true;
        }
        if (!_listener->portInUse()) {
            break;
        }
    }
    const QString error = _listener->errorString();
    if (auto* settings = qobject_cast<OrvaneDialog*>(receiver)) {
        settings->ListenerStartFailed(error);
    } else if (auto* login = qobject_cast<OrvaneLoginDialog*>(receiver)) {
        login->ListenerStartFailed(error);
    }
    return false;
}

void WebServerController::StopWebServer() {
    _listener.reset();
    if (_handler) {
        // It may be what stops the listener (its hand-back closes the sign-in window): it goes
        // once that has returned.
        _handler.release()->deleteLater();
    }
    _settings.reset();
    _token.clear();
    if (_start) {
        // This may run from the receiver's destruction, delivered through this very object: cut
        // the connection now, delete the object later.
        QObject::disconnect(_receiverGone);
        static_cast<ReceiverWatch*>(_start.get())->disarm();
        _start.release()->deleteLater();
    }
    ApplicationState* state = GetApplicationState();
    state->localWebServerPort = drawListenerPort(state->localWebServerPort);
}

QString WebServerController::RedirectAddress() const {
    if (!_listener) {
        return {};
    }
    return QString("http://localhost:%1/%2").arg(_port).arg(QString::fromLatin1(_token));
}
