#pragma once

#include "tests/app/annotations/annotationtestsupport.h"

#include "app/annotations/framenotescell.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationhooks.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelotask.h"
#include "app/session/vexa.h"
#include "app/viewer/viewerlinks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <string>

//! A back end that shows nothing but keeps the frame and the in and out points it is given.
class CommentMedia : public MediaNULL {
public:
    explicit CommentMedia(int frames)
        : frames(frames) {}
    int Media_GetNumberOfFrames() override { return frames; }
    double Media_GetTargetFramesPerSecond() override { return 24.0; }
    double Media_GetTimeScale() override { return 24.0; }
    void Media_SetPlayState(double, int index) override { frame = index; }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }
    void Media_SetInOutPoint(int a, int b) override {
        in = a;
        out = b;
    }
    int Media_GetInPoint() override { return in; }
    int Media_GetOutPoint() override { return out; }
    void Media_ClearInOutPoints() override { in = out = -1; }

    int frames = 0;
    int frame = 0;
    int in = -1;
    int out = -1;
};

//! Every comments test starts from a fresh store, playlist, asset-service client, sync clients,
//! comments window and hooks; questions are answered from `answers` (first entry first, "yes"
//! when empty) and recorded in `asked`.
class CommentTest : public AnnotationTest {
protected:
    void SetUp() override {
        AnnotationTest::SetUp();
        resetComments();
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString& text,
                                                   const QString&, const QString&) {
            asked << title + " / " + text;
            if (answers.isEmpty()) {
                return true;
            }
            return answers.takeFirst();
        };
    }
    void TearDown() override {
        resetComments();
        AnnotationTest::TearDown();
    }

    static void resetComments() {
        ResetNotesWindowForTests();
        ResetMireloForTests();
        // The requests the client queued go with their queue.
        ResetMireloTaskControllerForTests();
        ResetVexaForTests();
        ResetMediaControllerHooksForTests();
        ResetViewerLinksForTests();
        ResetApplicationHooksForTests();
        FrameNotesCell::clock = nullptr;
    }

    //! A playlist item.
    static Movie* item(const std::string& path, int frames = 100) {
        Movie* movie = GetPlaylistController()->NewMovie(path);
        movie->fps = 24.0F;
        movie->totalNumberFrames = frames;
        movie->width = 1920;
        movie->height = 1080;
        return movie;
    }

    //! Makes the item current on a back end of that many frames.
    static CommentMedia* makeCurrent(Movie* movie, int frames = 100) {
        auto* media = new CommentMedia(frames);
        media->movieId = movie->id;
        MediaController* controller = GetMediaController();
        controller->currentMedia = media;
        controller->currentMovieId = movie->id;
        controller->currentMediaPath = movie->filePath;
        return media;
    }

    //! Runs the event loop for a while (zero-delay answers and 1 ms timers).
    static void settle(int ms = 20) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    QStringList asked;
    QList<bool> answers;
};
