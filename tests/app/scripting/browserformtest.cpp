// The browser windows: own cookies per form, the pending page call, request logging and the
// Flow sign-in cookie hand-off, on real pages served on 127.0.0.1.
#include "tests/app/scripting/browsertestsupport.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/scripting/browserform.h"
#include "app/shotgun/shotgun.h"
#include "tests/app/support/apptestsupport.h"

#include <QElapsedTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

using browsertest::evaluate;
using browsertest::loadAndWait;
namespace fake = mirelo::test;
using mirelo::test::waitUntil;

fake::HttpResponse htmlPage(const QByteArray& title, const QByteArray& cookie = {}) {
    fake::HttpResponse response;
    response.contentType = "text/html";
    response.body =
        "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
    if (!cookie.isEmpty()) {
        response.headers.append({"Set-Cookie", cookie});
    }
    return response;
}

class BrowserForms : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationStateForTests();
        ResetShotgunForTests();
    }
    void TearDown() override {
        ResetShotgunForTests();
        ResetApplicationStateForTests();
    }
    static std::unique_ptr<BrowserForm> makeForm(BrowserForm::Kind kind) {
        std::string url;
        std::string title = "Form";
        return std::make_unique<BrowserForm>(url, title, nullptr, kind);
    }
};

MIRELO_SUITE_LOADS_WEB(BrowserForms);

TEST_F(BrowserForms, EachFormKeepsItsOwnCookiesAndRunsAPendingCallOnceAfterALoad) {
    fake::HttpsTestServer server([](const fake::HttpRequest& request) {
        if (request.path.startsWith("/set")) {
            return htmlPage("set", "flavour=" + request.path.mid(5) + "; Path=/");
        }
        return htmlPage("page");
    });
    auto first = makeForm(BrowserForm::Kind::TrackingService);
    ASSERT_TRUE(loadAndWait(first.get(), server.url("/set/first")));

    auto second = makeForm(BrowserForm::Kind::TrackingService);
    ASSERT_TRUE(loadAndWait(second.get(), server.url("/set/second")));
    second->ClearCache();
    // The cache is cleared in the background; the window, too, re-points its views only a
    // second after clearing them, as a load started at once can stall behind the clearing.
    QElapsedTimer cleared;
    cleared.start();
    waitUntil([&] { return cleared.elapsed() >= 1000; });
    ASSERT_TRUE(loadAndWait(second.get(), server.url("/echo")));
    ASSERT_TRUE(loadAndWait(first.get(), server.url("/echo")));
    QList<QByteArray> cookies;
    for (const fake::HttpRequest& request : server.requests()) {
        if (request.path == "/echo") {
            cookies << request.headers.value("cookie");
        }
    }
    ASSERT_EQ(2, cookies.size());
    EXPECT_EQ("", cookies[0]) << "the second form's cleared store";
    EXPECT_EQ("flavour=first", cookies[1]) << "the first form's cookie outlives the others";

    // A failed load keeps the call; the next good load runs it, once.
    first->pendingPageCall = "window.runs = (window.runs || 0) + 1; document.title = 'ran';";
    EXPECT_FALSE(loadAndWait(first.get(), "http://127.0.0.1:9/nothing"));
    EXPECT_FALSE(first->pendingPageCall.empty());
    ASSERT_TRUE(loadAndWait(first.get(), server.url("/page")));
    EXPECT_TRUE(first->pendingPageCall.empty());
    ASSERT_TRUE(waitUntil([&] { return evaluate(first.get(), "window.runs").toInt() == 1; }));
    ASSERT_TRUE(loadAndWait(first.get(), server.url("/page")));
    EXPECT_EQ(QVariant(), evaluate(first.get(), "window.runs")) << "not run again";
}

TEST_F(BrowserForms, RequestAddressesAreLoggedWithTheirSecretsMasked) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/p?api_key=s3cr3t&x=1", "https://h/p?api_key=******&x=1"},
        {"https://u:pw@h/p?token=abc", "https://****@h/p?token=***"},
        {"https://h/p?X-Amz-Signature=ff&X-Amz-Credential=cc&Signature=s",
         "https://h/p?X-Amz-Signature=**&X-Amz-Credential=**&Signature=*"},
        {"file:///a/index.html#/browse?apiUser=u&apiKey=k&password=p",
         "file:///a/index.html#/browse?apiUser=u&apiKey=*&password=*"},
        {"https://h/p?monkey=v&key=", "https://h/p?monkey=v&key="},
    };
    for (const auto& [address, masked] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(masked, BrowserForm::DisplayedAddress(address));
    }

    fake::HttpsTestServer server([](const fake::HttpRequest&) { return htmlPage("logged"); });
    GetApplicationState()->logJavaScript = true;
    auto form = makeForm(BrowserForm::Kind::TrackingService);
    ASSERT_TRUE(loadAndWait(form.get(), server.url("/p?api_key=s3cr3t&page=2")));
    evaluate(form.get(), "console.log('hello from the page'); true");
    const QString path = FileLog::GetLogFolder() + "/Mirelo Player/javascript.txt";
    ASSERT_TRUE(waitUntil(
        [&] { return mirelo::apptest::readTextFile(path).contains("hello from the page"); }));
    const QString log = mirelo::apptest::readTextFile(path);
    EXPECT_TRUE(log.contains("Request URL:" + server.url("/p?api_key=******&page=2")))
        << log.toStdString();
    EXPECT_FALSE(log.contains("s3cr3t")) << log.toStdString();
}

//! The Flow site on HTTPS, its certificate accepted by the form's page.
class FlowSignIn : public BrowserForms {
protected:
    void SetUp() override {
        BrowserForms::SetUp();
        ASSERT_TRUE(certificates.valid());
        GetApplicationState()->shotgunUrl = server.url("").toStdString();
    }
    std::unique_ptr<BrowserForm> flowForm(bool watch) {
        auto form = makeForm(BrowserForm::Kind::FlowSignIn);
        form->watchForSessionCookie = watch;
        EXPECT_TRUE(browsertest::madeView(form.get()));
        const QSslCertificate trusted = certificates.serverCertificate();
        QObject::connect(form->webView()->page(), &QWebEnginePage::certificateError,
                         [trusted](QWebEngineCertificateError error) {
                             if (!error.certificateChain().isEmpty() &&
                                 error.certificateChain().first() == trusted) {
                                 error.acceptCertificate();
                             }
                         });
        form->show();
        return form;
    }
    //! Signs in on the page at `host`, setting `cookie`, then lands on the configured site.
    void signIn(BrowserForm* form, const QString& host, const QByteArray& cookie) {
        QString login = server.url("/login");
        login.replace("127.0.0.1", host);
        cookieToSet = cookie;
        ASSERT_TRUE(loadAndWait(form, login));
        ASSERT_TRUE(loadAndWait(form, server.url("/auth/landing")));
    }

    fake::TestCertificates certificates;
    QByteArray cookieToSet;
    fake::HttpsTestServer server{certificates, [this](const fake::HttpRequest& request) {
                                     return request.path.startsWith("/login")
                                                ? htmlPage("login", cookieToSet)
                                                : htmlPage("landing");
                                 }};
};

MIRELO_SUITE_LOADS_WEB(FlowSignIn);

TEST_F(FlowSignIn, TheSiteSecureSessionCookieIsHandedOnOnceAtTheLanding) {
    auto form = flowForm(true);
    signIn(form.get(), "127.0.0.1", "_session_id=abc; Secure; Path=/");
    EXPECT_EQ("abc", form->sessionId());
    EXPECT_FALSE(form->isVisible()) << "the landing closes the window";
    EXPECT_TRUE(form->watchForSessionCookie);
}

TEST_F(FlowSignIn, OtherHostsNamesAndUnwatchedFormsHandNothingOn) {
    struct Case {
        const char* name;
        bool watch;
        const char* host;
        QByteArray cookie;
    };
    const Case cases[] = {
        {"another host", true, "localhost", "_session_id=abc; Secure; Path=/"},
        {"a longer name", true, "127.0.0.1", "_session_idx=abc; Secure; Path=/"},
        {"not secure", true, "127.0.0.1", "_session_id=abc; Path=/"},
        {"no watch", false, "127.0.0.1", "_session_id=abc; Secure; Path=/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = flowForm(c.watch);
        signIn(form.get(), c.host, c.cookie);
        EXPECT_TRUE(ShotgunInstance()->sessionToken.isEmpty());
        EXPECT_TRUE(form->sessionId().empty());
        EXPECT_TRUE(form->isVisible());
    }
}

} // namespace
