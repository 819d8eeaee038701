#pragma once

#include <QDialog>
#include <QString>

#include <string>

//! The tracking-service settings dialog. Until its subsystem is built: a stand-in dialog (its one
//! line and a Close button) titled "Orvane Settings" with the members the main window calls.
class OrvaneDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneDialog(QWidget* parent = nullptr);

    //! Set once an API key passed validation; cleared when the server settings change.
    bool signInValidated = false;

    //! The browser sign-in's hand-back (user first): stores the user name and API key, saves
    //! the preferences and stops the local listener.
    void CalllbackFromLogin(std::string& user, std::string& apiKey);
    //! The local listener could not be started; the text says why.
    void ListenerStartFailed(const QString& error) { listenerError = error; }
    QString listenerError;

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();
};
