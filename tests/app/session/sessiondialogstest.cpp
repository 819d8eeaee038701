#include "app/core/applicationstate.h"
#include "app/session/sessioninvitedialog.h"
#include "app/session/sessionpassworddialog.h"
#include "app/session/vexa.h"
#include "app/session/vexahelper.h"

#include "tests/app/session/boxrecorder.h"

#include "ui_sessioninvitedialog.h"
#include "ui_sessionpassworddialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>

namespace sessiondialogstest {

const std::string invalidPassword =
    "Invalid Session Password / Session passwords must be between 5 and 15 characters long, and "
    "not contain any spaces";

class SessionDialogs : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        SessionPasswordDialog::answersForTests.clear();
        ResetVexaForTests();
        ResetApplicationStateForTests();
    }
    BoxRecorder boxes;
};

// The expected digests were computed apart, with SHA-256 over the text's UTF-16LE bytes.
TEST_F(SessionDialogs, PasswordHashIsSha256OfTheTrimmedTextsUtf16Units) {
    struct Case {
        QString text;
        QString hash;
    };
    const Case cases[] = {
        {"secret", "s6jeuSg7FUrj9WBqMj0GbSRudEDi2NTJqHqmG5UYOiY="},
        {"  secret ", "s6jeuSg7FUrj9WBqMj0GbSRudEDi2NTJqHqmG5UYOiY="},
        // UTF-8 bytes would give 9ZMgAY46AjqlJSZCC+cQzCeNnHM83dUHxKgWiLofNRA=.
        {QString::fromUtf8("p\xC3\xA4sswort"), "quSliIisxsschaUcjJQAmeeWVB7cdX0PVqLLKXUtPSU="},
        // A character outside the basic plane: two code units.
        {QString::fromUtf8("\xF0\x9F\x98\x80x"), "S1cXLGULhi/Cf5C3Yy/s6vJYUbkmhh9bAisZFow/Dgs="},
        {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SessionPasswordDialog::HashPassword(c.text), c.hash) << c.text.toStdString();
    }
    SessionPasswordDialog dialog(SessionPasswordDialog::PasswordRequired);
    dialog.ui->lineEdit_passwordEntry->setText(" secret  ");
    EXPECT_EQ(dialog.passwordHash(), "s6jeuSg7FUrj9WBqMj0GbSRudEDi2NTJqHqmG5UYOiY=");
    EXPECT_EQ(dialog.passwordText(), "secret");
}

TEST_F(SessionDialogs, PasswordRulesByMode) {
    struct Case {
        int mode;
        QString typed;
        bool accepted;
    };
    const Case cases[] = {
        {0, "abcd", false},           {0, "abcde", true},
        {0, "abcdefghijklmno", true}, {0, "abcdefghijklmnop", false},
        {0, "ab cde", false},         {0, " abcde", false},
        {0, "abcde ", false},         {1, "with spaces in", true},
        {2, " two words ", true},     {1, "", false},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        SessionPasswordDialog dialog(c.mode);
        dialog.ui->lineEdit_passwordEntry->setText(c.typed);
        dialog.on_pushButton_Ok_clicked();
        SCOPED_TRACE(c.typed.toStdString() + " in mode " + std::to_string(c.mode));
        EXPECT_EQ(dialog.accepted, c.accepted);
        EXPECT_EQ(dialog.cancelled, !c.accepted);
        const bool refusedByRule = c.mode == 0 && !c.accepted;
        EXPECT_EQ(boxes.shown, refusedByRule ? std::vector<std::string>{invalidPassword}
                                             : std::vector<std::string>{});
    }
}

TEST_F(SessionDialogs, PasswordDialogFormByMode) {
    ApplicationState* state = GetApplicationState();
    state->korvalaSaveGuestsPswd = true;
    state->korvalaGuestsPswd = "saved1";
    GetVexa()->connectSession.sessionPasswordText = "refused";

    SessionPasswordDialog set(0);
    EXPECT_EQ(set.windowTitle(), "Session Password");
    EXPECT_EQ(set.ui->label_Message->text(),
              "Set a password your guests must enter to join this session");
    EXPECT_TRUE(set.ui->checkBox_savePassword->isChecked());
    EXPECT_EQ(set.ui->lineEdit_passwordEntry->text(), "saved1");
    EXPECT_EQ(set.ui->lineEdit_passwordEntry->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(set.ui->pushButton_Ok->isEnabled());

    SessionPasswordDialog required(1);
    EXPECT_EQ(required.ui->label_Message->text(), "A password is required to join this session");
    EXPECT_EQ(required.ui->label_Message->styleSheet(), "QLabel { color : white; }");
    EXPECT_TRUE(required.ui->checkBox_savePassword->isHidden());
    EXPECT_TRUE(required.ui->lineEdit_passwordEntry->text().isEmpty());
    EXPECT_FALSE(required.ui->pushButton_Ok->isEnabled());
    required.ui->lineEdit_passwordEntry->setText(" ");
    required.on_lineEdit_passwordEntry_textEdited(" ");
    EXPECT_TRUE(required.ui->pushButton_Ok->isEnabled());

    SessionPasswordDialog wrong(2);
    EXPECT_EQ(wrong.ui->label_Message->text(), "The password you entered is incorrect.");
    EXPECT_EQ(wrong.ui->label_Message->styleSheet(), "QLabel { color : red; }");
    EXPECT_EQ(wrong.ui->lineEdit_passwordEntry->text(), "refused");

    wrong.on_pushButton_showPassword_clicked();
    EXPECT_EQ(wrong.ui->lineEdit_passwordEntry->echoMode(), QLineEdit::Normal);
    wrong.on_pushButton_showPassword_clicked();
    EXPECT_EQ(wrong.ui->lineEdit_passwordEntry->echoMode(), QLineEdit::Password);
}

TEST_F(SessionDialogs, SavePasswordBoxKeepsOrClearsTheGuestsPassword) {
    ApplicationState* state = GetApplicationState();
    for (bool save : {true, false}) {
        state->korvalaSaveGuestsPswd = true;
        state->korvalaGuestsPswd = "older";
        SessionPasswordDialog dialog(0);
        dialog.ui->checkBox_savePassword->setChecked(save);
        dialog.ui->lineEdit_passwordEntry->setText("newpass");
        dialog.on_pushButton_Ok_clicked();
        ASSERT_TRUE(dialog.accepted);
        EXPECT_EQ(state->korvalaSaveGuestsPswd, save);
        EXPECT_EQ(state->korvalaGuestsPswd, save ? "newpass" : "");
    }
}

TEST_F(SessionDialogs, ClosingThePasswordDialogCancelsIt) {
    SessionPasswordDialog dialog(1);
    dialog.ui->lineEdit_passwordEntry->setText("typed");
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(dialog.cancelled);
    EXPECT_FALSE(dialog.accepted);

    SessionPasswordDialog shown(1);
    QTimer::singleShot(0, &shown, [&shown] {
        shown.ui->lineEdit_passwordEntry->setText("typed");
        shown.on_lineEdit_passwordEntry_textEdited("typed");
        shown.ui->pushButton_Ok->click();
    });
    EXPECT_EQ(shown.exec(), QDialog::Accepted);
    EXPECT_FALSE(shown.cancelled);
}

TEST_F(SessionDialogs, QueuedAnswersGoThroughTheDialogsChecks) {
    SessionPasswordDialog::answersForTests = {std::nullopt, QString("abc"), QString("abcdef")};
    SessionPasswordDialog cancelled(0);
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    EXPECT_TRUE(cancelled.cancelled);
    SessionPasswordDialog tooShort(0);
    EXPECT_EQ(tooShort.exec(), QDialog::Rejected);
    EXPECT_TRUE(tooShort.cancelled);
    SessionPasswordDialog good(0);
    EXPECT_EQ(good.exec(), QDialog::Accepted);
    EXPECT_EQ(good.passwordText(), "abcdef");
    EXPECT_TRUE(SessionPasswordDialog::answersForTests.empty());
}

// The invite dialog.

void enterSession(bool host, const std::string& password) {
    Vexa* vexa = GetVexa();
    vexa->inSession = true;
    vexa->owner = host;
    vexa->helper->sessionKey = "abc-123";
    vexa->connectSession.sessionPasswordText = password;
}

TEST_F(SessionDialogs, InviteOutsideASessionShowsOffline) {
    SessionInviteDialog dialog;
    dialog.updateUI();
    EXPECT_EQ(dialog.windowTitle(), "Session Invite");
    EXPECT_EQ(dialog.ui->label_key->text(), "Offline");
    EXPECT_FALSE(dialog.ui->pushButton_copy->isEnabled());
    EXPECT_TRUE(dialog.ui->lineEdit_password->isHidden());
    EXPECT_TRUE(dialog.ui->pushButton_showPassword->isHidden());
}

TEST_F(SessionDialogs, InviteCopiesKeyAndPasswordForTheHost) {
    struct Case {
        bool host;
        std::string password;
        QString clipboard;
        std::string box;
    };
    const std::string keyCopied =
        "Session Key Copied / The session key has been copied to the clipboard.";
    const Case cases[] = {
        {true, "pw-5678", "Session Key: ABC-123\nPassword: pw-5678",
         "Session Key And Password Copied / The session key and password have been copied to the "
         "clipboard."},
        {true, "", "ABC-123", keyCopied},
        // A guest never sees or copies the password.
        {false, "pw-5678", "ABC-123", keyCopied},
    };
    for (const Case& c : cases) {
        enterSession(c.host, c.password);
        boxes.shown.clear();
        SessionInviteDialog dialog;
        dialog.show();
        dialog.updateUI();
        SCOPED_TRACE(c.clipboard.toStdString());
        EXPECT_EQ(dialog.ui->lineEdit_key->text(), "ABC-123");
        EXPECT_EQ(dialog.ui->lineEdit_password->isVisible(), c.host && !c.password.empty());
        EXPECT_TRUE(dialog.ui->pushButton_copy->isEnabled());
        dialog.ui->pushButton_copy->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(boxes.shown, std::vector<std::string>{c.box});
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(SessionDialogs, InviteKeyOnlyCopyKeepsTheDialogOpenAndRevealsOnRequest) {
    enterSession(true, "pw-5678");
    SessionInviteDialog dialog;
    dialog.show();
    dialog.updateUI();
    EXPECT_EQ(dialog.ui->lineEdit_password->echoMode(), QLineEdit::Password);
    dialog.ui->pushButton_showPassword->click();
    EXPECT_EQ(dialog.ui->lineEdit_password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dialog.ui->lineEdit_password->text(), "pw-5678");
    dialog.ui->pushButton_copySessionKeyOnly->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ABC-123");
    EXPECT_TRUE(dialog.isVisible());
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    dialog.grab().save(QString(MIRELO_TEST_OUTPUT) + "/session-invite.png");
}

} // namespace sessiondialogstest
