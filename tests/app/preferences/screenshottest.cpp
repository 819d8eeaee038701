// A screenshot of each tab of the preferences window, for a person to look at.

#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/preferences/preferencesdialog.h"

#include "ui_preferencesdialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

class PreferencesScreenshots : public mainwindowtest::WindowTest {};

TEST_F(PreferencesScreenshots, OneOfEachTab) {
    // A few rows for the shortcut table to show.
    GetApplicationState()->currentKeyboardShortCuts = {
        {"actionOpen", "File\\Open Media", QKeySequence("Ctrl+O")},
        {"actionSave", "File\\Save Session", QKeySequence("Ctrl+S")},
        {"actionReopen", "Recent\\Reopen Last", QKeySequence()},
    };
    PreferencesDialog dialog;
    dialog.show();
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    QTabWidget* tabs = dialog.form()->tabWidget;
    ASSERT_EQ(8, tabs->count());
    for (int i = 0; i < tabs->count(); ++i) {
        dialog.SetTabCurrentIndex(i);
        QTest::qWait(50);
        const QImage shot = dialog.grab().toImage();
        EXPECT_GT(shot.width(), 300);
        EXPECT_GT(shot.height(), 200);
        const QString name = tabs->widget(i)->objectName();
        EXPECT_TRUE(shot.save(
            QString("%1/preferences_%2_%3.png").arg(MIRELO_TEST_OUTPUT_DIR).arg(i).arg(name)));
    }
}
