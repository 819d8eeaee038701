// Originals on a storage gateway: played in place from the storage's local mount point, with
// the proxy's signed URL kept beside them as the fallback to download.

#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mireloaddcontext.h"
#include "app/playlist/playlistcontroller.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

#include <mutex>

using namespace mireloadd;

namespace {

//! A path part from the service that would leave the folder it is read under.
bool leavesFolder(const QString& part) {
    // QDir's test depends on the platform: on Unix a leading backslash counts as an ordinary
    // character. Both separators are therefore tested by hand, and the same input is refused on
    // every system.
    if (QDir::isAbsolutePath(part) || part.startsWith('/') || part.startsWith('\\')) {
        return true;
    }
    // Backslashes become slashes first, so "a\..\b" splits into "a", "..", "b" and is refused. The
    // comparison takes whole segments, so a name such as "take..2.mov" passes. An empty part
    // passes too, which lets a file lie directly in the mount point.
    const QStringList segments = QString(part).replace('\\', '/').split('/');
    return segments.contains("..");
}

} // namespace

// Builds the path by text and returns an empty string for whatever it refuses. It does not look
// whether the file itself exists; callers test that where it matters to them.
QString Mirelo::localPathForGatewayFile(const QString& mountPoint, const MireloFile& file) {
    if (mountPoint.isEmpty() || leavesFolder(file.directoryPath) || leavesFolder(file.name)) {
        return QString();
    }
    // canonicalFilePath() yields an empty text for a folder that does not exist, so a mount that
    // has gone away ends here. Otherwise links in the mount point are resolved before the prefix
    // comparison below.
    const QString root = QFileInfo(mountPoint).canonicalFilePath();
    if (root.isEmpty()) {
        return QString();
    }
    // With root "/mnt/nsg", directory path "a/b" and name "c.mov" this gives "/mnt/nsg/a/b" and
    // then "/mnt/nsg/a/b/c.mov". With an empty directory path, cleanPath drops the trailing slash
    // that the concatenation leaves.
    const QString folder = QDir::cleanPath(root + "/" + file.directoryPath);
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(file.name));
    // The closing slash keeps a neighbour such as "/mnt/nsg2/c.mov" from matching "/mnt/nsg". A
    // root of "/" already ends in one and must not get a second. The size test matters for that
    // root: there an empty name yields "/" itself, which equals the prefix but names no file.
    const QString prefix = root.endsWith('/') ? root : root + "/";
    return path.startsWith(prefix) && path.size() > prefix.size() ? path : QString();
}

// True means that the request was taken on, by a fallback download, a relink or a queued request;
// the movie itself enters the playlist later, in addLocalFileTokorvalaResponse. A valid
// locateMovieIndex relinks that existing movie instead of adding one.
bool Mirelo::addLocalFileTokorvala(MireloAsset& asset, int fileIndex, MireloStorage* storage,
                                   bool promptForMissingMountPoint, unsigned int locateMovieIndex,
                                   int frameIndex, bool collectionAdd) {
    if (fileIndex < 0 || fileIndex >= static_cast<int>(asset.files.size()) || !storage ||
        "FILE" != storage->method) {
        return false;
    }
    const MireloFile file = asset.files[static_cast<size_t>(fileIndex)];
    // Kind 0 is the one this route plays in place; proxies carry kind 1 and are refused.
    if (0 != file.kind) {
        return false;
    }
    const QString mountPoint = getLocalMountPoint(storage);
    QString localPath;
    // A mount point that was configured but is not there at the moment takes the same branch as
    // one that was not configured.
    if (mountPoint.isEmpty() || !QDir(mountPoint).exists()) {
        // Relinking asks the user nothing here: the movie goes straight to its proxy.
        if (MovieIndex_Invalid != locateMovieIndex) {
            downloadFallbackProxy(locateMovieIndex);
            return true;
        }
        QString title = tr("Could Not Find Mount Point");
        QString text = tr("There's no mount point configured for the NSG %1").arg(storage->name);
        if (!promptForMissingMountPoint) {
            MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
            UpdateMireloUI();
            return false;
        }
        text += tr(". Please select the directory where the NSG is mounted on the local system.");
        QString ok = tr("OK");
        QString cancel = tr("Cancel");
        if (QMessageBox::Yes !=
            MessageBoxes::DoubleButtonMessageBox(title, text, ok, cancel, true)) {
            UpdateMireloUI();
            return false;
        }
        const QString chosen = KVFileDialog::getExistingDirectory(
            getMainWindow(), tr("Select Mount Point"), QString(),
            QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks |
                MainWindow::GetFileDialogOptions());
        if (chosen.isEmpty()) {
            UpdateMireloUI();
            return false;
        }
        // The chosen folder is tried out with this very file before it is stored. A wrong pick
        // thus fails here and is not kept as the storage's mount point.
        localPath = localPathForGatewayFile(chosen, file);
        if (localPath.isEmpty() || !QFileInfo::exists(localPath)) {
            QString missing = tr("Missing File");
            QString missingText = tr("%1 could not be found on that mount point for the NSG %2")
                                      .arg(asset.title, storage->name);
            MessageBoxes::SingleButtonMessageBox(missing, missingText, false);
            UpdateMireloUI();
            return false;
        }
        addLocalMountPoint(storage->id, chosen);
    } else {
        // A path the service names outside the mount point counts as a missing file.
        localPath = localPathForGatewayFile(mountPoint, file);
    }
    // -1 stands for an unknown size, the same default the reply handler uses when it reads these
    // values back.
    int proxyWidth = -1;
    int proxyHeight = -1;
    proxySize(asset, proxyWidth, proxyHeight);

    if (MovieIndex_Invalid != locateMovieIndex) {
        if (!localPath.isEmpty()) {
            std::string path = localPath.toStdString();
            GetApplicationState()->LocateMovie(locateMovieIndex, path);
        }
        bool located = false;
        {
            // Whether relinking worked is read from the movie's own path, under the playlist mutex
            // because the movie pointer belongs to the playlist. The inner block ends the lock
            // before a fallback download is started; a movie that is gone counts as not located.
            PlaylistController* playlist = GetPlaylistController();
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMoviePtr(locateMovieIndex);
            located = movie && !movie->filePath.empty();
        }
        if (!located) {
            downloadFallbackProxy(locateMovieIndex);
        }
        return true;
    }

    const QString assetPath = PathId(asset.id);
    if (assetPath.isEmpty()) {
        return false;
    }
    // The reply arrives after this method has returned, so all that AddMovie will need travels in
    // this object. Both reply handlers look the values up by these names, so a key renamed here
    // must be renamed there. Relinking has returned above, hence the fixed -1 for
    // locateMovieIndex.
    const QJsonObject context{{"name", asset.title},
                              {"assetId", asset.id},
                              {"versionId", asset.versionId},
                              {"collectionId", asset.collectionId},
                              {"fileId", file.id},
                              {"storageId", file.storageId},
                              {"korvalaGroupName", asset.korvalaGroupName},
                              {"locateMovieIndex", -1},
                              {"localPath", localPath},
                              {"proxyWidth", proxyWidth},
                              {"proxyHeight", proxyHeight},
                              {"frameIndex", frameIndex},
                              {"collectionAdd", collectionAdd}};
    // If the asset record already lists a proxy, one request for its signed URL is enough. If not,
    // the proxies are listed first, and setupProxyForAddLocalFileTokorvalaResponse sends that
    // second request with the same context.
    const int proxy = GetFileIndexForCloud(asset, 1);
    if (-1 == proxy) {
        queue("/API/files/v1/assets/" + assetPath + "/proxies/", 1,
              &Mirelo::setupProxyForAddLocalFileTokorvalaResponse, contextData(context));
        return true;
    }
    const QString proxyPath = PathId(asset.files[static_cast<size_t>(proxy)].id);
    if (proxyPath.isEmpty()) {
        return false;
    }
    queue("/API/files/v1/assets/" + assetPath + "/proxies/" + proxyPath +
              "/?generate_signed_url=true",
          1, &Mirelo::addLocalFileTokorvalaResponse, contextData(context));
    return true;
}

// The middle step, run when the asset record had no proxy. It hands the context on unchanged; an
// unusable reply, or one without a suitable proxy, ends the chain and leaves the playlist as it
// was.
void Mirelo::setupProxyForAddLocalFileTokorvalaResponse(QString& replyText, void* blindData,
                                                        int status, MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    const QJsonObject context = readContext(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        return;
    }
    // A temporary asset that holds just the proxies, so the choice can be made by the same
    // function that picks a file from a full record.
    MireloAsset proxies;
    for (const QJsonValue& value : document.object().value("objects").toArray()) {
        const QJsonObject entry = value.toObject();
        MireloFile file;
        file.kind = 1;
        file.id = entry.value("id").toString();
        file.storageId = entry.value("storage_id").toString();
        file.status = entry.value("status").toString();
        // The rate is read as text: a missing value, or one that is not a JSON string, becomes 0.
        file.frameRate = entry.value("frame_rate").toString().toFloat();
        const QJsonObject resolution = entry.value("resolution").toObject();
        file.width = resolution.value("width").toInt();
        file.height = resolution.value("height").toInt();
        proxies.files.push_back(file);
        addMireloStorage(file.storageId, entry.value("storage_method").toString(), 1);
    }
    // This index counts within the temporary list, not within the files of the real asset, so it
    // is the proxy's id that goes into the next request.
    const int chosen = GetDefaultFileToAddFromAsset(proxies, 1);
    if (-1 == chosen) {
        return;
    }
    const QString asset = PathId(context.value("assetId").toString());
    const QString proxy = PathId(proxies.files[static_cast<size_t>(chosen)].id);
    if (asset.isEmpty() || proxy.isEmpty()) {
        return;
    }
    queue("/API/files/v1/assets/" + asset + "/proxies/" + proxy + "/?generate_signed_url=true", 1,
          &Mirelo::addLocalFileTokorvalaResponse, contextData(context));
}

// The last step. Status, JSON and URL are checked before the playlist is touched, so a bad reply
// cannot empty it at RemoveAllMireloMovies().
void Mirelo::addLocalFileTokorvalaResponse(QString& replyText, void* blindData, int status,
                                           MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    const QJsonObject context = readContext(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        return;
    }
    const QString url = document.object().value("url").toString();
    if (!webUrl(url)) {
        return;
    }
    std::shared_ptr<FileTransferAccount> account = accountForSignedUrl(url);
    PlaylistController* playlist = GetPlaylistController();
    // A single add replaces the Mirelo movies in the playlist. Members of a collection arrive one
    // reply at a time, and removing here would throw out those added before.
    if (!context.value("collectionAdd").toBool()) {
        playlist->RemoveAllMireloMovies();
    }
    const QString localPath = context.value("localPath").toString();
    PlaylistController::AddMovieArgs args;
    args.filePath = localPath.toStdString();
    args.name = context.value("name").toString().toStdString();
    args.mireloAssetId = context.value("assetId").toString().toStdString();
    args.mireloFileId = context.value("fileId").toString().toStdString();
    args.mireloVersionId = context.value("versionId").toString().toStdString();
    args.mireloCollectionId = context.value("collectionId").toString().toStdString();
    args.mireloStorageId = context.value("storageId").toString().toStdString();
    args.mireloProxyWidth = intOf(context, "proxyWidth", -1);
    args.mireloProxyHeight = intOf(context, "proxyHeight", -1);
    args.mireloProxyPixelAspect = 1.0F;
    args.lastDisplayedFrame = intOf(context, "frameIndex", -1);
    args.makeCurrent = true;
    args.maxNumberFileNameDigits = GetApplicationState()->maxNumberFileNameDigits;
    args.groupName = groupNameFor(context.value("korvalaGroupName").toString());
    // The disk is looked at now, not when the request was queued, so a mount lost in between leads
    // to a download. With the file present, the signed URL is just the alternate source; without
    // it, the URL becomes the movie's main source.
    if (!localPath.isEmpty() && QFileInfo(localPath).isFile()) {
        args.alternateFileTransferAccount = account;
    } else {
        args.fileTransferAccount = account;
    }
    playlist->AddMovie(args);
    queueVersions(context.value("assetId").toString());
}
