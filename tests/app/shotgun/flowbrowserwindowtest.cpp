// The Flow browser window at the strict local Flow site: signing in through the panel, the
// views and Back, the paged list and its cells, the version view with its note cells, the
// thumbnail throttle and the two-factor prompt.

#include "flowfakesite.h"

#include "tests/app/support/apptestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/platform.h"
#include "app/core/startup.h"
#include "app/dialogs/elidedlabel.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/showframedialog.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgun2fadialog.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunlist.h"
#include "app/shotgun/shotgunlistcellplaylist.h"
#include "app/shotgun/shotgunlistcellproject.h"
#include "app/shotgun/shotgunlistcellsequence.h"
#include "app/shotgun/shotgunlistcellshot.h"
#include "app/shotgun/shotgunlistcellversion.h"
#include "app/shotgun/shotgunlogin.h"
#include "app/shotgun/shotgunownershipchangedialog.h"
#include "app/shotgun/shotguntaskbase.h"
#include "app/shotgun/shotgunversionview.h"
#include "app/media/thumbnailcache.h"
#include "tests/fakes/httpstestserver.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using flowtest::FlowFakeSite;
using flowtest::flowRef;
using flowtest::waitFor;

namespace {

QJsonObject browsedSite() {
    QJsonArray versions;
    for (int id : {41, 42}) {
        versions.append(flowtest::browsedVersion(id, 41 == id ? "Ann" : ""));
    }
    const QJsonArray projects = flowtest::browsedProjects();
    const QJsonArray playlists = flowtest::browsedPlaylists();
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"statuses", QJsonObject{{"rev", "Pending Review"}}},
        {"expiredTokens", QJsonArray{"HOST-TOKEN", "LABEL-TOKEN"}},
        {"images", QJsonObject{{"show0.png", QJsonArray{200, 120, 40}},
                               {"show1.png", QJsonArray{40, 120, 200}}}},
        {"entities", QJsonObject{{"HumanUser", QJsonArray{}},
                                 {"Group", QJsonArray{}},
                                 {"Project", projects},
                                 {"Playlist", playlists},
                                 {"Version", versions}}}};
}

QString windowShot(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}

void doubleClick(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5),
                      widget->mapToGlobal(QPointF(5, 5)), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

template <typename T>
T* cell(ShotgunBrowserWindow& window, int row) {
    return qobject_cast<T*>(window.list->tableWidget->cellWidget(row, 0));
}

} // namespace

class FlowBrowserWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        ResetApplicationStateForTests();
        ASSERT_TRUE(certificates.valid());
        qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        window = std::make_unique<ShotgunBrowserWindow>();
        client = ShotgunInstance();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " | " + text;
        };
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString& text,
                                                   const QString&, const QString&) {
            boxes << title + " | " + text;
            return answerYes;
        };
    }
    void TearDown() override {
        if (site) {
            EXPECT_EQ("", site->deviations().toStdString());
        }
        waitFor([] { return false; }, 50);
        site.reset();
        window.reset();
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        ResetApplicationHooksForTests();
        MessageBoxes::InstallHooks();
        qunsetenv("CA_BUNDLE");
    }
    void startSite() {
        site = std::make_unique<FlowFakeSite>(browsedSite(), certificates);
        ASSERT_NE(0, site->port);
    }
    //! Types the site, picks "API Key", types name and key and presses Login.
    void signInThroughThePanel() {
        window->show();
        ShotgunLogin* login = window->login.get();
        login->shotgunServer->setText(site->siteUrl());
        login->comboBox_LoginType->setCurrentIndex(1);
        QMetaObject::invokeMethod(login, "on_comboBox_LoginType_activated", Q_ARG(int, 1));
        login->scriptName->setText("review");
        login->apiKey->setText("KEY-SECRET-1");
        ASSERT_TRUE(login->shotgunLoginButton->isEnabled());
        login->shotgunLoginButton->click();
        ASSERT_TRUE(waitFor([&] { return 2 == client->projects.size(); }));
        settle();
    }
    void settle() {
        int seen = -1;
        while (seen != static_cast<int>(site->entries().size())) {
            seen = static_cast<int>(site->entries().size());
            waitFor([] { return false; }, 300);
        }
    }
    QStringList readsSince(int from) const {
        QStringList types;
        const QList<QJsonObject> reads = site->calls("read");
        for (int i = from; i < reads.size(); ++i) {
            const QJsonObject query = reads[i].value("params").toArray().at(1).toObject();
            types << query.value("type").toString();
        }
        return types;
    }

    mirelo::test::TestCertificates certificates;
    std::unique_ptr<FlowFakeSite> site;
    std::unique_ptr<ShotgunBrowserWindow> window;
    Shotgun* client = nullptr;
    QStringList boxes;
    bool answerYes = true;
};

TEST_F(FlowBrowserWindow, SignInByKeyThenProjectsPlaylistsAPlaylistAndBackThreeTimes) {
    startSite();
    EXPECT_EQ(7, window->view);
    EXPECT_EQ("Flow", window->windowTitle());
    signInThroughThePanel();
    EXPECT_EQ(0, window->view);
    EXPECT_EQ("Flow - Projects", window->windowTitle());
    ASSERT_EQ(2, window->list->tableWidget->rowCount());
    window->resize(700, 500);
    // The projects' pictures arrive from the site (TLS checked) and the list re-reads them.
    ASSERT_TRUE(waitFor([&] {
        auto* first = cell<ShotgunListCellProject>(*window, 0);
        return first &&
               first->thumbnail->pixmap().toImage().pixelColor(68, 40) == QColor(200, 120, 40);
    }));
    const QString projectsShot = windowShot("flow_browser_projects.png");
    window->grab().save(projectsShot);
    EXPECT_FALSE(QImage(projectsShot).isNull());

    struct Step {
        const char* what;
        std::function<void()> act;
        int view;
        const char* title;
        QStringList reads;
    };
    const std::vector<Step> steps = {
        {"a project",
         [&] { doubleClick(cell<QWidget>(*window, 0)); },
         2,
         "Flow - Versions, Playlists, or Sequences",
         {}},
        {"Playlists",
         [&] { doubleClick(cell<QWidget>(*window, 1)); },
         5,
         "Flow - Playlists",
         {"Playlist"}},
        {"a playlist",
         [&] { doubleClick(cell<QWidget>(*window, 0)); },
         1,
         "Flow - Versions",
         {"Version"}},
        {"Back", [&] { window->list->backButton->click(); }, 5, "Flow - Playlists", {"Playlist"}},
        {"Back",
         [&] { window->list->backButton->click(); },
         2,
         "Flow - Versions, Playlists, or Sequences",
         {}},
        {"Back", [&] { window->list->backButton->click(); }, 0, "Flow - Projects", {"Project"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = site->calls("read").size();
        step.act();
        settle();
        EXPECT_EQ(step.view, window->view);
        EXPECT_EQ(step.title, window->windowTitle().toStdString());
        EXPECT_EQ(step.reads, readsSince(before));
        if (1 == step.view) {
            EXPECT_EQ(7, window->activePlaylist.id);
            ASSERT_EQ(2, window->list->tableWidget->rowCount());
            const QString versionsShot = windowShot("flow_browser_versions.png");
            window->grab().save(versionsShot);
            // The version without a user's name is someone's.
            auto* second = cell<ShotgunListCellVersion>(*window, 1);
            ASSERT_NE(nullptr, second);
            EXPECT_EQ("Someone", second->owner->text());
        }
    }
    // Leaving the choice cleared what was opened from it; Back with no history does nothing.
    EXPECT_EQ(-1, window->activePlaylist.id);
    EXPECT_TRUE(window->history.empty());
    const int before = site->calls("read").size();
    window->calls.clear();
    window->OnBack();
    settle();
    EXPECT_EQ(before, site->calls("read").size());
    EXPECT_TRUE(window->calls.isEmpty());

    // Back into the version view or the sign-in sends nothing either.
    for (int view : {6, 7}) {
        SCOPED_TRACE(view);
        window->history.push_back(ShotGunUILocation{view, 7, 12, -1, -1});
        window->OnBack();
        settle();
        EXPECT_EQ(view, window->view);
        EXPECT_EQ(before, site->calls("read").size());
    }
}

TEST_F(FlowBrowserWindow, TheListsPageControlsSearchAndSortByView) {
    window->show();
    struct Case {
        int page;
        int count;
        int view;
        bool shown;
        const char* label;
    };
    const std::vector<Case> cases = {
        {1, 1, 0, false, ""}, {3, 3, 0, true, "Page 3/3"}, {2, 4, 1, true, "Page 2/4"},
        {1, 3, 2, false, ""}, {0, 3, 3, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << "/" << c.count << " view " << c.view);
        window->SetView(c.view, false);
        window->page = c.page;
        client->pageCount = c.count;
        window->updateUserInterface();
        EXPECT_EQ(c.shown, window->list->labelPageNumber->isVisible());
        EXPECT_EQ(c.shown, window->list->pushButtonIncPage->isVisible());
        if (c.shown) {
            EXPECT_EQ(c.label, window->list->labelPageNumber->text().toStdString());
        }
        EXPECT_EQ(2 != c.view, window->list->lineEditSearch->isVisible());
        EXPECT_EQ(1 == c.view, window->list->pushButton_sort->isVisible());
    }
    // The choice: three rows.
    window->SetView(2, false);
    window->updateUserInterface();
    EXPECT_EQ(3, window->list->tableWidget->rowCount());

    // Previous from page 5 of 3 asks for page 2; next on the last page does nothing.
    window->SetView(0, false);
    window->page = 5;
    client->pageCount = 3;
    window->list->pushButtonDecPage->click();
    EXPECT_EQ(2, window->page);
    window->page = 3;
    window->list->pushButtonIncPage->click();
    EXPECT_EQ(3, window->page);
    window->page = 1;
    window->list->pushButtonDecPage->click();
    EXPECT_EQ(1, window->page);

    // "Sort By Status" only for versions.
    for (int view : {1, 5}) {
        SCOPED_TRACE(view);
        window->SetView(view, false);
        QStringList offered;
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    offered << action->text();
                }
                menu->close();
            }
        });
        window->list->on_pushButton_sort_clicked();
        QStringList expected{"Sort By Name", "Sort By Date"};
        if (1 == view) {
            expected << "Sort By Status";
        }
        EXPECT_EQ(expected, offered);
    }
}

TEST_F(FlowBrowserWindow, TheThumbnailThrottleRefreshesOnceASecond) {
    window->show();
    double now = 1000.2;
    ShotgunBrowserWindow::clock = [&] { return now; };
    window->lastThumbnailRefresh = 1000;
    // The same second as the last refresh: one refresh a second later, none before.
    ShotgunBrowserWindow::updateThumbnails();
    EXPECT_TRUE(window->thumbnailRefreshScheduled);
    ShotgunBrowserWindow::updateThumbnails();
    EXPECT_EQ(1000, window->lastThumbnailRefresh);
    now = 1001.4;
    ASSERT_TRUE(waitFor([&] { return !window->thumbnailRefreshScheduled; }, 3000));
    EXPECT_EQ(1001, window->lastThumbnailRefresh);
    // A later second: at once.
    now = 1002.1;
    ShotgunBrowserWindow::updateThumbnails();
    EXPECT_FALSE(window->thumbnailRefreshScheduled);
    EXPECT_EQ(1002, window->lastThumbnailRefresh);
    ShotgunBrowserWindow::clock = [] { return timeOfDayInSeconds(); };
}

TEST_F(FlowBrowserWindow, TheSignInPanelsLoginButtonAndTheSiteItStores) {
    window->show();
    ShotgunLogin* login = window->login.get();
    struct Case {
        int style;
        const char* site;
        const char* name;
        const char* key;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {0, "https://h", "", "", true},   {0, "", "", "", false},
        {1, "https://h", "n", "k", true}, {1, "https://h", "n", "", false},
        {2, "https://h", "", "k", false}, {2, "https://h", " ", " ", true},
        {3, "https://h", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "style " << c.style << " " << c.site << "/" << c.name << "/" << c.key);
        login->comboBox_LoginType->setCurrentIndex(c.style);
        QMetaObject::invokeMethod(login, "on_comboBox_LoginType_activated", Q_ARG(int, c.style));
        login->shotgunServer->setText(c.site);
        login->scriptName->setText(c.name);
        login->apiKey->setText(c.key);
        EXPECT_EQ(c.enabled, login->shotgunLoginButton->isEnabled());
        EXPECT_EQ(1 == c.style || 2 == c.style, login->scriptName->isEnabled());
    }
    EXPECT_EQ("Username", login->scriptName->placeholderText().toStdString());

    // No scheme: refused, nothing stored.
    login->comboBox_LoginType->setCurrentIndex(1);
    QMetaObject::invokeMethod(login, "on_comboBox_LoginType_activated", Q_ARG(int, 1));
    login->shotgunServer->setText("h.example/x");
    login->scriptName->setText("review");
    login->apiKey->setText("k");
    login->shotgunLoginButton->click();
    ASSERT_EQ(1, boxes.size());
    EXPECT_TRUE(boxes[0].startsWith("Protocol Error | ")) << boxes[0].toStdString();
    EXPECT_EQ("", GetApplicationState()->shotgunUrl);
    EXPECT_TRUE(client->apiUrl.isEmpty());

    // Scheme, host and port only.
    login->shotgunServer->setText("https://h.example:8443/x?y#z/");
    login->shotgunLoginButton->click();
    EXPECT_EQ("https://h.example:8443/api3/json", client->apiUrl.toStdString());
    EXPECT_EQ("https://h.example:8443", GetApplicationState()->shotgunUrl);
    // Until the outcome, nothing can be clicked or typed again.
    EXPECT_FALSE(login->shotgunLoginButton->isEnabled());
    EXPECT_FALSE(login->shotgunServer->isEnabled());

    // Cancel hides the whole window.
    login->reset();
    login->shotgunCancelButton->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FlowBrowserWindow, ADoubleClickOnLoginSignsInOnce) {
    startSite();
    window->show();
    ShotgunLogin* login = window->login.get();
    login->shotgunServer->setText(site->siteUrl());
    login->comboBox_LoginType->setCurrentIndex(1);
    QMetaObject::invokeMethod(login, "on_comboBox_LoginType_activated", Q_ARG(int, 1));
    login->scriptName->setText("review");
    login->apiKey->setText("KEY-SECRET-1");
    QTest::mouseDClick(login->shotgunLoginButton, Qt::LeftButton);
    login->shotgunLoginButton->click();
    ASSERT_TRUE(waitFor([&] { return window->calls.contains("LoginSuccess true"); }));
    settle();
    EXPECT_EQ(1, site->calls("info").size());
    EXPECT_EQ(1, site->calls("get_session_token").size());
}

TEST_F(FlowBrowserWindow, TheDesktopAppsTokenForTheCurrentUser) {
    struct Case {
        const char* what;
        const char* text;
        const char* token;
    };
    const std::vector<Case> cases = {
        {"current user first",
         "current_user: ann\nusers:\n- login: ben\n  session_token: B\n- login: ann\n  "
         "session_token: A\n",
         "A"},
        {"current user after the entries",
         "users:\n- login: ann\n  session_token: A\ncurrent_user: ann\n", ""},
        {"an error after a match keeps it",
         "current_user: ann\nlogin: ann\nsession_token: A\nbad: [unclosed\n", "A"},
        {"an error before any match", "current_user: ann\nlogin: [\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.token, ScanDesktopAppAuthentication(QByteArray(c.text)).sessionToken);
    }

    // The whole host's folder beats the first label's; the label's needs the user's yes.
    startSite();
    auto write = [](const QString& folder, const QString& token) {
        QDir().mkpath(QDir::homePath() + "/.shotgun/" + folder);
        QFile file(QDir::homePath() + "/.shotgun/" + folder + "/authentication.yml");
        file.open(QIODevice::WriteOnly);
        file.write(
            QString("current_user: ann\nlogin: ann\nsession_token: %1\n").arg(token).toUtf8());
    };
    write("127", "LABEL-TOKEN");
    window->show();
    ShotgunLogin* login = window->login.get();
    login->comboBox_LoginType->setCurrentIndex(3);
    QMetaObject::invokeMethod(login, "on_comboBox_LoginType_activated", Q_ARG(int, 3));
    login->shotgunServer->setText(site->siteUrl());
    answerYes = false;
    login->shotgunLoginButton->click();
    ASSERT_EQ(2, boxes.size());
    EXPECT_TRUE(boxes[0].startsWith("Flow Desktop App Login | ")) << boxes[0].toStdString();
    EXPECT_EQ("Flow Desktop App Login Error | Please install and login via the Flow desktop app",
              boxes[1].toStdString());
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(site->entries().isEmpty()) << "no token went anywhere";

    write("127.0.0.1", "HOST-TOKEN");
    boxes.clear();
    login->shotgunLoginButton->click();
    ASSERT_TRUE(waitFor([&] { return window->calls.contains("LoginSuccess false"); }));
    EXPECT_TRUE(boxes.isEmpty());
    // The fake issued neither token: the site refuses it, and only the host's was sent.
    const QList<QJsonObject> reads = site->calls("read");
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_EQ("HOST-TOKEN", reads[0]
                                .value("params")
                                .toArray()
                                .at(0)
                                .toObject()
                                .value("session_token")
                                .toString()
                                .toStdString());
}

TEST_F(FlowBrowserWindow, VersionCellsAndTheChoiceWhileASchemaReadIsPending) {
    window->show();
    ShotgunVersion version;
    version.id = 41;
    version.name = "shot_41_v1";
    auto* row = new ShotgunListCellVersion(nullptr, version);
    EXPECT_EQ("Someone", row->owner->text());
    EXPECT_TRUE(row->addToSessionButton->isEnabled());
    delete row;
    // A guest without control sees the add buttons disabled.
    Vexa* vexa = GetVexa();
    vexa->inSession = true;
    vexa->owner = false;
    GetApplicationState()->effectiveGuestPermissions = 0;
    row = new ShotgunListCellVersion(nullptr, version);
    EXPECT_FALSE(row->addToSessionButton->isEnabled());
    delete row;
    vexa->inSession = false;
    GetApplicationState()->effectiveGuestPermissions = 3;

    window->SetView(2, false);
    window->updateUserInterface();
    client->pendingSchemaRequests = 1;
    doubleClick(cell<QWidget>(*window, 0), Qt::RightButton);
    EXPECT_EQ(QStringList{"Update In Progress | An update is in progress, please try again in a "
                          "few seconds."},
              boxes);
    EXPECT_EQ(2, window->view) << "nothing opened";
    client->pendingSchemaRequests = 0;
}

// A note's frame the site will not give (its answer is no picture) reads "Could not load the
// frame" in its place, and the cell does not ask for it again when it is drawn anew.
TEST_F(FlowBrowserWindow, ANoteFrameTheSiteWillNotGiveSaysSoInItsPlace) {
    static mirelo::test::TestCertificates certificates;
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    mirelo::test::HttpsTestServer server(certificates, [](const mirelo::test::HttpRequest&) {
        mirelo::test::HttpResponse response;
        response.status = 403;
        response.contentType = "text/html";
        response.body = "<html><body>Forbidden</body></html>";
        return response;
    });
    ASSERT_TRUE(server.listening());
    ShotgunNote note;
    note.content = "Softer rim";
    ShotGunAttachment attachment;
    attachment.frame = 4;
    attachment.imageUrl = server.url("/thumbnail/701.png");
    attachment.url = server.url("/file_serve/attachment/701");
    note.attachments.push_back(attachment);
    auto cell = std::make_unique<ShotgunVersionViewCellNote>(nullptr, note, true, 141, 0);
    ASSERT_TRUE(waitFor(
        [&] { return TheThumbnailCache()->thumbnailFailed(true, attachment.imageUrl); }, 10000));
    // The views make their cells anew when they refresh.
    cell = std::make_unique<ShotgunVersionViewCellNote>(nullptr, note, true, 141, 0);
    const QList<QLabel*> failed = cell->findChildren<QLabel*>("frameFailed");
    ASSERT_EQ(1, failed.size());
    EXPECT_EQ("Could not load the frame", failed[0]->text());
    EXPECT_EQ("Frame 5", failed[0]->toolTip());
    EXPECT_EQ(1, server.requests().size());
    QApplication::processEvents();
    EXPECT_EQ(1, server.requests().size()) << "asked again";
    cell->resize(400, 200);
    cell->show();
    cell->grab().save(windowShot("flow_note_cell_failed.png"));
    cell.reset();
    qunsetenv("CA_BUNDLE");
    CheckForAndInstallSelfSignedCerts();
}

TEST_F(FlowBrowserWindow, NoteCellsBlocksTipsAndTheVersionViewsCoalescedRefresh) {
    ShotgunNote note;
    auto* empty = new ShotgunVersionViewCellNote(nullptr, note, true, 141, 0);
    EXPECT_EQ("No Notes", empty->noteLabel->text());
    EXPECT_EQ(74, empty->attachmentBlockHeight);
    EXPECT_EQ(std::max(141, empty->noteLabel->sizeHint().height() + 74), empty->height());
    delete empty;

    note.content = "Warmer key light";
    for (int frame : {0, -1, 5, 7}) {
        ShotGunAttachment attachment;
        attachment.frame = frame;
        note.attachments.push_back(attachment);
    }
    auto* four = new ShotgunVersionViewCellNote(nullptr, note, true, 141, 0);
    EXPECT_EQ(202, four->attachmentBlockHeight);
    ASSERT_EQ(2, four->verticalLayout_2->count());
    EXPECT_EQ(4, four->verticalLayout_2->itemAt(0)->layout()->count()) << "three and a spacer";
    EXPECT_EQ(2, four->verticalLayout_2->itemAt(1)->layout()->count()) << "one and a spacer";
    const QList<QLabel*> thumbs =
        four->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    QStringList tips;
    for (QLabel* label : thumbs) {
        if (label != four->noteLabel) {
            tips << label->toolTip();
        }
    }
    EXPECT_EQ((QStringList{"Frame 1", "", "Frame 6", "Frame 8"}), tips);
    four->resize(400, 600);
    four->show();
    four->grab().save(windowShot("flow_note_cell.png"));
    delete four;

    window->show();
    window->SetView(6, false);
    const int before = window->versionView->refreshes;
    window->versionView->updateThumbnails();
    QTest::qWait(200);
    window->versionView->updateThumbnails();
    ASSERT_TRUE(waitFor([&] { return window->versionView->refreshes > before; }, 3000));
    QTest::qWait(1200);
    EXPECT_EQ(before + 1, window->versionView->refreshes);
}

TEST_F(FlowBrowserWindow, TheTwoFactorPromptOkAndClose) {
    {
        Shotgun2FADialog dialog;
        EXPECT_EQ("Flow Two Factor Authentication", dialog.windowTitle());
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(dialog.lineEdit, "01a2345");
            dialog.pushButtonOK->click();
        });
        dialog.exec();
        EXPECT_TRUE(dialog.accepted);
        EXPECT_EQ("012345", dialog.code) << "letters cannot be typed";
    }
    Shotgun2FADialog closed;
    QTimer::singleShot(0, [&] { closed.close(); });
    closed.exec();
    EXPECT_FALSE(closed.accepted);
}

TEST_F(FlowBrowserWindow, ARepliesAfterTheWindowIsGoneDoNothing) {
    startSite();
    signInThroughThePanel();
    client->SetupProjectList(QString(), 1);
    window.reset();
    EXPECT_EQ(nullptr, TheShotgunBrowserWindow());
    ASSERT_TRUE(waitFor([&] { return 2 == client->projects.size(); }));
    settle();
    ShotgunBrowserWindow::updateThumbnails();
}

TEST_F(FlowBrowserWindow, OwnershipByOwnerAndSiteAndTakingItOver) {
    ResetPlaylistControllerForTests();
    PlaylistController* playlist = GetPlaylistController();
    GetVexa()->senderId = "me";
    GetVexaController();
    auto flowItem = [&](unsigned int id, const char* owner, const char* host) {
        auto* movie = new Movie(id, "/f" + std::to_string(id));
        movie->shotgunVersionId = static_cast<int>(100 + id);
        movie->shotgunOwnerId = owner;
        movie->shotgunHostId = host;
        playlist->AddMovie(movie, true);
    };
    for (unsigned int id : {1u, 2u, 3u}) {
        flowItem(id, "me", "site-a");
    }
    flowItem(4, "NO_OWNER", "site-b");
    playlist->AddMovie(new Movie(5, "/local"), true);

    ShotgunOwnershipChangeDialog dialog;
    dialog.show();
    dialog.UpdateUserInterface();
    QTableWidget* table = dialog.tableWidget_flowFileOwners;
    ASSERT_EQ(2, table->rowCount());
    EXPECT_EQ("site-a", table->item(0, 0)->text());
    EXPECT_EQ("3", table->item(0, 1)->text());
    EXPECT_TRUE(table->item(0, 2)->text().endsWith(" (You)"));
    EXPECT_EQ("site-b", table->item(1, 0)->text());
    EXPECT_EQ("1", table->item(1, 1)->text());
    EXPECT_EQ("No Owner", table->item(1, 2)->text());
    dialog.grab().save(windowShot("flow_ownership.png"));

    // Signed out: no host id line, and the refusal once.
    EXPECT_FALSE(dialog.label_HostId->isVisible());
    dialog.pushButton_takeOwnership->click();
    EXPECT_EQ(QStringList{"Flow Ownership Change Error | You are currently not logged into Flow"},
              boxes);

    // Signed in to site-b: its item is taken over; site-a's own items are not counted.
    client->sessionToken = "T";
    client->hostId = "site-b";
    dialog.UpdateUserInterface();
    EXPECT_TRUE(dialog.label_HostId->isVisible());
    EXPECT_EQ("Your host Id is site-b", dialog.label_HostId->text());
    EXPECT_EQ(1, client->TakeOwnershipOfFiles());
    EXPECT_EQ("me", playlist->GetMoviePlaylistPosition(3)->shotgunOwnerId);
    // Signing out gives up every own item.
    client->RelinquishOwnershipOfFiles();
    for (int position = 0; position < 4; ++position) {
        EXPECT_EQ("NO_OWNER", playlist->GetMoviePlaylistPosition(position)->shotgunOwnerId);
    }
    EXPECT_EQ("", playlist->GetMoviePlaylistPosition(4)->shotgunOwnerId);
    client->sessionToken.clear();
    ResetPlaylistControllerForTests();
}

TEST_F(FlowBrowserWindow, AddToSessionFromAPlaylistAVersionAndTheVersionView) {
    startSite();
    signInThroughThePanel();
    const QString logPath = FileLog::GetLogFolder() + "/Mirelo Player/flow.txt";
    QFile::remove(logPath);
    ApplicationState* state = GetApplicationState();
    state->shotgunEnableLogging = true;
    state->shotgunCustomSearchField = "sg_path";
    window->activeProject = client->projects[0];
    ShotgunPlayList playlist;
    playlist.id = 5;
    playlist.name = "Dailies 5";
    auto* cellPlaylist = new shotgunlistcellplaylist(nullptr, playlist);
    const int before = site->calls("read").size();
    cellPlaylist->addToSessionButton->click();
    // A second press while the first is in flight is ignored.
    cellPlaylist->addToSessionButton->click();
    ASSERT_TRUE(waitFor([&] { return client->activePlaylistsMap.empty(); }));
    settle();
    const QList<QJsonObject> reads = site->calls("read").mid(before);
    ASSERT_EQ(1, reads.size());
    const QJsonObject query = reads[0].value("params").toArray().at(1).toObject();
    EXPECT_EQ("sg_path", query.value("return_fields").toArray().at(0).toString());
    EXPECT_EQ(flowRef("Playlist", 5), query.value("filters")
                                          .toObject()
                                          .value("conditions")
                                          .toArray()
                                          .at(1)
                                          .toObject()
                                          .value("values")
                                          .toArray()
                                          .at(0)
                                          .toObject());
    EXPECT_EQ("color: rgb(127, 127, 127)", cellPlaylist->addToSessionButton->styleSheet());
    delete cellPlaylist;

    // A version with the default fields, the original upload first.
    state->shotgunCustomSearchField.clear();
    state->shotgunDownloadOriginalFile = true;
    ShotgunVersion version;
    version.id = 1234;
    version.name = "shot_1234_v2";
    auto* cellVersion = new ShotgunListCellVersion(nullptr, version);
    cellVersion->addToSessionButton->click();
    settle();
    delete cellVersion;
    const QString log = mirelo::apptest::readTextFile(logPath);
    EXPECT_TRUE(log.contains("] Adding to Korvala Shotgun playlist 5 [sg_path]"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("] Adding to Korvala Shotgun version 1234 shot_1234_v2 "
                             "[sg_uploaded_movie,sg_uploaded_movie_image,sg_uploaded_movie_mp4]"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("PlaylistId: 5 NumVersionsFoundInPlaylist: 0"));

    // The version view's add button: in a session? its host? the guests' permission? the
    // version in the playlist already?
    window->activeVersion.id = 41;
    client->versions = {};
    ShotgunVersion shown;
    shown.id = 41;
    client->versions.push_back(shown);
    window->SetView(6, false);
    struct Case {
        bool inSession;
        bool host;
        bool guestsControl;
        bool present;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {false, false, false, false, true}, {true, true, false, false, true},
        {true, false, false, false, false}, {true, false, true, false, true},
        {false, false, false, true, false},
    };
    Vexa* vexa = GetVexa();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inSession << c.host << c.guestsControl << c.present);
        vexa->inSession = c.inSession;
        vexa->owner = c.host;
        state->effectiveGuestPermissions = c.guestsControl ? 3 : 0;
        ResetPlaylistControllerForTests();
        if (c.present) {
            auto* movie = new Movie(9, "/f9");
            movie->shotgunVersionId = 41;
            GetPlaylistController()->AddMovie(movie, true);
        }
        window->versionView->updateUserInterface();
        EXPECT_EQ(c.enabled, window->versionView->addToSessionButton->isEnabled());
    }
    vexa->inSession = false;
    state->effectiveGuestPermissions = 3;
    ResetPlaylistControllerForTests();

    // Pressed, the button waits; a refresh before the movie is there offers it again, one
    // after it arrived does not.
    QPushButton* add = window->versionView->addToSessionButton;
    window->versionView->updateUserInterface();
    ASSERT_TRUE(add->isEnabled());
    add->click();
    EXPECT_FALSE(add->isEnabled());
    window->versionView->updateUserInterface();
    EXPECT_TRUE(add->isEnabled());
    add->click();
    auto* arrived = new Movie(9, "/f9");
    arrived->shotgunVersionId = 41;
    GetPlaylistController()->AddMovie(arrived, true);
    window->versionView->updateUserInterface();
    EXPECT_FALSE(add->isEnabled());
    settle();
    ResetPlaylistControllerForTests();
}

TEST_F(FlowBrowserWindow, PagingAPlaylistsVersionsKeepsThePlaylistAndTheSearchAndTheScroll) {
    startSite();
    signInThroughThePanel();
    window->activeProject = client->projects[0];
    window->activePlaylist.id = 7;
    window->SetView(1, false);
    window->page = 1;
    client->pageCount = 3;
    window->list->lineEditSearch->setText("shot");
    const int before = site->calls("read").size();
    window->list->pushButtonIncPage->click();
    settle();
    const QList<QJsonObject> reads = site->calls("read").mid(before);
    ASSERT_EQ(1, reads.size());
    const QJsonObject query = reads[0].value("params").toArray().at(1).toObject();
    EXPECT_EQ(2, query.value("paging").toObject().value("current_page").toInt());
    const QJsonArray conditions = query.value("filters").toObject().value("conditions").toArray();
    EXPECT_EQ(flowRef("Playlist", 7),
              conditions.at(1).toObject().value("values").toArray().at(0).toObject());
    EXPECT_EQ("shot", conditions.last().toObject().value("values").toArray().at(0).toString());
    EXPECT_EQ("shot", window->list->lineEditSearch->text());

    // A shot's versions: the next page keeps the shot.
    window->activePlaylist = ShotgunPlayList();
    window->activeShot.id = 30;
    const int beforeShot = site->calls("read").size();
    window->list->pushButtonIncPage->click();
    settle();
    const QList<QJsonObject> shotReads = site->calls("read").mid(beforeShot);
    ASSERT_EQ(1, shotReads.size());
    const QJsonObject shotQuery = shotReads[0].value("params").toArray().at(1).toObject();
    EXPECT_EQ(3, shotQuery.value("paging").toObject().value("current_page").toInt());
    QJsonObject entity;
    for (const QJsonValue& condition :
         shotQuery.value("filters").toObject().value("conditions").toArray()) {
        if ("entity" == condition.toObject().value("path").toString()) {
            entity = condition.toObject().value("values").toArray().at(0).toObject();
        }
    }
    EXPECT_EQ(flowRef("Shot", 30), entity);
    EXPECT_EQ("shot", window->list->lineEditSearch->text());
    window->activeShot = ShotgunShot();

    // A rebuild keeps the scroll position.
    client->versions.clear();
    for (int i = 0; i < 20; ++i) {
        ShotgunVersion version;
        version.id = 500 + i;
        version.name = QString("v%1").arg(i);
        client->versions.push_back(version);
    }
    window->updateUserInterface();
    QTest::qWait(100);
    QScrollBar* bar = window->list->tableWidget->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 5);
    bar->setValue(5);
    window->updateUserInterface();
    QTest::qWait(100);
    EXPECT_EQ(5, bar->value());
}

TEST_F(FlowBrowserWindow, AVersionOpenedShowsItsNotesAuthorsAndFrames) {
    QJsonObject site0 = browsedSite();
    QJsonObject entities = site0.value("entities").toObject();
    entities.insert(
        "Note", QJsonArray{QJsonObject{{"id", 60},
                                       {"content", "Warmer key light on the left, please."},
                                       {"created_at", "2024-03-05T11:00:00Z"},
                                       {"created_by", QJsonObject{{"name", "Ben Okafor"}}},
                                       {"created_by.HumanUser.image", "$SITE/images/ben.png?sig=S"},
                                       {"client_note", ""},
                                       {"note_links", QJsonArray{flowRef("Version", 41)}}}});
    QJsonArray attachments;
    for (int frame : {12, 42}) {
        attachments.append(QJsonObject{
            {"id", 500 + frame},
            {"this_file",
             QJsonObject{{"url", QString("$SITE/file_serve/attachment/%1").arg(500 + frame)},
                         {"name", QString("annotation.%1.png").arg(frame)}}},
            {"image", QString("$SITE/images/frame%1.png?sig=S").arg(frame)},
            {"created_at", QString("2024-03-05T11:00:%1Z").arg(frame)},
            {"created_by", QJsonObject{}},
            {"created_by.HumanUser.image", ""},
            {"attachment_links", QJsonArray{flowRef("Note", 60)}},
            {"attachment_links.Note.note_links", QJsonArray{flowRef("Version", 41)}}});
    }
    entities.insert("Attachment", attachments);
    site0.insert("entities", entities);
    QJsonObject images = site0.value("images").toObject();
    images.insert("ben.png", QJsonArray{90, 160, 90});
    images.insert("frame12.png", QJsonArray{160, 60, 60});
    images.insert("frame42.png", QJsonArray{60, 60, 160});
    site0.insert("images", images);
    // The full pictures sit behind the site's session cookie.
    site0.insert("attachments",
                 QJsonObject{{"512", QJsonArray{160, 60, 60}}, {"542", QJsonArray{60, 60, 160}}});
    site = std::make_unique<FlowFakeSite>(site0, certificates);
    ASSERT_NE(0, site->port);
    signInThroughThePanel();
    window->resize(760, 560);
    doubleClick(cell<QWidget>(*window, 0));
    doubleClick(cell<QWidget>(*window, 1));
    ASSERT_TRUE(waitFor([&] { return 3 == client->playlists.size(); }));
    settle();
    doubleClick(cell<QWidget>(*window, 0));
    ASSERT_TRUE(waitFor([&] { return 2 == client->versions.size(); }));
    settle();
    doubleClick(cell<QWidget>(*window, 0));
    EXPECT_EQ(6, window->view);
    EXPECT_EQ("Flow - Version", window->windowTitle());
    ShotgunVersionView* view = window->versionView.get();
    ASSERT_TRUE(waitFor([&] {
        if (1 != view->notesTableWidget->rowCount()) {
            return false;
        }
        auto* note =
            qobject_cast<ShotgunVersionViewCellNote*>(view->notesTableWidget->cellWidget(0, 1));
        return note && note->findChildren<ShotgunDoubleClickImageLabel*>().size() == 2;
    }));
    settle();
    QTest::qWait(1500);
    auto* author =
        qobject_cast<ShotgunVersionViewCellUser*>(view->notesTableWidget->cellWidget(0, 0));
    ASSERT_NE(nullptr, author);
    EXPECT_EQ("Ben Okafor", author->nameLabel->toolTip().isEmpty() ? author->nameLabel->text()
                                                                   : author->nameLabel->toolTip());
    EXPECT_EQ("05/03/24", author->dateLabel->text());
    auto* note =
        qobject_cast<ShotgunVersionViewCellNote*>(view->notesTableWidget->cellWidget(0, 1));
    const QList<ShotgunDoubleClickImageLabel*> frames =
        note->findChildren<ShotgunDoubleClickImageLabel*>();
    ASSERT_EQ(2, frames.size());
    EXPECT_EQ("Frame 12", frames[0]->toolTip());
    EXPECT_EQ("Frame 42", frames[1]->toolTip());
    EXPECT_EQ("Warmer key light on the left, please.", note->noteLabel->text());
    window->grab().save(windowShot("flow_version_view.png"));

    // A frame double-clicked opens the frame viewer, which shows the full picture once the
    // site has served it behind its session cookie.
    QString title;
    bool shownWhole = false;
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<ShowFrameDialog*>(QApplication::activeModalWidget());
        if (!shown || (shown->waitingForImage() && ++polls < 100)) {
            return;
        }
        title = shown->windowTitle();
        shownWhole = !shown->waitingForImage();
        shown->grab().save(windowShot("flow_frame_viewer.png"));
        shown->close();
    });
    poll.start(100);
    doubleClick(frames[1]);
    poll.stop();
    EXPECT_EQ("Frame 42", title);
    EXPECT_TRUE(shownWhole) << "the viewer still waits for the picture";
}

TEST_F(FlowBrowserWindow, ASequenceAddedPlacesItsItemReadsEachShotAndCompletesInCutOrder) {
    QJsonObject sequenceSite = browsedSite();
    QJsonObject entities = sequenceSite.value("entities").toObject();
    QJsonArray shots;
    QJsonArray shotRefs;
    QJsonArray versions = entities.value("Version").toArray();
    for (int i = 0; i < 3; ++i) {
        shots.append(QJsonObject{{"id", 30 + i},
                                 {"code", QString("sh%1").arg(i)},
                                 {"project", flowRef("Project", 12)},
                                 {"sg_sequence.Sequence.id", 20},
                                 {"sg_cut_in", 1001},
                                 {"sg_cut_out", 1100},
                                 {"sg_cut_order", 3 - i}});
        shotRefs.append(QJsonObject{{"id", 30 + i}, {"name", QString("sh%1").arg(i)}});
        for (int take = 0; take < 2; ++take) {
            versions.append(QJsonObject{
                {"id", 300 + 10 * i + take},
                {"code", QString("sh%1_v%2").arg(i).arg(take)},
                {"project", flowRef("Project", 12)},
                {"entity", QJsonObject{{"id", 30 + i}, {"type", "Shot"}, {"name", "sh"}}}});
        }
    }
    entities.insert("Shot", shots);
    entities.insert("Version", versions);
    entities.insert("Sequence", QJsonArray{QJsonObject{{"id", 20},
                                                       {"code", "sq1"},
                                                       {"image", ""},
                                                       {"project", flowRef("Project", 12)},
                                                       {"shots", shotRefs}}});
    sequenceSite.insert("entities", entities);
    site = std::make_unique<FlowFakeSite>(sequenceSite, certificates);
    ASSERT_NE(0, site->port);
    signInThroughThePanel();
    ResetPlaylistControllerForTests();
    PlaylistController* playlist = GetPlaylistController();
    client->SetUpSequences(12, QString(), 1);
    ASSERT_TRUE(waitFor([&] { return 1 == client->sequences.size(); }));
    // The first shot's cut is answered last.
    site->command("fault read delay");
    auto* row = new ShotgunListCellSequence(nullptr, client->sequences[0]);
    row->addToSessionButton->click();
    delete row;
    // The item is there at once, with its placeholder.
    Movie* item = playlist->GetMovieForShotgunSequenceId(20);
    ASSERT_NE(Movie::EmptyMovie(), item);
    EXPECT_EQ(std::vector<unsigned int>{MovieIndex_SeqPlaceholder}, item->sequenceMembers);
    // Each shot's cut, then its newest version, which is asked for to be added.
    ASSERT_TRUE(waitFor([&] {
        const ShotgunSequence& pending = client->GetSequenceFromPendingSequenceList(20);
        return 3 == pending.shots.size() &&
               std::all_of(pending.shots.begin(), pending.shots.end(),
                           [](const ShotgunShot& shot) { return -1 != shot.currentVersionId; });
    }));
    settle();
    const ShotgunSequence pending = client->GetSequenceFromPendingSequenceList(20);
    EXPECT_EQ(301, pending.shots[0].currentVersionId) << "the newest";
    EXPECT_EQ(3, pending.shots[0].cutOrder);
    EXPECT_EQ(1001, pending.shots[0].cutIn);
    EXPECT_FALSE(
        client->CanUpdateSequenceInPlaylist(client->GetSequenceFromPendingSequenceList(20)))
        << "no movie is there yet";

    // The movies arrive: the item plays them in cut order, each trimmed to its cut (a movie
    // from Flow frame 993 of 116 frames keeps exactly 1001 to 1100).
    for (const ShotgunShot& shot : pending.shots) {
        auto* movie = new Movie(playlist->NextValidMovie(), "/m" + std::to_string(shot.id));
        movie->filePath = movie->sourceFilePath;
        movie->shotgunVersionId = shot.currentVersionId;
        movie->shotgunFirstFrame = 993;
        movie->totalNumberFrames = 116;
        playlist->AddMovie(movie, true);
    }
    client->CheckPendingSequenceFiles();
    EXPECT_EQ(-1, client->GetSequenceFromPendingSequenceList(20).id) << "no longer pending";
    item = playlist->GetMovieForShotgunSequenceId(20);
    ASSERT_NE(Movie::EmptyMovie(), item);
    ASSERT_EQ(3u, item->sequenceMembers.size());
    QStringList order;
    for (unsigned int member : item->sequenceMembers) {
        Movie* movie = playlist->GetMovie(member);
        ASSERT_NE(nullptr, movie);
        order << QString::number(movie->shotgunVersionId);
        EXPECT_EQ(8, movie->inHandle);
        EXPECT_EQ(8, movie->outHandle);
    }
    EXPECT_EQ((QStringList{"321", "311", "301"}), order) << "cut orders 1, 2, 3";
    EXPECT_EQ(993, item->shotgunSequence.firstFrame);
    EXPECT_TRUE(Shotgun::IsShotCutValid(0, 0, 1));
    EXPECT_FALSE(Shotgun::IsShotCutValid(5, 5, 10));
    ResetPlaylistControllerForTests();
}

TEST_F(FlowBrowserWindow, AShotsVersionComboFollowsThePlaylistsSequenceItem) {
    startSite();
    signInThroughThePanel();
    ResetPlaylistControllerForTests();
    PlaylistController* playlist = GetPlaylistController();
    // A sequence item playing shot 30 with a version the shot's list does not hold.
    ShotgunSequence sequence;
    sequence.id = 20;
    ShotgunShot played;
    played.id = 30;
    played.sequenceId = 20;
    played.currentVersionId = 999;
    sequence.shots.push_back(played);
    auto* item = new Movie(playlist->NextValidMovie(), "/sequence");
    item->shotgunSequence = sequence;
    playlist->AddMovie(item, true);
    auto* present = new Movie(playlist->NextValidMovie(), "/v41");
    present->filePath = present->sourceFilePath;
    present->shotgunVersionId = 41;
    present->totalNumberFrames = 10;
    playlist->AddMovie(present, true);

    ShotgunShot shot = played;
    shot.versions = {{42, "sh_v2"}, {41, "sh_v1"}, {40, "sh_v0"}};
    const int before = site->calls("read").size();
    auto* row = new ShotgunListCellShot(nullptr, shot);
    EXPECT_FALSE(row->comboBox_versions->isHidden());
    EXPECT_EQ(0, row->comboBox_versions->currentIndex()) << "999 is not among them";
    settle();
    EXPECT_EQ(before, site->calls("read").size()) << "building the cell sends nothing";

    // One already in the playlist: the item is rebuilt without a request.
    row->comboBox_versions->setCurrentIndex(1);
    settle();
    EXPECT_EQ(before, site->calls("read").size());
    EXPECT_EQ(std::vector<unsigned int>{present->id},
              playlist->GetMovieForShotgunSequenceId(20)->sequenceMembers);
    // One not there: one read to add it.
    row->comboBox_versions->setCurrentIndex(2);
    settle();
    EXPECT_EQ(before + 1, site->calls("read").size());
    delete row;

    // A shot no sequence item plays shows no combo.
    ShotgunShot other = shot;
    other.id = 31;
    auto* elsewhere = new ShotgunListCellShot(nullptr, other);
    EXPECT_TRUE(elsewhere->comboBox_versions->isHidden());
    delete elsewhere;
    ResetPlaylistControllerForTests();
}

TEST_F(FlowBrowserWindow, CellsFetchThumbnailsWithTheChecksOnWhateverThePreferenceSays) {
    // A picture server whose certificate no authority trusts.
    mirelo::test::TestCertificates untrusted(true);
    ASSERT_TRUE(untrusted.valid());
    mirelo::test::HttpsTestServer pictures(untrusted, [](const mirelo::test::HttpRequest&) {
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        mirelo::test::HttpResponse response;
        response.contentType = "image/png";
        QBuffer buffer(&response.body);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return response;
    });
    GetApplicationState()->shotgunIgnoreSSLErrors = true;
    // Every kind of row and cell with a picture of its own.
    std::vector<std::unique_ptr<QWidget>> rows;
    QStringList asked;
    auto picture = [&](const QString& name) {
        asked << pictures.url("/" + name + ".png?sig=S");
        return asked.back();
    };
    ShotgunProject project;
    project.id = 12;
    project.imageUrl = picture("project");
    rows.emplace_back(new ShotgunListCellProject(nullptr, project));
    ShotgunSequence sequence;
    sequence.id = 20;
    sequence.imageUrl = picture("sequence");
    rows.emplace_back(new ShotgunListCellSequence(nullptr, sequence));
    ShotgunShot shot;
    shot.id = 30;
    shot.imageUrl = picture("shot");
    rows.emplace_back(new ShotgunListCellShot(nullptr, shot));
    ShotgunVersion version;
    version.id = 41;
    version.imageUrl = picture("version");
    rows.emplace_back(new ShotgunListCellVersion(nullptr, version));
    ShotgunNote note;
    note.id = 60;
    note.creatorImageUrl = picture("author");
    ShotGunAttachment attachment;
    attachment.imageUrl = picture("frame");
    attachment.url = attachment.imageUrl;
    note.attachments.push_back(attachment);
    rows.emplace_back(new ShotgunVersionViewCellNote(nullptr, note, true, 141, 0));
    rows.emplace_back(new ShotgunVersionViewCellUser(nullptr, note));
    // The cache itself can be told to look past the certificate: that picture arrives, so the
    // row's request, queued before it, has been answered by then (under another name of the
    // host: the network layer lets connections to one host share what one of them accepted).
    ThumbnailCache* cache = TheThumbnailCache();
    QString control = pictures.url("/control.png").replace("127.0.0.1", "localhost");
    ASSERT_TRUE(waitFor(
        [&] { return !cache->getThumbnailFromCache(true, control, nullptr, 0, true).isNull(); },
        10000));
    waitFor([] { return false; }, 500);
    for (QString url : asked) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_TRUE(cache->getThumbnailFromCache(true, url, nullptr, 0, false).isNull());
    }
    QStringList fetched;
    for (const mirelo::test::HttpRequest& request : pictures.requests()) {
        fetched << QString::fromUtf8(request.path);
    }
    EXPECT_EQ(QStringList{"/control.png"}, fetched) << "fetched past the certificate";
    rows.clear();
    GetApplicationState()->shotgunIgnoreSSLErrors = false;
}
