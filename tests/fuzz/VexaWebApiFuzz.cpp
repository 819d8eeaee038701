// The sync-session web API's replies from outside: any status and body as the answer of the
// address registration, of a join's and of a create's credential check and of the access
// check, through the controller's own reply slots. None may crash or hang. Nothing leaves the
// process: every address is a closed local port and every request goes through a closed local
// proxy; boxes are answered at once and a modal dialog (a create's guest password) is closed
// as the user's cancel would close it. The first byte picks the slot, the first line of the
// rest is the status, the remainder the body.
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikconnectionerrorbox.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "tests/fuzz/HeldNetwork.h"

#include <QApplication>
#include <QDialog>
#include <QNetworkProxy>
#include <QTimer>

#include <cstddef>
#include <cstdint>

namespace {

void setUpOnce() {
    static int argc = 1;
    static char name[] = "fuzz_vexa_web_api";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));
    auto* cancel = new QTimer(QCoreApplication::instance());
    cancel->setInterval(0);
    QObject::connect(cancel, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    cancel->start();
    TobrikConnectionErrorBox::shownForTests = [](TobrikConnectionErrorBox&) {};
    MessageBoxes::tripleAnswerForTests = [](const QString&, const QStringList&, const QString&) {
        return -1;
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!QCoreApplication::instance()) {
        setUpOnce();
    }
    if (0 == size) {
        return 0;
    }
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.showMessage = [](const QString&, const QString&) {};
    hooks.askQuestion = [](const QString&, const QString&, const QString&, const QString&) {
        return false;
    };
    ApplicationState* state = GetApplicationState();
    state->useAltWebServer = true;
    state->altWebServer = "https://127.0.0.1:1";
    const QByteArray input(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    const qsizetype newline = input.indexOf('\n');
    const int status = (newline < 0 ? input : input.left(newline)).trimmed().toInt();
    const QByteArray body = newline < 0 ? QByteArray() : input.mid(newline + 1);
    Vexa* vexa = GetVexa();
    vexa->connectSession.userName = "ann";
    vexa->connectSession.serverAddress = "127.0.0.1";
    {
        HeldReply reply(QNetworkAccessManager::PostOperation,
                        QNetworkRequest(QUrl("https://127.0.0.1:1/api/session/")), nullptr);
        reply.answer(body, status);
        VexaController* controller = GetVexaController();
        switch (data[0] % 4) {
            case 0:
                controller->registerIpAddressFinished(&reply);
                break;
            case 1:
                controller->joinCredentialsVerifyFinished(&reply);
                break;
            case 2:
                controller->createCredentialsVerifyFinished(&reply);
                break;
            default:
                controller->validateCredentialsFinished(&reply);
                break;
        }
    }
    QCoreApplication::sendPostedEvents();
    ResetVexaControllerForTests();
    ResetVexaForTests();
    ResetApplicationStateForTests();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
