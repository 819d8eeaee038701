#pragma once

#include <QDialog>
#include <QString>

#include <string>

class ColourPickerDialog;
class QAuthenticator;
class QCloseEvent;
class QNetworkAccessManager;
class QNetworkProxy;
class Ui_OrvaneDialog;

//! The tracking-service settings: the server (with a browser sign-in of its own), the component
//! played, the browser's page size, the note style, logging, the versions shown, hosted-link
//! refresh, how the playlist follows lists and reviews, and the deleting, encrypting and
//! watermarking of downloaded media. Only OK writes the settings (the sign-in's hand-back writes
//! the server, the credentials and the two component settings at once); closing with edits asks.
class OrvaneDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneDialog(QWidget* parent = nullptr);
    ~OrvaneDialog() override;

    //! Set once the stored credentials passed validation in this run; cleared by OK with another
    //! server and by the reset at sign-out.
    bool signInValidated = false;

    //! The browser sign-in's hand-back (user first).
    void CalllbackFromLogin(std::string& user, std::string& apiKey);
    //! The local listener could not be started; the text says why (and is shown).
    void ListenerStartFailed(const QString& error) { listenerError = error; }
    //! Whether a control differs from its setting, compared as OK would store it (never while
    //! closing without the question, while the main window closes, or while hidden).
    bool haveUnsavedSettings();

    Ui_OrvaneDialog* ui = nullptr;
    QNetworkAccessManager* networkManager = nullptr;
    ColourPickerDialog* colourPicker = nullptr;
    //! Alpha << 24 | blue << 16 | green << 8 | red, as the setting stores it.
    unsigned int watermarkColour = 0;
    bool closingWithoutConfirmation = false;
    QString listenerError;
    //! Probe gives up after this long (a server that never answers).
    int timeoutMs = 30000;
    //! The address the last successful probe answered for; the hand-back stores it.
    QString probedAddress;

signals:
    void updateUINow();

public slots:
    void updateUI();
    //! Closes without the unsaved-settings question (the main window closing its windows).
    void closeWithoutSaveConfirmation();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_comboBoxorvaneServerComponentType_currentIndexChanged(int index);
    void on_pushButtonOrvaneLogin_clicked();
    void validateServerReply();
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void on_checkBox_EncryptFiles_stateChanged(int state);
    void on_checkBox_watermarkEncryptedFiles_stateChanged(int state);
    void on_pushButton_colourPicker_clicked();
    void currentColorHasChanged(const QColor& color);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void showColourOnButton();
    int entitiesPerPageChosen() const;
    void enableWatermarkControls();
    //! The address probed by the request under way.
    QString probing;
};
