/*
 * Drives the password, number and busy dialogs, the save-file chooser, the volume control and the
 * eliding label without a person at the screen. Input arrives through button clicks, key events
 * and setters, and the results are read back from the widgets or the shared application state. The
 * window and file chooser hooks are replaced with lambdas that refer to locals of the test, so
 * they are reset before the test returns. Several steps build on the one before, such as the
 * remembered folder and the parent the busy dialog goes back to.
 */
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/busydialog.h"
#include "app/dialogs/elidedlabel.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/numberentrydialog.h"
#include "app/dialogs/tobrikpassworddialog.h"
#include "app/dialogs/volumewidget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

void clickOk(QDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

TEST(Prompts, PasswordNumberAndBusyDialog) {
    struct Case {
        QString typed;
        bool closes;
    };
    // An empty password is refused: the dialog stays open with its invalid label showing. Any text
    // closes it, as no stored password is compared here.
    for (const Case& c : {Case{"", false}, Case{"s3cret", true}}) {
        QString heading = "Password Protected PDF", stored;
        TobrikPasswordDialog dialog(heading, stored, nullptr, false);
        dialog.show();
        EXPECT_FALSE(dialog.invalidLabel()->isVisible());
        dialog.passwordEdit()->setText(c.typed);
        clickOk(&dialog);
        EXPECT_EQ(c.closes, !dialog.isVisible()) << c.typed.toStdString();
        EXPECT_EQ(c.closes, dialog.accepted);
        EXPECT_EQ(!c.closes, dialog.invalidLabel()->isVisible());
        EXPECT_EQ(c.typed, dialog.password());
        dialog.showButton()->click();
        EXPECT_EQ(QLineEdit::Normal, dialog.passwordEdit()->echoMode());
    }
    QString heading = "Password", stored = "old";
    TobrikPasswordDialog shownInvalid(heading, stored, nullptr, true);
    shownInvalid.show();
    EXPECT_TRUE(shownInvalid.invalidLabel()->isVisible());
    EXPECT_EQ("Invalid Password", shownInvalid.invalidLabel()->text().toStdString());

    NumberEntryDialog number;
    number.setTitle("Pause Main Thread");
    number.setValue(2.5F);
    // The number counts as cancelled until OK is clicked, even though a value is already set.
    EXPECT_TRUE(number.wasCancelled());
    number.show();
    clickOk(&number);
    EXPECT_FALSE(number.wasCancelled());
    EXPECT_FLOAT_EQ(2.5F, number.getValue());

    BusyDialog busy;
    QString text = "Loading a rather long list of media files from the server, please wait";
    busy.Show(text, false);
    EXPECT_EQ(QSize(320, 68), busy.size());
    EXPECT_EQ(text, busy.GetText());
    // Closing, rejecting and Escape must all leave the busy dialog up; Close() with a capital C is
    // what ends it.
    busy.close();
    busy.reject();
    QTest::keyClick(&busy, Qt::Key_Escape);
    EXPECT_TRUE(busy.isVisible());
    busy.Close();
    EXPECT_FALSE(busy.isVisible());
}

TEST(Prompts, TheBusyDialogAndTheBoxesBelongToTheWindowThatAsked) {
    // The main window, and a browser window over it that the person works in.
    QWidget main;
    main.setObjectName("main");
    // The hook returns the address of a local window, so the hooks are reset at the end while that
    // window still exists.
    GetApplicationHooks().mainWindow = [&main] { return &main; };
    main.show();
    QDialog browser;
    browser.setObjectName("browser");
    browser.show();
    QApplication::setActiveWindow(&browser);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
    EXPECT_EQ(&browser, MessageBoxes::AskingWindow());
    EXPECT_EQ(&main, MessageBoxes::AskingWindow(&browser)) << "the window left out";

    BusyDialog busy(&main);
    QString text = "Updating...";
    // Asked by the browser: it stands over the browser, then goes back to its own parent.
    busy.Show(text, false);
    EXPECT_EQ(&browser, busy.parentWidget());
    EXPECT_TRUE(busy.isVisible());
    busy.Close();
    EXPECT_EQ(&main, busy.parentWidget());
    // Named, the waiting window owns it whatever is active; the window closing takes it back
    // to its own parent still showing, and never with it.
    QApplication::setActiveWindow(&main);
    busy.Show(text, false, &browser);
    EXPECT_EQ(&browser, busy.parentWidget());
    browser.hide();
    EXPECT_EQ(&main, busy.parentWidget());
    EXPECT_TRUE(busy.isVisible());
    busy.Close();
    {
        // This window is destroyed while it is the parent of the busy dialog. Qt deletes children
        // with their parent, and the busy dialog is a local variable, so it has to be handed back
        // before that happens.
        QDialog gone;
        gone.show();
        busy.Show(text, false, &gone);
        EXPECT_EQ(&gone, busy.parentWidget());
    }
    EXPECT_EQ(&main, busy.parentWidget());
    busy.Close();
    EXPECT_FALSE(busy.isVisible());
    ResetApplicationHooksForTests();
}

TEST(Prompts, SaveFileNameAnswersThroughTheHookAndKeepsTheFolder) {
    QStringList captions;
    QString answer;
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        captions << caption;
        // An empty list is what a cancelled chooser gives, which the second case uses.
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    };
    struct Case {
        QString answer, result, folder;
    };
    // The order matters because the last folder carries over: the cancelled and the https answers
    // give no name and leave /tmp/out from the first case, and the file URL then moves it to
    // /tmp/other.
    const Case cases[] = {
        {"/tmp/out/shot.otio", "/tmp/out/shot.otio", "/tmp/out"},
        {"", "", "/tmp/out"},
        {"https://example.invalid/a.otio", "", "/tmp/out"},
        {"file:///tmp/other/b.otio", "/tmp/other/b.otio", "/tmp/other"},
    };
    for (const Case& c : cases) {
        answer = c.answer;
        EXPECT_EQ(c.result,
                  KVFileDialog::getSaveFileName(nullptr, "Export to OTIO", QString(), "*.otio"))
            << c.answer.toStdString();
        EXPECT_EQ(c.folder, KVFileDialog::lastFolder());
    }
    EXPECT_EQ(4, captions.size());
    KVFileDialog::answerForTests = nullptr;
}

TEST(Widgets, VolumeRunsToTheSliderScaleAndReachesThePlayer) {
    VolumeWidget volume;
    EXPECT_EQ(128, volume.slider()->maximum());
    volume.setVolume(200);
    EXPECT_EQ(128, volume.getVolume());
    // The value 7 is a marker: it stays after setVolume(90) and changes to 64 only when the slider
    // itself is moved.
    GetApplicationState()->volume = 7;
    volume.setVolume(90);
    EXPECT_EQ(7, GetApplicationState()->volume) << "a set from the program tells nobody";
    volume.slider()->setValue(64);
    EXPECT_EQ(64, GetApplicationState()->volume);
    volume.mute();
    EXPECT_EQ(0, volume.getVolume());
    volume.unmute();
    // Unmuting brings back 64, the level before the mute.
    EXPECT_EQ(64, volume.getVolume());
}

TEST(Widgets, ElidedLabelElidesAndIsClickable) {
    QWidget parent;
    ElidedLabel label(&parent, Qt::WindowFlags());
    label.resize(60, 20);
    const QString text = "A very long name of a media file.mov";
    label.setText(text);
    // The full text stays available as the tool tip, while text() returns the shortened form
    // ending in an ellipsis.
    EXPECT_EQ(text, label.toolTip());
    EXPECT_NE(text, label.text());
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    QSignalSpy clicks(&label, &ElidedLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    // Clicks are swallowed until the label is made clickable, so the later count of 1 belongs to
    // the second click alone.
    EXPECT_EQ(0, clicks.count());
    label.setClickable(true);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(1, clicks.count());
}

} // namespace
