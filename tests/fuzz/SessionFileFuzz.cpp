// Session documents from outside: any bytes through the session-file reader, into a small
// playlist with a group. None of them may crash, hang or read past what arrived. The process
// is set up once: the application, boxes answered at once, and a closed local proxy for every
// request an item starts (a download of an item's account waited seconds on name lookups).
#include "app/annotations/displaystore.h"
#include "app/core/applicationhooks.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/transfer/downloadcontroller.h"
#include "tests/fuzz/InputWork.h"

#include <QApplication>
#include <QByteArray>
#include <QNetworkProxy>

#include <cstddef>
#include <cstdint>

namespace {

void makePlaylist() {
    PlaylistController* playlist = GetPlaylistController();
    Movie* film = playlist->NewMovie("/media/film.mov");
    film->SetHash("0123456789abcdef");
    QString shots = "Shots";
    playlist->AddGroup(shots);
    playlist->AddMovieToGroup(shots, film->id);
}

//! Everything an input made goes with it: the playlist, the session, the annotations, the
//! downloads its items started and what the searches for its missing files kept. An input then
//! leaves no more allocations than it found, and libFuzzer's leak check after each input (a scan of
//! the whole heap when an input ends with more allocations than frees) runs only for an input that
//! leaks.
void tearDown() {
    DownloadController::instance.reset();
    ResetVexaForTests();
    ResetVexaControllerForTests();
    ResetDisplayStoreForTests();
    ResetPlaylistControllerForTests();
    ForgetSearchedFilesForTests();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_session_file";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    }
    // The reader's boxes (a duplicate, a sequence too long) would wait for a click.
    GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
    makePlaylist();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Read alone, and again inside a session, where items go through the session instead.
    GetVexaController()->LoadSessionFromText(bytes);
    GetVexa()->inSession = true;
    GetVexaController()->LoadSessionFromText(bytes);
    // What it started on other threads ends before the next input (InputWork.h).
    fuzzing::waitForInputWork();
    tearDown();
    return 0;
}
