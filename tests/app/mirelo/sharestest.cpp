// The user's shares, their rows, share links and magic links, the share sign-in's replies, the
// shared content set up in the player and the review sync of a share, against the strict fake
// service or by calling the reply handlers as the queue would.

#include "browsercatcher.h"
#include "dialogtestsupport.h"
#include "heldmireloqueue.h"
#include "mirelofakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/elidedlabel.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelolistsharecell.h"
#include "app/mirelo/mirelotask.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/comparecontroller.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

// QJsonObject keeps its keys sorted, so the same content gives the same text whatever order the
// keys were written in. That lets tests compare whole request bodies as strings, for example
// {"hash":"H1"}.
QString shareJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Fixture around the client that MireloInstance() hands out. A test either calls start(), which
// brings up a fake service and points the client at it, or fetches the client itself and works
// without a service; until then client and fake are null.
class MireloShares : public ::testing::Test {
protected:
    // The client and its task controller are shared by the whole program, so both are reset before
    // each test as well as after it. The hooks in place are kept first, because the recording ones
    // capture this fixture and must not outlive it.
    void SetUp() override {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        auto& hooks = GetApplicationHooks();
        shownBefore = hooks.showMessage.get();
        askedBefore = hooks.askQuestion.get();
        // A message box becomes one entry "title | text", so a test can compare exactly what the
        // user would have been told and in which order.
        hooks.showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " | " + text;
        };
        // A question leaves its title alone in the list, without " | ", so "Link timed out" can be
        // counted as a whole entry. The answer is read from resetLink when the question comes, so
        // a test may change it between two openings.
        hooks.askQuestion = [this](const QString& title, const QString&, const QString&,
                                   const QString&) {
            boxes << title;
            return resetLink;
        };
    }
    // The order matters: the fake reports its deviations while it still runs, the hooks go back
    // before the fixture dies, and the client is reset while the service it points at still
    // exists. The fake goes last.
    void TearDown() override {
        // Tests that use a held queue or only the client have no fake, hence the check.
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        auto& hooks = GetApplicationHooks();
        hooks.showMessage = shownBefore;
        hooks.askQuestion = askedBefore;
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        fake.reset();
    }
    // The world describes what the fake serves; without "accounts" it gets one user whose token is
    // the one signIn() uses. A failed ASSERT in here returns from start() alone, with client still
    // unset, and the calling test runs on.
    void start(QJsonObject world) {
        if (!world.contains("accounts")) {
            world.insert("accounts", QJsonArray{account("ann@example.com", "pass-1", "TOKEN-ANN")});
        }
        fake = std::make_unique<FakeMireloService>(world);
        ASSERT_NE(0, fake->port);
        // The address is known only once the fake has a port, so the base address is set after it
        // is created and before the client is fetched.
        GetApplicationState()->mireloBaseUrl = fake->baseUrl().toStdString();
        client = MireloInstance();
        // The client's clock reads clockNow at each call, so expiry times can be compared to the
        // second and do not depend on how long a test takes.
        client->clock = [this] { return clockNow; };
    }
    // Puts the client in the signed-in state by setting its fields, so no sign-in request shows up
    // in the fake's transcript. Roles, user id and any share token are left as they are; tests
    // that depend on those set them on their own.
    void signIn() {
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        client->authTokenTime = clockNow;
        client->systemDomainId = "D-1";
    }
    // Counts every matching request since the fake started, so a later step has to pass the count
    // it saw before plus one. More requests than asked for also satisfy it; where an exact number
    // matters the test compares the count afterwards.
    bool waitRequests(const QString& start, int count) {
        return waitFor([&] { return fake->requests(start).size() >= count; });
    }
    // Gives the transcript in the order of the fake's entries as "METHOD path?query", with the
    // question mark left out when there is no query. An empty prefix lists everything.
    QStringList paths(const QString& prefix) const {
        QStringList list;
        for (const QJsonObject& entry : fake->entries()) {
            const QString line =
                entry.value("method").toString() + " " + entry.value("path").toString() +
                (entry.value("query").toString().isEmpty() ? QString()
                                                           : "?" + entry.value("query").toString());
            if (line.startsWith(prefix) || prefix.isEmpty()) {
                list << line;
            }
        }
        return list;
    }
    //! Calls a reply handler as the queue would.
    void reply(void (Mirelo::*handler)(QString&, void*, int, MireloReplyHeaders&),
               const QJsonObject& body, const QJsonObject& context = {}, int status = 200,
               MireloReplyHeaders headers = {}) {
        // Handlers take the text and the headers by non-const reference, so both need a named
        // variable. An empty context is passed as a null pointer, any other as its JSON text in
        // the blind data the queue would carry.
        QString text = shareJson(body);
        (client->*handler)(text,
                           context.isEmpty() ? nullptr : stringToBlindData(shareJson(context)),
                           status, headers);
    }

    // Empty until start() is called; TearDown relies on that to know whether there is a transcript
    // to check.
    std::unique_ptr<FakeMireloService> fake;
    Mirelo* client = nullptr;
    QStringList boxes;
    // Answer given to each question the client asks: true stands for the accepting button ("Reset
    // link", "Yes"), false for the other.
    bool resetLink = false;
    qint64 clockNow = 1'700'000'000;
    std::function<void(const QString&, const QString&)> shownBefore;
    std::function<bool(const QString&, const QString&, const QString&, const QString&)> askedBefore;
};

// Builds share i with properties that follow from its number: each multiple of 7 has an empty
// title, even numbers allow downloads, and the expiry carries a +02:00 offset so that its
// conversion to UTC can be seen.
QJsonObject listedShare(int i, const QString& type) {
    return QJsonObject{{"id", QStringLiteral("S%1").arg(i)},
                       {"object_type", type},
                       {"object_id", QStringLiteral("O%1").arg(i)},
                       {"title", i % 7 ? QStringLiteral("Share %1").arg(i) : QString()},
                       {"object_title", QStringLiteral("Object %1").arg(i)},
                       {"url", "https://x/s/" + QString::number(i)},
                       {"expires", "2030-01-02T03:04:05+02:00"},
                       {"allow_download", 0 == i % 2}};
}

// Follows setUpShares from the role check through the paged listing to the thumbnail reads, then
// looks at the records it built. The whole transcript is compared, so a request too many fails as
// well as one too few.
TEST_F(MireloShares, TheListArrivesPageByPageThenItsThumbnails) {
    // 130 assets and collections, 120 playlists: 250 shares in three pages.
    QJsonArray listing;
    for (int i = 0; i < 250; ++i) {
        // Numbers 0 to 119 are playlists; from 120 on, odd numbers are assets and even ones
        // collections.
        listing.append(listedShare(i, i < 120 ? "playlists" : (i % 2 ? "assets" : "collections")));
    }
    // Two shares of one collection and of one playlist: the thumbnail goes to the first.
    QJsonObject twin = listedShare(249, "collections");
    // Repeats the object id O249 under another share id, so two records compete for one thumbnail.
    // The same is done below for playlist O0.
    twin.insert("id", "S-TWIN");
    listing.append(twin);
    QJsonObject twinList = listedShare(0, "playlists");
    twinList.insert("id", "S-TWIN-P");
    listing.append(twinList);
    start({{"shareListing", listing},
           {"thumbnails", QJsonObject{{"O249", "https://t/a.png"}, {"O0", "https://t/p.png"}}}});
    signIn();
    // Without the role nothing is asked.
    client->setUpShares(1);
    // The call before this line must have sent nothing. The comparison of the transcript further
    // down proves it: had that call gone through, page 1 would have been asked for twice.
    client->userRoles.insert("can_read_shares");
    client->setUpShares(1);
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/playlists/", 3));
    // The requests having arrived does not mean their replies were handled, so the wait goes on
    // until both thumbnails are in the records.
    ASSERT_TRUE(waitFor([&] {
        return !client->getShare("S249").thumbnailUrl.isEmpty() &&
               !client->getShare("S0").thumbnailUrl.isEmpty();
    }));
    const QString list = "GET /API/assets/v1/shares/?per_page=100&page=%1&include_member_of=true&"
                         "query=&sort=date_created,desc";
    QStringList expected{
        list.arg(1), list.arg(2), list.arg(3),
        "POST /API/search/v1/search/?save_search_history=false&per_page=99&page=1"};
    QStringList ids;
    for (int i = 0; i < 120; ++i) {
        ids << QStringLiteral("O%1").arg(i);
    }
    // The repeated playlist is asked for again and not merged: 120 ids plus O0 once more make 121.
    ids << "O0";
    // The 121 ids go out in batches of 50, 50 and 21, joined with an escaped comma, and per_page
    // equals the size of the batch. mid() simply returns the shorter rest for the last one.
    for (int from : {0, 50, 100}) {
        const QStringList batch = ids.mid(from, 50);
        expected << "GET /API/assets/v1/playlists/?ids=" + batch.join("%2C") +
                        "&per_page=" + QString::number(batch.size());
    }
    // The listing's pages in turn; the thumbnail reads go out together afterwards.
    QStringList sent = paths("");
    // The first three requests are compared in order, the four after them sorted, because requests
    // sent together can arrive in any order.
    EXPECT_EQ(expected.mid(0, 3), sent.mid(0, 3));
    QStringList later = sent.mid(3);
    QStringList wanted = expected.mid(3);
    std::sort(later.begin(), later.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(wanted.join("\n").toStdString(), later.join("\n").toStdString());
    ASSERT_EQ(252U, client->shares.size());
    // The search asks for every asset and collection, in list order.
    QJsonArray searched;
    // The 130 ids O120 to O249 are followed by the repeated O249, giving 131 values; as with the
    // playlists, the duplicate stays in.
    for (int i = 120; i < 250; ++i) {
        searched.append(QStringLiteral("O%1").arg(i));
    }
    searched.append("O249");
    const QJsonObject body{
        {"doc_types", QJsonArray{"assets", "collections"}},
        {"filter",
         QJsonObject{{"operator", "OR"},
                     {"terms", QJsonArray{QJsonObject{{"name", "id"}, {"value_in", searched}}}}}}};
    EXPECT_EQ(shareJson(body),
              fake->requests("POST /API/search/v1/search/").value(0).value("body").toString());
    EXPECT_EQ("https://t/a.png", client->getShare("S249").thumbnailUrl);
    EXPECT_EQ("", client->getShare("S-TWIN").thumbnailUrl);
    EXPECT_EQ("https://t/p.png", client->getShare("S0").thumbnailUrl);
    EXPECT_EQ("", client->getShare("S-TWIN-P").thumbnailUrl);
    // The record: an empty title shows the object's; the expiry in UTC.
    const MireloShare& untitled = client->getShare("S7");
    // 7 is a multiple of 7, so listedShare left the title empty and the object's title takes its
    // place.
    EXPECT_EQ("Object 7", untitled.title);
    // 03:04:05 at +02:00 is 01:04:05 in UTC.
    EXPECT_EQ(QDateTime(QDate(2030, 1, 2), QTime(1, 4, 5), Qt::UTC), untitled.expires);
    // Two QDateTime values are equal when they name the same instant, whatever their time zone, so
    // the line above would pass for a local time too. The time spec needs its own check.
    EXPECT_EQ(Qt::UTC, untitled.expires.timeSpec());
    EXPECT_TRUE(client->getShare("S8").allowDownload);
    // Asking for an unknown id yields a share with an empty id, which callers can test for.
    EXPECT_TRUE(client->getShare("nope").id.isEmpty());
}

// Fixes what getShareList returns for a text filter and a mode: the filter matches part of the
// title regardless of letter case, mode 0 keeps all shares, mode 1 those that have not expired,
// and mode 2 none. The list's order is kept.
TEST_F(MireloShares, TheSidePanelsSelection) {
    client = MireloInstance();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Row {
        const char* title;
        QDateTime expires;
    };
    // The expiries lie a minute or more away from now, so a slow run does not move a row to the
    // other side. The last row has no expiry at all and is left out in mode 1, as an expired one
    // is.
    const Row rows[] = {{"Big Launch", now.addSecs(60)},
                        {"big launch teaser", now.addSecs(-60)},
                        {"Other", now.addDays(2)},
                        {"big LAUNCH forever", QDateTime()}};
    for (const Row& row : rows) {
        MireloShare share;
        share.title = row.title;
        share.expires = row.expires;
        client->shares.push_back(share);
    }
    struct Case {
        QString filter;
        int mode;
        QStringList titles;
    };
    const Case cases[] = {
        {"", 0, {"Big Launch", "big launch teaser", "Other", "big LAUNCH forever"}},
        {"", 1, {"Big Launch", "Other"}},
        {"BIG LAUNCH", 0, {"Big Launch", "big launch teaser", "big LAUNCH forever"}},
        {"BIG LAUNCH", 1, {"Big Launch"}},
        {"", 2, {}},
    };
    for (const Case& c : cases) {
        QStringList titles;
        for (const MireloShare* share : client->getShareList(c.filter, c.mode)) {
            titles << share->title;
        }
        EXPECT_EQ(c.titles, titles) << c.filter.toStdString() << " " << c.mode;
    }
}

// Drives one row through its display states, then through copying and opening, and ends with
// further rows that share the client's single opening at a time. The fake answers the share
// sign-in with 500, so each opening ends in a message and the next can start.
TEST_F(MireloShares, ARowShowsItsShareAndOpensIt) {
    start({{"shares", QJsonArray{QJsonObject{{"id", "S1"},
                                             {"hash", "H1"},
                                             {"object_type", "assets"},
                                             {"object_id", "A1"},
                                             {"token", "SHARE-T1"},
                                             {"loginStatus", 500}}}},
           {"settings", QJsonObject{{"allow_sync", false}}}});
    signIn();
    ApplicationState* state = GetApplicationState();
    state->mireloUsername = "ann@example.com";
    // A different name than the signed-in user's, so that the click on the open button can be seen
    // to replace it.
    state->mireloShareURLUser = "Guest";
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString link = fake->baseUrl() + "/s/?object_id=A1&hash=H1&object_type=assets";
    MireloShare share;
    share.id = "S1";
    share.objectType = "assets";
    share.title = "Trailer";
    share.url = link;
    share.personalUrl = link;
    struct Case {
        const char* what;
        QDateTime expires;
        std::string current;
        QString url;
        QString button;
        bool openEnabled;
        bool copyEnabled;
        bool copyShown;
        QString date;
    };
    // Each case sets expiry, link and the share in view, then lists the expected look. A share
    // without an expiry looks like a past one but with an empty date. The share in view cannot be
    // opened again, yet its link can be copied. A share without a link hides only the copy button.
    const Case cases[] = {
        {"past", now.addSecs(-5), "", link, "Exired", false, false, true,
         QLocale(QLocale::English).toString(now.addSecs(-5), "ddd MMMM d yyyy")},
        {"no expiry", QDateTime(), "", link, "Exired", false, false, true, ""},
        {"a second left", now.addSecs(2), "", link, "Open Share", true, true, true,
         QLocale(QLocale::English).toString(now.addSecs(2), "ddd MMMM d yyyy")},
        {"the share in view", now.addDays(1), "S1", link, "Open Share", false, true, true,
         QLocale(QLocale::English).toString(now.addDays(1), "ddd MMMM d yyyy")},
        {"no link", now.addDays(1), "", "", "Open Share", true, true, false,
         QLocale(QLocale::English).toString(now.addDays(1), "ddd MMMM d yyyy")},
    };
    // Declared before the cells: they are its children but held by unique_ptr or on the stack, so
    // they are destroyed first and leave the parent's child list. The other way round they would
    // be deleted twice.
    QWidget frame;
    frame.resize(420, 90);
    auto cell = std::make_unique<MireloListShareCell>(&frame, share);
    for (const Case& c : cases) {
        share.expires = c.expires;
        share.url = c.url;
        // The cell compares its share with the client's current one while it updates, so this has
        // to be set before the update.
        client->shareId = c.current;
        cell->updateCellForNewShare(share);
        EXPECT_EQ(c.button, cell->findChild<QPushButton*>("pushButton_VisitShare")->text())
            << c.what;
        EXPECT_EQ(c.openEnabled,
                  cell->findChild<QPushButton*>("pushButton_VisitShare")->isEnabled())
            << c.what;
        EXPECT_EQ(c.copyEnabled, cell->findChild<QPushButton*>("pushButton_copyUrl")->isEnabled())
            << c.what;
        // The frame is not shown, so isVisible() would be false for every child; isHidden() tells
        // whether the button itself was hidden.
        EXPECT_EQ(c.copyShown, !cell->findChild<QPushButton*>("pushButton_copyUrl")->isHidden())
            << c.what;
        // The hidden button keeps its room in the layout, so rows with and without a link line up.
        EXPECT_TRUE(cell->findChild<QPushButton*>("pushButton_copyUrl")
                        ->sizePolicy()
                        .retainSizeWhenHidden());
        EXPECT_EQ(c.date, cell->findChild<ElidedLabel*>("label_expires")->fullText()) << c.what;
        EXPECT_EQ("Asset", cell->findChild<ElidedLabel*>("label_type")->fullText());
    }
    // With S1 still marked as the share in view the open button would stay disabled and the clicks
    // below would do nothing.
    client->shareId.clear();
    share.url = link;
    share.expires = now.addDays(1);
    // The row keeps its own copy: the list may change under it.
    cell->updateCellForNewShare(share);
    share.title = "Changed";
    EXPECT_EQ("Trailer", cell->share.title);

    // The copy button copies the share's link, not the personal one.
    cell->share.personalUrl = link + "&personal=1";
    QTest::mouseClick(cell->findChild<QPushButton*>("pushButton_copyUrl"), Qt::LeftButton);
    EXPECT_EQ(link, QGuiApplication::clipboard()->text());
    EXPECT_EQ(QStringList{"Share Link Copied | The share link has been copied to the clipboard."},
              boxes);
    boxes.clear();

    // Opening: the user is the share's identity, the system settings are asked, compare goes
    // off; the service's failure is shown and the next row still opens.
    CompareController* compare = GetCompareController();
    // Compare mode has to be on before the click. The ASSERT makes sure of it; otherwise finding
    // it off afterwards would prove nothing.
    vl::timeline::CompareOptions options = compare->compareOptions->get();
    options.mode = static_cast<decltype(options.mode)>(1);
    compare->SetCompareOptions(true, false, options);
    ASSERT_TRUE(compare->InCompareMode());
    // Set so that the click can be seen to clear it.
    client->identityConfirmationRequired = true;
    // Gives the row its original share again, which also takes back the personal link altered for
    // the copy check.
    cell->updateCellForNewShare(share);
    QTest::mouseClick(cell->findChild<QPushButton*>("pushButton_VisitShare"), Qt::LeftButton);
    // The click handler runs inside mouseClick, while the service's reply needs the event loop.
    // These checks therefore see the state during the opening, before the failure puts
    // shareOpenStarted back.
    EXPECT_EQ("Opening Share", cell->findChild<QPushButton*>("pushButton_VisitShare")->text());
    EXPECT_FALSE(cell->findChild<QPushButton*>("pushButton_VisitShare")->isEnabled());
    EXPECT_FALSE(compare->InCompareMode());
    EXPECT_FALSE(client->identityConfirmationRequired);
    EXPECT_EQ("ann@example.com", state->mireloShareURLUser);
    EXPECT_TRUE(client->shareOpenStarted);
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{"Error logging into Mirelo | Code 500"}, boxes);
    EXPECT_TRUE(client->LoggedIn()) << "a failing service keeps the user signed in";
    EXPECT_FALSE(client->shareOpenStarted);
    // Sent together, they may arrive in either order, and the failure may be shown first.
    ASSERT_TRUE(waitFor([&] { return paths("").size() >= 2; }));
    QStringList arrived = paths("");
    std::sort(arrived.begin(), arrived.end());
    EXPECT_EQ((QStringList{"GET /API/settings/v1/system/current/",
                           "POST /API/assets/v1/shares/auth/login/"}),
              arrived);

    // Another row, without a personal link, opens by its link.
    MireloShare other = share;
    // With the personal link empty the row falls back to the share's own link, which leads to the
    // same two requests as before.
    other.personalUrl.clear();
    auto second = std::make_unique<MireloListShareCell>(&frame, other);
    QTest::mouseClick(second->findChild<QPushButton*>("pushButton_VisitShare"), Qt::LeftButton);
    // Its two requests, sent together, may arrive in either order.
    ASSERT_TRUE(waitRequests("POST /API/assets/v1/shares/auth/login/", 2));
    ASSERT_TRUE(waitRequests("GET /API/settings/v1/system/current/", 2));
    // While an opening runs, no other row opens.
    const int sent = fake->entries().size();
    auto third = std::make_unique<MireloListShareCell>(&frame, other);
    QTest::mouseClick(third->findChild<QPushButton*>("pushButton_VisitShare"), Qt::LeftButton);
    EXPECT_EQ("Open Share", third->findChild<QPushButton*>("pushButton_VisitShare")->text());
    EXPECT_EQ(sent, fake->entries().size());
    // One message came from the first row's failure and the second comes from this one; the third
    // row adds none.
    ASSERT_TRUE(waitFor([&] { return 2 == boxes.size(); }));
    EXPECT_FALSE(client->shareOpenStarted);

    // A row whose link opens nothing in the player (unreadable, a portfolio) leaves the other
    // rows free.
    BrowserCatcher browser;
    // The first link ends in the "Invalid share URL" message, the second is handed to the browser.
    // Neither starts a sign-in whose reply would clear shareOpenStarted, so the flag must already
    // be down when the click returns.
    for (const QString& personal :
         {QString("no link"), QString("https://p.example/x?object_type=portfolios")}) {
        SCOPED_TRACE(personal.toStdString());
        MireloShare odd = share;
        odd.personalUrl = personal;
        MireloListShareCell row(&frame, odd);
        QTest::mouseClick(row.findChild<QPushButton*>("pushButton_VisitShare"), Qt::LeftButton);
        EXPECT_FALSE(client->shareOpenStarted);
    }
    EXPECT_EQ(1, browser.opened.size());
    EXPECT_EQ("Error logging into Mirelo | Invalid share URL", boxes.last());
}

// Shows three rows in a real window: two with a picture served by the fake and one without, which
// falls back to an icon.
TEST_F(MireloShares, RowsShowTheirThumbnailsOrTheKindsIcon) {
    start({});
    const QString base = fake->baseUrl();
    QWidget frame;
    frame.setStyleSheet("background-color: rgb(40,40,40); color: rgb(216,216,216);");
    auto* layout = new QVBoxLayout(&frame);
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(10);
    struct Row {
        const char* title;
        const char* type;
        QString thumbnail;
    };
    const Row rows[] = {{"Launch trailer", "assets", base + "/thumbs/red.png"},
                        {"Dailies reel", "playlists", base + "/thumbs/green.png"},
                        {"Season two", "collections", ""}};
    // Plain pointers, since the frame owns these cells and deletes them with itself.
    std::vector<MireloListShareCell*> cells;
    for (const Row& row : rows) {
        MireloShare share;
        share.id = row.title;
        share.title = row.title;
        share.objectType = row.type;
        share.thumbnailUrl = row.thumbnail;
        share.url = "https://x/s/1";
        share.expires = later;
        cells.push_back(new MireloListShareCell(&frame, share));
        layout->addWidget(cells.back());
    }
    frame.resize(440, 280);
    frame.show();
    // The downloads arrive later; a refresh then shows them.
    ASSERT_TRUE(waitFor([&] {
        // Each poll asks the cells to update again until the download has arrived. The centre
        // pixel is compared because the fitted picture covers it, while the edges may be filler.
        for (MireloListShareCell* cell : cells) {
            cell->updateThumbnail();
        }
        const QImage shown = cells[0]->findChild<QLabel*>("label_thumbnail")->pixmap().toImage();
        return !shown.isNull() &&
               shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(200, 40, 40);
    }));
    const QImage first = cells[0]->findChild<QLabel*>("label_thumbnail")->pixmap().toImage();
    // The pixmap is as large as the label even when the picture's shape differs; the rest is
    // filled with black, which the corner pixel below shows.
    EXPECT_EQ(cells[0]->findChild<QLabel*>("label_thumbnail")->size(), first.size());
    // Fitted inside, aspect kept, on black.
    EXPECT_EQ(QColor(0, 0, 0), first.pixelColor(0, 0).toRgb());
    // The row has no thumbnail address, so a pixmap here can only be the icon for its kind.
    EXPECT_FALSE(cells[2]->findChild<QLabel*>("label_thumbnail")->pixmap().isNull());
    EXPECT_EQ("Collection", cells[2]->findChild<ElidedLabel*>("label_type")->fullText());
    EXPECT_EQ("Playlist", cells[1]->findChild<ElidedLabel*>("label_type")->fullText());
    const QImage shot = mirelotest::windowShot(&frame, "asset_service_share_rows.png");
    EXPECT_FALSE(shot.isNull());
}

// Walks openShareLink through the forms a link can take, then the same entry as used from outside,
// where the origin is checked and a signed-in user is asked first, and last the short links. The
// client and browser are carried from one part to the next, so the counts build on each other.
TEST_F(MireloShares, LinksByTheirFormAndOrigin) {
    const QString port = "%PORT%";
    start({{"shares", QJsonArray{QJsonObject{{"id", "S1"},
                                             {"hash", "H1"},
                                             {"object_type", "assets"},
                                             {"object_id", "A1"},
                                             {"content", QJsonObject{{"allow_sync", false}}},
                                             {"token", "SHARE-T1"}}}},
           {"shortLinks",
            QJsonObject{
                {"abc", "/s/?object_id=A1&hash=H1&object_type=assets"},
                {"away", "https://elsewhere.example/s/?object_id=A1&hash=H1&object_type=assets"},
                {"file", "file:///etc/passwd?object_type=portfolios"}}},
           {"silentShortLinks", QJsonArray{"quiet"}}});
    const QString here = fake->baseUrl();
    BrowserCatcher browser;
    ServiceHooks& services = GetServiceHooks();
    // The hook is what a link from outside goes through; it must be set before the calls below use
    // it.
    ASSERT_TRUE(static_cast<bool>(services.openShareLink));
    const QString login = "POST /API/assets/v1/shares/auth/login/";

    // Links without their parts, or with an id that would climb out of its path: nothing is
    // sent.
    QString none;
    // The first three each lack one of the hash, the type and the object id. The fourth has them
    // all, but its id decodes to "a/../b". The last is no address at all.
    for (const QString& unreadable :
         {here + "/s/?object_id=A1&object_type=assets", here + "/s/?object_id=A1&hash=H1",
          here + "/s/?hash=H1&object_type=assets",
          here + "/s/?object_id=a%2F..%2Fb&hash=H1&object_type=assets", QString("no link")}) {
        SCOPED_TRACE(unreadable.toStdString());
        boxes.clear();
        // openShareLink takes its link by non-const reference, so it gets a copy. The message is
        // there as soon as the call returns: the refusal needs no reply.
        QString link = unreadable;
        client->openShareLink(link, none, false);
        EXPECT_EQ(QStringList{"Error logging into Mirelo | Invalid share URL"}, boxes);
    }
    // A condition that is never true makes waitFor run the event loop for the full 200 ms. A
    // request sent late by mistake would arrive in that time.
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(fake->entries().isEmpty());

    // A file: portfolio is not opened; a web one is.
    QString link = "file:///etc/passwd?object_type=portfolios";
    client->openShareLink(link, none, false);
    link = "https://p.example/x?object_type=portfolios";
    client->openShareLink(link, none, false);
    // One entry, the web address: the file address before it reached neither the browser nor a
    // message check.
    EXPECT_EQ(QList<QUrl>{QUrl(link)}, browser.opened);
    // A magic link to a portfolio goes to the browser; a signed-in user stays signed in, a
    // guest's share session ends first.
    signIn();
    // sessionCalls records what was done to the session; emptied here, it shows only what the next
    // link causes.
    client->sessionCalls.clear();
    link = here + "/review/magic_link/share/S1/auth?object_type=portfolios";
    client->openShareLink(link, none, true);
    EXPECT_TRUE(client->sessionCalls.empty());
    EXPECT_TRUE(client->LoggedIn());
    EXPECT_EQ(QUrl(link), browser.opened.last());
    // Without the user's token but with a share token the client is a guest on a share, the case
    // in which the session must end before the browser opens.
    client->authToken.clear();
    client->shareAuthToken = "SHARE-T1";
    client->openShareLink(link, none, true);
    ASSERT_FALSE(client->sessionCalls.empty());
    EXPECT_EQ("LogOut", client->sessionCalls.front());
    EXPECT_TRUE(client->shareAuthToken.empty());
    EXPECT_EQ(QUrl(link), browser.opened.last());

    // From outside only the service's own origin opens; another host, port or scheme sends
    // nothing and signs nobody out. A signed-in user is asked first: "No" sends nothing and
    // keeps the user signed in, "Yes" signs out and opens the share as a guest.
    signIn();
    GetApplicationState()->mireloUsername = "ann@example.com";
    QStringList questions;
    // The replacement refers to local variables, so the fixture's own hook is put back once the
    // cases are through. If an ASSERT leaves the test earlier, TearDown restores the program's
    // hook.
    const auto fixtureQuestion = GetApplicationHooks().askQuestion.get();
    GetApplicationHooks().askQuestion = [&](const QString& title, const QString& text,
                                            const QString& yes, const QString& no) {
        questions << title + " | " + text + " | " + yes + " | " + no;
        return resetLink;
    };
    const QString asked = "Open Mirelo Share | Open this share as a guest? You will be signed "
                          "out of ann@example.com | Yes | No";
    {
        const QString link = QStringLiteral("http://127.0.0.1:%1").arg(QUrl(here).port()) +
                             "/s/?object_id=A1&hash=H1&object_type=assets";
        client->sessionCalls.clear();
        resetLink = false;
        // The "No" answer is judged by what does not happen: no call on the session, the same
        // token as before and no further sign-in at the fake after 200 ms.
        const int signInsBefore = fake->requests(login).size();
        services.openShareLink(link, QString(), true);
        EXPECT_EQ(QStringList{asked}, questions);
        waitFor([] { return false; }, 200);
        EXPECT_TRUE(client->sessionCalls.empty());
        EXPECT_TRUE(client->LoggedIn());
        EXPECT_EQ("TOKEN-ANN", client->authToken);
        EXPECT_EQ(signInsBefore, fake->requests(login).size());
        questions.clear();
    }
    resetLink = true;
    const QUrl base(here);
    struct Case {
        QString link;
        bool opens;
    };
    const QString query = "/s/?object_id=A1&hash=H1&object_type=assets";
    // Another name for the same machine, another port and another scheme each count as a foreign
    // origin. The scheme in capitals is the same origin, as letter case does not matter there. It
    // stands last because it signs the user out, while the refused links expect the user still
    // signed in.
    const Case cases[] = {
        {QStringLiteral("http://localhost:%1").arg(base.port()) + query, false},
        {QStringLiteral("http://127.0.0.1:%1").arg(base.port() + 1) + query, false},
        {QStringLiteral("https://127.0.0.1:%1").arg(base.port()) + query, false},
        {QStringLiteral("HTTP://127.0.0.1:%1").arg(base.port()) + query, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const int before = fake->requests(login).size();
        client->sessionCalls.clear();
        services.openShareLink(c.link, QString(), true);
        if (c.opens) {
            // Exactly one question in the list also shows that none of the refused links before it
            // asked anything.
            EXPECT_EQ(QStringList{asked}, questions);
            ASSERT_FALSE(client->sessionCalls.empty());
            EXPECT_EQ("LogOut", client->sessionCalls.front());
            ASSERT_TRUE(waitRequests(login, before + 1));
        } else {
            // A refused link must leave no trace, so time is given for one to appear before the
            // checks.
            waitFor([] { return false; }, 200);
            EXPECT_TRUE(questions.isEmpty());
            EXPECT_TRUE(client->sessionCalls.empty());
            EXPECT_TRUE(client->LoggedIn());
            EXPECT_EQ(before, fake->requests(login).size());
        }
    }
    GetApplicationHooks().askQuestion = fixtureQuestion;
    resetLink = false;
    // The share opened as a guest: its asset's share read ends the chain.
    ASSERT_TRUE(waitFor([&] { return assetReads(*fake, "A1") > 0; }));
    client->shareAuthToken.clear();
    client->appId.clear();

    // Short links: asked with the slash, redirects not followed; a target elsewhere sends
    // nothing; a base address already set stays.
    client->sessionBaseUrl = "http://127.0.0.1:" + std::to_string(base.port());
    // What a short link's target would bring if it were followed or taken for a share of this
    // service: a sign-in and the share's reads. The guest share's own reads above may still be
    // arriving (the system's settings beside the asset), so the transcript is not counted whole.
    const QString shareReads = "GET /API/assets/v1/assets/A1/shares/";
    for (const char* code : {"away", "file"}) {
        boxes.clear();
        // Where the transcript stood, used only to print the requests since then when one of the
        // counts is wrong.
        const int before = fake->entries().size();
        const int shortLinks = fake->requests("GET /u/").size();
        const int signIns = fake->requests(login).size();
        const int reads = fake->requests(shareReads).size();
        link = here + "/u/" + code;
        client->openShareLink(link, none, false);
        // The target is known only from the service's reply, so unlike the unreadable links above
        // the refusal comes after a wait.
        ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); })) << code;
        EXPECT_EQ(QStringList{"Error logging into Mirelo | Invalid share URL"}, boxes);
        const std::string since = paths(QString()).mid(before).join(", ").toStdString();
        EXPECT_EQ(shortLinks + 1, fake->requests("GET /u/").size()) << code << ": " << since;
        EXPECT_EQ(signIns, fake->requests(login).size()) << code << ": " << since;
        EXPECT_EQ(reads, fake->requests(shareReads).size()) << code << ": " << since;
    }
    // The portfolio page and the magic link opened twice make three. The short link whose target
    // is a file address with a portfolio type has added nothing.
    EXPECT_EQ(3, browser.opened.size());
    const int logins = fake->requests(login).size();
    link = here + "/u/abc";
    client->openShareLink(link, none, false);
    ASSERT_TRUE(waitRequests(login, logins + 1));
    // The target of "abc" is a path without a host and so belongs to this service, which is why
    // its sign-in follows.
    EXPECT_EQ("/u/abc/", fake->requests("GET /u/").last().value("path").toString());

    // A short link that never answers fails at its time-out; meanwhile the program runs on.
    client->shortLinkTimeoutMs = 600;
    boxes.clear();
    // Counts how often the event loop gets to run while the short link is pending.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    link = here + "/u/quiet";
    client->openShareLink(link, none, false);
    // A tick here would mean that openShareLink ran an event loop of its own while waiting for the
    // answer.
    EXPECT_EQ(0, ticks) << "the call returned at once";
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 5000));
    EXPECT_EQ(QStringList{"Error logging into Mirelo | Invalid share URL"}, boxes);
    // At one tick per 20 ms, 600 ms allow about 30; more than 5 leaves room for a busy machine and
    // still rules out a blocked loop.
    EXPECT_GT(ticks, 5);
}

// Opens one link twice as a signed-in user whose session belongs first to another origin and then
// to the link's own. In the first round neither the sign-in's body nor its headers may carry the
// user's token.
TEST_F(MireloShares, TheSessionsCredentialsGoOnlyToItsOwnService) {
    start({{"shares", QJsonArray{QJsonObject{{"id", "S1"},
                                             {"hash", "H1"},
                                             {"object_type", "assets"},
                                             {"object_id", "A1"},
                                             {"content", QJsonObject{{"allow_sync", false}}},
                                             {"token", "SHARE-T1"}}}}});
    const QString login = "POST /API/assets/v1/shares/auth/login/";
    const QString shareRead = "GET /API/assets/v1/assets/A1/shares/S1/";
    const QString link = fake->baseUrl() + "/s/?object_id=A1&hash=H1&object_type=assets";
    ApplicationState* state = GetApplicationState();
    struct Case {
        const char* what;
        QString signedInAt;
        QString body;
        bool sessionHeader;
    };
    // The link names 127.0.0.1. A session at localhost with the same port is therefore foreign,
    // and only the link's hash is sent; with matching addresses the app id and the token go along.
    const Case cases[] = {
        // The same fake named by another host is another service to the client.
        {"another service", "http://localhost:" + QString::number(QUrl(fake->baseUrl()).port()),
         R"({"hash":"H1"})", false},
        {"its own service", fake->baseUrl(),
         R"({"app_id":"APP-1","hash":"H1","token":"TOKEN-ANN"})", true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        // The base address says where the session was made. The session address and share token of
        // the previous round are cleared below so that they cannot decide this one.
        state->mireloBaseUrl = c.signedInAt.toStdString();
        signIn();
        client->sessionBaseUrl.clear();
        client->shareAuthToken.clear();
        QString url = link, none;
        client->openShareLink(url, none, false);
        ASSERT_TRUE(waitRequests(login, round));
        // One sign-in per round, so after the wait the last entry is this round's.
        const QJsonObject sent = fake->requests(login).last();
        EXPECT_EQ(c.body, sent.value("body").toString());
        EXPECT_EQ(c.sessionHeader, sent.value("headers").toObject().contains("Auth-Token"));
        // The share opens for the signed-in user either way.
        ASSERT_TRUE(waitRequests(shareRead, round));
        EXPECT_EQ("SHARE-T1", client->shareAuthToken);
    }
    client->shareAuthToken.clear();
}

// The fake refuses each validation of this share, so an opened magic link ends in the "Link timed
// out" question. Around that the test covers resetting, wrapped links, kept tokens from elsewhere
// and the token's stored form.
TEST_F(MireloShares, MagicLinksTheirTokensAndTimedOutLinks) {
    start({{"shares", QJsonArray{QJsonObject{{"id", "S3"},
                                             {"hash", "H3"},
                                             {"object_type", "assets"},
                                             {"object_id", "A3"},
                                             {"token", "SHARE-T3"},
                                             {"validationFailed", true}}}}});
    const QString here = fake->baseUrl();
    const QString link = here + "/review/magic_link/share/S3/auth?hash=H3&email=a%40x.com";
    const QString validate = "POST /API/assets/v1/shares/S3/magic_link/validate/";
    const QString request = "POST /API/assets/v1/shares/S3/magic_link/request/";

    // Timed out: "Reset link" asks for a new one; "Cancel" does not. The first reset's answer
    // can come while the second link opens, so the boxes of both opens are kept together.
    boxes.clear();
    qsizetype opened = 0;
    // The reset comes first, so a request wrongly sent after "Cancel" would make the count two. It
    // is checked to be one after both rounds.
    for (const bool reset : {true, false}) {
        resetLink = reset;
        QString url = link, none;
        client->openShareLink(url, none, false);
        ++opened;
        // count() matches whole entries, so the "Resetting Magic Link" message, which may come in
        // between, does not disturb the number of questions.
        ASSERT_TRUE(waitFor([&] { return opened == boxes.count("Link timed out"); }))
            << boxes.join("\n").toStdString();
    }
    ASSERT_TRUE(waitRequests(request, 1));
    EXPECT_EQ(R"({"email":"a@x.com"})", fake->requests(request).value(0).value("body").toString());
    ASSERT_TRUE(waitFor([&] {
        return boxes.contains("Resetting Magic Link | A new magic link was sent to a@x.com");
    }));
    EXPECT_EQ(1, fake->requests(request).size());

    // A link inside the search engine's redirect link opens as the link itself.
    resetLink = false;
    boxes.clear();
    const int asked = fake->requests(validate).size();
    // The link is appended without escaping, so its own "&email=" looks like a part of the outer
    // address. The body expected below still holds the e-mail, so the rest of the text must be
    // taken as the link.
    QString wrapped = "https://www.google.com/url?q=" + link, nothing;
    client->openShareLink(wrapped, nothing, false);
    ASSERT_TRUE(waitRequests(validate, asked + 1));
    EXPECT_EQ(R"({"email":"a@x.com","hash":"H3"})",
              fake->requests(validate).last().value("body").toString());
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ("Link timed out", boxes.value(0));

    // A token validated at another service is not used here: the link validates again.
    MagicLinkShareToken cached;
    cached.shareId = "S3";
    // Far from expired and made for the right share: the origin is the one thing that speaks
    // against this token.
    cached.expiresAt = clockNow + 600;
    cached.token = QJsonObject{{"token", "SHARE-T3"}, {"app_id", "APP-S"}};
    cached.origin = "https://elsewhere.example:443";
    client->magicLinkTokens["S3"] = cached;
    const int validations = fake->requests(validate).size();
    QString url = link, none;
    client->openShareLink(url, none, false);
    ASSERT_TRUE(waitRequests(validate, validations + 1));
    // The second validation failed too, so a share token here could only have come from the kept
    // one.
    EXPECT_TRUE(client->shareAuthToken.empty());
    // A token equal to the current second is still good; one second before, it has expired.
    cached.expiresAt = clockNow;
    EXPECT_FALSE(cached.hasExpired(clockNow));
    cached.expiresAt = clockNow - 1;
    EXPECT_TRUE(cached.hasExpired(clockNow));

    // A link whose share id would climb out of its path is refused.
    boxes.clear();
    // The id "a/../b" would lead to another path at the service; the message appears at once and
    // the transcript does not grow.
    const int sent = fake->entries().size();
    url = here + "/review/magic_link/share/a/../b/auth?hash=H3&email=a%40x.com";
    client->openShareLink(url, none, false);
    EXPECT_EQ(QStringList{"Error logging into Mirelo | Invalid share URL"}, boxes);
    waitFor([] { return false; }, 200);
    EXPECT_EQ(sent, fake->entries().size());

    // The token's origin survives its JSON form; one kept without it reads as empty.
    QJsonObject written;
    cached.jsonWrite(written);
    MagicLinkShareToken read;
    read.jsonRead(written);
    EXPECT_EQ(cached.origin, read.origin);
    written.remove("origin");
    // The same object is read into again and still holds the origin of the first reading, so the
    // empty result shows that a missing field overwrites the old value.
    read.jsonRead(written);
    EXPECT_TRUE(read.origin.isEmpty());
}

// Opens a magic link from a token kept earlier, while a password sign-in is ready to run, and then
// once more after the token has expired. The first must not validate, the second must.
TEST_F(MireloShares, AKeptTokenOpensItsShareWithoutAValidation) {
    start({{"shares", QJsonArray{QJsonObject{{"id", "S4"},
                                             {"hash", "H4"},
                                             {"object_type", "assets"},
                                             {"object_id", "A4"},
                                             {"token", "SHARE-T4"},
                                             {"emails", QJsonArray{"a@x.com"}},
                                             {"content", QJsonObject{{"allow_sync", false}}}}}}});
    const QString link =
        fake->baseUrl() + "/review/magic_link/share/S4/auth?hash=H4&email=a%40x.com";
    const QString validate = "POST /API/assets/v1/shares/S4/magic_link/validate/";
    const QString shareRead = "GET /API/assets/v1/assets/A4/shares/S4/";
    // Good for another 60 seconds by the test's clock. It names no origin, and the absence of a
    // validation below shows that it is still used.
    MagicLinkShareToken kept;
    kept.shareId = "S4";
    kept.expiresAt = clockNow + 60;
    kept.type = "assets";
    kept.objectId = "A4";
    // Shaped like a sign-in reply: the client takes its app id, user id and roles from here, which
    // the checks below compare.
    kept.token = QJsonObject{
        {"token", "SHARE-T4"},       {"app_id", "APP-S"}, {"roles", QJsonArray{"guest"}},
        {"system_domain_id", "D-1"}, {"user_id", "U-G"},  {"object_type", "assets"},
        {"object_id", "A4"}};
    client->magicLinkTokens["S4"] = kept;
    // A user who signed in with a password before: the start-up sign-in is ready to run.
    ApplicationState* state = GetApplicationState();
    state->mireloUsername = "ann@example.com";
    client->SetLoginPassword("pass-1");

    // The link from outside at start: the kept token opens it, and the start-up sign-in that
    // follows leaves the guest's share be.
    GetServiceHooks().openShareLink(link, QString(), true);
    // Runs while the link is still opening. If it signed in with the stored password, the guest's
    // share would be replaced by the user's session; the check further down that no such sign-in
    // was sent guards this.
    client->tryAutoLogin();
    ASSERT_TRUE(waitRequests(shareRead, 1));
    EXPECT_EQ(0, fake->requests(validate).size());
    // The check of the kept token, then the share's own read of the settings.
    ASSERT_TRUE(waitRequests("GET /API/settings/v1/system/current/", 2));
    const QList<QJsonObject> settings = fake->requests("GET /API/settings/v1/system/current/");
    ASSERT_EQ(2, settings.size());
    // The kept token has to be on the very first read already, since that read is what tests
    // whether the service still accepts it.
    EXPECT_EQ("SHARE-T4",
              settings[0].value("headers").toObject().value("Share-Auth-Token").toString());
    EXPECT_EQ("SHARE-T4", fake->requests(shareRead)[0]
                              .value("headers")
                              .toObject()
                              .value("Share-Auth-Token")
                              .toString());
    EXPECT_EQ("APP-S", client->appId);
    EXPECT_EQ("U-G", client->userId);
    EXPECT_EQ(QSet<QString>{"guest"}, client->userRoles);
    EXPECT_EQ("S4", client->shareId);
    EXPECT_TRUE(fake->requests("POST /API/auth/v1/auth/simple/login/").isEmpty());

    // Expired: the token goes and the link is validated again, which keeps a new one.
    client->magicLinkTokens["S4"].expiresAt = clockNow - 1;
    // The kept token is now one second past its expiry, so it may not be used. The same link must
    // go through a validation and then open the share a second time.
    GetServiceHooks().openShareLink(link, QString(), true);
    ASSERT_TRUE(waitRequests(validate, 1));
    EXPECT_EQ(R"({"email":"a@x.com","hash":"H4"})",
              fake->requests(validate)[0].value("body").toString());
    ASSERT_TRUE(waitRequests(shareRead, 2));
    ASSERT_EQ(1U, client->magicLinkTokens.count("S4"));
    // Exact to the second because the clock is fixed: 1700000000 + 259200 gives 1700259200.
    EXPECT_EQ(clockNow + 259200, client->magicLinkTokens["S4"].expiresAt);
    EXPECT_EQ("assets", client->magicLinkTokens["S4"].type);
    client->shareAuthToken.clear();
}

// The hash has three parts separated by dots, and the middle one is URL-safe Base64 of a JSON
// object with "share_id". Anything that does not fit gives an empty id.
TEST_F(MireloShares, TheShareIdInsideAHash) {
    // Encodes one part with or without the closing equals sign. Both texts that hold an id need
    // one: they are 20 and 17 bytes long, each two more than a multiple of three.
    auto part = [](const QByteArray& text, bool padded) {
        return QString::fromLatin1(text.toBase64(
            QByteArray::Base64UrlEncoding |
            (padded ? QByteArray::KeepTrailingEquals : QByteArray::OmitTrailingEquals)));
    };
    const QString body = part(R"({"share_id":"S-9?x"})", false);
    struct Case {
        QString hash;
        QString id;
    };
    // The outer parts may be empty, but there must be exactly three: two or four give nothing.
    // Neither does a middle part that is not Base64, is not JSON, or holds the id as a number.
    const Case cases[] = {
        {"h." + body + ".s", "S-9?x"},
        {"h." + part(R"({"share_id":"S1"})", true) + ".s", "S1"},
        {"." + body + ".", "S-9?x"},
        {"h." + body, ""},
        {"h." + body + ".s.t", ""},
        {"h.!!!.s", ""},
        {"h." + part("not json", false) + ".s", ""},
        {"h." + part(R"({"share_id":7})", false) + ".s", ""},
    };
    for (const Case& c : cases) {
        // The function takes its argument by non-const reference, so it gets a copy. It is static
        // and needs no client.
        QString hash = c.hash;
        EXPECT_EQ(c.id, Mirelo::GetShareIdFromHash(hash)) << c.hash.toStdString();
    }
}

// Hands replies straight to the share sign-in's handler and watches what follows: a message, a
// magic-link check, or a sign-out with a second try as a guest. A failing or unreached service
// must not cost the user the session; a refusal or a foreign domain does.
TEST_F(MireloShares, TheSignInsReplies) {
    start({{"magicLinksEnabled", false},
           {"shares", QJsonArray{QJsonObject{{"id", "S1"},
                                             {"hash", "H1"},
                                             {"object_type", "assets"},
                                             {"object_id", "A1"},
                                             {"content", QJsonObject{{"allow_sync", false}}},
                                             {"token", "SHARE-T1"}}}}});
    const QString refusedAgain = "Error logging into Mirelo | Code 403";
    const QString login = "POST /API/assets/v1/shares/auth/login/";
    // The context the sign-in request would have carried. The handler builds the second try from
    // it, so its link points at the fake.
    const QJsonObject attempt{
        {"sharelinkUrl", fake->baseUrl() + "/s/?object_id=A1&hash=H1&object_type=assets"},
        {"hash", "H1"},
        {"type", "assets"},
        {"objectId", "A1"},
        {"password", ""}};
    struct Case {
        const char* what;
        bool signedIn;
        int status;
        QJsonObject body;
        QStringList boxes;
        QString request; // what follows at the fake
        bool staysSignedIn;
    };
    // signIn() sets domain D-1, so a reply that names D-OTHER is for a share outside the user's
    // domain although its status is 200.
    const QJsonObject otherDomain{
        {"share_id", "S1"}, {"system_domain_id", "D-OTHER"}, {"token", "T"}};
    const Case cases[] = {
        {"magic link wanted",
         false,
         401,
         {{"errors", QJsonArray{"Authentication required"}}},
         {"Error opening share | Magic links are currently not supported."},
         "POST /API/assets/v1/shares/magic_link/enabled/",
         false},
        // The guest's second try is refused by the service too: 403 as it stands.
        {"another domain", true, 200, otherDomain, {refusedAgain}, login, false},
        {"credentials refused",
         true,
         403,
         {{"errors", QJsonArray{"no"}}},
         {refusedAgain},
         login,
         false},
        {"service failing",
         true,
         500,
         {{"errors", QJsonArray{"down"}}},
         {"Error logging into Mirelo | Code 500"},
         "",
         true},
        {"service unreached", true, 0, {}, {"Error logging into Mirelo | Code 0"}, "", true},
        {"refused signed out",
         false,
         403,
         {{"errors", QJsonArray{"no"}}},
         {"Error logging into Mirelo | Code 403"},
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.request == login) {
            // Without the fault the fake knows the share with hash H1 and would let the guest in,
            // and no message would come.
            fake->command("fault POST /API/assets/v1/shares/auth/login/ 403");
        }
        if (c.signedIn) {
            // Each case sets its own start, since the one before may have left the client signed
            // in or out.
            signIn();
        } else {
            client->authToken.clear();
            client->appId.clear();
        }
        boxes.clear();
        client->sessionCalls.clear();
        const int before = c.request.isEmpty() ? 0 : fake->requests(c.request).size();
        reply(&Mirelo::ShareLoginResponse, c.body, attempt, c.status);
        if (!c.request.isEmpty()) {
            ASSERT_TRUE(waitRequests(c.request, before + 1));
        }
        if (!c.boxes.isEmpty()) {
            // For a second try the message comes only after the fake's reply to it, so the request
            // alone is not enough to wait for.
            ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
        }
        EXPECT_EQ(c.boxes, boxes);
        EXPECT_EQ(c.staysSignedIn, client->LoggedIn());
        if (c.signedIn && !c.staysSignedIn) {
            // Logged out once, then the link again as a guest: hash alone.
            EXPECT_EQ(1, std::count(client->sessionCalls.begin(), client->sessionCalls.end(),
                                    std::string("LogOut")));
            // A signed-in attempt would also carry the app id and the token; the hash alone shows
            // that the old session is gone from the second try.
            EXPECT_EQ(R"({"hash":"H1"})", fake->requests(login).last().value("body").toString());
            EXPECT_TRUE(client->identityConfirmationRequired);
        }
    }
    // The magic-link check sends the hash alone.
    EXPECT_EQ(R"({"hash":"H1"})", fake->requests("POST /API/assets/v1/shares/magic_link/enabled/")
                                      .value(0)
                                      .value("body")
                                      .toString());
    // A share of the signed-in user's own domain keeps the user and takes only the token.
    signIn();
    // Values that differ from those in the reply, so that it would show if the share's user, roles
    // or app id replaced the signed-in user's.
    client->userRoles = {"can_read_shares"};
    client->userId = "U-ANN";
    const int reads = fake->requests("GET /API/settings/v1/system/current/").size();
    reply(&Mirelo::ShareLoginResponse,
          {{"share_id", "S1"},
           {"system_domain_id", "D-1"},
           {"token", "SHARE-T1"},
           {"app_id", "APP-S"},
           {"roles", QJsonArray{"guest"}},
           {"user_id", "U-G"}},
          attempt);
    EXPECT_EQ("SHARE-T1", client->shareAuthToken);
    EXPECT_EQ("APP-1", client->appId);
    EXPECT_EQ("U-ANN", client->userId);
    EXPECT_TRUE(client->userRoles.contains("can_read_shares"));
    EXPECT_EQ("S1", client->shareId);
    // The reply also starts setting up the share, whose first request is the read of the system
    // settings. Waiting for it keeps it from arriving unnoticed during clean-up.
    ASSERT_TRUE(waitRequests("GET /API/settings/v1/system/current/", reads + 1));
    client->shareAuthToken.clear();
}

// The chains of a shared object, by the requests they make and what they build.

QJsonObject version(const QString& id) {
    return QJsonObject{{"id", id}};
}

// An asset as the services list it, with one keyframe for V1 and one for V9, a third entry of
// another type that must not be picked, and one finished proxy. V2 has no keyframe, which matters
// for the choice tested below.
QJsonObject playlistAsset(const QString& id, const QJsonArray& versions,
                          const QString& mediaType = "video") {
    return QJsonObject{
        {"object_type", "assets"},
        {"id", id},
        {"title", "Asset " + id},
        {"media_type", mediaType},
        {"versions", versions},
        {"keyframes",
         QJsonArray{QJsonObject{{"type", "KEYFRAME"}, {"version_id", "V1"}, {"url", "k1"}},
                    QJsonObject{{"type", "KEYFRAME"}, {"version_id", "V9"}, {"url", "k9"}},
                    QJsonObject{{"type", "OTHER"}, {"url", "x"}}}},
        {"proxies",
         QJsonArray{QJsonObject{{"id", "PX-" + id}, {"status", "CLOSED"}, {"storage_id", "ST"}}}},
        {"files", QJsonArray{}}};
}

// Runs ShareSetupObject for each object type against the fake and compares the requests, then
// checks the asset list and the collection tree that result from all three runs together.
TEST_F(MireloShares, EachObjectTypeHasItsChain) {
    const QJsonArray items{QJsonObject{{"id", "I1"}, {"object_id", "A1"}, {"version_id", "V1"}}};
    const QJsonObject noSync{{"allow_sync", false}};
    QJsonObject assetShare{{"id", "SA"},
                           {"object_type", "assets"},
                           {"object_id", "A1"},
                           {"token", "TA"},
                           {"content", noSync}};
    QJsonObject playlistShare{
        {"id", "SP"},
        {"object_type", "playlists"},
        {"object_id", "P1"},
        {"token", "TP"},
        {"content", QJsonObject{{"allow_sync", false}, {"allow_download", false}}}};
    QJsonObject collectionShare{
        {"id", "SC"}, {"object_type", "Assets"}, {"object_id", "C1"}, {"token", "TC"}};
    QJsonObject playlist{{"playlist_items", items},
                         {"objects", QJsonArray{playlistAsset("A1", {version("V1")})}}};
    QJsonArray contents{
        QJsonObject{{"object_type", "collections"}, {"id", "C2"}, {"title", "Ep 1"}},
        playlistAsset("A5", {version("V5")})};
    QJsonObject season{{"id", "C1"}, {"title", "Season"}, {"contents", contents}};
    start({{"shares", QJsonArray{assetShare, playlistShare, collectionShare}},
           {"playlists", QJsonObject{{"P1", playlist}}},
           {"collections", QJsonArray{season}}});
    struct Case {
        QString type;
        QString share;
        QString object;
        QString token;
        QStringList requests;
    };
    const Case cases[] = {
        {"assets",
         "SA",
         "A1",
         "TA",
         {"GET /API/settings/v1/system/current/", "GET /API/assets/v1/assets/A1/shares/SA/"}},
        {"playlists",
         "SP",
         "P1",
         "TP",
         {"GET /API/settings/v1/system/current/", "GET /API/assets/v1/playlists/P1/shares/SP/",
          "GET /API/assets/v1/playlists/P1/",
          "GET /API/assets/v1/playlists/P1/items/?ids=I1&per_page=9999"}},
        // A type that is "assets" but for its letter case is a collection.
        {"Assets",
         "SC",
         "C1",
         "TC",
         {"GET /API/settings/v1/system/current/", "GET /API/assets/v1/collections/C1/",
          "GET /API/assets/v1/collections/C1/shares/SC/",
          "GET /API/assets/v1/collections/C1/contents/?per_page=9999",
          "GET /API/assets/v1/collections/C1/ancestors/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        const int before = fake->entries().size();
        // Cleared so that the address checked after the call must come from the link.
        client->sessionBaseUrl.clear();
        client->shareAuthToken = c.token.toStdString();
        client->appId = "APP-S";
        // The parameters are non-const references, so each case works on copies.
        QString type = c.type, share = c.share, object = c.object;
        QString link = fake->baseUrl() + "/s/";
        client->ShareSetupObject(type, share, object, link);
        EXPECT_EQ(fake->baseUrl().toStdString(), client->sessionBaseUrl);
        ASSERT_TRUE(waitFor([&] { return fake->entries().size() >= before + c.requests.size(); }));
        // The wait above ends as soon as enough requests are there; the extra 300 ms let surplus
        // ones arrive, which the comparison then catches.
        waitFor([] { return false; }, 300);
        QStringList sent;
        // The chain's own requests; the adds of the assets it sets up are looked at below.
        for (const QString& line : paths("").mid(before)) {
            // Leaves out the reads of asset A1 itself and of files, which belong to adding an
            // asset, but keeps the read of A1's share, which starts with the same path.
            if (!line.startsWith("GET /API/assets/v1/assets/A1/") ||
                line.startsWith("GET /API/assets/v1/assets/A1/shares/")) {
                if (!line.startsWith("GET /API/files/v1/assets/")) {
                    sent << line;
                }
            }
        }
        // Requests sent together may arrive in any order.
        std::sort(sent.begin(), sent.end());
        QStringList wanted = c.requests;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(wanted, sent);
    }
    // The asset chain added the asset; the playlist chain added its first asset with its
    // version; the collection chain listed its sub-collection and asset and put the
    // sub-collection in the tree.
    EXPECT_TRUE(waitFor([&] { return assetReads(*fake, "A1") >= 2; }));
    // The list holds what the collection chain put there, in the order of the contents: the
    // sub-collection first, then the asset.
    ASSERT_EQ(2U, client->assetList.size());
    EXPECT_EQ("C2", client->assetList[0].id);
    EXPECT_EQ("A5", client->assetList[1].id);
    MireloCollection* root = client->getCollection("", 0);
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(1U, root->children.size());
    EXPECT_EQ("C1", root->children[0].id);
    EXPECT_EQ("/Season", root->children[0].path);
    ASSERT_EQ(1U, root->children[0].children.size());
    EXPECT_EQ("C2", root->children[0].children[0].id);
    // The contents again: the known sub-collection is not added twice, but still listed.
    QString id = "C1", title = "Season";
    // Repeats only the contents step. Its request is the second of its kind, after the one from
    // the loop. The tree must still have one child, while the list again has both entries.
    client->setupCollectionShareContent(id, title);
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/collections/C1/contents/", 2));
    ASSERT_TRUE(waitFor([&] { return 2U == client->assetList.size(); }));
    EXPECT_EQ(1U, root->children[0].children.size());
    client->shareAuthToken.clear();
}

// Checks the order in which requests are queued. With a real connection they may arrive in any
// order, so the queue is held and read directly instead.
TEST_F(MireloShares, TheSystemSettingsAreAskedBeforeTheSharesOwnRequests) {
    HeldMireloQueue held;
    client = MireloInstance();
    client->sessionBaseUrl = "https://h";
    struct Case {
        QString type;
        QStringList queued;
    };
    const Case cases[] = {
        {"assets", {"/API/settings/v1/system/current/", "/API/assets/v1/assets/O1/shares/S1/"}},
        {"playlists",
         {"/API/settings/v1/system/current/", "/API/assets/v1/playlists/O1/shares/S1/"}},
        {"collections",
         {"/API/settings/v1/system/current/", "/API/assets/v1/collections/O1/",
          "/API/assets/v1/collections/O1/shares/S1/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        // The held queue keeps growing over the cases, so each one looks only at what was added
        // after this point.
        const size_t before = held.requests().size();
        QString type = c.type, share = "S1", object = "O1", link = "https://h/s/";
        client->ShareSetupObject(type, share, object, link);
        QStringList queued;
        for (size_t i = before; i < held.requests().size(); ++i) {
            queued << held.requests()[i].first;
        }
        EXPECT_EQ(c.queued, queued);
    }
}

// Feeds playlist item replies to their handler and checks which version of an asset is chosen,
// which version ids are kept, which keyframe is shown and whether original files are listed.
TEST_F(MireloShares, APlaylistsVersionsAndFiles) {
    // No service: what the chain asks for stays in the queue.
    HeldMireloQueue held;
    client = MireloInstance();
    // Only the kinds the player loads: the folder is left out.
    ApplicationState* state = GetApplicationState();
    state->mireloShowAllTypes = false;
    // A shared_ptr runs its deleter at the end of the scope even for a null pointer, so the
    // setting goes back to true also when an ASSERT leaves the test early.
    std::shared_ptr<void> restore(nullptr, [state](void*) { state->mireloShowAllTypes = true; });
    // The role stays in place throughout, so in the last part the playlist's own flag alone
    // decides about original files.
    client->userRoles.insert("web_can_download_original");
    client->shareId = "S1";
    struct Case {
        const char* what;
        QString wanted;
        bool viewVersions;
        QJsonArray versions;
        QString chosen; // empty: left out
        QStringList kept;
        QString keyframe;
    };
    const QJsonArray three{version("V1"), version("V2"), version("V9")};
    // With nothing wanted, or "latest", the last version is chosen; "latest" is kept as such only
    // while versions are hidden. In "V1,,V2" the empty part is skipped and V2, the later one, is
    // chosen; having no keyframe of its own, it shows k9. An asset without a matching version, or
    // without versions, is left out.
    const Case cases[] = {
        {"none wanted", "", false, three, "V9", {}, "k9"},
        {"latest, versions shown", "latest", true, three, "V9", {}, "k9"},
        {"latest, versions hidden", "latest", false, three, "V9", {"latest"}, "k9"},
        {"two wanted, the later taken", "V1,,V2", false, three, "V2", {"V1", "V2"}, "k9"},
        {"one wanted", "V1", false, three, "V1", {"V1"}, "k1"},
        {"no match", "V7", false, three, "", {}, ""},
        {"no versions", "", false, {}, "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->shareAllowViewVersions = c.viewVersions;
        const QJsonArray items{
            QJsonObject{{"id", "I1"}, {"object_id", "A1"}, {"version_id", c.wanted}}};
        // Next to A1 the reply holds a folder and an entry that is no asset; neither may end up in
        // the list, so it has one entry at most.
        const QJsonObject body{
            {"objects",
             QJsonArray{playlistAsset("A1", c.versions), playlistAsset("A2", three, "folder"),
                        QJsonObject{{"object_type", "collections"}, {"id", "A3"}}}},
            {"page", 1},
            {"pages", 1}};
        // A connected review sync only refreshes the list.
        GetReviziz()->connected = true;
        // The handler works within the call, so the list can be checked right away. Each reply
        // replaces the list: the "no match" case expects it empty although the case before left an
        // asset in it.
        reply(&Mirelo::setupPlaylistItemsResponse, body,
              client->shareContext({{"playlistId", "P1"},
                                    {"playlist_items", items},
                                    {"playlistAllowOriginalFiles", true}}));
        GetReviziz()->connected = false;
        if (c.chosen.isEmpty()) {
            EXPECT_TRUE(client->assetList.empty());
            continue;
        }
        ASSERT_EQ(1U, client->assetList.size());
        const MireloAsset& asset = client->assetList[0];
        EXPECT_EQ(c.chosen, asset.versionId);
        EXPECT_EQ(c.kept, asset.playlistVersionIds);
        EXPECT_EQ("I1", asset.playlistItemId);
        EXPECT_EQ(c.keyframe, asset.keyframeUrl);
    }
    // A connected review sync added nothing.
    for (const auto& [path, context] : held.requests()) {
        EXPECT_NE("/API/assets/v1/assets/A1/", path.toStdString());
    }
    // Without downloads allowed only proxies are listed.
    for (const bool originals : {true, false}) {
        const QJsonArray items{QJsonObject{{"id", "I1"}, {"object_id", "A1"}}};
        QJsonObject asset = playlistAsset("A1", three);
        // One finished original beside the asset's proxy, so both kinds are there to be listed or
        // left out.
        asset.insert("files", QJsonArray{QJsonObject{{"id", "F1"},
                                                     {"status", "CLOSED"},
                                                     {"storage_id", "ST"},
                                                     {"original_name", "a.mov"},
                                                     {"file_set_id", "FS"}}});
        GetReviziz()->connected = true;
        reply(&Mirelo::setupPlaylistItemsResponse, {{"objects", QJsonArray{asset}}},
              client->shareContext({{"playlistId", "P1"},
                                    {"playlist_items", items},
                                    {"playlistAllowOriginalFiles", originals}}));
        GetReviziz()->connected = false;
        ASSERT_EQ(1U, client->assetList.size());
        bool anOriginal = false;
        for (const MireloFile& file : client->assetList[0].files) {
            // Kind 0 marks an original file. The check below that files are not empty shows that
            // the proxy stays listed in both rounds.
            anOriginal = anOriginal || 0 == file.kind;
        }
        EXPECT_EQ(originals, anOriginal);
        EXPECT_FALSE(client->assetList[0].files.empty());
    }
}

// Checks the address the review sync connects to: the host of the session's address without its
// port and path, the share id, the cluster as "sys", the domain and the user.
TEST_F(MireloShares, TheReviewSyncOfAShare) {
    client = MireloInstance();
    client->shareId = "S1";
    client->systemDomainId = "D-1";
    client->sessionBaseUrl = "https://h:8443/x";
    VexaController* vexa = GetVexaController();
    struct Case {
        const char* what;
        MireloReplyHeaders headers;
        bool signedIn;
        std::string url;
        // What the share's own reply (a playlist share's) named, before its items reply.
        std::optional<QString> shareReply = std::nullopt;
    };
    // The header's name must match in letter case, the last one wins, and its value ends at a null
    // byte, so "c2", null, "z" gives c2. The share reply's cluster s7 steps in only if the items
    // reply has no such header; an empty one counts as present and gives an empty "sys".
    const Case cases[] = {
        {"no cluster", {}, true, "wss://h/sync/sessions/S1?sys=&system_domain_id=D-1&user_id=U-1"},
        {"capital letters are another header",
         {{"X-Mirelo-Cluster", "c1"}},
         true,
         "wss://h/sync/sessions/S1?sys=&system_domain_id=D-1&user_id=U-1"},
        {"the last one",
         {{"x-mirelo-cluster", "c1"}, {"Other", "x"}, {"x-mirelo-cluster", QByteArray("c2\0z", 4)}},
         true,
         "wss://h/sync/sessions/S1?sys=c2&system_domain_id=D-1&user_id=U-1"},
        {"a guest",
         {{"x-mirelo-cluster", "c1"}},
         false,
         "wss://h/sync/sessions/S1?sys=c1&system_domain_id=D-1&user_id=guest_Ann%20Lee"},
        {"items reply without it: the share reply's",
         {{"X-Mirelo-Cluster", "c9"}},
         true,
         "wss://h/sync/sessions/S1?sys=s7&system_domain_id=D-1&user_id=U-1",
         QString("s7")},
        {"items reply with it: its own",
         {{"x-mirelo-cluster", "c1"}},
         true,
         "wss://h/sync/sessions/S1?sys=c1&system_domain_id=D-1&user_id=U-1",
         QString("s7")},
        {"an empty one is one",
         {{"x-mirelo-cluster", ""}},
         true,
         "wss://h/sync/sessions/S1?sys=&system_domain_id=D-1&user_id=U-1",
         QString("s7")},
    };
    // The name a guest goes by; in the address it gets the prefix "guest_" and its space becomes
    // %20. The user id U-1 is set for the guest's case as well, but must not be used there.
    GetApplicationState()->mireloShareURLUser = "Ann Lee";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whether the session has a token decides between the user id and the guest name.
        client->authToken = c.signedIn ? "TOKEN" : "";
        client->userId = "U-1";
        client->shareReplyCluster = c.shareReply;
        MireloReplyHeaders headers = c.headers;
        client->connectToSyncServer(headers);
        // Nothing answers at that address: the socket goes before its error could be shown.
        vexa->CloseConnection();
        // connectUrl still holds the address after the connection is closed, which is what lets
        // the test read it here.
        EXPECT_EQ(c.url, vexa->connectUrl);
        EXPECT_EQ("S1", GetReviziz()->GetSessionKey().toStdString());
    }
    // Ends the session and drops the token so that neither is left for the tests that follow.
    GetReviziz()->DisconnectSession();
    client->authToken.clear();
}

} // namespace
