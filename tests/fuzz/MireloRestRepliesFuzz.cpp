// What the asset service (and its desktop agent) answers to the client's REST requests, from
// outside, through the request queue's own reply delivery: each input picks one reply handler of
// the table below, the queue sends that handler's request through a network manager that holds
// it, and the held request is answered with the input's status, headers and body, so the queue
// hands the reply to the handler as a finished transfer would. The requests the handlers chain
// after it wait in the held queue and are never sent; the raw uploads, downloads and sockets the
// handlers start go to a closed local proxy. Nothing leaves the process. A dialog a handler
// opens (a share's e-mail confirmation) is cancelled as soon as it shows.
//
// An input reads as a short HTTP reply:
//   <handler name> <status>\n
//   <header>: <value>\n          (any number, up to an empty line)
//   \n
//   <body>
// A first word that names no handler picks one by its hash, so every input reaches a handler.
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mireloagentuploader.h"
#include "app/mirelo/mirelopublish.h"
#include "app/mirelo/mirelotask.h"
#include "tests/app/mirelo/heldmireloqueue.h"
#include "tests/fuzz/HeldNetwork.h"
#include "tests/fuzz/mireloclientstate.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkProxy>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

//! The state a handler reads besides its reply: the items, publishes and notes its request was
//! made for.
enum class State { SignedIn, SignedOut, Share, Publish, Sequence, Export, Note };

struct Handler {
    const char* name;
    MireloReplyHandler mirelo;
    MireloAgentUploadHandler agent;
    //! The blind data the request carries, as the client makes it ("@M" is the item's id, "@F"
    //! a local image); null for none.
    const char* context;
    State state;
};

#define MIRELO(name, context, state)                                                               \
    { #name, &Mirelo::name, nullptr, context, State::state }
#define AGENT(name, context)                                                                       \
    { #name, nullptr, &MireloAgentUploader::name, context, State::SignedIn }

// Every handler the request queue hands a reply to (tests/fuzz/check_mirelo_handlers.py checks
// that the table names each one the client declares).
const Handler kHandlers[] = {
    // Sign-in and session.
    MIRELO(LoginResponse, nullptr, SignedOut),
    MIRELO(checkLoginViaBrowserResponse, R"({"counter":1})", SignedOut),
    MIRELO(setupSystemDomainForWebLoggedInUserResponse, nullptr, SignedIn),
    MIRELO(autoLoginResponse, nullptr, SignedIn),
    MIRELO(refreshTokenResponse, nullptr, SignedIn),
    // Storages, custom actions, the user and the system.
    MIRELO(setupStorageListAndRunPostLoginTasksResponse, nullptr, SignedIn),
    MIRELO(checkCustomActionsResponse, nullptr, SignedIn),
    MIRELO(setupAddAssetToKorvalaActionResponse, nullptr, SignedIn),
    MIRELO(setupAddCollectionToKorvalaActionResponse, nullptr, SignedIn),
    MIRELO(setupCurrentUserResponse, nullptr, SignedIn),
    MIRELO(setupCurrentUserRolesResponse, nullptr, SignedIn),
    MIRELO(setupCurrentSystemResponse, nullptr, SignedIn),
    // Collections, listings and searches.
    MIRELO(setupCollectionListResponse,
           R"({"collectionName":"Shots","collectionId":"C1","targetWidget":0})", SignedIn),
    MIRELO(setupCollectionAncestorsResponse, R"({"name":"Shots","targetWidget":0})", SignedIn),
    MIRELO(setupAssetListResponse, nullptr, SignedIn),
    MIRELO(collectionResolveResponse,
           R"({"resolveId":0,"segments":["Shots","Day 1"],"index":0,"parentId":"",)"
           R"("resolvedSoFar":"","page":1,"matches":[]})",
           SignedIn),
    // Subtitles and transcriptions.
    MIRELO(getTranscriptionsForAssetVersionResponse, R"({"assetId":"A1","versionId":"V1"})",
           SignedIn),
    MIRELO(getSubtitlesForAssetVersionResponse, R"({"assetId":"A1","versionId":"V1"})", SignedIn),
    MIRELO(getLanguageTranscriptionOrSubtitleTextForAssetVersionResponse,
           R"({"subtitleId":"S1","language":"en","subtitleType":0,"assetId":"A1",)"
           R"("versionId":"V1"})",
           SignedIn),
    // Share links, magic links and shared content.
    MIRELO(ShareLoginResponse,
           R"({"sharelinkUrl":"https://127.0.0.1:1/share/SH1","hash":"H1","type":"assets",)"
           R"("objectId":"A1","password":""})",
           SignedOut),
    MIRELO(ValidateMagicLinkResponse,
           R"({"shareId":"SH1","sharelinkUrl":"https://127.0.0.1:1/share/SH1",)"
           R"("email":"guest@example.com","hash":"H1","origin":"https://127.0.0.1:1"})",
           SignedOut),
    MIRELO(ValidateTokenForMagicLinkShareResponse,
           R"({"shareId":"SH1","sharelinkUrl":"https://127.0.0.1:1/share/SH1",)"
           R"("email":"guest@example.com","type":"assets","objectId":"A1"})",
           Share),
    MIRELO(CheckForMagicLinksResponse,
           R"({"sharelinkUrl":"https://127.0.0.1:1/share/SH1","hash":"H1","type":"assets",)"
           R"("objectId":"A1"})",
           SignedOut),
    MIRELO(RestMagicLinkResponse, nullptr, SignedOut),
    MIRELO(setupAssetResponseShare, R"({"assetId":"A1","shareRun":0})", Share),
    MIRELO(setupPlaylistResponseShare, R"({"playlistId":"P1","shareRun":0})", Share),
    MIRELO(setupPlaylistResponse,
           R"({"playlistId":"P1","playlistAllowOriginalFiles":false,"shareRun":0})", Share),
    MIRELO(setupPlaylistItemsResponse,
           R"({"playlistId":"P1","playlist_items":[{"id":"I1","object_id":"A1",)"
           R"("object_type":"assets","version_id":"V1"}],"playlistAllowOriginalFiles":true,)"
           R"("shareRun":0})",
           Share),
    MIRELO(setupCollectionShareResponse,
           R"({"collectionId":"","korvalaGroupName":"","shareRun":0})", Share),
    MIRELO(setupCollectionShareContentResponse,
           R"({"collectionId":"C1","korvalaGroupName":"","shareRun":0})", Share),
    MIRELO(setupCollectionWaterMarkResponse, R"({"shareRun":0})", Share),
    // Publishing a file.
    MIRELO(publishFileResponse, R"({"publish":1})", Publish),
    MIRELO(publishIndexCollectionResponse, nullptr, Publish),
    MIRELO(publishFileCreateFormatResponse, R"({"publish":1})", Publish),
    MIRELO(publishFileCreateFileSetResponse, R"({"publish":1})", Publish),
    MIRELO(publishFileRegisterPublishedFileResponse, R"({"publish":1})", Publish),
    MIRELO(publishFilePutFileResponse, R"({"publish":1})", Publish),
    MIRELO(publishFinaliseFilePutFileResponse, R"({"publish":1})", Publish),
    MIRELO(publishFileFinaliseKeyFrameTaskResponse, R"({"publish":1})", Publish),
    MIRELO(publishedFileDownloadUrlResponse, R"({"publish":1})", Publish),
    MIRELO(s3MultiPartCompletionUrlTaskResponse,
           R"({"publish":1,"localFilePath":"@F","assetId":"A1","fileId":"F1","uploadId":"U1"})",
           Publish),
    MIRELO(s3MultiPartUrlTaskResponse,
           R"({"publish":1,"localFilePath":"@F","completionUrl":"https://127.0.0.1:1/complete"})",
           Publish),
    MIRELO(b2StartNeededMultPartTaskResponse, R"({"publish":1})", Publish),
    MIRELO(b2StartNeededSinglePartTaskResponse, R"({"publish":1})", Publish),
    MIRELO(b2PartUploadUrlNeededResponse, R"({"publish":1,"part":1})", Publish),
    MIRELO(b2FinishNeededResponse, R"({"publish":1})", Publish),
    // Publishing an image sequence into the asset.
    MIRELO(createFormatResponse, R"({"sequence":1})", Sequence),
    MIRELO(createFileSetResponse, R"({"sequence":1})", Sequence),
    MIRELO(registerPublishedFileResponse, R"({"sequence":1,"frame":"@F"})", Sequence),
    MIRELO(getDownloadUrlResponse, R"({"sequence":1})", Sequence),
    // Comments.
    MIRELO(getNotesForAssetResponse,
           R"({"movieIndex":@M,"assetId":"A1","currentVersionId":"V1","page":1})", SignedIn),
    MIRELO(getSegmentForNoteResponse,
           R"({"movieIndex":@M,"noteId":"N1","assetId":"A1","currentVersionId":"V1"})", Note),
    MIRELO(getSegmentForAssetVersionResponse,
           R"({"movieIndex":@M,"frameIndex":24,"frameDuration":1,"saveToMirelo":false,)"
           R"("segmentId":"S1"})",
           SignedIn),
    MIRELO(publishOrUpdateNoteResponse, R"({"korvalaNoteId":"N1"})", Note),
    MIRELO(deleteNoteResponse, R"({"answerId":0})", SignedIn),
    // Note export with poster frames.
    MIRELO(publishNoteTasksResponse, R"({"noteIndex":0,"run":0})", Export),
    MIRELO(setupDefaultPosterStorageIdResponse, R"({"page":1})", Export),
    MIRELO(createKeyFrameTaskResponse, R"({"savedFramePath":"@F","noteIndex":0,"run":0})", Export),
    MIRELO(putKeyFrameTaskResponse, R"({"assetId":"A1","keyFrameId":"K1","noteIndex":0,"run":0})",
           Export),
    MIRELO(finaliseKeyFrameTaskResponse, R"({"keyFrameId":"K1","noteIndex":0,"run":0})", Export),
    // Adding assets to the playlist.
    MIRELO(setupAssetAndAddTokorvalaResponse,
           R"({"assetId":"A1","versionId":"","fileIndex":-1,"frameIndex":-1,)"
           R"("promptForMissingMountPoint":false})",
           SignedIn),
    MIRELO(setupOriginalFilesAndAddTokorvalaResponse,
           R"({"assetId":"A1","versionId":"V1","name":"A1.mov","fileIndex":-1,"frameIndex":-1,)"
           R"("promptForMissingMountPoint":false})",
           SignedIn),
    MIRELO(setupProxiesAndAddTokorvalaResponse,
           R"({"assetId":"A1","versionId":"V1","name":"A1.mov","fileIndex":-1,"frameIndex":-1,)"
           R"("promptForMissingMountPoint":false})",
           SignedIn),
    MIRELO(addFileTokorvalaResponse,
           R"({"name":"A1.mov","assetId":"A1","versionId":"V1","fileId":"F1","storageId":"ST1",)"
           R"("korvalaGroupName":"","locateMovieIndex":-1,"collectionId":"","proxyWidth":640,)"
           R"("proxyHeight":360,"type":"video","time_start_milliseconds":0,)"
           R"("time_end_milliseconds":0,"existingMovieIndex":@M,"frameIndex":-1,"fps":24})",
           SignedIn),
    MIRELO(setupVersionsResponse, R"({"assetId":"A1"})", SignedIn),
    MIRELO(getVersionUrlResponse, nullptr, SignedIn),
    // Originals on a storage gateway.
    MIRELO(setupProxyForAddLocalFileTokorvalaResponse,
           R"({"name":"A1.mov","assetId":"A1","versionId":"V1","collectionId":"","fileId":"F1",)"
           R"("storageId":"ST1","korvalaGroupName":"","locateMovieIndex":-1,)"
           R"("localPath":"/fuzz/mount/A1.mov","proxyWidth":640,"proxyHeight":360,)"
           R"("frameIndex":-1,"collectionAdd":false})",
           SignedIn),
    MIRELO(addLocalFileTokorvalaResponse,
           R"({"name":"A1.mov","assetId":"A1","versionId":"V1","collectionId":"","fileId":"F1",)"
           R"("storageId":"ST1","korvalaGroupName":"","locateMovieIndex":-1,)"
           R"("localPath":"/fuzz/mount/A1.mov","proxyWidth":640,"proxyHeight":360,)"
           R"("frameIndex":-1,"collectionAdd":false})",
           SignedIn),
    // Signed-URL refresh.
    MIRELO(refreshUrlForMovieResponsePt1,
           R"({"assetId":"A1","mireloVersionType":1,"locatateMovieIndex":@M})", SignedIn),
    MIRELO(refreshUrlForMovieResponsePt2, R"({"assetId":"A1","locateMovieIndex":@M})", SignedIn),
    // Collections as playlist groups, notes after an agent upload.
    MIRELO(setupCollectionResponse, R"({"fromUserEvent":false})", SignedIn),
    MIRELO(addCollectionTokorvalaResponse,
           R"({"collectionId":"C1","korvalaGroupName":"Shots","fromUserEvent":false})", SignedIn),
    MIRELO(setupNotesForAgentUploadResponse, R"({"assetId":"A1","movieIndex":@M})", SignedIn),
    // The user's shares.
    MIRELO(setUpSharesResponse, nullptr, SignedIn),
    MIRELO(setupSharesThumbnailsResponse, nullptr, SignedIn),
    MIRELO(setupPlaylistThumbnailsResponse, nullptr, SignedIn),
    // Approvals.
    MIRELO(setUpApprovalForAssetAndVersionResponse,
           R"({"MovieIndex":@M,"assetId":"A1","versionId":"V1","answerId":-1})", SignedIn),
    MIRELO(updateApprovalForAssetResponse,
           R"({"MovieIndex":@M,"assetId":"A1","versionId":"V1","answerId":0})", SignedIn),
    MIRELO(createApprovalForAssetCreateRequestResponse,
           R"({"MovieIndex":@M,"assetId":"A1","versionId":"V1","answerId":0,"approval":0})",
           SignedIn),
    // Notifications.
    MIRELO(setupAllUsersAndNotificationsResponse, R"({"page":1})", SignedIn),
    MIRELO(getNotificationsResponse, nullptr, SignedIn),
    MIRELO(getNotificationUsersResponse, nullptr, SignedIn),
    MIRELO(setNotificationsAsReadResponse, nullptr, SignedIn),
    // The desktop agent's uploads.
    AGENT(RegisterUploadTaskResponse, R"({"movieIndex":@M})"),
    AGENT(GetUploadRequestTaskResponse, R"({"movieIndex":@M})"),
    AGENT(SetStateRequestTaskResponse, R"({"movieIndex":@M})"),
    AGENT(GetStatusUpdateTaskResponse, nullptr),
};

#undef MIRELO
#undef AGENT

constexpr size_t kHandlerCount = sizeof(kHandlers) / sizeof(kHandlers[0]);

//! A small local image, written once: the publishes' file, a poster frame, a sequence frame.
QString localImage() {
    static const QString path = [] {
        const QString file = QDir::temp().filePath("fuzz_mirelo_rest_frame.png");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write("\x89PNG\r\n\x1a\nframe");
        }
        return file;
    }();
    return path;
}

struct Reply {
    const Handler* handler = nullptr;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

//! The input read as a short HTTP reply (see the top of the file).
Reply readReply(const QByteArray& input) {
    Reply reply;
    qsizetype end = input.indexOf('\n');
    const QByteArray first = end < 0 ? input : input.left(end);
    qsizetype at = end < 0 ? input.size() : end + 1;
    const qsizetype space = first.indexOf(' ');
    const QByteArray name = space < 0 ? first : first.left(space);
    for (const Handler& handler : kHandlers) {
        if (name == handler.name) {
            reply.handler = &handler;
        }
    }
    if (!reply.handler) {
        quint32 hash = 2166136261U;
        for (const char c : name) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
        }
        reply.handler = &kHandlers[hash % kHandlerCount];
    }
    if (space >= 0) {
        bool number = false;
        const int status = first.mid(space + 1).trimmed().toInt(&number);
        reply.status = number && status >= 0 && status < 1000 ? status : 200;
    }
    // Header lines up to an empty one; a line of another form starts the body.
    while (at < input.size()) {
        end = input.indexOf('\n', at);
        const QByteArray line = input.mid(at, end < 0 ? -1 : end - at);
        const qsizetype colon = line.indexOf(':');
        if (line.isEmpty()) {
            at = end < 0 ? input.size() : end + 1;
            break;
        }
        if (colon <= 0 || line.contains('{') || line.contains('[')) {
            break;
        }
        reply.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        at = end < 0 ? input.size() : end + 1;
    }
    reply.body = input.mid(at);
    return reply;
}

unsigned int setUp(State state) {
    // The queue's chained requests wait unsent.
    Movie* movie = fuzzing::setUpMireloClient(State::SignedOut != state);
    Mirelo* client = MireloInstance();
    if (State::SignedOut != state) {
        client->appId = "APP";
    }
    movie->mireloFileId = "F1";
    movie->mireloAgentUploadId = "R1";
    // What the browsing left: the asset being added with its files, the collection shown and
    // the version whose tracks are read.
    MireloAsset& added = client->addedAssets["A1"];
    added.id = "A1";
    added.title = "A1.mov";
    added.objectType = "assets";
    added.versionId = "V1";
    MireloFile original;
    original.id = "F1";
    original.name = "A1.mov";
    original.originalName = "A1.mov";
    original.storageId = "ST1";
    original.status = "CLOSED";
    MireloFile proxy = original;
    proxy.kind = 1;
    proxy.id = "P1";
    proxy.name = "A1_proxy.mp4";
    proxy.originalName = proxy.name;
    added.files = {original, proxy};
    client->collectionTrees[0].children.push_back({"Shots", "/Shots", "C1", {}});
    client->currentCollectionId[0] = "C1";
    client->subtitlesAssetId = "A1";
    client->subtitlesVersionId = "V1";
    switch (state) {
        case State::Share:
            client->shareId = "SH1";
            client->shareRun = 0; // the share the contexts of its replies name
            client->shareAuthToken = "SHARE-TOKEN";
            client->sharedObjectType = "assets";
            break;
        case State::Publish: {
            auto task = std::make_unique<PublishFileTask>();
            task->assetId = "A1";
            task->fileId = "F1";
            task->fileSetId = "FS1";
            task->formatId = "FM1";
            task->versionId = "V1";
            task->storageId = "ST1";
            task->collectionId = "C1";
            task->movieId = movie->id;
            task->title = "A1.mov";
            task->localFilePath = localImage();
            task->publishId = 1;
            client->fileTasks.emplace(1, std::move(task));
            break;
        }
        case State::Sequence: {
            auto sequence = std::make_shared<PublishFrameSequenceTask>();
            sequence->assetId = "A1";
            sequence->formatId = "FM2";
            sequence->versionId = "V1";
            sequence->proxyFileId = "F2";
            sequence->fileSetId = "FS2";
            sequence->title = "frames";
            sequence->storageId = "ST1";
            // The frames lie on the storage already: nothing is copied.
            sequence->framesAlreadyOnStorage = true;
            sequence->frames.push_back({false, localImage()});
            sequence->movieId = static_cast<int>(movie->id);
            auto context = std::make_unique<PublishSequenceContext>();
            context->task = sequence;
            context->movieId = movie->id;
            context->publishId = 1;
            client->sequenceContexts.emplace(1, std::move(context));
            break;
        }
        case State::Export: {
            MireloPreviewNote note;
            note.imagePath = localImage();
            note.publisherName = "Reviewer";
            note.text = "Fix the flicker";
            note.assetId = "A1";
            note.versionId = "V1";
            note.width = 640;
            note.height = 360;
            note.fps = 24.0F;
            note.frame = 24;
            note.movieId = static_cast<int>(movie->id);
            client->previewNotes = {note};
            client->keyframeOutcome = {0};
            client->publishOutcome = {0};
            break;
        }
        case State::Note: {
            auto* note = new DisplayStoreEntryNote();
            note->id = "N1";
            note->movieId = movie->id;
            note->frameNumber = 24;
            note->mireloSegmentId = "MIRELO_NOTE_CREATION_IN_PROGRESS";
            GetDisplayStore()->AddNote(note);
            break;
        }
        default:
            break;
    }
    return movie->id;
}

//! The queue's manager replaced by one that holds every request, answered through the slot the
//! queue listens to.
HeldNetworkManager* holdRequests() {
    MireloTaskController* controller = MireloTaskController::Get();
    delete controller->networkManager;
    auto* manager = new HeldNetworkManager;
    controller->networkManager = manager;
    QObject::connect(manager, &QNetworkAccessManager::finished, controller,
                     &MireloTaskController::NetworkReply);
    return manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_mirelo_rest";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Whatever a reply names is reached only through a closed local port: Qt's transfers
        // and sockets through the application proxy, libcurl's through its environment.
        for (const char* variable :
             {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
            qputenv(variable, "http://127.0.0.1:1");
        }
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
        new QApplication(argc, argv);
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));
        // Runs only inside a dialog's own event loop, which it ends as the user's cancel would.
        auto* cancel = new QTimer(QCoreApplication::instance());
        cancel->setInterval(0);
        QObject::connect(cancel, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        cancel->start();
    }
    const Reply reply =
        readReply(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    HeldMireloQueue queue;
    HeldNetworkManager* manager = holdRequests();
    const unsigned int movieId = setUp(reply.handler->state);

    auto* task = new MireloTask();
    task->url = MireloInstance()->GetUrl(QStringLiteral("/API/fuzz/%1/").arg(reply.handler->name));
    if (reply.handler->context) {
        QString context = QString::fromLatin1(reply.handler->context);
        context.replace("@M", QString::number(movieId));
        context.replace("@F", localImage());
        task->blindData = stringToBlindData(context);
    }
    if (reply.handler->mirelo) {
        task->SetCallback(reply.handler->mirelo);
    } else {
        task->rawRequest = true;
        task->SetAgentUploadCallback(reply.handler->agent);
    }
    // Sent at once, past the held queue's empty budget, to the manager that holds it.
    MireloTaskController::Get()->dispatchTask(task, 1);
    // Answered from inside an event loop, as the program's replies are: what the handler leaves
    // to be deleted later outlives a dialog's own loop that the handler runs.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        manager->answerNext(reply.body, reply.status, reply.headers);
        loop.quit();
    });
    loop.exec();
    // What the handler posted to the event loop runs; its chained requests stay held.
    QCoreApplication::sendPostedEvents();
    fuzzing::resetMireloClient();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
