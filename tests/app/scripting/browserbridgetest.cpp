// The tracking-service pages' "tobrik" bridge, driven from real pages served on 127.0.0.1.
#include "tests/app/scripting/browsertestsupport.h"
#include "tests/app/support/apptestsupport.h"
#include "tests/app/scripting/scriptmodulestestsupport.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/scripting/browserform.h"
#include "app/scripting/jscriptcontroller.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>

namespace {

using browsertest::BridgePages;
using browsertest::evaluate;
using browsertest::loadAndWait;

//! A back end that remembers the speed and frame it was set to.
class PlayingBackEnd : public scriptmodulestest::OpenAnything {
public:
    using OpenAnything::OpenAnything;
    // Keeps both values of one call, so a test can check the frame and whether playback went on or
    // stayed paused. The frame member is inherited.
    void Media_SetPlayState(double newSpeed, int newFrame) override {
        speed = newSpeed;
        frame = newFrame;
    }
    double Media_GetPlaySpeed() override { return speed; }
    void Media_SetPlaySpeed(double newSpeed) override { speed = newSpeed; }
    double speed = 0.0;
};

// Points the tracking-service address at the local page server, so its pages count as that
// service. Two effects are caught on the way out: addresses meant for the desktop's browser land
// in opened, and the newest back end in backEnd.
class BrowserBridge : public scriptmodulestest::ScriptModulesTest {
protected:
    void SetUp() override {
        ScriptModulesTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here before its results are used.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(pages.server.listening());
        GetApplicationState()->orvaneUrl = pages.server.url("").toStdString();
        opened.clear();
        // The opener is shared by the whole process. The old one is kept and put back in TearDown,
        // because the replacement captures this fixture and must not outlive it.
        desktop = JScriptInterface::desktopOpener();
        JScriptInterface::desktopOpener() = [this](const QUrl& url) { opened << url; };
        SetPdfBackEndForTests([this]() -> MediaBase* {
            // The object goes to whoever asked for it, and backEnd only points to the latest one.
            // It stays null until the first item is opened.
            backEnd = new PlayingBackEnd(loads);
            return backEnd;
        });
    }
    void TearDown() override {
        JScriptInterface::desktopOpener() = desktop;
        ScriptModulesTest::TearDown();
    }

    //! Loads the bridge page into the form and waits for its channel.
    void open(BrowserForm* form, const QString& address) {
        ASSERT_TRUE(loadAndWait(form, address));
        // A loaded page is not yet a usable one: the channel is set up asynchronously, and the
        // page's ready flag tells when "tobrik" can be called.
        ASSERT_TRUE(mirelo::test::waitUntil([&] {
            return evaluate(form, "window.ready === true").toBool();
        })) << "the page found no \"tobrik\"";
    }
    //! Writes "attribute1" and calls the slot, then lets the page's messages arrive.
    static void call(BrowserForm* form, const QString& slot, const QString& valueLiteral) {
        // The value is pasted in as JavaScript source, so a string needs its own quotes: 25
        // arrives as a number, '40' as a text. Passing both arguments to one arg call fills the
        // places in a single pass, so a percent sign in the value is left alone.
        evaluate(form, QString("call('%1', %2); true").arg(slot, valueLiteral));
        // A round trip through the channel: everything sent before it has been delivered.
        evaluate(form, "tobrik.attribute3 = Math.random(); true");
        // The condition never holds, so this waits the full 300 ms while events go on being
        // delivered.
        mirelo::test::waitUntil([] { return false; }, 300);
    }

    BridgePages pages;
    QList<QUrl> opened;
    std::function<void(const QUrl&)> desktop;
    PlayingBackEnd* backEnd = nullptr;
};

MIRELO_SUITE_LOADS_WEB(BrowserBridge);

TEST_F(BrowserBridge, AttributesNotifyOnChangeAndFramesMoveWithoutTheSession) {
    BrowserForm* browse = window->browserForms[0].get();
    open(browse, pages.server.url("/bridge.html"));
    ASSERT_NE(nullptr, browse->bridge());
    int changes = 0;
    QObject::connect(browse->bridge()->bridge(), &JScriptInterface::attrChange,
                     [&changes] { ++changes; });
    evaluate(browse, "tobrik.attribute1 = 'same'; tobrik.attribute1 = 'same'; true");
    // The first notification is waited for, then a pause leaves time for a second one. Checking
    // for exactly 1 without the pause could pass too early.
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return changes >= 1; }));
    mirelo::test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(1, changes) << "the same value twice changes once";
    EXPECT_EQ("same", browse->bridge()->bridge()->attribute1().toString());

    addItem("movie");
    MediaController* media = GetMediaController();
    ASSERT_TRUE(media->HasMedia());
    ASSERT_NE(nullptr, backEnd);
    // The speed is written straight to the back end, past the controller, to give changeFrame a
    // known starting point.
    backEnd->speed = -2.0;
    call(browse, "changeFrame", "25");
    EXPECT_EQ(1.0, backEnd->speed) << "playing backwards goes on forwards at speed 1";
    EXPECT_EQ(25, backEnd->frame);

    backEnd->speed = 0.0;
    // The frame comes as a text this time, and '40' has to be converted to 40.
    call(browse, "changeFrame", "'40'");
    EXPECT_EQ(0.0, backEnd->speed) << "paused stays paused";
    EXPECT_EQ(40, backEnd->frame);
    // The frame stood at 40, so finding 0 shows that the call did move the player and was not
    // simply dropped.
    call(browse, "changeFrame", "'forty'");
    EXPECT_EQ(0, backEnd->frame) << "a non-number goes to frame 0";
}

TEST_F(BrowserBridge, TheShippedPageShowsTheVersionAndReachesThePlayerWithoutShowingTheKey) {
    BrowserForm* notes = window->browserForms[2].get();
    const QString page = JScriptInterface::BundledTrackingPage();
    ASSERT_TRUE(QFile::exists(QUrl(page).toLocalFile())) << "the page beside the program";
    // The view and its options follow the "#", so they are a fragment and not part of the file's
    // path. The server address is percent-encoded to keep its own colon and slashes apart from the
    // rest.
    ASSERT_TRUE(loadAndWait(notes, page + "#/notes?serverUrl=https%3A%2F%2Ftracking.example.org"
                                          "&apiUser=ann&apiKey=SECRET-KEY&component="));
    // The page is ready once its "tobrik" variable is no longer null; this page is not asked for
    // the ready flag that the bridge page sets.
    ASSERT_TRUE(mirelo::test::waitUntil([&] {
        return evaluate(notes, "tobrik !== null").toBool();
    })) << "the page found no \"tobrik\"";
    // The scripts wrap booleans in String(), so that they compare as "true" and "false". A hidden
    // value of "false" means that the view is showing.
    const auto text = [&](const QString& script) { return evaluate(notes, script).toString(); };
    EXPECT_EQ("false", text("String(document.getElementById('view-notes').hidden)"));
    EXPECT_EQ("true", text("String(document.getElementById('view-browse').hidden)"));

    std::string change = "playlistChange(\"V-7\")";
    // The player reaches the page by running a function call as script text. The page updates on
    // its own time, so the result is polled for.
    notes->CallFunctionOnPage(change);
    EXPECT_TRUE(mirelo::test::waitUntil([&] {
        return text("document.querySelector('#view-notes [data-current-version]').textContent") ==
               "V-7";
    }));
    // outerHTML also covers attributes and hidden elements, innerText the text as displayed. The
    // -1 means that the key is in neither.
    EXPECT_EQ(
        -1,
        text("document.documentElement.outerHTML + document.body.innerText").indexOf("SECRET-KEY"))
        << "the key is never shown";

    // The frame box and "Go" move the player.
    addItem("movie");
    ASSERT_NE(nullptr, backEnd);
    // Filling the box and clicking the button goes through the page's own handler, so this covers
    // the whole way from the page to the back end.
    evaluate(notes, "document.getElementById('frame-box').value = '12';"
                    "document.getElementById('change-frame').click(); true");
    evaluate(notes, "tobrik.attribute3 = Math.random(); true");
    EXPECT_TRUE(mirelo::test::waitUntil([&] { return 12 == backEnd->frame; }));

    // The player's answer to "Grab Frame" is shown; a text that is no Base64 is not.
    std::string junk = "CurrentImage(\"<img src=x>\")";
    notes->CallFunctionOnPage(junk);
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    std::string frame = JScriptInterface::CurrentImageCall(red, 90).toStdString();
    // A display style that was never set inline reads as an empty string, which counts as hidden
    // here. The check has to come before the real frame is sent, since that one makes the image
    // visible.
    EXPECT_EQ("none", text("document.getElementById('frameImage').style.display || 'none'"));
    notes->CallFunctionOnPage(frame);
    // Being visible is not enough: a natural width of 8, that of the red image, shows that the
    // browser decoded the picture. A broken image would report 0.
    EXPECT_TRUE(mirelo::test::waitUntil([&] {
        return text("document.getElementById('frameImage').style.display") == "block" &&
               evaluate(notes, "document.getElementById('frameImage').naturalWidth").toInt() == 8;
    }));

    // "Open" on the browse view opens the server in the desktop's browser.
    evaluate(notes, "location.hash = '#/browse'; true");
    EXPECT_TRUE(mirelo::test::waitUntil(
        [&] { return text("String(document.getElementById('view-browse').hidden)") == "false"; }));
    EXPECT_EQ("https://tracking.example.org",
              text("document.getElementById('browse-server').textContent").toStdString());
    evaluate(notes, "document.getElementById('open-server').click(); true");
    EXPECT_TRUE(mirelo::test::waitUntil([&] { return !opened.isEmpty(); }));
    // Comparing the whole list also rules out a second address being opened by the same click.
    EXPECT_EQ(QList<QUrl>{QUrl("https://tracking.example.org")}, opened);
}

TEST_F(BrowserBridge, TheTrackingPagesAddressesCarryNoKeyAndThePageReadsNoOtherFile) {
    ApplicationState* state = GetApplicationState();
    state->orvaneUrl = "https://tracking.example.org";
    state->orvaneUser = "ann";
    state->orvaneApiKey = "SECRET-KEY-77";
    // Each of the three views is checked for the user's name as well, so an address that lost all
    // its options would not pass.
    for (int view = 0; view < 3; ++view) {
        const QString address = MainWindow::OrvanePageAddress(view);
        EXPECT_TRUE(address.contains("apiUser=ann")) << address.toStdString();
        EXPECT_FALSE(address.contains("SECRET")) << address.toStdString();
        EXPECT_FALSE(address.contains("apiKey")) << address.toStdString();
    }
    // A file of the user's, outside the page's folder.
    const QString secretFile = QDir::home().filePath("settings-like.ini");
    {
        // The inner scope closes the file and so writes it out before the page tries to read it.
        // The marker in it is what the checks below search for.
        QFile file(secretFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("orvaneApiKeyEncoded=FILE-SECRET\n");
    }
    BrowserForm* notes = window->browserForms[2].get();
    ASSERT_TRUE(loadAndWait(notes, MainWindow::OrvanePageAddress(2)));
    ASSERT_TRUE(mirelo::test::waitUntil([&] {
        return evaluate(notes, "tobrik !== null").toBool();
    })) << "the page's own channel script did not load";
    // The address is examined from both sides, as the web view reports it and as the page's own
    // script sees it.
    EXPECT_FALSE(notes->webView()->url().toString().contains("SECRET"));
    EXPECT_EQ(-1, evaluate(notes, "location.href").toString().indexOf("SECRET"));
    // The page reads no file outside its folder, neither by a request nor by going there.
    const QString target = QUrl::fromLocalFile(secretFile).toString();
    // The request is synchronous, so the script returns the outcome itself: "read:" with the text,
    // or "refused" on an exception. Only the marker decides, so a refusal and an empty answer both
    // pass.
    const QString read = evaluate(notes, "(function () { try { var x = new XMLHttpRequest();"
                                         " x.open('GET', '" +
                                             target +
                                             "', false); x.send();"
                                             " return 'read:' + x.responseText; }"
                                             " catch (e) { return 'refused'; } })()")
                             .toString();
    EXPECT_FALSE(read.contains("FILE-SECRET")) << read.toStdString();
    evaluate(notes, "location.href = '" + target + "'; true");
    // A navigation that is stopped gives no signal to wait for, so a second is allowed for it
    // before the page's content is searched.
    mirelo::test::waitUntil([] { return false; }, 1000);
    // A page without a root element yields an empty string instead of a script error.
    EXPECT_EQ(-1, evaluate(notes, "document.documentElement ? document.documentElement.outerHTML "
                                  ": ''")
                      .toString()
                      .indexOf("FILE-SECRET"));
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    notes->show();
    // The page is loaded anew, since the attempt above may have left the view somewhere else. The
    // picture is kept for looking at; the test only checks that it could be saved.
    ASSERT_TRUE(loadAndWait(notes, MainWindow::OrvanePageAddress(2)));
    mirelo::test::waitUntil([] { return false; }, 500);
    EXPECT_TRUE(
        notes->grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/tracking_page_without_key.png"));
    // The application state is shared, so the key and the user are taken out again.
    state->orvaneApiKey.clear();
    state->orvaneUser.clear();
}

TEST(BrowserBridgeOrigin, TheServerAndTheShippedPageAreTrustedNothingElse) {
    // Scheme, host and port have to match, while the path is free: /other/page.html passes
    // although the base is /base. Upper case in the host makes no difference. An https address
    // without a port means 443 and so fails against 8443.
    GetApplicationState()->orvaneUrl = "https://tracking.example.org:8443/base";
    // The bundled page is accepted as one exact file with its fragment ignored: adding "#/browse"
    // and options passes, while one more letter on the path or another file in the same folder
    // does not.
    const QString shipped = JScriptInterface::BundledTrackingPage();
    const struct {
        QString address;
        bool trusted;
    } rows[] = {
        {"https://tracking.example.org:8443/other/page.html", true},
        {"https://TRACKING.example.org:8443/", true},
        {"https://tracking.example.org/", false},
        {"http://tracking.example.org:8443/", false},
        {"https://tracking.example.org.evil.test:8443/", false},
        {shipped, true},
        {shipped + "#/browse?serverUrl=x&apiUser=y", true},
        {shipped + "x", false},
        {"file:///etc/passwd", false},
        {QString(shipped).replace("index.html", "other.html"), false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.trusted, JScriptInterface::IsTrackingServiceOrigin(QUrl(row.address)))
            << row.address.toStdString();
    }
    // Leaves the shared state without a server address for the tests that follow.
    GetApplicationState()->orvaneUrl.clear();
}

TEST_F(BrowserBridge, OnlyTheTrackingServiceOriginIsServed) {
    BrowserForm* browse = window->browserForms[0].get();
    open(browse, pages.server.url("/bridge.html"));
    browse->show();
    ASSERT_TRUE(mirelo::test::waitUntil([&] {
        return evaluate(browse, "document.getElementById('state').textContent").toString() ==
               "tobrik is here";
    }));
    // The text is in the document before it is painted, so the window gets half a second before
    // its picture is taken.
    mirelo::test::waitUntil([] { return false; }, 500);
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    EXPECT_TRUE(browse->grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/browserform.png"));

    // The refused addresses come first, while opened is still empty. The https address then takes
    // the same way and arrives, which shows that the slot was working all along.
    call(browse, "openUrl", "'file:///etc/passwd'");
    call(browse, "openUrl", "'javascript:alert(1)'");
    EXPECT_TRUE(opened.isEmpty()) << "only web and mail addresses open";
    call(browse, "openUrl", "'https://tracking.example.org/help?x=1'");
    ASSERT_EQ(1, opened.size());
    EXPECT_EQ(QUrl("https://tracking.example.org/help?x=1"), opened[0]);

    // The same page from another origin is heard, but nothing it asks for happens.
    mirelo::test::HttpsTestServer other(pages.handler());
    BrowserForm* info = window->browserForms[1].get();
    open(info, other.url("/bridge.html"));
    addItem("movie");
    // Starting from 3 makes a move to 30 visible. The list of opened addresses is not cleared, so
    // it must still hold just the one from before.
    backEnd->frame = 3;
    call(info, "changeFrame", "30");
    call(info, "openUrl", "'https://tracking.example.org/other'");
    EXPECT_EQ(3, backEnd->frame);
    EXPECT_EQ(1, opened.size());

    // The Flow sign-in window publishes no bridge at all.
    BrowserForm* flow = window->browserForms[3].get();
    // The helper open cannot be used here: it insists on the page's ready flag, which must stay
    // unset in this window.
    ASSERT_TRUE(loadAndWait(flow, pages.server.url("/bridge.html")));
    EXPECT_EQ(nullptr, flow->bridge());
    mirelo::test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(evaluate(flow, "window.ready === true").toBool());
    // The nested typeof avoids a script error when qt does not exist, so a missing qt and a
    // missing transport give the same answer.
    EXPECT_EQ("undefined", evaluate(flow, "typeof qt === 'undefined' ? 'undefined' : "
                                          "typeof qt.webChannelTransport")
                               .toString());
}

TEST_F(BrowserBridge, AssetVersionIdsReachTheScriptAsDataAndTheKeyIsNotLogged) {
    ApplicationState* state = GetApplicationState();
    state->orvaneApiKey = "key-5up3r-s3cr3t";
    state->orvaneUser = "reviewer";
    state->orvaneComponentType = 3;
    // Logging is switched on before anything runs, because the last check searches the Python log
    // for the key.
    state->logPython = true;
    BrowserForm* browse = window->browserForms[0].get();
    open(browse, pages.server.url("/bridge.html"));

    // The id holds both kinds of quotes, a bracket, a semicolon and a "#". Pasted into Python
    // source it would end the string early, so getting it back unchanged shows that it travelled
    // as data. The literal below escapes the single quote for JavaScript only.
    const QString quoted = "ab\"c'); import os #";
    call(browse, "addMovie", "'ab\"c\\'); import os #'");
    drain();
    ASSERT_TRUE(mirelo::test::waitUntil([&] {
        return evaluate(browse, "window.completed").toInt() == 1;
    })) << "the script ends with addMoviesCompleted()";
    EXPECT_EQ(quoted, value("_orvaneAddArguments['assetVersionId']"));
    EXPECT_EQ("True", value("_orvaneAddArguments['useOriginal']").toStdString());
    EXPECT_EQ("reviewer", value("_orvaneAddArguments['apiUser']").toStdString());

    // Each row pairs a JavaScript literal with the Python list it must become. The text is split
    // at the commas, and spaces and enclosing double quotes are removed, but a quote inside an id
    // stays: a1,b"2 gives a1 and b"2.
    const std::pair<const char*, const char*> lists[] = {
        {"'\"a1\",\"b2\"'", "['a1', 'b2']"},
        {"'\"a1\", \"b2\" '", "['a1', 'b2']"},
        {"'a1, b2'", "['a1', 'b2']"},
        {"'a1,b\"2'", "['a1', 'b\"2']"},
    };
    int completed = 1;
    for (const auto& [literal, expected] : lists) {
        SCOPED_TRACE(literal);
        call(browse, "addMovieList", literal);
        drain();
        // The page's counter is never reset. The single addMovie above brought it to 1, so the
        // four rows wait for 2, 3, 4 and 5.
        ++completed;
        ASSERT_TRUE(mirelo::test::waitUntil(
            [&] { return evaluate(browse, "window.completed").toInt() == completed; }));
        EXPECT_EQ(expected, value("_orvaneAddListArguments['assetVersionIds']").toStdString());
        EXPECT_EQ("True", value("all(isinstance(v, str) for v in "
                                "_orvaneAddListArguments['assetVersionIds'])")
                              .toStdString());
    }
    // The setting is shared, so logging goes off again before the file is read.
    state->logPython = false;
    const QString log =
        mirelo::apptest::readTextFile(FileLog::GetLogFolder() + "/Mirelo Player/python.txt");
    EXPECT_FALSE(log.contains("key-5up3r-s3cr3t")) << log.toStdString();
}

TEST(BridgeFrameGrab, WideFramesAreScaledTo1080AndOthersSentAsTheyAre) {
    // The limit applies to the width alone: 3840 x 2160 shrinks to 1080 wide and 2160 * 1080 /
    // 3840 = 607.5, rounded to 608, high. A frame just 1080 wide stays as it is even at a height
    // of 1920.
    const std::pair<QSize, QSize> cases[] = {
        {QSize(3840, 2160), QSize(1080, 608)},
        {QSize(1080, 1920), QSize(1080, 1920)},
        {QSize(640, 360), QSize(640, 360)},
    };
    for (const auto& [frame, sent] : cases) {
        QImage image(frame, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString call = JScriptInterface::CurrentImageCall(image, 80);
        ASSERT_TRUE(call.startsWith("CurrentImage(\"") && call.endsWith("\")"));
        // The opening CurrentImage(" is 14 characters long and the closing ") is 2, hence 14 and
        // size - 16. The option makes any character outside Base64 yield an empty result instead
        // of being skipped.
        const QByteArray jpeg = QByteArray::fromBase64(call.mid(14, call.size() - 16).toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_TRUE(jpeg.startsWith("\xFF\xD8")) << "a JPEG";
        QBuffer buffer;
        buffer.setData(jpeg);
        // The size is taken from the decoded picture, so this also proves that the data is a
        // complete, readable image.
        EXPECT_EQ(sent, QImageReader(&buffer).read().size());
    }
    // Without an image there is no call at all, so the page is not sent an empty picture.
    EXPECT_TRUE(JScriptInterface::CurrentImageCall(QImage(), 80).isEmpty());
}

} // namespace
