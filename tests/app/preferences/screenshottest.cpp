// A screenshot of each tab of the preferences window, for a person to look at.

#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/core/applicationstate.h"
#include "app/preferences/preferencesdialog.h"
#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/s3filetransferaccount.h"

#include "ui_preferencesdialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <memory>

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

// The File Transfers page is not among the tabs: it is taken out and shown on its own, with a
// stored account of each kind and the FTP panel on show.
TEST_F(PreferencesScreenshots, FileTransfersPage) {
    auto& accounts = GetApplicationState()->fileTransferAccounts;
    accounts.push_back(std::make_shared<S3FileTransferAccount>());
    accounts.back()->accountName = "Dailies Bucket";
    accounts.push_back(std::make_shared<AliCloudFileTransferAccount>());
    accounts.back()->accountName = "Shanghai OSS";
    // The page goes after the dialog, which no longer owns it.
    std::unique_ptr<QWidget> page;
    PreferencesDialog dialog;
    QWidget* transfers = dialog.form()->fileTransfers;
    transfers->setParent(nullptr);
    page.reset(transfers);
    transfers->show();
    dialog.form()->pushButtonAddAccount->click();
    transfers->resize(760, 560);
    QTest::qWait(50);
    const QImage shot = transfers->grab().toImage();
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    EXPECT_TRUE(
        shot.save(QString("%1/preferences_8_fileTransfers.png").arg(MIRELO_TEST_OUTPUT_DIR)));
    EXPECT_EQ(3, dialog.form()->accountTable->rowCount());
}
