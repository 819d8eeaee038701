#pragma once

#include "app/media/subtitlecue.h"
#include "app/media/timecodeoffset.h"
#include "app/media/watermark.h"
#include "app/mirelo/mireloversion.h"
#include "app/shotgun/shotgunsequence.h"
#include "app/viewer/moviemask.h"
#include "app/viewer/zoommodifier.h"
#include "app/colour/coloursettings.h"

#include <QIcon>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class FileTransferAccount;
class LongHashLater;
struct FileHead;

//! A scaled copy of an item's thumbnail.
struct CachedThumbnail {
    int width = 0;
    int height = 0;
    QImage image;
};

//! The float that marks an unset time in seconds, frame rate or speed.
constexpr float MovieUnsetValue = -999999.0F;
//! Whether a value counts as unset: its integer part is -999999.
bool MovieValueIsUnset(double value);

//! The id of the empty record that failed look-ups answer.
constexpr unsigned int MovieIndex_Invalid = 4294967295U;
//! A sequence member still to come (Flow sequences).
constexpr unsigned int MovieIndex_SeqPlaceholder = static_cast<unsigned int>(-2);

//! Whether an asset id is the temporary one of an item still being published.
bool IsPublishingAssetId(const std::string& assetId);
//! Whether an asset id names nothing the asset service holds: none, or a temporary one.
bool IsLocalAssetId(const std::string& assetId);

//! The record of one media item of the playlist: where the media is, its identity, what the
//! user set on it, what the services know of it, its transfer and encryption state, its
//! pictures and subtitles. Owned by the playlist controller; every access happens under
//! PlaylistController::Lock().
//! The largest frame count or handle an item takes from a file or a peer: within it, a clip's
//! frames (total less both handles) and a handle added to a start frame stay in range.
constexpr int kMaxItemFrames = 1 << 29;

//! `value` as a handle of an item: 0 to `kMaxItemFrames`.
constexpr int boundedHandle(long long value) {
    return value < 0 ? 0 : value > kMaxItemFrames ? kMaxItemFrames : static_cast<int>(value);
}

class Movie {
public:
    Movie();
    Movie(unsigned int id, std::string const& path);
    Movie(unsigned int id, std::string const& path, std::string const& name);
    //! Copies every field except the versions, the subtitles and isMireloItem; the transfer
    //! accounts are shared with the source.
    Movie(Movie& other);
    Movie& operator=(const Movie&) = default;
    ~Movie();

    //! The one shared empty record (id MovieIndex_Invalid) that failed look-ups answer. It is
    //! returned to its defaults on every call, so what a caller wrote into it never reaches
    //! the next look-up.
    static Movie* EmptyMovie();

    //! Restores the defaults of a new record (paths, ids and the rest are kept).
    void reset();

    ZoomModifier& GetZoomModifier() { return zoomModifier; }
    MovieMask& GetMovieMask() { return movieMask; }
    int GetInPoint();
    int GetOutPoint();
    void SetLastDisplayedFrame(int frame) { lastDisplayedFrame = frame; }
    int GetLastDisplayedFrame() const { return lastDisplayedFrame; }
    void SetShowWatermark(bool value) { watermark.show = value; }
    void SetupWatermark(std::string message, unsigned int rgba);
    void ResetMovieTransfer();
    void SetOrUpdateFileTransferAccount(std::shared_ptr<FileTransferAccount> const& account);
    void SetUrlInFileTransferAccount(QUrl& url);
    //! Whether the item's account may be used to save (upload) through: false for an account
    //! that came from a session file, which names a host that the user never set up.
    bool FileTransferAccountAllowsUpload() const;
    void SetShotgun(int versionId, int projectId, int playlistId, std::string& hostId,
                    std::string& ownerId);
    void SetShotgun(int versionId, int projectId, int playlistId, int firstFrame,
                    ShotgunSequence& sequence, std::string& hostId, std::string& ownerId);
    bool ShotgunHostIdMatchLoggedInShotgun();
    bool ShotgunSequenceIsDownloading();
    std::string getVersionIdForVersionString(std::string label);
    std::string getVersionStringForVersionId(std::string id);
    std::string getLatestMireloVersion();
    void addMireloVersion(MireloVersion& version);
    bool IsMirelo() const;
    //! Whether the item is a sequence of other items: its members, or their hashes while the
    //! members are still being found.
    bool IsSequence() const;
    void UploadMovieToVexa();
    int GetStatus();
    QIcon GetIcon();

    // Session form.
    void saveSessionWrite(QJsonObject& object);
    void saveSessionRead(QJsonObject const& object);

    // Locating, identity and sequence members.
    //! Finds the missing file: by its hashes, or, for an item that never had a file here (a
    //! tracking-service original added without a path has no hash), by its name.
    void LocateMovie();
    std::string LocateMovieInDirectory(std::string& folder);
    //! The path when the file there is this item's: its hashes match, or, without a hash, its
    //! name (the file's name, or that name without its extension, is the item's name).
    std::string getLocalFileForTestFilePath(std::string& path);
    //! An item without a file and without a hash that a file can still be found for by name.
    bool LocatableByName() const;
    //! The item takes the hashes of its file when it had none (it was located by name).
    void TakeHashesOfFileIfNone();
    void UnlocateMovie();
    bool HashPreviouslyLocated(std::string hash);
    //! The one way to change `hash`: the playlist finds its items by this hash and is told.
    void SetHash(const std::string& value);
    void SetLocalFilePathIfValid(std::string& path);
    std::string GetLongHash();
    //! The long hash as stored (also while long hashes are switched off), once it is read.
    const std::string& StoredLongHash();
    //! The one way to change `longHash` from outside the item's own code: a long hash still
    //! being read (`SetLongHashLater`) is given up.
    void SetLongHash(const std::string& value);
    //! The long hash of the item's file is being read on a worker: it becomes `longHash` when
    //! it is first asked for.
    void SetLongHashLater(std::shared_ptr<LongHashLater> later);
    bool MovieInSequence(unsigned int id);
    void RemoveMediaFromSequence(unsigned int id);
    bool SequenceIsDownloading();
    bool HasAllSequenceMembers();
    void SetSequenceMembersFromHashes();
    bool IsFrameSequence();
    int CheckEncryptionStatus();
    //! The same from the file's first bytes, when they were read already.
    int CheckEncryptionStatus(const FileHead& head);
    bool ContainsEncryptedMedia();
    void CheckFileType();

    // Thumbnails.
    //! Renders the item's thumbnail (256 x 144) when its file exists; a sequence item takes
    //! its first member's. A failed render keeps the thumbnail it had.
    void GenerateThumbnail();
    //! The thumbnail scaled to fit width x height (aspect kept), made once per size; valid
    //! until the next size is added or the thumbnail changes.
    const QImage& GetThumbnail(int width, int height);

    // Subtitles.
    bool ParseSubtitleFile(QString const& path, QString label, bool stripTags);
    bool ParseSubtitleString(QString text, QString label, bool stripTags);
    static double parseSubtitleTimestamp(QString const& text);
    static QString stripSubtitleTags(QString text);
    QString SubtitleTextForFrame(int frame);

    // Fields, in the order of the record.
    int inHandle = 0;
    int outHandle = 0;
    WaterMark watermark;
    std::string groupUUID;
    int encryptionStatus = 0;
    float arbitraryPlaySpeed = MovieUnsetValue;
    ShotgunSequence shotgunSequence;
    int shotgunFirstFrame = -1;
    int shotgunPlaylistId = -1;
    int shotgunVersionId = -1;
    int shotgunProjectId = -1;
    std::string shotgunHostId;
    std::string shotgunOwnerId;
    TimeCodeOffset timecodeOffset;
    unsigned int id = MovieIndex_Invalid;
    int type = 0;
    bool isMovieFile = false;
    std::string audioFilePath;
    std::string filePath;
    std::string sourceFilePath;
    std::string name;
    QImage thumbnail;
    std::vector<CachedThumbnail> cachedThumbnails;
    QIcon thumbnailIcon;
    QIcon typeIcon;
    int lastDisplayedFrame = 0;
    float pendingStartSeconds = -1.0F;
    float pendingPlaySpeed = MovieUnsetValue;
    //! Short identity hash; changed only through SetHash.
    std::string hash;
    std::string longHash;
    //! The long hash still being read, until it is asked for.
    std::shared_ptr<LongHashLater> longHashLater;
    bool audioOnly = false;
    QImage waveformImages[2];
    int transferProgress = 0;
    bool downloading = false;
    bool uploading = false;
    bool addedLocally = false;
    ColourSettings colour;
    std::string orvaneAssetVersionId;
    std::string orvaneReviewId;
    std::string orvaneListId;
    double nativeRate = 0.0;
    bool nativeRateKnown = false;
    bool premultiplied = false;
    bool flipped = false;
    bool flopped = false;
    bool viewed = false;
    int inPoint = -1;
    int outPoint = -1;
    float pendingInSeconds = MovieUnsetValue;
    float pendingOutSeconds = MovieUnsetValue;
    int layer = 0;
    float fps = 0.0F;
    int totalNumberFrames = -1;
    std::string pdfPassword;
    bool pdfPasswordProtected = false;
    bool guestCanExportEncrypted = false;
    MovieMask movieMask;
    ZoomModifier zoomModifier;
    float camera360X = 0.0F;
    float camera360Y = 0.0F;
    bool camera360Accepted = false;
    //! The user declined turning the 360-degree view on for this item's drawings.
    bool camera360Declined = false;
    double audioOffset = 0.0;
    std::string orvaneUrl;
    float sequenceFrameRate = MovieUnsetValue;
    std::vector<unsigned int> sequenceMembers;
    std::vector<std::string> sequenceMembersHashes;
    std::shared_ptr<FileTransferAccount> fileTransferAccount;
    std::shared_ptr<FileTransferAccount> alternateFileTransferAccount;
    QString transferStatusText;
    bool transferStatusIsError = false;
    std::vector<std::string> hashesAlreadyTried;
    double mediaStartTime = 0.0;
    double mediaStartRate = 1.0;
    //! The number of the media's first frame (the start of its time range) as the last back end
    //! that opened the item gave it; until one did, `mediaStartTime` stands for it.
    bool mediaStartFrameKnown = false;
    int mediaStartFrame = 0;
    int width = 0;
    int height = 0;
    float pixelAspect = 1.0F;
    bool isMireloItem = false;
    std::string mireloAssetId;
    std::string mireloFileId;
    std::string mireloVersionId;
    std::string mireloCollectionId;
    std::string mireloStorageId;
    std::pair<bool, std::string> mireloApprovalStatus = {false, std::string()};
    std::string mireloAgentUploadId;
    std::vector<MireloVersion> mireloVersions;
    int mireloProxyWidth = 0;
    int mireloProxyHeight = 0;
    float mireloProxyScale = 1.0F;
    std::string mireloType;
    int mireloSubClipStartMilliSeconds = -1;
    int mireloSubClipEndMilliSeconds = -1;
    int maxNumberFileNameDigits = 9;
    int tracingOpacity = 0;
    std::string sha256;
    int transferState = 0;
    //! The IV the item's last encrypted download was written with (each gets a new one).
    std::string encryptionIV;
    QString subtitleTrackId;
    QList<SubtitleCue> subtitleCues;
    //! The item's account came from a session file: it is used for this item's downloads only,
    //! never takes over local accounts' secrets and never carries uploads.
    bool fileTransferAccountFromSession = false;
    //! The local file is being (or has been) published to the asset service: the item keeps
    //! its asset id but is never removed as an asset-service item.
    bool mireloPublishing = false;

private:
    void nameFromPath(std::string const& path);
};

//! Forgets the hashes and folder listings that searches for missing files keep (each while its
//! file or folder is unchanged), so the next search reads them again.
void ForgetSearchedFilesForTests();
