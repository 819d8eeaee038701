// Publishing a local file as a new asset: its checksum on the publish pool, then the asset, its
// "ORIGINAL" format, a file set and a file record, the upload by the storage's leg (the cloud
// upload queue, a resumable Google Cloud Storage session, or one PUT), the file record closed,
// the keyframe job, and the item switched over to the asset through the file's signed URL.

#include "app/mirelo/mirelo.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/session/vexa.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/multipartuploader.h"
#include "app/viewer/viewcontroller.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

#include <mutex>

namespace {

QString indented(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// Packs the publish id, plus extra values a later step wants back, into the data that travels with
// a request. The handlers look the task up again by this id instead of holding its pointer, so a
// reply that arrives after the publish has ended finds nothing and stops. The key "publish" is
// reserved: `insert` overwrites an extra value of that name.
char* publishBlind(quint64 publishId, QJsonObject extra = {}) {
    // The cast is needed because JSON values hold signed 64-bit integers; `publishTaskFromBlind`
    // casts it back.
    extra.insert("publish", static_cast<qint64>(publishId));
    return stringToBlindData(
        QString::fromUtf8(QJsonDocument(extra).toJson(QJsonDocument::Compact)));
}

// Text that is not a JSON object gives an empty object, so the lookups in the handlers yield empty
// strings or arrays instead of failing. That is why they test the values they need as well as the
// status.
QJsonObject replyObject(const QString& replyText) {
    return QJsonDocument::fromJson(replyText.toUtf8()).object();
}

// Only these two count as success; another 2xx such as 202 or 204 ends the publish with an error.
bool statusOk(int status) {
    return 200 == status || 201 == status;
}

void refreshRows(unsigned int movieId) {
    if (PlayListDialog* dialog = PlayListDialog::Instance()) {
        dialog->updateLoadingProgress(movieId);
    }
}

//! Writes the item's transfer fields under the playlist lock; nothing for an item that is gone.
template <typename Change>
void changeItem(unsigned int movieId, Change change) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    // The pointer is only used while the lock is held. `change` runs under the lock too, so it
    // should just write fields; the callers redraw the rows after this returns.
    if (Movie* movie = playlist->GetMoviePtr(movieId)) {
        change(*movie);
    }
}

// Changes the text alone. The error flag and the transfer state keep what an earlier step set.
void setItemStatus(unsigned int movieId, const QString& text) {
    changeItem(movieId, [&](Movie& movie) { movie.transferStatusText = text; });
    refreshRows(movieId);
}

void removeLocalFile(const QString& path) {
    if (!path.isEmpty()) {
        QFile::remove(path);
    }
}

// The path has no trailing slash, so callers add their own, such as "/" or "/keyframes/". Both ids
// are filled in by a single `arg` call, so a percent sign in the first one cannot be taken for a
// place marker when the second is inserted.
QString assetFilesPath(const PublishFileTask* task) {
    return QStringLiteral("/API/files/v1/assets/%1/files/%2")
        .arg(Mirelo::PathId(task->assetId), Mirelo::PathId(task->fileId));
}

} // namespace

PublishTaskBase::~PublishTaskBase() = default;

bool IsPublishUploadUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() && ("http" == scheme || "https" == scheme);
}

// Stores the job's input for `run`. It has to be called before the job is given to the pool, since
// `run` reads these fields on another thread.
void PublishMD5FrameTask::addMD5FrameTask(const QString& path, quint64 publishContext, bool frame) {
    filePath = path;
    context = publishContext;
    isFrame = frame;
}

// Returns 32 lowercase hex digits, or an empty string if the file can't be opened or read to its
// end. A file of zero bytes still has a checksum, so an empty result means failure and nothing
// else.
QString PublishMD5FrameTask::fileMd5(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    // The hash reads the file from the device itself, so a large file is not loaded into memory as
    // a whole. The device error is tested as well, so that a read that broke off does not pass for
    // a complete checksum.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError) {
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Runs on a pool thread and hands the result to the application's thread. The fields are copied
// into locals because the lambda runs later, when the pool may already have deleted this job; it
// must not capture `this`.
void PublishMD5FrameTask::run() {
    const QString path = filePath;
    const QString checksum = fileMd5(path);
    const quint64 publish = context;
    const bool frame = isFrame;
    const QPointer<Mirelo> to = client;
    // The application object as context makes the lambda run in that object's thread, so the
    // client and its task map are not touched from the pool. The client may have been destroyed
    // while the hash ran, hence the check on the guarded pointer inside the lambda and not before
    // it.
    QTimer::singleShot(1, QCoreApplication::instance(), [to, path, checksum, publish, frame] {
        if (!to) {
            return;
        }
        // The same job serves both kinds of publish. `context` is passed through untouched, and
        // the flag decides which method receives it.
        if (frame) {
            to->registerPublishedFile(path, checksum, publish);
        } else {
            to->publishFilePostMd5(path, checksum, publish);
        }
    });
}

// Finds the publish a reply belongs to, or null if it has ended meanwhile. The map owns the task,
// so the pointer is good only until `dropPublishTask`. `context`, when given, receives the whole
// stored object, including the extra values from `publishBlind`, even if null is returned.
PublishFileTask* Mirelo::publishTaskFromBlind(void* blindData, QJsonObject* context) {
    MireloBlindText blind(blindData);
    const QJsonObject object = blind.object();
    if (context) {
        *context = object;
    }
    const auto found = fileTasks.find(static_cast<quint64>(object.value("publish").toInteger()));
    return found == fileTasks.end() ? nullptr : found->second.get();
}

// Matches the upload queue's user data against the live tasks by address. `job` is only compared
// and never dereferenced, so a pointer to a publish that has ended, or to someone else's job,
// simply gives null.
PublishFileTask* Mirelo::publishTaskForJob(void* job) {
    for (const auto& [id, task] : fileTasks) {
        if (task.get() == job) {
            return task.get();
        }
    }
    return nullptr;
}

// Erasing the map entry destroys the task. Callers must copy what they still need, usually the
// item id, beforehand and must not use the pointer afterwards. Null is accepted.
void Mirelo::dropPublishTask(PublishFileTask* task) {
    if (task) {
        fileTasks.erase(task->publishId);
    }
}

// Registers the task and starts the checksum, then returns at once; the remaining steps run from
// the replies. The task stays in `fileTasks` until a step finishes it or an error drops it.
void Mirelo::publishFile(unsigned int movieId, const QString& title, const QString& localFilePath,
                         const QString& baseDirectory, const QString& collectionId,
                         const QString& storageId, bool deleteLocalFileWhenDone,
                         std::shared_ptr<PublishFrameSequenceTask> frameSequenceTask) {
    auto task = std::make_unique<PublishFileTask>();
    task->movieId = movieId;
    task->title = title;
    task->localFilePath = localFilePath;
    task->baseDirectory = baseDirectory;
    task->collectionId = collectionId;
    task->storageId = storageId;
    task->deleteLocalFileWhenDone = deleteLocalFileWhenDone;
    task->frameSequenceTask = std::move(frameSequenceTask);
    task->publishId = nextPublishId++;
    // The id is copied out first because the `std::move` on the next line leaves `task` empty.
    const quint64 publishId = task->publishId;
    fileTasks.emplace(publishId, std::move(task));
    changeItem(movieId, [](Movie& movie) {
        movie.transferStatusText = tr("Generating checksum");
        movie.transferStatusIsError = false;
        // The state follows the publish: 1 from here until the upload is queued, 2 while bytes are
        // sent, 6 with "Upload complete" and 7 after an error.
        movie.transferState = 1;
    });
    refreshRows(movieId);
    auto* checksum = new PublishMD5FrameTask();
    checksum->addMD5FrameTask(localFilePath, publishId, false);
    // The client must be set before `start`, since a free pool thread may run the job immediately.
    checksum->client = this;
    publishPool.start(checksum, 0);
}

// Takes up the publish once the checksum is known and asks for the asset. The task is looked up by
// id because it may have been dropped while the file was being hashed.
void Mirelo::publishFilePostMd5(const QString&, const QString& checksum, quint64 context) {
    const auto found = fileTasks.find(context);
    if (found == fileTasks.end()) {
        return;
    }
    PublishFileTask* task = found->second.get();
    // An item that no longer exists and a file that could not be read both end here, under the
    // same message. In the first case only the clean-up of the task and the local file has an
    // effect.
    if (!GetPlaylistController()->MovieIndexIsValid(task->movieId) || checksum.isEmpty()) {
        publishFileError(tr("Error generating md5"), task);
        return;
    }
    task->checksum = checksum;
    setItemStatus(task->movieId, tr("Setting up in mirelo"));
    QJsonObject body{{"title", task->title}, {"type", "ASSET"}};
    QString path = QStringLiteral("/API/assets/v1/assets/?apply_default_acls=true");
    // The collection is named in the body when there is one; without it, the body leaves the key
    // out and the query gets one more parameter.
    if (!task->collectionId.isEmpty()) {
        body.insert("collection_id", task->collectionId);
    } else {
        path += QStringLiteral("&apply_collection_acls=true");
    }
    queue(path, 0, &Mirelo::publishFileResponse, publishBlind(task->publishId), indented(body));
}

// Keeps the new asset's id and queues two requests. Only the format request carries the publish id
// and continues the chain; the collection request has no such data and its handler is empty, so a
// failure there does not stop the publish.
void Mirelo::publishFileResponse(QString& replyText, void* blindData, int status,
                                 MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    const QString assetId = replyObject(replyText).value("id").toString();
    // The asset id becomes part of the path of later requests, so it must pass the path check and
    // not merely be present.
    if (!statusOk(status) || !IsSafePathId(assetId)) {
        publishFileError(tr("Error creating asset"), task);
        return;
    }
    task->assetId = assetId;
    const QJsonObject format{
        {"name", "ORIGINAL"},
        {"metadata", QJsonArray{QJsonObject{{"internet_media_type", "video/mp4"}}}}};
    queue("/API/files/v1/assets/" + PathId(assetId) + "/formats", 0,
          &Mirelo::publishFileCreateFormatResponse, publishBlind(task->publishId),
          indented(format));
    // The asset is indexed into its collection at once; the reply is not looked at.
    queue("/API/assets/v1/collections/" + PathId(task->collectionId) +
              "/contents/?index_immediately=true",
          0, &Mirelo::publishIndexCollectionResponse, nullptr,
          indented(QJsonObject{{"object_id", assetId}, {"object_type", "assets"}}));
}

void Mirelo::publishIndexCollectionResponse(QString&, void*, int, MireloReplyHeaders&) {}

// Keeps the format and version ids and creates the file set. The format id is only sent in request
// bodies, so being non-empty is enough. The version id is not needed by the upload;
// `switchItemToPublishedAsset` gives it to the item at the end.
void Mirelo::publishFileCreateFormatResponse(QString& replyText, void* blindData, int status,
                                             MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    const QJsonObject reply = replyObject(replyText);
    const QString formatId = reply.value("id").toString();
    if (!statusOk(status) || formatId.isEmpty()) {
        publishFileError(tr("Error creating format for asset"), task);
        return;
    }
    task->formatId = formatId;
    task->versionId = reply.value("version_id").toString();
    const QJsonObject body{{"format_id", task->formatId},
                           {"component_ids", QJsonArray()},
                           {"base_dir", task->baseDirectory},
                           {"name", task->title},
                           {"storage_id", task->storageId}};
    queue("/API/files/v1/assets/" + PathId(task->assetId) + "/file_sets", 0,
          &Mirelo::publishFileCreateFileSetResponse, publishBlind(task->publishId), indented(body));
}

// Registers the file's record inside the new file set. This step ties the earlier results
// together: asset, format, file set, storage and checksum.
void Mirelo::publishFileCreateFileSetResponse(QString& replyText, void* blindData, int status,
                                              MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    const QString fileSetId = replyObject(replyText).value("id").toString();
    if (!statusOk(status) || fileSetId.isEmpty()) {
        publishFileError(tr("Error creating file set"), task);
        return;
    }
    task->fileSetId = fileSetId;
    // Name and size are read from disk here. `fileName()` drops the folders, so
    // "/media/day1/shot.mov" is registered as "shot.mov".
    const QFileInfo info(task->localFilePath);
    const QJsonObject body{{"directory_path", task->baseDirectory},
                           {"file_set_id", task->fileSetId},
                           {"format_id", task->formatId},
                           {"original_name", info.fileName()},
                           {"name", info.fileName()},
                           {"size", static_cast<double>(info.size())},
                           {"storage_id", task->storageId},
                           {"type", "FILE"},
                           {"asset_id", task->assetId},
                           {"checksum", task->checksum}};
    queue("/API/files/v1/assets/" + PathId(task->assetId) + "/files", 0,
          &Mirelo::publishFileRegisterPublishedFileResponse, publishBlind(task->publishId),
          indented(body));
}

// Keeps the file id, which `assetFilesPath` needs from now on, and begins the upload at the
// address the reply gives.
void Mirelo::publishFileRegisterPublishedFileResponse(QString& replyText, void* blindData,
                                                      int status, MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    const QJsonObject reply = replyObject(replyText);
    const QString fileId = reply.value("id").toString();
    // The service words a failed registration as it words a failed format.
    if (!statusOk(status) || !IsSafePathId(fileId)) {
        publishFileError(tr("Error creating format for asset"), task);
        return;
    }
    task->fileId = fileId;
    changeItem(task->movieId, [](Movie& movie) {
        movie.transferStatusText = tr("Queued upload");
        movie.transferStatusIsError = false;
        movie.transferState = 1;
    });
    refreshRows(task->movieId);
    // `startPublishUpload` uses the result of `getStorage` without testing it, so an unknown
    // storage has to be turned away here.
    if (!getStorage(task->storageId)) {
        publishFileError(tr("Error creating format for asset"), task);
        return;
    }
    startPublishUpload(task, reply.value("upload_url").toString());
}

// Chooses the upload leg. With multipart uploads enabled the upload queue takes the file whatever
// the storage method is; otherwise "GCS" first has a resumable session resolved and other methods
// get one PUT. The storage must be known. The task may already be dropped when this returns, so
// the caller must not use it afterwards.
void Mirelo::startPublishUpload(PublishFileTask* task, const QString& uploadUrl) {
    // Only web addresses: a file: address would have this machine's files written.
    if (!IsPublishUploadUrl(uploadUrl)) {
        publishFileError(tr("Error uploading file"), task);
        return;
    }
    const QString method = getStorage(task->storageId)->method;
    ApplicationState* state = GetApplicationState();
    if (!state->disableMultiPartUploads) {
        MultipartUploader* uploader = GetMultipartUploader().get();
        // Megabytes to bytes: a setting of 8 gives 8 × 1048576 = 8388608. The cast comes before
        // the multiplication, so 2048 gives 2147483648, which would not fit a 32-bit int.
        uploader->setChunkSize(static_cast<qint64>(state->multiPartUploadChunkSizeMegaBytes) *
                               1048576);
        uploader->setUrl(QUrl(uploadUrl, QUrl::StrictMode));
        // The task pointer is the job's user data. The uploader's signals bring it back, and
        // `publishTaskForJob` recognises the publish by it.
        if (!uploader->start(task->localFilePath, method, task)) {
            publishFileError(tr("Error uploading file"), task);
        }
        return;
    }
    if ("GCS" == method) {
        // The answer comes to `uploadFileToMireloComplete` or `uploadFileToMireloError`, which
        // accept only the tag 0 given here.
        GetDownloadController()->addMireloResolveGoogleResumableURLTask(uploadUrl, task, 0);
        return;
    }
    sendRawPublishPut(task, uploadUrl, method, false);
}

// Sends the whole file as the body of one request. It serves both the plain PUT and the PUT to a
// resolved Google session, told apart by `resumableStart`. The reply goes to
// `publishFilePutFileResponse`.
void Mirelo::sendRawPublishPut(PublishFileTask* task, const QString& url, const QString& method,
                               bool resumableStart) {
    auto* put = new MireloTask();
    put->url = url;
    put->request.setUrl(QUrl(url, QUrl::StrictMode));
    put->request.setOriginatingObject(put);
    put->rawRequest = true;
    put->SetCallback(&Mirelo::publishFilePutFileResponse);
    auto* file = new QFile(task->localFilePath);
    // The file is opened before the request is handed to the controller. On failure nothing else
    // knows of the two objects yet, so they are deleted here, and `publishError` then drops the
    // task.
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        delete put;
        publishError(tr("File to upload could not be opened"), task, task->movieId);
        return;
    }
    put->uploadDevice = file;
    // Created only after the file has opened, so the failure branch above has no such buffer to
    // release.
    put->blindData = publishBlind(task->publishId);
    // The resumable flag is tested first, so a session upload gets only the Google header. Azure's
    // blob service requires the blob type on a PUT that creates a blob; other methods get no extra
    // header.
    if (resumableStart) {
        put->request.setRawHeader("x-goog-resumable", "start");
    } else if ("AZURE" == method) {
        put->request.setRawHeader("x-ms-blob-type", "BlockBlob");
    }
    MireloTaskController* controller = MireloTaskController::Get();
    // As a child of the network manager, a request still pending is deleted with it.
    put->setParent(controller->networkManager);
    controller->addRawPutFileRequestTask(put, task->movieId);
}

// Where the upload legs meet: the reply to a raw PUT comes here, and `uploadFinished` and
// `uploadFailed` call it with a status of their own. Only the status is looked at. On success the
// file record is closed.
void Mirelo::publishFilePutFileResponse(QString&, void* blindData, int status,
                                        MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    if (!statusOk(status)) {
        publishFileError(tr("Error uploading file"), task);
        return;
    }
    queue(assetFilesPath(task) + "/", 2, &Mirelo::publishFinaliseFilePutFileResponse,
          publishBlind(task->publishId),
          indented(QJsonObject{{"progress_processed", "100"}, {"status", "CLOSED"}}));
    setItemStatus(task->movieId, tr("Configuring uploaded file"));
}

// Once the record is closed, asks for the keyframe job. The same publish id is passed on, so the
// task stays alive for one more reply.
void Mirelo::publishFinaliseFilePutFileResponse(QString&, void* blindData, int status,
                                                MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    if (!statusOk(status)) {
        publishFileError(tr("Error finalising published file"), task);
        return;
    }
    queue(
        assetFilesPath(task) + "/keyframes/", 0, &Mirelo::publishFileFinaliseKeyFrameTaskResponse,
        publishBlind(task->publishId),
        indented(QJsonObject{{"use_storage_transcode_ignore_pattern", "true"}, {"priority", "5"}}));
}

// The last step shared by all publishes, with three ways to end: an item outside the playlist is
// marked complete, a frame sequence goes on to publish its frames, and a plain file asks for its
// signed address.
void Mirelo::publishFileFinaliseKeyFrameTaskResponse(QString&, void* blindData, int status,
                                                     MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    if (!statusOk(status)) {
        publishFileError(tr("Error generating keyframes for published file"), task);
        return;
    }
    // Copied because two of the branches drop the task, and the id is used beside that.
    const unsigned int movieId = task->movieId;
    // An item outside the playlist is not switched over to the asset, so no signed address is
    // requested for it.
    if (!GetPlaylistController()->MovieIndexInPlaylist(movieId)) {
        changeItem(movieId, [](Movie& movie) {
            movie.transferStatusText = tr("Upload complete");
            movie.transferStatusIsError = true;
            movie.transferState = 6;
        });
        refreshRows(movieId);
        if (task->deleteLocalFileWhenDone) {
            removeLocalFile(task->localFilePath);
        }
        dropPublishTask(task);
        return;
    }
    if (task->frameSequenceTask) {
        // This copy keeps the sequence alive: `dropPublishTask` below destroys the task together
        // with its own reference. The file just uploaded becomes the sequence's proxy, and the
        // frames are added to the same asset.
        std::shared_ptr<PublishFrameSequenceTask> sequence = task->frameSequenceTask;
        sequence->assetId = task->assetId;
        sequence->proxyFileId = task->fileId;
        setItemStatus(movieId, tr("Setting up files on NSG"));
        if (task->deleteLocalFileWhenDone) {
            removeLocalFile(task->localFilePath);
        }
        dropPublishTask(task);
        publishFrameSequenceToAsset(sequence);
        return;
    }
    // The task is kept for this reply, which still needs its ids and the choice about the local
    // file.
    queue(assetFilesPath(task) + "/?generate_signed_url=true", 1,
          &Mirelo::publishedFileDownloadUrlResponse, publishBlind(task->publishId));
}

// Turns the local item into an item of the asset: account options, ids and version, then the
// session, the menu, the rows and the notes. It takes plain values instead of a task, so it does
// not depend on one being alive. If the item is gone it stops before telling anyone.
void Mirelo::switchItemToPublishedAsset(unsigned int movieId, const QString& signedUrl,
                                        const QString& assetId, const QString& fileId,
                                        const QString& storageId, const QString& versionId,
                                        bool alternateAccount) {
    ApplicationState* state = GetApplicationState();
    QUrl url(signedUrl, QUrl::StrictMode);
    std::shared_ptr<FileTransferAccount> account = state->GetFileTransferAccountForUrl(url);
    // There may be no account for the address; the item is then switched without one and nothing
    // is sent to the session.
    if (account) {
        // One setting drives both encryption and automatic deletion, and the watermark needs it as
        // well as its own setting. With encryption on and the watermark off, `autoDelete` and
        // `encryptFileOnSave` are true, `watermarkEnabled` is false and `whocansave` is 1. With
        // encryption off, the three flags are false and `whocansave` is 0, even if the watermark
        // setting is on.
        const bool encrypt = state->mireloEncryptAndAutoDeleteFiles;
        account->autoDelete = encrypt;
        account->encryptFileOnSave = encrypt;
        account->watermarkEnabled = encrypt && state->mireloEncryptWaterMarkEnabled;
        if (account->watermarkEnabled) {
            account->watermarkMessage =
                QString::fromStdString(state->mireloEncryptWaterMarkMessage);
            account->watermarkRGBA = state->mireloEncryptWaterMarkRgba;
        }
        account->whocansave = account->autoDelete ? 1 : (account->encryptFileOnSave ? 1 : 0);
    }
    MireloVersion version;
    version.id = versionId;
    version.name = QStringLiteral("v1");
    version.status = QStringLiteral("ACTIVE");
    PlaylistController* playlist = GetPlaylistController();
    {
        // The lock covers only the item's fields and ends with this block, so the session, window
        // and note calls below run without it.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMoviePtr(movieId);
        if (!movie) {
            return;
        }
        movie->mireloType = "Asset";
        movie->isMireloItem = true;
        movie->mireloAssetId = assetId.toStdString();
        movie->mireloFileId = fileId.toStdString();
        movie->mireloStorageId = storageId.toStdString();
        movie->mireloVersionId = versionId.toStdString();
        movie->addMireloVersion(version);
        if (account) {
            // The item gets its own account through the copy function, made after the options
            // above are set so that it includes them.
            movie->fileTransferAccount = state->CopyFileTransferAccount(account);
        }
        movie->transferStatusText = tr("Upload complete");
        movie->transferStatusIsError = true;
        movie->transferState = 6;
    }
    if (account && GetVexa()->inSession) {
        // The alternate route sends the asset's id along with the account; the usual one sends the
        // account alone.
        if (alternateAccount) {
            GetVexa()->SendAlternateFileTransferAccount(movieId, account);
            std::string baseUrl = state->mireloBaseUrl;
            std::string asset = assetId.toStdString();
            GetVexa()->SendMireloLocalAssetId(movieId, baseUrl, asset);
        } else {
            GetVexa()->SendFileTransferAccount(movieId, account);
        }
    }
    if (MainWindow* window = getMainWindow()) {
        window->UpdateMireloVersionsMenu();
    }
    refreshRows(movieId);
    // The item's comment notes, those made before the publish among them, go to the asset; only
    // the viewed item's notes take its ids here.
    DisplayStore* store = GetDisplayStore();
    // Locked by hand, and the notes are raw pointers from the store, so they must not be used
    // after `UnLock`. A return added between the two calls would leave the store locked.
    store->Lock();
    QString anyVersion;
    const std::vector<DisplayStoreEntryNote*> notes = store->GetMireloNotes(movieId, anyVersion);
    // The ids are written before the second loop, which then passes on every note found, whether
    // or not its item is the one being viewed.
    if (GetMediaController()->currentMovieId == movieId) {
        for (DisplayStoreEntryNote* note : notes) {
            note->assetId = assetId;
            note->versionId = versionId;
        }
    }
    for (DisplayStoreEntryNote* note : notes) {
        GetViewController()->UpdateMireloForNoteAndAnnotationsOnNewMedia(note);
    }
    store->UnLock();
}

// Ends a plain file's publish with the signed address, which must be a web address like the upload
// addresses.
void Mirelo::publishedFileDownloadUrlResponse(QString& replyText, void* blindData, int status,
                                              MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    const QString url = replyObject(replyText).value("url").toString();
    if (!statusOk(status) || !IsPublishUploadUrl(url)) {
        publishFileError(tr("Error getting uploaded file URL"), task);
        return;
    }
    const unsigned int movieId = task->movieId;
    switchItemToPublishedAsset(movieId, url, task->assetId, task->fileId, task->storageId,
                               task->versionId, false);
    // The local copy is removed only after the item has been switched over to the asset.
    if (task->deleteLocalFileWhenDone) {
        removeLocalFile(task->localFilePath);
    }
    dropPublishTask(task);
    PlaylistController* playlist = GetPlaylistController();
    // The item may have left the playlist while the address was being fetched. It is then removed
    // from the movie list too, and the bulk uploader is told first so that it does not keep an
    // index that no longer exists. An item that is already gone fails the first test.
    if (playlist->MovieIndexIsValid(movieId) && !playlist->MovieIndexInPlaylist(movieId)) {
        if (MainWindow* window = getMainWindow(); window && window->mireloBulkUploaderDialog) {
            window->mireloBulkUploaderDialog->invalidateUploadMovieIndex(movieId);
        }
        playlist->RemoveMovieFromMovielist(movieId);
    }
}

// Ends a publish as failed: removes the local file if that was asked for, marks the item and drops
// the task. The pointer is invalid afterwards, so handlers return right after calling it. Null is
// ignored.
void Mirelo::publishFileError(const QString& text, PublishFileTask* task) {
    if (!task) {
        return;
    }
    if (task->deleteLocalFileWhenDone) {
        removeLocalFile(task->localFilePath);
    }
    const unsigned int movieId = task->movieId;
    changeItem(movieId, [&](Movie& movie) {
        movie.transferStatusText = text;
        movie.transferStatusIsError = true;
        // An item whose publish failed must not pass for an asset, so its type, asset id and flag
        // are reset.
        movie.mireloType.clear();
        movie.mireloAssetId.clear();
        movie.isMireloItem = false;
        movie.transferState = 7;
    });
    refreshRows(movieId);
    dropPublishTask(task);
}

// Marks an item as failed for either kind of publish. The item id is passed separately because
// `task` may be null; both casts then give null and only the item and the views are updated.
// Unlike `publishFileError`, it also refreshes the bulk uploader's window when that is visible.
void Mirelo::publishError(const QString& text, PublishTaskBase* task, unsigned int movieId) {
    if (auto* file = dynamic_cast<PublishFileTask*>(task)) {
        if (file->deleteLocalFileWhenDone) {
            removeLocalFile(file->localFilePath);
        }
        dropPublishTask(file);
    } else if (auto* sequence = dynamic_cast<PublishFrameSequenceTask*>(task)) {
        // A sequence is not held in `fileTasks`, so it is flagged here and not dropped.
        sequence->failed = true;
    }
    changeItem(movieId, [&](Movie& movie) {
        movie.transferStatusText = text;
        movie.transferStatusIsError = true;
        movie.mireloType.clear();
        movie.mireloAssetId.clear();
        movie.isMireloItem = false;
        movie.transferState = 7;
    });
    refreshRows(movieId);
    MainWindow* window = getMainWindow();
    if (window && window->mireloBulkUploaderDialog &&
        window->mireloBulkUploaderDialog->isVisible()) {
        window->mireloBulkUploaderDialog->updateLoadingProgress(movieId);
    }
}

// The upload legs. The cloud upload queue reports every job; only the client's own publishes,
// found by their task, are answered.

void Mirelo::uploadStarted(const QString&, const QString&, void* userData) {
    PublishFileTask* task = publishTaskForJob(userData);
    if (!task) {
        return;
    }
    changeItem(task->movieId, [](Movie& movie) {
        movie.transferStatusText = tr("Uploading file");
        movie.transferStatusIsError = false;
        movie.transferState = 2;
    });
    refreshRows(task->movieId);
}

// Sets the sending state itself, so it does not rely on `uploadStarted` having come first.
void Mirelo::uploadProgress(qint64 bytesSent, qint64 bytesTotal, void* userData) {
    PublishFileTask* task = publishTaskForJob(userData);
    if (!task || !GetPlaylistController()->MovieIndexIsValid(task->movieId)) {
        return;
    }
    changeItem(task->movieId, [&](Movie& movie) {
        movie.transferState = 2;
        // A total of 0 bytes shows 0 %.
        movie.transferProgress = bytesTotal > 0
                                     ? static_cast<int>(static_cast<float>(bytesSent) /
                                                        static_cast<float>(bytesTotal) * 100.0F)
                                     : 0;
        // Removes the "Uploading file" text that `uploadStarted` set, leaving the percentage to
        // show the progress.
        if (!movie.transferStatusText.isEmpty()) {
            movie.transferStatusText.clear();
        }
    });
    refreshRows(task->movieId);
}

// The queue has no HTTP reply to pass on, so a 200 with empty text and headers is handed to the
// raw PUT's handler. Both kinds of upload then close the file record in the same way.
void Mirelo::uploadFinished(void* userData) {
    if (PublishFileTask* task = publishTaskForJob(userData)) {
        QString body;
        MireloReplyHeaders headers;
        publishFilePutFileResponse(body, publishBlind(task->publishId), 200, headers);
    }
}

void Mirelo::uploadFailed(const QString&, void* userData) {
    if (PublishFileTask* task = publishTaskForJob(userData)) {
        QString body;
        MireloReplyHeaders headers;
        // The handler only distinguishes success from the rest, so 403 serves as a failing status
        // here and is not shown to the user.
        publishFilePutFileResponse(body, publishBlind(task->publishId), 403, headers);
    }
}

void Mirelo::uploadCancelled(void* userData) {
    if (PublishFileTask* task = publishTaskForJob(userData)) {
        publishFileError(tr("Error uploading file"), task);
    }
}

// Used when a step the queue is waiting for fails. The order matters: if `cancel()` came first and
// reported back through `uploadCancelled` at once, the task would be dropped there and the pointer
// used here would be stale.
void Mirelo::cancelPublishUpload(PublishFileTask* task) {
    // The publish ends here; the queue's own end of the job then finds no publish.
    publishFileError(tr("Error uploading file"), task);
    GetMultipartUploader()->cancel();
}

// First step of the S3 leg: with the upload id it fetches the completion address, then the part
// addresses, and then lets the queue continue.
void Mirelo::s3uploadIdReady(const QString& uploadId, qint64, void* userData) {
    PublishFileTask* task = publishTaskForJob(userData);
    if (!task) {
        return;
    }
    // The id goes into a query, where "+", "/" and "=" need encoding: "a+b/c=" becomes
    // "a%2Bb%2Fc%3D". The unencoded id is stored with the request, because the next step encodes
    // it again for its own query.
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(uploadId));
    queue(assetFilesPath(task) + "/multipart_url/?max_part_number=40&&upload_id=" + id, 1,
          &Mirelo::s3MultiPartCompletionUrlTaskResponse,
          publishBlind(task->publishId, {{"localFilePath", task->localFilePath},
                                         {"assetId", task->assetId},
                                         {"fileId", task->fileId},
                                         {"uploadId", uploadId}}));
}

void Mirelo::s3MultiPartCompletionUrlTaskResponse(QString& replyText, void* blindData, int status,
                                                  MireloReplyHeaders&) {
    QJsonObject context;
    PublishFileTask* task = publishTaskFromBlind(blindData, &context);
    if (!task) {
        return;
    }
    const QString completionUrl = replyObject(replyText).value("complete_url").toString();
    // The completion address is checked here, before it is stored for the next step, which uses it
    // without a further test.
    if (!statusOk(status) || !IsPublishUploadUrl(completionUrl)) {
        cancelPublishUpload(task);
        return;
    }
    const QString id =
        QString::fromLatin1(QUrl::toPercentEncoding(context.value("uploadId").toString()));
    // The part count of 40 matches the highest part number in the previous request; change them
    // together.
    queue(assetFilesPath(task) + "/multipart_url/part?parts_num=40&per_page=99999&upload_id=" + id,
          1, &Mirelo::s3MultiPartUrlTaskResponse,
          publishBlind(task->publishId,
                       {{"localFilePath", task->localFilePath}, {"completionUrl", completionUrl}}));
}

// Collects the part addresses and resumes the queue with them and the stored completion address.
// One unusable address ends the whole publish, since the file could not be completed without that
// part.
void Mirelo::s3MultiPartUrlTaskResponse(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders&) {
    QJsonObject context;
    PublishFileTask* task = publishTaskFromBlind(blindData, &context);
    if (!task) {
        return;
    }
    if (!statusOk(status)) {
        cancelPublishUpload(task);
        return;
    }
    QMap<int, QUrl> partUrls;
    for (const QJsonValue& value : replyObject(replyText).value("objects").toArray()) {
        const QJsonObject part = value.toObject();
        const QString url = part.value("url").toString();
        if (!IsPublishUploadUrl(url)) {
            cancelPublishUpload(task);
            return;
        }
        // The map is keyed by part number, so the order in the reply does not matter. If a number
        // occurs twice the later address wins, and an entry without a number gets key 0.
        partUrls.insert(part.value("number").toInt(0), QUrl(url, QUrl::StrictMode));
    }
    GetMultipartUploader()->s3ResumeWithPartUrls(
        partUrls, QUrl(context.value("completionUrl").toString(), QUrl::StrictMode));
}

// The queue asks how to begin a B2 upload. A file sent in parts needs an upload file id first; a
// file sent whole needs one upload address with its token.
void Mirelo::b2StartNeeded(const QString&, qint64, bool multi, void* userData) {
    PublishFileTask* task = publishTaskForJob(userData);
    if (!task) {
        return;
    }
    if (multi) {
        queue(assetFilesPath(task) + "/multipart/b2/start/", 0,
              &Mirelo::b2StartNeededMultPartTaskResponse, publishBlind(task->publishId),
              indented(QJsonObject()));
    } else {
        queue(assetFilesPath(task) + "/?generate_signed_post_url=true", 1,
              &Mirelo::b2StartNeededSinglePartTaskResponse, publishBlind(task->publishId));
    }
}

void Mirelo::b2StartNeededMultPartTaskResponse(QString& replyText, void* blindData, int status,
                                               MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    const QString fileId = replyObject(replyText).value("upload_file_id").toString();
    // The B2 steps accept only 200; a 201, which `statusOk` would let through, cancels the upload
    // here.
    if (200 != status || fileId.isEmpty()) {
        cancelPublishUpload(task);
        return;
    }
    GetMultipartUploader()->b2ResumeWithMultiStart(fileId);
}

void Mirelo::b2StartNeededSinglePartTaskResponse(QString& replyText, void* blindData, int status,
                                                 MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    const QJsonObject reply = replyObject(replyText);
    const QString url = reply.value("upload_url").toString();
    if (200 != status || !IsPublishUploadUrl(url)) {
        cancelPublishUpload(task);
        return;
    }
    GetMultipartUploader()->b2ResumeWithSingleUpload(
        QUrl(url, QUrl::StrictMode),
        reply.value("upload_credentials").toObject().value("authorizationToken").toString(),
        QFileInfo(task->localFilePath).fileName());
}

// Called for a part that needs an upload address. The part number is stored with the request, so
// the reply can be matched to its part without relying on the order of replies.
void Mirelo::b2PartUploadUrlNeeded(int partNumber, const QString& uploadFileId, void* userData) {
    PublishFileTask* task = publishTaskForJob(userData);
    if (!task) {
        return;
    }
    // The same address as the start of the upload; here the body names the running upload, whereas
    // `b2StartNeeded` sends an empty object to open a new one.
    queue(assetFilesPath(task) + "/multipart/b2/start/", 0, &Mirelo::b2PartUploadUrlNeededResponse,
          publishBlind(task->publishId, {{"part", partNumber}}),
          indented(QJsonObject{{"upload_file_id", uploadFileId}}));
}

void Mirelo::b2PartUploadUrlNeededResponse(QString& replyText, void* blindData, int status,
                                           MireloReplyHeaders&) {
    QJsonObject context;
    PublishFileTask* task = publishTaskFromBlind(blindData, &context);
    if (!task) {
        return;
    }
    const QJsonObject reply = replyObject(replyText);
    const QString url = reply.value("upload_url").toString();
    if (200 != status || !IsPublishUploadUrl(url)) {
        cancelPublishUpload(task);
        return;
    }
    GetMultipartUploader()->b2ProvidePartUploadUrl(context.value("part").toInt(),
                                                   QUrl(url, QUrl::StrictMode),
                                                   reply.value("authorization_token").toString());
}

// The array keeps the order of `sha1List`. B2 matches the checksums to the parts by position, so
// the list must be in part order.
void Mirelo::b2FinishNeeded(const QString& uploadFileId, const QStringList& sha1List,
                            void* userData) {
    PublishFileTask* task = publishTaskForJob(userData);
    if (!task) {
        return;
    }
    queue(assetFilesPath(task) + "/multipart/b2/finish/", 0, &Mirelo::b2FinishNeededResponse,
          publishBlind(task->publishId),
          indented(QJsonObject{{"upload_file_id", uploadFileId},
                               {"sha1_list", QJsonArray::fromStringList(sha1List)}}));
}

void Mirelo::b2FinishNeededResponse(QString&, void* blindData, int status, MireloReplyHeaders&) {
    PublishFileTask* task = publishTaskFromBlind(blindData);
    if (!task) {
        return;
    }
    if (200 != status) {
        cancelPublishUpload(task);
        return;
    }
    // Confirms the finish to the queue only. The publish itself moves on when `uploadFinished` is
    // called.
    GetMultipartUploader()->b2ConfirmFinish(true, QString());
}

// Confirms at once without a request to the service, and only for a job that belongs to a live
// publish of this client.
void Mirelo::b2CancelNeeded(const QString&, void* userData) {
    if (publishTaskForJob(userData)) {
        GetMultipartUploader()->b2ConfirmCancel();
    }
}

// The resumable session asked for in `startPublishUpload` is ready. Its address comes from a
// reply, so it gets the same check as the first upload address before the file is sent to it.
void Mirelo::uploadFileToMireloComplete(const QString& sessionUrl, void* jobContext, int tag) {
    PublishFileTask* task = publishTaskForJob(jobContext);
    if (!task || 0 != tag || sessionUrl.isEmpty()) {
        return;
    }
    if (!IsPublishUploadUrl(sessionUrl)) {
        publishFileError(tr("Error uploading file"), task);
        return;
    }
    sendRawPublishPut(task, sessionUrl, QStringLiteral("GCS"), true);
}

void Mirelo::uploadFileToMireloError(void* jobContext, int tag) {
    PublishFileTask* task = publishTaskForJob(jobContext);
    if (!task || 0 != tag) {
        return;
    }
    // The id is saved and the task dropped here, so `publishError` gets null and only marks the
    // item and refreshes the views.
    const unsigned int movieId = task->movieId;
    if (task->deleteLocalFileWhenDone) {
        removeLocalFile(task->localFilePath);
    }
    dropPublishTask(task);
    publishError(TranslationStrings::GetCurlMireloResolveGoogleResumableURLError(), nullptr,
                 movieId);
}
