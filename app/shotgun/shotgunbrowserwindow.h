#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

//! The Flow sign-in panel of the browser window. Until its subsystem is built: it records the
//! calls of the client in `calls` ("reset", "showMessage TEXT" or "showMessage! TEXT" for an
//! error).
class ShotgunLogin {
public:
    void reset() { calls << QStringLiteral("reset"); }
    void showMessage(const QString& text, bool isError) {
        calls << (isError ? QStringLiteral("showMessage! ") : QStringLiteral("showMessage ")) +
                     text;
    }
    QStringList calls;
};

//! The Flow browser window. Until its subsystem is built: a stand-in dialog (its one line and a
//! Close button) titled "Flow Browser" with the members the main window and the Flow client
//! call; the client's calls are recorded in `calls`.
class ShotgunBrowserWindow : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunBrowserWindow(QWidget* parent = nullptr);

    //! Refreshes the list, the sign-in panel and the version view.
    void updateUserInterface() { calls << QStringLiteral("updateUserInterface"); }
    //! The outcome of a sign-in: after a success the site's status names are read; the main
    //! window's menu entries follow it.
    void LoginSuccess(bool success);
    //! The site is older than major.minor.
    void versionFailed(int major, int minor);
    //! The Flow panels' status line: red for an error.
    void showMessage(const QString& text, bool isError);
    //! Back to the signed-out start.
    void Reset();

    ShotgunLogin shotgunLogin;
    QStringList calls;
};

//! The main window's browser window (or the one a test set); null without either.
ShotgunBrowserWindow* TheShotgunBrowserWindow();
//! Test only: the window the client talks to when there is no main window.
void SetShotgunBrowserWindowForTests(ShotgunBrowserWindow* window);
