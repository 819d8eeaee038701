/*
 * Puts real message boxes on screen and reads them back through the application's top-level
 * widgets. The list boxes stay open while the test goes on, so they are inspected directly after
 * the call. The box with a check box holds its caller until it is closed, so a timer queued
 * beforehand reads and answers it from within.
 */
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikmessagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Goes by visibility, because a closed box can remain among the top-level widgets until it is
// deleted.
std::vector<QDialog*> shownBoxes() {
    std::vector<QDialog*> out;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
            out.push_back(dialog);
        }
    }
    return out;
}

TEST(MessageBoxes, OneListBoxCollectsTheNamesUntilItIsClosed) {
    // With recording off the calls below show real boxes, which is what shownBoxes() looks for.
    MessageBoxes::SetRecordingForTests(false);
    MessageBoxes::ShowDuplicateFileDialog("shot_010.mov");
    MessageBoxes::ShowDuplicateFileDialog("shot_020.mov");
    // A name given again is listed once.
    MessageBoxes::ShowDuplicateFileDialog("shot_010.mov");
    std::vector<QDialog*> boxes = shownBoxes();
    ASSERT_EQ(1u, boxes.size());
    QDialog* box = boxes[0];
    auto* list = box->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    // Three calls but two rows, in the order the names first came, so row 1 is the second file.
    ASSERT_EQ(2, list->count());
    EXPECT_EQ("shot_020.mov", list->item(1)->text());
    EXPECT_EQ("The following files could not be added to the session as they already exist.",
              box->findChild<QLabel*>()->text());

    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    box->resize(420, 240);
    EXPECT_TRUE(box->grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/duplicatefiles.png"));

    // The other box is a box of its own; a closed box is made again for the next name.
    MessageBoxes::ShowEmptyComponentDialog("component.exr");
    EXPECT_EQ(2u, shownBoxes().size());
    for (QDialog* dialog : shownBoxes()) {
        dialog->close();
    }
    QApplication::processEvents();
    // Closing may only schedule the deletion, and processEvents() alone does not carry that out
    // here, so the deferred deletes are sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MessageBoxes::ShowDuplicateFileDialog("shot_030.mov");
    boxes = shownBoxes();
    ASSERT_EQ(1u, boxes.size());
    // The new box starts empty: the two names of the closed one do not come back.
    EXPECT_EQ(1, boxes[0]->findChild<QListWidget*>()->count());
    boxes[0]->close();
}

// The new-version box: the heading and the linked text, and whether it closed ticked.
TEST(MessageBoxes, TheBoxWithACheckBoxAnswersWhetherItWasTicked) {
    MessageBoxes::SetRecordingForTests(false);
    for (const bool tick : {true, false}) {
        SCOPED_TRACE(tick);
        QString shownTitle;
        QString shownText;
        // Queued before the box is opened, as the call further down does not return until the box
        // closes. The references stay good for the same reason.
        QTimer::singleShot(0, [tick, &shownTitle, &shownText] {
            TobrikMessageBox* box = nullptr;
            for (QDialog* dialog : shownBoxes()) {
                // Keeps the first box of this type and passes over other dialogs that may be open.
                box = box ? box : qobject_cast<TobrikMessageBox*>(dialog);
            }
            ASSERT_TRUE(box);
            shownTitle = box->titleLabel()->text();
            shownText = box->textLabel()->text();
            box->findChild<QCheckBox*>()->setChecked(tick);
            if (tick) {
                QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
                EXPECT_TRUE(
                    box->grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/newversionbox.png"));
            }
            // The click on OK closes the box and lets the waiting call return the state of the
            // check box.
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->text() == "OK") {
                    button->click();
                }
            }
        });
        // The answer must follow the tick in both rounds, so a fixed return value would fail one
        // of them.
        EXPECT_EQ(tick, MessageBoxes::SingleButtonMessageBoxWithCheckBox(
                            "A new version of the Mirelo Player\nis now available.",
                            "Version 1.0.6 can now be downloaded from the <a "
                            "href=\"https://www.example.test/\">Mirelo website.</a>",
                            "Ignore this version", true));
        EXPECT_TRUE(shownTitle.contains("is now available.")) << shownTitle.toStdString();
        EXPECT_TRUE(shownText.contains("<a href=\"https://www.example.test/\">"))
            << shownText.toStdString();
    }
}

} // namespace
