#pragma once

#include "app/annotations/displaystore.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/servicehooks.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/mirelo/mirelo.h"
#include "app/output/outputdevicecontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace mainwindowtest {

//! Drops every singleton the window makes or reads, so each case starts from nothing.
inline void resetSingletons() {
    ResetViewControllerForTests();
    ResetMediaControllerForTests();
    // The comments window installs its media controller hooks only when it is made: it goes
    // with them, so the next case's window is made anew with its hooks.
    ResetNotesWindowForTests();
    ResetMediaControllerHooksForTests();
    ResetPlaylistControllerForTests();
    ResetCompareControllerForTests();
    ResetOcioControllerForTests();
    ResetOutputDeviceControllerForTests();
    ResetVexaForTests();
    ResetVexaControllerForTests();
    ResetDisplayStoreForTests();
    ResetApplicationControllerForTests();
    ResetMixPanelControllerForTests();
    ResetApplicationHooksForTests();
    ResetApplicationStateForTests();
}

//! The window starts analytics and the update check: both go to a closed local port here.
inline void keepTheWindowOffTheNetwork() {
    GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
    GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
    GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
}

//! A case with fresh singletons, kept off the network.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSingletons();
        keepTheWindowOffTheNetwork();
        // The start-up's stored sign-in finds no key store on this platform and ends at the
        // sign-in window, modal; a case that meets it starts it itself.
        MireloInstance();
        GetServiceHooks().tryAutoLogin = [] {};
    }
    void TearDown() override { resetSingletons(); }
};

} // namespace mainwindowtest
