#pragma once

#include <QDialog>
#include <QNetworkReply>
#include <QString>

#include <string>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkProxy;
class Ui_OrvaneLoginDialog;

//! What both sign-in dialogs do with the browser sign-in's hand-back: stores the user name, the
//! API key and the server address they were issued for (scheme, host and port), saves the
//! preferences and stops the local listener.
void StoreOrvaneSignIn(const std::string& user, const std::string& apiKey,
                       const QString& serverAddress);

//! The tracking-service sign-in: the server address is probed, the service's credential page
//! opened in the web browser, and the key it hands back through the local listener validated;
//! the main window validates the stored credentials here (with a purpose) before an action.
class OrvaneLoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneLoginDialog(QWidget* parent = nullptr);
    ~OrvaneLoginDialog() override;

    //! Validates the stored credentials for the purpose, once per run: on success the purpose
    //! goes back to the main window; without credentials or when they do not validate, the
    //! dialog shows for a sign-in.
    void validateWithServer(int purpose);
    //! The browser sign-in's hand-back (user first).
    void CalllbackFromLogin(std::string& user, std::string& apiKey);
    //! The local listener could not be started; the text says why (and is shown).
    void ListenerStartFailed(const QString& error) { listenerError = error; }
    void resetNetworkManager();
    //! Shown over the main window, whose window it belongs to from then on: the boxes it raises
    //! ("Protocol Error" and the others, modal over the main window) never leave it behind.
    void setVisible(bool visible) override;

    QString listenerError;
    int validationPurpose = 0;
    //! Probe and validation give up after this long (a server that never answers).
    int timeoutMs = 30000;
    QNetworkAccessManager* networkManager = nullptr;
    Ui_OrvaneLoginDialog* ui = nullptr;
    //! The address the last successful probe answered for; the hand-back stores it.
    QString probedAddress;

public slots:
    void updateUI();
    void on_pushButtonSignIn_clicked();
    void validateServerReply();
    void validateApiKeyReply();
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
};

//! The browser sign-in's first step, for either dialog: the address checked (a sign-in over
//! plain http to another host asked about first) and probed; null when nothing was sent.
QNetworkReply* StartOrvaneProbe(QNetworkAccessManager* manager, const QString& address,
                                int timeoutMs);
//! The probe's reply: for a tracking-service server the local listener started for `dialog`
//! and the credential page opened in the web browser (true). Otherwise the failure logged and
//! told, a failed listener with `listenerError` (nothing after a proxy prompt).
bool AnswerOrvaneProbe(QWidget* dialog, QNetworkReply* reply, QString& listenerError);

//! The log lines of a failed probe: the first line, the error, the status and the reply's
//! header names (values such as cookies left out).
QStringList OrvaneProbeLogLines(const QString& first, QNetworkReply* reply);
