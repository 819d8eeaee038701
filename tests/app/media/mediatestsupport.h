#pragma once

#include "app/annotations/displaystore.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"

#include <gtest/gtest.h>

//! Every media test starts from fresh application singletons.
class MediaTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetVlrControllerForTests();
        ResetVexaForTests();
        ResetDisplayStoreForTests();
        ResetShotgunForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }
};
