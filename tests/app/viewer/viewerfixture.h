/*
 * Gives the viewer tests a clean set of application singletons and a back end they can script. The
 * fixture resets the same singletons before and after each test, so nothing carries over from one
 * to the next. The scripted media answers from plain public fields, which a test changes directly
 * between calls.
 */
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

#include "app/media/medianull.h"

//! A back end whose frame, play state and in/out points a test sets.
class ScriptedMedia : public MediaNULL {
public:
    double Media_GetPlaySpeed() override { return speed; }
    double Media_GetTargetFramesPerSecond() override { return fps; }
    int Media_GetCurrentFrameIndex() override { return frame; }
    int Media_GetNumberOfFrames() override { return frames; }
    int Media_GetInPoint() override { return inPoint; }
    int Media_GetOutPoint() override { return outPoint; }
    int Media_GetWidth() override { return width; }
    int Media_GetHeight() override { return height; }

    // A speed of 0 means paused, so a test that needs playback has to set one.
    double speed = 0.0;
    double fps = 24.0;
    int frame = 0;
    int frames = 100;
    // At -1 the in and out points are unset, and range code falls back to the first and last
    // frame.
    int inPoint = -1;
    int outPoint = -1;
    int width = 1920;
    int height = 1080;
};
