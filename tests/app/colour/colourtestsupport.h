/*
 * Gives each test singletons of its own by resetting them before and after the body, so no state
 * leaks from one case to the next. Message boxes and questions are diverted through the
 * application hooks into lists that a test can inspect. Items are added through the real playlist
 * controller, and making one current joins it to the media controller by its id.
 */
#pragma once

// A case of the colour dialogs: fresh state, playlist, media, colour and session singletons;
// the message boxes and questions answered and recorded here; items made on request.
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "tests/app/support/apptestsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QUuid>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace colourtest {

// The condition is tested before the clock, so one that already holds returns at once and one met
// by the last batch of events still counts. Events are processed on the calling thread, which lets
// queued signals and timers run while waiting.
inline bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class ColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOcioControllerForTests();
        ResetPlaylistControllerForTests();
        ResetMediaControllerForTests();
        ResetApplicationStateForTests();
        ResetViewerLinksForTests();
        ResetViewControllerForTests();
        ResetVexaForTests();
        ApplicationHooks& hooks = GetApplicationHooks();
        hooks.showMessage = [this](const QString& title, const QString& text) {
            messages.emplace_back(title, text);
        };
        hooks.askQuestion = [this](const QString& title, const QString& text, const QString&,
                                   const QString&) {
            questions.emplace_back(title, text);
            // Read when the question is asked, so a test may set it at any time before that.
            return answer;
        };
        // The random name keeps tests that share the home folder out of each other's files.
        folder = mirelo::apptest::testHome() + "/colour-" +
                 QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(folder);
    }

    void TearDown() override {
        KVFileDialog::answerForTests = nullptr;
        ApplicationHooks& hooks = GetApplicationHooks();
        // Both hooks captured this fixture, so leaving them set would let a later call reach a
        // destroyed object.
        hooks.showMessage = nullptr;
        hooks.askQuestion = nullptr;
        MediaController* media = GetMediaController();
        // The back end made by currentItem is freed here, and the pointer is cleared before the
        // controller is reset so that nothing sees it dangling.
        delete media->currentMedia;
        media->currentMedia = nullptr;
        ResetVexaForTests();
        ResetViewControllerForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetOcioControllerForTests();
        ResetApplicationStateForTests();
    }

    //! A new item of the playlist order (not current).
    Movie* addItem(const std::string& name) {
        PlaylistController* playlist = GetPlaylistController();
        Movie* movie = playlist->NewMovie("/media/" + name + ".mov");
        movie->filePath = "/media/" + name + ".mov";
        movie->fps = 24.0F;
        movie->totalNumberFrames = 48;
        return movie;
    }

    //! A new item made current, shown through the neutral back end at frame 0.
    Movie* currentItem(const std::string& name) {
        Movie* movie = addItem(name);
        MediaController* media = GetMediaController();
        // A back end that is already there is kept, so a second call only changes which item is
        // current.
        if (!media->currentMedia) {
            media->currentMedia = new MediaNULL;
        }
        media->currentMovieId = movie->id;
        return movie;
    }

    QString folder;
    std::vector<std::pair<QString, QString>> messages;
    std::vector<std::pair<QString, QString>> questions;
    // Questions are declined unless a test says otherwise.
    bool answer = false;
};

} // namespace colourtest
