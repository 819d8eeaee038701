#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class QApplication;

// Steps of the start-up before the main window exists.

//! The "Fusion" style with the dark palette and the style sheet.
void setColourStyle();
//! The application palette and style sheet that setColourStyle installs.
QString applicationStyleSheet();

//! Reads the saved main-window geometry and state and the interface language, stores the
//! language in the application state and installs its translators.
void LoadLanguageAndMainWindowGeo(QApplication& app, QByteArray& geometry, QByteArray& state);

//! Trusts the certificates of the bundle named by "CA_BUNDLE" (else "REQUESTS_CA_BUNDLE") in
//! addition to the system's; the system's alone when neither is set or the bundle holds none.
void CheckForAndInstallSelfSignedCerts();
//! The same in two halves: reads the certificates (on a worker thread when `background`, so
//! that start-up does not wait for them; the environment and the logging setting are read at
//! once), and installs them, waiting for the read if need be (a no-op when nothing is read).
//! A background read installs itself from the event loop once it has ended if nothing did
//! earlier; the event loop never waits for it.
void StartCertificateLoad(bool background);
void FinishCertificateLoad();
//! Whether a background read has not ended yet.
bool CertificatesBeingRead();
//! Runs `work` once the certificates are installed: at once when no read is running (installing
//! one that has ended), else from the event loop once the background read ends; nothing waits.
void WhenCertificatesInstalled(std::function<void()> work);
//! For tests: run on the thread of a read StartCertificateLoad begins, before it reads.
std::function<void()>& CertificateReadHoldForTests();
//! Begins the background read while the Qt application object is being made (a routine it runs
//! once its core exists, before it makes the OpenGL context that takes most of its making).
//! StartCertificateLoad(true) takes that read when the environment still names the same bundle;
//! EndCertificateRead() waits for it without installing it (a start that ends early).
void BeginCertificateRead();
void EndCertificateRead();
//! Fills Qt's font database on a worker thread while the Qt application object is being made
//! (a routine it runs once its platform exists), instead of at the window's first text. The
//! database's own lock makes a use before the fill ends wait for it. EndFontDatabaseFill() waits
//! for the fill (before the application object goes).
void BeginFontDatabaseFill();
void EndFontDatabaseFill();
//! Connects to the desktop's session bus on a worker thread while the Qt application object is
//! being made. The first item view the window makes asks whether accessibility is on, which
//! waits for that connection on the GUI thread, long where the desktop has no bus and one is
//! looked for (the lookup starts a helper process). EndSessionBusConnect() waits for it
//! (before the application object goes).
void BeginSessionBusConnect();
void EndSessionBusConnect();
//! The system's certificate authorities as the default TLS trust.
void SetDefaultSSLConfig();

void NullMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
//! Discards Qt's messages from now on.
void setupLogging();
//! Writes Qt's messages to the general log file (not installed by the program).
void FileMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

//! Shows the crash message at start when the last run left a new crash dump.
//! `work`, when not empty, says where the crashed run's unsaved work is.
void ShowCrashMessageIfNewDump(const QString& work = QString());
