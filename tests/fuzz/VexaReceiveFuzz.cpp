// Received Vexa messages from outside: any bytes through the parser and the receive dispatcher,
// over a small playlist with drawings. None of them may crash or read past what arrived.
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/dialogs/tobrikconnectionerrorbox.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/session/vexahelper.h"
#include "tests/fuzz/InputWork.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void makePlaylist() {
    ResetVexaForTests();
    ResetVexaControllerForTests();
    ResetDisplayStoreForTests();
    ResetPlaylistControllerForTests();
    TheUserList()->ClearForTests();
    PlaylistController* playlist = GetPlaylistController();
    Movie* film = playlist->NewMovie("/media/film.mov");
    playlist->NewMovie("/media/other.mov");
    auto* square = new DisplayStoreEntrySquare;
    square->id = "sq";
    square->movieId = film->id;
    square->frameNumber = 1;
    GetDisplayStore()->AddDisplayEntry(square, false);
    auto* line = new DisplayStoreEntryLine(0);
    line->id = "ln";
    line->movieId = film->id;
    line->points.push_back({1.0F, 0.5F, 0.5F});
    GetDisplayStore()->AddDisplayEntry(line, false);
    GetVexa()->inSession = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_vexa_receive";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        // The session events' boxes answer at once instead of waiting for a user.
        GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
        TobrikConnectionErrorBox::shownForTests = [](TobrikConnectionErrorBox&) {};
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    VexaHelper::ParseResult(text.c_str());
    makePlaylist();
    GetVexa()->OnDataCallback(text.c_str());
    // What it started on other threads ends before the next input (InputWork.h).
    fuzzing::waitForInputWork();
    return 0;
}
