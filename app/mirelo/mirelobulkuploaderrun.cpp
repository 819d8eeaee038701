// The bulk uploader's run: the check before each upload, the three routes (bake a proxy of an
// image sequence, hand a file to the desktop agent, publish it directly) and the publish of a
// baked proxy with its frames.

#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mireloagentnotrunningdialog.h"
#include "app/mirelo/mireloagentuploader.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/colour/ocioprofile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The usual file systems of Windows and macOS ignore case, so there "/Show/a.mov" must count as
// lying inside "/show".
Qt::CaseSensitivity pathCase() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// Sets text and error flag together, so a reason is never shown as ordinary progress. The movie
// belongs to the playlist, and callers hold its lock.
void stopEntry(Movie& item, const QString& reason) {
    item.transferStatusText = reason;
    item.transferStatusIsError = true;
}

//! The folder an entry's frames are copied into: the cleaned gateway folder joined with the
//! file-system-safe asset name; empty when the name leaves nothing usable ("", "." or "..").
QString frameFolder(const FileUpload& entry) {
    QString name = entry.assetName;
    const QString safe = GetApplicationState()->MakeStringFileSystemSafe(name);
    if (safe.isEmpty() || "." == safe || ".." == safe) {
        return QString();
    }
    // cleanPath removes the double slash that a gateway folder ending in one would cause:
    // "/mnt/show/" and "ep1" give "/mnt/show/ep1".
    return QDir::cleanPath(entry.nsgFilePath + "/" + safe);
}

//! Whether a relative path climbs out of the folder it is relative to.
bool climbsOut(const QString& relative) {
    // The test is for "../" with its slash, so a folder named "..cache" still counts as inside. An
    // absolute result appears when no relative path exists, as between two Windows drives.
    return ".." == relative || relative.startsWith("../") || QDir::isAbsolutePath(relative);
}

// The prefix covers the Proxy, LT and HQ variants as well.
bool isProRes(const QString& codec) {
    return codec.startsWith("ProRes");
}

} // namespace

// True when the preferred uploader setting is 0 and at least one entry could go up as a plain
// file: no asset id yet, no transfer running, and either no image sequence or one with a single
// frame. Longer sequences do not count, since they are baked first. The first such entry settles
// the answer for the whole queue.
bool MireloBulkUploaderDialog::updateUsingAgent() {
    if (0 != GetApplicationState()->mireloPreferredUploader || fileUploads.isEmpty()) {
        return false;
    }
    PlaylistController* playlist = GetPlaylistController();
    for (FileUpload* entry : fileUploads) {
        playlist->Lock();
        Movie* item = playlist->GetMovie(entry->uploadMovieIndex);
        const bool ready = item->mireloAssetId.empty() && 0 == item->transferState &&
                           (!item->IsFrameSequence() || 1 == item->totalNumberFrames);
        playlist->UnLock();
        if (ready) {
            return true;
        }
    }
    return false;
}

// Compares canonical paths, so links and ".." are resolved first: a link inside the folder that
// points elsewhere is judged by its target. Canonical paths exist only for things on disk, so a
// missing path or folder gives false.
bool MireloBulkUploaderDialog::isPathInsideDir(const QDir& dir, const QString& path,
                                               bool allowSame) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return false;
    }
    QString folder = QDir::fromNativeSeparators(dir.canonicalPath());
    const QString target = QDir::fromNativeSeparators(info.canonicalFilePath());
    if (folder.isEmpty() || target.isEmpty()) {
        return false;
    }
    // Without the closing slash "/mnt/show2/a.mov" would pass as lying inside "/mnt/show".
    if (!folder.endsWith('/')) {
        folder += '/';
    }
    // The folder itself does not start with its own name plus a slash, so it needs this comparison
    // with the slash taken off.
    if (allowSame && 0 == target.compare(folder.left(folder.size() - 1), pathCase())) {
        return true;
    }
    return target.startsWith(folder, pathCase());
}

// Decides whether an entry may be uploaded or exported, and on refusal leaves the reason on the
// movie. The tests that need no disk access come first. It also sets filesAlreadyOnNsg, which
// proxyGenComplete reads later, so it has to run before a bake is queued.
bool MireloBulkUploaderDialog::checkSettingsBeforeUpload(FileUpload* entry, Movie& item) {
    if (entry->assetName.isEmpty()) {
        stopEntry(item, tr("Asset name not specified"));
        return false;
    }
    if (item.filePath.empty()) {
        stopEntry(item, tr("Local filepath not valid"));
        return false;
    }
    // The collection id is not known while the request runs; the same entry can pass once the
    // answer is in.
    if (2 == entry->collectionResolveState) {
        stopEntry(item, tr("Resolving collection\u2026"));
        return false;
    }
    if (4 == entry->collectionResolveState) {
        stopEntry(item, entry->collectionResolveError);
        return false;
    }
    // Frames are copied only for an entry with this storage, so the folder tests below do not
    // concern the others.
    if (entry->nsgStorageId.isEmpty()) {
        return true;
    }
    Mirelo* mirelo = MireloInstance();
    const MireloStorage* storage = mirelo->getStorage(entry->nsgStorageId);
    if (!storage) {
        stopEntry(item, tr("NSG not found"));
        return false;
    }
    const QString mountPoint = mirelo->getLocalMountPoint(storage);
    const QDir mount(mountPoint);
    // An empty path would make QDir mean the working directory, so this test has to come before
    // mount is used.
    if (mountPoint.isEmpty() || !QFileInfo(mountPoint).isDir()) {
        stopEntry(item, tr("NSG mount point does not exist"));
        return false;
    }
    // Frames already under the mount point are published from where they lie, so no destination is
    // needed and its tests are skipped.
    if (isPathInsideDir(mount, QString::fromStdString(item.filePath), false)) {
        entry->filesAlreadyOnNsg = true;
        return true;
    }
    entry->filesAlreadyOnNsg = false;
    const QString destination = frameFolder(*entry);
    if (!destination.isEmpty()) {
        const QDir folder(destination);
        // A folder that exists but is empty is accepted; one with files is refused, so that new
        // frames do not mix with older ones.
        if (folder.exists() &&
            !folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty()) {
            stopEntry(item, tr("Destination folder already exists and contains files"));
            return false;
        }
    }
    // The folder the frames would go to must lie inside the mount point, checked before
    // anything is made: a name like "../../x" must not lead out of the storage.
    const QDir base(QDir::cleanPath(QFileInfo(mountPoint).absoluteFilePath()));
    // An empty destination means an unusable asset name. The others are compared as text, because
    // the folder may not exist yet and would have no canonical path. With a base of "/mnt/show",
    // "/mnt/show/a/ep1" gives "a/ep1" and passes, while "/mnt/other" gives "../other" and is
    // refused.
    if (destination.isEmpty() ||
        climbsOut(base.relativeFilePath(QFileInfo(entry->nsgFilePath).absoluteFilePath())) ||
        climbsOut(base.relativeFilePath(QFileInfo(destination).absoluteFilePath()))) {
        stopEntry(item, tr("Destination folder not within NSG"));
        return false;
    }
    return true;
}

// Returns input, output and then strict pairs of option and value; an empty list means the bake
// must not start. The check at the end relies on the pairs, so an option without a value would
// break it. It also makes the proxy's folder, stores proxyFilePath for proxyGenComplete and may
// set the movie's profile to "Default".
QStringList MireloBulkUploaderDialog::bakeArguments(FileUpload* entry, Movie& item) {
    const QString encodes =
        QString("%1/%2/Encodes/")
            .arg(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                 "Mirelo Player");
    // One folder per entry: two entries of one name never share (or clean up) a proxy.
    const QString folder = encodes + entry->uploadId + "/";
    QDir().mkpath(folder);
    QString name = entry->assetName;
    entry->proxyFilePath = folder + GetApplicationState()->MakeStringFileSystemSafe(name) +
                           (isProRes(entry->uploadedFileCodec) ? ".mov" : ".mp4");

    QString size;
    // The width follows the movie's proportions, and an odd one is raised by 1 because common
    // chroma-subsampled formats need even sizes: 1280x720 at height 480 gives 853, then 854. The
    // test for a positive height also prevents a division by zero.
    if (FileUpload::NativeHeight != entry->uploadedFileHeight && item.height > 0) {
        auto width =
            static_cast<int>(static_cast<float>(entry->uploadedFileHeight) /
                             static_cast<float>(item.height) * static_cast<float>(item.width));
        if (width % 2) {
            ++width;
        }
        size = QString("%1x%2").arg(width).arg(entry->uploadedFileHeight);
    }

    QString configPath;
    OCIOProfile profile;
    if (OcioController* ocio = GetOcioController()) {
        const QString profileName = QString::fromStdString(item.colour.ocioProfile);
        OCIOProfile* found = ocio->GetOcioProfile(profileName);
        if (found->name.isEmpty() || "Default" == profileName) {
            item.colour.ocioProfile = "Default";
            found = ocio->GetOcioProfile("Default");
        }
        profile = *found;
        configPath = profile.ocioConfigPath;
        if (configPath.isEmpty()) {
            configPath = QString::fromStdString(ocio->defaultConfigPath);
        }
    }
    // Absolute paths do not depend on the tool's working directory. They also let a file named
    // "-x.exr" pass the check for leading dashes, since its path no longer starts with one.
    auto absolute = [](const QString& path) { return QFileInfo(path).absoluteFilePath(); };

    float rate = item.fps;
    // The negated form also catches a NaN. The sequence's own rate comes next, and the
    // application's playback speed is used only if that is unset.
    if (!(rate > 0.0F)) {
        rate = MovieValueIsUnset(item.sequenceFrameRate)
                   ? static_cast<float>(GetApplicationState()->framePlaybackSequenceSpeed)
                   : item.sequenceFrameRate;
    }
    QStringList arguments = {absolute(QString::fromStdString(item.filePath)),
                             entry->proxyFilePath,
                             "-sequenceDefaultSpeed",
                             QString::number(static_cast<double>(rate), 'g', 6),
                             "-inputVideoLevels",
                             QString::number(item.colour.colourRange)};
    if (!entry->uploadedFileCodec.isEmpty()) {
        arguments << "-ffp" << entry->uploadedFileCodec;
    }
    if (!size.isEmpty()) {
        arguments << "-rs" << size;
    }
    if (!entry->audioTrackPath.isEmpty()) {
        arguments << "-audioTrack" << absolute(entry->audioTrackPath);
    }
    // Without a config, the LUT and the other colour options are left out too.
    if (!configPath.isEmpty()) {
        arguments << "-ocio" << absolute(configPath);
        if (!profile.colourSpace.isEmpty()) {
            arguments << "-ocioInput" << profile.colourSpace;
        }
        if (!profile.display.isEmpty()) {
            arguments << "-ocioDisplay" << profile.display;
        }
        if (!profile.view.isEmpty()) {
            arguments << "-ocioView" << profile.view;
        }
        if (!profile.look.isEmpty()) {
            arguments << "-ocioLook" << profile.look;
        }
        if (!profile.lutPath.isEmpty()) {
            arguments << "-lut" << absolute(profile.lutPath) << "-lutOrder"
                      << (0 != profile.lutOrder ? "PreColorConfig" : "PostColorConfig");
        }
    }
    // Values go to the tool as they are: one that looks like an option is refused.
    if (arguments[0].startsWith('-') || arguments[1].startsWith('-')) {
        return {};
    }
    // Index 3 is the value of the first option, so steps of 2 visit the values and pass over the
    // option names, which do start with a dash. A negative number as a value is refused as well.
    for (int i = 3; i < arguments.size(); i += 2) {
        if (arguments[i].startsWith('-')) {
            return {};
        }
    }
    return arguments;
}

// Only queues the bake; publishing follows in proxyGenComplete. The caller holds the playlist
// lock.
void MireloBulkUploaderDialog::bakeProxy(FileUpload* entry, Movie& item) {
    QStringList arguments = bakeArguments(entry, item);
    if (arguments.isEmpty()) {
        stopEntry(item, tr("Error generating proxy"));
        return;
    }
    QString program = QCoreApplication::applicationDirPath() + "/vlbake";
    item.transferStatusText = tr("Waiting to generate proxy");
    // Entry and movie are marked only if the job was accepted. After a refusal the asset id stays
    // empty, so the next click on upload can try again.
    if (encoderProcessManager->enqueue(program, arguments, item.id)) {
        const QString temporary = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_" +
                                  QString::fromStdString(StringUtilities::GetRandomString(12));
        entry->assetId = temporary;
        item.mireloAssetId = temporary.toStdString();
        item.isMireloItem = true;
        item.mireloPublishing = true;
    }
}

// Sends each entry that passes the check down one of three routes: a sequence of several frames is
// baked, a plain file goes to the agent or is published directly. The choice between the last two
// is made once, before the loop, and holds for the whole click.
void MireloBulkUploaderDialog::on_pushButton_Upload_clicked() {
    const bool useAgent = updateUsingAgent();
    if (useAgent && !MireloAgentUploader::Get()->agentRunning) {
        MireloAgentNotRunningDialog dialog(this);
        if (QDialog::Accepted == dialog.exec()) {
            // The timer lets this call and its dialog finish before the click is run again from
            // the start, including the test for the agent. With this as context, nothing runs if
            // the uploader is gone by then.
            QTimer::singleShot(1, this, [this] { on_pushButton_Upload_clicked(); });
        }
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    MediaController* media = GetMediaController();
    Mirelo* mirelo = MireloInstance();
    // The list may change under a route (an encoder refusal rebuilds the table): walk a copy.
    const QList<FileUpload*> entries = fileUploads;
    for (FileUpload* entry : entries) {
        // contains() compares only the pointer, so it must come first: an entry removed by an
        // earlier round may no longer be read.
        if (!fileUploads.contains(entry) || !playlist->MovieIndexIsValid(entry->uploadMovieIndex)) {
            continue;
        }
        const unsigned int id = entry->uploadMovieIndex;
        playlist->Lock();
        Movie* item = playlist->GetMovie(id);
        // A movie with an asset id, even a temporary one, or with a transfer under way is passed
        // over, so clicking again does not upload it twice.
        if (!checkSettingsBeforeUpload(entry, *item) || !item->mireloAssetId.empty() ||
            0 != item->transferState) {
            playlist->UnLock();
            continue;
        }
        const bool current = media && media->currentMovieId == id;
        const bool sequence = item->IsFrameSequence() && item->totalNumberFrames > 1;
        playlist->UnLock();
        // An unfinished note is submitted while the movie still has no temporary asset id, and
        // outside the lock.
        if (current) {
            media->SubmitMireloNoteIfEditInProgress();
        }
        playlist->Lock();
        // Fetched again because the lock was released in between and the earlier pointer may no
        // longer hold.
        item = playlist->GetMovie(id);
        if (sequence) {
            bakeProxy(entry, *item);
            playlist->UnLock();
            continue;
        }
        const QString temporary = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_" +
                                  QString::fromStdString(StringUtilities::GetRandomString(12));
        // The marks are set under the lock before the file is handed over, so the movie already
        // counts as publishing when the upload starts.
        entry->assetId = temporary;
        item->mireloAssetId = temporary.toStdString();
        item->isMireloItem = true;
        item->mireloPublishing = true;
        playlist->UnLock();
        if (useAgent) {
            MireloAgentUploader::Get()->UploadFileToCollection(
                id, entry->filePath, entry->collectionId, entry->storageId);
        } else {
            // The last two arguments are where proxyGenComplete passes its cleanUp flag and frame
            // task; here the file is the user's own and has no frames to go with it.
            mirelo->publishFile(id, entry->assetName, entry->filePath, entry->collectionPath,
                                entry->collectionId, entry->storageId, false, nullptr);
        }
    }
    updateUserInterface();
}

// Publishes the finished proxy for the entries linked to this movie, together with a task
// describing the frames if the entry has an NSG storage. It walks a copy of the queue and tests
// each entry for the same reason as the upload click.
void MireloBulkUploaderDialog::proxyGenComplete(unsigned int itemId) {
    Mirelo* mirelo = MireloInstance();
    const QList<FileUpload*> entries = fileUploads;
    for (FileUpload* entry : entries) {
        if (!fileUploads.contains(entry) || entry->uploadMovieIndex != itemId) {
            continue;
        }
        // Drops a task left from an earlier run, so that an entry without this storage publishes
        // its proxy alone.
        entry->publishTask.reset();
        if (!entry->nsgStorageId.isEmpty()) {
            QString folder;
            QString relative;
            const MireloStorage* storage = mirelo->getStorage(entry->nsgStorageId);
            // For another method or an unknown storage, folder and relative stay empty, and the
            // task is still created with them.
            if (storage && "FILE" == storage->method) {
                const QString mountPoint = mirelo->getLocalMountPoint(storage);
                const QDir base(QDir::cleanPath(QFileInfo(mountPoint).absoluteFilePath()));
                if (entry->filesAlreadyOnNsg) {
                    folder = QFileInfo(entry->filePath).absolutePath();
                } else if (!frameFolder(*entry).isEmpty()) {
                    // The same function supplied the folder for the check before the bake. Name
                    // and storage may have changed while the bake ran, so the place is tested
                    // again before anything is made.
                    folder = QFileInfo(frameFolder(*entry)).absoluteFilePath();
                    // Made only inside the mount point.
                    if (mountPoint.isEmpty() || climbsOut(base.relativeFilePath(folder))) {
                        folder.clear();
                    } else if (!QFileInfo(folder).exists()) {
                        QDir().mkpath(folder);
                    }
                }
                if (!folder.isEmpty()) {
                    // With a base of "/mnt/show" and a folder "/mnt/show/ep1" this gives "ep1".
                    relative = base.relativeFilePath(folder);
                }
            }
            auto task = std::make_shared<PublishFrameSequenceTask>();
            // Has to come before the fields are filled, or it would wipe them.
            task->clear();
            task->title = entry->assetName;
            task->movieId = static_cast<int>(itemId);
            task->storageId = entry->nsgStorageId;
            task->baseDirectory = entry->collectionPath;
            task->collectionId = entry->collectionId;
            task->copyDestinationFolder = folder;
            task->directoryPath = relative;
            task->framesAlreadyOnStorage = entry->filesAlreadyOnNsg;
            // Shared ownership: the entry keeps the task alive while the publish works with it.
            entry->publishTask = task;
        }
        // Sends the proxy written by the bake, not the sequence itself; a null publishTask means
        // that no frames go with it.
        mirelo->publishFile(itemId, entry->assetName, entry->proxyFilePath, entry->collectionPath,
                            entry->collectionId, entry->storageId, entry->cleanUp,
                            entry->publishTask);
    }
}
