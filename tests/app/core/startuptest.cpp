#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/startup.h"
#include "app/core/websandbox.h"

#include "tests/app/support/certificatereadhold.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QSslConfiguration>
#include <QStyle>

#include <fstream>
#include <iterator>

namespace {

using mirelo::test::TempDir;

QSslCertificate makeCertificate(const TempDir& dir) {
    const std::string pem = (dir / "ca.pem").string();
    mirelo::test::run("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=MireloTestCA -days 1 "
                      "-keyout '" +
                      (dir / "key.pem").string() + "' -out '" + pem + "' 2>/dev/null");
    const auto list = QSslCertificate::fromPath(QString::fromStdString(pem));
    return list.isEmpty() ? QSslCertificate() : list[0];
}

bool trusted(const QSslCertificate& certificate) {
    return QSslConfiguration::defaultConfiguration().caCertificates().contains(certificate);
}

QString networkLog() {
    QFile file(FileLog::GetLogFolder() + "/Mirelo Player/network.txt");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(Startup, TrustsTheBundleNamedByTheEnvironment) {
    TempDir dir;
    const QSslCertificate certificate = makeCertificate(dir);
    ASSERT_FALSE(certificate.isNull());
    qputenv("CA_BUNDLE", "");
    qputenv("REQUESTS_CA_BUNDLE", QByteArray::fromStdString((dir / "ca.pem").string()));
    CheckForAndInstallSelfSignedCerts();
    EXPECT_TRUE(trusted(certificate));

    // A bundle without certificates: logged, and the system's authorities only.
    std::ofstream(dir / "empty.pem") << "nothing here\n";
    qputenv("CA_BUNDLE", QByteArray::fromStdString((dir / "empty.pem").string()));
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
        settings.setValue("Main/logNetworkErrors", true);
    }
    CheckForAndInstallSelfSignedCerts();
    EXPECT_FALSE(trusted(certificate));
    const QString log = networkLog();
    const QString empty = QString::fromStdString((dir / "empty.pem").string());
    EXPECT_TRUE(log.contains("] Adding certificate file " + empty + "\n"));
    EXPECT_TRUE(log.contains("] Could not load certificate file " + empty + "\n"));
    qunsetenv("CA_BUNDLE");
    qunsetenv("REQUESTS_CA_BUNDLE");
    QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira").clear();
}

// At start-up the certificates are read off the GUI thread: the bundle is trusted once the read
// is installed, by the first caller or else by the event loop; a second install is a no-op.
TEST(Startup, CertificatesReadInTheBackgroundAreInstalledBeforeUse) {
    TempDir dir;
    const QSslCertificate certificate = makeCertificate(dir);
    ASSERT_FALSE(certificate.isNull());
    qputenv("CA_BUNDLE", QByteArray::fromStdString((dir / "ca.pem").string()));
    StartCertificateLoad(true);
    FinishCertificateLoad();
    EXPECT_TRUE(trusted(certificate));
    FinishCertificateLoad();
    EXPECT_TRUE(trusted(certificate));

    // Left to the event loop, which never waits for the read: a bundle that takes a while to
    // read is not yet trusted after the loop's first turns, and is once the read has ended.
    qunsetenv("CA_BUNDLE");
    SetDefaultSSLConfig();
    ASSERT_FALSE(trusted(certificate));
    {
        std::ifstream one(dir / "ca.pem");
        const std::string pem((std::istreambuf_iterator<char>(one)),
                              std::istreambuf_iterator<char>());
        std::ofstream many(dir / "many.pem");
        for (int i = 0; i < 2000; ++i) {
            many << pem;
        }
    }
    qputenv("CA_BUNDLE", QByteArray::fromStdString((dir / "many.pem").string()));
    StartCertificateLoad(true);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(trusted(certificate));
    EXPECT_TRUE(mirelo::test::waitUntil([&] { return trusted(certificate); }, 60000));
    qunsetenv("CA_BUNDLE");
    SetDefaultSSLConfig();
}

// The read begun as the application object is made is the one the window's start installs,
// unless the environment names another bundle by then: that one is read and trusted instead.
TEST(Startup, TheReadBegunWithTheApplicationIsTakenOnlyForTheSameBundle) {
    TempDir dir;
    const QSslCertificate certificate = makeCertificate(dir);
    ASSERT_FALSE(certificate.isNull());
    std::ofstream(dir / "empty.pem") << "nothing here\n";
    qputenv("CA_BUNDLE", QByteArray::fromStdString((dir / "ca.pem").string()));
    BeginCertificateRead();
    StartCertificateLoad(true);
    FinishCertificateLoad();
    EXPECT_TRUE(trusted(certificate));
    SetDefaultSSLConfig();

    BeginCertificateRead();
    qputenv("CA_BUNDLE", QByteArray::fromStdString((dir / "empty.pem").string()));
    StartCertificateLoad(true);
    FinishCertificateLoad();
    EXPECT_FALSE(trusted(certificate));

    // Begun and never taken: waited for, and nothing installed.
    qputenv("CA_BUNDLE", QByteArray::fromStdString((dir / "ca.pem").string()));
    BeginCertificateRead();
    EndCertificateRead();
    FinishCertificateLoad();
    EXPECT_FALSE(trusted(certificate));
    qunsetenv("CA_BUNDLE");
    SetDefaultSSLConfig();
}

// The font database filled on a worker thread while this thread already lays out text: the
// text waits for the fill under the database's lock and both see the same fonts.
TEST(Startup, TheFontDatabaseFilledAsideServesTextMeanwhile) {
    BeginFontDatabaseFill();
    const int width = QFontMetrics(QApplication::font()).horizontalAdvance("Mirelo Player");
    const QStringList families = QFontDatabase::families();
    EndFontDatabaseFill();
    EndFontDatabaseFill(); // waited for once; a second end returns at once
    EXPECT_GT(width, 0);
    EXPECT_FALSE(families.isEmpty());
    EXPECT_EQ(QFontDatabase::families(), families);
}

TEST(Startup, LanguageAndGeometry) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    settings.clear();
    settings.sync();
    QByteArray geometry("x");
    QByteArray state("y");
    LoadLanguageAndMainWindowGeo(*qApp, geometry, state);
    EXPECT_EQ(0, GetApplicationState()->language);
    EXPECT_TRUE(geometry.isEmpty());
    settings.setValue("Main/language", 5);
    settings.setValue("Main/main_windowgeometry", QByteArray("geo"));
    settings.setValue("Main/main_windowState", QByteArray("st"));
    settings.sync();
    LoadLanguageAndMainWindowGeo(*qApp, geometry, state);
    EXPECT_EQ(5, GetApplicationState()->language);
    EXPECT_EQ(QByteArray("geo"), geometry);
    EXPECT_EQ(QByteArray("st"), state);
    settings.clear();
}

TEST(Startup, StyleAndPalette) {
    setColourStyle();
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(QColor("#e2e3e3"), palette.color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(QColor("#7f7f7f"), palette.color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(QColor("#7f7f7f"), palette.color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_EQ(QColor("#242424"), palette.color(QPalette::Active, QPalette::Window));
    EXPECT_EQ(applicationStyleSheet(), qApp->styleSheet());
    EXPECT_TRUE(qApp->styleSheet().startsWith("QMenu { background-color: #242424 }"));
}

TEST(Startup, InvalidCommandLinePrintsTheHelpAndExits) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    for (const Case& c :
         {Case{{"--nosuch"}, 255}, Case{{"-a"}, 255}, Case{{"-o", "a", "-o", "b"}, 255}}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(MIRELO_PLAYER_EXE, c.args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(c.exitCode, process.exitCode()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(
            "\nMirelo Player [options]\n\nOptions:\n\n-a --addfile <filename>\n"));
    }
}

TEST(WebSandbox, RunAsRootItIsTurnedOffAndAChoiceAlreadyMadeStays) {
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const bool root = 0 == ::geteuid();
    EXPECT_EQ(root, disableWebSandboxWhenRoot());
    EXPECT_EQ(root ? QByteArray("1") : QByteArray(), qgetenv("QTWEBENGINE_DISABLE_SANDBOX"));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("0"));
    EXPECT_FALSE(disableWebSandboxWhenRoot());
    EXPECT_EQ(QByteArray("0"), qgetenv("QTWEBENGINE_DISABLE_SANDBOX"));
    saved.isNull() ? qunsetenv("QTWEBENGINE_DISABLE_SANDBOX")
                   : qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
}

// What needs the certificates and asks for them while they are read waits in the event loop,
// not on the GUI thread, and runs once they are installed, in the order it asked.
TEST(Startup, WorkThatWaitsForTheCertificatesRunsOnceTheyAreInstalled) {
    TempDir dir;
    const QSslCertificate certificate = makeCertificate(dir);
    ASSERT_FALSE(certificate.isNull());
    qputenv("CA_BUNDLE", QByteArray::fromStdString((dir / "ca.pem").string()));
    struct Environment {
        ~Environment() {
            qunsetenv("CA_BUNDLE");
            SetDefaultSSLConfig();
        }
    } environment;
    mirelo::apptest::CertificateReadHold hold;
    SetDefaultSSLConfig();
    StartCertificateLoad(true);
    std::vector<std::pair<std::string, bool>> ran;
    WhenCertificatesInstalled([&] { ran.emplace_back("first", trusted(certificate)); });
    WhenCertificatesInstalled([&] { ran.emplace_back("second", trusted(certificate)); });
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_TRUE(CertificatesBeingRead());
    EXPECT_TRUE(ran.empty());
    hold.release();
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return ran.size() == 2; }, 60000));
    const std::vector<std::pair<std::string, bool>> inOrder = {{"first", true}, {"second", true}};
    EXPECT_EQ(inOrder, ran);
    EXPECT_FALSE(CertificatesBeingRead());

    // With nothing being read the work runs at once.
    bool now = false;
    WhenCertificatesInstalled([&] { now = true; });
    EXPECT_TRUE(now);
}
