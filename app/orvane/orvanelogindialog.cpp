#include "app/orvane/orvanelogindialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanetask.h"
#include "app/preferences/preferencesdialog.h"
#include "app/scripting/webservercontroller.h"
#include "app/transfer/transferendings.h"

#include "ui_orvanelogindialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>
#include <QUrl>

namespace {

MainWindow* mainWindow() {
    return getMainWindow();
}

void showBusy(const QString& text) {
    if (MainWindow* window = mainWindow()) {
        QString shown = text;
        window->showBusyDialog(shown, false);
    }
}

void hideBusy() {
    if (MainWindow* window = mainWindow()) {
        window->hideBusyDialog();
    }
}

void box(const QString& title, const QString& text) {
    QString t = title;
    QString m = text;
    MessageBoxes::SingleButtonMessageBox(t, m, false);
}

WebServerController* listener() {
    if (!WebServerController::instance) {
        WebServerController::instance = std::make_shared<WebServerController>();
    }
    return WebServerController::instance.get();
}

//! Whether the host is this machine: an API key sent over plain http stays on it.
bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

void StoreOrvaneSignIn(const std::string& user, const std::string& apiKey,
                       const QString& serverAddress) {
    ApplicationState* state = GetApplicationState();
    state->orvaneUser = user;
    state->orvaneApiKey = apiKey;
    if (!serverAddress.trimmed().isEmpty()) {
        QString address = serverAddress;
        state->orvaneUrl = state->CleanUrlForIntegrations(address);
        state->orvaneUrlCredentials = state->orvaneUrl;
    }
    state->SavePreferences();
    if (WebServerController::instance) {
        WebServerController::instance->StopWebServer();
    }
}

QStringList OrvaneProbeLogLines(const QString& first, QNetworkReply* reply) {
    QStringList lines{first, reply->errorString()};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    lines << QStringLiteral("Status Code:") + (status.isValid() ? status.toString() : QString());
    lines << QStringLiteral("Header String:");
    // Names only: values such as "Set-Cookie" are the session's.
    for (const QByteArray& name : reply->rawHeaderList()) {
        lines << QString::fromLatin1(name) + QStringLiteral(":");
    }
    return lines;
}

OrvaneLoginDialog::OrvaneLoginDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_OrvaneLoginDialog) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    ui->setupUi(this);
    ui->labelOrvaneLogo->setPixmap(
        QPixmap(MainWindow::GetGraphicForMode(QStringLiteral(":/Resources/orvane.svg"))));
    resetNetworkManager();
    updateUI();
    setFixedSize(size());
}

OrvaneLoginDialog::~OrvaneLoginDialog() {
    delete ui;
    ui = nullptr;
    // At the program's exit the manager outlives the application object: it is left to the
    // system then (its replies under way would be finished without one).
    if (QCoreApplication::instance()) {
        delete networkManager;
    } else if (networkManager) {
        networkManager->setParent(nullptr);
    }
    networkManager = nullptr;
    if (WebServerController::instance) {
        WebServerController::instance->StopWebServer();
    }
}

void OrvaneLoginDialog::resetNetworkManager() {
    if (networkManager) {
        networkManager->deleteLater();
    }
    networkManager = new QNetworkAccessManager(this);
    connect(networkManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &OrvaneLoginDialog::onProxyAuthenticationRequired);
}

void OrvaneLoginDialog::setVisible(bool visible) {
    MainWindow* window = getMainWindow();
    if (visible && !parentWidget() && window) {
        // A dialog of a parent window is kept above it by the window manager.
        setParent(window, windowFlags());
    }
    QDialog::setVisible(visible);
}

void OrvaneLoginDialog::updateUI() {
    ui->lineEditServerURL->setText(QString::fromStdString(GetApplicationState()->orvaneUrl));
}

QNetworkReply* StartOrvaneProbe(QNetworkAccessManager* manager, const QString& address,
                                int timeoutMs) {
    const QString text = address.trimmed();
    QUrl url(text, QUrl::TolerantMode);
    if (!GetApplicationState()->CheckUrlForIntegrations(url)) {
        return nullptr;
    }
    // The key comes back and goes out in clear over http: asked first, unless it stays on
    // this machine.
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !isLoopback(url)) {
        QString title = QCoreApplication::translate("OrvaneLoginDialog", "Logging Into orvane");
        QString question =
            QCoreApplication::translate("OrvaneLoginDialog",
                                        "%1 is not an encrypted (https) address: your orvane API "
                                        "key would travel unencrypted. Sign in anyway?")
                .arg(url.host());
        QString yes = QCoreApplication::translate("OrvaneLoginDialog", "Yes");
        QString no = QCoreApplication::translate("OrvaneLoginDialog", "No");
        if (QMessageBox::Yes !=
            MessageBoxes::DoubleButtonMessageBox(title, question, yes, no, true)) {
            return nullptr;
        }
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager->get(request);
    reply->setProperty("orvaneProbed", text);
    showBusy(QCoreApplication::translate("OrvaneLoginDialog", "Validating with orvane"));
    return reply;
}

bool AnswerOrvaneProbe(QWidget* dialog, QNetworkReply* reply, QString& listenerError) {
    hideBusy();
    reply->deleteLater();
    const QString probed = reply->property("orvaneProbed").toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool versioned = false;
    for (const QByteArray& name : reply->rawHeaderList()) {
        versioned = versioned || 0 == name.compare("ORVANE_VERSION", Qt::CaseInsensitive);
    }
    const int error = static_cast<int>(reply->error());
    const QString title = QCoreApplication::translate("OrvaneLoginDialog", "Logging Into orvane");
    if (200 == status && versioned && 0 == error) {
        QUrl page(probed, QUrl::TolerantMode);
        page.setPath(QStringLiteral("/user/api_credentials"));
        page.setQuery(QString());
        page.setFragment(QString());
        listenerError.clear();
        if (!listener()->StartWebServer(dialog)) {
            box(title, listenerError);
            dialog->raise();
            reply->close();
            return false;
        }
        // The redirect is the listener's single-use address, percent-encoded as a value.
        const QString address =
            page.toString() + QStringLiteral("?identifier=orvane-korvalaplay-") +
            QString::fromStdString(GetApplicationState()->orvaneSessionId) +
            QStringLiteral("&redirect_url=") +
            QString::fromLatin1(QUrl::toPercentEncoding(listener()->RedirectAddress()));
        QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
        reply->close();
        return true;
    }
    if (QNetworkReply::ProxyAuthenticationRequiredError == reply->error()) {
        reply->close();
        return false;
    }
    const bool connection = error >= 1 && error <= 99;
    const QStringList lines =
        OrvaneProbeLogLines(connection ? QStringLiteral("Error connecting to orvane server")
                                       : QStringLiteral("Error logging into orvane server"),
                            reply);
    for (const QString& line : lines) {
        MainWindow::vlrLogMessage(line);
    }
    box(title, connection ? QCoreApplication::translate("OrvaneLoginDialog",
                                                        "Error connecting to the orvane server.")
                          : QCoreApplication::translate(
                                "OrvaneLoginDialog",
                                "The server URL provided is not a valid orvane server."));
    dialog->raise();
    reply->close();
    return false;
}

void OrvaneLoginDialog::on_pushButtonSignIn_clicked() {
    if (QNetworkReply* reply =
            StartOrvaneProbe(networkManager, ui->lineEditServerURL->text(), timeoutMs)) {
        connect(reply, &QNetworkReply::finished, this, &OrvaneLoginDialog::validateServerReply);
    }
}

void OrvaneLoginDialog::validateServerReply() {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    if (AnswerOrvaneProbe(this, reply, listenerError)) {
        probedAddress = reply->property("orvaneProbed").toString();
    }
}

void OrvaneLoginDialog::CalllbackFromLogin(std::string& user, std::string& apiKey) {
    // The address the key was issued for: the one probed, not the line as edited since.
    StoreOrvaneSignIn(user, apiKey,
                      probedAddress.isEmpty() ? ui->lineEditServerURL->text() : probedAddress);
    close();
    Orvane* client = OrvaneInstance();
    client->LogoutAndResetUI();
    client->UpdateCredentialsFromApplicationState();
    validateWithServer(validationPurpose);
}

void OrvaneLoginDialog::validateWithServer(int purpose) {
    MainWindow* window = mainWindow();
    if (window && window->orvaneDialog && window->orvaneDialog->signInValidated) {
        return;
    }
    validationPurpose = purpose;
    ApplicationState* state = GetApplicationState();
    if (state->orvaneApiKey.empty() || state->orvaneUrl.empty() || state->orvaneUser.empty()) {
        show();
        updateUI();
        raise();
        return;
    }
    QUrl url(QString::fromStdString(state->orvaneUrl), QUrl::TolerantMode);
    url.setPath(QStringLiteral("/api"));
    url.setQuery(QString());
    url.setFragment(QString());
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("orvane-user", QByteArray::fromStdString(state->orvaneUser));
    request.setRawHeader("orvane-api-key", QByteArray::fromStdString(state->orvaneApiKey));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    QString expression = QStringLiteral("select id from User where username is \"%1\"")
                             .arg(orvaneQuotedLiteral(QString::fromStdString(state->orvaneUser)));
    QNetworkReply* reply = networkManager->post(request, setupQueryString(expression).toUtf8());
    connect(reply, &QNetworkReply::finished, this, &OrvaneLoginDialog::validateApiKeyReply);
    showBusy(tr("Validating with orvane"));
}

void OrvaneLoginDialog::validateApiKeyReply() {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    reply->deleteLater();
    hideBusy();
    if (QNetworkReply::ProxyAuthenticationRequiredError == reply->error()) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    if (document.isArray()) {
        const QJsonObject result = document.array().at(0).toObject();
        const QJsonArray rows = result.value("data").toArray();
        if (!rows.isEmpty() && rows.at(0).toObject().contains("id")) {
            const int purpose = validationPurpose;
            // Timed on the dialog: a reply that comes as its window goes validates nothing.
            QTimer::singleShot(50, this, [purpose] {
                MainWindow* window = getMainWindow();
                if (!window) {
                    return;
                }
                if (window->orvaneDialog) {
                    window->orvaneDialog->signInValidated = true;
                }
                window->SetupBrowserForValidation(purpose, true);
                if (PreferencesDialog* preferences = window->preferencesDialog) {
                    preferences->UpdateUI();
                }
                OrvaneInstance()->locationLabels.clear();
            });
            return;
        }
    }
    const QJsonObject error = document.object();
    if (document.isObject() && error.contains("content") && error.contains("exception")) {
        const QString content = error.value("content").toString();
        QTimer::singleShot(50, this, [content] {
            box(TranslationStrings::GetErrorValidatingWithOrvane(),
                TranslationStrings::GetErrorString() + content);
        });
        return;
    }
    if (!isVisible()) {
        show();
        updateUI();
        raise();
    }
}

void OrvaneLoginDialog::onProxyAuthenticationRequired(const QNetworkProxy&,
                                                      QAuthenticator* authenticator) {
    const bool answered = takeProxyCredentials(
        [this](const QString& message, QString& user, QString& password) {
            return askProxyCredentialsOver(this, message, user, password);
        },
        authenticator);
    if (!answered) {
        hideBusy();
    }
}
