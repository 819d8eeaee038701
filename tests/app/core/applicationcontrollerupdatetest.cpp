/*
 * Runs the controller's update check end to end over HTTPS and pins down how two versions compare.
 * The fixture's check() serves one document, starts the check and waits until it has ended in one
 * of two ways: the automatic sign-in, or the refusal that closes the program. Hooks installed by
 * SetUp() note dialogs, sign-ins and the order of refusal and closing, and a test reads those
 * notes afterwards. Application state carries over between two checks of one test unless it is
 * reset.
 */
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/core/startup.h"

#include "tests/fakes/httpstestserver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

using mirelo::test::HttpRequest;
using mirelo::test::HttpResponse;
using mirelo::test::HttpsTestServer;
using mirelo::test::TestCertificates;
using mirelo::test::waitUntil;

// One update check against a local HTTPS server whose authority the client trusts through
// "CA_BUNDLE", with every hook the check calls recorded.
class UpdateCheckTest : public testing::Test {
protected:
    void SetUp() override {
        ResetApplicationStateForTests();
        GetServiceHooks() = ServiceHooks();
        ServiceHooks& hooks = GetServiceHooks();
        hooks.messageBoxWithCheckBox = [this](const QString& heading, const QString& text,
                                              const QString& check, bool rich) {
            boxes.push_back({heading, text, check});
            EXPECT_TRUE(rich);
            return tick;
        };
        hooks.tryAutoLogin = [this] { ++autoLogins; };
        hooks.sessionMinimumProtocolError = [this] { order += "refused;"; };
        hooks.shutDownWithoutConformation = [this] { order += "closed;"; };
    }
    // The hooks hold a pointer to this fixture and so must go before it does. With CA_BUNDLE
    // unset, the certificate set-up runs once more so that later tests do not go on with the test
    // authority.
    void TearDown() override {
        GetServiceHooks() = ServiceHooks();
        ResetApplicationControllerForTests();
        ResetApplicationStateForTests();
        qunsetenv("CA_BUNDLE");
        CheckForAndInstallSelfSignedCerts();
    }

    static const TestCertificates& certificates() {
        static TestCertificates certs;
        return certs;
    }

    // Serves `document` (or the status) and runs one check to its end.
    void check(const QByteArray& document, int status = 200,
               const TestCertificates& certs = certificates()) {
        // The trusted authority is that of certificates(), whatever the server is given in certs;
        // that difference is what makes a server untrusted.
        qputenv("CA_BUNDLE", certificates().caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        HttpsTestServer server(certs, [&](const HttpRequest& request) {
            requests.push_back(request);
            HttpResponse response;
            response.status = status;
            response.contentType = "application/xml";
            response.body = document;
            return response;
        });
        ASSERT_TRUE(server.listening());
        // requests and tick are left alone: requests gather over several checks, and tick is the
        // calling test's choice of answer.
        boxes.clear();
        autoLogins = 0;
        order.clear();
        ApplicationController* controller = GetApplicationController();
        controller->updateCheckUrl =
            QUrl(server.url("/mirelo-player/duruvadezira_latest_version.xml"));
        controller->productPageUrl = "https://www.example.test/player";
        controller->checkForUpdatesAndValidVersion();
        ASSERT_TRUE(waitUntil([&] { return autoLogins > 0 || !order.isEmpty(); }));
        // Nothing more arrives later (the sign-in runs once, 100 ms after the reply).
        waitUntil([] { return false; }, 150);
    }

    struct Box {
        QString heading;
        QString text;
        QString check;
    };
    std::vector<Box> boxes;
    std::vector<HttpRequest> requests;
    bool tick = false;
    int autoLogins = 0;
    QString order;
};

} // namespace

TEST(UpdateCheckVersions, ComparesNumbersThenCanonicalTextThenBytes) {
    struct Case {
        const char* current;
        const char* candidate;
        bool newer;
    };
    // Numbers compare as numbers, so 1.10.0 beats 1.9.9, and a pre-release stands below its
    // release. A candidate of one number, such as 2, or a current version without any, such as x,
    // gives false. A trailing zero makes 0.5.0 newer than 0.5, but 1.2.0 is not newer than 1.2.
    const Case cases[] = {
        {"1.0.5", "1.0.6", true},         {"1.0.5", "1.0.5", false},  {"1.0.5", "1.0.4", false},
        {"1.0.5", "1.1", true},           {"1.0.5", "2", false},      {"1.2", "1.2.0", false},
        {"1.2.0-rc1", "1.2.0-rc2", true}, {"1.10.0", "1.9.9", false}, {"1.2.3-beta", "1.2.3", true},
        {"1.2.3", "1.2.3-beta", false},   {"  1.0.5", "1.0.6", true}, {"x", "9.9.9", false},
        {"0.5", "0.5.0", true},           {"0.5.0", "0.5", false},    {"1.9.9", "1.10.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " vs " + c.candidate);
        EXPECT_EQ(c.newer, ApplicationController::IsNewerVersion(c.current, c.candidate));
    }
    // The documents served in the other tests are built around this value: 1.0.6 is newer, 1.0.4
    // older.
    EXPECT_EQ("1.0.5", ApplicationController::RunningVersion());
}

TEST_F(UpdateCheckTest, OffersANewerVersionUntilTheUserIgnoresIt) {
    tick = true;
    check("<release><version>1.0.6</version></release>");
    ASSERT_EQ(1U, boxes.size());
    EXPECT_EQ("A new version of the Mirelo Player\nis now available.", boxes[0].heading);
    EXPECT_EQ("Version 1.0.6 can now be downloaded from the "
              "<a href=\"https://www.example.test/player\">Mirelo website.</a>",
              boxes[0].text);
    EXPECT_EQ("Ignore this version", boxes[0].check);
    EXPECT_EQ("1.0.6", GetApplicationState()->ignoreThisVersion);
    EXPECT_EQ(1, autoLogins);

    ASSERT_EQ(1U, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("/mirelo-player/duruvadezira_latest_version.xml", requests[0].path);
    EXPECT_EQ(QCoreApplication::applicationName().toUtf8() + "/",
              requests[0].headers.value("user-agent"));

    // The state still holds 1.0.6 as ignored, so the same answer opens no box. 1.0.7 differs from
    // it and is offered, and without the tick the stored version stays 1.0.6.
    check("<release><version>1.0.6</version></release>");
    EXPECT_TRUE(boxes.empty());
    tick = false;
    check("<release><version>1.0.7</version></release>");
    EXPECT_EQ(1U, boxes.size());
    EXPECT_EQ("1.0.6", GetApplicationState()->ignoreThisVersion);
}

TEST_F(UpdateCheckTest, DecisionTable) {
    struct Case {
        const char* name;
        QByteArray document;
        int status;
        size_t boxes;
        QString order; //!< empty: the automatic sign-in ran once
    };
    // A minimum equal to the running 1.0.5 is still accepted. The body of a 404 is not used,
    // though its 9.0.0 would refuse the program. When both apply, the newer version is offered as
    // well, even with the minimum first in the document.
    const Case cases[] = {
        {"older", "<a><version>1.0.4</version></a>", 200, 0, ""},
        {"same", "<a><version>1.0.5</version><min_valid_version>1.0.5</min_valid_version></a>", 200,
         0, ""},
        {"one number", "<a><version>2</version></a>", 200, 0, ""},
        {"any root, any depth", "<other><x><y><version>1.1</version></y></x></other>", 200, 1, ""},
        {"not found", "<a><version>9.0.0</version><min_valid_version>9.0.0</min_valid_version></a>",
         404, 0, ""},
        {"no root", "not xml at all", 200, 0, ""},
        {"too old", "<a><min_valid_version>1.0.6</min_valid_version></a>", 200, 0,
         "refused;closed;"},
        {"too old and newer",
         "<a><min_valid_version>1.0.6</min_valid_version><version>1.0.8</version></a>", 200, 1,
         "refused;closed;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes validVersion, which a refusing row leaves false, so that the next row starts
        // afresh.
        ResetApplicationStateForTests();
        check(c.document, c.status);
        EXPECT_EQ(c.boxes, boxes.size());
        EXPECT_EQ(c.order, order);
        EXPECT_EQ(c.order.isEmpty() ? 1 : 0, autoLogins);
        EXPECT_EQ(c.order.isEmpty(), GetApplicationState()->validVersion);
    }
}

TEST_F(UpdateCheckTest, ServerVersionTextIsShownAsTextNotMarkup) {
    check("<a><version>1.0.9&lt;img src=x onerror=alert(1)&gt;</version></a>");
    ASSERT_EQ(1U, boxes.size());
    // Reading the XML turns the entities back into angle brackets, and the box shows rich text, so
    // the version has to be escaped again on its way into the message.
    EXPECT_FALSE(boxes[0].text.contains("<img"));
    EXPECT_TRUE(boxes[0].text.contains("Version 1.0.9&lt;img src=x onerror=alert(1)&gt; can"));
}

TEST_F(UpdateCheckTest, AnUntrustedServerCountsAsNoAnswer) {
    static TestCertificates selfSigned(true);
    ASSERT_TRUE(selfSigned.valid());
    // Had this document been believed, it would have opened a box and refused 1.0.5; neither
    // happens, and the sign-in goes ahead.
    check("<a><version>1.0.9</version><min_valid_version>1.0.9</min_valid_version></a>", 200,
          selfSigned);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(1, autoLogins);
    EXPECT_TRUE(GetApplicationState()->validVersion);
}

// Before the dialogs and the session client are there, the user is still told of a newer and
// of a refused version before the program closes.
TEST_F(UpdateCheckTest, WithoutTheirBoxesBothMessagesAreStillShown) {
    QStringList shown;
    GetApplicationHooks().showMessage = [&shown](const QString& title, const QString& text) {
        shown << title << text;
    };
    GetServiceHooks().messageBoxWithCheckBox = nullptr;
    GetServiceHooks().sessionMinimumProtocolError = nullptr;
    check("<a><min_valid_version>1.0.6</min_valid_version><version>1.0.8</version></a>");
    // Cleared before the ASSERT below, which may leave the test early: the hook refers to the
    // local list, and the teardown does not reset GetApplicationHooks().
    GetApplicationHooks().showMessage = nullptr;
    // Title and text are added in pairs, so four entries are two messages, the offer before the
    // refusal.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[0].startsWith("A new version of the Mirelo Player"));
    EXPECT_TRUE(shown[1].contains("Version 1.0.8 can now be downloaded"));
    EXPECT_EQ(shown[2], "This Version of Mirelo Player Is Too Old");
    EXPECT_TRUE(shown[3].contains("https://www.example.test/player"));
    EXPECT_EQ(order, "closed;");
    EXPECT_TRUE(GetApplicationState()->ignoreThisVersion.empty());
}
