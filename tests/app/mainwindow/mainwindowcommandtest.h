#pragma once

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "tests/app/mainwindow/windowtestenvironment.h"

#include <engine/core/Context.h>
#include <engine/timeline/System.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

//! A main window over a fresh playlist, media controller and settings, with an engine context
//! for engine media (as `main` makes it), and analytics and the update check pointed at a
//! closed local port. The settings store is emptied before each case (`FreshSettingsPerCase`):
//! the window loads the preferences an earlier case's sign-in or window saved.
class MainWindowCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlaylistControllerForTests();
        ResetMediaControllerForTests();
        ResetApplicationStateForTests();
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
        GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
        GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
        GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        window.reset();
        ResetPlaylistControllerForTests();
        ResetMediaControllerForTests();
        ResetVlrControllerForTests();
        context.reset();
    }

    std::shared_ptr<vl::system::Context> context;
    std::unique_ptr<MainWindow> window;
};
