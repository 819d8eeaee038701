#pragma once

#include "app/annotations/displaystore.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"

#include <gtest/gtest.h>

//! Every viewer test starts from fresh application singletons.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetVexaForTests();
        ResetDisplayStoreForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }
};

