// The user-name and password prompt, the log reader and the shortcut row editor.

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/keyboardshortcutitem.h"
#include "app/dialogs/logdialog.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/scripting/findandreplacedialog.h"

#include <QAction>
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
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

//! Questions answered from a queue (No when it runs out) and one-button boxes, recorded.
class Answered : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationStateForTests();
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString& text,
                                                   const QString&, const QString&) {
            asked << title << text;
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
        GetApplicationHooks().askQuestion = nullptr;
        GetApplicationHooks().showMessage = nullptr;
        ResetApplicationStateForTests();
    }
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
        QTimer::singleShot(0, &prompt, [&] {
            prompt.userEdit()->setText("alice");
            prompt.passwordEdit()->setText("s3cret");
            auto* buttons = prompt.findChild<QDialogButtonBox*>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        EXPECT_EQ(ok ? QDialog::Accepted : QDialog::Rejected, prompt.exec());
        EXPECT_EQ(ok, prompt.accepted);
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
    FileLog::Get()->LogToNamedFile("network.txt", "first line");
    reader.show();
    reader.logList()->setCurrentIndex(2);
    EXPECT_TRUE(reader.textView()->toPlainText().contains("first line"));
    EXPECT_EQ(QDir(FileLog::GetLogFolder()).filePath("Mirelo Player/network.txt"),
              reader.CurrentLogPath());

    auto* clear = reader.findChild<QPushButton*>("pushButton_ClearLog");
    ASSERT_NE(nullptr, clear);
    EXPECT_EQ("Clear Log file", clear->text());
    answers = {false};
    clear->click();
    EXPECT_EQ((QStringList{"Clear Log file", "Are you sure you want to clear this log file?"}),
              asked);
    EXPECT_TRUE(reader.textView()->toPlainText().contains("first line")) << "No keeps it";
    answers = {true};
    clear->click();
    EXPECT_TRUE(reader.textView()->toPlainText().isEmpty());
    EXPECT_EQ(0, QFileInfo(reader.CurrentLogPath()).size());

    QAction* find = reader.gearButton()->menu()->actions().value(0);
    ASSERT_NE(nullptr, find);
    EXPECT_EQ("Find", find->text());
    find->trigger();
    ASSERT_NE(nullptr, reader.findDialog());
    EXPECT_TRUE(reader.findDialog()->isVisible());
    EXPECT_EQ(nullptr, reader.findDialog()->parent());
    EXPECT_FALSE(reader.isModal());
}

TEST_F(PreferenceWidgets, TheRowEditorRefusesHotKeysAsksAboutConflictsAndClears) {
    ApplicationState* state = GetApplicationState();
    state->currentKeyboardShortCuts = {
        {"actionOpen", "File\\Open Media", QKeySequence("Ctrl+O")},
        {"actionSave", "File\\Save Session", QKeySequence("Ctrl+S")},
    };
    KeyboardShortcutItem item(state->currentKeyboardShortCuts[1], 1, nullptr);
    EXPECT_EQ(QSize(176, 48), item.size());
    ASSERT_EQ("keySequenceEdit", item.editor()->objectName());
    EXPECT_EQ(QKeySequence("Ctrl+S"), item.editor()->keySequence());

    // A playback hot key.
    item.editor()->setKeySequence(QKeySequence(Qt::Key_Space));
    emit item.editor()->editingFinished();
    EXPECT_EQ((QStringList{"Invalid Keyboard Shortcut", "That key cannot be used as a shortcut"}),
              shown);
    EXPECT_EQ(QKeySequence("Ctrl+S"), item.editor()->keySequence());
    EXPECT_EQ(QKeySequence("Ctrl+S"), state->currentKeyboardShortCuts[1].sequence);

    // Another action's key: No puts the old one back, Yes takes it.
    answers = {false, true};
    item.sequenceEntered(QKeySequence("Ctrl+O"));
    ASSERT_EQ(2, asked.size());
    EXPECT_EQ("Keyboard Shortcut Conflict", asked[0]);
    EXPECT_EQ("The new keyboard shortcut conflicts with the shortcut for 'File\\Open Media'.\n\n"
              "Do you want to continue?",
              asked[1]);
    EXPECT_EQ(QKeySequence("Ctrl+S"), item.editor()->keySequence());
    EXPECT_EQ(QKeySequence("Ctrl+O"), state->currentKeyboardShortCuts[0].sequence);
    item.sequenceEntered(QKeySequence("Ctrl+O"));
    EXPECT_EQ(QKeySequence("Ctrl+O"), state->currentKeyboardShortCuts[1].sequence);
    EXPECT_TRUE(state->currentKeyboardShortCuts[0].sequence.isEmpty());

    // A free key asks nothing; the clear button takes the key away.
    asked.clear();
    item.sequenceEntered(QKeySequence("Ctrl+J"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(QKeySequence("Ctrl+J"), state->currentKeyboardShortCuts[1].sequence);
    auto* clear =
        item.editor()->findChild<QLineEdit*>()->findChild<QAction*>("_q_qlineeditclearaction");
    ASSERT_NE(nullptr, clear);
    clear->trigger();
    EXPECT_TRUE(state->currentKeyboardShortCuts[1].sequence.isEmpty());
}
