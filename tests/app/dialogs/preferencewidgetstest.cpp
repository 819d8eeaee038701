// The user-name and password prompt, the log reader and the shortcut row editor.

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/keyboardshortcutitem.h"
#include "app/dialogs/logdialog.h"
#include "app/dialogs/tobrikmessagebox.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/scripting/findandreplacedialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <utility>

//! Questions answered from a queue (No when it runs out) and one-button boxes, recorded.
class Answered : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationStateForTests();
        // The lambdas capture the fixture itself, so they must not outlive it; TearDown clears
        // both hooks for that reason.
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString& text,
                                                   const QString&, const QString&) {
            asked << title << text;
            // With the queue used up the answer is No, so a test that forgets to queue an answer
            // takes the refusing path instead of blocking on a box.
            if (answers.empty()) {
                return false;
            }
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            shown << title << text;
        };
    }
    void TearDown() override {
        // The hooks go back to null before the state is reset, so nothing can call into a fixture
        // that is being destroyed.
        GetApplicationHooks().askQuestion = nullptr;
        GetApplicationHooks().showMessage = nullptr;
        ResetApplicationStateForTests();
    }
    // One question adds two entries, the title and then the text, so a single question gives a
    // size of 2 with its text at index 1.
    QStringList asked;
    QStringList shown;
    std::deque<bool> answers;
};

using PreferenceWidgets = Answered;

TEST(UsernamePasswordPrompt, PrefilledAndOnlyOkKeepsTheEntries) {
    for (bool ok : {true, false}) {
        std::string message = "proxy.test", user = "old", password = "stale";
        UsernamePasswordDialog prompt(nullptr, message, user, password);
        EXPECT_EQ("proxy.test", prompt.messageLabel()->text());
        EXPECT_EQ("old", prompt.userEdit()->text());
        EXPECT_EQ("stale", prompt.passwordEdit()->text());
        EXPECT_EQ(QLineEdit::Password, prompt.passwordEdit()->echoMode());
        // exec() blocks in its own event loop, so the typing and the click are queued beforehand
        // and run once that loop starts. With the prompt as context, the call is dropped if the
        // prompt is gone.
        QTimer::singleShot(0, &prompt, [&] {
            prompt.userEdit()->setText("alice");
            prompt.passwordEdit()->setText("s3cret");
            auto* buttons = prompt.findChild<QDialogButtonBox*>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        EXPECT_EQ(ok ? QDialog::Accepted : QDialog::Rejected, prompt.exec());
        EXPECT_EQ(ok, prompt.accepted);
        // Cancel leaves both strings empty: neither the typed entries nor the prefilled "old" and
        // "stale" come back to the caller.
        EXPECT_EQ(ok ? "alice" : "", prompt.user);
        EXPECT_EQ(ok ? "s3cret" : "", prompt.password);
    }
    // The prompt under its other name takes texts.
    QString text = "Sign in", user = "bob", password = "pw";
    TobrikUsernamePasswordDialog other(text, user, password, nullptr);
    EXPECT_EQ("bob", other.userEdit()->text());
    EXPECT_EQ("Sign in", other.messageLabel()->text());
}

TEST_F(PreferenceWidgets, TheLogReaderShowsClearsAndFindsInTheNamedLogs) {
    LogDialog reader;
    EXPECT_EQ((QStringList{"javascript.txt", "python.txt", "network.txt", "filetransfers.txt",
                           "orvane.txt", "flow.txt", "conflicts.txt", "mirelo.txt"}),
              LogDialog::LogNames());
    ASSERT_EQ(8, reader.logList()->count());
    // The line is written before the log is selected, so selecting index 2, which is network.txt
    // in the list above, has something to show.
    FileLog::Get()->LogToNamedFile("network.txt", "first line");
    reader.show();
    reader.logList()->setCurrentIndex(2);
    EXPECT_TRUE(reader.textView()->toPlainText().contains("first line"));
    EXPECT_EQ(QDir(FileLog::GetLogFolder()).filePath("Mirelo Player/network.txt"),
              reader.CurrentLogPath());

    auto* clear = reader.findChild<QPushButton*>("pushButton_ClearLog");
    ASSERT_NE(nullptr, clear);
    EXPECT_EQ("Clear Log file", clear->text());
    // One answer is queued for each click, so the first click is refused and the second, after the
    // queue is filled again, goes through.
    answers = {false};
    clear->click();
    EXPECT_EQ((QStringList{"Clear Log file", "Are you sure you want to clear this log file?"}),
              asked);
    EXPECT_TRUE(reader.textView()->toPlainText().contains("first line")) << "No keeps it";
    answers = {true};
    clear->click();
    EXPECT_TRUE(reader.textView()->toPlainText().isEmpty());
    // The size on disk is checked as well as the view, since emptying the text alone would leave
    // the log file as it was.
    EXPECT_EQ(0, QFileInfo(reader.CurrentLogPath()).size());

    // value(0) gives a null pointer for an empty menu, so the assertion below reports a missing
    // action where an index would run out of range.
    QAction* find = reader.gearButton()->menu()->actions().value(0);
    ASSERT_NE(nullptr, find);
    EXPECT_EQ("Find", find->text());
    find->trigger();
    ASSERT_NE(nullptr, reader.findDialog());
    EXPECT_TRUE(reader.findDialog()->isVisible());
    // The find window has no parent and the reader is not modal, so both can be used side by side.
    EXPECT_EQ(nullptr, reader.findDialog()->parent());
    EXPECT_FALSE(reader.isModal());
}

TEST_F(PreferenceWidgets, TheRowEditorRefusesHotKeysAsksAboutConflictsAndClears) {
    ApplicationState* state = GetApplicationState();
    state->currentKeyboardShortCuts = {
        {"actionOpen", "File\\Open Media", QKeySequence("Ctrl+O")},
        {"actionSave", "File\\Save Session", QKeySequence("Ctrl+S")},
    };
    // The item gets both the entry and its index 1, and the checks below follow its edits through
    // entry 1 of the shared list.
    KeyboardShortcutItem item(state->currentKeyboardShortCuts[1], 1, nullptr);
    EXPECT_EQ(QSize(176, 48), item.size());
    ASSERT_EQ("keySequenceEdit", item.editor()->objectName());
    EXPECT_EQ(QKeySequence("Ctrl+S"), item.editor()->keySequence());

    // A playback hot key.
    item.editor()->setKeySequence(QKeySequence(Qt::Key_Space));
    // Setting the sequence from code does not emit editingFinished, so the signal is sent by hand
    // to stand for the end of typing.
    emit item.editor()->editingFinished();
    EXPECT_EQ((QStringList{"Invalid Keyboard Shortcut", "That key cannot be used as a shortcut"}),
              shown);
    // A refused key is undone in two places: the edit shows Ctrl+S again and the stored entry
    // still holds it.
    EXPECT_EQ(QKeySequence("Ctrl+S"), item.editor()->keySequence());
    EXPECT_EQ(QKeySequence("Ctrl+S"), state->currentKeyboardShortCuts[1].sequence);

    // Another action's key: No puts the old one back, Yes takes it.
    answers = {false, true};
    item.sequenceEntered(QKeySequence("Ctrl+O"));
    // Two strings mean one question. The assertion stops the test here, because the next lines
    // index into the list.
    ASSERT_EQ(2, asked.size());
    EXPECT_EQ("Keyboard Shortcut Conflict", asked[0]);
    EXPECT_EQ("The new keyboard shortcut conflicts with the shortcut for 'File\\Open Media'.\n\n"
              "Do you want to continue?",
              asked[1]);
    EXPECT_EQ(QKeySequence("Ctrl+S"), item.editor()->keySequence());
    EXPECT_EQ(QKeySequence("Ctrl+O"), state->currentKeyboardShortCuts[0].sequence);
    item.sequenceEntered(QKeySequence("Ctrl+O"));
    EXPECT_EQ(QKeySequence("Ctrl+O"), state->currentKeyboardShortCuts[1].sequence);
    // Yes moves the key instead of sharing it: entry 1 takes Ctrl+O and entry 0 is left without a
    // shortcut, so the two actions never hold the same key.
    EXPECT_TRUE(state->currentKeyboardShortCuts[0].sequence.isEmpty());

    // A free key asks nothing; the clear button takes the key away.
    asked.clear();
    item.sequenceEntered(QKeySequence("Ctrl+J"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(QKeySequence("Ctrl+J"), state->currentKeyboardShortCuts[1].sequence);
    // The clear action is internal to Qt's line edit and can be reached only by its object name,
    // hence the null check before it is triggered.
    auto* clear =
        item.editor()->findChild<QLineEdit*>()->findChild<QAction*>("_q_qlineeditclearaction");
    ASSERT_NE(nullptr, clear);
    clear->trigger();
    EXPECT_TRUE(state->currentKeyboardShortCuts[1].sequence.isEmpty());
}

namespace {

//! The boxes the real message boxes showed while a row editor was typed into: each one's title
//! and text, answered with its first button when the queue says yes and its last otherwise.
struct OpenBoxes {
    // Boxes stay in the order they appeared, title first and text second, and the list is never
    // emptied, so counts taken from it are running totals.
    std::vector<std::pair<QString, QString>> seen;
    std::deque<bool> answers;
    QTimer poll;

    OpenBoxes() {
        poll.setInterval(20);
        // A modal box holds up the code that opened it, but timers still fire in its event loop,
        // so polling can reach the box. The timer is a member, so the connection ends together
        // with the captured object.
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<TobrikMessageBox*>(QApplication::activeModalWidget());
            // A box stays open for a while after its click is queued, and a later poll can find it
            // again. The property set below keeps it from being recorded or answered twice.
            if (!box || !box->isVisible() || box->property("seen").toBool()) {
                return;
            }
            box->setProperty("seen", true);
            seen.emplace_back(box->titleLabel()->text(), box->textLabel()->text());
            QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
            // The number is taken after the box was added to the list, so the first picture is
            // shortcut_box_1.png.
            box->window()->grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/shortcut_box_" +
                                       QString::number(seen.size()) + ".png");
            const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
            // An empty queue counts as No. A box with a single button is closed either way, since
            // its first and last button are the same.
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            if (!buttons.isEmpty()) {
                QPushButton* button = yes ? buttons.front() : buttons.back();
                // The click is queued so that this handler returns before the box closes. If the
                // button is destroyed first, the click is dropped with it.
                QTimer::singleShot(0, button, &QPushButton::click);
            }
        });
        poll.start();
    }
};

} // namespace

TEST_F(PreferenceWidgets, EachRefusedKeyTypedIntoTheRowEditorAsksOnce) {
    // The real boxes, which take the focus from the edit as they open.
    GetApplicationHooks().askQuestion = nullptr;
    GetApplicationHooks().showMessage = nullptr;
    ApplicationState* state = GetApplicationState();
    state->currentKeyboardShortCuts = {
        {"actionOpen", "File\\Open Media", QKeySequence("Ctrl+O")},
        {"actionSave", "File\\Save Session", QKeySequence("Ctrl+S")},
    };
    QWidget window;
    auto* item = new KeyboardShortcutItem(state->currentKeyboardShortCuts[1], 1, &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 60);
    window.resize(240, 100);
    window.show();
    window.activateWindow();
    // Keyboard focus needs an active window, so the test stops here if the platform does not
    // activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    OpenBoxes boxes;

    // Typing a key: the edit finishes a second after the key is let go.
    auto type = [&](const QKeySequence& keys) {
        // A closed box leaves no window active here: the user's click brings the window back.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        item->editor()->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return item->editor()->hasFocus(); }));
        // Only the first key combination of the sequence is typed, which is enough for the
        // single-chord shortcuts used here.
        const QKeyCombination key = keys[0];
        // The key goes to the widget that really holds the focus, which can be a child inside the
        // sequence edit.
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    };
    //! Waits until the number of boxes and the sequence are there, and a while longer for a
    //! second box that should not come.
    auto settled = [&](size_t count, const QKeySequence& shown) {
        // The count is a running total over the whole test. Comparing with >= lets the wait end
        // even if too many boxes came, and the exact count is then checked by the caller.
        const bool reached = QTest::qWaitFor(
            [&] {
                return boxes.seen.size() >= count && !QApplication::activeModalWidget() &&
                       item->editor()->keySequence() == shown;
            },
            10000);
        // This pause is longer than the one second the edit takes to finish, so a repeated
        // question has time to appear and be counted.
        QTest::qWait(1500);
        return reached;
    };

    // Space is a playback key: one refusal, the old key stays.
    type(QKeySequence(Qt::Key_Space));
    // No answer is queued for this box: a refusal asks nothing, and the poll closes it with its
    // last button.
    ASSERT_TRUE(settled(1, QKeySequence("Ctrl+S")));
    ASSERT_EQ(1U, boxes.seen.size());
    EXPECT_EQ("Invalid Keyboard Shortcut", boxes.seen[0].first);
    EXPECT_EQ("That key cannot be used as a shortcut", boxes.seen[0].second);
    EXPECT_EQ(QKeySequence("Ctrl+S"), state->currentKeyboardShortCuts[1].sequence);

    // Another action's key: one question; No keeps both keys where they were.
    boxes.answers = {false};
    type(QKeySequence("Ctrl+O"));
    ASSERT_TRUE(settled(2, QKeySequence("Ctrl+S")));
    ASSERT_EQ(2U, boxes.seen.size());
    EXPECT_EQ("Keyboard Shortcut Conflict", boxes.seen[1].first);
    EXPECT_EQ(QKeySequence("Ctrl+S"), state->currentKeyboardShortCuts[1].sequence);
    EXPECT_EQ(QKeySequence("Ctrl+O"), state->currentKeyboardShortCuts[0].sequence);

    // Again with Yes: one question, and the key moves over.
    boxes.answers = {true};
    type(QKeySequence("Ctrl+O"));
    ASSERT_TRUE(settled(3, QKeySequence("Ctrl+O")));
    EXPECT_EQ(3U, boxes.seen.size());
    EXPECT_EQ(QKeySequence("Ctrl+O"), state->currentKeyboardShortCuts[1].sequence);
    EXPECT_TRUE(state->currentKeyboardShortCuts[0].sequence.isEmpty());

    // Leaving the field after that asks nothing more.
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    // Losing the focus could finish the edit once more, so the total of 3 is checked again after a
    // short wait.
    QTest::qWait(300);
    EXPECT_EQ(3U, boxes.seen.size());
}
