#pragma once

#include "app/core/magiclinksharetoken.h"
#include "app/media/watermark.h"
#include "app/mirelo/mirelotask.h"

#include <QDateTime>
#include <QDialog>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DisplayStoreEntryBase;
class DisplayStoreEntryNote;
class MireloSocketClient;

//! One share of the signed-in user, as the side panel's share list shows it.
struct MireloShare {
    QString id;
    QString title;
    //! The share's expiry has passed.
    bool expired = false;
    //! The share's link.
    QString url;
    QString objectType;
    QString objectId;
    QString objectTitle;
    QString personalUrl;
    bool hasPassword = false;
    bool isApproval = false;
    bool allowApprovingComments = false;
    bool allowComments = false;
    bool allowCustomActions = false;
    bool allowDownload = false;
    bool showWatermark = false;
    bool allowDownloadProxy = false;
    bool allowSettingApproveStatus = false;
    bool allowUpload = false;
    bool allowUserSearchForMentions = false;
    bool allowViewTranscriptions = false;
    bool allowViewVersions = false;
    QDateTime expires;
};

//! A system domain the user may sign in to.
struct MireloDomain {
    QString id;
    QString name;
    //! The domain's own token, else the sign-in reply's.
    QString token;
};

//! A storage of the account. "FILE" storages are folders of a storage gateway reached through a
//! local mount point; every other method is a cloud storage reached through signed URLs.
struct MireloStorage {
    QString description;
    QString id;
    QString name;
    QString method;
    QString mountPoint;
    //! "FILES" originals, "PROXIES" proxies.
    QString purpose;
    QString scannerStatus;
};

//! A user named by notifications.
struct MireloUser {
    QString id;
    QString photoUrl;
    QString email;
    //! First and last name joined by a blank.
    QString name;
};

//! Work that waits for the next sign-in: kind 0 adds an asset, kind 2 downloads an item's
//! fallback proxy.
struct MireloPostLoginTask {
    int kind = 0;
    QString assetId;
    int movieIndex = -1;
};

//! A collection node of a browser's tree; the root has an empty id and title.
class MireloCollection {
public:
    QString title;
    //! The browser's path when the node was listed, followed by the title.
    QString path;
    QString id;
    //! Sub-collections in title order.
    std::vector<MireloCollection> children;
};

//! A storage that receives note frames.
struct MireloPosterStorage {
    QString name;
    QString id;
    QString method;
    bool isDefault = false;
};

//! An original (kind 0) or a proxy (kind 1) of an asset, on one storage.
struct MireloFile {
    int kind = 0;
    QString id;
    QString name;
    QString originalName;
    QString directoryPath;
    QString storageId;
    //! Only "CLOSED" files are loaded.
    QString status;
    QString fileSetId;
    QString startTimeCode;
    int width = 0;
    int height = 0;
    float frameRate = 0.0F;
};

//! An asset or a collection as the service lists it, and an asset the client has loaded.
struct MireloAsset {
    QString title;
    QString id;
    QString keyframeUrl;
    //! "assets" or "collections".
    QString objectType;
    //! The collection the asset was added from.
    QString collectionId;
    //! The asset's entry in the playlist it was opened from; empty when none.
    QString playlistItemId;
    //! The version ids the playlist entry names; may hold "latest".
    QStringList playlistVersionIds;
    std::vector<MireloFile> files;
    //! The version to load, by default the newest.
    QString versionId;
    //! "SUBCLIP" marks a sub-clip.
    QString type;
    qint32 timeStartMilliseconds = 0;
    qint32 timeEndMilliseconds = 0;
    QString korvalaGroupName;
};

//! One subtitle, closed-caption or transcription track of an asset version.
struct SubtitleTranscription {
    enum Kind { Subtitle = 0, ClosedCaptions = 1, Transcription = 2 };
    int subtitleType = Subtitle;
    QString subtitleId;
    //! The service's language code, as `TRANSCRIBE_LANGUAGES` names it.
    QString language;
    //! The WebVTT document as received.
    QString vttText;
};

//! One comment prepared for the asset service: what the note exports fill and the publish
//! dialog reviews, then what the viewer's own comment publishing adds.
struct MireloPreviewNote {
    QString imagePath;
    QString publisherName;
    QString text;
    QString versionId;
    QString keyframeId;
    QString assetId;
    QString parentId;
    qint64 width = 0;
    qint64 height = 0;
    float fps = 0.0F;
    //! Frames of the comment's range (0: one frame).
    int durationFrames = 0;
    int frame = 0;
    int movieId = -1;
    bool skipNoteImage = false;
    bool published = false;
    bool selected = true;
    bool isInternal = false;
    // The viewer's comment publishing.
    QString applicationName;
    QString colour;
};

//! A loaded notification of the signed-in user.
struct MireloNotification {
    QString id;
    bool read = false;
    QString messageLong;
    QString messageShort;
    QDateTime dateCreated;
    QString status;
    QString eventType;
    QString objectId;
    QString objectType;
    QString subObjectId;
    QString subObjectType;
    //! "share_user_id", else "sender_id".
    QString userId;
    QString url;
    QString shareUserEmail;
    QString contextType;
    //! "title", else "asset_title".
    QString title;
};

// --- Publishing entry points the bulk uploader calls. Until publishing lands they are the
// least (mirelopublishentry.cpp, to be replaced by the publishing code): each call is recorded
// and nothing is sent. ---

//! The root of a publish in progress.
class PublishTaskBase {
public:
    virtual ~PublishTaskBase() = default;
};

//! The frames of an image sequence published into the asset of its proxy, on a gateway storage.
class PublishFrameSequenceTask : public PublishTaskBase {
public:
    //! Empties every field (movie id -1).
    void clear();
    QString assetId;
    QString formatId;
    QString versionId;
    QString proxyFileId;
    QString fileSetId;
    QString title;
    QString storageId;
    QString baseDirectory;
    QString collectionId;
    QString copyDestinationFolder;
    QString directoryPath;
    bool framesAlreadyOnStorage = false;
    bool failed = false;
    int movieId = -1;
};

//! One call of `Mirelo::publishFile` or of the agent's `UploadFileToCollection`, as recorded
//! until publishing lands.
struct PublishEntryCall {
    QString kind;
    unsigned int movieId = 0;
    QString title;
    QString localFilePath;
    QString baseDirectory;
    QString collectionId;
    QString storageId;
    bool deleteLocalFileWhenDone = false;
    std::shared_ptr<PublishFrameSequenceTask> frameSequenceTask;
};

//! The service's desktop-agent uploader. Until publishing is built: made on first use, it
//! records the files handed to it and no reply reaches it.
class MireloAgentUploader {
public:
    static MireloAgentUploader* instance;
    static MireloAgentUploader* Get();
    //! The agent answered its last status poll.
    bool agentRunning = false;
    void UploadFileToCollection(unsigned movieIndex, QString& filePath, QString& collectionId,
                                QString& storageId);
};

//! "Mirelo Agent Not Running": retry through the agent or the embedded uploader (the choice
//! stored in "mireloPreferredUploader"), or cancel.
class MireloAgentNotRunningDialog : public QDialog {
public:
    explicit MireloAgentNotRunningDialog(QWidget* parent);
    void on_pushButton_Retry_clicked();
    void on_pushButton_Cancel_clicked();
};

//! The asset-service client, one per process (`MireloInstance`). Every request goes through the
//! request queue (`MireloTask`) and is answered by one of the reply handlers below, which share
//! one signature (`MireloReplyHandler`). Parts still stand-ins: comments, approvals, the share
//! list, notifications and browsing record their calls (`standInCalls`, `sessionCalls`) and
//! answer from what tests put in the fields named beside them.
class Mirelo : public QObject {
    Q_OBJECT
public:
    Mirelo();
    ~Mirelo() override;

    //! A share view: a share sign-in token is held, or a signed-in user opened a share.
    bool InShareSession() const {
        return !shareAuthToken.empty() || (!authToken.empty() && !shareId.empty());
    }
    //! Signed in: a session token is held.
    bool LoggedIn() const { return !authToken.empty(); }
    //! A share opened from a link is viewed without signing in.
    bool ViewingShareWithoutSignIn() const { return !shareAuthToken.empty() && !LoggedIn(); }
    //! A signed-in user is visiting a share.
    bool VisitingShareSignedIn() const { return LoggedIn() && InShareSession(); }
    //! In a share view the share's permissions answer, else the signed-in user's roles;
    //! signed out, comments are the user's own to write, and versions are not shown.
    bool canWriteSegments() const;
    bool canCreateSegments() const;
    bool canViewVersions() const;

    // --- The service's addresses and the common error path ---
    //! The service's API address for a path: the session's base address (a share link's) or the
    //! preference "mireloBaseUrl", one trailing slash dropped, then the path.
    QString GetUrl(QString path) const;
    //! Shows a reply's error in the browser's status line while "mireloShowErrorCodes" is on;
    //! frees the heap-text blind data either way.
    void handleMireloError(QString& replyText, void* blindData, int status);
    //! An id that may go into an API path: 1 to 128 letters, digits, "_" or "-".
    static bool IsSafePathId(const QString& id);
    //! The id percent-encoded for a path; empty when it is not a safe id.
    static QString PathId(const QString& id);

    // --- Sign-in and session ---
    void Login();
    void LoginResponse(QString& replyText, void* blindData, int status,
                       MireloReplyHeaders& headers);
    void DomainLogin(QString& token, QString& domainId);
    void LoginViaBrowser();
    void checkLoginViaBrowser(int attempt);
    void checkLoginViaBrowserResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders& headers);
    void setupSystemDomainForWebLoggedInUserResponse(QString& replyText, void* blindData,
                                                     int status, MireloReplyHeaders& headers);
    void tryAutoLogin();
    void autoLoginResponse(QString& replyText, void* blindData, int status,
                           MireloReplyHeaders& headers);
    void autoLoginFailed();
    void WriteMireloCredentialsToSecureStore();
    void checkAndRefreshAuthToken();
    void refreshTokenResponse(QString& replyText, void* blindData, int status,
                              MireloReplyHeaders& headers);
    std::string GetLoginPassword();
    void SetLoginPassword(const std::string& password);
    void addPostLoginTask(MireloPostLoginTask& task);
    void runPostLoginTasksOffline();
    //! The steps after a sign-in (also recorded as "PostLogin").
    void PostLogin();
    //! Drops the session's data (also recorded as "Reset").
    void Reset();
    //! Signs out (also recorded as "LogOut").
    void LogOut();

    // --- Storages and mount points ---
    void setupStorageListAndRunPostLoginTasks(int page);
    void setupStorageListAndRunPostLoginTasksResponse(QString& replyText, void* blindData,
                                                      int status, MireloReplyHeaders& headers);
    void setupStorageComplete();
    MireloStorage* getStorage(const QString& storageId);
    //! The account knows the storage and it is a gateway storage (method "FILE"), whose files
    //! a session peer reads from its own mount point.
    bool isGatewayStorage(const std::string& storageId) {
        const MireloStorage* storage = getStorage(QString::fromStdString(storageId));
        return storage && "FILE" == storage->method;
    }
    void addMireloStorage(const QString& storageId, const QString& method, int kind);
    QString getLocalMountPoint(const MireloStorage* storage) const;
    void addLocalMountPoint(const QString& storageId, const QString& mountPoint);
    void removeLocalMountPoint(const QString& storageId);
    QString getUserSelectedStorage(const QString& assetId) const;
    void addUserSelectedStorage(const QString& assetId, const QString& storageId);

    // --- Live updates ---
    void subscribeToAssetChangesInMirelo(const QString& assetId);
    void subscribeToPlaylistChangesInMirelo(const QString& playlistId);
    void unSubscribeToAssetChangesInMirelo();
    void unSubscribeToPlaylistChangesInMirelo();
    void resetAssetChangesInMireloSocket();
    void resetPlaylistChangesInMireloSocket();
    void resetWebSocketClients();
    void storeUsedRequestId(const QString& requestId);
    bool hasUsedRequestId(const QString& requestId) const;
    void processWebsocketAssetMessage(const QString& text);
    void processWebsocketPlaylistMessage(const QString& text);
    //! Removes the note, its drawings from the store and, in a sync session, from the session.
    void removeNote(DisplayStoreEntryNote* note);
    //! Appends each object, its "version" set, to the note's asset-service drawings.
    void copyNotePrimitivesIntoNote(DisplayStoreEntryNote* note, QJsonArray& objects, int version);

    // --- Custom actions ---
    void checkCustomActions();
    void checkCustomActionsResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    void setupAddAssetToKorvalaAction();
    void setupAddCollectionToKorvalaAction();
    void setupAddAssetToKorvalaActionResponse(QString& replyText, void* blindData, int status,
                                              MireloReplyHeaders& headers);
    void setupAddCollectionToKorvalaActionResponse(QString& replyText, void* blindData, int status,
                                                   MireloReplyHeaders& headers);

    // --- The user, roles and system settings (mireloaccount.cpp) ---
    void setupCurrentUser();
    void setupCurrentUserResponse(QString& replyText, void* blindData, int status,
                                  MireloReplyHeaders& headers);
    void setupCurrentUserRoles();
    void setupCurrentUserRolesResponse(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders& headers);
    void setupCurrentSystem();
    void setupCurrentSystemResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    //! The watermark's first line: the date and time now and/or the client's address.
    void setupWaterMarkString();

    // --- Collections, listings and searches (mirelocollections.cpp) ---
    //! Lists the root collections (empty id) or the collection's sub-collections, and makes
    //! the collection the browser's current one.
    void setupCollectionList(const QString& collectionId, const QString& name, int browser);
    void setupCollectionListResponse(QString& replyText, void* blindData, int status,
                                     MireloReplyHeaders& headers);
    void setupCollectionAncestors(const QString& collectionId, const QString& name, int browser);
    void setupCollectionAncestorsResponse(QString& replyText, void* blindData, int status,
                                          MireloReplyHeaders& headers);
    //! One page of the root listing (empty id) or of browser 0's current collection.
    void setupAssetList(const QString& collectionId, int page);
    void setupAssetListResponse(QString& replyText, void* blindData, int status,
                                MireloReplyHeaders& headers);
    void searchRootAssets(int page);
    //! Scope 1 searches browser 0's current collection when there is one, else everywhere.
    void searchAssets(const QString& text, int scope, int page);
    //! Search bodies, members in the service's order.
    QString getJsonStringForAllSearch(const QString& query) const;
    QString getJsonStringForCollectionSearch(const QString& query,
                                             const QString& collectionId) const;
    QString getJsonStringForRootSearch() const;
    //! The node of the browser's tree with the id (the root for an empty id); null when none.
    MireloCollection* getCollection(const QString& collectionId, int browser);
    MireloCollection* getCollectionRecurse(MireloCollection& node, const QString& collectionId);
    QString getCollectionName(const QString& collectionId, int browser);
    static bool collectionExistsInCollectionList(const std::vector<MireloCollection>& list,
                                                 const QString& collectionId);
    void ResetActiveCollections(int browser);
    //! Resolves a path of collection titles ("A/B/C") to the last one's id; `done` gets the
    //! id and an empty text, or an empty id and the error. A path without titles answers at
    //! once with both empty.
    void resolveCollectionPath(
        const QString& path,
        std::function<void(const QString& collectionId, const QString& errorText)> done);
    void collectionResolveFetch(void* context);
    void collectionResolveResponse(QString& replyText, void* blindData, int status,
                                   MireloReplyHeaders& headers);

    // --- Subtitles and transcriptions of the current item's version (mirelosubtitles.cpp) ---
    //! Page 1 empties `subtitles` and lists the transcriptions too; each track's text follows.
    void getSubtitlesTranscriptionsForAssetVersion(const QString& assetId, const QString& versionId,
                                                   int page);
    void getTranscriptionsForAssetVersionResponse(QString& replyText, void* blindData, int status,
                                                  MireloReplyHeaders& headers);
    void getSubtitlesForAssetVersionResponse(QString& replyText, void* blindData, int status,
                                             MireloReplyHeaders& headers);
    //! Type 2 a transcription (by id), 1 closed captions, else subtitles (by language).
    void getLanguageTranscriptionOrSubtitleTextForAssetVersion(const QString& assetId,
                                                               const QString& versionId,
                                                               const QString& id,
                                                               const QString& language, int type);
    void getLanguageTranscriptionOrSubtitleTextForAssetVersionResponse(QString& replyText,
                                                                       void* blindData, int status,
                                                                       MireloReplyHeaders& headers);
    //! The asset and version whose tracks `subtitles` holds.
    QString subtitlesAssetId;
    QString subtitlesVersionId;

    // --- Publishing (mirelopublishentry.cpp until publishing lands) ---
    //! Publishes a local file as a new asset, then the sequence's frames into it when a
    //! frame-sequence task is given; returns at once.
    void publishFile(unsigned int movieId, QString& title, QString& localFilePath,
                     QString& baseDirectory, QString& collectionId, QString& storageId,
                     bool deleteLocalFileWhenDone,
                     std::shared_ptr<PublishFrameSequenceTask> frameSequenceTask);
    std::vector<PublishEntryCall> publishEntryCalls;

    // --- Stand-ins for the parts still to build, each recorded in `standInCalls` ---
    void getNotifications();
    void setupAllUsersAndNotifications(int page);
    void downloadFallbackProxy(int movieIndex);
    void setupPlaylistResponseShare(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    std::vector<QString> standInCalls;
    //! A collection seen through a share link, listed and loaded as the share group.
    void setupCollectionShareContent(QString& collectionId, QString& title) {
        standInCalls.push_back("setupCollectionShareContent " + collectionId + " " + title);
    }

    // --- Share links (`mirelosharelinks.cpp`) ---
    //! Opens a share link by its form: a portfolio in the web browser, a magic link (its
    //! cached token or a validation), a short "/u/" link through its redirect, else the
    //! link's own "object_id", "hash" and "object_type".
    void openShareLink(QString& url, QString& password, bool magicLink);
    //! Signs in to a share; the password goes only in the request body.
    void ShareLogin(QString& url, QString& hash, QString& objectType, QString& objectId,
                    QString& password);
    //! A reply asking for the share's password asks the user again through the sign-in
    //! window; the share view itself is still to build (recorded in `standInCalls`).
    void ShareLoginResponse(QString& replyText, void* blindData, int status,
                            MireloReplyHeaders& headers);
    void validateMagicLinkResponse(QString& replyText, void* blindData, int status,
                                   MireloReplyHeaders& headers);
    void shareLinkSystemResponse(QString& replyText, void* blindData, int status,
                                 MireloReplyHeaders& headers);

    // --- Clock and timers, replaced by tests ---
    //! Seconds since the epoch.
    std::function<qint64()> clock;
    //! Runs `call` after `ms` milliseconds on the GUI thread.
    std::function<void(int ms, std::function<void()> call)> schedule;
    qint64 now() const;
    void later(int ms, std::function<void()> call);

    // --- Session and share state ---
    std::string shareAuthToken;
    std::string sessionBaseUrl;
    //! The web address of the open share.
    QString shareUrl;
    bool shareWithoutUrl = false;
    WaterMark waterMark;
    std::map<QString, QString> shareUsers;
    int approvalRequestStatus = 0;
    std::string appId;
    std::string authToken;
    qint64 authTokenTime = 0;
    qint64 notificationsReadTime = 0;
    //! The token of the chosen system domain; empty until one is chosen.
    QString domainChoiceToken;
    //! The sign-in answered with several domains and the domain dialog waits for a choice.
    bool domainChoicePending = false;
    QString userId;
    //! First and last name joined by a space.
    QString userDisplayName;
    std::string userPhotoUrl;
    std::string shareId;
    //! "assets", "playlists" or "collections".
    std::string sharedObjectType;
    QString systemDomainId;
    //! The value of the share sign-in's reply header naming the sync cluster.
    QString syncCluster;
    QString browserLoginId;
    QString sessionUuid;
    int offlineMediaChoice = 0;
    bool syncAllowed = true;
    bool shareAllowSync = true;
    bool shareAllowComments = false;
    bool shareAllowViewVersions = false;
    bool shareShowExistingComments = false;
    bool shareAllowApprovingComments = false;
    bool showExistingComments = false;
    bool shareOpenStarted = false;
    QString clientIpAddress;
    //! The roles of the signed-in user ("can_write_approval_request", ...).
    QSet<QString> userRoles;
    bool hasUserRole(const QString& role) const;
    //! The "X-Request-Id" of the last 15 requests sent, oldest first.
    QStringList usedRequestIds;

    // --- Loaded data and browsing state (browser 0 the asset browser, 1 the collection
    // picker) ---
    MireloCollection collectionTrees[2];
    QString currentCollectionName[2];
    QString currentCollectionPath[2] = {"/", "/"};
    QString currentCollectionId[2];
    MireloAsset addedAsset;
    std::vector<MireloAsset> assetList;
    int assetListPage = 0;
    int assetListPages = 0;
    bool collectionSortAscending = true;
    bool assetSortAscending = true;
    std::vector<MireloStorage> storages;
    std::map<QString, QString> localMountPoints;
    std::map<QString, QString> userSelectedStorages;
    std::vector<MireloShare> shares;
    std::vector<MireloPostLoginTask> postLoginTasks;
    std::vector<MireloNotification> notifications;
    std::map<QString, MireloUser> notificationUsers;
    std::map<QString, MagicLinkShareToken> magicLinkTokens;
    std::vector<MireloPosterStorage> posterStorages;
    std::vector<MireloPreviewNote> previewNotes;
    //! The tracks of the asset version last read; empty until versions are read.
    std::vector<SubtitleTranscription> subtitles;
    MireloSocketClient* assetSocketClient = nullptr;
    MireloSocketClient* playlistSocketClient = nullptr;
    QThreadPool publishPool;

    std::vector<std::string> sessionCalls;

    // --- Comments (stand-in) ---
    //! Deletes the comment on the service; `answered` gets an empty text on success, else the
    //! error. Does not wait.
    void deleteNote(QString& assetId, QString& segmentId,
                    std::function<void(const QString& error)> answered = {});
    //! Asks for a comment's drawings; on the answer the comment drawings of the item go and
    //! the segment's drawings are drawn on the frame with the to-save flag given.
    void getSegmentForAssetVersion(QString& assetId, QString& segmentId, unsigned int movieId,
                                   int frame, int duration, bool toSave);
    //! Creates or updates the service comment of the note; recorded for now.
    void publishOrUpdateNote(MireloPreviewNote& preview, DisplayStoreEntryNote* note);
    std::vector<std::pair<QString, QString>> deletedNotes;
    std::vector<std::pair<QString, QString>> requestedSegments;
    QString deleteNoteError;
    std::map<QString, QJsonArray> segmentDrawings;
    //! The user must confirm who they are before annotating a share.
    bool identityConfirmationRequired = false;
    QString userFullName;
    std::vector<MireloPreviewNote> published;

    // --- What the review sync reads (stand-in) ---
    std::map<QString, QString> knownUsers;
    QString contextType;
    MireloAsset& getAssetForAssetId(QString& assetId);
    MireloAsset& getAssetForPlaylistVersion(QString& itemId);
    //! Until loading is built: makes the playlist item holding the asset and version current
    //! at the frame (-1 none); a call for an item not in the playlist is only recorded.
    void addAssetTokorvala(QString& assetId, QString& versionId, int fileIndex, bool flag,
                           int frame);
    struct AssetRequest {
        QString assetId;
        QString versionId;
        int fileIndex = 0;
        int frame = -1;
    };
    std::vector<AssetRequest> assetRequests;
    void locateLocalMovie(unsigned int itemId, const std::string& assetId, int fileIndex) {
        static_cast<void>(fileIndex);
        locateRequests.emplace_back(itemId, assetId);
    }
    std::vector<std::pair<unsigned int, std::string>> locateRequests;

    // --- The user's shares (stand-in) ---
    void setUpShares(int page) { shareRequests.push_back(page); }
    std::vector<MireloShare*> getShareList(const QString& search, int filter);
    std::vector<int> shareRequests;

    // --- Approvals and the share bar (stand-in) ---
    bool showApprovalForShare() const;
    bool shareReplyUrlEmpty = false;
    std::vector<QString> shareUserEmails;
    int lastApprovalStatusHttpCode = 200;
    void updateApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                const std::string& versionId, int code,
                                std::function<void(const QString& error)> answered = {});
    void createApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                const std::string& versionId, bool reject,
                                std::function<void(const QString& error)> answered = {});
    QString approvalError;
    std::vector<std::string> approvalCalls;
    QString shareLinkText;
    MireloShare& getShare(QString id);
    int getNumberUnReadNotifications() const;
    void setNotificationsAsRead();
    int notificationsMarkedRead = 0;

public slots:
    // The cloud upload queue's signals; publishing answers its own jobs here.
    void uploadStarted(const QString& filePath, const QString& method, void* userData);
    void uploadProgress(qint64 bytesSent, qint64 bytesTotal, void* userData);
    void uploadFinished(void* userData);
    void uploadFailed(const QString& errorMessage, void* userData);
    void uploadCancelled(void* userData);
    void s3uploadIdReady(const QString& uploadId, qint64 fileSize, void* userData);
    void b2CancelNeeded(const QString& uploadFileId, void* userData);
    void b2FinishNeeded(const QString& uploadFileId, const QStringList& sha1List, void* userData);
    void b2PartUploadUrlNeeded(int partNumber, const QString& uploadFileId, void* userData);
    void b2StartNeeded(const QString& filePath, qint64 fileSize, bool multi, void* userData);

private:
    void prepareSignIn();
    void openMagicLink(QString link);
    void openShortShareLink(QString link, QString& password);
    void queue(const QString& path, int method, MireloReplyHandler handler,
               void* blindData = nullptr, const QString& body = QString(),
               const QString& tempToken = QString());
};

//! Reads an asset's originals (with the role "web_can_download_original"; one per file set)
//! and proxies into its files; originals take the first non-zero proxy frame rate.
void setupFiles(MireloAsset& asset, const QJsonObject& json);
//! The proxies alone.
void setupProxyFiles(MireloAsset& asset, const QJsonObject& json);
//! The asset's "formats" entry with the id; empty when none.
QJsonObject getFormatObject(const QJsonObject& json, const QString& formatId);
bool fileSetInFileList(const std::vector<MireloFile>& files, const QString& fileSetId);
//! The first closed file of the kind on a cloud storage; -1 when none.
int GetFileIndexForCloud(const MireloAsset& asset, int kind);
//! The first closed original on the preferred gateway storage; -1 when none.
int GetFileIndexForPreferredNSG(const MireloAsset& asset, int kind);
//! The index of the file to load for an asset (`versionType` 0 originals first, else proxies
//! first); -1 when none can be loaded.
int GetDefaultFileToAddFromAsset(MireloAsset& asset, int versionType);
//! "audio", "video", "image", "pdf"; any other type only while "mireloShowAllTypes" is on.
bool IsFileTypeSupported(const QString& mediaType);
//! The name's extension is one the player opens.
bool HasAllowedExtension(const QString& name);
//! Redraws the browser in use.
void UpdateMireloUI();
//! Collections in title order, letter case ignored.
bool mireloCollectionSorter(const MireloCollection& a, const MireloCollection& b);

//! The asset-service client, created on first use.
Mirelo* MireloInstance();

//! Test only: drops the instance.
void ResetMireloForTests();
