// Adding an asset to the playlist: the asset, its version's originals and proxies, the file to
// load and its freshly signed URL; then the asset's versions on the current item.

#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/core/servicehooks.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserinuse.h"
#include "app/mirelo/mireloaddcontext.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/sidepanel/sidebar.h"
#include "app/transfer/downloadcontroller.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstdlib>
#include <mutex>

namespace mireloadd {

// Packs an add's context as compact JSON text, the form in which it travels with a queued request.
// Each step of an add packs its context anew for the next request instead of passing on the
// pointer it received, since readContext has already given that one to a MireloBlindText.
char* contextData(const QJsonObject& context) {
    return stringToBlindData(
        QString::fromUtf8(QJsonDocument(context).toJson(QJsonDocument::Compact)));
}

// Call this once per reply, and not on a path that gives the same pointer to an error handler. The
// object is returned by value, so it outlives the text it was parsed from.
QJsonObject readContext(void* blindData) {
    MireloBlindText text(blindData);
    return text.object();
}

// A missing key or a value that is not a number gives the fallback. Callers pass -1 for "not
// given", which keeps a real 0, such as the first frame or the first file, distinct from no value.
int intOf(const QJsonObject& context, const char* key, int fallback) {
    const QJsonValue value = context.value(key);
    return value.isDouble() ? value.toInt() : fallback;
}

bool webUrl(const QString& url) {
    const QUrl parsed(url);
    return parsed.isValid() && ("http" == parsed.scheme() || "https" == parsed.scheme());
}

// Finds the transfer account for the address and stamps the current protection settings on it each
// time, so a changed setting reaches an account that already exists. The result may be null, and
// addFileTokorvalaResponse passes it on as it is.
std::shared_ptr<FileTransferAccount> accountForSignedUrl(const QString& url) {
    ApplicationState* state = GetApplicationState();
    QUrl parsed(url);
    std::shared_ptr<FileTransferAccount> account = state->GetFileTransferAccountForUrl(parsed);
    if (!account) {
        return account;
    }
    const bool protect = state->mireloEncryptAndAutoDeleteFiles;
    account->autoDelete = protect;
    account->encryptFileOnSave = protect;
    // The watermark depends on protection: with mireloEncryptAndAutoDeleteFiles off it stays off,
    // whatever its own switch says. The message and colour are then left untouched.
    account->watermarkEnabled = protect && state->mireloEncryptWaterMarkEnabled;
    if (account->watermarkEnabled) {
        account->watermarkMessage = QString::fromStdString(state->mireloEncryptWaterMarkMessage);
        account->watermarkRGBA = state->mireloEncryptWaterMarkRgba;
    }
    account->whocansave = account->autoDelete || account->encryptFileOnSave ? 1 : 0;
    return account;
}

// Both sizes stay -1 when the asset has no proxy (kind 1). With several proxies the last one in
// the list wins: 640x360 followed by 1280x720 gives 1280x720.
void proxySize(const MireloAsset& asset, int& width, int& height) {
    width = -1;
    height = -1;
    for (const MireloFile& file : asset.files) {
        if (1 == file.kind) {
            width = file.width;
            height = file.height;
        }
    }
}

// The fallback is the group active when the address reply arrives, which may differ from the one
// active when the add began.
std::string groupNameFor(const QString& korvalaGroupName) {
    if (!korvalaGroupName.isEmpty()) {
        return korvalaGroupName.toStdString();
    }
    return GetPlaylistController()->GetActiveGroup().toStdString();
}

} // namespace mireloadd

using namespace mireloadd;

// Looks in the shown list first and then among the unlisted assets being added. The pointer leads
// into one of those containers and may dangle once the container changes, so each reply looks the
// record up again by id instead of carrying the pointer between requests.
MireloAsset* Mirelo::recordForAdd(const QString& assetId) {
    if (assetId.isEmpty()) {
        return nullptr;
    }
    for (MireloAsset& asset : assetList) {
        if (asset.id == assetId) {
            return &asset;
        }
    }
    auto added = addedAssets.find(assetId);
    return added == addedAssets.end() ? nullptr : &added->second;
}

// First step of an add: asset, then originals if the role allows them, then proxies, then the
// file's signed address. True means only that the first request was queued; later failures show up
// in the reply handlers. False means that an id was not usable in a path.
bool Mirelo::addAssetTokorvala(const QString& assetId, const QString& versionId, int fileIndex,
                               bool promptForMissingMountPoint, int frameIndex) {
    const QString id = PathId(assetId);
    // An empty version id is allowed and means that the reply handler picks the version. One that
    // is given but rejected by PathId refuses the whole add, so no other version is loaded in its
    // place.
    if (id.isEmpty() || (!versionId.isEmpty() && PathId(versionId).isEmpty())) {
        return false;
    }
    // The context carries the ids as the caller gave them, because records are matched on them.
    // PathId's result goes into the request path.
    queue("/API/assets/v1/assets/" + id + "/", 1, &Mirelo::setupAssetAndAddTokorvalaResponse,
          contextData(QJsonObject{{"assetId", assetId},
                                  {"versionId", versionId},
                                  {"fileIndex", fileIndex},
                                  {"frameIndex", frameIndex},
                                  {"promptForMissingMountPoint", promptForMissingMountPoint}}));
    return true;
}

// Both file lists are asked for here. Originals come first and their reply calls this again for
// the proxies; without the role the add starts at the proxies. If either id is unusable, nothing
// is queued and the add ends here.
void Mirelo::queueAssetFiles(const QJsonObject& context, bool originals) {
    const QString asset = PathId(context.value("assetId").toString());
    const QString version = PathId(context.value("versionId").toString());
    if (asset.isEmpty() || version.isEmpty()) {
        return;
    }
    const QString base = "/API/files/v1/assets/" + asset + "/versions/" + version;
    if (originals) {
        // The very large page size asks for the originals in one reply, as the handler does not go
        // on to further pages.
        queue(base + "/files/?per_page=999999", 1,
              &Mirelo::setupOriginalFilesAndAddTokorvalaResponse, contextData(context));
    } else {
        queue(base + "/proxies/", 1, &Mirelo::setupProxiesAndAddTokorvalaResponse,
              contextData(context));
    }
}

void Mirelo::queueVersions(const QString& assetId) {
    const QString id = PathId(assetId);
    if (id.isEmpty()) {
        return;
    }
    queue("/API/assets/v1/assets/" + id + "/?include_collections=true&include_users=true", 1,
          &Mirelo::setupVersionsResponse, contextData(QJsonObject{{"assetId", assetId}}));
}

// Used when there is no version or no suitable file. The item carries the asset and version ids
// but no file path, so the asset still has an entry in the playlist.
void Mirelo::addPlaceholderItem(const MireloAsset& asset, int frameIndex) {
    PlaylistController::AddMovieArgs args;
    args.name = asset.title.toStdString();
    args.mireloAssetId = asset.id.toStdString();
    args.mireloVersionId = asset.versionId.toStdString();
    // The versions reply fills in the current item, and only if that item belongs to the asset.
    // The placeholder therefore has to be current when the reply to queueVersions arrives.
    args.makeCurrent = true;
    args.fps = 24.0F;
    args.lastDisplayedFrame = frameIndex;
    args.maxNumberFileNameDigits = GetApplicationState()->maxNumberFileNameDigits;
    GetPlaylistController()->AddMovie(args);
    queueVersions(asset.id);
    if (MainWindow* window = getMainWindow()) {
        emit window->updateUINow();
    }
    UpdateMireloUI();
}

// Settles which record and which version the add works on, then asks for the files. The chosen
// version and the title join the context, so that the file steps need no choice of their own.
void Mirelo::setupAssetAndAddTokorvalaResponse(QString& replyText, void* blindData, int status,
                                               MireloReplyHeaders&) {
    if (status > 399) {
        reportRequestFailure(replyText, blindData, status, ListPlace::Browser);
        ReenableAddsInBrowserInUse();
        return;
    }
    // Read after the error branch, because reportRequestFailure takes the blind data there.
    QJsonObject context = readContext(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        // An add that got no answer (status 0 after the time-out) or an unreadable one fails
        // aloud.
        handleUnreadableReply(status);
        ReenableAddsInBrowserInUse();
        return;
    }
    const QJsonObject reply = document.object();
    const QString assetId = context.value("assetId").toString();
    if (PathId(assetId).isEmpty()) {
        return;
    }
    const QString title = reply.value("title").toString();
    addedAsset = MireloAsset();
    MireloAsset* asset = recordForAdd(assetId);
    bool listed = false;
    // The list is searched again because recordForAdd may also have found a record left by an
    // earlier add. An unlisted asset gets a fresh record in any case, which drops the files and
    // the version of that earlier add.
    for (const MireloAsset& entry : assetList) {
        listed = listed || entry.id == assetId;
    }
    if (!listed) {
        // Each add of an unlisted asset keeps its own record, found again by the asset's id.
        MireloAsset fresh;
        fresh.id = assetId;
        fresh.title = title;
        fresh.type = reply.value("type").toString();
        fresh.timeStartMilliseconds = reply.value("time_start_milliseconds").toInt();
        fresh.timeEndMilliseconds = reply.value("time_end_milliseconds").toInt();
        addedAssets[assetId] = fresh;
        asset = &addedAssets[assetId];
    }
    QString versionId = context.value("versionId").toString();
    if (versionId.isEmpty()) {
        const QJsonArray versions = reply.value("versions").toArray();
        // In a shared playlist the item may be limited to certain versions. With versions a, b, c,
        // oldest first, "latest" in the limit gives c, and a limit of a and b gives b. If none
        // matches, the id stays empty and the add ends as a placeholder.
        if ("playlists" == sharedObjectType && !asset->playlistVersionIds.isEmpty()) {
            if (versions.isEmpty()) {
                // no version
            } else if (asset->playlistVersionIds.contains("latest")) {
                versionId = versions.last().toObject().value("id").toString();
            } else {
                // Searched from the end, so the last permitted version in the reply's order wins.
                for (qsizetype i = versions.size() - 1; i >= 0; --i) {
                    const QString id = versions[i].toObject().value("id").toString();
                    if (asset->playlistVersionIds.contains(id)) {
                        versionId = id;
                        break;
                    }
                }
            }
        } else if (!versions.isEmpty()) {
            versionId = versions.last().toObject().value("id").toString();
        }
    }
    asset->versionId = versionId;
    // A copy taken before the file lists are asked for. The later replies fill the record and not
    // this copy.
    addedAsset = *asset;
    context.insert("versionId", versionId);
    context.insert("name", title);
    if (versionId.isEmpty()) {
        // Without a version there are no files to list: the item waits as a placeholder.
        addPlaceholderItem(*asset, intOf(context, "frameIndex", -1));
        return;
    }
    // The role decides the route. With it the originals are listed first and the proxies are added
    // behind them; without it the list holds proxies alone.
    const bool originals = hasUserRole("web_can_download_original");
    if (!originals) {
        // The originals step empties the record; without it an earlier add's proxies (another
        // version's) would stay in front of this version's and be chosen.
        asset->files.clear();
    }
    queueAssetFiles(context, originals);
}

void Mirelo::setupOriginalFilesAndAddTokorvalaResponse(QString& replyText, void* blindData,
                                                       int status, MireloReplyHeaders&) {
    const QJsonObject context = readContext(blindData);
    // A refused originals request is not reported to the user: the add goes on with the proxies.
    // The context was read before this check, so it can be packed again for the next request.
    if (status > 399) {
        queueAssetFiles(context, false);
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        handleUnreadableReply(status);
        ReenableAddsInBrowserInUse();
        return;
    }
    MireloAsset* asset = recordForAdd(context.value("assetId").toString());
    if (!asset) {
        return;
    }
    // Emptied here so that the originals fill the front of the list and the proxies reply appends
    // behind them. A file index counts over that joined list: with two originals and three
    // proxies, index 2 is the first proxy.
    asset->files.clear();
    for (const QJsonValue& value : document.object().value("objects").toArray()) {
        const QJsonObject entry = value.toObject();
        MireloFile file;
        file.originalName = entry.value("original_name").toString();
        // The check looks at the original name, not the stored one. A file that fails it is left
        // out of the list and its storage is not registered by this entry.
        if (!HasAllowedExtension(file.originalName)) {
            continue;
        }
        file.kind = 0;
        file.id = entry.value("id").toString();
        file.storageId = entry.value("storage_id").toString();
        file.directoryPath = entry.value("directory_path").toString();
        file.name = entry.value("name").toString();
        file.status = entry.value("status").toString();
        file.fileSetId = entry.value("file_set_id").toString();
        file.frameRate = entry.value("frame_rate").toString().toFloat();
        // A file whose set is already in the list is left out, so the first file stands for its
        // set. Its storage is still registered below.
        if (!fileSetInFileList(asset->files, file.fileSetId)) {
            asset->files.push_back(file);
        }
        // addFileTokorvala looks the storage up by this id to tell a local file from one that
        // needs a signed address. The last argument matches the file's kind: 0 for originals here,
        // 1 for proxies.
        addMireloStorage(file.storageId, entry.value("storage_method").toString(), 0);
    }
    queueAssetFiles(context, false);
}

// Completes the file list, chooses the file and starts loading it. An error status ends the add
// here, unlike in the originals step, because there is no further list to fall back on.
void Mirelo::setupProxiesAndAddTokorvalaResponse(QString& replyText, void* blindData, int status,
                                                 MireloReplyHeaders&) {
    if (status > 399) {
        reportRequestFailure(replyText, blindData, status, ListPlace::Browser);
        ReenableAddsInBrowserInUse();
        return;
    }
    const QJsonObject context = readContext(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        handleUnreadableReply(status);
        ReenableAddsInBrowserInUse();
        return;
    }
    MireloAsset* asset = recordForAdd(context.value("assetId").toString());
    if (!asset) {
        return;
    }
    // The first proxy rate that is not zero, lent below to originals that came without one.
    // Proxies at 0, 24 and 25 give 24, and an original at 0 then becomes 24. Proxies at 0 keep
    // their 0.
    float rate = 0.0F;
    for (const QJsonValue& value : document.object().value("objects").toArray()) {
        const QJsonObject entry = value.toObject();
        MireloFile file;
        file.kind = 1;
        file.id = entry.value("id").toString();
        file.storageId = entry.value("storage_id").toString();
        file.directoryPath = entry.value("directory_path").toString();
        file.name = entry.value("name").toString();
        file.originalName = file.name;
        file.status = entry.value("status").toString();
        file.frameRate = entry.value("frame_rate").toString().toFloat();
        // The proxy's size, as the listing reads it, so the item gets its proxy size.
        const QJsonObject resolution = entry.value("resolution").toObject();
        file.width = resolution.value("width").toInt();
        file.height = resolution.value("height").toInt();
        asset->files.push_back(file);
        if (0.0F == rate) {
            rate = file.frameRate;
        }
        addMireloStorage(file.storageId, entry.value("storage_method").toString(), 1);
    }
    for (MireloFile& file : asset->files) {
        if (0 == file.kind && 0.0F == file.frameRate) {
            file.frameRate = rate;
        }
    }
    // A requested index counts only if it lies within the joined list. For example, 5 with three
    // files is dropped, and the default for the preferred version type is used instead.
    const int asked = intOf(context, "fileIndex", -1);
    const int index =
        -1 != asked && asked >= 0 && asked < static_cast<int>(asset->files.size())
            ? asked
            : GetDefaultFileToAddFromAsset(*asset, GetApplicationState()->mireloVersionType);
    const int frameIndex = intOf(context, "frameIndex", -1);
    // Here -1 means that no default file was found. The asset then still gets its placeholder
    // item.
    if (-1 != index) {
        addFileTokorvala(*asset, index, context.value("promptForMissingMountPoint").toBool(),
                         MovieIndex_Invalid, frameIndex);
        return;
    }
    addPlaceholderItem(*asset, frameIndex);
}

// Puts the item into the playlist at once and asks for its signed address afterwards;
// addFileTokorvalaResponse completes the item. Originals on "FILE" storage leave through
// addLocalFileTokorvala without any request. The early exits for a bad index or id also return
// true, so the result does not tell whether an item was added.
bool Mirelo::addFileTokorvala(MireloAsset& asset, int fileIndex, bool promptForMissingMountPoint,
                              unsigned int locateMovieIndex, int frameIndex, bool collectionAdd) {
    if (fileIndex < 0 || fileIndex >= static_cast<int>(asset.files.size())) {
        return true;
    }
    // Copied by value, so it stays usable whatever happens to the record's file list further down.
    const MireloFile file = asset.files[static_cast<size_t>(fileIndex)];
    const QString assetPath = PathId(asset.id);
    const QString filePath = PathId(file.id);
    if (assetPath.isEmpty() || filePath.isEmpty()) {
        return true;
    }
    int proxyWidth = -1;
    int proxyHeight = -1;
    proxySize(asset, proxyWidth, proxyHeight);

    QString path;
    if (1 == file.kind) {
        // A subclip asks for the proxy list of its version instead of a single signed file. The
        // reply handler makes the same distinction by type and picks the entry with this file's
        // id, so the two have to change together.
        if ("SUBCLIP" == asset.type) {
            const QString version = PathId(asset.versionId);
            if (version.isEmpty()) {
                return true;
            }
            path = "/API/files/v1/assets/" + assetPath + "/versions/" + version +
                   "/proxies/?per_page=100";
        } else {
            path = "/API/files/v1/assets/" + assetPath + "/proxies/" + filePath +
                   "/?generate_signed_url=true";
        }
    } else {
        // An unknown storage id gives no storage here, and the file then takes the signed address
        // route.
        MireloStorage* storage = getStorage(file.storageId);
        if (storage && "FILE" == storage->method) {
            return addLocalFileTokorvala(asset, fileIndex, storage, promptForMissingMountPoint,
                                         locateMovieIndex, frameIndex, collectionAdd);
        }
        path = "/API/files/v1/assets/" + assetPath + "/files/" + filePath +
               "/?generate_signed_url=true";
    }

    ApplicationState* state = GetApplicationState();
    // A copy cached from an earlier download lets the item open before its address arrives. The
    // address is asked for all the same.
    const CachedFilePaths cached = GetDownloadController()->getCachedMireloVersion(
        file.id.toStdString(), state->mireloEncryptAndAutoDeleteFiles);
    PlaylistController* playlist = GetPlaylistController();
    unsigned int movieId = MovieIndex_Invalid;
    {
        // The number is taken and the movie added under one lock, so no other thread holding this
        // mutex can take the same number in between. The mutex is recursive, so playlist calls
        // inside may lock it again.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        movieId = playlist->NextValidMovie();
        auto* movie = new Movie(movieId, cached.filePath, asset.title.toStdString());
        movie->mireloAssetId = asset.id.toStdString();
        movie->mireloVersionId = asset.versionId.toStdString();
        movie->mireloSubClipStartMilliSeconds = asset.timeStartMilliseconds;
        movie->mireloSubClipEndMilliSeconds = asset.timeEndMilliseconds;
        movie->mireloType = asset.type.toStdString();
        movie->fps = file.frameRate;
        // The path and both hashes are all needed to use the cached copy. If one is missing, the
        // item is marked as downloading and waits for its address.
        if (!cached.filePath.empty() && !cached.shortHash.empty() && !cached.longHash.empty()) {
            movie->SetHash(cached.shortHash);
            movie->SetLongHash(cached.longHash);
            movie->LocateMovie();
        } else {
            movie->downloading = true;
        }
        if (-1 != frameIndex) {
            movie->SetLastDisplayedFrame(frameIndex);
        }
        // The playlist takes over the movie made with new above. From here on the code refers to
        // it by number instead of by pointer.
        playlist->AddMovie(movie, true);
    }
    if (collectionAdd) {
        // A collection's items stay side by side in its group.
        GetPlaylistController()->RefreshPlaylistViews();
    } else {
        // Has to run before the next call, which removes the other items. The version on screen
        // must be copied while it is still in the playlist and current.
        keepShownVersion(asset, movieId);
        playlist->ChangeToMovieAndRemoveOtherMireloMovies(movieId);
    }
    // The reply works from this context alone and does not look up the asset record, so a list
    // that has changed meanwhile cannot alter the add. The numbers are cast because JSON integers
    // are read back as int.
    const QJsonObject context{{"name", asset.title},
                              {"assetId", asset.id},
                              {"versionId", asset.versionId},
                              {"fileId", file.id},
                              {"storageId", file.storageId},
                              {"korvalaGroupName", asset.korvalaGroupName},
                              {"locateMovieIndex", static_cast<int>(locateMovieIndex)},
                              {"collectionId", asset.collectionId},
                              {"proxyWidth", proxyWidth},
                              {"proxyHeight", proxyHeight},
                              {"type", asset.type},
                              {"time_start_milliseconds", asset.timeStartMilliseconds},
                              {"time_end_milliseconds", asset.timeEndMilliseconds},
                              {"existingMovieIndex", static_cast<int>(movieId)},
                              {"frameIndex", frameIndex},
                              {"fps", static_cast<double>(file.frameRate)}};
    // Noted before the request is queued, so the reply finds the number to erase.
    // versionChangeLoaded reads the set to tell whether a reply is still to come.
    addsAwaitingAddress.insert(movieId);
    queue(path, 1, &Mirelo::addFileTokorvalaResponse, contextData(context));
    return true;
}

// Last step of an add. It gives the signed address to the waiting item, or to the existing item
// named by locateMovieIndex. A refusal, an unreadable reply or an address that is not a web
// address takes the waiting item away again through RemoveAllMireloMovies.
void Mirelo::addFileTokorvalaResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders&) {
    const QJsonObject context = readContext(blindData);
    const int existing = intOf(context, "existingMovieIndex", -1);
    if (-1 != existing) {
        // Erased before the checks below, so the number does not stay behind on any exit.
        addsAwaitingAddress.erase(static_cast<unsigned int>(existing));
    }
    // The erase is both test and clean-up: the mark is used up by the one reply it was made for.
    // This comes before the error handling, because RemoveAllMireloMovies would otherwise hit the
    // version that was brought back.
    if (-1 != existing && undoneVersionChanges.erase(static_cast<unsigned int>(existing)) > 0) {
        // The add's item could not be shown and the version shown before came back in its
        // place: its address, or its refusal, comes too late to change anything.
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    if (status > 399) {
        if (-1 != existing) {
            playlist->RemoveAllMireloMovies();
        }
        // The blind data was already used by readContext at the top, so nullptr goes in its place.
        reportRequestFailure(replyText, nullptr, status, ListPlace::Browser);
        ReenableAddsInBrowserInUse();
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        // The item waiting for its address goes, as after a refusal.
        if (-1 != existing) {
            playlist->RemoveAllMireloMovies();
        }
        handleUnreadableReply(status);
        ReenableAddsInBrowserInUse();
        return;
    }
    const QString type = context.value("type").toString();
    const QString fileId = context.value("fileId").toString();
    QString url;
    if ("SUBCLIP" != type) {
        url = document.object().value("url").toString();
    } else {
        // The subclip reply lists several proxies. The entry must have both the chosen file's id
        // and an address; if none does, the address stays empty and the check below ends the add.
        for (const QJsonValue& value : document.object().value("objects").toArray()) {
            const QJsonObject entry = value.toObject();
            if (!entry.value("url").toString().isEmpty() &&
                entry.value("id").toString() == fileId) {
                url = entry.value("url").toString();
                break;
            }
        }
    }
    if (!webUrl(url)) {
        // Only a web address is downloaded; anything else ends the add as a failed one does.
        if (-1 != existing) {
            playlist->RemoveAllMireloMovies();
        }
        return;
    }
    std::shared_ptr<FileTransferAccount> account = accountForSignedUrl(url);
    const int locate = intOf(context, "locateMovieIndex", -1);
    // A valid index means that the address is for an item already in the playlist, so that item
    // gets the account and no new one is added. If it has been removed meanwhile, the reply is
    // dropped.
    if (-1 != locate) {
        bool download = false;
        {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMoviePtr(static_cast<unsigned int>(locate));
            if (!movie) {
                return;
            }
            movie->SetOrUpdateFileTransferAccount(account);
            // An item that is already downloading gets the new account but no second task. The
            // flag is read under the lock, and the task is started after the lock is released.
            download = !movie->downloading;
        }
        if (download) {
            GetDownloadController()->addDownloadTask(static_cast<unsigned int>(locate));
        }
        return;
    }
    PlaylistController::AddMovieArgs args;
    args.filePath = url.toStdString();
    args.name = context.value("name").toString().toStdString();
    args.mireloStorageId = context.value("storageId").toString().toStdString();
    args.mireloAssetId = context.value("assetId").toString().toStdString();
    args.mireloFileId = fileId.toStdString();
    args.mireloCollectionId = context.value("collectionId").toString().toStdString();
    args.mireloVersionId = context.value("versionId").toString().toStdString();
    args.mireloProxyWidth = intOf(context, "proxyWidth", -1);
    args.mireloProxyHeight = intOf(context, "proxyHeight", -1);
    args.mireloProxyPixelAspect = 1.0F;
    args.mireloType = type.toStdString();
    args.makeCurrent = true;
    args.mireloSubClipStartMilliSeconds = intOf(context, "time_start_milliseconds", -1);
    args.mireloSubClipEndMilliSeconds = intOf(context, "time_end_milliseconds", -1);
    args.fps = static_cast<float>(context.value("fps").toDouble(0.0));
    // Names the item that addFileTokorvala already put in the playlist, so the address is tied to
    // that entry.
    args.movieId = existing;
    args.lastDisplayedFrame = intOf(context, "frameIndex", -1);
    args.maxNumberFileNameDigits = GetApplicationState()->maxNumberFileNameDigits;
    args.groupName = groupNameFor(context.value("korvalaGroupName").toString());
    args.fileTransferAccount = account;
    playlist->AddMovie(args);
    // Asked for after AddMovie with makeCurrent set, because the reply attaches the versions to
    // the current item.
    queueVersions(context.value("assetId").toString());
}

// Attaches the asset's versions to the current item, asks for the proxies of all versions, and
// refreshes the menu and the window. The proxies' reply matches its entries against the versions
// stored here, so they have to be in place before that request is queued.
void Mirelo::setupVersionsResponse(QString& replyText, void* blindData, int status,
                                   MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    const QString assetId = readContext(blindData).value("assetId").toString();
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMoviePtr(GetMediaController()->currentMovieId);
        if (movie) {
            movie->mireloVersions.clear();
        }
        // Another item may have become current while the request was under way. The versions are
        // attached only if the current item still belongs to the asset that was asked about.
        if (movie && !assetId.isEmpty() && movie->mireloAssetId == assetId.toStdString()) {
            QString id = assetId;
            const MireloAsset& asset = getAssetForAssetId(id);
            const QJsonArray versions = document.object().value("versions").toArray();
            const auto versionAt = [&](qsizetype i) {
                const QJsonObject entry = versions[i].toObject();
                MireloVersion version;
                version.id = entry.value("id").toString();
                version.status = entry.value("status").toString();
                // The name comes from the position in the full reply, so filtering does not
                // renumber: if only the third version is permitted, it is still called v3.
                version.name = QStringLiteral("v%1").arg(i + 1);
                return version;
            };
            // A playlist item set to "latest" offers just the last version. With three versions in
            // the reply that is the one at index 2, named v3.
            if (!versions.isEmpty() && !asset.playlistItemId.isEmpty() &&
                asset.playlistVersionIds.contains("latest")) {
                MireloVersion version = versionAt(versions.size() - 1);
                movie->addMireloVersion(version);
            } else {
                // The limit applies only to an asset that came from a playlist item and has
                // version ids listed. Otherwise all versions are offered.
                const bool restricted =
                    !asset.playlistItemId.isEmpty() && !asset.playlistVersionIds.isEmpty();
                for (qsizetype i = 0; i < versions.size(); ++i) {
                    MireloVersion version = versionAt(i);
                    if (!restricted || asset.playlistVersionIds.contains(version.id)) {
                        movie->addMireloVersion(version);
                    }
                }
            }
        }
    }
    const QString id = PathId(assetId);
    if (!id.isEmpty()) {
        // Queued without a context: the reply takes the version list from whichever item is
        // current when it arrives.
        queue("/API/files/v1/assets/" + id + "/proxies/?include_all_versions=true&per_page=100", 1,
              &Mirelo::getVersionUrlResponse);
    }
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    window->UpdateMireloVersionsMenu();
    // The versions button is enabled by the window's refresh, from the menu just made.
    emit window->updateUINow();
    if (Sidebar* sidebar = window->getSidebar(); sidebar && sidebar->IsNotesVisible()) {
        sidebar->UpdateUserInterface();
    }
}

// Adds an item for each proxy whose version is on the current item's list, so that versions can be
// opened and compared. Entries that match no listed version are passed over.
void Mirelo::getVersionUrlResponse(QString& replyText, void* blindData, int status,
                                   MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    // No context was queued with this request, and std::free accepts a null pointer. The error
    // branch above hands the pointer to handleMireloError instead.
    std::free(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    std::vector<MireloVersion> versions;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (Movie* movie = playlist->GetMoviePtr(GetMediaController()->currentMovieId)) {
            // Copied under the lock, so that the loop below can call AddMovie without holding the
            // lock or a pointer to a movie.
            versions = movie->mireloVersions;
        }
    }
    for (const QJsonValue& value : document.object().value("objects").toArray()) {
        const QJsonObject entry = value.toObject();
        const QString url = entry.value("url").toString();
        const QString versionId = entry.value("version_id").toString();
        for (const MireloVersion& version : versions) {
            // Versions marked DELETED or PROMOTED get no item, even when the reply lists a proxy
            // for them.
            if (version.id != versionId || "DELETED" == version.status ||
                "PROMOTED" == version.status) {
                continue;
            }
            if (!webUrl(url)) {
                break;
            }
            PlaylistController::AddMovieArgs args;
            args.filePath = url.toStdString();
            args.name = version.name.toStdString();
            args.mireloAssetId = entry.value("asset_id").toString().toStdString();
            args.mireloFileId = entry.value("id").toString().toStdString();
            args.mireloStorageId = entry.value("storage_id").toString().toStdString();
            args.mireloVersionId = versionId.toStdString();
            // The asset already has an item in the playlist, and its other versions are to stand
            // beside it.
            args.allowDuplicate = true;
            const QJsonObject resolution = entry.value("resolution").toObject();
            args.mireloProxyWidth = resolution.value("width").toInt();
            args.mireloProxyHeight = resolution.value("height").toInt();
            args.mireloProxyPixelAspect = 1.0F;
            args.maxNumberFileNameDigits = GetApplicationState()->maxNumberFileNameDigits;
            playlist->AddMovie(args);
            Reviziz* review = GetReviziz();
            // With a review session connected, a compare item still pending is replayed after each
            // add, since the item it needs may be the one just added.
            if (review && review->connected) {
                review->ReplayPendingCompareItem();
            }
            // Each proxy entry yields one item at most, so the search ends at the first version
            // that matched.
            break;
        }
    }
}

// Keeps a copy of the version on screen in case its replacement cannot be opened;
// versionChangeLoaded then restores or drops it. Nothing is kept when the new item is for another
// asset, has the same version, or replaces an item without a file.
void Mirelo::keepShownVersion(const MireloAsset& asset, unsigned int replacement) {
    // Both fields are cleared before any early return, so a copy from an earlier change cannot be
    // brought back for this one.
    shownBeforeVersionChange.reset();
    versionChangeItem = MovieIndex_Invalid;
    MediaController* media = GetMediaController();
    if (!media->HasMedia()) {
        // Nothing is on screen to keep (the shown version could not be read either).
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* shown = playlist->GetMoviePtr(media->currentMovieId);
    if (!shown || shown->id == replacement || shown->mireloAssetId != asset.id.toStdString() ||
        shown->mireloVersionId == asset.versionId.toStdString() || shown->filePath.empty()) {
        return;
    }
    // A full copy is needed, because the playlist removes the shown movie right after this call.
    auto kept = std::make_unique<Movie>();
    *kept = *shown;
    // The frame comes from the media controller, which knows the current position, so a restored
    // version opens where the person was.
    kept->SetLastDisplayedFrame(media->GetCurrentFrame());
    shownBeforeVersionChange = std::move(kept);
    // Set together with the copy: versionChangeLoaded acts on the copy only for this movie number.
    versionChangeItem = replacement;
}

namespace {

//! The viewer's message that a version could not be shown, replaced and taken away by its id.
constexpr int versionNotShownMessageId = 6;

// Empty text takes the message away. Without a hook installed, nothing is shown.
void sayVersionNotShown(const QString& text) {
    if (auto& show = GetServiceHooks().showOnScreenMessage) {
        show(text, versionNotShownMessageId);
    }
}

} // namespace

// Takes the result of each load and ends a pending version change when the load was for the
// replacement item. Success drops the kept copy, and failure schedules its return.
void Mirelo::versionChangeLoaded(unsigned int movieId, bool opened) {
    if (opened) {
        // Whatever opens now, the word that a version could not be shown no longer holds.
        sayVersionNotShown(QString());
    }
    // Loads of other items leave the pending change alone. The invalid index is tested on its own,
    // so that it does not match when no change is pending.
    if (MovieIndex_Invalid == versionChangeItem || movieId != versionChangeItem) {
        return;
    }
    // Cleared before either outcome is handled, so a second report for the same movie does nothing
    // more here.
    versionChangeItem = MovieIndex_Invalid;
    if (opened) {
        shownBeforeVersionChange.reset();
        return;
    }
    // Called from inside the load that failed: the version shown before comes back on the next
    // turn of the event loop, unless something else became current meanwhile.
    later(0, [this, movieId] {
        // Moved out of the member first, so the copy is used up even if one of the checks below
        // gives up.
        std::unique_ptr<Movie> kept = std::move(shownBeforeVersionChange);
        MediaController* media = GetMediaController();
        // The old version returns only if the failed item is still current, nothing has been
        // opened meanwhile and the old file is still on disk.
        if (!kept || media->currentMovieId != movieId || media->HasMedia() ||
            !QFileInfo::exists(QString::fromStdString(kept->filePath))) {
            return;
        }
        // The failed item's address may still be on its way. Moving its number to
        // undoneVersionChanges makes addFileTokorvalaResponse drop that reply, which would
        // otherwise act on the restored playlist. If the address has already come, there is
        // nothing to mark.
        if (addsAwaitingAddress.erase(movieId) > 0) {
            undoneVersionChanges.insert(movieId);
        }
        PlaylistController* playlist = GetPlaylistController();
        unsigned int restored = MovieIndex_Invalid;
        {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            restored = playlist->NextValidMovie();
            // The copy still has the number of the movie it was made from, so it gets a free one
            // before it joins the playlist.
            kept->id = restored;
            // release() ends the unique_ptr's ownership as the movie passes to the playlist. After
            // this the item is reached through its number, held in restored.
            playlist->AddMovie(kept.release(), true);
        }
        // The item that could not be opened goes; the review goes on with the version shown.
        playlist->ChangeToMovieAndRemoveOtherMireloMovies(restored);
        UpdateMireloUI();
        // The versions button names the version shown again, not the one that could not be.
        if (MainWindow* window = getMainWindow()) {
            window->UpdateMireloVersionsMenu();
        }
        // Said in the viewer, where the person looks; a box would stand over the review.
        sayVersionNotShown(QCoreApplication::translate(
            "Mirelo", "Version cannot be shown: its file is not a movie the player can open"));
    });
}
