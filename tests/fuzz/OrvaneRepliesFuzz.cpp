// What the tracking service sends, from outside, through the client's own entry points: each
// input starts one of the client's requests (browsing, notes, the list and review adds, a
// version added with its component, the publish preparation, a whole publish) and answers it,
// and every request the handlers chain after it, with the input's parts (separated by 0x1E),
// through the task controller's reply slot. The network manager holds every request; nothing
// leaves. The last kind is the event hub: the first part answers the socket.io handshake, the
// others are the websocket's text frames. The first byte picks the kind.
// A part that starts with "#NNN" is answered with that HTTP status (else 200).
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanelocalfileresolver.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/orvane/orvanetask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/media/movie.h"
#include "app/scripting/scriptdialog.h"
#include "tests/fuzz/InputWork.h"
#include "tests/fuzz/HeldNetwork.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kKinds = 15;

//! The controller's manager replaced by one that holds every request.
HeldNetworkManager* holdRequests() {
    OrvaneTaskController* controller = GetOrvaneTaskController();
    delete controller->networkManager;
    auto* manager = new HeldNetworkManager;
    controller->networkManager = manager;
    QObject::connect(manager, &QNetworkAccessManager::finished, controller,
                     &OrvaneTaskController::NetworkReply);
    return manager;
}

//! Answers what waits, part by part, while parts and requests remain.
void answer(HeldNetworkManager* manager, std::vector<QByteArray>& parts, size_t& next) {
    while (next < parts.size() && answerWithPart(*manager, parts[next])) {
        ++next;
    }
}

//! One frame image for the publish's uploads, written once.
QString frameImage() {
    static const QString path = [] {
        const QString file = QDir::temp().filePath("fuzz_orvane_frame.png");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write("frame image");
        }
        return file;
    }();
    return path;
}

void prepareNotes(OrvanePublishDialog& dialog) {
    OrvanePreviewNote first;
    first.assetVersionId = "V-1";
    first.content = "first\nline";
    first.frameNumber = 3;
    first.noteIndex = 0;
    first.statusId = "ST-2";
    first.statusName = "Approved";
    first.attachments.push_back({frameImage(), frameImage(), QString(), 3});
    OrvanePreviewNote second;
    second.assetVersionId = "V-2";
    second.content = "whole";
    second.noteIndex = 1;
    dialog.previewNotes = {first, second};
    dialog.exportedPreviewNotes = dialog.previewNotes;
}

void resolve(std::vector<QByteArray>& parts) {
    OrvaneLocalFileResolver resolver;
    resolver.clientId = "C1";
    // The handshake under way is the one held below: the resolver's own would go to a closed
    // port on its manager's thread, and that thread and socket would outlive the input.
    resolver.connectionState = 1;
    resolver.addLocalResolveFilePath("C-1", "V-1", "", "v1", false);
    // The handshake's reply, as its transfer ends.
    auto* manager = new HeldNetworkManager(&resolver);
    QNetworkReply* handshake =
        manager->get(QNetworkRequest(QUrl("https://127.0.0.1:1/socket.io/1/")));
    QObject::connect(handshake, SIGNAL(finished()), &resolver, SLOT(validateServerHttpsReply()));
    if (!answerWithPart(*manager, parts[0]) || 0 == resolver.sessionId.size()) {
        return;
    }
    QMetaObject::invokeMethod(&resolver, "onWSConnected", Qt::DirectConnection);
    for (size_t i = 1; i < parts.size(); ++i) {
        QMetaObject::invokeMethod(&resolver, "onWSMessageReceived", Qt::DirectConnection,
                                  Q_ARG(QString, QString::fromUtf8(parts[i])));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_orvane_replies";
    static char* argv[] = {name, nullptr};
    static OrvaneBrowserDialog* browser = nullptr;
    static OrvanePublishDialog* publish = nullptr;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's own event dispatcher: GLib's keeps the memory of the hub socket's notifiers in
        // its slice caches, so an input would end with more allocations than it freed and the
        // leak check would scan the whole heap after it.
        qputenv("QT_NO_GLIB", "1");
        new QApplication(argc, argv);
        GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
        // The program's windows, never shown: the replies refresh them as they would.
        browser = new OrvaneBrowserDialog;
        publish = new OrvanePublishDialog;
        // An add of a version on a file system the service knows queues a script in the
        // console: its thread hands the script back at once (the wait between two hand-overs
        // paces a person's adds, not the replies).
        GetScriptDialog()->clock.sleep = [](int) {};
    }
    if (0 == size) {
        return 0;
    }
    const int kind = data[0] % kKinds;
    std::vector<QByteArray> parts = heldReplyBodies(
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    ApplicationState* state = GetApplicationState();
    // A closed local port: the handshake and the hub's socket never connect.
    state->orvaneUrl = "https://127.0.0.1:1";
    state->orvaneUser = "ann";
    state->orvaneApiKey = "KEY-1";
    Orvane* client = OrvaneInstance();
    client->UpdateCredentialsFromApplicationState();
    client->userId = "U-1";
    HeldNetworkManager* manager = holdRequests();
    size_t next = 0;
    QString search = "sh";
    QString project = "P-1";
    QString list = "L-1";
    QString review = "R-1";
    QString versionId = "V-1";
    switch (kind) {
        case 0:
            client->setupUserId(false);
            break;
        case 1:
            client->setupProjectList(true, search);
            break;
        case 2:
            client->setupLists(project, search, 1);
            break;
        case 3:
            client->setupReviewList(project, search, 1);
            break;
        case 4:
            client->setupMoviesForProject(project, search, false, 2);
            break;
        case 5:
            client->setupMoviesForList(list, search, true, 0);
            break;
        case 6:
            client->setupMoviesForReview(review);
            break;
        case 7: {
            std::vector<QString> noteIds{"N-1", "R-1"};
            client->setupVersionNotes(noteIds, versionId);
            break;
        }
        case 8:
            client->setupMoviesAndAddToKorvalaForList(list, true);
            break;
        case 9:
            client->setupMoviesAndAddToKorvalaForReview(review, false);
            break;
        case 10: {
            // A version browsed, then added with the component it chose.
            client->setupMoviesForProject(project, search, false, 1);
            answer(manager, parts, next);
            if (!client->movies.empty()) {
                OrvaneMovie movie = client->movies.front();
                client->addMovieToKorvala(movie, -1);
            }
            break;
        }
        case 11:
            client->setupProjectListForExport();
            break;
        case 12: {
            std::vector<QString> ids{"V-1", "V-2", "V-1"};
            client->setUpMoviesForExport(ids);
            break;
        }
        case 13:
            prepareNotes(*publish);
            client->publishNotes();
            break;
        default:
            resolve(parts);
            next = parts.size();
            break;
    }
    answer(manager, parts, next);
    // A version added from a file system the service knows queued a script in the console: it
    // is dropped, never run here (the console's own tests run scripts), once the console's
    // thread ended its hand-over.
    DropQueuedScriptsForTests();
    // What the replies posted is delivered, as the event loop would: the windows' layouts, the
    // zero-delay single shots, the console's hand-overs (which find no script). No request
    // waits there to start on a network manager of the program's own: the client's manager
    // holds its requests and the resolver's handshake is the held one. Then what the replies
    // left for a moment later (a publish's end on its dialog) runs.
    QCoreApplication::sendPostedEvents();
    fuzzing::runSingleShotTimersNow();
    ResetOrvaneTaskControllerForTests();
    ResetOrvaneForTests();
    ResetPlaylistControllerForTests();
    // The searches for its items' missing files keep what they read: it goes with the input.
    ForgetSearchedFilesForTests();
    // What it started on other threads ends before the next input (InputWork.h).
    fuzzing::waitForInputWork();
    publish->previewNotes.clear();
    publish->exportedPreviewNotes.clear();
    // Only a delivery of every kind to every object also drops from Qt's list of posted events
    // the places of those delivered: delivering only the deferred deletes, the list grew by
    // input, and each delivery and the end of each object with an event posted walked it all.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
