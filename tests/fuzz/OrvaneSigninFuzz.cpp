// The tracking service's sign-in replies from outside: any status, headers and body as the
// answer of a server address's probe and of an API key's validation, through the sign-in
// dialog's own reply slots (`validateServerReply`, `validateApiKeyReply`). None may crash or
// hang. Nothing leaves the process: the credential page a sound probe opens goes to a handler
// of the target's own instead of the web browser, and boxes are answered at once. The first
// byte picks the slot; the rest reads as the answer: its first line the status, its second the
// name of a header set to "1" (the service names itself with one), the remainder the body.
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/scripting/webservercontroller.h"
#include "tests/fuzz/InputWork.h"
#include "tests/fuzz/servedreplies.h"

#include <QApplication>
#include <QDesktopServices>
#include <QNetworkProxy>

#include <cstddef>
#include <cstdint>

namespace {

//! Takes the pages the sign-in would open in the web browser.
class PageSink : public QObject {
    Q_OBJECT

public slots:
    void open(const QUrl&) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_orvane_signin";
    static char* argv[] = {name, nullptr};
    static OrvaneLoginDialog* dialog = nullptr;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's own event dispatcher: GLib's keeps the memory of the listener's socket notifiers
        // in its slice caches, so an input would end with more allocations than it freed and
        // the leak check would scan the whole heap after it.
        qputenv("QT_NO_GLIB", "1");
        new QApplication(argc, argv);
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));
        // The application's own, as long as the process runs.
        auto* pages = new PageSink;
        pages->setParent(QCoreApplication::instance());
        for (const char* scheme : {"http", "https"}) {
            QDesktopServices::setUrlHandler(scheme, pages, "open");
        }
        GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
        dialog = new OrvaneLoginDialog;
    }
    if (0 == size) {
        return 0;
    }
    const QByteArray input(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    const QList<QByteArray> lines = input.split('\n');
    fuzzing::Answer answer;
    answer.status = lines.value(0).trimmed().toInt();
    if (!lines.value(1).trimmed().isEmpty()) {
        answer.headers.append({lines.value(1).trimmed(), "1"});
    }
    answer.body =
        input.mid(std::min(input.size(), lines.value(0).size() + lines.value(1).size() + 2));
    ApplicationState* state = GetApplicationState();
    state->orvaneUrl = "https://127.0.0.1:1";
    state->orvaneUser = "ann";
    state->orvaneApiKey = "KEY-1";
    {
        fuzzing::ServingManager manager;
        manager.answer = [&answer](int, const QNetworkRequest&) { return answer; };
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl("https://127.0.0.1:1/api3/")));
        reply->setProperty("orvaneProbed", QStringLiteral("https://127.0.0.1:1"));
        if (data[0] % 2 == 0) {
            QObject::connect(reply, SIGNAL(finished()), dialog, SLOT(validateServerReply()));
        } else {
            QObject::connect(reply, SIGNAL(finished()), dialog, SLOT(validateApiKeyReply()));
        }
        fuzzing::deliverUntil([reply] { return reply->isFinished(); }, 8);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What a key's validation left for a moment later (its end, its error box) runs now.
    fuzzing::runSingleShotTimersNow();
    // The listener a sound probe started for the browser's hand-back stops with its input, as
    // when the sign-in window closes: its sockets would outlive the input.
    if (WebServerController::instance) {
        WebServerController::instance->StopWebServer();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

#include "OrvaneSigninFuzz.moc"
