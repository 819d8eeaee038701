#pragma once

#include "app/core/magiclinksharetoken.h"
#include "app/media/watermark.h"
#include "app/mirelo/mirelopublish.h"
#include "app/mirelo/mirelotask.h"

#include <optional>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DisplayStoreEntryBase;
class DisplayStoreEntryNote;
class MireloSocketClient;
class QNetworkAccessManager;
class QNetworkReply;
class Movie;

//! One share of the signed-in user, as the side panel's share list shows it.
struct MireloShare {
    QString id;
    //! "title", else "object_title".
    QString title;
    //! The share's link.
    QString url;
    QString objectType;
    QString objectId;
    QString objectTitle;
    QString personalUrl;
    //! The shared object's keyframe, from the thumbnail searches; empty until found.
    QString thumbnailUrl;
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
    //! UTC; invalid when the listing gave none.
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
    QString messageLong;
    QString messageShort;
    QDateTime dateCreated;
    //! Empty while unread.
    QString status;
    QString eventType;
    QString objectId;
    QString objectType;
    QString subObjectId;
    QString subObjectType;
    //! "share_user_id", else "sender_id".
    QString userId;
    //! The context's "url"; `objectType` is then "url" and `objectId` the address.
    QString url;
    QString shareUserEmail;
    QString contextType;
    //! The context's "asset_title" for an "assets" notification, else its "title".
    QString title;
};

//! The asset-service client, one per process (`MireloInstance`). Every request goes through the
//! request queue (`MireloTask`) and is answered by one of the reply handlers below, which share
//! one signature (`MireloReplyHandler`). The session's steps are recorded for tests
//! (`sessionCalls`).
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
    //! Where a list the person asked for is shown, so its failure is told there.
    enum class ListPlace { Browser, Shares, Notifications, Comments };
    //! A reply that is not what its handler reads (a transfer that failed, status 0, among
    //! them): written to the log and the request log with its request and its reason, and told
    //! where its list is; what the user sees stays.
    void handleUnreadableReply(int status, ListPlace place = ListPlace::Browser);
    //! A new request of the list: the failure told of the last one goes.
    void clearListFailure(ListPlace place);
    //! A request the person started failed with an error status: told where its list is, with
    //! the reason the request log has; frees the heap-text blind data.
    void reportRequestFailure(QString& replyText, void* blindData, int status, ListPlace place);
    //! "Error, code " and the status, a line break, then why: the failed transfer's reason as
    //! the request log has it, else the service's text of an error status, else "unexpected
    //! reply".
    static QString failureText(int status, const QString& replyText);
    //! The asset browser starts a navigation (another collection, page or search), or joins
    //! the one under way: what it showed before is kept until the navigation's list has come.
    //! Returns the navigation's run.
    int beginBrowse();
    //! A request of the navigation `run` failed: the kept collection, path and list come back
    //! (once), the failure is told on the browser; false for a reply of an earlier navigation.
    bool failBrowse(int run, QString& replyText, void* blindData, int status, bool unreadable);
    //! A collection reply of the navigation `run` (-1: none) that failed or came too late is
    //! dealt with here (its blind data freed): true when the caller has nothing left to do.
    bool collectionReplyEnds(int run, QString& replyText, void* blindData, int status);
    //! An id that may go into an API path: 1 to 128 letters, digits, "_" or "-".
    static bool IsSafePathId(const QString& id);
    //! The id percent-encoded for a path; empty when it is not a safe id.
    static QString PathId(const QString& id);

    // --- Sign-in and session ---
    void Login();
    //! A password or domain sign-in still waiting for its reply.
    bool SignInPending();
    //! Ends a password or domain sign-in still waiting: its reply handler runs at once with the
    //! reason "cancelled".
    void CancelSignIn();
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
    //! `run`: the asset browser's navigation it belongs to (-1: none).
    void setupCollectionAncestors(const QString& collectionId, const QString& name, int browser,
                                  int run = -1);
    //! The asset browser's path shown again (banner, side panel, browser window).
    void showBrowsePath();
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
    //! Each child's path made from its parent's, down the subtree.
    static void repathChildren(MireloCollection& node);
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

    // --- Notifications: the user directory, then the notifications (mirelonotifications.cpp) ---
    void getNotifications();
    void setupAllUsersAndNotifications(int page);

    //! A reply handler for test programs: records "STATUS BLINDTEXT" in `recordedReplies`.
    void recordReply(QString& replyText, void* blindData, int status, MireloReplyHeaders& headers);
    std::vector<QString> recordedReplies;

    // --- Share links, share sign-in, shared content, review sync (`mirelosharelinks.cpp`) ---
    //! Opens a share link by its form: a portfolio in the web browser, a magic link (its
    //! cached token or a validation), a short "/u/" link through its redirect, else the
    //! link's own "object_id", "hash" and "object_type". `fromOutside` signs out first, once a
    //! signed-in user has agreed to it; a refusal opens nothing.
    void openShareLink(QString& url, QString& password, bool fromOutside);
    //! The address has the scheme, host and port of "mireloBaseUrl" (default ports filled in).
    static bool IsServiceOrigin(const QString& url);
    //! Who the signed-in user is, as the sign-in named them (the user name, else the account's
    //! display name).
    QString signedInName() const;
    //! The "share_id" inside a magic link's hash (three dot-separated parts, the middle one
    //! base64url JSON); empty when none.
    static QString GetShareIdFromHash(QString& hash);
    //! Signs in to a share; the session's "app_id" and "token" go only to "mireloBaseUrl".
    void ShareLogin(QString& url, QString& hash, QString& objectType, QString& objectId,
                    QString& password);
    void ShareLoginResponse(QString& replyText, void* blindData, int status,
                            MireloReplyHeaders& headers);
    void ValidateMagicLinkResponse(QString& replyText, void* blindData, int status,
                                   MireloReplyHeaders& headers);
    void ValidateTokenForMagicLinkShareResponse(QString& replyText, void* blindData, int status,
                                                MireloReplyHeaders& headers);
    void CheckForMagicLinksResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    void RestMagicLinkResponse(QString& replyText, void* blindData, int status,
                               MireloReplyHeaders& headers);
    //! Takes the share sign-in's token (and, signed out, its roles and ids), then opens it.
    void SetupRolesAndShareObject(QJsonObject& reply, QString& objectType, QString& shareId,
                                  QString& objectId, QString& shareLinkUrl);
    //! Enters the share and starts the chain of its object type.
    void ShareSetupObject(QString& objectType, QString& shareId, QString& objectId,
                          QString& shareLinkUrl);
    void setupAssetResponseShare(QString& replyText, void* blindData, int status,
                                 MireloReplyHeaders& headers);
    void setupPlaylistResponseShare(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    void setupPlaylistResponse(QString& replyText, void* blindData, int status,
                               MireloReplyHeaders& headers);
    void setupPlaylistItemsResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    void setupCollectionShareResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders& headers);
    void setupCollectionShareContent(QString& collectionId, QString& title);
    void setupCollectionShareContentResponse(QString& replyText, void* blindData, int status,
                                             MireloReplyHeaders& headers);
    void setupCollectionWaterMarkResponse(QString& replyText, void* blindData, int status,
                                          MireloReplyHeaders& headers);
    //! Connects the review sync to the open share's session, not joining it. The cluster is
    //! the one these reply headers name, else the one the share's own reply named.
    void connectToSyncServer(MireloReplyHeaders& replyHeaders);
    //! The value of the header named exactly "x-mirelo-cluster" (byte for byte; the last of
    //! several), read up to its first zero byte; none without such a header.
    static std::optional<QString> clusterHeader(const MireloReplyHeaders& replyHeaders);
    //! The transfer time-out of a short link's fetch (tests shorten it).
    int shortLinkTimeoutMs = 30000;

    // --- Publishing a local file as a new asset (mirelopublish.cpp) and an image sequence's
    // frames into it (mireloframesequencepublish.cpp) ---
    //! Starts the publish and returns at once; the item's transfer fields show its progress.
    void publishFile(unsigned int movieId, const QString& title, const QString& localFilePath,
                     const QString& baseDirectory, const QString& collectionId,
                     const QString& storageId, bool deleteLocalFileWhenDone,
                     std::shared_ptr<PublishFrameSequenceTask> frameSequenceTask = {});
    void publishFilePostMd5(const QString& filePath, const QString& checksum, quint64 context);
    void publishFileResponse(QString& replyText, void* blindData, int status,
                             MireloReplyHeaders& headers);
    void publishIndexCollectionResponse(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders& headers);
    void publishFileCreateFormatResponse(QString& replyText, void* blindData, int status,
                                         MireloReplyHeaders& headers);
    void publishFileCreateFileSetResponse(QString& replyText, void* blindData, int status,
                                          MireloReplyHeaders& headers);
    void publishFileRegisterPublishedFileResponse(QString& replyText, void* blindData, int status,
                                                  MireloReplyHeaders& headers);
    //! Where every upload leg ends: 200 or 201 closes the file record.
    void publishFilePutFileResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    void publishFinaliseFilePutFileResponse(QString& replyText, void* blindData, int status,
                                            MireloReplyHeaders& headers);
    void publishFileFinaliseKeyFrameTaskResponse(QString& replyText, void* blindData, int status,
                                                 MireloReplyHeaders& headers);
    void publishedFileDownloadUrlResponse(QString& replyText, void* blindData, int status,
                                          MireloReplyHeaders& headers);
    //! Ends a file publish with the text on its item.
    void publishFileError(const QString& text, PublishFileTask* task);
    //! Ends a publish of either kind (or none) with the text on the item.
    void publishError(const QString& text, PublishTaskBase* task, unsigned int movieId);
    //! The resumable session of a publish's storage is open (tag 0) or could not be opened.
    void uploadFileToMireloComplete(const QString& sessionUrl, void* jobContext, int tag);
    void uploadFileToMireloError(void* jobContext, int tag);
    void s3MultiPartCompletionUrlTaskResponse(QString& replyText, void* blindData, int status,
                                              MireloReplyHeaders& headers);
    void s3MultiPartUrlTaskResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    void b2StartNeededMultPartTaskResponse(QString& replyText, void* blindData, int status,
                                           MireloReplyHeaders& headers);
    void b2StartNeededSinglePartTaskResponse(QString& replyText, void* blindData, int status,
                                             MireloReplyHeaders& headers);
    void b2PartUploadUrlNeededResponse(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders& headers);
    void b2FinishNeededResponse(QString& replyText, void* blindData, int status,
                                MireloReplyHeaders& headers);
    void publishFrameSequenceToAsset(std::shared_ptr<PublishFrameSequenceTask> task);
    //! The stage's item and task, while the item exists and the stage has not failed.
    bool decodePublishBlindData(unsigned int& movieId,
                                std::shared_ptr<PublishFrameSequenceTask>& task, quint64 context);
    void registerPublishedFile(const QString& path, const QString& checksum, quint64 context);
    //! A frame is at the gateway (`copied`), or its copy left no file of its size there.
    void finaliseFileCopy(const QString& path, quint64 context, bool copied = true);
    void createFormatResponse(QString& replyText, void* blindData, int status,
                              MireloReplyHeaders& headers);
    void createFileSetResponse(QString& replyText, void* blindData, int status,
                               MireloReplyHeaders& headers);
    void registerPublishedFileResponse(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders& headers);
    void getDownloadUrlResponse(QString& replyText, void* blindData, int status,
                                MireloReplyHeaders& headers);
    //! The running file publishes and sequence stages by number.
    std::map<quint64, std::unique_ptr<PublishFileTask>> fileTasks;
    std::map<quint64, std::unique_ptr<PublishSequenceContext>> sequenceContexts;
    quint64 nextPublishId = 1;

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
    //! The sync cluster of the share's review sync, put into its URL.
    QString syncCluster;
    //! The cluster the open share's own reply (the playlist share's) named, if it named one.
    std::optional<QString> shareReplyCluster;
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
    //! What the asset browser showed before the navigation under way (its collection, path
    //! and list): a navigation that fails puts it back, so path and list stay together.
    struct BrowseState {
        QString id;
        QString name;
        QString path;
        std::vector<MireloAsset> assets;
        int page = 0;
        int pages = 0;
    };
    std::optional<BrowseState> browseBefore;
    //! The navigation the asset browser's replies belong to; a reply of an earlier one (or of
    //! one that failed) changes nothing.
    int browseRun = 0;
    //! The share the share's replies belong to: counted up as a share opens and as it is left;
    //! a reply of an earlier one (a share just left) changes nothing.
    int shareRun = 0;
    //! `context` with the share it belongs to.
    QJsonObject shareContext(QJsonObject context) const;
    //! Whether the reply belongs to the share held; the blind data of one that does not is
    //! freed (and set to null).
    bool replyOfHeldShare(void*& blindData);
    bool collectionSortAscending = true;
    bool assetSortAscending = true;
    std::vector<MireloStorage> storages;
    std::map<QString, QString> localMountPoints;
    std::map<QString, QString> userSelectedStorages;
    std::vector<MireloShare> shares;
    //! The pages of a share listing still being read.
    std::vector<MireloShare> sharesArriving;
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

    // --- Comments (mirelocomments.cpp) ---
    //! One page of the asset's comments (99 a page, every version); the last page refreshes
    //! the comment views and asks for the drawings of the comments that have one.
    void getNotesForAsset(const QString& assetId, const QString& versionId, unsigned int movieId,
                          int page);
    void getNotesForAssetResponse(QString& replyText, void* blindData, int status,
                                  MireloReplyHeaders& headers);
    void getSegmentForNoteResponse(QString& replyText, void* blindData, int status,
                                   MireloReplyHeaders& headers);
    //! Asks for a comment's drawings; on the answer the item's drawings go and the segment's
    //! drawings are drawn on the frame with the to-save flag given.
    void getSegmentForAssetVersion(QString& assetId, QString& segmentId, unsigned int movieId,
                                   int frame, int duration, bool toSave);
    void getSegmentForAssetVersionResponse(QString& replyText, void* blindData, int status,
                                           MireloReplyHeaders& headers);
    //! Creates (POST) or updates (PATCH) the service comment of the note.
    void publishOrUpdateNote(MireloPreviewNote& preview, DisplayStoreEntryNote* note);
    void publishOrUpdateNoteResponse(QString& replyText, void* blindData, int status,
                                     MireloReplyHeaders& headers);
    //! Deletes the comment on the service; `answered` gets an empty text once the service
    //! accepted, else the error. Does not wait.
    void deleteNote(QString& assetId, QString& segmentId,
                    std::function<void(const QString& error)> answered = {});
    void deleteNoteResponse(QString& replyText, void* blindData, int status,
                            MireloReplyHeaders& headers);
    //! The milliseconds from the asset's start of a frame of the item (a PDF's page index; a
    //! sub-clip's start added), and back; nullopt for a time no frame number holds.
    static qint64 millisecondsForFrame(const Movie& movie, int frame, float fps);
    static std::optional<std::pair<int, int>>
    frameAndDurationForMilliseconds(const Movie& movie, double startMs, double endMs);
    //! The user must confirm who they are before annotating a share.
    bool identityConfirmationRequired = false;
    //! A link from outside (the URL handler) opened a share as the link's guest: the start-up's
    //! automatic sign-in leaves that share be.
    bool shareLinkFromOutside = false;
    //! The start-up sign-in ran: later version checks (Help > Check For Updates) start none.
    bool autoLoginTried = false;
    QString userFullName;

    // --- Note export and keyframes (mirelopublishnotes.cpp) ---
    //! Publishes the notes (with a poster frame for each saved frame outside a share) behind
    //! the busy dialog; one box tells the outcome once every reply is in.
    void exportNotesToMirelo(std::vector<MireloPreviewNote> notes);
    bool publishNotesAndFrames();
    bool publishNotes();
    void publishNoteTasksResponse(QString& replyText, void* blindData, int status,
                                  MireloReplyHeaders& headers);
    void setupDefaultPosterStorageId(int page);
    void setupDefaultPosterStorageIdResponse(QString& replyText, void* blindData, int status,
                                             MireloReplyHeaders& headers);
    bool currentPosterStorageSettingsValid();
    void useDefaultPosterStorageSettings();
    void createKeyFrameTaskResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    void putKeyFrameTaskResponse(QString& replyText, void* blindData, int status,
                                 MireloReplyHeaders& headers);
    void finaliseKeyFrameTaskResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders& headers);
    //! A keyframe chain that has not ended after this long fails.
    int keyframeTimeoutMs = 60000;
    //! Per pending note: 0 waiting, 1 accepted, 2 refused (its reply or its poster).
    std::vector<int> publishOutcome;
    std::vector<int> keyframeOutcome;
    int exportRun = 0;

    // --- What the review sync reads (stand-in) ---
    std::map<QString, QString> knownUsers;
    QString contextType;
    MireloAsset& getAssetForAssetId(QString& assetId);
    MireloAsset& getAssetForPlaylistVersion(QString& itemId);

    // --- Adding assets to the playlist (mireloadd.cpp) ---
    //! Starts the add chain: the asset, its version's originals and proxies, the file to load
    //! and its signed URL, then the versions. False (nothing sent) for an id refused in a path.
    bool addAssetTokorvala(const QString& assetId, const QString& versionId, int fileIndex,
                           bool promptForMissingMountPoint, int frameIndex);
    void setupAssetAndAddTokorvalaResponse(QString& replyText, void* blindData, int status,
                                           MireloReplyHeaders& headers);
    void setupOriginalFilesAndAddTokorvalaResponse(QString& replyText, void* blindData, int status,
                                                   MireloReplyHeaders& headers);
    void setupProxiesAndAddTokorvalaResponse(QString& replyText, void* blindData, int status,
                                             MireloReplyHeaders& headers);
    //! Adds the asset's file as the current item (the other asset items go, unless
    //! `collectionAdd`: a collection's items stay side by side) and asks for its signed URL;
    //! `locateMovieIndex` (not MovieIndex_Invalid) gives an existing item the URL instead.
    bool addFileTokorvala(MireloAsset& asset, int fileIndex, bool promptForMissingMountPoint,
                          unsigned int locateMovieIndex, int frameIndex,
                          bool collectionAdd = false);
    void addFileTokorvalaResponse(QString& replyText, void* blindData, int status,
                                  MireloReplyHeaders& headers);
    //! The asset's versions on the current item, then an item per live version's proxy.
    void setupVersionsResponse(QString& replyText, void* blindData, int status,
                               MireloReplyHeaders& headers);
    void getVersionUrlResponse(QString& replyText, void* blindData, int status,
                               MireloReplyHeaders& headers);
    //! Unlisted assets being added, by id: each add keeps its own record.
    std::map<QString, MireloAsset> addedAssets;

    // --- Version changes (mireloadd.cpp) ---
    //! The version on screen while another version of its asset replaces it (the item
    //! `versionChangeItem`): kept until that item's media opens, shown again in its place when
    //! its file cannot be opened (not a movie), with a message in the viewer.
    std::unique_ptr<Movie> shownBeforeVersionChange;
    unsigned int versionChangeItem = 0xFFFFFFFFU; // MovieIndex_Invalid
    //! Items whose adds wait for their file's address, and those of them whose version could
    //! not be shown (the version shown before came back): their replies change nothing.
    std::set<unsigned int> addsAwaitingAddress;
    std::set<unsigned int> undoneVersionChanges;
    //! Called before `replacement` takes the current item's place.
    void keepShownVersion(const MireloAsset& asset, unsigned int replacement);
    //! The media of `movieId` opened (`opened`) or its file could not be opened.
    void versionChangeLoaded(unsigned int movieId, bool opened);

    // --- Gateway originals (mirelogateway.cpp) ---
    bool addLocalFileTokorvala(MireloAsset& asset, int fileIndex, MireloStorage* storage,
                               bool promptForMissingMountPoint, unsigned int locateMovieIndex,
                               int frameIndex, bool collectionAdd = false);
    void setupProxyForAddLocalFileTokorvalaResponse(QString& replyText, void* blindData, int status,
                                                    MireloReplyHeaders& headers);
    void addLocalFileTokorvalaResponse(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders& headers);
    //! The file's path under the mount point; empty when the service's folder or name is
    //! absolute, holds "..", or the path would leave the mount point.
    static QString localPathForGatewayFile(const QString& mountPoint, const MireloFile& file);

    // --- Signed-URL refresh and missing media (mirelorefresh.cpp) ---
    void refreshUrlForMovie(const QString& assetId, unsigned int itemId);
    void refreshUrlForMovieResponsePt1(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders& headers);
    void refreshUrlForMovieResponsePt2(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders& headers);
    //! Media for an item that has none: signed in, the asset is added again; signed out, a
    //! sign-in or the proxy.
    void locateLocalMovie(unsigned int itemId, const QString& assetId);
    void locateLocalMovie(unsigned int itemId, const std::string& assetId, int) {
        locateLocalMovie(itemId, QString::fromStdString(assetId));
    }
    //! The item's proxy account becomes its download account, and the download is queued.
    void downloadFallbackProxy(unsigned int itemId);

    // --- Collections as playlist groups, notes after an agent upload
    // (mirelocollectionadd.cpp) ---
    void setupAndAddOrUpdateCollectionTokorvala(const QString& collectionId, bool fromUserEvent);
    void setupCollectionResponse(QString& replyText, void* blindData, int status,
                                 MireloReplyHeaders& headers);
    void addCollectionTokorvalaResponse(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders& headers);
    void setupNotesForAgentUpload(unsigned int itemId, const QString& assetId);
    void setupNotesForAgentUploadResponse(QString& replyText, void* blindData, int status,
                                          MireloReplyHeaders& headers);

    // --- The user's shares (`mireloshares.cpp`) ---
    //! One page of the listing (page 1 starts a new list); needs "can_read_shares".
    void setUpShares(int page);
    void setUpSharesResponse(QString& replyText, void* blindData, int status,
                             MireloReplyHeaders& headers);
    //! Searches the keyframes of the shared assets and collections.
    void setupShareThumbnails(int page);
    void setupSharesThumbnailsResponse(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders& headers);
    //! Lists the shared playlists 50 at a time for their keyframes.
    void setupPlaylistThumbnails(int page);
    void setupPlaylistThumbnailsResponse(QString& replyText, void* blindData, int status,
                                         MireloReplyHeaders& headers);
    //! The shares whose title holds `search` (letter case ignored): mode 0 all, mode 1 those
    //! not expired, any other none.
    std::vector<MireloShare*> getShareList(const QString& search, int filter);

    // --- Approvals (mireloapprovals.cpp) ---
    bool showApprovalForShare() const;
    bool shareReplyUrlEmpty = false;
    std::vector<QString> shareUserEmails;
    void setUpApprovalForAssetAndVersion(unsigned int movieId, const QString& assetId,
                                         const QString& versionId);
    void setUpApprovalForAssetAndVersionResponse(QString& replyText, void* blindData, int status,
                                                 MireloReplyHeaders& headers);
    //! Sets (codes 0, 1) or withdraws (2 the request, 3 and 4 the user's answer) the approval,
    //! then reads it again; `answered` gets an empty text once accepted, else the error.
    void updateApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                const std::string& versionId, int code,
                                std::function<void(const QString& error)> answered = {});
    void updateApprovalForAssetResponse(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders& headers);
    //! Creates the approval request with the user's answer, then sets and reads it.
    void createApprovalForAsset(unsigned int movieId, const std::string& assetId,
                                const std::string& versionId, bool reject,
                                std::function<void(const QString& error)> answered = {});
    void createApprovalForAssetCreateRequestResponse(QString& replyText, void* blindData,
                                                     int status, MireloReplyHeaders& headers);
    QString shareLinkText;
    //! The share with the id; an empty record when none.
    MireloShare& getShare(QString id);

    // --- Notifications (mirelonotifications.cpp) ---
    void setupAllUsersAndNotificationsResponse(QString& replyText, void* blindData, int status,
                                               MireloReplyHeaders& headers);
    void getNotificationsResponse(QString& replyText, void* blindData, int status,
                                  MireloReplyHeaders& headers);
    void getNotificationUsersResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders& headers);
    //! The entries whose status is empty.
    int getNumberUnReadNotifications() const;
    void setNotificationsAsRead();
    void setNotificationsAsReadResponse(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders& headers);
    //! The first notification with the id, else an empty record.
    MireloNotification& getNotificationList(QString id);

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
    void openShortShareLink(QString link, QString password);
    void shortShareLinkAnswered(QNetworkReply* reply, QString link, QString password);
    void openShareLinkSignedOut(QString& link, QString& password);
    void requestNewMagicLink(QString& id, QString& email);
    //! After a magic link's share was refused: signs a guest out; a signed-in user keeps the
    //! session, without the share's token.
    void leaveRefusedMagicLink();
    void showSharedContent();
    void updateShareTrees(MireloCollection* node);
    void refreshShareList();
    QNetworkAccessManager* shortLinkManager = nullptr;
    //! The record an add works on: the listed asset, else the add's own; null when gone.
    MireloAsset* recordForAdd(const QString& assetId);
    void queueAssetFiles(const QJsonObject& context, bool originals);
    void queueVersions(const QString& assetId);
    void addPlaceholderItem(const MireloAsset& asset, int frameIndex);
    //! Callers' answers waiting for a reply, by the id their request carries.
    int keepAnswer(std::function<void(const QString& error)> answered);
    void answer(int answerId, const QString& error);
    std::map<int, std::function<void(const QString& error)>> pendingAnswers;
    int nextAnswerId = 0;
    void finishKeyframe(int run, int index, const QString& keyframeId);
    //! The replies that will never come (the network manager was replaced): their callers are
    //! answered and an export under way ends.
    void endPendingReplies();
    void finishExport();
    void queue(const QString& path, int method, MireloReplyHandler handler,
               void* blindData = nullptr, const QString& body = QString(),
               const QString& tempToken = QString());
    // Publishing's own steps.
    PublishFileTask* publishTaskFromBlind(void* blindData, QJsonObject* context = nullptr);
    PublishFileTask* publishTaskForJob(void* job);
    void dropPublishTask(PublishFileTask* task);
    void startPublishUpload(PublishFileTask* task, const QString& uploadUrl);
    void sendRawPublishPut(PublishFileTask* task, const QString& url, const QString& method,
                           bool resumableStart);
    void cancelPublishUpload(PublishFileTask* task);
    void switchItemToPublishedAsset(unsigned int movieId, const QString& signedUrl,
                                    const QString& assetId, const QString& fileId,
                                    const QString& storageId, const QString& versionId,
                                    bool alternateAccount);
    void endSequenceStage(quint64 context);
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
