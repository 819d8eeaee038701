#pragma once

// The sign-in view of the Flow browser window: the site, one of four login styles and, for two
// of them, a name and a key or password.

#include <QByteArray>
#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

//! What the Flow desktop app's authentication file holds for its current user.
struct DesktopAppSession {
    std::string sessionToken;
    //! The login whose entry the token came from; empty without a match.
    std::string user;
};

//! Scans the desktop app's "authentication.yml" as tokens, whatever its structure: a
//! "session_token" counts when the "login" read before it equals the "current_user" read
//! before it. A scanning error ends the scan, keeping what matched before.
DesktopAppSession ScanDesktopAppAuthentication(const QByteArray& text);

class ShotgunLogin : public QWidget {
    Q_OBJECT

public:
    explicit ShotgunLogin(QWidget* parent = nullptr);

    //! Enables the controls again (the name and key only for the key and password styles) and
    //! clears the message; the texts stay.
    void reset();
    //! Reloads the panel from the stored Flow settings.
    void updateUserInterface();
    //! Login needs the site, and for the key and password styles the name and key too.
    void updateButtons();
    //! The status line: red for an error, white otherwise.
    void showMessage(const QString& text, bool isError);

    QLabel* label = nullptr;
    QFrame* loginFrame = nullptr;
    QLineEdit* shotgunServer = nullptr;
    QLineEdit* scriptName = nullptr;
    QLineEdit* apiKey = nullptr;
    QComboBox* comboBox_LoginType = nullptr;
    QPushButton* shotgunCancelButton = nullptr;
    QPushButton* shotgunLoginButton = nullptr;
    QLabel* statusLabel = nullptr;

private slots:
    void on_shotgunLoginButton_clicked();
    void on_shotgunCancelButton_clicked();
    void on_shotgunServer_textChanged(const QString&);
    void on_comboBox_LoginType_activated(int index);
    void on_scriptName_textChanged(const QString&);
    void on_apiKey_textChanged(const QString&);

private:
    void setStyleFields(int style);
    //! Takes over the desktop app's session for the site; false when there is none to take.
    bool signInFromDesktopApp(const QUrl& site, const QString& cleaned);
    //! From the click until `reset` nothing can be typed or clicked twice.
    void setBusy();
};
