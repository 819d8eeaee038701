/*
 * Drives modal message boxes by keys and clicks and checks the answers they return. Each call
 * blocks until its box closes, so the test first queues an action with whenShown(), which runs
 * inside the box's event loop, inspects the box and closes it. What the action saw is kept in
 * locals and compared once the call has returned.
 */
#include "app/core/applicationhooks.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikmessagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

//! Runs `act` on the box once it is the modal window on screen.
void whenShown(std::function<void(TobrikMessageBox*)> act) {
    // A zero timer waits for the next event loop to run, and that is the one of the box opened
    // right after. Queued after the opening call it would come too late.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<TobrikMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        act(box);
    });
}

// Finds a button by its exact text and gives null if the box has none.
QPushButton* button(TobrikMessageBox* box, const QString& text) {
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

class MessageBoxKeys : public ::testing::Test {
protected:
    // The hooks have to be in place before a test opens a box through GetServiceHooks().
    void SetUp() override { MessageBoxes::InstallHooks(); }
};

TEST_F(MessageBoxKeys, TheFlagPutsTheFocusOnTheRejectButtonAndClosingAnswersNo) {
    struct Case {
        bool focusReject;
        int key;
        int answer;
    };
    // The same Return key gives No or Yes depending on which button the flag focuses; Escape gives
    // No although Yes has the focus.
    const Case cases[] = {
        {true, Qt::Key_Return, QMessageBox::No},
        {false, Qt::Key_Return, QMessageBox::Yes},
        {false, Qt::Key_Escape, QMessageBox::No},
    };
    for (const Case& c : cases) {
        QString title = "Delete Preset", text = "Are you sure?", yes = "Yes", no = "No";
        bool visible = false;
        QString focused;
        whenShown([&](TobrikMessageBox* box) {
            // Asked while the box is still up; the key press at the end of this action closes it.
            visible = MessageBoxes::DoubleButtonMessageBoxVisible(title, text);
            focused = qobject_cast<QPushButton*>(box->focusWidget())
                          ? static_cast<QPushButton*>(box->focusWidget())->text()
                          : QString();
            EXPECT_TRUE(box->windowTitle().isEmpty());
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(c.key));
        });
        const int answer =
            MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, c.focusReject);
        EXPECT_EQ(c.answer, answer) << c.focusReject << " " << c.key;
        // The static flag must agree with the returned answer: true for Yes and false for No.
        EXPECT_EQ(c.answer == QMessageBox::Yes, MessageBoxes::okPressed);
        EXPECT_EQ(c.focusReject ? "No" : "Yes", focused.toStdString());
        EXPECT_TRUE(visible);
        // Once closed, the same title and text no longer count as visible.
        EXPECT_FALSE(MessageBoxes::DoubleButtonMessageBoxVisible(title, text));
    }
    // Pins the numbers behind the two answers, so that code which passes them on as plain integers
    // keeps its meaning.
    EXPECT_EQ(0x4000, QMessageBox::Yes);
    EXPECT_EQ(0x10000, QMessageBox::No);
}

TEST_F(MessageBoxKeys, ABoxWhoseTitleOrTextIsOnScreenIsNotShownAgain) {
    QString title = "Unable to play", text = "The file is missing.";
    int inner = 0;
    whenShown([&](TobrikMessageBox* outer) {
        struct Case {
            QString title, text;
            bool shown;
        };
        // A match of the title or of the text alone is enough to hold a box back; the third row
        // shares neither and is shown.
        const Case cases[] = {{title, "other", false}, {"other", text, false}, {"b", "c", true}};
        for (const Case& c : cases) {
            bool seen = false;
            // A box never shown leaves this timer to fire over the outer box, which it leaves.
            QTimer::singleShot(0, [&seen, outer] {
                QWidget* box = QApplication::activeModalWidget();
                if (box && box != outer) {
                    seen = true;
                    static_cast<QDialog*>(box)->reject();
                }
            });
            QString t = c.title, x = c.text;
            MessageBoxes::SingleButtonMessageBoxIfNotShown(t, x, false);
            // Where no box came up the timer is still pending, and it refers to `seen`. It has to
            // fire here, before this round's local goes.
            QApplication::processEvents();
            EXPECT_EQ(c.shown, seen) << t.toStdString();
            inner += seen ? 1 : 0;
        }
        // Closes the outer box, without which the call that opened it would not return.
        QTest::keyClick(outer->focusWidget(), Qt::Key_Return);
    });
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
    // One of the three rows brought up a second box. This also fails if the action never ran at
    // all.
    EXPECT_EQ(1, inner);
}

TEST_F(MessageBoxKeys, CheckBoxTripleAnswersAndPlainText) {
    for (bool tick : {true, false}) {
        whenShown([tick](TobrikMessageBox* box) {
            box->findChild<QCheckBox*>()->setChecked(tick);
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        // Goes through the hook and not the class, so it also shows that the hook leads to the
        // same box and returns its tick.
        EXPECT_EQ(tick, GetServiceHooks().messageBoxWithCheckBox("Heading", "Text",
                                                                 "Do not show again", true));
    }

    struct Case {
        QString click;
        int answer;
    };
    // Three buttons need three distinct answers, and Retry stands for Cancel here.
    const Case cases[] = {{"Close Session", QMessageBox::Yes},
                          {"Leave Session", QMessageBox::No},
                          {"Cancel", QMessageBox::Retry}};
    for (const Case& c : cases) {
        QString title = "Close or leave?", text = "Others are here.", a = "Close Session",
                b = "Leave Session", cancel = "Cancel";
        QString focused;
        whenShown([&](TobrikMessageBox* box) {
            // Read before the click, as the focus is to be on Cancel whichever button is pressed
            // afterwards.
            focused = static_cast<QPushButton*>(box->focusWidget())->text();
            button(box, c.click)->click();
        });
        EXPECT_EQ(c.answer,
                  MessageBoxes::TripleButtonMessageBox(title, text, a, b, cancel, cancel, 10));
        EXPECT_EQ("Cancel", focused.toStdString());
    }

    QString title = "Comment by <i>guest</i>", text = "<b>x</b>";
    QString shownText;
    whenShown([&](TobrikMessageBox* box) {
        // As plain text, the markup in a name or comment appears as typed characters and is not
        // rendered, in the title as in the text.
        EXPECT_EQ(Qt::PlainText, box->textLabel()->textFormat());
        EXPECT_EQ(Qt::PlainText, box->titleLabel()->textFormat());
        shownText = box->textLabel()->text();
        QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
        box->grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/plaintextbox.png");
        box->accept();
    });
    MessageBoxes::SingleButtonMessageBox(title, text, false);
    EXPECT_EQ("<b>x</b>", shownText.toStdString());
}

} // namespace
