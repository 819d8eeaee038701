#pragma once

#include "app/annotations/displaystore.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/sidepanel/timelinebar.h"
#include "app/viewer/viewcontroller.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include <string>
#include <vector>

//! A back end that shows nothing but keeps its frame, speed and in/out points, answers the
//! cuts and cached ranges it is given, and records the play states and previews asked of it.
class ControlsMedia : public MediaNULL {
public:
    explicit ControlsMedia(int frames)
        : frames(frames) {}
    int Media_GetNumberOfFrames() override { return frames; }
    double Media_GetTargetFramesPerSecond() override { return 24.0; }
    double Media_GetTimeScale() override { return 24.0; }
    void Media_SetPlayState(double rate, int index) override {
        speed = rate;
        frame = index;
        playStates.emplace_back(rate, index);
    }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }
    double Media_GetPlaySpeed() override { return speed; }
    void Media_SetPlaySpeed(double rate) override { speed = rate; }
    void Media_SetInOutPoint(int a, int b) override {
        in = a;
        out = b;
    }
    int Media_GetInPoint() override { return in; }
    int Media_GetOutPoint() override { return out; }
    void Media_ClearInOutPoints() override { in = out = -1; }
    std::vector<opentime::TimeRange> GetCuts() override { return cuts; }
    std::vector<opentime::TimeRange> Media_GetCachedFrames() override { return cached; }
    void Media_SetVolume(int value) override { volume = value; }

    int frames = 0;
    int frame = 0;
    double speed = 0.0;
    int in = -1;
    int out = -1;
    int volume = 128;
    std::vector<opentime::TimeRange> cuts;
    std::vector<opentime::TimeRange> cached;
    std::vector<std::pair<double, int>> playStates;
};

//! Every case starts from fresh controllers, store and entry points, with one current item of
//! `frames` frames on a `ControlsMedia`.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override {
        if (MediaController::instance) {
            delete GetMediaController()->currentMedia;
            GetMediaController()->currentMedia = nullptr;
        }
        resetAll();
    }

    static void resetAll() {
        ResetNotesWindowForTests();
        ResetViewControllerForTests();
        ResetDisplayStoreForTests();
        ResetRevizizForTests();
        ResetVexaForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetApplicationStateForTests();
        timelinebar::ResetEntriesForTests();
    }

    //! Makes a new item of that many frames current, paused on frame 0.
    ControlsMedia* load(int frames, bool movieFile = true) {
        Movie* movie = GetPlaylistController()->NewMovie("/media/shot.mov");
        movie->fps = 24.0F;
        movie->totalNumberFrames = frames;
        movie->isMovieFile = movieFile;
        item = movie->id;
        auto* back = new ControlsMedia(frames);
        back->movieId = movie->id;
        MediaController* controller = GetMediaController();
        delete controller->currentMedia;
        controller->currentMedia = back;
        controller->currentMovieId = movie->id;
        controller->currentMediaPath = movie->filePath;
        media = back;
        return back;
    }

    //! An asset-service comment of the current item.
    DisplayStoreEntryNote* comment(const QString& segment, int frame, const QString& colour = {}) {
        auto* note = new DisplayStoreEntryNote;
        note->movieId = item;
        note->frameNumber = frame;
        note->mireloSegmentId = segment;
        note->colour = colour;
        GetDisplayStore()->AddNote(note);
        return note;
    }

    static bool near(const QColor& a, const QColor& b, int tolerance = 2) {
        return std::abs(a.red() - b.red()) <= tolerance &&
               std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }

    //! Saves a screenshot for a person to look at into the build's test output.
    static void saveShot(const QImage& image, const QString& name) {
        const QString folder = QString(MIRELO_TEST_OUTPUT);
        QDir().mkpath(folder);
        image.save(folder + "/" + name);
    }

    ControlsMedia* media = nullptr;
    unsigned int item = 0;
};
