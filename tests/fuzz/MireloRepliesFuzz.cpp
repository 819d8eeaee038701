// What the asset service sends, from outside, through the client's own entry points: the
// live-update socket's messages of an asset and of a playlist (their comments, drawings and
// approvals), the reply to the comment list and a share link's hash (GetShareIdFromHash).
// Requests the handlers queue are held in the request queue, never sent. The first byte picks
// the entry point; the rest is the text.
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelosocketclient.h"
#include "app/mirelo/mirelotask.h"
#include "tests/app/mirelo/heldmireloqueue.h"
#include "tests/fuzz/mireloclientstate.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

unsigned int setUp(int type) {
    // Nothing leaves: the queue holds what the handlers ask for.
    Movie* movie = fuzzing::setUpMireloClient();
    movie->type = type;
    return movie->id;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_mirelo_replies";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    if (0 == size) {
        return 0;
    }
    const uint8_t kind = data[0] % 7;
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                     static_cast<qsizetype>(size - 1));
    HeldMireloQueue queue;
    // Half the inputs on a document (its comments' times are pages).
    const unsigned int movieId = setUp(kind % 2 ? 2 : 0);
    switch (kind / 2) {
        case 0: {
            MireloSocketClient socket;
            socket.realm = "assets";
            socket.objectId = "A1";
            socket.onWebSocketMessageReceived(text);
            break;
        }
        case 1: {
            MireloSocketClient socket;
            socket.realm = "playlists";
            socket.objectId = "P1";
            socket.onWebSocketMessageReceived(text);
            break;
        }
        case 3: {
            QString hash = text;
            Mirelo::GetShareIdFromHash(hash);
            break;
        }
        default: {
            const QJsonObject context{{"movieIndex", static_cast<qint64>(movieId)},
                                      {"assetId", "A1"},
                                      {"currentVersionId", "V1"},
                                      {"page", 1}};
            MireloReplyHeaders headers;
            MireloInstance()->getNotesForAssetResponse(
                text, stringToBlindData(QJsonDocument(context).toJson(QJsonDocument::Compact)), 200,
                headers);
            break;
        }
    }
    fuzzing::resetMireloClient();
    return 0;
}
