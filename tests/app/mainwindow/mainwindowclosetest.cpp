/*
 * Drives a real MainWindow through closing, restarting and destruction, and checks what it asks,
 * saves, sends and stops. The fixture swaps the question, message and three-button hooks for
 * scripted queues: what the window asks lands in asked, and the reply is popped from answers or
 * choices. Services are global, so they are reset around each test and again between the rows of
 * the close matrix. A row first builds the program's state, then loads the replies, then closes or
 * restarts the window, and only then compares. Other tests let the real message box come up, or
 * look at closing order, the destructor and the auto-save fallback.
 */
#include "app/mainwindow/mainwindow.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/workrecord.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikmessagebox.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/uploadcontroller.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/app/support/logrecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/app/session/vexasentrecorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// The close question is titled after the program: here the test program.
const std::string closeTitle = "Closing";
// Compared whole with what the hook receives; only the close question has a program name cut off
// before it is compared.
const std::string saveTitle = "Save the drawings and playlist in this session?";
const std::string leaveTitle = "Leave Session";
const std::string hostCloseTitle = "Close Session";
const std::string closeOrLeaveTitle = "Do you want to close or leave this session?";
// The host's three answers, by position; -1 closes the box without a button.
constexpr int closeSessionAnswer = 0;
constexpr int leaveSessionAnswer = 1;
constexpr int cancelAnswer = 2;
// Also what the scripted box returns once choices has run out, so an unexpected extra question
// behaves like a box dismissed without a button.
constexpr int boxClosed = -1;

//! One row of the close matrix: the work in the program, the answers given, what must follow.
struct CloseCase {
    // Rows name only the fields that differ from these defaults, in declaration order as
    // designated initializers demand. A row with nothing but a name is an empty program outside a
    // session that must close without a question.
    const char* name;
    int localItems = 0;
    int assetItems = 0;
    // One square placed on the first item, so a row that sets this needs at least one local or
    // asset item as well.
    bool drawing = false;
    bool unpostedDrawings = false;
    bool confirm = true;
    bool inSession = false;
    bool host = false;
    //! Other participants of the session, and how many of them are marked inactive.
    int participants = 0;
    int inactiveParticipants = 0;
    // The session is saved and the file then deleted before the close, so saved stays false unless
    // the close itself writes the file again.
    bool savedJustBefore = false;
    //! The session file the save writes: "" none yet (the save asks for one, and the file
    //! dialog is cancelled), "unwritable" one in a folder that does not exist.
    std::string sessionFileKind = "usual";
    bool restart = false;
    // Consumed from the front, one for each yes/no question. The row fails when any is left over,
    // so this list also fixes how many of these questions must be asked.
    std::vector<bool> answers;
    //! Answers to the host's three-button question.
    std::vector<int> choices;
    // Expected.
    bool closed = true;
    std::vector<std::string> asked;
    // Checked by whether the usual session file exists afterwards. A row with another file kind
    // therefore expects false here.
    bool saved = false;
    //! The session commands sent by the questions, then the transport's calls.
    std::vector<std::string> sent;
    //! The session is over here once the window has closed; false where the server ends it.
    bool sessionEndsHere = true;
};

// Holds the scripted replies and the record of what was asked. The hooks installed in SetUp
// capture this object, so TearDown has to take them out again before it goes away.
class MainWindowClose : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests close the last visible window again and again; by default Qt would then ask
        // the application to quit while there are still tests to run.
        QApplication::setQuitOnLastWindowClosed(false);
        // The window starts analytics and the update check: both go to a closed local port.
        GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
        GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
        GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
        ApplicationHooks& hooks = GetApplicationHooks();
        hooks.askQuestion = [this](const QString& title, const QString&, const QString&,
                                   const QString&) {
            // The close question's title ends with the program's name.
            const QString name = " " + QCoreApplication::applicationName();
            // With an application named "demo", the title "Closing demo" is recorded as "Closing".
            // A title without that ending is recorded unchanged, so one list can hold the close
            // question and the others.
            asked.push_back(title.endsWith(name) ? title.chopped(name.size()).toStdString()
                                                 : title.toStdString());
            // A question beyond the scripted ones is answered No instead of blocking on a dialog.
            // It has already been recorded, so the comparison with the expected list still exposes
            // it.
            if (answers.empty()) {
                return false;
            }
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        hooks.showMessage = [this](const QString& title, const QString&) {
            shown.push_back(title);
        };
        // Stands in for the host's box with its three buttons. It records into the same list as
        // the yes/no questions, which lets a row check the order across both kinds.
        MessageBoxes::tripleAnswerForTests = [this](const QString& title, const QStringList&,
                                                    const QString&) {
            asked.push_back(title.toStdString());
            if (choices.empty()) {
                return boxClosed;
            }
            const int choice = choices.front();
            choices.pop_front();
            return choice;
        };
        // Only the path is set here; no file is made. A file found there later was written by a
        // save.
        sessionFile = QString::fromStdString((dir / "session.mvs").string());
        resetServices();
    }

    // The hooks are cleared before the services are reset, so nothing done during the reset can
    // call into a fixture that is on its way out.
    void TearDown() override {
        GetApplicationHooks().askQuestion = nullptr;
        GetApplicationHooks().showMessage = nullptr;
        MessageBoxes::tripleAnswerForTests = nullptr;
        resetServices();
    }

    // Runs before and after a test and at the start of each matrix row, because these services are
    // globals that would carry items, drawings and session state from one case into the next.
    static void resetServices() {
        ResetVexaForTests();
        ResetDisplayStoreForTests();
        ResetPlaylistControllerForTests();
        DownloadController::instance.reset();
        UploadController::instance.reset();
        ResetVexaControllerForTests();
        TheUserList()->ClearForTests();
        // The application state object itself is kept, so the two values that earlier cases may
        // have changed are put back by hand: no digest from a previous save, and the close
        // confirmation on.
        GetApplicationState()->sessionDigest.clear();
        GetApplicationState()->showCloseConfirmation = true;
    }

    // Local items come first and asset items after them. addItems(1, 2) makes item0 without an
    // asset id, then item1 and item2 with "asset-1" and "asset-2". The media files are never
    // created; only their paths are used.
    void addItems(int local, int asset) {
        for (int i = 0; i < local + asset; ++i) {
            const std::string path = (dir / ("item" + std::to_string(i) + ".mov")).string();
            Movie* movie = GetPlaylistController()->NewMovie(path);
            if (i >= local) {
                movie->mireloAssetId = "asset-" + std::to_string(i);
            }
            // Keeps the id of the item made first, whichever kind it is. With no items the earlier
            // value stays, which is why addDrawing must come after a call that added one.
            firstItem = i == 0 ? movie->id : firstItem;
        }
    }

    void addDrawing() {
        // Handed to the display store as a raw pointer; the fixture keeps no copy and does not
        // delete it.
        auto* entry = new DisplayStoreEntrySquare;
        // The tests search the written session files for this id to tell whether the drawing was
        // saved.
        entry->id = "square-1";
        entry->movieId = firstItem;
        entry->frameNumber = 3;
        GetDisplayStore()->AddDisplayEntry(entry, false);
    }

    mirelo::test::TempDir dir;
    QString sessionFile;
    unsigned int firstItem = 0;
    // Titles in the order the questions came, from the yes/no hook and the three-button hook
    // together.
    std::vector<std::string> asked;
    std::deque<bool> answers;
    std::deque<int> choices;
    std::vector<QString> shown;
};

} // namespace

// Runs the whole close matrix in one test. A row's list of questions must match exactly in content
// and order, and the effects of closing must either all appear or all be absent.
TEST_F(MainWindowClose, QuestionsAndOutcomesFollowTheWorkInTheProgram) {
    const std::vector<CloseCase> cases = {
        {.name = "nothing to lose asks nothing"},
        {.name = "No to the close question keeps the window",
         .localItems = 1,
         .answers = {false},
         .closed = false,
         .asked = {closeTitle}},
        {.name = "unsaved local items: the save question, Yes saves",
         .localItems = 2,
         .answers = {true, true},
         .asked = {closeTitle, saveTitle},
         .saved = true},
        {.name = "Yes to the save question, then Cancel in the file dialog, keeps the window",
         .localItems = 1,
         .drawing = true,
         .sessionFileKind = "",
         .answers = {true, true},
         .closed = false,
         .asked = {closeTitle, saveTitle}},
        {.name = "a save that cannot be written keeps the window",
         .localItems = 1,
         .drawing = true,
         .sessionFileKind = "unwritable",
         .answers = {true, true},
         .closed = false,
         .asked = {closeTitle, saveTitle}},
        {.name = "No to the save question still closes",
         .localItems = 1,
         .drawing = true,
         .answers = {true, false},
         .asked = {closeTitle, saveTitle}},
        {.name = "saved just before: no save question",
         .localItems = 1,
         .drawing = true,
         .savedJustBefore = true,
         .answers = {true},
         .asked = {closeTitle}},
        {.name = "asset-service items only: no save question",
         .assetItems = 2,
         .answers = {true},
         .asked = {closeTitle}},
        {.name = "asset-service items with drawings still to post: the save question",
         .assetItems = 1,
         .drawing = true,
         .unpostedDrawings = true,
         .answers = {true, true},
         .asked = {closeTitle, saveTitle},
         .saved = true},
        {.name = "confirmation off asks nothing",
         .localItems = 1,
         .drawing = true,
         .confirm = false},
        {.name = "cancelled leave keeps the window",
         .localItems = 1,
         .inSession = true,
         .answers = {false},
         .closed = false,
         .asked = {leaveTitle}},
        {.name = "a confirmed leave replaces the close question",
         .localItems = 1,
         .inSession = true,
         .answers = {true, false},
         .asked = {leaveTitle, saveTitle},
         .sent = {"CloseConnection"}},
        {.name = "the host with others in the session may end it for everybody",
         .localItems = 1,
         .inSession = true,
         .host = true,
         .participants = 2,
         .answers = {false},
         .choices = {closeSessionAnswer},
         .asked = {closeOrLeaveTitle, saveTitle},
         .sent = {"SvrCloseSession"},
         .sessionEndsHere = false},
        {.name = "the host may leave the session to the others",
         .localItems = 1,
         .inSession = true,
         .host = true,
         .participants = 1,
         .answers = {false},
         .choices = {leaveSessionAnswer},
         .asked = {closeOrLeaveTitle, saveTitle},
         .sent = {"CloseConnection"}},
        {.name = "the host's cancel keeps the window and the session",
         .localItems = 1,
         .inSession = true,
         .host = true,
         .participants = 1,
         .choices = {cancelAnswer},
         .closed = false,
         .asked = {closeOrLeaveTitle}},
        {.name = "the host's question closed without an answer leaves the session",
         .inSession = true,
         .host = true,
         .participants = 1,
         .choices = {boxClosed},
         .asked = {closeOrLeaveTitle},
         .sent = {"CloseConnection"}},
        {.name = "a host alone in the session is asked only whether to close it",
         .inSession = true,
         .host = true,
         .participants = 1,
         .inactiveParticipants = 1,
         .answers = {true},
         .asked = {hostCloseTitle},
         .sent = {"SvrCloseSession"},
         .sessionEndsHere = false},
        {.name = "a host alone who cancels keeps the window",
         .inSession = true,
         .host = true,
         .answers = {false},
         .closed = false,
         .asked = {hostCloseTitle}},
        {.name = "a cancelled restart is no restart",
         .localItems = 1,
         .restart = true,
         .answers = {false},
         .closed = false,
         .asked = {closeTitle}},
        {.name = "a restart asks about drawings it would clear, also with confirmation off",
         .localItems = 1,
         .drawing = true,
         .confirm = false,
         .restart = true,
         .answers = {true},
         .asked = {saveTitle},
         .saved = true},
    };
    for (const CloseCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The previous row leaves a changed playlist, session and user list behind, and possibly
        // shut-down controllers, so a row starts from new services before its window is made.
        resetServices();
        // Lives for one row only, so its commands do not mix with those of the row before.
        VexaSentRecorder recorder;
        asked.clear();
        shown.clear();
        // A file saved by an earlier row would otherwise make this row look as if it had saved.
        QFile::remove(sessionFile);
        // The window reads the stored preferences as it is made: the case's settings follow.
        auto window = std::make_unique<MainWindow>();
        window->show();
        addItems(row.localItems, row.assetItems);
        if (row.drawing) {
            addDrawing();
        }
        // Set after the drawing has been added, so that the row's value is the one in force when
        // the window closes.
        GetDisplayStore()->hasMireloAnnotationsToSave = row.unpostedDrawings;
        GetApplicationState()->showCloseConfirmation = row.confirm;
        // The path decides how a save can end: the usual one succeeds, one below the missing
        // folder "gone" cannot be written, and an empty one makes the save ask for a file.
        GetApplicationState()->lastUsedSessionFilePath =
            row.sessionFileKind == "usual"        ? sessionFile.toStdString()
            : row.sessionFileKind == "unwritable" ? (dir / "gone" / "session.mvs").string()
                                                  : std::string();
        int fileDialogs = 0;
        // An empty list is what a cancelled file dialog gives. The lambda holds the row's local
        // counter by reference and so is taken out again before the row ends.
        KVFileDialog::answerForTests = [&](const QString&, const QString&) {
            ++fileDialogs;
            return QStringList();
        };
        // The session is only flagged, with no connection made. What the window would do to it is
        // read later from the recorder and from sessionEvents.
        GetVexa()->inSession = row.inSession;
        GetVexa()->owner = row.host;
        // The inactive users are the first ones added. With one participant and one inactive,
        // user0 is inactive and the host counts as alone, so the plain close question is expected
        // instead of the three-button one.
        for (int i = 0; i < row.participants; ++i) {
            TheUserList()->AddUser("user" + std::to_string(i), "Participant", "#00ff80", "", true,
                                   i < row.inactiveParticipants);
        }
        // The save marks the present work as saved. Deleting the file afterwards keeps that mark
        // but lets the later existence check show whether closing wrote it a second time.
        if (row.savedJustBefore) {
            ASSERT_TRUE(GetVexaController()->SaveSession(sessionFile.toStdString()));
            QFile::remove(sessionFile);
        }
        // Loaded after the preparations, right before the close, and by assign, so replies left
        // unused by a failed row do not shift the ones of this row.
        answers.assign(row.answers.begin(), row.answers.end());
        choices.assign(row.choices.begin(), row.choices.end());

        // Both ways go through the same questions, but a restart also asks about drawings when
        // confirmation is off, and it leaves a restart code and a session to reopen.
        if (row.restart) {
            window->RestartApplication();
        } else {
            window->close();
        }
        KVFileDialog::answerForTests = nullptr;
        EXPECT_EQ(row.asked, asked);
        // Only the row with an empty path may bring up the file dialog, and exactly once; for the
        // other rows the count must stay 0.
        EXPECT_EQ(row.sessionFileKind.empty() ? 1 : 0, fileDialogs);
        if (row.sessionFileKind == "unwritable") {
            EXPECT_EQ(std::vector<QString>{"Saving Session"}, shown) << "the failure is told";
        }
        // Keeping the window must also keep the work: the single square on frame 3 still counts as
        // one annotated frame.
        if (!row.closed) {
            EXPECT_EQ(row.drawing ? 1 : 0, GetDisplayStore()->NumberOfAnnotedFrames())
                << "the drawings stay";
        }
        EXPECT_TRUE(answers.empty()) << "every answer is used";
        EXPECT_TRUE(choices.empty()) << "every choice is used";
        // The commands sent, then what the session transport was asked to do.
        std::vector<std::string> sent = recorder.commands();
        // Commands are put before transport events whatever their real order was, so the expected
        // lists follow this grouping and not the time of sending.
        for (const std::string& event : GetVexaController()->sessionEvents) {
            sent.push_back(event);
        }
        // Only as many entries as the row expects are compared, so further traffic after them is
        // allowed. If fewer were sent, min keeps the iterator inside the list and the shorter
        // result fails the comparison. A row that expects nothing compares two empty lists here.
        EXPECT_EQ(row.sent, std::vector<std::string>(
                                sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                 sent.size(), row.sent.size()))));
        // Hiding the window, stopping its refresh, aborting the transfers and pausing the socket
        // belong together. A cancelled close that had already done one of them would leave a
        // visible window with dead services.
        EXPECT_EQ(row.closed, !window->isVisible());
        EXPECT_EQ(row.closed, window->closing);
        EXPECT_EQ(row.closed, window->uiRefreshStopped);
        EXPECT_EQ(row.closed, GetDownloadController()->abortedForShutdown);
        EXPECT_EQ(row.closed, GetUploadController()->abortedForShutdown);
        EXPECT_EQ(row.closed, GetVexaController()->socketPaused);
        EXPECT_EQ(row.saved, QFile::exists(sessionFile));
        // The restart code is set only when the restart goes through; a cancelled restart and a
        // plain close leave it at 0.
        EXPECT_EQ(row.restart && row.closed ? -666 : 0, window->restartCode);
        if (row.saved && row.drawing) {
            QFile file(sessionFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains("square-1")) << "the drawing is in the file";
        }
        // The drawings are gone from the store by now, yet the session kept for the new run must
        // still hold them, so it has to be written before they are cleared.
        if (row.restart && row.closed) {
            EXPECT_EQ(0, GetDisplayStore()->NumberOfAnnotedFrames()) << "cleared after asking";
            // The new run opens the session as it stood: the playlist and the drawings.
            QFile reopened(window->restartSession);
            ASSERT_TRUE(reopened.open(QIODevice::ReadOnly)) << window->restartSession.toStdString();
            EXPECT_EQ(row.drawing, reopened.readAll().contains("square-1"));
        }
        // Three outcomes are covered: a cancel keeps the session, leaving ends it here, and
        // "SvrCloseSession" leaves the flag set because the end comes from the server.
        if (row.inSession) {
            EXPECT_EQ(!row.closed || !row.sessionEndsHere, GetVexa()->inSession);
        }
        // Needed besides the comparison above, which looks at no entry when the row expects none.
        if (!row.closed) {
            EXPECT_TRUE(sent.empty()) << "a cancelled close tells the session nothing";
        }
    }
}

// Uses the real box instead of the scripted reply, to check its buttons, their order, the default
// button and what closing it without a button means.
TEST_F(MainWindowClose, TheHostsBoxOffersCloseLeaveAndCancelInThatOrder) {
    VexaSentRecorder sent;
    // Takes out the reply that SetUp installed, so that the window puts the real box on screen.
    MessageBoxes::tripleAnswerForTests = nullptr;
    GetVexa()->inSession = true;
    GetVexa()->owner = true;
    // One active guest is enough to get the three-button box; a host alone would be asked a plain
    // yes/no question.
    TheUserList()->AddUser("guest", "Guest", "#0f8", "", true, false);
    MainWindow window;
    window.show();
    // Filled in by the timer callback through a reference, so an instance has to outlive the close
    // call during which the box is answered.
    struct Seen {
        QStringList buttons;
        QString focused;
    };
    // Each box is looked at, and answered, once it is on screen: a button by its text or, when
    // none is given, by closing the box.
    // Other windows may come up meanwhile (the release notes of the start-up shot), so the box
    // is looked for among the visible windows until it is there.
    const auto visibleBox = []() -> TobrikMessageBox* {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<TobrikMessageBox*>(widget); box && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    };
    // Has to be called before window.close(), because that call does not return until the box is
    // answered. The timer keeps firing in the event loop that runs meanwhile, and its callback
    // inspects the box and answers it.
    const auto answerWith = [visibleBox](const QString& text, Seen& seen) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        // Shared with the callback, which counts the ticks that found no box. At 10 ms a tick the
        // wait ends after about ten seconds, and the assertion below then fails instead of polling
        // forever.
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, tries, visibleBox, text, &seen] {
            TobrikMessageBox* box = visibleBox();
            if (!box && ++*tries < 1000) {
                return;
            }
            // Stopped before the box is answered, so that a later tick cannot answer another one.
            // The timer has no parent and removes itself; deleteLater puts that off until its own
            // callback has returned.
            timer->stop();
            timer->deleteLater();
            ASSERT_NE(box, nullptr);
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                seen.buttons.push_back(button->text());
            }
            // The buttons in the order they are laid out, left to right.
            std::sort(seen.buttons.begin(), seen.buttons.end(),
                      [box](const QString& a, const QString& b) {
                          // Finds the button by its text and maps its corner into the box, since
                          // buttons may sit in different parent widgets and their own x values
                          // would not compare.
                          const auto x = [box](const QString& text) {
                              for (QPushButton* button : box->findChildren<QPushButton*>()) {
                                  if (button->text() == text) {
                                      return button->mapTo(box, QPoint()).x();
                                  }
                              }
                              // Not reached for the texts being sorted, which were all read from
                              // this same box.
                              return 0;
                          };
                          return x(a) < x(b);
                      });
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->isDefault()) {
                    seen.focused = button->text();
                }
            }
            QDir().mkpath(MIRELO_TEST_OUTPUT);
            // The picture is written for people to look at; no check reads it back.
            box->grab().save(QString(MIRELO_TEST_OUTPUT) + "/close-or-leave-session.png");
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->text() == text) {
                    // Clicking ends the wait, and the return keeps the callback from going on to
                    // close a box that has been answered.
                    button->click();
                    return;
                }
            }
            // Reached when no button carries the wanted text, as with the null string used for the
            // second box.
            box->close();
        });
        timer->start();
    };

    Seen cancelled;
    answerWith("Cancel", cancelled);
    // The close event is refused after Cancel, so close() reports false and the same window can be
    // closed again below.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(QStringList({"Close Session", "Leave Session", "Cancel"}), cancelled.buttons);
    EXPECT_EQ("Cancel", cancelled.focused);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(GetVexa()->inSession);

    // The second pass dismisses the box without a button. This is not a cancel: the window closes
    // and the session is left.
    Seen escaped;
    answerWith(QString(), escaped);
    EXPECT_TRUE(window.close()) << "a box closed without a button leaves the session";
    EXPECT_TRUE(sent.texts.empty()) << "leaving tells the others nothing";
    // The connection is simply closed. No message goes to the guest, unlike the host's choice to
    // end the session for everybody.
    EXPECT_EQ(std::vector<std::string>({"CloseConnection"}), GetVexaController()->sessionEvents);
    EXPECT_FALSE(GetVexa()->inSession);
}

// Items, a drawing and a session are all present, so an ordinary close would have had questions to
// ask. This way out only closes the window: transfers, socket and session stay as they were.
TEST_F(MainWindowClose, WithoutConfirmationClosesAtOnceAndStopsNothing) {
    addItems(1, 0);
    addDrawing();
    GetVexa()->inSession = true;
    MainWindow window;
    window.show();
    window.shutDownWithoutConformation();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(GetDownloadController()->abortedForShutdown);
    EXPECT_FALSE(GetVexaController()->socketPaused);
    EXPECT_TRUE(GetVexa()->inSession);
}

// Shows the windows that the main window closes along with itself and records the order of their
// close events against the window's own table.
TEST_F(MainWindowClose, OtherWindowsCloseInTheirOrderAndTheReviewSyncEnds) {
    std::vector<QString> closed;
    // Notes the object name of a window that receives a close event. Returning false lets the
    // event go on to the window, so watching does not change what happens.
    struct Recorder : QObject {
        std::vector<QString>* closed = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Close) {
                closed->push_back(watched->objectName());
            }
            return false;
        }
    } recorder;
    recorder.closed = &closed;
    std::vector<QPointer<QDialog>> others;
    const auto& names = MainWindow::windowsClosedAtClose();
    // Marked as connected so that the check after the close can see the review sync being ended.
    GetReviziz()->connected = true;
    {
        MainWindow window;
        window.show();
        // No question may come up here, since only the order of closing is under test.
        GetApplicationState()->showCloseConfirmation = false;
        // Shown in reverse, so only the close order can put the records in the table's order.
        // The window's own dialogs are watched; the windows it does not make stand in here.
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            // These two names get neither a watched window nor an entry in the expected list
            // below, so both places must skip the same ones.
            if (*it == "QColorDialog" || *it == "ScriptDialog") {
                continue;
            }
            QWidget* shown = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // The window's own dialog, not a namesake inside another one (the account
                // panels of the preferences have colour pickers of their own, the asset-service
                // sign-in its own asset-service preferences).
                bool insideAnother = false;
                // Walks up the whole parent chain. A direct child of the main window passes, while
                // one with any other ancestor is marked and left out.
                for (QWidget* up = top->parentWidget(); up; up = up->parentWidget()) {
                    insideAnother |= up != &window;
                }
                if (top != &window && !insideAnother && top->objectName() == *it) {
                    shown = top;
                    break;
                }
            }
            // Windows that the main window does not make are replaced by a plain dialog with the
            // same object name, as the name is what gets recorded.
            if (!shown) {
                auto* other = new QDialog;
                other->setObjectName(*it);
                others.emplace_back(other);
                shown = other;
            }
            shown->installEventFilter(&recorder);
            shown->show();
        }
        EXPECT_TRUE(window.close());
    }
    std::vector<QString> expected;
    for (const QString& name : names) {
        if (name != "QColorDialog" && name != "ScriptDialog") {
            expected.push_back(name);
        }
    }
    // Being equal as lists means that the watched windows closed once each and in the table's
    // order, although they were shown in reverse.
    EXPECT_EQ(expected, closed);
    EXPECT_FALSE(GetReviziz()->connected);
    ResetRevizizForTests();
    for (QPointer<QDialog>& other : others) {
        delete other;
    }
}

// Checks three duties of the destructor: writing the preferences, deleting the window's dialogs
// and removing the temporary folder of this run while leaving neighbouring folders alone.
TEST_F(MainWindowClose, TheDestructorSavesThePreferencesAndRemovesOnlyThisRunsFolder) {
    const QString mine = GetApplicationController()->GetKorvalaTempPath();
    ASSERT_TRUE(QDir(mine).exists());
    // Puts a file into the folder, so that removing it has to work on a folder that is not empty.
    QFile(mine + "/frame.png").open(QIODevice::WriteOnly);
    // A folder of another running copy of the program, and one of another program.
    const QString other = QDir::tempPath() + "/rovevuvadOTHER1";
    const QString unrelated = QDir::tempPath() + "/unrelated-folder";
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QDir().mkpath(unrelated));
    GetApplicationState()->showSidebarOnStart = false;
    // Becomes null by itself when the dialog is deleted, which makes the deletion visible after
    // the window has gone.
    QPointer<QWidget> dialog;
    {
        MainWindow window;
        window.show();
        dialog = window.dialogs.front();
        // Changed only after the window has been made and has read its preferences, so 37 can
        // reach the settings file only through a later save.
        GetApplicationState()->volume = 37;
    }
    EXPECT_FALSE(QDir(mine).exists());
    EXPECT_TRUE(QDir(other).exists());
    EXPECT_TRUE(QDir(unrelated).exists());
    EXPECT_TRUE(dialog.isNull()) << "the window deletes the dialogs it made";
    // Opened after the window's destruction, to read what was stored and not the value still held
    // in the application state.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    EXPECT_EQ(37, settings.value("Main/volume").toInt());
    QDir(other).removeRecursively();
    QDir(unrelated).removeRecursively();
}

// An auto-save folder that refuses the work (a file stands where its folder would be): the
// person is told once, in a box that leaves the keyboard to the window, each refusal is
// logged, and the work, of the ticks and of SIGTERM, goes to the run's own folder, which the
// record names for the next start.
TEST_F(MainWindowClose, AnAutoSaveFolderThatRefusesTheWorkIsToldOnceAndTheWorkGoesToTheRunsOwn) {
    ApplicationState* state = GetApplicationState();
    // The auto-save settings are shared state that resetServices does not touch, so they are
    // remembered here and put back at the end.
    const std::string folderBefore = state->autoSaveFolder;
    const int modeBefore = state->autoSaveMode;
    const QString blocked = QString::fromStdString((dir / "blocked").string());
    {
        // An empty plain file takes the place of the folder. Using it as a folder fails with
        // ENOTDIR, whose text the box is expected to show.
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    state->autoSaveFolder = blocked.toStdString();
    state->autoSaveMode = 1;
    addItems(1, 0);
    addDrawing();
    // The record must be open before the window and the ticks use it; the matching end comes after
    // the window has gone.
    workrecord::begin();
    mirelo::test::LogRecorder log;
    {
        MainWindow window;
        window.show();
        PlaylistController* playlist = GetPlaylistController();
        // Calls the tick's work directly instead of waiting for the auto-save interval to pass.
        playlist->AutoSaveTimeout();
        // Changes the work between the ticks, so that the second one has something new to save and
        // meets the refusal again.
        GetPlaylistController()->NewMovie((dir / "second.mov").string());
        playlist->AutoSaveTimeout();
        const QList<TobrikMessageBox*> boxes =
            window.findChildren<TobrikMessageBox*>("autoSaveRefusedBox");
        // Two refusals but one box: the person is told at the first one only, while the log count
        // below shows that both were noted.
        ASSERT_EQ(1, boxes.size()) << "told once a run";
        TobrikMessageBox* box = boxes.first();
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isModal());
        EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        box->grab().save(QString(MIRELO_TEST_OUTPUT) + "/auto-save-refused.png");
        const QString shownText = mirelo::apptest::visibleTexts(box).join("\n");
        EXPECT_TRUE(shownText.contains(blocked)) << shownText.toStdString();
        // The system's own error text in the local encoding, so the check holds whatever language
        // the system uses.
        EXPECT_TRUE(shownText.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
            << shownText.toStdString();
        EXPECT_TRUE(shownText.contains(workrecord::ownWorkFolder())) << shownText.toStdString();
        const std::vector<std::string>& lines = log.engine();
        EXPECT_EQ(2, std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                      return line.find("refused the unsaved work") != std::string::npos;
                  }));

        // After two refused ticks the record must name a file in the run's own folder, and that
        // file must equal the present session, second item included.
        const QString ticked = workrecord::current().work;
        EXPECT_TRUE(ticked.startsWith(workrecord::ownWorkFolder())) << ticked.toStdString();
        EXPECT_EQ(GetVexaController()->SaveSessionToText(),
                  mirelo::apptest::readTextFile(ticked).toUtf8());

        // Added after the last tick, so the file from that tick is out of date and the signal's
        // save has to write the work anew to pass.
        GetPlaylistController()->NewMovie((dir / "third.mov").string());
        // Called directly with the signal number; no signal is raised in the test program.
        window.SaveWorkForQuitSignal(SIGTERM);
        const workrecord::Record record = workrecord::current();
        EXPECT_EQ("SIGTERM", record.endedBy);
        EXPECT_TRUE(record.work.startsWith(workrecord::ownWorkFolder()));
        EXPECT_EQ(GetVexaController()->SaveSessionToText(),
                  mirelo::apptest::readTextFile(record.work).toUtf8());
    }
    workrecord::end();
    state->autoSaveFolder = folderBefore;
    state->autoSaveMode = modeBefore;
}
