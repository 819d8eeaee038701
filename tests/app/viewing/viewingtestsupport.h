/*
 * Supplies the common fixture of the viewing tests. The controllers, state and hooks are global to
 * the process, so they are reset both before and after a case, and nothing leaks into the next
 * one. Cases add playlist items, act on the controllers and compare the recorded titles.
 */
#pragma once

#include "app/annotations/displaystore.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/transfer/downloadcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/saveframecontroller.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

namespace viewingtest {

//! Every case starts from fresh controllers, state and hooks; message boxes are recorded by
//! their titles instead of being shown.
class ViewingTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        // Set after resetAll(), which clears the hooks. A derived SetUp must call this one before
        // changing any state.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString&) {
            boxes << title;
        };
    }
    // The hook holds a pointer to this fixture, so it has to go before the fixture is destroyed.
    void TearDown() override { resetAll(); }

    static void resetAll() {
        ResetSaveFrameControllerForTests();
        ResetViewControllerForTests();
        ResetCompareControllerForTests();
        ResetDisplayStoreForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetRevizizForTests();
        ResetVexaForTests();
        ResetMireloForTests();
        DownloadController::instance.reset();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }

    //! A playlist item of that name, current when asked.
    static Movie* item(const std::string& name, bool current = false) {
        // The path is only built from the name; no media file is created.
        Movie* movie = GetPlaylistController()->NewMovie("/media/" + name + ".mov", name);
        if (current) {
            GetMediaController()->currentMovieId = movie->id;
        }
        return movie;
    }

    QStringList boxes;
};

} // namespace viewingtest
