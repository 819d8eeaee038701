// The connection tests of the preferences dialog (the sync service's web address and its sync
// socket, each ending in "Passed" or "Failed" with a trace in "connectiontest.txt") and the
// log viewers.

#include "app/preferences/preferencesdialog.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/hook.h"
#include "app/dialogs/logdialog.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelomessageviewerdialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"

#include "ui_preferencesdialog.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QTimer>
#include <QWebSocket>

// Runs two independent connection tests, both limited to this many milliseconds, and opens the log
// viewers. The web test sends a request through testManager, and its finished signal leads to the
// verdict, also after a timeout. The sync test opens a web socket held in testSocket; connected,
// an error or a certificate error all end in NetworkTestSocketCompeleted, which stops the timer,
// writes the result and drops the socket. Both tests share the handler for certificate errors,
// which tells them apart by the sender.
int PreferencesDialog::connectionTestTimeoutMs = 15000;

namespace {

const char* const logName = "connectiontest.txt";

void logLine(const QString& line) {
    FileLog::Get()->LogToNamedFile(logName, line);
}

QString certificateLine(const QSslCertificate& certificate) {
    // The arg call with several strings fills all places in one pass, so a "%1" inside a
    // certificate's own text is not replaced again.
    return QString("QSslCertificate(%1,%2,%3,%4,%5,%6,%7)")
        .arg(QString::fromUtf8(certificate.version()),
             QString::fromUtf8(certificate.serialNumber()),
             QString::fromUtf8(certificate.digest(QCryptographicHash::Md5).toBase64()),
             certificate.issuerInfo(QSslCertificate::Organization).join(' '),
             certificate.subjectInfo(QSslCertificate::Organization).join(' '),
             certificate.effectiveDate().toString(Qt::TextDate),
             certificate.expiryDate().toString(Qt::TextDate));
}

} // namespace

std::string PreferencesDialog::syncTestAddress() const {
    Vexa* vexa = GetVexa();
    char text[256];
    // snprintf writes at most 255 characters and the terminator, so a longer address is cut off
    // there instead of overrunning the buffer.
    std::snprintf(text, sizeof(text), "%s://%s:%d", vexa->GetSyncServerProtocol().c_str(),
                  vexa->GetSyncServerAddress().c_str(), vexa->GetSyncServerPort());
    return text;
}

void PreferencesDialog::on_pushButton_testWebConnection_clicked() {
    ui->label_webConnectionTestResult->setText(tr("In Progress"));
    const QUrl url(QString::fromStdString(GetVexa()->GetWebServerAddress()), QUrl::TolerantMode);
    // The reply's signals come later from the event loop, so connecting them after get() misses
    // none.
    QNetworkReply* reply = testManager->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::sslErrors, this, &PreferencesDialog::onNetworkTestSSLErrors);
    connect(reply, &QNetworkReply::finished, this, &PreferencesDialog::onNetworkTestWebServerReply);
    // A server that takes the request and never answers ends the test as failed.
    auto* timer = new QTimer(reply);
    timer->setObjectName("webConnectionTestTimer");
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply] {
        // A finished reply lives on until its deferred deletion, so the timer can still fire then;
        // only a running one is aborted.
        if (reply->isRunning()) {
            // abort() makes the reply emit finished, so a timeout ends in
            // onNetworkTestWebServerReply like every other outcome.
            reply->abort();
        }
    });
    timer->start(connectionTestTimeoutMs);
}

void PreferencesDialog::onNetworkTestWebServerReply() {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    // The deletion waits for the event loop, so the reply can still be read in the rest of this
    // method.
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->readAll();
    // Status 200 alone is not enough: the body must also hold the login page's text, so a page
    // from some other server or a proxy counts as a failure.
    const bool passed = status.isValid() && 200 == status.toInt() &&
                        body.contains(QByteArrayLiteral("korvala 5 - Log in"));
    const QString address = QString::fromStdString(GetVexa()->GetWebServerAddress());
    if (passed) {
        logLine("Web connection test to " + address + " passed");
        ui->label_webConnectionTestResult->setText(tr("Passed"));
        return;
    }
    logLine("Web connection test to " + address + " failed");
    // Without any HTTP answer, as after a timeout or a refused connection, the status is invalid
    // and this line stays blank; the error string below then gives the reason.
    logLine("HttpStatusCode: " + (status.isValid() ? status.toString() : QString()));
    logLine(reply->errorString());
    ui->label_webConnectionTestResult->setText(tr("Failed"));
}

void PreferencesDialog::on_pushButton_testSyncConnection_clicked() {
    // The old test's socket says nothing more: a late signal of it cannot set this test's label.
    if (testSocket) {
        testSocket->disconnect(this);
        testSocket->abort();
        testSocket->deleteLater();
        testSocket = nullptr;
    }
    // Created without a parent, so this class has to delete it: here when a new test starts, or in
    // NetworkTestSocketCompeleted.
    testSocket = new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr);
    connect(testSocket, &QWebSocket::sslErrors, this, &PreferencesDialog::onNetworkTestSSLErrors);
    connect(testSocket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &PreferencesDialog::onNetworkTestSocketError);
    connect(testSocket, &QWebSocket::proxyAuthenticationRequired, this,
            &PreferencesDialog::onNetworkTestProxyAuthenticationRequired);
    connect(testSocket, &QWebSocket::connected, this,
            &PreferencesDialog::onNetworkTestSocketConnected);
    ui->label_syncConnectionTestResult->setText(tr("In Progress"));
    // Label and timer are set before open(), which can report an error at once, for example for an
    // invalid URL. The other way round, "In Progress" would overwrite "Failed" and the timer would
    // run on after the test had ended.
    syncTestTimer->start(connectionTestTimeoutMs);
    testSocket->open(QUrl(QString::fromStdString(syncTestAddress()), QUrl::TolerantMode));
}

void PreferencesDialog::onNetworkTestSocketConnected() {
    NetworkTestSocketCompeleted(true);
}

void PreferencesDialog::onNetworkTestSocketError(QAbstractSocket::SocketError) {
    if (testSocket) {
        // Logged first, because NetworkTestSocketCompeleted lets go of the socket.
        logLine(testSocket->errorString());
    }
    NetworkTestSocketCompeleted(false);
}

void PreferencesDialog::NetworkTestSocketCompeleted(bool passed) {
    syncTestTimer->stop();
    const QString address = QString::fromStdString(syncTestAddress());
    ui->label_syncConnectionTestResult->setText(passed ? tr("Passed") : tr("Failed"));
    logLine("Socket connection test to " + address + (passed ? " passed" : " failed"));
    if (testSocket) {
        QWebSocket* socket = testSocket;
        // The member is cleared and the signals are cut before abort(), so nothing the socket
        // emits while closing can end the test a second time. deleteLater is needed because this
        // often runs inside one of the socket's own signals. A passed test closes its connection
        // too.
        testSocket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void PreferencesDialog::onNetworkTestSSLErrors(const QList<QSslError>& errors) {
    for (const QSslError& error : errors) {
        logLine(error.errorString());
        logLine(certificateLine(error.certificate()));
    }
    // For the sync test a certificate error is already the verdict. For the web test it is only
    // logged; as nothing ignores the error, the request fails and its finished handler gives the
    // result.
    if (testSocket && sender() == testSocket) {
        NetworkTestSocketCompeleted(false);
    }
}

void PreferencesDialog::onNetworkTestProxyAuthenticationRequired(const QNetworkProxy& proxy,
                                                                 QAuthenticator* authenticator) {
    // The session transport's prompt: the stored credentials go only to their own proxy.
    GetVexaController()->onProxyAuthenticationRequired(proxy, authenticator);
}

void PreferencesDialog::ShowFileLogViewer() {
    logReader->show();
}

void PreferencesDialog::CloseFileLogViewer() {
    logReader->close();
}

void PreferencesDialog::on_pushButton_showMireloLog_clicked() {
    MainWindow* window = getMainWindow();
    if (!window || !window->mireloMessageViewerDialog) {
        return;
    }
    QDialog* viewer = window->mireloMessageViewerDialog;
    viewer->show();
    viewer->raise();
    // The slot is looked up by name at run time, so renaming it in the viewer still compiles and
    // shows up only as this report.
    if (!QMetaObject::invokeMethod(viewer, "LoadMireloLog")) {
        ReportNotConnected("MireloMessageViewerDialog.LoadMireloLog");
    }
}
