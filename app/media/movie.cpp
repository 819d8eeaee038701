/*
 * Holds what the player knows about one playlist item and works out the answers derived from it,
 * such as its status, icon, in and out points and current Mirelo version. The constructors that
 * take an id or nothing end in reset(), which puts the playback, transfer and Shotgun fields at
 * their starting values. In and out points may arrive in seconds before the frame rate is known,
 * so their getters convert them later and store the result. UploadMovieToVexa passes the item's
 * state on through those getters.
 */
#include "app/media/movie.h"

#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/media/mediacontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <cmath>

// Searching backwards from position 0 can only match at the very start, which makes this a prefix
// test.
bool IsPublishingAssetId(const std::string& assetId) {
    return assetId.rfind("MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_", 0) == 0;
}

// An item still being published carries a temporary id, so it counts as local just like one with
// no id.
bool IsLocalAssetId(const std::string& assetId) {
    return assetId.empty() || IsPublishingAssetId(assetId);
}

// Dropping the fraction lets a marker that picked up decimals still match: -999999.5 counts as
// unset, -1000000 does not.
bool MovieValueIsUnset(double value) {
    return -999999.0 == std::trunc(value);
}

Movie::Movie() {
    // The colour a default record's watermark starts from (SetupWatermark fills red, green,
    // blue and alpha in this order).
    watermark.red = 255;
    watermark.green = 0;
    watermark.blue = 255;
    watermark.alpha = 0;
    id = MovieIndex_Invalid;
    reset();
}

Movie::Movie(unsigned int id_, std::string const& path)
    : Movie(id_, path, std::string()) {}

Movie::Movie(unsigned int id_, std::string const& path, std::string const& name_) {
    id = id_;
    sourceFilePath = path;
    if (name_.empty()) {
        nameFromPath(path);
    } else {
        name = name_;
    }
    // Runs last without harm, because reset() leaves the id, path and name alone.
    reset();
}

Movie::Movie(Movie& other) {
    // The mask and the zoom copy themselves under the source's locks; the accounts are shared.
    *this = other;
    // Cleared after the assignment, which would otherwise bring the source's Mirelo versions and
    // subtitles into the copy.
    mireloVersions.clear();
    subtitleTrackId.clear();
    subtitleCues.clear();
    isMireloItem = false;
}

Movie::~Movie() = default;

// Every caller gets the same static record, set back to defaults on each call. Values written
// through an earlier pointer are lost at the next call, so don't keep anything in it.
Movie* Movie::EmptyMovie() {
    static Movie empty;
    empty = Movie();
    return &empty;
}

void Movie::nameFromPath(std::string const& path) {
    const QString text = QString::fromStdString(path);
    const QUrl url(text, QUrl::TolerantMode);
    // The URL route decodes percent signs, so "clips/a%20b.mov" gives the name "a b.mov". Text
    // that does not parse as a URL is taken as a plain file path.
    if (url.isValid()) {
        name = url.fileName(QUrl::FullyDecoded).toStdString();
    } else {
        name = QFileInfo(text).fileName().toStdString();
    }
}

void Movie::reset() {
    // A new identifier on each reset, so a reset record no longer shares a group with the records
    // it matched before.
    groupUUID = QUuid::createUuid().toString(QUuid::WithBraces).toStdString();
    encryptionStatus = 0;
    lastDisplayedFrame = 0;
    pendingStartSeconds = -1.0F;
    pendingPlaySpeed = MovieUnsetValue;
    arbitraryPlaySpeed = MovieUnsetValue;
    pendingInSeconds = MovieUnsetValue;
    pendingOutSeconds = MovieUnsetValue;
    inPoint = -1;
    outPoint = -1;
    shotgunFirstFrame = -1;
    shotgunPlaylistId = -1;
    shotgunVersionId = -1;
    shotgunProjectId = -1;
    mireloSubClipStartMilliSeconds = -1;
    mireloSubClipEndMilliSeconds = -1;
    totalNumberFrames = -1;
    maxNumberFileNameDigits = 9;
    // The handles are copied from the application's defaults at this moment; changing the defaults
    // later does not alter this item.
    inHandle = GetApplicationState()->defaultInHandle;
    outHandle = GetApplicationState()->defaultOutHandle;
    isMovieFile = false;
    audioOnly = false;
    transferProgress = 0;
    downloading = false;
    uploading = false;
    addedLocally = false;
    nativeRate = 0.0;
    nativeRateKnown = false;
    premultiplied = false;
    flipped = false;
    flopped = false;
    viewed = false;
    pdfPasswordProtected = false;
    guestCanExportEncrypted = false;
    camera360X = 0.0F;
    camera360Y = 0.0F;
    camera360Accepted = false;
    camera360Declined = false;
    audioOffset = 0.0;
    layer = 0;
    fps = 0.0F;
    tracingOpacity = 0;
    transferStatusIsError = false;
    isMireloItem = false;
    transferState = 0;
    mireloApprovalStatus = {false, std::string()};
    SetHash(std::string());
    SetLongHash(std::string());
    sha256.clear();
    cachedThumbnails.clear();
}

// While fps is 0 the pending seconds cannot be turned into a frame, so the stored inPoint is
// returned and the seconds wait. With 2.0 seconds pending and inPoint at -1, callers see -1 until
// fps is set; the next call then converts.
int Movie::GetInPoint() {
    if (MovieValueIsUnset(pendingInSeconds) || 0.0F == fps) {
        return inPoint;
    }
    inPoint = Reviziz::timeToFrame(pendingInSeconds, fps);
    // Marks the seconds as used, so a later call does not overwrite an inPoint set in the
    // meantime.
    pendingInSeconds = MovieUnsetValue;
    return inPoint;
}

// Converts independently of the in point: either one can be pending without the other.
int Movie::GetOutPoint() {
    if (MovieValueIsUnset(pendingOutSeconds) || 0.0F == fps) {
        return outPoint;
    }
    outPoint = Reviziz::timeToFrame(pendingOutSeconds, fps);
    pendingOutSeconds = MovieUnsetValue;
    return outPoint;
}

// Red sits in the lowest byte and alpha in the highest: 0x80FF0010 gives red 16, green 0, blue 255
// and alpha 128. The date is stored as text at the time of the call, so it does not advance until
// this is called again.
void Movie::SetupWatermark(std::string message, unsigned int rgba) {
    watermark.red = static_cast<int>(rgba & 0xff);
    watermark.green = static_cast<int>((rgba >> 8) & 0xff);
    watermark.blue = static_cast<int>((rgba >> 16) & 0xff);
    watermark.alpha = static_cast<int>((rgba >> 24) & 0xff);
    watermark.title = QString("Mirelo Player").toUpper().toStdString();
    watermark.hostName = QSysInfo::machineHostName().toStdString();
    watermark.dateText = QDateTime::currentDateTime().toString("dd-MM-yyyy HH:mm:ss").toStdString();
    watermark.machineAddress = GetApplicationState()->GetMacAddress();
    watermark.message = message;
}

// Clears the outcome of a transfer only; the progress and the downloading and uploading flags stay
// as they are.
void Movie::ResetMovieTransfer() {
    transferStatusText.clear();
    transferStatusIsError = false;
    transferState = 0;
    mireloAgentUploadId.clear();
}

void Movie::SetOrUpdateFileTransferAccount(std::shared_ptr<FileTransferAccount> const& account) {
    // An account that did not come from a session file is updated in place, so the item keeps the
    // same account object.
    if (fileTransferAccount && !fileTransferAccountFromSession) {
        fileTransferAccount->updateFromOtherTransferAccount(account.get());
        return;
    }
    // An account that a session file named is replaced, never filled with the settings (and
    // secrets) of a local account: the host it points at is only the file's word.
    fileTransferAccount = GetApplicationState()->CopyFileTransferAccount(account);
    fileTransferAccountFromSession = false;
}

void Movie::SetUrlInFileTransferAccount(QUrl& url) {
    if (!fileTransferAccount) {
        fileTransferAccount = GetApplicationState()->GetFileTransferAccountForUrl(url);
        fileTransferAccountFromSession = false;
    }
    // Checked again because the lookup above may find no account for the URL. Changing the URL of
    // an account already present leaves its session flag alone, so this does not make a session's
    // account eligible for upload.
    if (fileTransferAccount) {
        fileTransferAccount->url = url;
    }
}

bool Movie::FileTransferAccountAllowsUpload() const {
    return fileTransferAccount && !fileTransferAccountFromSession;
}

void Movie::SetShotgun(int versionId, int projectId, int playlistId, std::string& hostId,
                       std::string& ownerId) {
    shotgunVersionId = versionId;
    shotgunProjectId = projectId;
    shotgunPlaylistId = playlistId;
    shotgunHostId = hostId;
    shotgunOwnerId = ownerId;
}

void Movie::SetShotgun(int versionId, int projectId, int playlistId, int firstFrame,
                       ShotgunSequence& sequence, std::string& hostId, std::string& ownerId) {
    // The shorter overload sets just the ids and hosts; called alone, it leaves an earlier first
    // frame and sequence in place.
    SetShotgun(versionId, projectId, playlistId, hostId, ownerId);
    shotgunFirstFrame = firstFrame;
    shotgunSequence = sequence;
}

bool Movie::ShotgunHostIdMatchLoggedInShotgun() {
    Shotgun* shotgun = ShotgunInstance();
    if (!shotgun->HasSession()) {
        return false;
    }
    // An item that names no host matches whichever Shotgun is logged in, but only while there is a
    // session.
    if (shotgunHostId.empty()) {
        return true;
    }
    return QString::fromStdString(shotgunHostId)
               .compare(QString::fromStdString(shotgun->GetShotgunHostId()), Qt::CaseInsensitive) ==
           0;
}

bool Movie::ShotgunSequenceIsDownloading() {
    Shotgun* shotgun = ShotgunInstance();
    // An id of -1 stands for no sequence, so there is nothing to ask about.
    if (-1 == shotgunSequence.id || !shotgun->HasSession()) {
        return false;
    }
    return shotgun->PendingSequenceIsDownloading(shotgunSequence.id);
}

// Searches from the oldest entry, so the first version added under a name wins; an unknown name
// gives an empty string.
std::string Movie::getVersionIdForVersionString(std::string label) {
    const QString text = QString::fromStdString(label);
    for (const auto& version : mireloVersions) {
        if (version.name == text) {
            return version.id.toStdString();
        }
    }
    return std::string();
}

std::string Movie::getVersionStringForVersionId(std::string versionId) {
    const QString text = QString::fromStdString(versionId);
    // Searches from the newest entry, because one id can appear several times after a promotion.
    // If an id was added as "v1" and then as "v2", the answer is "v2".
    for (auto i = mireloVersions.rbegin(); i != mireloVersions.rend(); ++i) {
        if (i->id == text) {
            return i->name.toStdString();
        }
    }
    return std::string();
}

std::string Movie::getLatestMireloVersion() {
    return mireloVersions.empty() ? std::string() : mireloVersions.back().id.toStdString();
}

// Earlier entries with the same id are marked as promoted to the new name, except deleted ones.
// Adding "v1", "v2" and "v3" under one id leaves the first two both pointing at "v3". The new
// entry is appended after the loop so that it does not mark itself, and the end of the list stays
// the latest version.
void Movie::addMireloVersion(MireloVersion& version) {
    for (auto& existing : mireloVersions) {
        if (existing.id == version.id && existing.status != "DELETED") {
            existing.promotedTo = version.name;
            existing.status = "PROMOTED";
        }
    }
    mireloVersions.push_back(version);
}

bool Movie::IsSequence() const {
    return !sequenceMembers.empty() || !sequenceMembersHashes.empty();
}

// Decided by the asset id, not by the isMireloItem flag.
bool Movie::IsMirelo() const {
    return !IsLocalAssetId(mireloAssetId);
}

void Movie::UploadMovieToVexa() {
    Vexa* vexa = GetVexa();
    // Speed 0 sends the item as stopped on the frame it last showed.
    vexa->SendPlayState(0.0, lastDisplayedFrame, id);
    // Read through the getters so that points still pending in seconds are converted before they
    // are sent.
    const int out = GetOutPoint();
    const int in = GetInPoint();
    vexa->SendInOutPoint(id, in, out);
    vexa->SendPremultiplied(id, premultiplied);
    if (vexa->inSession) {
        vexa->Send360Camera(id, camera360X, camera360Y);
        vexa->SendFlipFlop(id, flipped, flopped);
        vexa->SendColourCommand(id, colour);
        vexa->SendMaskCommand(id, movieMask);
        zoomModifier.SendToServer(id);
    }
    // Offsets and layers are sent only when they differ from zero. An all-zero timecode offset
    // still goes out if it applies to all items.
    if (timecodeOffset.hours != 0 || timecodeOffset.mins != 0 || timecodeOffset.seconds != 0 ||
        timecodeOffset.frames != 0 || timecodeOffset.applyToAll) {
        vexa->SendTimeCodeOffset(id, timecodeOffset);
    }
    if (audioOffset != 0.0) {
        vexa->SendAudioOffset(id, audioOffset);
    }
    if (layer != 0) {
        vexa->SendLayer(id, layer);
    }
    vexa->SendArbitraryPlaySpeed(id, arbitraryPlaySpeed);
    vexa->SendTracingOpacityAndColour(id, tracingOpacity, 255, 255, 255);
}

// The order of the tests decides which state wins: a download hides an upload, and a missing hash
// hides that the item is the current one. Viewed or not matters only when none of these apply.
int Movie::GetStatus() {
    if (downloading) {
        return 3;
    }
    if (uploading) {
        return 5;
    }
    if (hash.empty()) {
        return 4;
    }
    if (GetMediaController()->currentMovieId == id) {
        return 2;
    }
    return viewed ? 1 : 0;
}

QIcon Movie::GetIcon() {
    if (thumbnail.isNull()) {
        if (typeIcon.isNull()) {
            typeIcon = QIcon(":/Resources/asset_type_video.svg");
        }
        return typeIcon;
    }
    // The scaled icon is built once and then reused, so code that replaces the thumbnail must also
    // clear thumbnailIcon for the new picture to show.
    if (thumbnailIcon.isNull()) {
        // Icons are shown at 80 x 46 at most (the compare lists): kept at that size in the
        // screen's pixels, so they stay sharp on a high-density screen without a larger copy of
        // the thumbnail per item than it shows.
        const qreal ratio = std::max<qreal>(1.0, qApp ? qApp->devicePixelRatio() : 1.0);
        // Rounded up so that fractional ratios don't lose a pixel: a ratio of 1.5 gives 120 x 69.
        const QSize largest(static_cast<int>(std::ceil(80 * ratio)),
                            static_cast<int>(std::ceil(46 * ratio)));
        QPixmap pixmap = QPixmap::fromImage(
            thumbnail.width() > largest.width() || thumbnail.height() > largest.height()
                ? thumbnail.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : thumbnail);
        // Tells Qt that the pixels are already dense, so 120 of them at a ratio of 1.5 take up 80
        // units on screen.
        pixmap.setDevicePixelRatio(ratio);
        thumbnailIcon = QIcon(pixmap);
    }
    return thumbnailIcon;
}
