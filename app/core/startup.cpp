/*
 * Prepares the process before its main window exists: look and language, TLS trust, slow Qt
 * lookups moved to worker threads, Qt's message handling and the notice of a crash dump. The
 * certificate steps form one path: a read yields a Trust through a future, FinishCertificateLoad
 * takes it and installs it in the default TLS configuration, and work that waited then runs from
 * the event loop. The futures, the waiting work and the logging flag are process-wide and have no
 * lock, so a worker hands over its result through its future alone. Each Begin function that
 * starts a worker has an End function that waits for it.
 */
#include "app/core/startup.h"

#include "app/core/applicationstate.h"
#include "app/core/customstyle.h"
#include "app/core/filelog.h"
#include "app/core/languagefont.h"
#include "app/core/platform.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPalette>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <vector>

namespace {

// The application object owns the translator, so that object must exist first. A file that cannot
// be loaded gives null and leaves nothing installed.
QTranslator* loadTranslator(const QString& file, const QString& folder = QString()) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    const bool loaded = folder.isEmpty() ? translator->load(file) : translator->load(file, folder);
    if (!loaded) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

//! The certificate bundle the environment names, empty when none.
QString namedCertificateBundle() {
    // A variable that is set but empty counts as unset, so the second name is then tried.
    QString bundle = QString::fromLocal8Bit(qgetenv("CA_BUNDLE"));
    if (bundle.isEmpty()) {
        bundle = QString::fromLocal8Bit(qgetenv("REQUESTS_CA_BUNDLE"));
    }
    return bundle;
}

//! The trusted certificates read for the default TLS configuration.
struct Trust {
    QList<QSslCertificate> certificates;
    // Kept even when the read falls back to the system's authorities, so FinishCertificateLoad can
    // name the bundle that failed.
    QString bundle;
    bool fromBundle = false; //!< else the system's authorities
};

// Runs on a worker thread or, for a deferred read, inside FinishCertificateLoad. It works on its
// argument alone and touches none of the shared state here.
Trust readTrust(const QString& bundle) {
    Trust out;
    out.bundle = bundle;
    if (!bundle.isEmpty()) {
        // FixedString takes the path literally, so characters such as * or [ in it are not read as
        // a pattern.
        out.certificates = QSslCertificate::fromPath(bundle, QSsl::Pem,
                                                     QSslCertificate::PatternSyntax::FixedString);
        out.fromBundle = !out.certificates.isEmpty();
    }
    // Reached without a bundle and also when the named one gave no certificate, so a wrong path
    // still leaves the system's authorities.
    if (!out.fromBundle) {
        out.certificates = QSslConfiguration::systemCaCertificates();
    }
    return out;
}

//! The certificates being read, until they are installed.
std::future<Trust>& certificateLoad() {
    // The future starts out invalid, which means there is nothing to install. Taking its result
    // makes it invalid again, so each read is installed once.
    static std::future<Trust> load;
    return load;
}

//! Whether the read being installed logs a bundle it could not load.
bool certificateLogging = false;

//! The work waiting for the certificates, in the order it asked.
std::vector<std::function<void()>>& certificateWaiters() {
    static std::vector<std::function<void()>> waiters;
    return waiters;
}

void runCertificateWaiters() {
    std::vector<std::function<void()>> waiting;
    // The list is emptied before anything runs: work that registers more work adds to the new list
    // and does not disturb the loop.
    waiting.swap(certificateWaiters());
    for (const auto& work : waiting) {
        work();
    }
}

//! Installs the background read once it has ended, looking again every few milliseconds until
//! then, so the event loop never waits for it (whoever needs the certificates first waits for
//! them in FinishCertificateLoad).
void installCertificatesOnceRead() {
    // Only a read still running on its worker is polled again. If someone has installed it
    // meanwhile, the call below finds no valid future and does nothing.
    if (CertificatesBeingRead()) {
        QTimer::singleShot(5, qApp, installCertificatesOnceRead);
        return;
    }
    FinishCertificateLoad();
}

//! The read begun while the application object was made, until the window's start takes it.
struct EarlyRead {
    // Compared with the environment again in StartCertificateLoad; a different path means this
    // read cannot be used.
    QString bundle;
    std::future<Trust> trust;
};

EarlyRead& earlyRead() {
    static EarlyRead read;
    return read;
}

// A future from std::async waits for its task when it is destroyed or overwritten, so a second
// fill would first wait for the one before it.
std::future<void>& fontDatabaseFill() {
    static std::future<void> fill;
    return fill;
}

std::future<void>& sessionBusConnect() {
    static std::future<void> connect;
    return connect;
}

} // namespace

QString applicationStyleSheet() {
    return "QMenu { background-color: #242424 }"
           "QCheckBox::indicator::unchecked { margin-left: 2px; height: 14px; width: 14px; "
           "image: url(:/Resources/checkbox_unchecked.svg) }"
           "QCheckBox::indicator::checked { margin-left: 2px; height: 14px; width: 14px; "
           "image: url(:/Resources/checkbox_checked.svg) }"
           "QMenu::item::selected { background-color: #2F353B }"
           "QLineEdit { background-color: #2d2d2d; selection-background-color: rgb(72, 77, 83) }"
           "QSpinBox { background-color: #2d2d2d }"
           "QComboBox QAbstractItemView { background-color: #242424 }"
           "QTreeView { background-color: #2a2a2a }"
           "QTreeWidget { background-color: #2a2a2a }"
           "QTableWidget { background-color: #2a2a2a }"
           "QStackedWidget { background-color: #2f2f2f }"
           "QTableWidget::item:selected { background-color: #424242 }"
           "QToolTip { color: #ffffff; background-color: #000000; border-width:1px; "
           "border-radius:2px; border-style:solid; border-color:rgba(54,59,65,255) }"
           "QMenu::separator { background-color: rgba(41,41,41,255) }";
}

void setColourStyle() {
    // The application takes ownership of the style passed to it.
    QApplication::setStyle(new CustomStyle(QStyleFactory::create("Fusion")));
    QPalette palette;
    const QColor text("#e2e3e3");
    const QColor disabled("#7f7f7f");
    palette.setBrush(QPalette::Window, QColor("#242424"));
    palette.setBrush(QPalette::WindowText, text);
    palette.setBrush(QPalette::Base, QColor("#121212"));
    palette.setBrush(QPalette::AlternateBase, QColor("#242424"));
    palette.setBrush(QPalette::ToolTipBase, Qt::white);
    palette.setBrush(QPalette::ToolTipText, Qt::white);
    palette.setBrush(QPalette::Text, text);
    palette.setBrush(QPalette::Disabled, QPalette::Light, Qt::black);
    // setBrush without a group sets the role for all groups, so each Disabled colour has to come
    // after the general one for the same role or it would be overwritten.
    palette.setBrush(QPalette::Disabled, QPalette::Text, disabled);
    palette.setBrush(QPalette::Button, QColor("#242424"));
    palette.setBrush(QPalette::ButtonText, text);
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabled);
    palette.setBrush(QPalette::BrightText, Qt::red);
    palette.setBrush(QPalette::Link, QColor("#2a82da"));
    palette.setBrush(QPalette::HighlightedText, Qt::white);
    palette.setBrush(QPalette::Disabled, QPalette::HighlightedText, disabled);
    palette.setBrush(QPalette::PlaceholderText, Qt::gray);
    palette.setBrush(QPalette::Highlight, QColor("#2F353B"));
    QApplication::setPalette(palette);
    qApp->setStyleSheet(applicationStyleSheet());
}

void LoadLanguageAndMainWindowGeo(QApplication&, QByteArray& geometry, QByteArray& state) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    settings.beginGroup("Main");
    geometry = settings.value("main_windowgeometry").toByteArray();
    state = settings.value("main_windowState").toByteArray();
    // 9999 stands for "nothing saved" and becomes 0 below. A saved value that is not a number also
    // gives 0, through toInt.
    int language = settings.value("language", 9999).toInt();
    settings.endGroup();
    if (9999 == language) {
        language = 0;
    }
    GetApplicationState()->language = language;
    UseLanguageFont(language);
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Each language installs the program's own texts and then Qt's. Any value other than 1 or 2
    // gets Qt's English file alone, though the application state keeps the number as saved. A
    // missing file is passed over, since the result of the load is not used.
    if (1 == language) {
        loadTranslator(":/translations/chinese.qm");
        loadTranslator("qt_zh_CN.qm", qtFolder);
    } else if (2 == language) {
        loadTranslator(":/translations/japanese.qm");
        loadTranslator("qt_ja.qm", qtFolder);
    } else {
        loadTranslator("qt_en.qm", qtFolder);
    }
}

// Reads the system's authorities on the calling thread and ignores any bundle the environment
// names. Qt's messages are dropped while this runs.
void SetDefaultSSLConfig() {
    qInstallMessageHandler(NullMessageHandler);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslConfiguration::systemCaCertificates());
    QSslConfiguration::setDefaultConfiguration(config);
    qInstallMessageHandler(nullptr);
}

void CheckForAndInstallSelfSignedCerts() {
    // With false the read is deferred: it starts only when the next call asks for the result, and
    // runs on this thread.
    StartCertificateLoad(false);
    FinishCertificateLoad();
}

void BeginCertificateRead() {
    EarlyRead& early = earlyRead();
    early.bundle = namedCertificateBundle();
    // The explicit async policy makes the read start now; the default policy would allow it to be
    // put off until someone waits. The lambda holds its own copy of the path.
    early.trust =
        std::async(std::launch::async, [bundle = early.bundle] { return readTrust(bundle); });
}

void EndCertificateRead() {
    // After StartCertificateLoad has moved the future away it is no longer valid, and there is
    // nothing to wait for here. Waiting does not take the result, so the read could still be used
    // afterwards.
    if (earlyRead().trust.valid()) {
        earlyRead().trust.wait();
    }
}

void BeginFontDatabaseFill() {
    // The list of families is dropped; the call is made for its effect of filling the database.
    fontDatabaseFill() = std::async(std::launch::async, [] { QFontDatabase::families(); });
}

void EndFontDatabaseFill() {
    if (fontDatabaseFill().valid()) {
        fontDatabaseFill().wait();
    }
}

void BeginSessionBusConnect() {
    // Qt keeps the bus connection for the process, so the window's accessibility check finds it
    // made (or found missing) by then.
    sessionBusConnect() = std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

void EndSessionBusConnect() {
    if (sessionBusConnect().valid()) {
        sessionBusConnect().wait();
    }
}

// Without `background` the caller must follow with FinishCertificateLoad, as no timer is set to
// install the result.
void StartCertificateLoad(bool background) {
    const QString bundle = namedCertificateBundle();
    bool logging = false;
    // The setting matters only for messages about a bundle, so the settings file is not opened
    // when none is named.
    if (!bundle.isEmpty()) {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
        logging = settings.value("Main/logNetworkErrors", false).toBool();
        if (logging) {
            FileLog::Get()->LogToNamedFile("network.txt", "Adding certificate file " + bundle);
        }
    }
    certificateLogging = logging;
    EarlyRead& early = earlyRead();
    // A foreground call does not take the early read, even for the same bundle; it drops it and
    // reads again.
    if (background && early.trust.valid() && early.bundle == bundle) {
        // The read begun while the application object was made.
        certificateLoad() = std::move(early.trust);
    } else {
        // A read begun for another bundle is waited for as it is dropped.
        early.trust = std::future<Trust>();
        // The test hook is copied into the lambda, so changing it later does not affect this read.
        // A read taken over from BeginCertificateRead does not run the hook.
        certificateLoad() = std::async(background ? std::launch::async : std::launch::deferred,
                                       [bundle, hold = CertificateReadHoldForTests()] {
                                           if (hold) {
                                               hold();
                                           }
                                           return readTrust(bundle);
                                       });
    }
    if (background) {
        // Whatever needs them first: the main window before its first request, else the
        // event loop once the read has ended.
        QTimer::singleShot(0, qApp, installCertificatesOnceRead);
    }
}

void FinishCertificateLoad() {
    auto& load = certificateLoad();
    if (!load.valid()) {
        return;
    }
    // Waits for a background read, or performs a deferred one here. The future is invalid from now
    // on, which makes a second call return at the check above.
    const Trust trust = load.get();
    if (!trust.bundle.isEmpty() && !trust.fromBundle && certificateLogging) {
        FileLog::Get()->LogToNamedFile("network.txt",
                                       "Could not load certificate file " + trust.bundle);
    }
    // The handler is process-wide, so messages from other threads are dropped too until the
    // previous one is put back.
    const QtMessageHandler previous = qInstallMessageHandler(NullMessageHandler);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (trust.fromBundle) {
        // The bundle's in addition to the system's.
        config.addCaCertificates(trust.certificates);
    } else {
        config.setCaCertificates(trust.certificates);
    }
    // The configuration edited above is a copy; the new authorities count only once it is set as
    // the default.
    QSslConfiguration::setDefaultConfiguration(config);
    qInstallMessageHandler(previous);
    if (!certificateWaiters().empty()) {
        // Installed from within someone's call: the waiting work runs in a turn of its own.
        QTimer::singleShot(0, qApp, runCertificateWaiters);
    }
}

std::function<void()>& CertificateReadHoldForTests() {
    static std::function<void()> hold;
    return hold;
}

bool CertificatesBeingRead() {
    auto& load = certificateLoad();
    // A wait of zero seconds only polls. A deferred read reports "deferred" rather than "timeout",
    // so it does not count as being read. The valid() test must come first, because waiting on an
    // invalid future is undefined.
    return load.valid() && load.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
}

// When no background read is running, `work` runs before this returns, and so ahead of earlier
// work that is still queued for the event loop. A deferred read is carried out here first.
void WhenCertificatesInstalled(std::function<void()> work) {
    if (CertificatesBeingRead()) {
        // The background read installs itself once it ends (installCertificatesOnceRead).
        certificateWaiters().push_back(std::move(work));
        return;
    }
    FinishCertificateLoad();
    work();
}

void NullMessageHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

void setupLogging() {
    qInstallMessageHandler(NullMessageHandler);
}

void FileMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray local = message.toLocal8Bit();
    const char* kind = "Debug";
    switch (type) {
        case QtDebugMsg:
            kind = "Debug";
            break;
        case QtInfoMsg:
            kind = "Info";
            break;
        case QtWarningMsg:
            kind = "Warning";
            break;
        case QtCriticalMsg:
            kind = "Critical";
            break;
        case QtFatalMsg:
            kind = "Fatal";
            break;
    }
    char line[4096];
    // Gives a line such as "Warning: text (file.cpp:12, function)". Output is cut to 4095 bytes to
    // fit the buffer. Qt may leave the file and function null, which %s must not receive.
    std::snprintf(line, sizeof(line), "%s: %s (%s:%u, %s)\n", kind, local.constData(),
                  context.file ? context.file : "", static_cast<unsigned>(context.line),
                  context.function ? context.function : "");
    FileLog::Get()->LogToFile(line);
    // The line is logged before the abort, so the reason for the end is handed to the log first.
    if (QtFatalMsg == type) {
        std::abort();
    }
}

void ShowCrashMessageIfNewDump(const QString& work) {
    // The check for a dump and the folder shown to the user both start from this path, so they
    // refer to the same place.
    const std::string documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (!takePendingCrashDump(documents)) {
        return;
    }
    const QString folder = QString::fromStdString(crashDumpFolder(documents));
    QString shown = folder;
    ApplicationState::ShowCrashMessage(shown, work);
}
