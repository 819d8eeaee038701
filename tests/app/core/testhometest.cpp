#include "tests/app/support/apptestsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

using mirelo::apptest::testHome;

// Settings, documents and caches of every application test land in its own fresh folder.
TEST(AppTestHome, UserFoldersPointIntoAFreshTemporaryFolder) {
    const QString home = testHome();
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(QDir::homePath(), home);
    for (const auto location :
         {QStandardPaths::ConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation, QStandardPaths::TempLocation}) {
        EXPECT_TRUE(QStandardPaths::writableLocation(location).startsWith(home + "/"))
            << QStandardPaths::writableLocation(location).toStdString();
    }

    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    EXPECT_FALSE(QFileInfo::exists(settings.fileName()));
    settings.setValue("Main/probe", 1);
    settings.sync();
    EXPECT_TRUE(settings.fileName().startsWith(home + "/.config/"))
        << settings.fileName().toStdString();
    EXPECT_TRUE(QFileInfo::exists(settings.fileName()));
}

// Whatever display the suite runs with, tests that need no GL draw offscreen.
TEST(AppTestHome, RunsOnTheOffscreenPlatform) {
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
}
