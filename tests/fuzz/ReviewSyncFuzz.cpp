// Every text the review-sync server sends, from outside, while following the review: over a
// small playlist with drawings, none may crash or read past what it was given.
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/comparecontroller.h"
#include "tests/fuzz/InputWork.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Resets come first, so each input meets the same state: two versions of one asset with V1
// current, two drawings on it, and a review already in sync.
void setUp() {
    ResetRevizizForTests();
    ResetDisplayStoreForTests();
    ResetMediaControllerForTests();
    ResetPlaylistControllerForTests();
    ResetCompareControllerForTests();
    GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
    // The factory yields null for every back end, so a comparison started by the text gets no
    // media object from here.
    GetCompareController()->SetBackEndFactory(
        [](CompareController::BackEnd) { return static_cast<MediaBase*>(nullptr); });
    PlaylistController* playlist = GetPlaylistController();
    for (const char* version : {"V1", "V2"}) {
        Movie* movie = playlist->NewMovie(std::string("/fuzz/") + version + ".mov");
        movie->fps = 24.0F;
        movie->width = 640;
        movie->height = 360;
        movie->mireloAssetId = "A";
        movie->mireloVersionId = version;
    }
    Movie* current = playlist->GetMovieForMireloVersionId("V1");
    MediaController* media = GetMediaController();
    media->currentMovieId = current->id;
    // Allocated here and freed by tearDown, which deletes whatever currentMedia points to by then.
    media->currentMedia = new MediaNULL;
    auto* pen = new DisplayStoreEntryLine(0);
    pen->id = "PEN";
    pen->movieId = current->id;
    pen->points = {{1.0F, 0.1F, 0.1F}};
    GetDisplayStore()->AddDisplayEntry(pen, false);
    auto* theirs = new DisplayStoreEntryArrow;
    theirs->id = "K1";
    theirs->movieId = current->id;
    // Marked as not to be saved, unlike the pen line, whose flag keeps its default; the text can
    // thus name a drawing of either sort, "PEN" or "K1".
    theirs->toSave = false;
    GetDisplayStore()->AddDisplayEntry(theirs, false);
    Reviziz* review = GetReviziz();
    // Both flags are set by hand, so the text meets a client that counts as connected and
    // following without any connection being opened here.
    review->connected = true;
    review->inSync = true;
}

void tearDown() {
    MediaController* media = GetMediaController();
    delete media->currentMedia;
    // Cleared before the resets below, so none of them can reach the deleted object through this
    // pointer.
    media->currentMedia = nullptr;
    ResetRevizizForTests();
    ResetDisplayStoreForTests();
    ResetMediaControllerForTests();
    ResetPlaylistControllerForTests();
    ResetCompareControllerForTests();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_reviewsync";
    static char* argv[] = {name, nullptr};
    // The application is made once and kept for later inputs. QApplication holds on to argc and
    // argv, hence the statics, and the platform must be set before it is constructed.
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    setUp();
    // The transport hands over a NUL-terminated copy.
    std::string text(reinterpret_cast<const char*>(data), size);
    GetReviziz()->OnDataCallback(text.data());
    tearDown();
    // What it started on other threads ends before the next input (InputWork.h).
    fuzzing::waitForInputWork();
    return 0;
}
