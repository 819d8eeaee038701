/*
 * Checks that the release notes open as an application-modal window and that closing them marks
 * the running version as read. Closing updates the shared application state and also the settings
 * store on disk, so both are compared and then cleaned up for later tests.
 */
#include "app/core/applicationstate.h"
#include "app/dialogs/whatisnewdialog.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(WhatIsNewDialog, ShowsTheReleaseNotesModally) {
    WhatIsNewDialog dialog;
    dialog.SetupAndShow(true);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Qt::ApplicationModal, dialog.windowModality());
    EXPECT_EQ("What's New", dialog.windowTitle());
    EXPECT_EQ(QSize(640, 480), dialog.size());
    const QString notes = dialog.notes()->toPlainText();
    EXPECT_TRUE(notes.contains("Mirelo Player v1.0.5")) << notes.toStdString();
    // The length guards against notes that hold little more than the version heading.
    EXPECT_GT(notes.size(), 400) << "the notes say what the program does";
    EXPECT_TRUE(dialog.closeButton()->isVisible());
    EXPECT_EQ("v1.0.5", WhatIsNewDialog::VersionText());

    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    EXPECT_TRUE(dialog.grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/whatisnew.png"));
    dialog.hide();
}

TEST(WhatIsNewDialog, ClosedInAnyWayItRecordsTheVersionAsRead) {
    struct Case {
        const char* how;
        std::function<void(WhatIsNewDialog&)> close;
    };
    const Case cases[] = {
        {"Close button", [](WhatIsNewDialog& d) { d.closeButton()->click(); }},
        {"Escape",
         [](WhatIsNewDialog& d) {
             // The key event is sent straight to the dialog, so the result does not depend on
             // which window has the focus.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         }},
        {"title bar", [](WhatIsNewDialog& d) { d.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // An older version is put back for each way of closing; otherwise the first case would
        // leave v1.0.5 behind and the others would pass without doing anything.
        GetApplicationState()->lastViewedWhatIsNew = "v1.0.4";
        WhatIsNewDialog dialog;
        dialog.SetupAndShow(true);
        EXPECT_EQ("v1.0.4", GetApplicationState()->lastViewedWhatIsNew) << "not read yet";
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ("v1.0.5", GetApplicationState()->lastViewedWhatIsNew);
        // Already in the user's store: a run that is killed now does not show them again.
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
        EXPECT_EQ("v1.0.5", store.value("Main/lastViewedWhatIsNew").toString().toStdString());
        // The key is removed so that the next case cannot find the value this one wrote.
        store.remove("Main/lastViewedWhatIsNew");
    }
    GetApplicationState()->lastViewedWhatIsNew.clear();
}

} // namespace
