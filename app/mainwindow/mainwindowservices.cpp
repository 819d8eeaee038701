/*
 * Connects the main window to the rest of the program: it passes messages to the engine log,
 * starts the network libraries, supplies style sheets and display measures, and hands out its
 * widgets and busy dialog. Code that does not know the window reaches it through two shared tables
 * of callbacks, filled by InstallWindowHooks and emptied by RemoveWindowHooks. Those callbacks
 * hold a plain pointer to the window, so the tables must be emptied before it is destroyed.
 * Dialogs that are made late are refreshed only if they already exist.
 */
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/buddylistdialog.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/backgroundturns.h"
#include "app/core/encrypter.h"
#include "app/core/filelog.h"
#include "app/core/servicehooks.h"
#include "app/transfer/curlframe.h"
#include "app/dialogs/buddylistdialog.h"
#include "app/dialogs/busydialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/playlist/playlistdialog.h"
#include "app/viewing/comparedialog.h"
#include "app/media/mediapdf.h"
#include "app/media/mediavlr.h"
#include "app/media/vlrcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"

#include <engine/core/Context.h>

#include "ui_mainwindow.h"

#include <QMenuBar>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

#include <openssl/crypto.h>
#include <openssl/ssl.h>

// Engine log.

void MainWindow::vlrLogMessage(std::string message) {
    // Without an engine context the message is dropped silently, so logging is possible before the
    // engine is up or after it has gone.
    if (auto context = GetVlrController()->GetContext()) {
        context->log("Mirelo Player", message, vl::log::Type::Message);
    }
}

void MainWindow::vlrLogMessage(QString message) {
    vlrLogMessage(message.toUtf8().toStdString());
}

// Network libraries, proxy and certificates.

void MainWindow::InitOpenSSL() {
    // The order matters: the locks come first, then OpenSSL with its error strings and algorithms,
    // and the transfer library last, so that it finds OpenSSL already initialised.
    initSSL_locks();
    OPENSSL_init_ssl(0, nullptr);
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    curlframe::globalInit();
}

void MainWindow::SetupProxyServerSupport() {
    ApplicationState* state = GetApplicationState();
    // A proxy needs both the switch and a server name. Otherwise "no proxy" is set explicitly, so
    // calling this again after the proxy is turned off also undoes an earlier setting. This
    // reaches Qt's own network classes; libcurl does not read it.
    if (state->useProxy && !state->proxyServer.empty()) {
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, QString::fromStdString(state->proxyServer),
                            static_cast<quint16>(state->proxyPort),
                            QString::fromStdString(state->proxyUsername),
                            QString::fromStdString(state->proxyPassword));
        QNetworkProxy::setApplicationProxy(proxy);
    } else {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }
}

QFileDialog::Options MainWindow::GetFileDialogOptions() {
    // Empty options leave Qt free to use the platform's dialog, which is its default; the flag
    // returned below forces Qt's own.
    if (GetApplicationState()->useNativeFileDialog) {
        return {};
    }
    return QFileDialog::DontUseNativeDialog;
}

void MainWindow::dumpCertificateStore() {
    const char* const rule = "##########################";
    FileLog* log = FileLog::Get();
    log->LogToNamedFile("network.txt", rule);
    log->LogToNamedFile("network.txt", "Certs");
    log->LogToNamedFile("network.txt", rule);
    for (const QSslCertificate& certificate :
         QSslConfiguration::defaultConfiguration().caCertificates()) {
        // One log line per certificate. The digest serves as a fingerprint to tell certificates
        // apart, in base64 because the raw bytes are not printable. An issuer or subject can list
        // several organisations, hence the joins; a name may itself contain a comma, so the line
        // is for reading rather than parsing.
        const QStringList fields = {
            QString::fromLatin1(certificate.version()),
            QString::fromLatin1(certificate.serialNumber()),
            QString::fromLatin1(certificate.digest(QCryptographicHash::Md5).toBase64()),
            certificate.issuerInfo(QSslCertificate::Organization).join(" "),
            certificate.subjectInfo(QSslCertificate::Organization).join(" "),
            certificate.effectiveDate().toString(Qt::TextDate),
            certificate.expiryDate().toString(Qt::TextDate)};
        log->LogToNamedFile("network.txt", "QSslCertificate(" + fields.join(",") + ")");
    }
    log->LogToNamedFile("network.txt", rule);
}

QString MainWindow::GetGraphicForMode(QString const& path) {
    return path;
}

QString MainWindow::GetBorderColorForMode() {
    return "54,59,65,255";
}

QString MainWindow::GetThemeStyleSheet() {
    return isDarkMode() ? GetDarkStyleSheet() : GetLightStyleSheet();
}

QString MainWindow::GetLightStyleSheet() {
    // The negative margins let the handle stick out of the thin groove: 2 px of groove plus 5 px
    // above and below makes it 12 px high, matching its width. Changing the groove height means
    // changing the margins too.
    return "QSlider::sub-page:horizontal { background-color: #535353; } "
           "QSlider::add-page:horizontal { background-color: #CCCCCC; } "
           "QSlider::groove:horizontal { background: transparent; height:2px; } "
           "QSlider::handle:horizontal { width:12px; border-radius:5px; background:#535353; "
           "margin: -5px 0px -5px 0px; } ";
}

QString MainWindow::GetDarkStyleSheet() {
    // Unlike the light sheet, this one also styles vertical sliders, so groove thickness and
    // handle margins are given per orientation. A 12 px square with a 6 px radius is drawn as a
    // circle; the disabled rules repeat that shape and change only the colour.
    return "QSlider::sub-page { background-color: #dcdcdc; } "
           "QSlider::add-page { background-color: #555555; } "
           "QSlider::groove { background: transparent; } "
           "QSlider::groove:horizontal { height:2px; } "
           "QSlider::groove:vertical { width:2px; } "
           "QSlider::handle { width: 12px; height: 12px; border-radius: 6px; "
           "background: rgb(220,220,220); }"
           "QSlider::handle:horizontal { margin: -5px 0 -5px 0; }"
           "QSlider::handle:vertical { margin: 0 -5px 0 -5px; }"
           "QSlider::sub-page:disabled { background-color: grey; }"
           "QSlider::handle:disabled { width: 12px; height: 12px; border-radius: 6px; "
           "background: grey; }";
}

// Accessors.

Sidebar* MainWindow::getSidebar() {
    return ui->sidebar;
}

bool MainWindow::IsSidebarVisible() {
    return ui->sidebar->isVisible();
}

QMenuBar* MainWindow::getMenuBar() {
    return ui->menuBar;
}

QMenu* MainWindow::getDevMenu() {
    return ui->menuDev;
}

TimelineSlider* MainWindow::getTimelineSlider() {
    return ui->timelineSlider;
}

int MainWindow::getControlBackgroundHeight() {
    return ui->controlsContainer->height() + ui->timelineContainer->height();
}

float MainWindow::GetFontScale() const {
    // The resolution comes from the application's main window when there is one, and from this
    // object until then. The scale is relative to 96 dpi: 96 gives 1.0, 144 about 0.67 and 192
    // gives 0.5. A resolution of zero would divide by zero, so it yields 1.0.
    MainWindow* window = getMainWindow();
    const double dpi = window ? window->logicalDpiX() : logicalDpiX();
    return dpi > 0.0 ? static_cast<float>(96.0 / dpi) : 1.0F;
}

float MainWindow::GetDevicePixelRatio() {
    // The floating-point variant is used because the ratio can be fractional, such as 1.5 on a
    // display scaled to 150 percent.
    return static_cast<float>(devicePixelRatioF());
}

bool MainWindow::IsMainThread() {
    // Compares the caller's thread with the stored id, so the answer means something only once
    // _guiThreadId has been recorded.
    return QThread::currentThreadId() == _guiThreadId;
}

// The dialog is shown without blocking: the call returns at once and the dialog must outlive it.
// raise() brings one that is already open but covered back to the front.
void MainWindow::OpenDialog(QDialog* dialog) {
    dialog->show();
    dialog->raise();
    // The window opened takes the keyboard: typed into it (a console's button has the focus),
    // keys would otherwise go on reaching the player's window as its hot keys.
    dialog->activateWindow();
}

void MainWindow::showBusyDialog(QString& text, bool blocking) {
    busyDialog->Show(text, blocking);
}

void MainWindow::showBusyDialogOver(QWidget* owner, QString& text, bool blocking) {
    busyDialog->Show(text, blocking, owner);
}

void MainWindow::hideBusyDialog() {
    busyDialog->Close();
}

bool MainWindow::isBusyDialogVisible() {
    return busyDialog->isVisible();
}

namespace {

QAction* findMenuAction(const QList<QAction*>& actions, const QString& name) {
    // All actions of this level are compared before any submenu is entered, so a match here wins
    // over one of the same name deeper down.
    for (QAction* action : actions) {
        if (action->objectName() == name) {
            return action;
        }
    }
    // Submenus are then searched one after another, each to its full depth, and the first match
    // ends the search. A name found nowhere gives null, which callers of menuAction must expect.
    for (QAction* action : actions) {
        if (QMenu* menu = action->menu()) {
            if (QAction* found = findMenuAction(menu->actions(), name)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

QAction* MainWindow::menuAction(const QString& name) {
    return findMenuAction(ui->menuBar->actions(), name);
}

// The window's hooks.

void MainWindow::InstallWindowHooks() {
    // Every callback stored below in the two tables captures `this` without owning it. A hook
    // added here needs its counterpart in RemoveWindowHooks, or it would be left pointing at a
    // destroyed window.
    ApplicationHooks& core = GetApplicationHooks();
    core.menuBar = [this] { return ui->menuBar; };
    core.devMenu = [this] { return ui->menuDev; };
    core.mainWindow = [this]() -> QWidget* { return this; };
    // The 0 is the layout version: Qt restores a saved state only when restoreState is given the
    // same number.
    core.mainWindowState = [this] { return saveState(0); };
    core.dialog = [this](const QString& name) { return dialogByGeometryName(name); };
    core.rebuildRecentSessionFilesMenu = [this] { RebuildRecentSessionFilesMenu(); };

    // The back ends the compare controller opens.
    GetCompareController()->SetBackEndFactory([](CompareController::BackEnd kind) -> MediaBase* {
        // Every kind other than PDF gets the general back end. The object comes from a plain new
        // and is not kept here, so it belongs to whoever called the factory. The return type is
        // spelled out because the two branches return different classes.
        if (kind == CompareController::BackEnd::PDF) {
            return new MediaPDF;
        }
        return new MediaVlr;
    });
    ServiceHooks& services = GetServiceHooks();
    services.printHtmlToPdf = [this](const QString& pdf, const QString& html,
                                     std::function<void(bool)> done) {
        // The hook receives constant strings, so named local copies are made to pass on. The
        // completion callback is moved, as this lambda has no further use for it.
        QString pdfPath = pdf;
        QString htmlPath = html;
        PrintHtmlToPdf(pdfPath, htmlPath, std::move(done));
    };
    // A version the download server refuses: the window closes without asking.
    services.shutDownWithoutConformation = [this] { shutDownWithoutConformation(); };
    services.mainWindowFullScreen = [this] { return isFullScreen(); };
    services.refreshPlaylistAndCompare = [this] {
        // Either dialog may not exist yet, and a refresh is no reason to create one. The
        // playlist's update is the rate-limited one, so a burst of calls does not redraw it each
        // time.
        if (playListDialog) {
            playListDialog->updateUIRateLimited();
        }
        if (CompareDialog* compare = compareDialog.made()) {
            emit compare->updateUINow();
        }
    };
    // A script given on the command line runs once the deferred dialogs, the interpreter and the
    // side panel are made, in a turn of its own. The viewer's OpenGL is set up before it, in a
    // turn of its own too, when nothing has shown the viewer yet: the script's first add shows
    // it, and the set-up would lengthen that show.
    services.afterStartUp = [this](std::function<void()> work) {
        // The steps are chained: wait for the deferred dialogs, take a fresh event-loop turn for
        // the viewer's set-up, then pause for a time computed from how long that took, and finally
        // run the work. Each lambda holds its own copy of the callback because the caller has
        // returned long before. The timers are tied to the window and lapse if it is destroyed.
        WhenDeferredDialogsMade([this, work = std::move(work)] {
            QTimer::singleShot(0, this, [this, work] {
                QElapsedTimer clock;
                clock.start();
                GetViewController()->SetUpRenderTargetUnshown(viewerStack->size());
                QTimer::singleShot(pauseAfterTurnMs(clock.nsecsElapsed()), this, work);
            });
        });
    };
    // A change of the user's status shows in the participants dialog.
    services.refreshParticipants = [this] {
        // Not made yet, the participants window fills itself when it is made.
        if (BuddyListDialog* participants = buddyListDialog.made()) {
            participants->updateUINow();
        }
    };
}

void MainWindow::RemoveWindowHooks() {
    // Assigning nullptr empties each std::function. Calling an empty one throws, so code using
    // these tables has to test a hook first, both before the window installs them and after this
    // has run.
    ApplicationHooks& core = GetApplicationHooks();
    core.menuBar = nullptr;
    core.devMenu = nullptr;
    core.mainWindow = nullptr;
    core.mainWindowState = nullptr;
    core.dialog = nullptr;
    core.rebuildRecentSessionFilesMenu = nullptr;
    GetServiceHooks().printHtmlToPdf = nullptr;
    GetServiceHooks().shutDownWithoutConformation = nullptr;
    GetServiceHooks().mainWindowFullScreen = nullptr;
    GetServiceHooks().refreshPlaylistAndCompare = nullptr;
    GetServiceHooks().refreshParticipants = nullptr;
    GetServiceHooks().afterStartUp = nullptr;
}
