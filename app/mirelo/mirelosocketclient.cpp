// Live updates of the asset service: the websocket client of one realm, and what the client
// does with the changes of the current asset (approval, comments and their drawings) and of a
// shared playlist.

#include "app/mirelo/mirelosocketclient.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/core/checkednumber.h"
#include "app/core/filelog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/sidepanel/sidebar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>

// At 443 open() sets no port and the default one of wss applies; another value is written into the
// address.
int MireloSocketClient::portForTests = 443;

MireloSocketClient::MireloSocketClient() {
    // The timer fires once for each loss; connectionLost starts it again when the next attempt
    // fails too. The handler checks anew, because a reset clears the object id and a new
    // subscription may already have made a socket.
    reconnectTimer.setSingleShot(true);
    connect(&reconnectTimer, &QTimer::timeout, this, [this] {
        if (!objectId.isEmpty() && !socket) {
            open();
        }
    });
}

// The socket is created without a parent, so this reset is what closes it and gets it deleted.
MireloSocketClient::~MireloSocketClient() {
    websocketReset();
}

// The realm becomes part of the address and later picks the message handler. A set object id is
// the sign that updates are wanted, so it has to be stored before open(). Call this on a client
// without a socket, since open() overwrites the pointer; the Mirelo methods make a new client for
// each subscription.
void MireloSocketClient::subscribeToChangesInMirelo(const QString& id, const QString& realmName) {
    realm = realmName;
    objectId = id;
    reconnectDelayMs = firstReconnectDelayMs;
    open();
}

// The connection state is 0 without a connection, 1 from here until the server accepts, and 2 once
// connected. The handlers are attached before the socket opens, so that no early signal is missed.
void MireloSocketClient::open() {
    socket = new QWebSocket(QString(), QWebSocketProtocol::Version13);
    connectionState = 1;
    connect(socket, &QWebSocket::sslErrors, this, &MireloSocketClient::onSSLErrors);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &MireloSocketClient::onError);
    connect(socket, &QWebSocket::connected, this, &MireloSocketClient::onWebSocketConnected);
    connect(socket, &QWebSocket::disconnected, this, &MireloSocketClient::onWebSocketDisconnected);
    connect(socket, &QWebSocket::textMessageReceived, this,
            &MireloSocketClient::onWebSocketMessageReceived);

    Mirelo* client = MireloInstance();
    QUrl url;
    url.setScheme("wss");
    url.setPath("/ws/" + realm + "/");
    QUrlQuery query;
    // The user's own token goes before a share token. Each is paired with its own server: the
    // configured base address for the user, the session's for a share. Just the host is taken from
    // that address; scheme, path and port are set here.
    if (!client->authToken.empty()) {
        url.setHost(
            QUrl(QString::fromStdString(GetApplicationState()->mireloBaseUrl), QUrl::TolerantMode)
                .host(QUrl::FullyDecoded));
        query.addQueryItem("token", QString::fromStdString(client->authToken));
    } else if (!client->shareAuthToken.empty()) {
        url.setHost(QUrl(QString::fromStdString(client->sessionBaseUrl), QUrl::TolerantMode)
                        .host(QUrl::FullyDecoded));
        query.addQueryItem("share_token", QString::fromStdString(client->shareAuthToken));
    } else {
        return; // neither token: no connection, the client stays connecting
    }
    query.addQueryItem("app_id", QString::fromStdString(client->appId));
    // Each value is encoded whole, so "&", "+" and "#" in a token reach the server as sent.
    QString encoded;
    // A token "a+b&c" becomes "a%2Bb%26c". Left bare, the "&" would end the value and the "+"
    // could be read as a space.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!encoded.isEmpty()) {
            encoded += '&';
        }
        encoded += key + '=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    url.setQuery(encoded, QUrl::StrictMode);
    if (443 != portForTests) {
        url.setPort(portForTests);
    }
    // Returns before the connection stands. What follows comes through the signals:
    // onWebSocketConnected subscribes, and a failure goes to connectionLost.
    socket->open(url);
}

// Needs a connected socket and the object id, so it has to run before websocketReset, which clears
// both. For object 42 the text is {"action":"SUBSCRIBE","id":"42"}.
void MireloSocketClient::sendAction(const char* action) {
    QJsonObject message; // written with its keys sorted: "action", then "id"
    message.insert("action", QLatin1String(action));
    message.insert("id", objectId);
    socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// In state 1 no SUBSCRIBE has gone out yet, so there is nothing to take back. The socket stays
// open and the object id stays set; ending the updates for good takes websocketReset.
void MireloSocketClient::unSubscribeToChangesInMirelo() {
    if (socket && 2 == connectionState) {
        sendAction("UNSUBSCRIBE");
    }
}

// Clearing the object id and stopping the timer are what prevent a reopening. May be called again,
// or without a socket.
void MireloSocketClient::websocketReset() {
    connectionState = 0;
    objectId.clear();
    reconnectTimer.stop();
    if (socket) {
        // close() may report the disconnection, which would lead into connectionLost in the middle
        // of this reset. The socket is deleted later rather than here because the reset can run
        // inside one of its own signals, as it does from onSSLErrors.
        socket->blockSignals(true);
        socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
        socket->blockSignals(false);
        socket->deleteLater();
        socket = nullptr;
    }
}

// A connection that stands puts the waiting time back to its shortest. The subscription is sent
// here, and not once in subscribeToChangesInMirelo, because each reopened socket has to subscribe
// anew.
void MireloSocketClient::onWebSocketConnected() {
    connectionState = 2;
    reconnectDelayMs = firstReconnectDelayMs;
    sendAction("SUBSCRIBE");
}

// Errors and plain disconnections both end here. The old socket is silenced before abort(), so one
// loss does not come in twice and start the timer again with a doubled delay.
void MireloSocketClient::connectionLost(const QString& why) {
    connectionState = 0;
    if (socket) {
        socket->blockSignals(true);
        socket->abort();
        socket->deleteLater();
        socket = nullptr;
    }
    Mirelo* client = MireloInstance();
    // Reopening needs an object to follow and a token to present. Once both tokens are gone the
    // object id goes too, and this client stays idle until it is subscribed again.
    if (objectId.isEmpty() || (client->authToken.empty() && client->shareAuthToken.empty())) {
        objectId.clear();
        return;
    }
    const QString line = QStringLiteral("Live updates (%1 %2) %3: opening again in %4 s")
                             .arg(realm, objectId, why)
                             .arg(reconnectDelayMs / 1000);
    MireloTaskController::Get()->logLine(line);
    // The delay doubles after the timer has started, so the log names the wait that begins now.
    // From a first delay d the waits run d, 2d, 4d and so on, up to the set maximum.
    reconnectTimer.start(reconnectDelayMs);
    reconnectDelayMs = std::min(2 * reconnectDelayMs, lastReconnectDelayMs);
}

void MireloSocketClient::onWebSocketDisconnected() {
    connectionLost(QStringLiteral("closed"));
}

// The realm given at subscription decides who reads the text; another realm's messages are
// ignored. The text goes on unparsed, and the handlers check that it is JSON.
void MireloSocketClient::onWebSocketMessageReceived(const QString& text) {
    if ("assets" == realm) {
        MireloInstance()->processWebsocketAssetMessage(text);
    } else if ("playlists" == realm) {
        MireloInstance()->processWebsocketPlaylistMessage(text);
    }
}

void MireloSocketClient::onSSLErrors(const QList<QSslError>&) {
    // A certificate the program does not trust is no passing fault: no reopening.
    websocketReset();
}

void MireloSocketClient::onError(QAbstractSocket::SocketError) {
    // The reason is read before connectionLost gives up the socket. The pointer can already be
    // null when an error arrives after a reset; the object id is then empty and nothing is
    // reopened.
    connectionLost(socket ? socket->errorString() : QStringLiteral("failed"));
}

// The client's side.

namespace {

// Takes the pointer by reference so that the member itself becomes null. The reset silences the
// client at once, while deleteLater() lets a slot of that client which may still be running finish
// first.
void dropClient(MireloSocketClient*& client) {
    if (client) {
        client->websocketReset();
        client->deleteLater();
        client = nullptr;
    }
}

//! A live change of note `id` goes to its cell in each comment list; a list not shown only
//! notes that it is out of date.
void refreshCommentLists(const QString& id) {
    if (notesWindowExists()) {
        getNotesWindow()->NoteChangedLive(id);
    }
    MainWindow* window = getMainWindow();
    if (Sidebar* sidebar = window ? window->getSidebar() : nullptr) {
        sidebar->NoteChangedLive(id);
    }
}

//! The drawings of a comment, each carrying `segmentId`; none while the user hid them.
std::vector<DisplayStoreEntryBase*> commentShapes(DisplayStoreEntryNote* note,
                                                  const std::string& segmentId) {
    // The shapes are newly made and pass to the caller, who hands them on to the display store.
    // They take their movie, frame and duration from the note, so those must be set before this
    // call.
    std::vector<DisplayStoreEntryBase*> shapes;
    if (2 == note->drawingsVisibility) {
        return shapes;
    }
    for (const QJsonValue& value : note->annotations) {
        QJsonObject record = value.toObject();
        DisplayStoreEntryBase* shape = DisplayStore::MakeEntryFromMireloRecord(
            record, note->movieId, note->frameNumber, note->frameDuration);
        if (!shape) {
            continue; // a type no shape reads
        }
        shape->toSave = false;
        shape->mireloSegmentId = segmentId;
        shapes.push_back(shape);
    }
    return shapes;
}

// Tries the name pair, then the pair with the "user_" prefix, then the e-mail address in
// "user_info", and last the one beside it in the data. The result is empty if none is there.
QString userNameOf(const QJsonObject& data) {
    const QJsonObject info = data.value("user_info").toObject();
    // Both keys must be present: a record with a first name but no last name moves on to the next
    // source.
    auto joined = [&](const char* first, const char* last) -> QString {
        if (info.contains(first) && info.contains(last)) {
            return info.value(first).toString() + " " + info.value(last).toString();
        }
        return QString();
    };
    QString name = joined("first_name", "last_name");
    if (name.isEmpty()) {
        name = joined("user_first_name", "user_last_name");
    }
    if (name.isEmpty()) {
        name = info.value("share_user_email").toString();
    }
    if (name.isEmpty()) {
        name = data.value("share_user_email").toString();
    }
    return name;
}

} // namespace

// One asset is followed at a time: the earlier client is closed before the new one is made, so its
// messages cannot mix with the new ones.
void Mirelo::subscribeToAssetChangesInMirelo(const QString& assetId) {
    dropClient(assetSocketClient);
    assetSocketClient = new MireloSocketClient();
    assetSocketClient->subscribeToChangesInMirelo(assetId, "assets");
}

void Mirelo::subscribeToPlaylistChangesInMirelo(const QString& playlistId) {
    dropClient(playlistSocketClient);
    playlistSocketClient = new MireloSocketClient();
    playlistSocketClient->subscribeToChangesInMirelo(playlistId, "playlists");
}

// Keeps the client and its socket; resetAssetChangesInMireloSocket is what drops them.
void Mirelo::unSubscribeToAssetChangesInMirelo() {
    if (assetSocketClient) {
        assetSocketClient->unSubscribeToChangesInMirelo();
    }
}

void Mirelo::unSubscribeToPlaylistChangesInMirelo() {
    if (playlistSocketClient) {
        playlistSocketClient->unSubscribeToChangesInMirelo();
    }
}

void Mirelo::resetAssetChangesInMireloSocket() {
    dropClient(assetSocketClient);
}

void Mirelo::resetPlaylistChangesInMireloSocket() {
    dropClient(playlistSocketClient);
}

void Mirelo::resetWebSocketClients() {
    resetAssetChangesInMireloSocket();
    resetPlaylistChangesInMireloSocket();
}

// Remembers the last 15 ids: the 16th pushes out the first. An echo that comes later than that is
// caught in processWebsocketAssetMessage, where a "create" for a held comment becomes an update.
void Mirelo::storeUsedRequestId(const QString& requestId) {
    usedRequestIds.append(requestId);
    while (usedRequestIds.size() > 15) {
        usedRequestIds.removeFirst();
    }
}

bool Mirelo::hasUsedRequestId(const QString& requestId) const {
    return usedRequestIds.contains(requestId);
}

// The note must not be used after this call, so callers copy its id beforehand. The store stays
// locked from the removal to the change flags.
void Mirelo::removeNote(DisplayStoreEntryNote* note) {
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    const unsigned int movieId = note->movieId;
    // The id and the movie id are copied first, since the note may be gone once the store has
    // removed it, and the session still needs the movie id.
    QString key = note->id;
    const std::vector<std::string> removed = store->RemoveNoteAndItsDrawings(key);
    if (!removed.empty()) {
        Vexa* session = GetVexa();
        if (session->inSession) {
            for (const std::string& id : removed) {
                session->RemoveDrawingObject(id, movieId);
            }
        }
        store->ClearCachedPaths();
        store->changed = true;
        store->ClearAllActiveEntries();
    }
    store->UnLock();
}

// The drawing carries one version for all its primitives, but shapes are later made from single
// records, so each record gets its own copy: version 2 with primitives p and q gives two records,
// both with version 2. This appends; to replace drawings, the caller empties the note's
// annotations first.
void Mirelo::copyNotePrimitivesIntoNote(DisplayStoreEntryNote* note, QJsonArray& objects,
                                        int version) {
    for (const QJsonValue& value : objects) {
        QJsonObject object = value.toObject();
        object.insert("version", version);
        note->annotations.append(object);
    }
}

// Takes a message through a row of filters: current item, object type, own echo, asset, realm and
// version. What remains changes the approval status or removes, updates or adds a comment. The
// comment lists are refreshed last, when the store is up to date.
void Mirelo::processWebsocketAssetMessage(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    MediaController* media = GetMediaController();
    if (!document.isObject() || !media->HasCurrentItem()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    QString assetId;
    QString versionId;
    QString itemType;
    float fps = 0.0F;
    int documentType = 0;
    int subClipStart = 0;
    const unsigned int movieId = media->currentMovieId;
    {
        // The movie's fields are copied under the playlist lock and the pointer is dropped with
        // it. Later steps work on the copies, and the approval branch looks the movie up again
        // under a new lock.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        assetId = QString::fromStdString(movie->mireloAssetId);
        versionId = QString::fromStdString(movie->mireloVersionId);
        itemType = QString::fromStdString(movie->mireloType);
        fps = media->CurrentItemFrameRate();
        documentType = movie->type;
        subClipStart = movie->mireloSubClipStartMilliSeconds;
    }
    const QJsonObject message = document.object();
    if (assetId.isEmpty() || "assets" != message.value("object_type").toString()) {
        return;
    }
    const QString requestId = message.value("request_id").toString();
    if (!requestId.isEmpty() && hasUsedRequestId(requestId)) {
        return; // the echo of this client's own change
    }
    if (message.value("object_id").toString() != assetId) {
        return;
    }
    const QString operation = message.value("operation").toString();
    const QString realm = message.value("realm").toString();
    const QJsonObject data = message.value("data").toObject();

    if ("approval_status" == realm) {
        if ("delete" == operation || "update" == operation) {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMovie(movieId);
            // The first half of the pair says whether there is a status at all, so a deletion
            // differs from an update that carries an empty text.
            movie->mireloApprovalStatus =
                "update" == operation
                    ? std::make_pair(true, data.value("status").toString().toStdString())
                    : std::make_pair(false, std::string());
        }
        if (MainWindow* window = getMainWindow()) {
            window->UpdateMireloApproval();
        }
        return;
    }
    // Comments belong to one version of the asset. The check covers deletions too, so a "delete"
    // must name the version on show to take effect.
    if ("segments" != realm || data.value("version_id").toString() != versionId) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    QString segmentId = data.value("id").toString();

    if ("delete" == operation) {
        if (DisplayStoreEntryNote* note = store->GetMireloNote(segmentId)) {
            // Copied because removeNote may destroy the note, while the lists still need its id.
            const QString id = note->id;
            removeNote(note);
            refreshCommentLists(id);
        }
        return;
    }

    DisplayStoreEntryNote* held = store->GetMireloNote(segmentId);
    // A "create" for a comment the store holds (its own echo fell out of the remembered ids,
    // or the message came twice) updates that note instead of adding it again.
    if ("update" == operation || ("create" == operation && held)) {
        if (!held) {
            return;
        }
        const QString heldId = held->id;
        // A repeated "create" is taken as active whatever status it carries, so it rewrites the
        // note's content. An "update" can also be a removal, by the status DELETED; a status other
        // than these two leaves both the note and the lists alone.
        const QString status =
            "create" == operation ? QStringLiteral("ACTIVE") : data.value("status").toString();
        if ("DELETED" == status) {
            removeNote(held);
        } else if ("ACTIVE" == status) {
            held->text = data.value("segment_text").toString();
            held->colour = data.value("segment_color").toString();
            // Emptied first because copyNotePrimitivesIntoNote appends; otherwise the old drawings
            // would stay beside the new ones. A message without a drawing thus leaves the comment
            // with none.
            held->annotations = QJsonArray();
            const QJsonObject drawing = data.value("drawing").toObject();
            QJsonArray primitives = drawing.value("primitives").toArray();
            copyNotePrimitivesIntoNote(held, primitives, drawing.value("version").toInt(1));
            store->ReplaceAnnotationsForSegmentId(commentShapes(held, "REPLACEME_SEGMENTID"),
                                                  held->mireloSegmentId.toStdString());
            store->ClearCachedPaths();
            store->changed = true;
            store->ClearAllActiveEntries();
        } else {
            return;
        }
        refreshCommentLists(heldId);
        return;
    }
    if ("create" != operation) {
        return;
    }
    // An internal comment is held back when both hold: the client works on a share, and
    // GetReviziz() is connected. With just one of them it is added.
    if (data.value("is_internal").toBool() && !shareId.empty() && GetReviziz()->connected) {
        return;
    }
    // The note belongs to this method until AddOrderedNote takes it at the end, so an exit in
    // between has to delete it, as the one for an unusable time does.
    auto* note = new DisplayStoreEntryNote();
    note->mireloSegmentId = segmentId;
    note->parentId = data.value("parent_id").toString();
    note->text = data.value("segment_text").toString();
    note->colour = data.value("segment_color").toString();
    note->authorUserId = data.value("user_id").toString();
    note->internal = data.value("is_internal").toBool();
    note->authorPictureUrl = data.value("user_photo").toString();
    if (note->authorPictureUrl.isEmpty() && note->authorUserId == userId) {
        note->authorPictureUrl = QString::fromStdString(userPhotoUrl);
    }
    note->versionId = data.value("version_id").toString();
    note->creationTime =
        QDateTime::fromString(data.value("date_created").toString(), Qt::ISODateWithMs).toUTC();
    std::optional<int> frame;
    // Starts at 0 for a comment on a single moment; an end missing or not after the start leaves
    // it so.
    std::optional<int> duration = 0;
    // For a document of type 2 the "milliseconds" field is taken as the frame number itself,
    // without offset or frame rate.
    if (2 == documentType) {
        frame = checked::ToInt(data.value("time_start_milliseconds").toDouble());
    } else {
        // The service counts from the start of the full clip, a subclip's frames from its own
        // start. With the subclip at 10000 ms, a comment from 12000 to 14000 ms and 25 fps, start
        // is 2.0 s and end 4.0 s, so 50.5 is converted for the frame.
        const double offset = "SUBCLIP" == itemType ? subClipStart : 0;
        const double start = (data.value("time_start_milliseconds").toDouble() - offset) / 1000.0;
        const double end = (data.value("time_end_milliseconds").toDouble() - offset) / 1000.0;
        frame = checked::ToInt(start * fps + 0.5);
        if (frame && end > start) {
            // Subtracts the frame already converted rather than scaling end - start, so that frame
            // plus duration meets the end frame and two roundings do not add up. In the example
            // above, with frame 50, this is 100.5 - 50 = 50.5.
            duration = checked::ToInt(end * fps + 0.5 - *frame);
        }
    }
    if (!frame || !duration) {
        FileLog::Get()->LogToNamedFile(
            "mirelo.txt",
            "Comment " + segmentId + " dropped: its time is outside the frames a movie can hold");
        delete note;
        return;
    }
    note->frameNumber = *frame;
    note->frameDuration = *duration;
    note->movieId = movieId;
    note->assetId = message.value("object_id").toString();
    note->authorUserName = userNameOf(data);
    const QJsonObject drawing = data.value("drawing").toObject();
    const bool drawn = drawing.contains("primitives");
    if (drawn) {
        QJsonArray primitives = drawing.value("primitives").toArray();
        copyNotePrimitivesIntoNote(note, primitives, drawing.value("version").toInt(1));
    }
    const bool notesWindow = 1 == GetApplicationState()->preferredNoteUI;
    MainWindow* window = getMainWindow();
    Sidebar* sidebar = window ? window->getSidebar() : nullptr;
    // While showAll is off, the drawings stay in the note's annotations and no shapes are made.
    // The highlight goes to the one comment list the user prefers: the notes window for 1,
    // otherwise the sidebar if there is one.
    if (drawn && store->showAll) {
        QString key = note->id;
        if (notesWindow) {
            getNotesWindow()->AddActiveHighlightNote(key);
        } else if (sidebar) {
            sidebar->AddActiveHighlightNote(key);
        }
        for (DisplayStoreEntryBase* shape : commentShapes(note, segmentId.toStdString())) {
            // A shape goes out to the session only once the store has taken it, so the others do
            // not get a drawing this side refused.
            if (!store->AddDisplayEntry(shape, true)) {
                continue;
            }
            if (GetVexa()->inSession) {
                shape->SendObject();
            }
            store->ClearCachedPaths();
            store->changed = true;
            store->ClearAllActiveEntries();
        }
    }
    const QString id = note->id;
    // From here the note is in the store's hands, which is why its id was copied above. The lists
    // come after it, so the note is there when they ask for it.
    store->AddOrderedNote(note);
    refreshCommentLists(id);
}

// Does two separate things with a changed playlist: unloads the current asset if the new items no
// longer hold it, then asks for the playlist again as the share shows it. The message serves the
// first step alone; the new content comes with the reply to the request.
void Mirelo::processWebsocketPlaylistMessage(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return;
    }
    const QJsonObject message = document.object();
    if ("update" != message.value("operation").toString() ||
        "entity" != message.value("realm").toString()) {
        return;
    }
    const QString playlistId = message.value("object_id").toString();
    MediaController* media = GetMediaController();
    if (media->HasCurrentItem()) {
        QString assetId;
        {
            // The lock covers the lookup and is released before UnloadMedia runs.
            PlaylistController* playlist = GetPlaylistController();
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            assetId =
                QString::fromStdString(playlist->GetMovie(media->currentMovieId)->mireloAssetId);
        }
        // Only an asset item that left the shared playlist is unloaded; local items stay.
        if (!assetId.isEmpty()) {
            bool kept = false;
            for (const QJsonValue& item :
                 message.value("data").toObject().value("playlist_items").toArray()) {
                if (item.toObject().value("object_id").toString() == assetId) {
                    kept = true;
                    break;
                }
            }
            if (!kept) {
                media->UnloadMedia(0);
            }
        }
    }
    // Both ids go into the request path, so they are used in the form PathId gives; if either
    // comes out empty, no request is sent.
    const QString playlist = PathId(playlistId);
    const QString share = PathId(QString::fromStdString(shareId));
    if (playlist.isEmpty() || share.isEmpty()) {
        return;
    }
    // The context travels with the request and comes back to setupPlaylistResponseShare, which
    // learns the playlist from it. It holds the id as the message gave it, not the path form.
    const QJsonObject context = shareContext({{"playlistId", playlistId}});
    queue("/API/assets/v1/playlists/" + playlist + "/shares/" + share + "/", 1,
          &Mirelo::setupPlaylistResponseShare,
          stringToBlindData(
              QString::fromUtf8(QJsonDocument(context).toJson(QJsonDocument::Indented))));
}
