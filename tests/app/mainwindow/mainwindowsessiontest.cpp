// The share bar, the sync-session login and actions, and the Session menu's files, in a
// MainWindow on the offscreen platform.
#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/dialogs/buddylistdialog.h"
#include "app/dialogs/busydialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/dialogs/volumewidget.h"
#include "app/mirelo/mirelonotificationsdialog.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/textentrydialog.h"
#include "app/dialogs/tobrikconnectionerrorbox.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/logindialog.h"
#include "app/session/sessionpassworddialog.h"
#include "app/session/userlist.h"
#include "app/session/vexahelper.h"
#include "app/session/vexaneighbours.h"
#include "app/core/applicationcontroller.h"
#include "app/core/localpath.h"
#include "app/core/startup.h"
#include "app/shotgun/shotgun.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewerlinks.h"

#include "tests/app/session/boxrecorder.h"
#include "tests/app/session/vexasentrecorder.h"
#include "tests/fakes/httpstestserver.h"

#include "ui_logindialog.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace mainwindowsessiontest {

//! Takes the profile page the user picture opens, in place of the system browser.
class ProfileUrlRecorder : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it has to stay a
    // slot taking one QUrl; renamed or made a plain method, it would no longer be reached and
    // `opened` would stay empty.
    void open(const QUrl& url) { opened = url; }

public:
    // The last address received; an empty QUrl until a page is opened, so a click that opens
    // nothing cannot compare equal to the expected page.
    QUrl opened;
};

//! A window of its own per case, with the boxes recorded and the services reset. The sync
//! servers are reached through a local proxy that takes connections and never answers: a
//! connection started by the window waits as it would for a slow server, and nothing leaves
//! this machine.
class SessionWindow : public mainwindowtest::WindowTest {
protected:
    // The order matters: the proxy listens first because its port is chosen at that moment, the
    // settings then take that port, and the window is built last so that whatever it reads at
    // construction already points at the proxy. A fatal failure to listen leaves the rest of this
    // method undone.
    void SetUp() override {
        WindowTest::SetUp();
        resetServices();
        ASSERT_TRUE(silentProxy.listen(QHostAddress::LocalHost));
        // Accepted sockets are only held, with no byte read or written, so a client stays in its
        // handshake with the proxy. The inner loop drains the queue, since one signal may stand
        // for several waiting connections; nextPendingConnection gives null when none is left.
        QObject::connect(&silentProxy, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* held = silentProxy.nextPendingConnection()) {
                held->setParent(&silentProxy);
            }
        });
        ApplicationState* state = GetApplicationState();
        state->useProxy = true;
        state->proxyServer = "127.0.0.1";
        state->proxyPort = silentProxy.serverPort();
        window = std::make_unique<MainWindow>();
        boxes = std::make_unique<BoxRecorder>();
    }
    // The transport is closed first, while the window and the proxy are still there for it. The
    // test hooks are cleared because they are static and their lambdas refer to this fixture or to
    // locals of the test that has just ended; a hook left behind would be called with dangling
    // references by the next test.
    void TearDown() override {
        GetVexaController()->CloseConnection();
        TobrikConnectionErrorBox::shownForTests = nullptr;
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        boxes.reset();
        window.reset();
        GetApplicationState()->useProxy = false;
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        silentProxy.close();
        KVFileDialog::answerForTests = nullptr;
        SessionPasswordDialog::answersForTests.clear();
        UsernamePasswordDialog::answerForTests = nullptr;
        resetServices();
        WindowTest::TearDown();
    }
    // Runs before and after each test, so neither an aborted test nor an earlier suite leaves its
    // account, share or users behind. Vexa is not among these: the tables that need it fresh for
    // every row call ResetVexaForTests themselves, after closing the transport.
    static void resetServices() {
        ResetRevizizForTests();
        ResetMireloForTests();
        ResetShotgunForTests();
        TheUserList()->ClearForTests();
    }
    Ui_MainWindow* ui() { return window->ui.get(); }
    // Adds entries named by index: addItems(2) gives item0.mov and item1.mov, and 0 adds none. The
    // files are not written here; the tests only count the playlist's entries.
    void addItems(int count) {
        for (int i = 0; i < count; ++i) {
            GetPlaylistController()->NewMovie(
                QDir(folder.path()).filePath(QString("item%1.mov").arg(i)).toStdString());
        }
    }

public:
    //! Runs `step` on the next modal dialog of the type once it shows.
    template <typename Dialog>
    static void whenShown(std::function<void(Dialog&)> step) {
        // Must be called before the code that opens the dialog: a modal dialog blocks its caller
        // in a loop of its own, and only a timer already running can act inside that loop. The
        // timer belongs to the application, so it does not depend on any local of the caller, and
        // `step` is copied into the lambda.
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [timer, step] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<Dialog*>(top);
                if (dialog && dialog->isVisible()) {
                    // Stopped before the step runs, because the step may enter another event loop
                    // in which a further tick would run it a second time. The timer is inside its
                    // own timeout signal here, so it is deleted later rather than at once.
                    timer->stop();
                    timer->deleteLater();
                    step(*dialog);
                    return;
                }
            }
        });
        // Each tick looks through all top-level widgets; hidden dialogs and those of other types
        // are passed over and the search goes on at the next tick, 10 ms later.
        timer->start(10);
    }

protected:
    // Keeps the event loop running while it waits, which the window's delayed steps and the
    // sockets need; a plain sleep would hold them all back.
    static void wait(int ms) { QTest::qWait(ms); }
    QTcpServer silentProxy;
    //! Connection error boxes are recorded, not shown.
    bool keepConnectsUnanswered() {
        // The hook stores "title: text" in `connectionErrors` and refers to this fixture, which is
        // why TearDown takes it away. The constant true lets callers put the setup into an
        // assertion.
        TobrikConnectionErrorBox::shownForTests = [this](TobrikConnectionErrorBox& box) {
            connectionErrors << box.title() + ": " + box.text();
        };
        return true;
    }
    // Filled by the hook above for the length of one test; a test that expects its connections to
    // stay pending checks at its end that this is still empty.
    QStringList connectionErrors;
    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<BoxRecorder> boxes;
};

// The login dialog.

const std::string invalidKey = "Session Join Failed / That is not a valid session key.";
// These texts have the form in which the box recorder keeps a box, "title / text". A blank key and
// a key without a dash are refused with different words, hence two constants.
const std::string noDashKey = "Session Join Failed / That is not a valid Korvala 5 key";
const std::string clearQuestion = "Joining A Session / You currently have files in your "
                                  "playlist, if you continue these files will be removed.";

// Each row resets the session and playlist, fills in the login dialog, clicks Continue and
// compares one snapshot of the boxes, playlist, dialogs and connection record. The snapshot is
// taken from a timer, because the click on Continue does not return while the busy dialog is up.
TEST_F(SessionWindow, LoginContinueTable) {
    // Rows name only what differs from these defaults, so an unnamed field means "create, outside
    // a session, empty playlist, nothing shown". Designated initialisers have to follow the order
    // of declaration, so moving a field here means reordering the rows too.
    struct Case {
        const char* name;
        bool create = true;
        bool inSession = false;
        QString user;
        QString password;
        QString key;
        int items = 0;
        // Replies to the questions, used in order: false stands for Cancel and true for OK. Rows
        // that expect no question leave it empty.
        std::deque<bool> answers;
        bool altServer = false;
        // Expected.
        std::vector<std::string> shown;
        // Questions are kept apart from `shown`, which holds the boxes that only tell something; a
        // row that asks where it should refuse therefore fails on both lists.
        std::vector<std::string> asked;
        int itemsAfter = 0;
        // Also decides what the snapshot waits for and whether the login dialog should be gone: it
        // closes when a connection is started and stays open after a refusal or a Cancel.
        bool connects = false;
        QString busy;
    };
    // Padding is part of some rows: " host " and " pw " must arrive as "host" and "pw", and "
    // abc-def " as "ABC-DEF", while a password or key made of spaces counts as empty. The two rows
    // with two items and a good key differ only in the reply: Cancel keeps both items, OK leaves
    // none.
    const Case cases[] = {
        {.name = "in a session",
         .inSession = true,
         .user = "host",
         .password = "pw",
         .shown = {"Creating A Session / You cannot create a session as you are already in an "
                   "synchronised session."}},
        {.name = "empty user",
         .password = "pw",
         .shown = {"Create Session Failed / Invalid username or password."}},
        {.name = "password of spaces",
         .user = "host",
         .password = "   ",
         .shown = {"Create Session Failed / Invalid username or password."}},
        {.name = "valid create",
         .user = " host ",
         .password = " pw ",
         .connects = true,
         .busy = "Connecting to server..."},
        {.name = "create on the alternate server",
         .user = "host",
         .password = "pw",
         .altServer = true,
         .connects = true,
         .busy = "Connecting to sync.example.test"},
        {.name = "join in a session",
         .create = false,
         .inSession = true,
         .key = "ABC-DEF",
         .shown = {"Joining A Session / You cannot join a session as you are already in a "
                   "synchronised session."}},
        {.name = "key of spaces", .create = false, .key = "   ", .shown = {invalidKey}},
        {.name = "key without a dash", .create = false, .key = "ABCDEF", .shown = {noDashKey}},
        // A refused key asks nothing and keeps the playlist.
        {.name = "bad key with items",
         .create = false,
         .key = "ABCDEF",
         .items = 2,
         .shown = {noDashKey},
         .itemsAfter = 2},
        {.name = "valid join",
         .create = false,
         .key = " abc-def ",
         .connects = true,
         .busy = "Joining Session ABC-DEF"},
        {.name = "join with items, Cancel",
         .create = false,
         .key = "ABC-DEF",
         .items = 2,
         .answers = {false},
         .asked = {clearQuestion},
         .itemsAfter = 2},
        {.name = "join with items, OK",
         .create = false,
         .key = "ABC-DEF",
         .items = 2,
         .answers = {true},
         .asked = {clearQuestion},
         .connects = true,
         .busy = "Joining Session ABC-DEF"},
    };
    ASSERT_TRUE(keepConnectsUnanswered());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's pending connection is closed before the session is reset, so nothing
        // from it can report into the new row's state. The playlist is emptied as well, because a
        // cancelled join leaves its items there.
        GetVexaController()->CloseConnection();
        ResetVexaForTests();
        GetPlaylistController()->ClearPlaylist();
        addItems(c.items);
        ApplicationState* state = GetApplicationState();
        // The alternate server's details are filled in for every row and only this switch differs.
        // A row with the switch off thereby also checks that the details are ignored: it expects
        // wss and port 443, not ws and 8443.
        state->useAltSyncServer = c.altServer;
        state->altSyncServer = "sync.example.test";
        state->altSyncServerProtocol = "ws";
        state->altSyncServerPort = 8443;
        GetVexa()->inSession = c.inSession;
        // Cleared after the playlist has been set up, so that only boxes from this row's click are
        // compared.
        boxes->shown.clear();
        boxes->asked.clear();
        boxes->answers = c.answers;

        LoginDialog* login = window->loginDialog;
        // Shown before the fields are filled, because showing the dialog loads the stored account
        // into them; texts set earlier could be overwritten.
        login->show();
        login->ui->lineEditUsername->setText(c.user);
        login->ui->lineEditPassword->setText(c.password);
        login->ui->lineEditSessionKey->setText(c.key);
        // Unchecked so that no session password is asked for. The radio button is then clicked
        // after the texts are in, since entering text can itself choose between creating and
        // joining, and the row's own choice has to be the last word.
        login->ui->checkBox_passwordProtectThisReview->setChecked(false);
        (c.create ? login->ui->radioButtonCreateSession : login->ui->radioButtonJoinSession)
            ->click();

        // The busy dialog runs its own loop until the transport closes it. What the case
        // leaves is read as soon as the 500 ms step has handed over the record (no server
        // answers here), or at 540 ms in a case that must not connect. A busy machine can only
        // make the step later, never earlier: the time of the handover is measured from the
        // click, and the step's own coarse timer may fire up to 5% early.
        struct Snapshot {
            // `taken` lets the polling timer read the state only once. The -1 in `handedAt` means
            // no record has been seen, and the -1 in `items` cannot equal a real count, so a
            // default value is not mistaken for a result.
            bool taken = false;
            qint64 handedAt = -1;
            QString busy;
            VexaConnectSession record;
            std::vector<std::string> shown;
            std::vector<std::string> asked;
            int items = -1;
            bool loginVisible = false;
        } snapshot;
        QElapsedTimer clock;
        QTimer poll;
        // A precise timer with a short interval keeps the measured handover within a few
        // milliseconds of the real one; a coarse timer here would add its own error to the one
        // already allowed for below.
        poll.setTimerType(Qt::PreciseTimer);
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, window.get(), [&] {
            // A server address in the record is the sign that the window has handed it over. That
            // works only because the record is blanked just before the click.
            const bool handed = !GetVexa()->connectSession.serverAddress.empty();
            if (handed && snapshot.handedAt < 0) {
                snapshot.handedAt = clock.elapsed();
            }
            // A row that connects is read at the first tick with a record, however late. A refused
            // row is read once 540 ms have passed, which is beyond the 500 ms step. If a refused
            // row does hand over a record, it is read at once and then fails on the address that
            // should be empty.
            if (snapshot.taken || !(handed || (!c.connects && clock.elapsed() >= 540))) {
                return;
            }
            snapshot.taken = true;
            snapshot.record = GetVexa()->connectSession;
            snapshot.shown = boxes->shown;
            snapshot.asked = boxes->asked;
            snapshot.items = static_cast<int>(GetPlaylistController()->GetPlaylistOrder().size());
            snapshot.loginVisible = login->isVisible();
            // The text is read before the dialog is hidden. Hiding it ends the dialog's own loop,
            // without which the click below would not return and the test would hang on a server
            // that does not answer.
            if (window->isBusyDialogVisible()) {
                snapshot.busy = window->busyDialog->text();
                window->hideBusyDialog();
            }
        });
        // An address left from setup would count as a handover at the first tick, so the record is
        // blanked before polling starts. The clock starts before the click too, so the measured
        // time can come out slightly long but not short.
        GetVexa()->connectSession = VexaConnectSession();
        clock.start();
        poll.start();
        login->ui->pushButtonContinue->click();
        // The 600 ms cover both the 500 ms step and the 540 ms reading on an idle machine. The
        // condition after it gives a slow machine up to ten more seconds, and returns at once if
        // the snapshot is there already.
        wait(600);
        ASSERT_TRUE(QTest::qWaitFor([&] { return snapshot.taken; }, 10000));
        poll.stop();
        if (c.connects) {
            // 475 is 500 less the 5% (25 ms) by which a coarse timer may be early. There is no
            // upper limit, since a busy machine may delay the step by any amount.
            EXPECT_GE(snapshot.handedAt, 475) << "the record is handed over after 500 ms";
        }
        const VexaConnectSession& record = snapshot.record;

        EXPECT_EQ(snapshot.shown, c.shown);
        EXPECT_EQ(snapshot.asked, c.asked);
        EXPECT_EQ(snapshot.items, c.itemsAfter);
        EXPECT_EQ(snapshot.busy, c.busy);
        EXPECT_EQ(snapshot.loginVisible, !c.connects);
        // A refused or cancelled row must leave the record blank, and the field comparisons below
        // would mean nothing for it.
        if (!c.connects) {
            EXPECT_TRUE(record.serverAddress.empty());
            continue;
        }
        EXPECT_EQ(record.protocol, c.altServer ? "ws" : "wss");
        EXPECT_EQ(record.port, c.altServer ? 8443 : 443);
        // Compared with what the session itself reports as its server, so one line serves the
        // default and the alternate server.
        EXPECT_EQ(record.serverAddress, GetVexa()->GetSyncServerAddress());
        // Only the chosen branch's fields go into the record: creating sends the account and no
        // key, joining sends the key and no account. The joining rows give no account, so their
        // expected name and password are empty.
        EXPECT_EQ(record.userName, c.create ? "host" : "");
        EXPECT_EQ(record.password, c.create ? "pw" : "");
        EXPECT_EQ(record.sessionKey, c.create ? "" : "ABC-DEF");
        EXPECT_TRUE(record.sessionPasswordHash.empty());
        EXPECT_FALSE(record.joinSyncOnConnect);
    }
    // Checked once after all rows: the connections were held by the silent proxy, so no row should
    // have raised a connection error, not even while a later row closed its transport.
    EXPECT_TRUE(connectionErrors.isEmpty()) << connectionErrors.join("\n").toStdString();
}

// keyClicks sends real key events one character at a time, so the handlers for typing run as they
// do for a user. The dialog is opened through the window's action to cover that path as well.
TEST_F(SessionWindow, LoginTypingChoosesTheBranchAndKeepsTheKeyInCapitals) {
    window->show();
    window->on_actionCreate_or_Join_Sync_Session_triggered();
    LoginDialog* login = window->loginDialog;
    ASSERT_TRUE(login->isVisible());
    EXPECT_EQ(login->windowTitle(), "Korvala Login");
    EXPECT_EQ(login->size(), QSize(480, 402));
    EXPECT_TRUE(login->ui->radioButtonCreateSession->isChecked());
    EXPECT_TRUE(login->ui->checkBox_saveUserNamePassword->isEnabled());
    EXPECT_TRUE(login->ui->label_7->text().contains("/auth/password_reset/"));

    // "abc-d" has to read "ABC-D" after the last key, so the capitals are made while typing and
    // not first on Continue. The two check boxes concern an account and a new session, so they are
    // disabled once typing a key has selected joining.
    QTest::keyClicks(login->ui->lineEditSessionKey, "abc-d");
    EXPECT_EQ(login->ui->lineEditSessionKey->text(), "ABC-D");
    EXPECT_TRUE(login->ui->radioButtonJoinSession->isChecked());
    EXPECT_FALSE(login->ui->radioButtonCreateSession->isChecked());
    EXPECT_FALSE(login->ui->checkBox_saveUserNamePassword->isEnabled());
    EXPECT_FALSE(login->ui->checkBox_passwordProtectThisReview->isEnabled());
    // The picture is for a person to look at; no check reads it. The folder is made first because
    // saving an image does not create missing folders.
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    login->grab().save(QString(MIRELO_TEST_OUTPUT) + "/login-dialog-join.png");

    // Typing a user name takes the choice back to creating and enables both check boxes again,
    // although a key is still in its field: the field typed in last decides.
    QTest::keyClicks(login->ui->lineEditUsername, "anna");
    EXPECT_TRUE(login->ui->radioButtonCreateSession->isChecked());
    EXPECT_FALSE(login->ui->radioButtonJoinSession->isChecked());
    EXPECT_TRUE(login->ui->checkBox_saveUserNamePassword->isEnabled());
    EXPECT_TRUE(login->ui->checkBox_passwordProtectThisReview->isEnabled());
}

// Continue is clicked twice on the same dialog, first with the session password cancelled and then
// with one given. The second click thus also shows that a cancelled attempt leaves the dialog
// usable with its fields and check boxes unchanged.
TEST_F(SessionWindow, LoginKeepsTheStoredAccountUnlessAskedAndACancelledPasswordChangesNothing) {
    ApplicationState* state = GetApplicationState();
    state->korvalaLoginSave = true;
    state->korvalaLoginName = "stored";
    state->korvalaLoginPswd = "storedpw";
    ASSERT_TRUE(keepConnectsUnanswered());
    LoginDialog* login = window->loginDialog;
    login->show();
    EXPECT_EQ(login->ui->lineEditUsername->text(), "stored");
    EXPECT_EQ(login->ui->lineEditPassword->text(), "storedpw");

    // A cancelled session password: the dialog stays, nothing is stored or sent.
    login->ui->lineEditUsername->setText("other");
    login->ui->checkBox_saveUserNamePassword->setChecked(false);
    login->ui->checkBox_passwordProtectThisReview->setChecked(true);
    // One entry per prompt; an empty optional is the user cancelling.
    SessionPasswordDialog::answersForTests = {std::nullopt};
    login->ui->pushButtonContinue->click();
    // Long enough to pass the 500 ms step, so a record wrongly started by the cancelled attempt
    // would be there to be seen.
    wait(600);
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(state->korvalaLoginSave);
    EXPECT_FALSE(state->korvalaGuestsRequirePswd);
    EXPECT_TRUE(GetVexa()->connectSession.userName.empty());

    // Unchecked save: only the flag changes; the session password goes with the record.
    SessionPasswordDialog::answersForTests = {QString("guests1")};
    VexaConnectSession record;
    // Planned before the click, because the click is held by the busy dialog's loop. At 540 ms the
    // 500 ms step has normally handed over the record; it is copied, and hiding the busy dialog
    // lets the click return. `record` is taken by reference, which holds because the test waits
    // past this moment before using it.
    QTimer::singleShot(540, window.get(), [this, &record] {
        record = GetVexa()->connectSession;
        window->hideBusyDialog();
    });
    login->ui->pushButtonContinue->click();
    wait(600);
    // The edited name "other" goes to the server but not into the settings: with saving unchecked
    // the stored "stored" and "storedpw" stay as they were and only the flag turns false.
    EXPECT_FALSE(state->korvalaLoginSave);
    EXPECT_EQ(state->korvalaLoginName, "stored");
    EXPECT_EQ(state->korvalaLoginPswd, "storedpw");
    EXPECT_TRUE(state->korvalaGuestsRequirePswd);
    EXPECT_EQ(record.userName, "other");
    // The record carries both the session password as typed and its hash. The expected hash is
    // computed with the dialog's own function, so this checks that the two belong together, not
    // the hash method itself.
    EXPECT_EQ(record.sessionPasswordText, "guests1");
    EXPECT_EQ(record.sessionPasswordHash,
              SessionPasswordDialog::HashPassword("guests1").toStdString());
}

// The share bar.

QImage iconImage(const QIcon& icon) {
    // QIcon has no comparison of its own, so two icons are rendered at the same size and their
    // pixels compared. Both sides must go through this function, as another size would give
    // another image.
    return icon.pixmap(QSize(24, 24)).toImage();
}

// The state is written straight into the services and UpdateShareButton is called by hand, so this
// covers how the bar is drawn from the state and not the signals that lead to a redraw.
TEST_F(SessionWindow, ShareBarFollowsTheAccountAndTheReviewSync) {
    struct Case {
        const char* name;
        bool signedIn = false;
        bool shareToken = false;
        bool shareId = false;
        bool connected = false;
        bool inSync = false;
        bool role = false;
        // Expected.
        bool link = false;
        // In these rows sync and participants need a connection together with an account or a
        // share token, and the link needs a share. Notifications need the role but are off inside
        // a share: the row in a share has the role and still expects none.
        bool sync = false;
        bool participants = false;
        bool notifications = false;
        // Tells how the sync button reads and looks, apart from whether it can be seen: the row
        // connected without an account expects "Leave Sync" on a hidden button.
        bool leaveSync = false;
    };
    const Case cases[] = {
        {.name = "nobody"},
        {.name = "signed in", .signedIn = true},
        {.name = "signed in with the role", .signedIn = true, .role = true, .notifications = true},
        {.name = "signed in, connected",
         .signedIn = true,
         .connected = true,
         .role = true,
         .sync = true,
         .participants = true,
         .notifications = true},
        {.name = "signed in, in a share, in sync",
         .signedIn = true,
         .shareId = true,
         .connected = true,
         .inSync = true,
         .role = true,
         .link = true,
         .sync = true,
         .participants = true,
         .leaveSync = true},
        {.name = "share guest, connected",
         .shareToken = true,
         .shareId = true,
         .connected = true,
         .link = true,
         .sync = true,
         .participants = true},
        // The review sync alone does not show the bar's buttons.
        {.name = "connected without account", .connected = true, .inSync = true, .leaveSync = true},
    };
    // isVisible is true only when every parent is shown too, so without this all the visibility
    // checks below would read false.
    window->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mirelo* mirelo = MireloInstance();
        // Every input is written in each row, empty values included, so no row inherits the state
        // of the one before.
        mirelo->authToken = c.signedIn ? "token" : "";
        mirelo->shareAuthToken = c.shareToken ? "share-token" : "";
        mirelo->shareId = c.shareId ? "share-1" : "";
        mirelo->userRoles = c.role ? QSet<QString>{"can_read_notifications"} : QSet<QString>{};
        GetReviziz()->connected = c.connected;
        GetReviziz()->inSync = c.inSync;
        window->UpdateShareButton();
        EXPECT_EQ(ui()->pushButton_shareLink->isVisible(), c.link);
        EXPECT_EQ(ui()->pushButton_visitShare->text(), c.link ? "Leave Share" : "Open Share");
        EXPECT_EQ(ui()->pushButton_visitShare->toolTip(),
                  c.link ? "Leave this share" : "Open a share using a Share Link");
        EXPECT_EQ(ui()->pushButton_sync->isVisible(), c.sync);
        EXPECT_EQ(ui()->pushButton_participants->isVisible(), c.participants);
        EXPECT_EQ(ui()->pushButton_notifications->isVisible(), c.notifications);
        EXPECT_EQ(ui()->pushButton_sync->text(), c.leaveSync ? "Leave Sync" : "Sync");
        // The style sheets are compared as plain text, so the runs of spaces inside them count;
        // any change to the window's style text has to be repeated here exactly.
        EXPECT_EQ(ui()->pushButton_sync->styleSheet(),
                  c.leaveSync ? "QPushButton {    border-width:1px;   border-radius:8px;    "
                                "padding-right:6px; padding-left:6px;    color:#1d3364;   "
                                "background-color:rgb(171,199,255); }"
                              : "QPushButton {    border-width:1px;   border-radius:8px;    "
                                "padding-right:6px; padding-left:6px;    "
                                "background-color:rgb(71,71,71); }");
        EXPECT_EQ(
            iconImage(ui()->pushButton_sync->icon()),
            iconImage(QIcon(c.leaveSync ? ":/Resources/leave_sync.svg" : ":/Resources/sync.svg")));
        // Only rows with a visible sync button are pictured. The name depends on the sync state
        // alone, so a later row with the same state replaces the earlier picture.
        if (c.sync) {
            QDir().mkpath(MIRELO_TEST_OUTPUT);
            ui()->shareBorderWidget->grab().save(QString(MIRELO_TEST_OUTPUT) + "/share-bar-" +
                                                 (c.leaveSync ? "in-sync" : "connected") + ".png");
        }
    }
}

TEST_F(SessionWindow, ShareLinkParticipantsAndMyShares) {
    window->show();
    Mirelo* mirelo = MireloInstance();
    mirelo->shareId = "share-1";
    mirelo->shareLinkText = "https://app.mirelo.io/s/opened";
    // The form's button reaches the handler.
    ui()->pushButton_shareLink->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://app.mirelo.io/s/opened");
    mirelo->shares = {MireloShare{.id = "share-2", .url = "https://other"},
                      MireloShare{.id = "share-1", .url = "https://app.mirelo.io/s/one"}};
    window->on_pushButton_shareLink_clicked();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://app.mirelo.io/s/one");
    const std::string copied =
        "Share Link Copied / The share link has been copied to the clipboard.";
    // The box is expected twice, once for each copy, whichever source the link came from.
    EXPECT_EQ(boxes->shown, (std::vector<std::string>{copied, copied}));

    boxes->shown.clear();
    // Without a share the participants button explains itself in a box; with the share set again
    // the same call opens the list.
    mirelo->shareId.clear();
    window->on_pushButton_participants_clicked();
    EXPECT_EQ(boxes->shown, std::vector<std::string>{"Unable To Show Participants / You must be "
                                                     "in a share to see the share participants."});
    mirelo->shareId = "share-1";
    window->on_pushButton_participants_clicked();
    EXPECT_TRUE(window->buddyListDialog->isVisible());

    // Signed out, the Mirelo menu's entries open the sign-in window rather than doing nothing.
    window->on_actionMy_Shares_triggered();
    // The sidebar must stay closed here, so that opening it at the end of the test can be credited
    // to the share token.
    EXPECT_FALSE(window->IsSidebarVisible());
    EXPECT_TRUE(window->mireloLogingDialog->isVisible());
    // Hidden after each check, as otherwise the window left open by one entry would make the next
    // check pass by itself.
    window->mireloLogingDialog->hide();
    ui()->actionAdd_Notes->trigger();
    EXPECT_TRUE(window->mireloLogingDialog->isVisible());
    window->mireloLogingDialog->hide();
    ui()->actionMireloLogout->trigger();
    EXPECT_TRUE(window->mireloLogingDialog->isVisible());
    window->mireloLogingDialog->hide();
    // A share guest's token is enough for My Shares to open the sidebar, with no account signed
    // in.
    mirelo->shareAuthToken = "share-token";
    window->on_actionMy_Shares_triggered();
    EXPECT_TRUE(window->IsSidebarVisible());
}

TEST_F(SessionWindow, StatusChangesAndSessionUsersRefreshTheParticipantsShown) {
    // The dialog lists the review session's online participants as they were at its last
    // refresh; a change of the user's status and a participant of the sync session arriving
    // or leaving refresh it.
    window->buddyListDialog->show();
    // Sets the starting point: the table is refreshed while there are no users, so the rows
    // counted later can only come from the refreshes under test.
    window->buddyListDialog->updateUINow();
    QTableWidget* table = window->buddyListDialog->table;
    EXPECT_EQ(0, table->rowCount());
    Reviziz* review = GetReviziz();
    // Users are put straight into the map, which by itself updates nothing on screen. A row for
    // Ann after the status change is therefore proof of a refresh.
    review->users["c1"] = RevizizUser{.name = "Ann", .userId = "u1", .mode = "ONLINE"};

    std::string status = "Away";
    GetApplicationController()->UpdateStatus(status);
    ASSERT_EQ(1, table->rowCount());
    EXPECT_EQ("Ann", table->item(0, 0)->text());
    EXPECT_EQ("ONLINE", table->item(0, 1)->text());

    // The same status again is no change.
    review->users["c2"] = RevizizUser{.name = "Bo", .userId = "u2", .mode = "SYNC"};
    // Bo is in the map by now but must not appear: the count staying at 1 is how the test sees
    // that an unchanged status causes no refresh.
    GetApplicationController()->UpdateStatus(status);
    EXPECT_EQ(1, table->rowCount());

    // Stands for a participant of the sync session coming or going. The refresh reads the whole
    // map again, so Bo, added earlier and unseen until now, takes the second row.
    vexaneighbours::refreshParticipants();
    ASSERT_EQ(2, table->rowCount());
    EXPECT_EQ("Bo", table->item(1, 0)->text());
}

TEST_F(SessionWindow, InitialsAndTheUserPicture) {
    struct Case {
        QString name;
        QString initials;
    };
    // At most two words count, a run of spaces separates them like a single one, and the letters
    // are made capitals: "anna   maria lee" gives "AM". Text made only of spaces gives nothing,
    // the same as empty text.
    const Case cases[] = {{"anna", "A"}, {"anna   maria lee", "AM"}, {"   ", ""}, {"", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(MainWindow::UserInitials(c.name), c.initials) << c.name.toStdString();
    }
    // An empty text still gives the grey disc, transparent outside it.
    QString none;
    // In an image of 35 by 35 pixels, (17, 17) is the middle and must have the disc's colour. The
    // corner is about 24 pixels from the middle, outside the radius of 17.5, and must be fully
    // transparent.
    const QImage disc = MainWindow::CreateCircularInitialsImage(none, 35, Qt::darkGray, Qt::white);
    EXPECT_EQ(disc.pixelColor(17, 17), QColor(Qt::darkGray));
    EXPECT_EQ(disc.pixelColor(0, 0).alpha(), 0);

    // A share guest's name shows as initials; nobody signed in shows nothing.
    window->show();
    window->UpdateUserButton();
    EXPECT_FALSE(ui()->pushButton_userIcon->isVisible());
    // A guest is known by the share token, and the name comes from the settings. The picture then
    // shows but the preferences button, which belongs to an account, does not.
    MireloInstance()->shareAuthToken = "share-token";
    GetApplicationState()->mireloShareURLUser = "anna maria";
    window->UpdateUserButton();
    EXPECT_TRUE(ui()->pushButton_userIcon->isVisible());
    EXPECT_FALSE(ui()->pushButton_mireloPreferences->isVisible());
    EXPECT_TRUE(ui()->pushButton_userIcon->text().isEmpty());
    QString initials = "AM";
    // Comparing images takes their pixel format into account, so the icon's image is converted to
    // the format expected of the drawn one. The button's text must be empty as well, since the
    // initials are part of the picture.
    EXPECT_EQ(ui()->pushButton_userIcon->icon().pixmap(35, 35).toImage().convertToFormat(
                  QImage::Format_ARGB32),
              MainWindow::CreateCircularInitialsImage(initials, 35, Qt::darkGray, Qt::white));

    // Signed in: the preferences button shows, the full name gives the initials, and the
    // picture opens the profile page.
    MireloInstance()->authToken = "token";
    // The share token is still set, so the preferences button appearing also shows that the
    // account counts before the guest.
    MireloInstance()->userFullName = "Bo Lind";
    window->UpdateUserButton();
    EXPECT_TRUE(ui()->pushButton_mireloPreferences->isVisible());
    ProfileUrlRecorder handler;
    // The handler is registered for the whole process and points at a local object, so it is
    // removed straight after the click it is meant to catch.
    QDesktopServices::setUrlHandler("https", &handler, "open");
    window->on_pushButton_userIcon_clicked();
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(handler.opened, QUrl("https://app.mirelo.io/user/profile/general"));
}

TEST_F(SessionWindow, NotificationBadge) {
    // Builds twelve notifications of which the first `unread` have an empty status, meaning not
    // read, and returns the bell as drawn. With 9, entries 0 to 8 are unread and 9 to 11 are
    // "READ". The total stays at twelve, so differences between the images come from the unread
    // count alone.
    const auto bell = [this](int unread) {
        std::vector<MireloNotification> list(12);
        for (int i = 0; i < 12; ++i) {
            list[i].status = i >= unread ? "READ" : "";
        }
        MireloInstance()->notifications = list;
        window->UpdateNotificationIcon();
        const QIcon icon = ui()->pushButton_notifications->icon();
        // Taken at the icon's own first size, so no scaling blurs the colours compared below. An
        // icon without any size gives an empty image, which the height check then catches.
        return icon.pixmap(icon.availableSizes().value(0)).toImage();
    };
    const QImage none = bell(0);
    const QImage nine = bell(9);
    const QImage ten = bell(10);
    const QImage twelve = bell(12);
    // The sample point below is a fixed distance from the top and the right edge, so it only hits
    // the badge if the icon has this height; the test stops here if that changes.
    ASSERT_EQ(none.height(), 28);
    const int w = none.width();
    // The badge's red just inside its top edge, clear of the digits.
    const QPoint red(w - 9, 2);
    EXPECT_NE(none.pixelColor(red), QColor(220, 0, 0));
    EXPECT_EQ(nine.pixelColor(red), QColor(220, 0, 0));
    EXPECT_EQ(ten.pixelColor(red), QColor(220, 0, 0));
    // Above nine the badge reads "9+", whatever the count.
    EXPECT_NE(nine, ten);
    // Nine and ten must differ while ten and twelve must match to the pixel, which places the
    // change to "9+" exactly between nine and ten.
    EXPECT_EQ(ten, twelve);
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    ten.save(QString(MIRELO_TEST_OUTPUT) + "/notification-badge-ten.png");

    // Signed in, the bell marks every notification read on the service.
    mirelo::test::HttpsTestServer service([](const mirelo::test::HttpRequest&) {
        return mirelo::test::HttpResponse{200, "application/json", "{}"};
    });
    // The service's address is set before the click so that the request goes to the local server,
    // which answers everything with status 200 and an empty object.
    GetApplicationState()->mireloBaseUrl = service.url("").toStdString();
    // The first click is made signed out: it opens the dialog but must send nothing. Only one
    // request is expected after both clicks, so a request from this one would be counted and fail
    // the test.
    window->on_pushButton_notifications_clicked();
    EXPECT_TRUE(window->mireloNotificationsDialog->isVisible());
    MireloInstance()->authToken = "token";
    window->on_pushButton_notifications_clicked();
    // The request leaves asynchronously, so the test waits up to five seconds for it before
    // reading the method and path.
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !service.requests().isEmpty(); }, 5000));
    EXPECT_EQ(1, service.requests().size());
    EXPECT_EQ("PUT /API/users-notifications/v1/notifications/all/read/",
              service.requests()[0].method + " " + service.requests()[0].path);
}

// Identity confirmation of share guests.

//! Answers the next identity box with a text (or cancels it) and tells its heading.
void answerIdentity(std::optional<QString> text, QString* heading, QString* suggested) {
    // The pointers are copied into the step and written when the dialog shows, so the strings
    // behind them must live until then. The heading is the first label found in the dialog; a
    // label added before it would be taken instead.
    SessionWindow::whenShown<TextEntryDialog>([=](TextEntryDialog& dialog) {
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        *heading = labels.value(0)->text();
        // The offered text is read before the answer replaces it.
        auto* edit = dialog.findChild<QLineEdit*>();
        *suggested = edit->text();
        if (!text) {
            dialog.reject();
            return;
        }
        edit->setText(*text);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

//! The headings and the offered texts of the identity prompts answered in turn by
//! `answerIdentities`.
struct IdentityPrompts {
    // Both lists grow together, one entry for each prompt, so the same index in each belongs to
    // the same prompt.
    QStringList headings;
    QStringList suggested;
};

//! Answers the next identity prompts in turn, one answer each (none: cancel).
void answerIdentities(std::vector<std::optional<QString>> answers,
                      std::shared_ptr<IdentityPrompts> seen) {
    // Ends the recursion: with no answer left, no further watcher is started.
    if (answers.empty()) {
        return;
    }
    // The shared pointer is copied into each watcher, so the lists live as long as any watcher may
    // still write to them.
    SessionWindow::whenShown<TextEntryDialog>([=](TextEntryDialog& dialog) {
        seen->headings << dialog.findChildren<QLabel*>().value(0)->text();
        auto* edit = dialog.findChild<QLineEdit*>();
        seen->suggested << edit->text();
        std::vector<std::optional<QString>> rest(answers.begin() + 1, answers.end());
        // The next watcher is started before this prompt is closed, because the window may open
        // its next prompt straight from that close, without returning to the test. It cannot catch
        // the present dialog: its first tick needs the event loop, and by then this dialog has
        // been rejected or accepted.
        answerIdentities(rest, seen);
        if (!answers.front()) {
            dialog.reject();
            return;
        }
        edit->setText(*answers.front());
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

TEST_F(SessionWindow, TheIdentityPromptAsksAgainUntilAnAddressOrCancel) {
    struct Case {
        const char* what;
        std::string storedName;
        std::vector<std::optional<QString>> answers;
        // Expected.
        QStringList suggested; // offered by each prompt in turn
        std::string storedAfter;
        int refusals;
    };
    const Case cases[] = {
        {"a guest name is not offered",
         "Guest1",
         {QString("ann@example.com")},
         {""},
         "ann@example.com",
         0},
        {"refused, then an address",
         "Guest1",
         {QString("Guest1"), QString("anna"), QString("ann@example.com")},
         {"", "Guest1", "anna"},
         "ann@example.com",
         2},
        {"refused, then cancelled",
         "bo@example.com",
         {QString("bo at example"), std::nullopt},
         {"bo@example.com", "bo at example"},
         "bo@example.com",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplicationState* state = GetApplicationState();
        state->mireloShareURLUser = c.storedName;
        // Set again for every row, since a confirmed row clears it.
        MireloInstance()->identityConfirmationRequired = true;
        boxes->shown.clear();
        auto seen = std::make_shared<IdentityPrompts>();
        answerIdentities(c.answers, seen);
        // Returns only when the last prompt is closed, so the results can be compared straight
        // afterwards without waiting.
        window->ShowIdentityConfirmationBox(2);
        EXPECT_EQ(c.suggested, seen->suggested);
        EXPECT_EQ(c.storedAfter, state->mireloShareURLUser);
        EXPECT_EQ(c.refusals, static_cast<int>(boxes->shown.size()));
        // Confirmed exactly when the last answer is a text: the rows are made so that a final text
        // is a valid address and anything else ends with a Cancel.
        EXPECT_EQ(MireloInstance()->identityConfirmationRequired, !c.answers.back().has_value());
    }
}

// The heading depends on two things: the reason picks its end (0 annotate, 1 comment, 2 join sync,
// and 7 also reads as join sync), and the stored name picks its start, which asks to confirm when
// an address is already known and to identify when it is only "Guest".
TEST_F(SessionWindow, IdentityHeadingsAndAddresses) {
    struct Case {
        int reason;
        std::string storedName;
        std::optional<QString> answer;
        // Expected.
        QString heading;
        std::string storedAfter;
        // True only where a box tells that the text is no address. A Cancel stores nothing either,
        // but it is not refused and shows no box.
        bool refused = false;
    };
    const Case cases[] = {
        {0, "Guest", QString("anna@example.com"), "Please identify yourself to annotate",
         "anna@example.com"},
        {1, "Guest", QString("anna@example.com"), "Please identify yourself to comment",
         "anna@example.com"},
        {2, "Guest", QString("anna@example.com"), "Please identify yourself to join sync",
         "anna@example.com"},
        {7, "bo@example.com", QString(" Bo.Lind@Example.COM "),
         "Please confirm your identify to join sync", "Bo.Lind@Example.COM"},
        {0, "bo@example.com", QString("x@y.io"), "Please confirm your identify to annotate",
         "x@y.io"},
        {1, "bo@example.com", QString("x@y.io"), "Please confirm your identify to comment",
         "x@y.io"},
        // Words around an address would go into the review sync's address as the name.
        {2, "Guest", QString("mail me at anna@example.com please"),
         "Please identify yourself to join sync", "Guest", true},
        {2, "Guest", QString("anna"), "Please identify yourself to join sync", "Guest", true},
        {2, "Guest", std::nullopt, "Please identify yourself to join sync", "Guest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading.toStdString() + " " + c.answer.value_or("(cancel)").toStdString());
        ApplicationState* state = GetApplicationState();
        state->mireloShareURLUser = c.storedName;
        MireloInstance()->identityConfirmationRequired = true;
        boxes->shown.clear();
        // A refused answer is asked again: that prompt is cancelled.
        auto seen = std::make_shared<IdentityPrompts>();
        // A refused row needs a second answer, an empty one, because the window prompts again
        // after the refusal; without it that prompt would stay open and the call would not return.
        std::vector<std::optional<QString>> answers{c.answer};
        if (c.refused) {
            answers.push_back(std::nullopt);
        }
        answerIdentities(answers, seen);
        window->ShowIdentityConfirmationBox(c.reason);
        // The number of prompts must equal the number of answers, which shows that a valid address
        // or a Cancel is asked only once and a refusal exactly once more.
        ASSERT_EQ(static_cast<qsizetype>(answers.size()), seen->headings.size());
        EXPECT_EQ(seen->headings.value(0), c.heading);
        EXPECT_EQ(seen->suggested.value(0),
                  c.storedName == "Guest" ? "" : QString::fromStdString(c.storedName));
        EXPECT_EQ(state->mireloShareURLUser, c.storedAfter);
        // A cancelled row has no answer and a refused row ends in a Cancel; in both the
        // confirmation stays required for the next attempt.
        const bool confirmed = c.answer && !c.refused;
        EXPECT_EQ(MireloInstance()->identityConfirmationRequired, !confirmed);
        EXPECT_EQ(boxes->shown, c.refused ? std::vector<std::string>{"Invalid Email Address / "
                                                                     "Please use a valid email "
                                                                     "address"}
                                          : std::vector<std::string>{});
    }
}

TEST_F(SessionWindow, TheViewerAndTheCommentsAskThroughTheWindow) {
    QString heading;
    QString suggested;
    // Planted before the call because the prompt blocks it. The call goes through the free
    // function, which is given no window, so the heading being filled in shows that the request
    // reached this one.
    answerIdentity(std::nullopt, &heading, &suggested);
    viewerlinks::ShowIdentityConfirmationBox(1);
    EXPECT_EQ(heading, "Please identify yourself to comment");
}

// Follows one guest through the sync button: asked for an address, connected again under it,
// joined when that connection stands, then leaving, joining, dropping and coming back. The steps
// build on each other's state and cannot be reordered.
TEST_F(SessionWindow, SyncButtonAsksWhoTheGuestIsAndJoinsOnReconnection) {
    Reviziz* review = GetReviziz();
    // Nothing while not connected.
    window->on_pushButton_sync_clicked();
    EXPECT_FALSE(review->inSync);

    review->connected = true;
    // No real connection exists here: the flag and the record are written by hand, so that the
    // button has a server to connect to again after the name has changed.
    review->connectSession.protocol = "ws";
    review->connectSession.serverAddress = "127.0.0.1:9/sync/sessions/r1";
    MireloInstance()->shareAuthToken = "share-token";
    MireloInstance()->identityConfirmationRequired = true;
    QString heading;
    QString suggested;
    answerIdentity(QString("anna@example.com"), &heading, &suggested);
    window->on_pushButton_sync_clicked();
    EXPECT_EQ(heading, "Please identify yourself to join sync");
    EXPECT_FALSE(MireloInstance()->identityConfirmationRequired);
    // Reconnected with the new name, joining once the connection stands.
    EXPECT_FALSE(review->inSync);
    // Not in sync yet, but the wish to join is kept in the record for the moment the new
    // connection stands. Joining at once would go out over the connection made under the old name.
    EXPECT_TRUE(review->connectSession.joinSyncOnConnect);
    EXPECT_NE(GetVexaController()->connectUrl.find("user_id=guest_anna%40example.com"),
              std::string::npos)
        << GetVexaController()->connectUrl;

    // The new socket stands: the player joins, and the bar says so.
    review->OnConnectionCallback();
    // The callback is called by hand in place of the transport, since nothing answers the
    // connection in this fixture. It is what turns the kept wish into being in sync.
    EXPECT_TRUE(review->inSync);
    EXPECT_EQ("Leave Sync", ui()->pushButton_sync->text());
    // The window itself is not shown in this test, so isVisible would be false in any case;
    // isVisibleTo asks whether the button would show if the window did.
    EXPECT_TRUE(ui()->pushButton_sync->isVisibleTo(window.get()));

    // Confirmed: the button joins and leaves at once, and reads as the state is.
    window->on_pushButton_sync_clicked();
    EXPECT_FALSE(review->inSync);
    EXPECT_EQ("Sync", ui()->pushButton_sync->text());
    window->on_pushButton_sync_clicked();
    EXPECT_TRUE(review->inSync);
    EXPECT_EQ("Leave Sync", ui()->pushButton_sync->text());
    // A drop (the transport's disconnect) and the reconnect after the box, not following:
    // the bar follows.
    review->Reset();
    // Losing the connection takes the button away altogether, since there is nothing to join until
    // a connection stands again.
    EXPECT_FALSE(ui()->pushButton_sync->isVisibleTo(window.get()));
    VexaConnectSession again = review->connectSession;
    // The false asks for a connection without joining, so after the callback the button is back
    // but reads "Sync", although the player was in sync before the drop.
    review->ConnectToServer(again, false);
    review->OnConnectionCallback();
    EXPECT_TRUE(ui()->pushButton_sync->isVisibleTo(window.get()));
    EXPECT_EQ("Sync", ui()->pushButton_sync->text());
}

// Leave, close and become owner.

TEST_F(SessionWindow, LeaveOrCloseReturnMatrix) {
    // `closing` tells whether the whole window is being closed. The question with three choices
    // appears only for a host, with other active users, while the window closes; every other host
    // row gets the plain question about closing the session, and a guest the one about leaving.
    struct Case {
        const char* name;
        bool inSession = true;
        bool host = false;
        bool closing = true;
        int activeUsers = 0;
        // Replies to the plain questions, true for OK.
        std::deque<bool> answers;
        // Replies to the question with several buttons: 0 closes the session, 1 leaves it, 2
        // cancels. Closing the box itself gives -1, which is treated as leaving.
        std::deque<int> choices;
        // Expected.
        bool result = true;
        std::vector<std::string> asked;
        // Still true after a close is confirmed: the close is only sent as a command, and this
        // call does not leave the session by itself. Leaving, in contrast, ends it at once and
        // sends no close.
        bool stillInSession = false;
        bool closeSent = false;
    };
    const std::string leave =
        "Leave Session / Are you sure you want to leave this synchronised session?";
    const std::string close =
        "Close Session / Are you sure you want to close this session? Any actions performed by "
        "other participants in this session will not be seen by anybody else.";
    const std::string closeOrLeave = "Do you want to close or leave this session?";
    const Case cases[] = {
        {.name = "not in a session", .inSession = false},
        {.name = "guest, OK", .answers = {true}, .asked = {leave}},
        {.name = "guest, Cancel",
         .answers = {false},
         .result = false,
         .asked = {leave},
         .stillInSession = true},
        {.name = "host with others, Close Session",
         .host = true,
         .activeUsers = 1,
         .choices = {0},
         .asked = {closeOrLeave},
         .stillInSession = true,
         .closeSent = true},
        {.name = "host with others, Leave Session",
         .host = true,
         .activeUsers = 1,
         .choices = {1},
         .asked = {closeOrLeave}},
        {.name = "host with others, box closed",
         .host = true,
         .activeUsers = 1,
         .choices = {-1},
         .asked = {closeOrLeave}},
        {.name = "host with others, Cancel",
         .host = true,
         .activeUsers = 1,
         .choices = {2},
         .result = false,
         .asked = {closeOrLeave},
         .stillInSession = true},
        {.name = "host alone, OK",
         .host = true,
         .answers = {true},
         .asked = {close},
         .stillInSession = true,
         .closeSent = true},
        {.name = "host alone, Cancel",
         .host = true,
         .answers = {false},
         .result = false,
         .asked = {close},
         .stillInSession = true},
        {.name = "host with others, window not closing",
         .host = true,
         .closing = false,
         .activeUsers = 1,
         .answers = {true},
         .asked = {close},
         .stillInSession = true,
         .closeSent = true},
    };
    ASSERT_TRUE(keepConnectsUnanswered());
    // Each row calls the method once and checks the return value, the question, the session flag
    // and the commands sent. A true return lets the caller go on, as it also does when there is no
    // session at all; only the Cancel rows return false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetVexaController()->CloseConnection();
        ResetVexaForTests();
        TheUserList()->ClearForTests();
        for (int i = 0; i < c.activeUsers; ++i) {
            TheUserList()->AddUser("u" + std::to_string(i), "user", "#ffffff", "", false, false);
        }
        // This user's last flag is true, and every row has one. The "host alone" rows still expect
        // the plain question, so such a user must not count among the others.
        TheUserList()->AddUser("gone", "user", "#ffffff", "", false, true);
        Vexa* vexa = GetVexa();
        vexa->inSession = c.inSession;
        vexa->owner = c.host;
        // Set after the reset, which would otherwise put a fresh session in its place.
        vexa->helper->sessionKey = "ABC-DEF";
        window->closing = c.closing;
        boxes->asked.clear();
        boxes->answers = c.answers;
        boxes->choices = c.choices;
        // Created anew for each row and only after the setup, so it holds just the commands sent
        // by the call below.
        VexaSentRecorder sent;
        EXPECT_EQ(window->LeaveSyncSessionWithConfirmation(), c.result);
        EXPECT_EQ(boxes->asked, c.asked);
        EXPECT_EQ(vexa->inSession, c.stillInSession);
        const std::vector<std::string> commands = sent.commands();
        // Counts the command rather than looking for it, so a close sent twice fails as well.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "SvrCloseSession"),
                  c.closeSent ? 1 : 0);
    }
    window->closing = false;
}

// The checks come one before the other: being offline is told first, then being an owner already,
// and only a guest inside a session gets the question for the account.
TEST_F(SessionWindow, BecomeOwnerBoxes) {
    const std::string offline = "Error becoming a session owner / You are currently offline.";
    window->on_actionBecomeSessionOwner_triggered();
    EXPECT_EQ(boxes->shown, std::vector<std::string>{offline});

    boxes->shown.clear();
    GetVexa()->inSession = true;
    GetVexa()->owner = true;
    window->on_actionBecomeSessionOwner_triggered();
    EXPECT_EQ(boxes->shown, std::vector<std::string>{"Error becoming a session owner / You are "
                                                     "already an owner of this session."});

    // A guest is asked for the account, pre-filled from the settings.
    boxes->shown.clear();
    GetVexa()->owner = false;
    GetApplicationState()->korvalaLoginName = "stored";
    GetApplicationState()->korvalaLoginPswd = "storedpw";
    QString message;
    QString user;
    // The name offered is read and the password cleared, then true stands for OK. The stored
    // password was filled in beforehand, so the refusal that follows shows that the text left in
    // the dialog counts, not the settings.
    UsernamePasswordDialog::answerForTests = [&](UsernamePasswordDialog& dialog) {
        message = dialog.messageLabel()->text();
        user = dialog.userEdit()->text();
        dialog.passwordEdit()->clear();
        return true;
    };
    window->on_actionBecomeSessionOwner_triggered();
    EXPECT_EQ(message,
              "To become an owner of this session please enter your username and password.");
    EXPECT_EQ(user, "stored");
    EXPECT_EQ(boxes->shown, std::vector<std::string>{"Error becoming a session owner / Invalid "
                                                     "username or password."});
    boxes->shown.clear();
    // False stands for Cancel, which ends the matter without any box.
    UsernamePasswordDialog::answerForTests = [](UsernamePasswordDialog&) { return false; };
    window->on_actionBecomeSessionOwner_triggered();
    EXPECT_TRUE(boxes->shown.empty());
}

// A guest who gives an account is checked by the sync service's web API: its answer alone
// makes the owner.
TEST_F(SessionWindow, BecomeOwnerAsksTheWebApi) {
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    // The test authority is named in the environment before the certificates are installed, and
    // the stub is given the same set of certificates, so the window's HTTPS requests to it can be
    // verified.
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    // The stub's handler holds a reference to this, so changing it in the loop changes the next
    // reply. The body says "ok" for both codes, which shows that the status code decides and not
    // the text.
    int status = 403;
    mirelo::test::HttpsTestServer stub(certificates, [&status](const mirelo::test::HttpRequest&) {
        return mirelo::test::HttpResponse{status, "application/json", R"({"status":"ok"})"};
    });
    ASSERT_TRUE(stub.listening());
    ApplicationState* state = GetApplicationState();
    // The web API is answered by the stub here, not by the silent proxy.
    state->useProxy = false;
    // SetUp has already sent the window to the silent proxy, so the changed setting is applied
    // once more before any request is made.
    window->SetupProxyServerSupport();
    state->useAltWebServer = true;
    state->altWebServer = QString("https://vexa.localhost:%1").arg(stub.port()).toStdString();
    Vexa* vexa = GetVexa();
    vexa->inSession = true;
    vexa->owner = false;
    vexa->helper->sessionKey = "ABC-DEF";
    UsernamePasswordDialog::answerForTests = [](UsernamePasswordDialog& dialog) {
        dialog.userEdit()->setText("ann");
        dialog.passwordEdit()->setText("p&ss=w");
        return true;
    };
    QAction* leave = window->menuAction("actionClose_Sync_Review");
    ASSERT_NE(leave, nullptr);
    // Kept so that the refused row can expect the menu text unchanged, whatever it was.
    const QString leaveText = leave->text();
    // The refusal has to come first: it leaves the user a guest, so the second row can ask again.
    // The other way round the second row would be answered with "already an owner" and no request.
    const struct {
        int status;
        bool owner;
        std::string box;
        QString leaveText;
    } rows[] = {
        {403, false,
         "Error becoming a session owner / The username or password is not valid for this "
         "session",
         leaveText},
        {200, true, "Becoming a session owner / You have now become a session owner",
         "Close Sync Session"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        status = row.status;
        boxes->shown.clear();
        window->on_actionBecomeSessionOwner_triggered();
        // The reply arrives asynchronously, and the box is its last visible sign; the role and the
        // menu text are read only after it.
        ASSERT_TRUE(mirelo::test::waitUntil([this] { return !boxes->shown.empty(); }));
        EXPECT_EQ(boxes->shown, std::vector<std::string>{row.box});
        EXPECT_EQ(vexa->owner, row.owner);
        EXPECT_EQ(leave->text(), row.leaveText);
    }
    // One request for each row, so neither a refusal nor a success is followed by a second try.
    ASSERT_EQ(stub.requests().size(), 2);
    const mirelo::test::HttpRequest& request = stub.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.path.startsWith("/api/session/validateaccess/"));
    // The body splits into exactly three fields because the password's own & and = are encoded:
    // "p&ss=w" travels as "p%26ss%3Dw". Sent unencoded, it would break into further fields here.
    EXPECT_EQ(QString::fromLatin1(request.body).split('&'),
              (QStringList{"username=ann", "password=p%26ss%3Dw", "session_key=ABC-DEF"}));
    // Now the owner: asking again is answered at once, without the web API.
    boxes->shown.clear();
    window->on_actionBecomeSessionOwner_triggered();
    EXPECT_EQ(boxes->shown, std::vector<std::string>{"Error becoming a session owner / You are "
                                                     "already an owner of this session."});
    EXPECT_EQ(stub.requests().size(), 2);
    // The environment belongs to the whole process, so the variable is taken away again for the
    // tests that follow.
    qunsetenv("CA_BUNDLE");
}

TEST_F(SessionWindow, GuestPermissionsAndTheVolume) {
    ApplicationState* state = GetApplicationState();
    // The three values are read rather than assumed, since they come from the settings; each
    // trigger must then turn its value over, and the check mark in the menu has to agree.
    const bool control = state->GuestCanControl();
    const bool volume = state->GuestCanControlVolume();
    const bool exportEncrypted = state->GuestCanExportEncrpytedMedia();
    window->menuAction("actionGuests_can_control")->trigger();
    window->menuAction("actionGuests_can_control_volume")->trigger();
    window->menuAction("actionGuests_can_export_encrypted_media")->trigger();
    EXPECT_EQ(state->GuestCanControl(), !control);
    EXPECT_EQ(state->GuestCanControlVolume(), !volume);
    EXPECT_EQ(state->GuestCanExportEncrpytedMedia(), !exportEncrypted);
    EXPECT_EQ(window->menuAction("actionGuests_can_control")->isChecked(), !control);

    // A guest without the volume permission gets a muted volume control; the host never.
    struct Case {
        bool volumeAllowed;
        bool host;
        bool muted;
    };
    for (const Case c :
         {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        // The permission is set while outside a session, then the session and the role are put in
        // place, and the update call applies the combination. Only a guest without permission is
        // muted; the last row has no permission either but is the host.
        GetVexa()->inSession = false;
        state->SetGuestCanControlVolume(c.volumeAllowed);
        GetVexa()->inSession = true;
        GetVexa()->owner = c.host;
        window->updateUIForPersmissionChange();
        EXPECT_EQ(window->volumeWidget->isMuted(), c.muted) << c.volumeAllowed << c.host;
    }
}

// Three independent checks share this window: renaming the leave action, the key button outside a
// session, and the Flow log-out, which has to drop the session token.
TEST_F(SessionWindow, LeaveActionNameAndOfflineCopyKey) {
    QString closeText = "Close Sync Session";
    window->setLeaveCloseSyncMenuText(closeText);
    EXPECT_EQ(window->menuAction("actionClose_Sync_Review")->text(), "Close Sync Session");
    // Not connected, the key button opens the login dialog.
    window->on_toolButtonCopyKeyToClipboard_clicked();
    EXPECT_TRUE(window->loginDialog->isVisible());
    // The Flow log-out.
    ShotgunInstance()->sessionToken = "flow";
    window->on_actionLogout_triggered();
    EXPECT_TRUE(ShotgunInstance()->sessionToken.isEmpty());
}

// The Session menu's files.

QStringList recentMenuTexts(MainWindow& window) {
    // Gives the menu as a list that can be compared in one go, with "-" for a separator: one saved
    // file reads as its path, "-", "Clear Recent Sessions", and an empty list as the single text
    // "No Files".
    QStringList texts;
    for (QAction* action : window.ui->menuRecent_Sessions->actions()) {
        texts << (action->isSeparator() ? "-" : action->text());
    }
    return texts;
}

// One long story in which each step uses the files, the last used path and the recent list left by
// the steps before it, so a step cannot be moved or taken out on its own.
TEST_F(SessionWindow, SaveClearAndOpenSessions) {
    ApplicationState* state = GetApplicationState();
    EXPECT_EQ(recentMenuTexts(*window), QStringList{"No Files"});
    const QString home = QDir::homePath();
    QDir(home).mkpath("sessions");
    const QString review = home + "/sessions/review";
    QStringList askedCaptions;
    QStringList answer;
    // Every file dialog is recorded and answered with the present value of `answer`, so a step
    // only sets that variable first. An empty list stands for a cancelled dialog.
    KVFileDialog::answerForTests = [&](const QString& caption, const QString& filter) {
        askedCaptions << caption + " " + filter;
        return answer;
    };
    addItems(2);
    // A save that succeeds says so on the viewer; no box takes the keyboard.
    QStringList onScreen;
    GetServiceHooks().showOnScreenMessage = [&onScreen](const QString& text, int) {
        onScreen << text;
    };

    // A name without a suffix gets the session extension.
    answer = {review};
    window->on_actionSave_Session_triggered();
    EXPECT_EQ(askedCaptions, QStringList{"Save Session *.mvs"});
    EXPECT_TRUE(QFile::exists(review + ".mvs"));
    EXPECT_EQ(state->lastUsedSessionFilePath, (review + ".mvs").toStdString());
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(onScreen, QStringList{"Your session has been saved"});
    // A path inside the home folder is shown with "~" in its place. The separator and the entry
    // for clearing appear only once there is a file to clear.
    EXPECT_EQ(recentMenuTexts(*window),
              (QStringList{"~/sessions/review.mvs", "-", "Clear Recent Sessions"}));

    // The next save writes the same file without asking.
    window->on_actionSave_Session_triggered();
    // Still one dialog after two saves, so the second save used the path kept by the first.
    EXPECT_EQ(askedCaptions.size(), 1);

    // A suffix of any kind stays; a file that cannot be written says so and is not kept.
    answer = {home + "/sessions/notes.v2"};
    // "notes.v2" keeps its name and does not become "notes.v2.mvs".
    window->on_actionSave_Session_as_triggered();
    EXPECT_TRUE(QFile::exists(home + "/sessions/notes.v2"));
    boxes->shown.clear();
    // The folder in this path does not exist, so opening the file for writing fails. The last used
    // path must stay at notes.v2 afterwards, or the next plain save would go to the place that has
    // just failed.
    const QString unwritable = home + "/missing/folder/x.mvs";
    answer = {unwritable};
    window->on_actionSave_Session_as_triggered();
    // The absolute path and the system's reason.
    EXPECT_EQ(boxes->shown, std::vector<std::string>{"Saving Session / The session could not be "
                                                     "written to " +
                                                     unwritable.toStdString() +
                                                     ":\n\nNo such file or directory"});
    EXPECT_EQ(state->lastUsedSessionFilePath, (home + "/sessions/notes.v2").toStdString());

    // Clear Session empties the playlist and forgets the file; the next save asks again.
    boxes->answers = {true};
    window->on_actionClear_Session_triggered();
    EXPECT_EQ(boxes->asked,
              std::vector<std::string>{"Clear Session / Are you sure you want to clear this "
                                       "session? This will remove all your files from the "
                                       "current session."});
    EXPECT_TRUE(GetPlaylistController()->GetPlaylistOrder().empty());
    EXPECT_TRUE(state->lastUsedSessionFilePath.empty());
    // The playlist is empty now, so clearing again has nothing to confirm and asks nothing.
    boxes->asked.clear();
    window->on_actionClear_Session_triggered();
    EXPECT_TRUE(boxes->asked.empty());
    // The dialog is cancelled, but it has been asked for: the count of 4 is the first save, the
    // two saves under another name and this one. Had the path been kept by the clearing, it would
    // still be 3.
    answer = {};
    window->on_actionSave_Session_triggered();
    EXPECT_EQ(askedCaptions.size(), 4);

    // Opening several files loads each; the last becomes the one saved to.
    QFile::copy(review + ".mvs", home + "/sessions/second.mvs");
    // Both files are loaded in the order given, so the second is the one a later save writes to.
    answer = {review + ".mvs", home + "/sessions/second.mvs"};
    window->on_actionOpen_session_triggered();
    EXPECT_EQ(askedCaptions.last(), "Load Session *.mvs;;*.*");
    EXPECT_EQ(state->lastUsedSessionFilePath, (home + "/sessions/second.mvs").toStdString());
    EXPECT_TRUE(window->getSidebar()->GetMireloBrowserWidget()->LocalFilesViewShown());
    // The list keeps the order in which files were first used: loading review.mvs again does not
    // move it, second.mvs is added at the end, and x.mvs is missing because its save failed.
    EXPECT_EQ(recentMenuTexts(*window),
              (QStringList{"~/sessions/review.mvs", "~/sessions/notes.v2", "~/sessions/second.mvs",
                           "-", "Clear Recent Sessions"}));
}

// A path becomes the current session only after its file has loaded. If it were kept on failure,
// the next save would write a session over a file that is something else, here a text file with
// notes.
TEST_F(SessionWindow, AFileThatDoesNotOpenIsNeitherKeptNorWrittenOver) {
    ApplicationState* state = GetApplicationState();
    const QString home = QDir::homePath();
    const QString text = home + "/shot notes.txt";
    const QByteArray notes = "Shot 12: grade warmer.\nShot 14: trim the tail.\n";
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(notes);
    file.close();
    // Opening for writing creates the file, and the temporary object closes it at the end of the
    // statement, which leaves a file of zero bytes.
    QFile(home + "/empty.mvs").open(QIODevice::WriteOnly);
    QStringList askedCaptions;
    QStringList answer;
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        askedCaptions << caption;
        return answer;
    };
    addItems(1);

    // Each row fails at a different stage: a file with other content, one with no content and one
    // that does not exist. The reason shown has to tell them apart.
    const struct {
        QString path;
        std::string why;
    } rows[] = {
        {text, "it is not a session file (illegal value)"},
        {home + "/empty.mvs", "the file is empty"},
        {home + "/gone.mvs", "No such file or directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        boxes->shown.clear();
        answer = {row.path};
        window->on_actionOpen_session_triggered();
        EXPECT_EQ(boxes->shown,
                  std::vector<std::string>{"Load Session / Could not open the session '" +
                                           row.path.toStdString() + "': " + row.why});
        // A failed load must leave no trace in any of three places: the last used path, the recent
        // list and the sidebar, which does not change to the local files.
        EXPECT_TRUE(state->lastUsedSessionFilePath.empty());
        EXPECT_EQ(recentMenuTexts(*window), QStringList{"No Files"});
        EXPECT_FALSE(window->getSidebar()->GetMireloBrowserWidget()->LocalFilesViewShown());
    }

    // Save asks for a name (here refused) and leaves the text file as it was.
    askedCaptions.clear();
    answer = {};
    window->on_actionSave_Session_triggered();
    // A dialog asking for a name shows that no current file is kept; a save that wrote to the last
    // path tried would ask nothing.
    EXPECT_EQ(askedCaptions, QStringList{"Save Session"});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte with what was written at the start, after all the failed loads and
    // the cancelled save.
    EXPECT_EQ(file.readAll(), notes);
    file.close();

    // The same through the recent list: an entry that no longer loads is not made current.
    std::string recent = text.toStdString();
    // Put into the list directly, since a failed load does not enter it. The menu is rebuilt by
    // hand so that the entry exists before it is triggered.
    state->AddRecentSessionFile(recent);
    window->RebuildRecentSessionFilesMenu();
    QAction* entry = window->ui->menuRecent_Sessions->actions().value(0);
    ASSERT_NE(entry, nullptr);
    // The action's data holds the full path, while its text may be shortened with "~"; the data is
    // the one to compare with a path.
    ASSERT_EQ(entry->data().toString(), text);
    boxes->shown.clear();
    entry->trigger();
    EXPECT_EQ(boxes->shown, std::vector<std::string>{"Load Session / Could not open the session '" +
                                                     recent + "': " + rows[0].why});
    EXPECT_TRUE(state->lastUsedSessionFilePath.empty());
    EXPECT_FALSE(window->getSidebar()->GetMireloBrowserWidget()->LocalFilesViewShown());
}

TEST_F(SessionWindow, RecentSessionsList) {
    ApplicationState* state = GetApplicationState();
    const QString home = QDir::homePath();
    // Nine files go into a list that holds eight, so s1, the oldest, drops out and s2 to s9
    // remain. None of them exists on disk, which the questions further down rely on.
    for (int i = 1; i <= 9; ++i) {
        state->SetLastUsedSessionFilePath(QString("/elsewhere/s%1.mvs").arg(i).toStdString());
    }
    // The newest eight, oldest first; paths outside the home folder show whole.
    QStringList expected;
    for (int i = 2; i <= 9; ++i) {
        expected << QString("/elsewhere/s%1.mvs").arg(i);
    }
    // Only the first eight entries are compared, which leaves out the separator and the entry for
    // clearing the list.
    EXPECT_EQ(recentMenuTexts(*window).mid(0, 8), expected);
    // Using a file that is already listed neither moves nor repeats it: s3 stays second.
    state->SetLastUsedSessionFilePath("/elsewhere/s3.mvs");
    EXPECT_EQ(recentMenuTexts(*window).mid(0, 8), expected);

    // A missing file asks; "No" keeps it, "Yes" removes it.
    QAction* first = window->ui->menuRecent_Sessions->actions().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->data().toString(), "/elsewhere/s2.mvs");
    boxes->answers = {false};
    first->trigger();
    EXPECT_EQ(boxes->asked,
              std::vector<std::string>{"Could not open file / Either the file does not exist or "
                                       "you do not have the permissions to open it.\n\nRemove "
                                       "file from recent files?"});
    EXPECT_EQ(recentMenuTexts(*window).value(0), "/elsewhere/s2.mvs");
    boxes->answers = {true};
    // The entry is looked up again instead of using `first`, because the menu may have been
    // rebuilt since, with new actions in place of the old ones.
    window->ui->menuRecent_Sessions->actions().value(0)->trigger();
    EXPECT_EQ(recentMenuTexts(*window).value(0), "/elsewhere/s3.mvs");
    EXPECT_FALSE(window->getSidebar()->GetMireloBrowserWidget()->LocalFilesViewShown());

    // An existing file loads.
    const QString file = home + "/here.mvs";
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    // An empty object is enough for a session file to load; a file with no bytes at all would be
    // refused as empty.
    written.write("{}");
    written.close();
    state->SetLastUsedSessionFilePath(file.toStdString());
    QAction* here = nullptr;
    for (QAction* action : window->ui->menuRecent_Sessions->actions()) {
        if (action->text() == "~/here.mvs") {
            here = action;
        }
    }
    ASSERT_NE(here, nullptr);
    // Listing the file has also set this path. It is cleared so that the check below can pass only
    // if triggering the entry sets it again.
    state->lastUsedSessionFilePath.clear();
    here->trigger();
    EXPECT_EQ(state->lastUsedSessionFilePath, file.toStdString());
    EXPECT_TRUE(window->getSidebar()->GetMireloBrowserWidget()->LocalFilesViewShown());

    // "Clear Recent Sessions".
    window->ui->menuRecent_Sessions->actions().last()->trigger();
    EXPECT_EQ(recentMenuTexts(*window), QStringList{"No Files"});
    // "No Files" only fills the empty menu, so it must be disabled and cannot be triggered like an
    // entry.
    EXPECT_FALSE(window->ui->menuRecent_Sessions->actions().value(0)->isEnabled());
}

TEST_F(SessionWindow, ASessionOfAnyNameStaysInTheRecentListAndOpensFromIt) {
    ApplicationState* state = GetApplicationState();
    // Paths are handled as bytes here, because a name may hold a byte such as 0xff that is not
    // UTF-8 and would be lost on the way through a QString. In the second name the literal is
    // split after \xa9, as the "a" that follows would otherwise be read as another hex digit.
    const std::string home = localpath::bytes(QDir::homePath());
    // Plain ASCII, valid UTF-8 beyond it, and a byte that is not UTF-8.
    for (const std::string name : {std::string("plain.mvs"),
                                   std::string("s\xc3\xa9"
                                               "ance \xe7\x89\x87.mvs"),
                                   std::string("clip\xff.mvs")}) {
        SCOPED_TRACE(name);
        const std::string path = home + "/" + name;
        // The stream takes the bytes of the path as they are, and the temporary closes the file at
        // the end of the statement, before anything tries to load it.
        std::ofstream(path, std::ios::binary) << "{}";
        state->ClearRecentSessionFiles();
        state->SetLastUsedSessionFilePath(path);
        // Saved while the list holds the path, then cleared in memory and loaded again, so an
        // entry found afterwards can only have come from the stored preferences.
        state->SavePreferences();
        // Read back as the next start reads it.
        state->ClearRecentSessionFiles();
        state->LoadUserPreferences();
        QAction* entry = nullptr;
        for (QAction* action : window->ui->menuRecent_Sessions->actions()) {
            // The menu shows the name turned into readable text, so the search uses the same
            // conversion. That text need not lead back to the file, which is why the check at the
            // end compares the path's bytes.
            if (action->text() == "~/" + localpath::text(name)) {
                entry = action;
            }
        }
        ASSERT_NE(entry, nullptr) << recentMenuTexts(*window).join(", ").toStdString();
        // Cleared so that the final comparison depends on the entry opening its file, not on the
        // path set earlier in this round.
        state->lastUsedSessionFilePath.clear();
        boxes->asked.clear();
        boxes->shown.clear();
        entry->trigger();
        EXPECT_TRUE(boxes->asked.empty());
        EXPECT_TRUE(boxes->shown.empty());
        EXPECT_EQ(path, state->lastUsedSessionFilePath);
    }
}

} // namespace mainwindowsessiontest

#include "mainwindowsessiontest.moc"
