// Share links and magic links from outside (a link pasted, or handed over by the desktop), through
// the asset-service client's own entry point (`Mirelo::openShareLink`), signed in or not and as
// a link from outside or from within, and then the service's replies to the requests the link
// asked for, handed to each request's own handler as the request queue hands them (the queue
// holds every request; none is sent). The desktop's browser is never opened: web addresses go
// to a handler here. A short link's own request goes through the application-wide proxy, a
// closed local port, so it leaves nothing behind either. The first byte picks the way (bit 0:
// from outside; bit 1: signed in; bits 2 and 3: the replies' status); the rest is the link, a
// newline and the text of every reply.
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelotask.h"
#include "tests/app/mirelo/heldmireloqueue.h"

#include <QApplication>
#include <QDesktopServices>
#include <QNetworkProxy>
#include <QObject>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <set>

namespace {

//! Takes the web addresses the client would show in the desktop's browser.
class BrowserCatcher : public QObject {
    Q_OBJECT

public:
    int opened = 0;

public slots:
    void openUrl(const QUrl&) { ++opened; }
};

void setUp(bool signedIn) {
    GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
    // A signed-in user agrees to open a link from outside as a guest, so the sign-out and the
    // share's chain behind it are reached.
    GetApplicationHooks().askQuestion = [](const QString&, const QString&, const QString&,
                                           const QString&) { return true; };
    // Nothing leaves: the queue holds what the client asks for, and the service's address is
    // a closed local port.
    GetApplicationState()->mireloBaseUrl = "https://127.0.0.1:1";
    Mirelo* client = MireloInstance();
    if (signedIn) {
        client->authToken = "TOKEN";
        client->userId = "U1";
    }
}

//! Answers every held request not answered yet with `reply`, in the order they were asked;
//! the replies' handlers may ask for more, which the next round answers.
void answerHeld(const QString& reply, int status) {
    std::set<MireloTask*> answered;
    for (int round = 0; round < 4; ++round) {
        const QList<MireloTaskController::QueuedTask> waiting =
            MireloTaskController::Get()->waitingTasks;
        bool any = false;
        for (const MireloTaskController::QueuedTask& queued : waiting) {
            if (!answered.insert(queued.task).second) {
                continue;
            }
            any = true;
            QString text = reply;
            MireloReplyHeaders headers;
            queued.task->RunCallback(text, status, headers);
        }
        if (!any) {
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_share_links";
    static char* argv[] = {name, nullptr};
    static BrowserCatcher* browser = nullptr;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        browser = new BrowserCatcher;
        QDesktopServices::setUrlHandler("https", browser, "openUrl");
        QDesktopServices::setUrlHandler("http", browser, "openUrl");
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));
    }
    if (0 == size) {
        return 0;
    }
    const uint8_t mode = data[0];
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                            static_cast<qsizetype>(size - 1));
    const qsizetype newline = input.indexOf('\n');
    QString link = newline < 0 ? input : input.left(newline);
    const QString reply = newline < 0 ? QString() : input.mid(newline + 1);
    static constexpr int statuses[] = {200, 201, 400, 403};
    {
        HeldMireloQueue queue;
        setUp((mode & 2) != 0);
        QString password;
        MireloInstance()->openShareLink(link, password, (mode & 1) != 0);
        answerHeld(reply, statuses[(mode >> 2) % 4]);
        ResetMireloForTests();
    }
    // What the client left for later (a box's follow-up, a deleted reply) goes now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

#include "ShareLinksFuzz.moc"
