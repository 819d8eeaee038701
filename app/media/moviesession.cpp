/*
 * Writes a playlist item to a session's JSON object and reads it back. Most fields are a key and a
 * value, and the two methods must agree on key names and types. Masks, zoom, colour, time code
 * offset and the transfer account are nested objects, while markers and notes come from the
 * display store under the item's id. Members of a sequence are saved as hashes, not ids, and after
 * reading they wait in `sequenceMembersHashes` for SetSequenceMembersFromHashes. Reading tolerates
 * missing keys and wrong types by falling back to a default or to the value already held.
 */
#include "app/media/movie.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/core/localpath.h"
#include "app/core/stringutilities.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>

namespace {

// A missing key and a value of another type both give the fallback: a number under "name" reads as
// the empty string, not as its digits.
std::string readString(QJsonObject const& object, const char* key,
                       const std::string& fallback = std::string()) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString().toStdString() : fallback;
}

QJsonValue text(const std::string& value) {
    return QString::fromStdString(value);
}

//! A path's bytes that are not UTF-8 are kept as "\udcXX" escapes of the file's JSON, which
//! read back to the same bytes (a reader taking the text as Qt's loses only those bytes).
QJsonValue pathText(const std::string& path) {
    return localpath::text(path);
}

// The counterpart of pathText: it restores the escaped bytes, so paths have to be read with this
// and not with readString.
std::string readPath(QJsonObject const& object, const char* key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? localpath::bytes(value.toString()) : std::string();
}

//! The source as the session file keeps it. A local path stays as it is, so an item that is
//! not located here keeps where it came from. A link loses its user name, password, query and
//! fragment (a signed download link carries its signature in the query); once the file is
//! downloaded the local copy stands in for it.
std::string sourceForSession(const std::string& source, const std::string& filePath) {
    const QString sourceText = QString::fromStdString(source);
    const QUrl url = QUrl::fromUserInput(sourceText);
    // An empty source or one that makes no URL is kept as it is.
    if (!url.isValid()) {
        return source;
    }
    // The second test keeps any absolute path unchanged, whatever the URL parser made of it.
    if (url.isLocalFile() || QFileInfo(sourceText).isAbsolute()) {
        return source;
    }
    if (!filePath.empty()) {
        return filePath;
    }
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString()
        .toStdString();
}

} // namespace

void TimeCodeOffset::saveSessionWrite(QJsonObject& object) const {
    object["hours"] = hours;
    object["mins"] = mins;
    object["seconds"] = seconds;
    object["frames"] = frames;
    object["applyToAll"] = applyToAll;
}

// Each missing part becomes 0 and `applyToAll` false, so an empty object resets the offset instead
// of keeping the old one.
void TimeCodeOffset::saveSessionRead(QJsonObject const& object) {
    hours = object.value("hours").toInt(0);
    mins = object.value("mins").toInt(0);
    seconds = object.value("seconds").toInt(0);
    frames = object.value("frames").toInt(0);
    applyToAll = object.value("applyToAll").toBool(false);
}

// Fills `object` from the item. Not a plain read of fields: it may wait for a pending long hash,
// and it queries the display store, the application state and, for a sequence, the playlist and
// media controllers.
void Movie::saveSessionWrite(QJsonObject& object) {
    object["id"] = static_cast<qint64>(id);
    object["type"] = type;
    // The file path is passed along because a downloaded link is saved as its local copy. For a
    // sequence this value is replaced by an empty one near the end.
    object["sourceFilePath"] = pathText(sourceForSession(sourceFilePath, filePath));
    object["audioFilePath"] = pathText(audioFilePath);
    object["name"] = text(name);
    object["lastDisplayedFrame"] = lastDisplayedFrame;
    object["encryptionStatus"] = encryptionStatus;
    // An item with encryption status 1 is saved without these three keys; saveSessionRead takes
    // missing ones as empty strings.
    if (encryptionStatus != 1) {
        object["filePath"] = pathText(filePath);
        object["hash"] = text(hash);
        // StoredLongHash rather than GetLongHash, so a known hash is saved even while long hashes
        // are disabled. If the read does not finish in time, whatever is held is written, which is
        // empty after SetLongHashLater.
        object["longHash"] = text(StoredLongHash());
    }
    object["orvaneAssetVersionId"] = text(orvaneAssetVersionId);
    object["orvaneListId"] = text(orvaneListId);
    object["orvaneReviewId"] = text(orvaneReviewId);
    object["orvaneUrl"] = text(orvaneUrl);
    object["arbitraryPlaySpeed"] = static_cast<double>(arbitraryPlaySpeed);
    object["premultiplied"] = premultiplied;
    object["flipped"] = flipped;
    object["flopped"] = flopped;
    object["inPoint"] = inPoint;
    object["outPoint"] = outPoint;
    object["audioOffset"] = audioOffset;
    object["layer"] = layer;
    object["tracingOpacity"] = tracingOpacity;
    object["shotgunFirstFrame"] = shotgunFirstFrame;
    object["shotgunVersionId"] = shotgunVersionId;
    object["shotgunProjectId"] = shotgunProjectId;
    object["shotgunPlaylistId"] = shotgunPlaylistId;
    object["shotgunHostId"] = text(shotgunHostId);
    object["shotgunSequenceId"] = shotgunSequence.id;
    object["mireloStorageId"] = text(mireloStorageId);
    object["mireloFileId"] = text(mireloFileId);
    object["mireloCollectionId"] = text(mireloCollectionId);
    object["mireloAssetId"] = text(mireloAssetId);
    object["mireloVersionId"] = text(mireloVersionId);
    object["mireloProxyWidth"] = mireloProxyWidth;
    object["mireloProxyHeight"] = mireloProxyHeight;
    object["mireloType"] = text(mireloType);
    object["mireloApprovalStatus_first"] = mireloApprovalStatus.first;
    object["mireloApprovalStatus_second"] = text(mireloApprovalStatus.second);
    object["mireloSubClipStartMilliSeconds"] = mireloSubClipStartMilliSeconds;
    object["mireloSubClipEndMilliSeconds"] = mireloSubClipEndMilliSeconds;
    object["sha256"] = text(sha256);
    object["totalNumberFrames"] = totalNumberFrames;
    // A sequence not opened since it was made has no rate of its own yet: its timeline's.
    const bool sequenceWithoutRate = IsSequence() && !(fps > 0.0F);
    object["fps"] = sequenceWithoutRate ? GetMediaController()->SequenceFramesPerSecond(id)
                                        : static_cast<double>(fps);
    object["inHandle"] = inHandle;
    object["outHandle"] = outHandle;
    object["audioOnly"] = audioOnly;
    object["maxNumberFileNameDigits"] = maxNumberFileNameDigits;
    object["groupUUID"] = text(groupUUID);

    // The key is present only for an enabled mask; the reader leaves its mask alone when the key
    // is missing.
    if (movieMask.IsEnabled()) {
        QJsonObject mask;
        movieMask.saveSessionWrite(mask);
        object["movieMask"] = mask;
    }
    QJsonObject zoom;
    zoomModifier.saveSessionWrite(zoom);
    object["zoomModifier"] = zoom;
    QJsonObject colourObject;
    colour.saveSessionWrite(colourObject);
    object["colour"] = colourObject;

    // Value 0 lets the account be saved for any item, value 1 only for an item added locally; with
    // other values it is left out of the session.
    if (fileTransferAccount && (0 == fileTransferAccount->whocansave ||
                                (1 == fileTransferAccount->whocansave && addedLocally))) {
        // The changes below are made on a copy, so the account in use keeps its query.
        auto copy = GetApplicationState()->CopyFileTransferAccount(fileTransferAccount);
        if (copy) {
            // The query is dropped when the item carries a Shotgun version, an Orvane asset
            // version or a Mirelo asset id; one of them is enough.
            if (shotgunVersionId != -1 || !orvaneAssetVersionId.empty() || !mireloAssetId.empty()) {
                copy->url.setQuery(QString());
            }
            // A session file travels to other people: an account goes into it without its
            // secrets, whatever protected form they have here.
            QJsonObject account;
            copy->jsonWrite(account, true);
            object["fileTransferAccount"] = account;
        }
    }

    QJsonArray markers;
    GetDisplayStore()->saveSessionMarkersWrite(markers, id);
    object["markers"] = markers;
    // Notes are written only for an item whose asset id is local. For others the key is missing,
    // which reads back as an empty array.
    if (IsLocalAssetId(mireloAssetId)) {
        QJsonArray notes;
        GetDisplayStore()->saveSessionNoteWrite(notes, id);
        object["notes"] = notes;
    }
    QJsonObject offset;
    timecodeOffset.saveSessionWrite(offset);
    object["timecodeOffset"] = offset;

    QJsonArray memberHashes;
    // Must come after the plain fields, because it overwrites four of them with empty strings: a
    // sequence is defined by its members and not by a file. Members with hashes "a1" and "b2" are
    // saved as the array "a1", "b2", in playing order.
    if (!sequenceMembers.empty()) {
        PlaylistController* playlist = GetPlaylistController();
        for (const unsigned int member : sequenceMembers) {
            memberHashes.append(text(playlist->GetMovie(member)->hash));
        }
        object["sourceFilePath"] = QString();
        object["filePath"] = QString();
        object["hash"] = QString();
        object["longHash"] = QString();
    }
    // Written for plain items too, as an empty array.
    object["sequenceMembersHashes"] = memberHashes;
}

// Restores the item from `object`. The saved "id" is not taken over: notes, annotations and
// markers are attached to the id the item has now. It is meant for a newly made item, since
// several keys fall back to the current value and the member hashes are appended.
void Movie::saveSessionRead(QJsonObject const& object) {
    std::string candidate = readPath(object, "filePath");
    type = object.value("type").toInt(0);
    sourceFilePath = readPath(object, "sourceFilePath");
    // `filePath` is set only if the file exists on this machine; otherwise it keeps its value, and
    // the item can still be matched by its hashes.
    SetLocalFilePathIfValid(candidate);

    audioFilePath = readPath(object, "audioFilePath");
    name = readString(object, "name");
    arbitraryPlaySpeed =
        static_cast<float>(object.value("arbitraryPlaySpeed").toDouble(arbitraryPlaySpeed));
    lastDisplayedFrame = object.value("lastDisplayedFrame").toInt(0);
    encryptionStatus = object.value("encryptionStatus").toInt(0);
    SetHash(readString(object, "hash"));
    // Through the setter, so that a read still pending cannot replace the saved value later.
    SetLongHash(readString(object, "longHash"));
    orvaneAssetVersionId = readString(object, "orvaneAssetVersionId");
    orvaneListId = readString(object, "orvaneListId");
    orvaneReviewId = readString(object, "orvaneReviewId");
    orvaneUrl = readString(object, "orvaneUrl");
    premultiplied = object.value("premultiplied").toBool(false);
    flipped = object.value("flipped").toBool(false);
    flopped = object.value("flopped").toBool(false);
    // For both points -1 is the value used when the key is missing; 0 would be a real frame.
    inPoint = object.value("inPoint").toInt(-1);
    outPoint = object.value("outPoint").toInt(-1);
    // A file's handles and frame count are held to what a timeline of the item can take.
    inHandle = boundedHandle(object.value("inHandle").toInteger(0));
    outHandle = boundedHandle(object.value("outHandle").toInteger(0));
    audioOffset = object.value("audioOffset").toDouble(0.0);
    tracingOpacity = object.value("tracingOpacity").toInt(0);
    layer = object.value("layer").toInt(0);
    // Clamped as a 64-bit number before narrowing to int, so an oversized count ends at
    // `kMaxItemFrames` instead of wrapping. A saved -50 becomes -1, the same as a missing count.
    totalNumberFrames = static_cast<int>(
        std::clamp<qint64>(object.value("totalNumberFrames").toInteger(-1), -1, kMaxItemFrames));
    // A missing rate becomes 0, which SubtitleTextForFrame answers with no text and
    // saveSessionWrite replaces for a sequence.
    fps = static_cast<float>(object.value("fps").toDouble(0.0));
    audioOnly = object.value("audioOnly").toBool(false);
    groupUUID = readString(object, "groupUUID", groupUUID);
    sha256 = readString(object, "sha256");
    maxNumberFileNameDigits =
        object.value("maxNumberFileNameDigits").toInt(maxNumberFileNameDigits);

    mireloStorageId = readString(object, "mireloStorageId");
    mireloCollectionId = readString(object, "mireloCollectionId");
    mireloFileId = readString(object, "mireloFileId");
    mireloVersionId = readString(object, "mireloVersionId");
    mireloAssetId = readString(object, "mireloAssetId");
    mireloApprovalStatus.first = object.value("mireloApprovalStatus_first").toBool(false);
    mireloApprovalStatus.second = readString(object, "mireloApprovalStatus_second");
    mireloProxyHeight = object.value("mireloProxyHeight").toInt(-1);
    mireloProxyWidth = object.value("mireloProxyWidth").toInt(-1);
    // Not stored in the session, so it is put back to 1 whenever the proxy size is read.
    mireloProxyScale = 1.0F;
    mireloType = readString(object, "mireloType");
    mireloSubClipStartMilliSeconds =
        object.value("mireloSubClipStartMilliSeconds").toInt(mireloSubClipStartMilliSeconds);
    mireloSubClipEndMilliSeconds =
        object.value("mireloSubClipEndMilliSeconds").toInt(mireloSubClipEndMilliSeconds);

    shotgunFirstFrame = object.value("shotgunFirstFrame").toInt(shotgunFirstFrame);
    shotgunPlaylistId = object.value("shotgunPlaylistId").toInt(shotgunPlaylistId);
    shotgunVersionId = object.value("shotgunVersionId").toInt(shotgunVersionId);
    shotgunProjectId = object.value("shotgunProjectId").toInt(shotgunProjectId);
    shotgunHostId = readString(object, "shotgunHostId");
    // Derived from the project id read just above, so it has to follow that line.
    shotgunSequence.projectId = shotgunProjectId;
    // This id later decides whether SetSequenceMembersFromHashes looks the hashes up or adds a
    // placeholder.
    shotgunSequence.id = object.value("shotgunSequenceId").toInt(shotgunSequence.id);

    const QJsonObject mask = object.value("movieMask").toObject();
    // No mask in the file leaves the present one as it is. The zoom, colour and offset readers
    // below run in any case, with an empty object when their key is missing.
    if (!mask.isEmpty()) {
        movieMask.saveSessionRead(mask);
    }
    zoomModifier.saveSessionRead(object.value("zoomModifier").toObject());
    colour.saveSessionRead(object.value("colour").toObject());
    timecodeOffset.saveSessionRead(object.value("timecodeOffset").toObject());
    QJsonObject account = object.value("fileTransferAccount").toObject();
    // Without a saved account both the account and its flag stay as they are.
    if (!account.isEmpty()) {
        fileTransferAccount = GetApplicationState()->TransferAccountFromJsonObject(account);
        // The account is the file's word: it serves this item's own downloads, nothing else.
        fileTransferAccountFromSession = fileTransferAccount != nullptr;
    }

    DisplayStore* store = GetDisplayStore();
    store->saveSessionNoteRead(object.value("notes").toArray(), id);
    store->saveSessionRead(object.value("annotations").toArray(), id);
    store->saveSessionMarkersRead(object.value("markers").toArray(), id);

    // Hashes only: the ids are looked up later, when the playlist has its items. An entry that is
    // not a string becomes an empty hash, so the others keep their positions.
    for (const auto& value : object.value("sequenceMembersHashes").toArray()) {
        sequenceMembersHashes.push_back(value.isString() ? value.toString().toStdString()
                                                         : std::string());
    }
}
