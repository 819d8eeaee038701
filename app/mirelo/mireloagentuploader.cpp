#include "app/mirelo/mireloagentuploader.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

#include <mutex>
#include <vector>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

// A mireloAssetId with this prefix is a placeholder: on completion such a movie has its notes set
// up under the asset id the agent reports.
constexpr const char* kTempAssetPrefix = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_";

bool mainWindowClosing() {
    MainWindow* window = getMainWindow();
    return window && window->closing;
}

void refreshRow(unsigned int movieId) {
    if (PlayListDialog* dialog = PlayListDialog::Instance()) {
        dialog->updateLoadingProgress(movieId);
    }
}

//! "movieIndex" of a chain context, -1 without one; the context stays.
int movieOf(void* context) {
    // The context must be zero-terminated text, since its length is found by scanning. It is only
    // read here, so the caller still has to free it.
    if (!context) {
        return -1;
    }
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray(static_cast<const char*>(context))).object();
    const QJsonValue value = object.value("movieIndex");
    // A number that is fractional or outside the range of int also gives -1.
    return value.isDouble() ? value.toInt(-1) : -1;
}

// An empty result can mean unreadable JSON or a reply without objects; isJson tells the two apart.
QString firstObjectId(const QString& replyText, bool* isJson) {
    QJsonParseError error;
    const QJsonDocument reply = QJsonDocument::fromJson(replyText.toUtf8(), &error);
    *isJson = QJsonParseError::NoError == error.error && reply.isObject();
    const QJsonArray objects = reply.object().value("objects").toArray();
    return objects.isEmpty() ? QString() : objects.first().toObject().value("id").toString();
}

//! The 32 hexadecimal digits of an IPv6 address in the tables' order: a listener that takes
//! connections to 127.0.0.1.
bool v6AcceptsLoopback(const QString& address) {
    return address == QLatin1String("00000000000000000000000000000000") ||
           address.compare(QLatin1String("0000000000000000FFFF00000100007F"),
                           Qt::CaseInsensitive) == 0;
}

bool v4AcceptsLoopback(const QString& address) {
    // Little-endian: 127.x.y.z ends in 7F; 0.0.0.0 listens everywhere.
    return address == QLatin1String("00000000") || address.endsWith("7F", Qt::CaseInsensitive);
}

} // namespace

MireloAgentUploader* MireloAgentUploader::instance = nullptr;

// The first call also starts the status timer, so polling begins with it.
MireloAgentUploader* MireloAgentUploader::Get() {
    if (!instance) {
        instance = new MireloAgentUploader();
    }
    return instance;
}

MireloAgentUploader::MireloAgentUploader(int agentGoneAfterMs)
    : agentGoneAfterMs(agentGoneAfterMs) {
    // Counting starts at construction, so an agent that has not answered yet gets the same grace
    // period as one that stops answering.
    sinceAgentAnswered.start();
    statusTimer = new QTimer(this);
    connect(statusTimer, &QTimer::timeout, this, &MireloAgentUploader::onStatusUpdateTimer);
    statusTimer->start(1000);
    agentRunning = false;
}

MireloAgentUploader::~MireloAgentUploader() {
    statusTimer->stop();
    // The timer is also a child of this object; deleting it here removes it from the parent, so it
    // is not deleted a second time.
    delete statusTimer;
}

int MireloAgentUploader::agentPort() {
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("MIRELO_AGENT_PORT", &ok);
    // A missing, unparsable or out-of-range value falls back to 6286: both 0 and 65536 are
    // refused.
    return ok && port > 0 && port < 65536 ? port : 6286;
}

QString MireloAgentUploader::agentUrl(const QString& path) {
    // The port is filled in first, so a percent sign in the path is not taken for a placeholder.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(agentPort()).arg(path);
}

// True only if some listener on the port accepts loopback connections and all such listeners
// belong to uid. One foreign listener is enough for false, because a connection might reach it; no
// listener at all gives false too.
bool MireloAgentUploader::listenerIsOwn(const QString& tcp, const QString& tcp6, int port,
                                        unsigned int uid) {
    bool found = false;
    // The tables print ports as four hexadecimal digits: 6286 becomes 188E, 80 becomes 0050.
    const QString wantedPort = QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    auto scan = [&](const QString& table, bool v6) {
        const QStringList lines = table.split('\n', Qt::SkipEmptyParts);
        // Row 0 holds the column titles. Collapsing the padding below keeps the field indexes
        // fixed, and state 0A is a listening socket.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList fields = lines[i].simplified().split(' ');
            // sl local rem st queues timer retransmits uid ...
            if (fields.size() < 8 || fields[3] != QLatin1String("0A")) {
                continue;
            }
            const QString local = fields[1];
            const qsizetype colon = local.indexOf(':');
            if (colon < 0 || local.mid(colon + 1).toUpper() != wantedPort) {
                continue;
            }
            const QString address = local.left(colon);
            if (v6 ? !v6AcceptsLoopback(address) : !v4AcceptsLoopback(address)) {
                continue;
            }
            bool ok = false;
            // The conversion yields 0 on failure, which would pass for root's uid, hence the extra
            // test of ok.
            if (fields[7].toUInt(&ok) != uid || !ok) {
                return false;
            }
            found = true;
        }
        return true;
    };
    return scan(tcp, false) && scan(tcp6, true) && found;
}

bool MireloAgentUploader::agentListenerIsOwn() {
#ifdef Q_OS_LINUX
    auto read = [](const char* path) {
        QFile file(QString::fromLatin1(path));
        // An unreadable table counts as empty; with both unreadable no listener is found and the
        // agent is treated as absent.
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    return listenerIsOwn(read("/proc/net/tcp"), read("/proc/net/tcp6"), agentPort(),
                         static_cast<unsigned int>(getuid()));
#else
    // Other platforms have no such tables here, so the listener's owner is not checked.
    return true;
#endif
}

// The context goes to the handler as its blind data, and the handler has to free it or pass it on.
// Methods 0 and 2 are the ones sent with a JSON body, so they get the content type.
void MireloAgentUploader::send(const QString& path, int method, MireloAgentUploadHandler handler,
                               void* context, const QString& body) {
    auto* task = new MireloTask();
    task->url = agentUrl(path);
    task->rawRequest = true;
    task->jsonBody = body;
    task->blindData = context;
    if (0 == method || 2 == method) {
        task->request.setHeader(QNetworkRequest::ContentTypeHeader,
                                QByteArrayLiteral("application/json"));
    }
    task->SetAgentUploadCallback(handler);
    task->Start(method);
}

void MireloAgentUploader::UploadFileToCollection(unsigned int movieIndex, const QString& filePath,
                                                 const QString& collectionId,
                                                 const QString& storageId) {
    QJsonObject body{{"filePaths", QJsonArray{filePath}},
                     {"targetAsset", QJsonObject{{"type", "newAsset"}}}};
    // Collection and storage are left out of the body when empty instead of being sent as empty
    // strings.
    if (!collectionId.isEmpty()) {
        body.insert("destinationCollectionId", collectionId);
    }
    if (!storageId.isEmpty()) {
        body.insert("destinationStorageId", storageId);
    }
    // The context for movie 7 is {"movieIndex":7}; the handlers find the movie through it, as they
    // get no other reference to it.
    char* context = stringToBlindData(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"movieIndex", static_cast<qint64>(movieIndex)}})
            .toJson(QJsonDocument::Compact)));
    // Another program listening on the port would be handed the file's path.
    if (!agentListenerIsOwn()) {
        // A made-up 404 takes the normal error path: the movie shows the failure and the context
        // is freed, as after a real reply.
        QString nothing;
        MireloReplyHeaders headers;
        RegisterUploadTaskResponse(nothing, context, 404, headers);
        return;
    }
    send(QStringLiteral("/upload"), 0, &MireloAgentUploader::RegisterUploadTaskResponse, context,
         QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Indented)));
}

// True tells the caller to free the context and end the chain; the context is not freed here
// because the movie id is still read from it.
bool MireloAgentUploader::DidRequestError(void* context, int status) {
    if (status < 400) {
        return false;
    }
    const int movie = movieOf(context);
    UploadFileError(QCoreApplication::translate("Mirelo", "Error, code ") + QString::number(status),
                    static_cast<unsigned int>(movie));
    return true;
}

void MireloAgentUploader::UploadFileError(const QString& text, unsigned int movieIndex) {
    PlaylistController* playlist = GetPlaylistController();
    {
        // The lock covers only the field changes, and a movie removed in the meantime is skipped.
        // The row is refreshed once the lock is released.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMoviePtr(movieIndex);
        if (!movie) {
            return;
        }
        movie->transferStatusText = text;
        movie->transferStatusIsError = true;
        movie->mireloAssetId.clear();
        movie->transferState = 7;
    }
    refreshRow(movieIndex);
}

void MireloAgentUploader::RegisterUploadTaskResponse(QString& replyText, void* blindData,
                                                     int status, MireloReplyHeaders&) {
    if (DidRequestError(blindData, status)) {
        std::free(blindData);
        return;
    }
    bool isJson = false;
    const QString id = firstObjectId(replyText, &isJson);
    // The listener is checked again before the next request, since another process may have taken
    // the port since the last one. The id comes from the reply and becomes part of a URL path, so
    // it is tested first.
    if (!isJson || !Mirelo::IsSafePathId(id) || !agentListenerIsOwn()) {
        std::free(blindData);
        return;
    }
    // The same context moves on to the next handler and must not be freed or used here afterwards.
    send("/upload-requests/" + Mirelo::PathId(id) + "/uploads", 1,
         &MireloAgentUploader::GetUploadRequestTaskResponse, blindData);
}

void MireloAgentUploader::GetUploadRequestTaskResponse(QString& replyText, void* blindData,
                                                       int status, MireloReplyHeaders&) {
    if (DidRequestError(blindData, status)) {
        std::free(blindData);
        return;
    }
    bool isJson = false;
    const QString id = firstObjectId(replyText, &isJson);
    if (!isJson || !Mirelo::IsSafePathId(id) || !agentListenerIsOwn()) {
        std::free(blindData);
        return;
    }
    // This id names the upload itself, not the upload request of the previous step; setting its
    // state is what starts the transfer.
    const QJsonObject body{{"state", QJsonObject{{"status", "UPLOADING"}}}};
    send("/uploads/" + Mirelo::PathId(id), 2, &MireloAgentUploader::SetStateRequestTaskResponse,
         blindData, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Indented)));
}

void MireloAgentUploader::SetStateRequestTaskResponse(QString& replyText, void* blindData,
                                                      int status, MireloReplyHeaders&) {
    if (DidRequestError(blindData, status)) {
        std::free(blindData);
        return;
    }
    // The chain ends here, so the movie id is read out before the context is freed.
    const int movie = movieOf(blindData);
    std::free(blindData);
    QJsonParseError error;
    const QJsonDocument reply = QJsonDocument::fromJson(replyText.toUtf8(), &error);
    if (-1 == movie || QJsonParseError::NoError != error.error || !reply.isObject()) {
        return;
    }
    const QString requestId = reply.object().value("uploadRequestId").toString();
    const auto id = static_cast<unsigned int>(movie);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    if (Movie* item = playlist->GetMoviePtr(id)) {
        item->transferStatusText = QCoreApplication::translate("Mirelo", "Starting Upload");
        item->transferProgress = 0;
        // State 2 together with the stored request id marks the movie as followed:
        // agentUnreachable looks for both, and the poll finds the movie by the id.
        item->transferState = 2;
        item->mireloAgentUploadId = requestId.toStdString();
    }
    playlist->UnLock();
    refreshRow(id);
}

void MireloAgentUploader::onStatusUpdateTimer() {
    if (mainWindowClosing()) {
        return;
    }
    if (!agentListenerIsOwn()) {
        // A foreign or missing listener counts as no answer, and no request is sent to it.
        agentRunning = false;
        agentUnreachable();
        return;
    }
    send(QStringLiteral("/uploads"), 1, &MireloAgentUploader::GetStatusUpdateTaskResponse, nullptr);
}

// Runs on every failed poll but acts only once agentGoneAfterMs has passed since the last good
// answer. The message shows whole seconds, so 10500 ms reads as 10 s.
void MireloAgentUploader::agentUnreachable() {
    if (sinceAgentAnswered.elapsed() < agentGoneAfterMs) {
        return; // an agent that comes back in time goes on with its uploads
    }
    const QString text = QCoreApplication::translate(
                             "Mirelo", "Upload Error: the Mirelo Agent has not answered for %1 s")
                             .arg(agentGoneAfterMs / 1000);
    // Ids are gathered under the lock and reported after it, so the row refreshes in
    // UploadFileError do not run while it is held.
    std::vector<unsigned int> ended;
    PlaylistController* playlist = GetPlaylistController();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        for (const unsigned int id : playlist->GetMovieIds()) {
            Movie* movie = playlist->GetMoviePtr(id);
            if (movie && !movie->mireloAgentUploadId.empty() && 2 == movie->transferState) {
                // Its upload is no longer followed: an agent back later does not revive it.
                movie->mireloAgentUploadId.clear();
                ended.push_back(movie->id);
            }
        }
    }
    for (const unsigned int id : ended) {
        UploadFileError(text, id);
    }
}

void MireloAgentUploader::GetStatusUpdateTaskResponse(QString& replyText, void*, int status,
                                                      MireloReplyHeaders&) {
    if (mainWindowClosing()) {
        return;
    }
    if (0 == status || status >= 400) {
        // Refused, timed out or failing: no answer from the agent.
        agentRunning = false;
        agentUnreachable();
        return;
    }
    agentRunning = true;
    // Restarting the clock on a good answer gives a later outage the full grace period again.
    sinceAgentAnswered.start();
    const QJsonArray uploads =
        QJsonDocument::fromJson(replyText.toUtf8()).object().value("objects").toArray();
    PlaylistController* playlist = GetPlaylistController();
    for (const QJsonValue& value : uploads) {
        const QJsonObject upload = value.toObject();
        const std::string requestId = upload.value("uploadRequestId").toString().toStdString();
        if (requestId.empty()) {
            continue;
        }
        const QJsonObject state = upload.value("state").toObject();
        const QString uploadStatus = state.value("status").toString();
        unsigned int id = 0;
        bool temporary = false;
        bool completedNow = false;
        {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMovieForMireloAgentUploadId(requestId);
            // An unknown request id yields a movie with the invalid index, not a null pointer, so
            // the index is what has to be tested.
            if (MovieIndex_Invalid == movie->id) {
                continue; // another program's upload
            }
            id = movie->id;
            // Read while the lock is held, because it decides what happens after the release.
            temporary = QString::fromStdString(movie->mireloAssetId).startsWith(kTempAssetPrefix);
            if ("FAILED" == uploadStatus) {
                movie->transferState = 7;
                movie->transferStatusIsError = true;
            } else if ("UPLOADING" == uploadStatus) {
                // Progress is summed over all chunks: sizes 100 and 300 with 100 and 50 uploaded
                // give 150 / 400, which is cut to 37 %.
                double size = 0.0;
                double uploaded = 0.0;
                for (const QJsonValue& chunk : state.value("chunks").toArray()) {
                    size += chunk.toObject().value("size").toDouble();
                    uploaded += chunk.toObject().value("uploaded").toDouble();
                }
                // Chunks adding up to nothing show 0 %.
                movie->transferProgress =
                    size > 0.0 ? static_cast<int>(uploaded / size * 100.0) : 0;
                movie->transferStatusText.clear();
            } else if ("PAUSED" == uploadStatus) {
                movie->transferStatusText = QCoreApplication::translate("Mirelo", "Upload Paused");
            } else if ("COMPLETED" == uploadStatus && 6 != movie->transferState) {
                // State 6 makes completion a one-time event: if a later poll still lists the
                // upload, it falls to the last branch and the notes are not set up again.
                movie->transferState = 6;
                movie->transferProgress = 100;
                movie->transferStatusText =
                    QCoreApplication::translate("Mirelo", "Upload Complete");
                movie->transferStatusIsError = true;
                completedNow = true;
            } else {
                // An unknown status, or a completion already handled, changes nothing and needs no
                // refresh; leaving the block releases the lock.
                continue;
            }
        }
        if ("FAILED" == uploadStatus) {
            if (temporary) {
                // For a placeholder asset the agent's own message is shown and the asset id
                // cleared; a movie with another asset id keeps it and only has its row redrawn.
                UploadFileError(upload.value("error").toObject().value("message").toString(), id);
            } else {
                refreshRow(id);
            }
            continue;
        }
        refreshRow(id);
        if (completedNow && temporary) {
            // The agent reports the asset it created under targetAsset; the id is tested before
            // use because it comes from the reply.
            QString assetId = state.value("targetAsset").toObject().value("assetId").toString();
            if (Mirelo::IsSafePathId(assetId)) {
                MireloInstance()->setupNotesForAgentUpload(id, assetId);
            }
        }
    }
}
