/*
 * Gives review-sync tests one client inside the test process, with its surroundings under the
 * test's control. SetUp resets the controllers and stores, then routes the client's clock,
 * outgoing texts and message boxes into members of the fixture. Tests push JSON in through receive
 * or sync and read the answers with takeSent, while item makes a playlist entry current with a
 * ReviewMedia behind it. The fixture deletes that back end itself although the media controller
 * points to it too, so both pointers have to change together.
 */
#pragma once

#include "tests/app/session/vexasentrecorder.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

//! A back end that plays nothing but keeps what the controller gives it.
class ReviewMedia : public MediaNULL {
public:
    ReviewMedia(int frames, double fps)
        : frames(frames)
        , fps(fps) {}

    int Media_GetNumberOfFrames() override { return frames; }
    double Media_GetTargetFramesPerSecond() override { return fps; }
    double Media_GetTimeScale() override { return fps; }
    // Speed and frame are only stored. Nothing advances the frame between calls, so a test reads
    // back exactly what the client set, even an index past the last frame.
    void Media_SetPlayState(double value, int index) override {
        speed = value;
        frame = index;
    }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }
    double Media_GetPlaySpeed() override { return speed; }
    void Media_SetInOutPoint(int a, int b) override {
        in = a;
        out = b;
    }
    int Media_GetInPoint() override { return in; }
    int Media_GetOutPoint() override { return out; }
    // -1 in both points stands for no range, the same state a new back end starts in.
    void Media_ClearInOutPoints() override { in = out = -1; }
    bool Media_SetLooping(bool value) override {
        looping = value;
        return true;
    }
    bool Media_IsLooping() override { return looping; }

    int frames = 0;
    double fps = 24.0;
    int frame = 0;
    double speed = 0.0;
    int in = -1;
    int out = -1;
    bool looping = false;
};

//! A review-sync client from scratch, following the review, with the texts it sends recorded,
//! the boxes it shows recorded and its clock in the test's hand.
class ReviewSyncTest : public ::testing::Test {
public:
    void SetUp() override {
        // Resetting comes first, so that the pointer taken next and the hooks set below belong to
        // the state this test runs with.
        resetAll();
        review = GetReviziz();
        // Time stands still at the value of the clock member until a test assigns a new one.
        review->now = [this] { return clock; };
        VexaController::AddSentTextObserverForTests(this, [this](const std::string& text) {
            // Texts that the recorder classes as session texts are dropped, so a test that counts
            // the sent messages sees only the others.
            if (!VexaSentRecorder::isSessionText(text)) {
                sent.push_back(text);
            }
        });
        // Title and text become one string, so a box titled "A" with the text "B" is kept as "A |
        // B" and a test can check the title by its prefix.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes.push_back(title + " | " + text);
        };
        // The factory answers null for every kind of back end, so the compare controller gets no
        // player from it.
        GetCompareController()->SetBackEndFactory(
            [](CompareController::BackEnd) { return static_cast<MediaBase*>(nullptr); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it has to go before the fixture is destroyed.
        VexaController::RemoveSentTextObserverForTests(this);
        MediaController* controller = GetMediaController();
        // The controller's pointer is cleared before the delete and before the resets, so none of
        // them can reach a deleted back end.
        if (controller->currentMedia && controller->currentMedia == media) {
            controller->currentMedia = nullptr;
            delete media;
        }
        resetAll();
    }

    // Runs before and after each test, so state neither comes in from an earlier test in the same
    // process nor leaks into a later one.
    static void resetAll() {
        ResetRevizizForTests();
        ResetVexaControllerForTests();
        ResetMireloForTests();
        ResetViewControllerForTests();
        ResetCompareControllerForTests();
        ResetDisplayStoreForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }

    // Sets the two flags directly, with no connection and no join message, for tests that feed
    // messages in by hand.
    void follow() {
        review->connected = true;
        review->inSync = true;
    }

    //! Hands the text to the client as the transport does.
    void receive(const std::string& text) {
        // OnDataCallback takes a writable, null-terminated buffer, so it gets a copy that lives
        // until the call returns.
        std::string copy = text;
        review->OnDataCallback(copy.data());
    }
    void receive(const QJsonObject& message) {
        receive(QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString());
    }
    //! A "SYNC" of other participants with the next timestamp.
    void sync(const QJsonArray& atoms, const char* command = "SYNC") {
        // The timestamp is one above the last one the client holds: at 7 the message carries 8.
        // Two calls in a row get different stamps only if the client has moved its own on.
        receive(QJsonObject{{"command", command},
                            {"data", atoms},
                            {"timestamp", static_cast<double>(review->commandTimeStamp + 1)}});
    }
    static QJsonObject atom(const char* name, const QJsonValue& value) {
        return QJsonObject{{"atom", name}, {"value", value}, {"last_set_timestamp", 0}};
    }

    //! A playlist item, made current with a back end of that many frames when `loaded`.
    Movie* item(const std::string& path, const std::string& assetId, const std::string& version,
                bool loaded = true, int frames = 100, double fps = 24.0) {
        Movie* movie = GetPlaylistController()->NewMovie(path);
        movie->fps = static_cast<float>(fps);
        movie->width = 1920;
        movie->height = 1080;
        movie->mireloAssetId = assetId;
        movie->mireloVersionId = version;
        MireloVersion v;
        v.id = QString::fromStdString(version);
        movie->addMireloVersion(v);
        MediaController* controller = GetMediaController();
        controller->currentMovieId = movie->id;
        // An earlier back end is detached and deleted before a new one is made, so a test may call
        // this repeatedly. With loaded false the item still becomes current, but media stays null.
        if (media && controller->currentMedia == media) {
            controller->currentMedia = nullptr;
            delete media;
        }
        media = nullptr;
        if (loaded) {
            media = new ReviewMedia(frames, fps);
            media->movieId = movie->id;
            controller->currentMedia = media;
        }
        return movie;
    }

    //! The parsed texts sent since the last call.
    std::vector<QJsonObject> takeSent() {
        std::vector<QJsonObject> out;
        for (const std::string& text : sent) {
            // A text that is no JSON object turns into an empty one, so the result has as many
            // entries as texts were sent.
            out.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(text)).object());
        }
        sent.clear();
        return out;
    }

    Reviziz* review = nullptr;
    ReviewMedia* media = nullptr;
    std::time_t clock = 1000000;
    std::vector<std::string> sent;
    std::vector<QString> boxes;
};
