// An image sequence's frames join the asset that the file chain made of its proxy: a "FRAMES"
// format and file set on a storage gateway ("FILE" storage), every frame checksummed on the
// publish pool, registered as a closed file and copied into the gateway folder this machine
// mounts; after the last frame the item switches to the asset through the proxy's signed URL.

#include "app/mirelo/mirelo.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <engine/core/Path.h>

#include <mutex>

namespace {

QString seqIndented(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

char* sequenceBlind(quint64 context, const QString& framePath = QString()) {
    QJsonObject object{{"sequence", static_cast<qint64>(context)}};
    if (!framePath.isNull()) {
        object.insert("frame", framePath);
    }
    return stringToBlindData(
        QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

bool seqStatusOk(int status) {
    return 200 == status || 201 == status;
}

void refreshRowsAndUploader(unsigned int movieId) {
    if (PlayListDialog* dialog = PlayListDialog::Instance()) {
        dialog->updateLoadingProgress(movieId);
    }
    MainWindow* window = getMainWindow();
    if (window && window->mireloBulkUploaderDialog &&
        window->mireloBulkUploaderDialog->isVisible()) {
        window->mireloBulkUploaderDialog->updateLoadingProgress(movieId);
    }
}

} // namespace

void PublishFrameSequenceTask::clear() {
    movieId = -1;
    assetId.clear();
    formatId.clear();
    versionId.clear();
    proxyFileId.clear();
    fileSetId.clear();
    title.clear();
    storageId.clear();
    baseDirectory.clear();
    collectionId.clear();
    copyDestinationFolder.clear();
    directoryPath.clear();
    framesAlreadyOnStorage = false;
    failed = false;
}

bool PublishFrameSequenceTask::allCopiesDone() const {
    for (const PublishFrameItem& frame : frames) {
        if (!frame.copied) {
            return false;
        }
    }
    return true;
}

void PublishCopyFrameTask::addCopyFrameTask(const QString& path, const QString& folder,
                                            quint64 publishContext) {
    filePath = path;
    destinationFolder = folder;
    context = publishContext;
}

void PublishCopyFrameTask::run() {
    const QFileInfo source(filePath);
    const QString destination = QDir(destinationFolder).filePath(source.fileName());
    // An existing file of the name is kept; what counts is a file of the frame's size there.
    QFile::copy(filePath, destination);
    const QFileInfo copied(destination);
    const bool ok = copied.isFile() && copied.size() == source.size();
    const QString path = filePath;
    const quint64 publish = context;
    const QPointer<Mirelo> to = client;
    QTimer::singleShot(1, QCoreApplication::instance(), [to, path, publish, ok] {
        if (to) {
            to->finaliseFileCopy(path, publish, ok);
        }
    });
}

bool Mirelo::decodePublishBlindData(unsigned int& movieId,
                                    std::shared_ptr<PublishFrameSequenceTask>& task,
                                    quint64 context) {
    const auto found = sequenceContexts.find(context);
    if (found == sequenceContexts.end()) {
        return false;
    }
    movieId = found->second->movieId;
    task = found->second->task;
    return GetPlaylistController()->MovieIndexIsValid(movieId) && task && !task->failed;
}

void Mirelo::endSequenceStage(quint64 context) {
    sequenceContexts.erase(context);
}

void Mirelo::publishFrameSequenceToAsset(std::shared_ptr<PublishFrameSequenceTask> task) {
    if (!task || task->failed) {
        return;
    }
    auto context = std::make_unique<PublishSequenceContext>();
    context->task = task;
    context->movieId = static_cast<unsigned int>(task->movieId);
    context->publishId = nextPublishId++;
    const quint64 id = context->publishId;
    sequenceContexts.emplace(id, std::move(context));
    const QJsonObject format{
        {"name", "FRAMES"},
        {"metadata", QJsonArray{QJsonObject{{"internet_media_type", "image/*"}}}}};
    queue("/API/files/v1/assets/" + PathId(task->assetId) + "/formats", 0,
          &Mirelo::createFormatResponse, sequenceBlind(id), seqIndented(format));
}

namespace {

quint64 sequenceOf(void* blindData, QString* framePath = nullptr) {
    MireloBlindText blind(blindData);
    const QJsonObject object = blind.object();
    if (framePath) {
        *framePath = object.value("frame").toString();
    }
    return static_cast<quint64>(object.value("sequence").toInteger());
}

} // namespace

void Mirelo::createFormatResponse(QString& replyText, void* blindData, int status,
                                  MireloReplyHeaders&) {
    const quint64 context = sequenceOf(blindData);
    unsigned int movieId = 0;
    std::shared_ptr<PublishFrameSequenceTask> task;
    if (!decodePublishBlindData(movieId, task, context)) {
        endSequenceStage(context);
        return;
    }
    const QJsonObject reply = QJsonDocument::fromJson(replyText.toUtf8()).object();
    if (!seqStatusOk(status) || reply.value("id").toString().isEmpty()) {
        endSequenceStage(context);
        publishError(QCoreApplication::translate("Mirelo", "Error creating format"), task.get(),
                     movieId);
        return;
    }
    task->formatId = reply.value("id").toString();
    task->versionId = reply.value("version_id").toString();
    const QJsonObject body{{"format_id", task->formatId},
                           {"component_ids", QJsonArray()},
                           {"base_dir", task->baseDirectory},
                           {"name", task->title},
                           {"storage_id", task->storageId}};
    queue("/API/files/v1/assets/" + PathId(task->assetId) + "/file_sets", 0,
          &Mirelo::createFileSetResponse, sequenceBlind(context), seqIndented(body));
}

void Mirelo::createFileSetResponse(QString& replyText, void* blindData, int status,
                                   MireloReplyHeaders&) {
    const quint64 context = sequenceOf(blindData);
    unsigned int movieId = 0;
    std::shared_ptr<PublishFrameSequenceTask> task;
    if (!decodePublishBlindData(movieId, task, context)) {
        endSequenceStage(context);
        return;
    }
    const QString fileSetId =
        QJsonDocument::fromJson(replyText.toUtf8()).object().value("id").toString();
    auto fail = [&](const QString& text) {
        endSequenceStage(context);
        publishError(text, task.get(), movieId);
    };
    if (!seqStatusOk(status) || fileSetId.isEmpty()) {
        fail(QCoreApplication::translate("Mirelo", "Error creating file set"));
        return;
    }
    task->fileSetId = fileSetId;
    const MireloStorage* storage = getStorage(task->storageId);
    if (!storage || "FILE" != storage->method || getLocalMountPoint(storage).isEmpty() ||
        !QFileInfo(getLocalMountPoint(storage)).isDir()) {
        fail(QCoreApplication::translate("Mirelo", "Error creating file set"));
        return;
    }
    std::string localPath;
    {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        localPath = playlist->GetMovie(movieId)->filePath;
    }
    const QString notValid =
        QCoreApplication::translate("Mirelo", "Local filepath not valid for asset ") + task->title;
    if (localPath.empty()) {
        fail(notValid);
        return;
    }
    const vl::file::Path wanted(localPath, vl::file::PathOptions());
    task->frames.clear();
    const QFileInfoList entries =
        QFileInfo(QString::fromStdString(localPath))
            .dir()
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const std::string candidate = entry.absoluteFilePath().toStdString();
        if (entry.isFile() && PlaylistController::pathsEqual(
                                  vl::file::Path(candidate, vl::file::PathOptions()), wanted)) {
            task->frames.push_back({false, QDir::toNativeSeparators(entry.absoluteFilePath())});
        }
    }
    // A folder without a frame of the sequence would leave the stage waiting for ever.
    if (task->frames.empty()) {
        fail(notValid);
        return;
    }
    for (const PublishFrameItem& frame : task->frames) {
        auto* checksum = new PublishMD5FrameTask();
        checksum->addMD5FrameTask(frame.path, context, true);
        checksum->client = this;
        publishPool.start(checksum, 0);
    }
}

void Mirelo::registerPublishedFile(const QString& path, const QString& checksum, quint64 context) {
    unsigned int movieId = 0;
    std::shared_ptr<PublishFrameSequenceTask> task;
    if (!decodePublishBlindData(movieId, task, context)) {
        endSequenceStage(context);
        return;
    }
    if (checksum.isEmpty()) {
        endSequenceStage(context);
        publishError(QCoreApplication::translate("Mirelo", "Error generating md5"), task.get(),
                     movieId);
        return;
    }
    const QFileInfo info(path);
    const QJsonObject body{{"checksum", checksum},
                           {"directory_path", task->directoryPath},
                           {"asset_id", task->assetId},
                           {"file_set_id", task->fileSetId},
                           {"format_id", task->formatId},
                           {"name", info.fileName()},
                           {"original_name", info.fileName()},
                           {"size", static_cast<double>(info.size())},
                           {"storage_id", task->storageId},
                           {"status", "CLOSED"},
                           {"type", "FILE"}};
    queue("/API/files/v1/assets/" + PathId(task->assetId) + "/files", 0,
          &Mirelo::registerPublishedFileResponse, sequenceBlind(context, path), seqIndented(body));
}

void Mirelo::registerPublishedFileResponse(QString&, void* blindData, int status,
                                           MireloReplyHeaders&) {
    QString framePath;
    const quint64 context = sequenceOf(blindData, &framePath);
    unsigned int movieId = 0;
    std::shared_ptr<PublishFrameSequenceTask> task;
    if (!decodePublishBlindData(movieId, task, context)) {
        endSequenceStage(context);
        return;
    }
    const bool known =
        std::any_of(task->frames.begin(), task->frames.end(),
                    [&](const PublishFrameItem& item) { return item.path == framePath; });
    if (!seqStatusOk(status) || !known) {
        endSequenceStage(context);
        publishError(
            QCoreApplication::translate("Mirelo", "Error registering published proxy file"),
            task.get(), movieId);
        return;
    }
    if (task->framesAlreadyOnStorage) {
        finaliseFileCopy(framePath, context, true);
        return;
    }
    auto* copy = new PublishCopyFrameTask();
    copy->addCopyFrameTask(framePath, task->copyDestinationFolder, context);
    copy->client = this;
    publishPool.start(copy, 0);
}

void Mirelo::finaliseFileCopy(const QString& path, quint64 context, bool copied) {
    unsigned int movieId = 0;
    std::shared_ptr<PublishFrameSequenceTask> task;
    if (!decodePublishBlindData(movieId, task, context)) {
        endSequenceStage(context);
        return;
    }
    if (!copied) {
        endSequenceStage(context);
        publishError(QCoreApplication::translate("Mirelo", "Error copying frame to NSG"),
                     task.get(), movieId);
        return;
    }
    for (PublishFrameItem& frame : task->frames) {
        if (frame.path == path) {
            frame.copied = true;
        }
    }
    if (!task->allCopiesDone()) {
        return;
    }
    queue(QStringLiteral("/API/files/v1/assets/%1/files/%2/?generate_signed_url=true")
              .arg(PathId(task->assetId), PathId(task->proxyFileId)),
          1, &Mirelo::getDownloadUrlResponse, sequenceBlind(context));
}

void Mirelo::getDownloadUrlResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders&) {
    const quint64 context = sequenceOf(blindData);
    unsigned int movieId = 0;
    std::shared_ptr<PublishFrameSequenceTask> task;
    const bool running = decodePublishBlindData(movieId, task, context);
    endSequenceStage(context);
    if (!running) {
        return;
    }
    const QJsonDocument reply = QJsonDocument::fromJson(replyText.toUtf8());
    const QString url = reply.object().value("url").toString();
    if (!seqStatusOk(status) || !reply.isObject() || !IsPublishUploadUrl(url)) {
        publishError(QCoreApplication::translate("Mirelo", "Error getting proxy file download URL"),
                     task.get(), movieId);
        return;
    }
    // The item names the frames' file set, while its link and account are the proxy file's.
    switchItemToPublishedAsset(movieId, url, task->assetId, task->fileSetId, task->storageId,
                               task->versionId, true);
    PlaylistController* playlist = GetPlaylistController();
    if (!playlist->MovieIndexInPlaylist(movieId)) {
        if (MainWindow* window = getMainWindow(); window && window->mireloBulkUploaderDialog) {
            window->mireloBulkUploaderDialog->invalidateUploadMovieIndex(movieId);
        }
        playlist->RemoveMovieFromMovielist(movieId);
    }
    refreshRowsAndUploader(movieId);
}
