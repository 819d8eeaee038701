// The publish window (rows, ticks, the storage menu, the share identity) and the notifications
// window (days, texts, times, avatars, double-clicks), driven as a user does.

#include "heldmireloqueue.h"
#include "dialogtestsupport.h"
#include "mirelofakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelonotificationcell.h"
#include "app/mirelo/mirelonotificationsdialog.h"
#include "app/mirelo/mirelopublishnotescell.h"
#include "app/mirelo/mirelopublishnotesdialog.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_mirelonotificationcell.h"
#include "ui_mirelonotificationdatecell.h"
#include "ui_mirelonotificationsdialog.h"
#include "ui_mirelopublishnotesdialog.h"
#include "ui_mirelopublishnotesnamecell.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QTableWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

//! Records what the desktop would open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Routes these four schemes to the slot named "open", so a URL opened through QDesktopServices
    // lands in the list and starts no browser. Qt calls the slot by its name, which is why the
    // class needs Q_OBJECT and the slot must keep that name.
    OpenedUrls() {
        for (const char* scheme : {"http", "https", "file", "duruvadezira"}) {
            QDesktopServices::setUrlHandler(scheme, this, "open");
        }
    }
    // Unregisters the same four schemes, as Qt would otherwise keep handlers for a destroyed
    // object. Both lists have to stay equal.
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "file", "duruvadezira"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// Fixture for both windows. A test calls start() to get a fake service and a signed-in client,
// makes movies and notes with item() and note(), and then works on a dialog directly. The shared
// controllers are reset before and after each test, and messages are collected in boxes as "title
// / text".
class MireloWindows : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " / " + text;
        };
    }
    // The order matters: the fake's complaints are read while it still exists, the message hook is
    // cleared because it captures this fixture, and the client is reset before the service it
    // talks to goes away.
    void TearDown() override {
        // The pointer is null when a test stopped before start(), and there is nothing to check
        // then.
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        GetApplicationHooks().showMessage = nullptr;
        resetAll();
        fake.reset();
    }
    static void resetAll() {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
    }
    // Starts the service with the given world and signs the client in by hand, without a login
    // request. The account is inserted last, so it replaces any "accounts" entry the caller
    // passed. Its token must equal the one given to the client below, or the service would not
    // know the session.
    void start(QJsonObject world = {}) {
        world.insert("accounts", QJsonArray{account("ann@example.com", "pw", "TOKEN-ANN")});
        fake = std::make_unique<FakeMireloService>(world);
        GetApplicationState()->mireloBaseUrl = fake->baseUrl().toStdString();
        client = MireloInstance();
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        client->userId = "U-ann";
    }
    // Makes a playlist movie whose asset id derives from its name: "A" gives /media/A.mov and the
    // id "A-A", which the request paths further down rely on. The tests never delete the returned
    // pointer.
    Movie* item(const std::string& name) {
        Movie* movie = GetPlaylistController()->NewMovie("/media/" + name + ".mov");
        movie->name = name;
        movie->fps = 24.0F;
        movie->mireloAssetId = "A-" + name;
        return movie;
    }
    // Builds a note tied to its movie by both the movie id and the asset id. The frame counts from
    // zero, while the window shows it from one: frame 1 appears as "Frame: 2".
    static MireloPreviewNote note(Movie* movie, int frame) {
        MireloPreviewNote record;
        record.movieId = static_cast<int>(movie->id);
        record.frame = frame;
        record.assetId = QString::fromStdString(movie->mireloAssetId);
        record.text = QString("note at %1").arg(frame);
        record.fps = 24.0F;
        return record;
    }
    //! The rows as "name" for headers and "frame label" for notes.
    static QStringList rows(MireloPublishNotesDialog& dialog) {
        QStringList list;
        QTableWidget* table = dialog.ui->notesTable;
        for (int row = 0; row < table->rowCount(); ++row) {
            // Each table row is a widget in column 0, and its class tells a header from a note. A
            // widget of some other class would be left out of the list without a failure.
            QWidget* cell = table->cellWidget(row, 0);
            if (auto* header = qobject_cast<MireloPublishNotesNameCell*>(cell)) {
                list << "header " + header->ui->label_Name->text();
            } else if (auto* entry = qobject_cast<MireloPublishNotesCell*>(cell)) {
                list << entry->findChild<QLabel*>("frameIndex")->text();
            }
        }
        return list;
    }
    // One page with four storages, of which the window may offer two: P1 and P2 can be written to,
    // P3 has no "write" setting, and F1 serves FILES instead of KEYFRAMES. P2 is the default.
    static QJsonArray storages() {
        auto storage = [](const char* id, const char* name, const char* method, bool isDefault,
                          QJsonObject settings) {
            return QJsonObject{{"id", id},
                               {"name", name},
                               {"method", method},
                               {"default", isDefault},
                               {"purpose", "KEYFRAMES"},
                               {"settings", settings}};
        };
        // The outer array is the list of pages and the inner one a page. The QJsonValue wrapper
        // keeps the inner array as a single element; a bare array in the braces may be taken as a
        // copy, which would lose one level.
        return QJsonArray{
            QJsonValue(QJsonArray{storage("P1", "Frames one", "GCS", false, {{"write", true}}),
                                  storage("P2", "Frames two", "S3", true, {{"write", true}}),
                                  storage("P3", "No write key", "S3", false, {}),
                                  QJsonObject{{"id", "F1"},
                                              {"name", "Files"},
                                              {"method", "S3"},
                                              {"purpose", "FILES"},
                                              {"settings", QJsonObject{{"write", true}}}}})};
    }

    std::unique_ptr<FakeMireloService> fake;
    Mirelo* client = nullptr;
    QStringList boxes;
};

} // namespace

TEST_F(MireloWindows, PublishWindowGroupsRunsTicksAndPicksTheStorage) {
    start({{"storagePages", storages()}});
    // P1 exists, but its method is GCS, so the pair P1 and S3 fits no storage. Matching the id
    // alone would wrongly keep it.
    GetApplicationState()->mireloPosterStorageId = "P1";
    GetApplicationState()->mireloPosterStorageMethod = "S3"; // listed with another method
    Movie* a = item("A");
    Movie* b = item("B");
    // The notes of A are interrupted by one of B. The window groups neighbours and not whole
    // movies, so A gets a second header, and the seven rows are header, note, note, header, note,
    // header, note.
    std::vector<MireloPreviewNote> records{note(a, 1), note(a, 2), note(b, 3), note(a, 4)};
    MireloPublishNotesDialog dialog;
    dialog.Show(records);
    EXPECT_EQ("header A, Frame: 2, Frame: 3, header B, Frame: 4, header A, Frame: 5",
              rows(dialog).join(", ").toStdString());
    // Checked before the event loop has run again, so the storage answer cannot have arrived yet.
    EXPECT_FALSE(dialog.ui->pushButton_FrameStorage->isEnabled()) << "no storages yet";
    // The storages arrive: the chosen pair matches none and the default one is taken.
    ASSERT_TRUE(waitFor([&] { return dialog.ui->pushButton_FrameStorage->isEnabled(); }));
    EXPECT_EQ("P2", GetApplicationState()->mireloPosterStorageId);
    EXPECT_EQ("S3", GetApplicationState()->mireloPosterStorageMethod);
    // P3 and F1 have been filtered out, which leaves two storages and two menu entries in the same
    // order.
    ASSERT_EQ(2U, client->posterStorages.size());
    QMenu* menu = dialog.ui->pushButton_FrameStorage->menu();
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(2, menu->actions().size());
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    // Choosing an entry must write both id and method, since the pair is what gets matched against
    // the list; the tick moves along with it.
    menu->actions()[0]->trigger();
    EXPECT_EQ("P1", GetApplicationState()->mireloPosterStorageId);
    EXPECT_EQ("GCS", GetApplicationState()->mireloPosterStorageMethod);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    EXPECT_FALSE(menu->actions()[1]->isChecked());
    mirelotest::windowShot(&dialog, "publish-window.png");

    // The select-all box follows the ticks, and a click on it ticks or clears them all.
    QCheckBox* all = dialog.ui->checkBox_globalStatus;
    EXPECT_EQ(Qt::Checked, all->checkState());
    // Looks the box up afresh by table row, so no pointer to a cell widget is kept between clicks.
    // The rows used, 1 and 2, are notes; row 0 is a header.
    auto cellTick = [&](int row) {
        return dialog.ui->notesTable->cellWidget(row, 0)->findChild<QCheckBox*>(
            "checkBox_selected");
    };
    // One of four notes loses its tick, so the box for all shows the partial state; the second
    // click brings it back to checked.
    cellTick(1)->click();
    EXPECT_EQ(Qt::PartiallyChecked, all->checkState());
    cellTick(1)->click();
    EXPECT_EQ(Qt::Checked, all->checkState());
    cellTick(2)->click();
    all->click(); // partially checked: every tick goes
    EXPECT_EQ(Qt::Unchecked, all->checkState());
    // Looks at the notes themselves and not at the boxes, because the notes' own flag must follow
    // the click as well.
    for (const MireloPreviewNote& record : dialog.notes) {
        EXPECT_FALSE(record.selected);
    }
    all->click(); // unchecked: every note is ticked
    EXPECT_EQ(Qt::Checked, all->checkState());

    // Deleting with no answer "Yes" keeps the list; with nothing ticked nothing is asked.
    int asked = 0;
    // Counts the questions and answers each with no, so the list must survive and the counter
    // shows whether the user was asked at all.
    GetApplicationHooks().askQuestion = [&](const QString&, const QString&, const QString&,
                                            const QString&) {
        ++asked;
        return false;
    };
    // With no note ticked the button returns before asking, so the counter stays at 0. After
    // selectAll the question comes once, and the refusal keeps all four notes.
    dialog.selectNone();
    dialog.on_pushButton_clicked();
    EXPECT_EQ(0, asked);
    dialog.selectAll();
    dialog.on_pushButton_clicked();
    EXPECT_EQ(1, asked);
    EXPECT_EQ(4U, dialog.notes.size());
    // The hook captures the local counter by reference and must be removed before the test
    // returns.
    GetApplicationHooks().askQuestion = nullptr;
}

TEST_F(MireloWindows, PublishingAsksAStorageOutsideAShareAndAnAddressInside) {
    start({{"shares", QJsonArray{QJsonObject{{"id", "SH"}, {"hash", "h"}, {"token", "SHARE"}}}}});
    Movie* a = item("A");
    std::vector<MireloPreviewNote> records{note(a, 1)};
    MireloPublishNotesDialog dialog;
    // The notes are set directly and Show is never called, so no storage has been chosen when
    // publishing starts.
    dialog.notes = records;
    dialog.on_pushButton_publish_clicked();
    EXPECT_EQ(QStringList{"Storage Id Error!! / Storage Id not set yet, please try again in a "
                          "moment."},
              boxes);
    // The attempt ends at the message: the note stays unpublished and the service has received no
    // POST.
    EXPECT_FALSE(dialog.notes[0].published);
    EXPECT_EQ(0, fake->requests("POST").size());

    // Inside a share the typed address is asked for; only the address is kept.
    client->shareAuthToken = "SHARE";
    // What is typed, whether OK or Cancel is pressed, and the address that should be stored
    // afterwards.
    struct Case {
        const char* typed;
        bool ok;
        std::string stored;
    };
    // The first has no dot in its domain and the second has a capital letter, so both are refused
    // and the old address stays. The third is a sentence from which only the address is taken. The
    // last is well formed but cancelled, so nothing changes and no message appears.
    const Case cases[] = {
        {"ann@example", true, "before@example.com"},
        {"ann@Example.com", true, "before@example.com"},
        {"please use ann@example.com thanks", true, "ann@example.com"},
        {"bo@example.org", false, "before@example.com"},
    };
    for (const Case& c : cases) {
        // Address, messages and notes are put back for every case, so that the result of one
        // cannot pass for the result of the next.
        GetApplicationState()->mireloShareURLUser = "before@example.com";
        boxes.clear();
        dialog.notes = records;
        // A new set of steps for each case, set up before publishing because the prompt holds up
        // the call until it is answered.
        mirelotest::UserSteps steps;
        steps.when([] { return nullptr != mirelotest::UserSteps::prompt(); },
                   [&c] {
                       TextEntryDialog* entry = mirelotest::UserSteps::prompt();
                       mirelotest::type(entry->findChild<QLineEdit*>(), c.typed);
                       // Buttons are found by their text with the mnemonic sign removed, so "&OK"
                       // counts as "OK". The step returns right after the click, as the prompt and
                       // its buttons may be going away.
                       for (QAbstractButton* button : entry->findChildren<QAbstractButton*>()) {
                           if (button->text().remove('&') == (c.ok ? "OK" : "Cancel")) {
                               button->click();
                               return;
                           }
                       }
                   });
        dialog.on_pushButton_publish_clicked();
        EXPECT_EQ(c.stored, GetApplicationState()->mireloShareURLUser) << c.typed;
        // True for the third case alone: OK was pressed and the stored address differs from the
        // one before.
        const bool accepted = c.ok && c.stored != "before@example.com";
        EXPECT_EQ(accepted, dialog.notes[0].published) << c.typed;
        // The complaint is expected when OK was pressed with an unusable address, that is in the
        // first two cases; cancelling must stay silent.
        EXPECT_EQ(c.ok && !accepted, boxes.contains("Invalid Email Address / Please use a valid "
                                                    "email address"))
            << c.typed;
        if (accepted) {
            // Published under the address; the window lets the published note go.
            ASSERT_TRUE(waitFor([&] { return dialog.notes.empty(); }));
            const QList<QJsonObject> posts = fake->requests("POST /API/assets/v1/assets/A-A/");
            ASSERT_EQ(1, posts.size());
            // Inside a share the request names the person by the typed address and the share by
            // its own token, and both headers have to be there.
            const QJsonObject headers = posts[0].value("headers").toObject();
            EXPECT_EQ("ann@example.com", headers.value("Share-User-Email").toString());
            EXPECT_EQ("SHARE", headers.value("Share-Auth-Token").toString());
        }
    }
    client->shareAuthToken.clear();
}

TEST_F(MireloWindows, RefusedNotesStayInTheWindowAndTheAcceptedOnesGo) {
    start({{"storagePages", storages()}});
    Movie* a = item("A");
    std::vector<MireloPreviewNote> records{note(a, 1), note(a, 2), note(a, 3)};
    MireloPublishNotesDialog dialog;
    dialog.Show(records);
    ASSERT_TRUE(waitFor([&] { return dialog.ui->pushButton_FrameStorage->isEnabled(); }));
    // Two of the three posts to the segments path get a 500 and the remaining one succeeds, which
    // gives a mixed result from a single click.
    fake->command("fault POST /segments/ 500 count=2");
    dialog.ui->pushButton_publish->click();
    // The summary appears once the answers are in, so waiting for it is enough before counting
    // what is left.
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{"Mirelo Notes / 2 of the 3 selected notes could not be published to "
                          "Mirelo; they stay in the list."},
              boxes);
    ASSERT_EQ(2U, dialog.notes.size());
    // The refused notes must not carry the published mark, otherwise the second click would have
    // nothing to send.
    for (const MireloPreviewNote& record : dialog.notes) {
        EXPECT_FALSE(record.published);
    }
    EXPECT_TRUE(dialog.isVisible());

    // Published again, both go and the window closes.
    boxes.clear();
    dialog.ui->pushButton_publish->click();
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{"Mirelo Notes / The selected notes have been successfully published to "
                          "Mirelo."},
              boxes);
    EXPECT_TRUE(dialog.notes.empty());
    EXPECT_FALSE(dialog.isVisible());
    // Three posts from the first click and two from the second make five: refused notes are not
    // repeated on their own, and the accepted one is not sent again.
    EXPECT_EQ(5, fake->requests("POST /API/assets/v1/assets/A-A/segments/").size());
}

TEST_F(MireloWindows, NotificationsByDayWithTheirTextsTimesAndTargets) {
    start();
    // The time is fixed so that day headings and ages come out the same on any date the test runs.
    QDateTime now = QDateTime::fromString("2026-12-28T15:00:00", Qt::ISODate);
    client->clock = [&] { return now.toSecsSinceEpoch(); };
    std::deque<std::function<void()>> later;
    // Delayed calls are put aside and never run in this test, so nothing refreshes the table while
    // its rows are compared.
    client->schedule = [&](int, std::function<void()> call) { later.push_back(std::move(call)); };
    // Builds a notification of a given age in seconds. The three type texts select the sentence,
    // and the short message is what shows when they match none.
    auto make = [&](const char* id, qint64 secondsAgo, const char* objectType,
                    const char* eventType, const char* subObjectType) {
        MireloNotification n;
        n.id = id;
        n.dateCreated = now.addSecs(-secondsAgo);
        n.objectType = objectType;
        n.eventType = eventType;
        n.subObjectType = subObjectType;
        n.messageShort = QString("short %1").arg(id);
        return n;
    };
    // The name contains markup on purpose: it has to appear escaped, or a user name could format
    // the label.
    client->notificationUsers["U1"] = MireloUser{"U1", "", "", "Ann <b>Lee</b>"};
    std::vector<MireloNotification> list;
    list.push_back(make("n30", 30, "assets", "comment", "comments"));
    list.back().userId = "U1";
    list.back().title = "<b>x</b>";
    list.push_back(make("n31", 31, "assets", "comment", "approvals")); // no event text
    list.push_back(make("n61", 61, "jobs", "finished", "assets"));
    // The context gives the job its name, so "transcode" appears as "Transcode" where other rows
    // show a person.
    list.back().contextType = "transcode";
    list.push_back(make("nday", 86401, "assets", "delete", "versions"));
    list.back().shareUserEmail = "guest@example.com";
    list.push_back(make("nweek", 604801, "collections", "collection_update", "assets"));
    list.back().subObjectId = "ASSET-9";
    list.push_back(make("nyear", 365 * 86400, "url", "x", "y"));
    list.back().objectId = "file:///etc/passwd";
    client->notifications = list;

    MireloNotificationsDialog dialog;
    // The signal fills the table without the window being shown.
    emit dialog.updateUINow();
    QTableWidget* table = dialog.ui->tableWidget_notifications;
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        QWidget* cell = table->cellWidget(row, 0);
        if (auto* day = qobject_cast<MireloNotificationDateCell*>(cell)) {
            shown << "# " + day->ui->label_date->text();
        } else if (auto* entry = qobject_cast<MireloNotificationCell*>(cell)) {
            shown << entry->ui->label_message->text() + " | " + entry->ui->label_date->text();
        }
    }
    const QString grey = "<span style='color:grey;'>%1</span>";
    // Ages are rounded up: 61 seconds read "2 minutes", 86401 seconds "2 days", 604801 seconds "2
    // weeks", and 365 days, a little over 52 weeks, "53 weeks". Up to 30 seconds may read "Just
    // now", but 31 are counted. Every new day starts with a heading, and the one a year back reads
    // "28 December", not "Today", though day and month are the same. Without a known user or guest
    // address the text says "Someone".
    EXPECT_EQ((QStringList{
                  "# Today",
                  grey.arg("Ann &lt;b&gt;Lee&lt;/b&gt;") + " made a comment on " +
                      grey.arg("&lt;b&gt;x&lt;/b&gt;") + " | Just now",
                  "short n31 | 31 seconds ago",
                  grey.arg("Transcode") + " job finished | 2 minutes ago",
                  "# 27 December",
                  grey.arg("guest@example.com") + " deleted a version of | 2 days ago",
                  "# 21 December",
                  grey.arg("Someone") + " added new asset to | 2 weeks ago",
                  "# 28 December",
                  "short nyear | 53 weeks ago",
              }),
              shown);
    mirelotest::windowShot(&dialog, "notifications-window.png");

    // Double-clicks: a collection's new asset loads; a "file:" target never opens.
    OpenedUrls urls;
    // Requests are held back and not sent, so their paths can be inspected.
    HeldMireloQueue held;
    // Rows include the day headings, so the collection entry, fifth in the list, is row 7. The
    // asset loaded is its subObjectId, the one that was added.
    dialog.on_tableWidget_notifications_cellDoubleClicked(7, 0);
    ASSERT_EQ(1U, held.requests().size());
    EXPECT_EQ("/API/assets/v1/assets/ASSET-9/", held.requests()[0].first);
    dialog.on_tableWidget_notifications_cellDoubleClicked(9, 0);
    // Row 0 is a heading and has no target, so the double-click must do nothing.
    dialog.on_tableWidget_notifications_cellDoubleClicked(0, 0);
    dialog.on_tableWidget_notifications_cellDoubleClicked(5, 0); // a deleted version
    // The recorder also handles the "file" scheme, so an attempt to open /etc/passwd would have
    // been seen here.
    EXPECT_TRUE(urls.opened.isEmpty());
    EXPECT_EQ(1U, held.requests().size());
    // Index 5 is the client's own entry behind table row 9. The table is not filled again, so the
    // new target works only because it is read at the time of the click.
    client->notifications[5].objectId = "https://app.example/page";
    dialog.on_tableWidget_notifications_cellDoubleClicked(9, 0);
    EXPECT_EQ(QList<QUrl>{QUrl("https://app.example/page")}, urls.opened);
}

TEST_F(MireloWindows, AvatarDownloadsInOneSecondRefreshOnceNowAndOnceLater) {
    start();
    qint64 now = 1'800'000'000;
    client->clock = [&] { return now; };
    std::deque<std::pair<int, std::function<void()>>> later;
    // Keeps the delay together with the call, so the test can check the waiting time and decide
    // itself when the call runs.
    client->schedule = [&](int ms, std::function<void()> call) {
        later.emplace_back(ms, std::move(call));
    };
    MireloNotificationsDialog dialog;
    // Hidden, the window refreshes nothing.
    MireloNotificationsDialog::UpdateUserIconsCallback();
    // Zero means no refresh has happened; a hidden window must not use up the immediate one.
    EXPECT_EQ(0, dialog.lastIconRefresh);
    dialog.show();
    // All three arrive at the same clock value: the first refreshes, the second schedules a later
    // refresh, and the third finds one already waiting.
    for (int download = 0; download < 3; ++download) {
        MireloNotificationsDialog::UpdateUserIconsCallback();
    }
    EXPECT_EQ(now, dialog.lastIconRefresh) << "the first refreshes at once";
    ASSERT_EQ(1U, later.size()) << "the other two wait for one refresh";
    // The wait is in milliseconds while the clock counts seconds, so 1000 here matches the step of
    // 1 below.
    EXPECT_EQ(1000, later[0].first);
    EXPECT_TRUE(dialog.iconRefreshPending);
    // The clock moves on before the held call runs, as it would after a real wait, so the new
    // refresh time can be told from the first.
    now += 1;
    later[0].second();
    EXPECT_EQ(now, dialog.lastIconRefresh);
    // The flag has to be cleared, or later downloads would go on waiting for a refresh that is no
    // longer scheduled.
    EXPECT_FALSE(dialog.iconRefreshPending);
}

#include "publishnotificationswindowtest.moc"
