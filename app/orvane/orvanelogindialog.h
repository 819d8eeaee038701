#pragma once

#include <QDialog>
#include <QString>

#include <string>

#include <vector>

//! What both sign-in dialogs do with the browser sign-in's hand-back: stores the user name and
//! API key, saves the preferences and stops the local listener.
void StoreOrvaneSignIn(const std::string& user, const std::string& apiKey);

//! The tracking-service sign-in dialog. Until its subsystem is built: a window titled "Orvane
//! Login" with its one line and a Close button.
class OrvaneLoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvaneLoginDialog(QWidget* parent = nullptr);

    //! Asks the server to confirm the credentials for the purpose; until the dialog is built,
    //! the purposes asked are recorded and the user meets this window.
    void validateWithServer(int purpose) {
        validationsAsked.push_back(purpose);
        show();
        raise();
    }
    std::vector<int> validationsAsked;

    //! The browser sign-in's hand-back (user first): stores the user name and API key, saves
    //! the preferences and stops the local listener.
    void CalllbackFromLogin(std::string& user, std::string& apiKey);
    //! The local listener could not be started; the text says why.
    void ListenerStartFailed(const QString& error) { listenerError = error; }
    QString listenerError;
};
