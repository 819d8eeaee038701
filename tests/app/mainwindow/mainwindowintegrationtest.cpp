// The window's integration, help and maintenance commands: the support mail, the help centre
// against a local HTTPS server, the purge of temporary folders, the tracking service's
// sign-in purposes and page addresses, and the Flow host-id switch.

#include "tests/app/mainwindow/mainwindowcommandtest.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/startup.h"
#include "app/media/movie.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/scripting/browserform.h"
#include "app/shotgun/shotgun.h"

#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace integrationtest {

//! The desktop's opener "xdg-open" while it lives: a script first on the path that writes each
//! address it is given to a file and ends with `exitCode` (3 is the real one's "no browser").
class UrlRecorder {
public:
    explicit UrlRecorder(int exitCode = 0)
        : _path(qgetenv("PATH")) {
        const QString script = _folder.filePath("xdg-open");
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                       .arg(_folder.filePath("opened"))
                       .arg(exitCode)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", _folder.path().toUtf8() + ":" + _path);
    }
    ~UrlRecorder() { qputenv("PATH", _path); }
    //! The addresses opened so far.
    std::vector<QUrl> opened() const {
        QFile file(_folder.filePath("opened"));
        std::vector<QUrl> out;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (!line.isEmpty()) {
                    out.emplace_back(QString::fromUtf8(line), QUrl::TolerantMode);
                }
            }
        }
        return out;
    }
    void clear() { QFile::remove(_folder.filePath("opened")); }

private:
    QTemporaryDir _folder;
    QByteArray _path;
};

class Integration : public MainWindowCommandTest {
protected:
    void SetUp() override {
        MainWindowCommandTest::SetUp();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " / " + text;
        };
        GetApplicationHooks().askQuestion = [](const QString&, const QString&, const QString&,
                                               const QString&) { return true; };
    }
    void TearDown() override {
        MainWindowCommandTest::TearDown();
        ResetShotgunForTests();
        ResetApplicationHooksForTests();
    }
    QStringList boxes;
};

} // namespace integrationtest

using integrationtest::Integration;
using integrationtest::UrlRecorder;

MIRELO_SUITE_LOADS_WEB(Integration);

TEST_F(Integration, TheSupportMailListsTheSystemLineByLine) {
    UrlRecorder recorder;
    window->on_actionContact_Support_triggered();
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !recorder.opened().empty(); }));
    ASSERT_EQ(1U, recorder.opened().size());
    const QUrlQuery query(recorder.opened()[0]);
    EXPECT_EQ(MainWindow::supportAddress, query.queryItemValue("to"));
    // The crash message names the same address.
    EXPECT_EQ(MainWindow::supportAddress.toStdString(),
              GetApplicationState()->supportContactAddress);
    EXPECT_EQ("Mirelo Player Support Request", query.queryItemValue("subject", QUrl::FullyDecoded));
    const QStringList lines = query.queryItemValue("body", QUrl::FullyDecoded).split('\n');
    const QStringList expected = {"",
                                  "----------------",
                                  "System Info",
                                  "----------------",
                                  "",
                                  "Mirelo Player version: v1.0.5",
                                  "buildCpuArchitecture: " + QSysInfo::buildCpuArchitecture(),
                                  "currentCpuArchitecture: " + QSysInfo::currentCpuArchitecture(),
                                  "kernel type and version: " + QSysInfo::kernelType() + " " +
                                      QSysInfo::kernelVersion(),
                                  "OS: " + QSysInfo::prettyProductName()};
    EXPECT_EQ(expected, lines);
}

TEST_F(Integration, HelpOpensTheProgramsPageOrTheHomeWhenThePageCannotBeHad) {
    const mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    int status = 200;
    mirelo::test::HttpsTestServer server(certificates, [&](const mirelo::test::HttpRequest&) {
        mirelo::test::HttpResponse response;
        response.status = status;
        return response;
    });
    ASSERT_TRUE(server.listening());
    UrlRecorder recorder;
    const QString saved = MainWindow::helpCentreHost;
    MainWindow::helpCentreHost = server.url("");
    const QString page = "/hc/en-us/categories/10000000000001-Mirelo-Player";
    struct Case {
        int status;
        QString opened;
    };
    for (const Case& c : {Case{200, page}, Case{404, "/hc/en-us"}}) {
        status = c.status;
        recorder.clear();
        window->on_actionHelp_triggered();
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return !recorder.opened().empty(); }));
        EXPECT_EQ(server.url(c.opened), recorder.opened()[0].toString()) << c.status;
    }
    ASSERT_EQ(2, server.requests().size());
    EXPECT_EQ(page.toUtf8(), server.requests()[0].path);
    EXPECT_EQ("DuruvaDezira", server.requests()[0].headers.value("user-agent"));

    // No server at all.
    MainWindow::helpCentreHost = "https://127.0.0.1:9";
    recorder.clear();
    window->on_actionHelp_triggered();
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !recorder.opened().empty(); }));
    EXPECT_EQ("https://127.0.0.1:9/hc/en-us", recorder.opened()[0].toString());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    MainWindow::helpCentreHost = saved;
}

TEST_F(Integration, HelpAndSupportNameTheAddressWhenNoWebBrowserOpens) {
    UrlRecorder recorder(3);
    const QString saved = MainWindow::helpCentreHost;
    MainWindow::helpCentreHost = "https://127.0.0.1:9";
    window->on_actionHelp_triggered();
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ("Could not open a web browser / Could not open a web browser. The address is:\n\n"
              "https://127.0.0.1:9/hc/en-us",
              boxes.value(0).toStdString());
    MainWindow::helpCentreHost = saved;
    // The support mail without an e-mail program: the address as a person writes it, and a
    // button that copies it (the percent-encoded mail link is no address to type).
    QStringList questions;
    GetApplicationHooks().askQuestion = [&](const QString& title, const QString& text,
                                            const QString& accept, const QString& reject) {
        questions << title + " / " + text + " / " + accept + " / " + reject;
        return true;
    };
    QGuiApplication::clipboard()->clear();
    window->on_actionContact_Support_triggered();
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !questions.isEmpty(); }));
    EXPECT_EQ("Contact Support / No e-mail program could be opened. Please write to:\n\n" +
                  MainWindow::supportAddress + " / Copy Address / OK",
              questions[0]);
    EXPECT_FALSE(questions[0].contains('%')) << questions[0].toStdString();
    EXPECT_EQ(MainWindow::supportAddress, QGuiApplication::clipboard()->text());
    EXPECT_EQ(1, boxes.size()) << boxes.join("|").toStdString();
    EXPECT_EQ(2U, recorder.opened().size()) << "the opener was asked each time";
}

TEST_F(Integration, PurgeRemovesOnlyThisUsersFoldersAndFollowsNoLink) {
    const QDir temp(QDir::tempPath());
    auto folderWithFile = [&](const QString& path) {
        EXPECT_TRUE(QDir().mkpath(path));
        QFile file(QDir(path).filePath("frame.jpg"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return QDir(path).filePath("frame.jpg");
    };
    const QString old = temp.filePath("korvala-rovevuvad-old");
    folderWithFile(old);
    const QString capitals = temp.filePath("korvala-ROVEVUVAD");
    folderWithFile(capitals);
    // A folder outside reached through a link inside a purged folder, and one linked directly.
    QTemporaryDir outside;
    const QString kept = folderWithFile(outside.filePath("kept"));
    ASSERT_TRUE(QFile::link(outside.filePath("kept"), QDir(old).filePath("link")));
    const QString linked = temp.filePath("link-rovevuvad");
    ASSERT_TRUE(QFile::link(outside.filePath("kept"), linked));
    const QString own = GetApplicationController()->GetKorvalaTempPath();
    QDir().mkpath(own);

    window->on_actionPurge_temp_files_triggered();
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(capitals));
    EXPECT_TRUE(QFileInfo::exists(own)) << "this run's own folder stays";
    EXPECT_TRUE(QFileInfo::exists(kept)) << "nothing behind a link is removed";
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().startsWith("Purge Temp Folders / ")) << boxes.last().toStdString();
    QFile::remove(linked);
    QDir(capitals).removeRecursively();
}

TEST_F(Integration, SignInPurposesPointTheViewsWithEncodedValuesAndNoKey) {
    ApplicationState* state = GetApplicationState();
    state->orvaneUrl = "https://studio.example/a?b=c";
    state->orvaneUser = "o'brien&co";
    state->orvaneApiKey = "k#1&apiUser=x";
    window->on_actionInfo_triggered();
    EXPECT_EQ(1, window->orvaneLoginDialog->validationPurpose)
        << "not validated: a validation is asked";

    window->orvaneDialog->signInValidated = true;
    window->SetupBrowserForValidation(1, true);
    BrowserForm* info = window->browserForms[1].get();
    EXPECT_TRUE(info->isVisible());
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return info->address().contains("#/info"); }, 5000));
    const QString address = info->address();
    const QUrlQuery query(address.mid(address.indexOf('?') + 1));
    EXPECT_FALSE(query.hasQueryItem("apiKey")) << "the key is never in the address";
    EXPECT_FALSE(address.contains("k%231")) << address.toStdString();
    EXPECT_EQ("o'brien&co", query.queryItemValue("apiUser", QUrl::FullyDecoded));
    EXPECT_EQ(state->orvaneUrl,
              query.queryItemValue("serverUrl", QUrl::FullyDecoded).toStdString());
    EXPECT_TRUE(info->pendingPageCall.empty()) << "no item, no page call";

    // Info on a visible view only raises it; hidden, it gets the page call, empty without item.
    info->pendingPageCall.clear();
    window->on_actionInfo_triggered();
    EXPECT_TRUE(info->pendingPageCall.empty());
    info->hide();
    window->on_actionInfo_triggered();
    EXPECT_EQ("playlistChange(\"\")", info->pendingPageCall);

    // The scripting interface's login gets the credentials as data.
    QString call = "korvala.loginCallback";
    window->orvaneDialog->signInValidated = false;
    window->ValidateWithOrvaneForPythonAPI(call);
    EXPECT_EQ(8, window->orvaneLoginDialog->validationPurpose);
    for (BrowserForm* form : {window->browserForms[0].get(), window->browserForms[1].get(),
                              window->browserForms[2].get()}) {
        form->close();
    }
}

TEST_F(Integration, TheFlowHostIdSwitchTogglesAndIsRefusedWhileSignedIn) {
    window->on_actionRandomise_Flow_Host_Id_triggered();
    EXPECT_TRUE(GetApplicationState()->randomiseFlowHostId);
    window->on_actionRandomise_Flow_Host_Id_triggered();
    EXPECT_FALSE(GetApplicationState()->randomiseFlowHostId);
    ShotgunInstance()->sessionToken = "flow";
    window->on_actionRandomise_Flow_Host_Id_triggered();
    EXPECT_FALSE(GetApplicationState()->randomiseFlowHostId);
    EXPECT_EQ((QStringList{"Flow Host Id Change / Flow host Id will be randomised",
                           "Flow Host Id Change / Flow host Id will be reverted back to correct Id",
                           "Flow Host Id Change Error / You cannot change the host Id whilst "
                           "logged into Flow"}),
              boxes);
}
