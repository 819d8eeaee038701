#pragma once

// The Flow client: the one object that signs in to a Flow site, holds its endpoints, session
// and host id, and fills the lists the Flow windows read. Every request goes through the chain
// of shotguntaskbase.h; each reply comes back into one of the handlers below, on the GUI thread.

#include "app/shotgun/shotgunpreviewnote.h"
#include "app/shotgun/shotgunsequence.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QObject;
class ShotgunCreateRequest;
class ShotgunTaskBase;
class ShotgunUpdateRequest;

//! The data type of one custom search field, as read for one project.
struct ShotgunSchema {
    int projectId = -1;
    QString fieldName;
    QString dataType;
};

//! An add or refresh of one Flow playlist in flight.
struct ActivePlaylist {
    //! Time of day in whole seconds when the add or refresh started.
    std::int64_t requestTime = 0;
    int numVersionsFoundInPlaylist = 0;
    int numVersionsInPlaylist = 0;
    int numVersionsAddedWithPreferredPath = 0;
    //! "ID NAME" of each version none of the movie fields gave a media location for.
    std::vector<std::string> versionsWithoutPreferredPath;
};

//! What one refresh of a Flow playlist carries from page to page.
struct ShotgunUpdatePlayListBlindData {
    int projectId = -1;
    int playlistId = -1;
    int page = 1;
    //! Every version id the pages brought so far, in reply order.
    std::vector<int> foundVersionIds;
};

// The orders of the browsed lists: whether the first record goes before the second. Texts
// compare by their UTF-16 code units (capitals first, no locale).
bool SortSGVersionlistNameOrder(ShotgunVersion const& first, ShotgunVersion const& second);
bool SortSGVersionlistDateOrder(ShotgunVersion const& first, ShotgunVersion const& second);
bool SortSGVersionlistStatusOrder(ShotgunVersion const& first, ShotgunVersion const& second);
bool SortSGPlaylistNameOrder(ShotgunPlayList const& first, ShotgunPlayList const& second);
bool SortSGPlaylistDateOrder(ShotgunPlayList const& first, ShotgunPlayList const& second);
bool SortSGShotlist(ShotgunShot const& first, ShotgunShot const& second);

class Shotgun {
public:
    explicit Shotgun(QObject* parent = nullptr);

    //! The site address followed by "/api3/json": the endpoint of every request.
    QString apiUrl;
    QString uploadFileUrl;
    QString publishThumbnailUrl;
    //! Non-empty selects the token request by script key.
    QString scriptKey;
    //! Script name or user login.
    QString loginName;
    QString password;
    QString twoFactorCode;
    QString siteUrl;
    //! Non-empty exactly while signed in.
    QString sessionToken;
    QString hostId;
    int pendingSchemaRequests = 0;
    int pageCount = 1;
    int batchTasksDone = 0;
    std::vector<ShotgunTaskBase*> batchTasks;
    bool batchFailed = false;
    std::vector<ShotgunVersion> publishVersions;
    std::vector<ShotgunProject> projects;
    std::vector<ShotgunVersion> versions;
    std::vector<ShotgunPlayList> playlists;
    std::vector<ShotgunSequence> sequences;
    std::vector<ShotgunShot> shots;
    std::vector<ShotgunSchema> customSearchFields;
    std::vector<ShotgunSequence> pendingSequences;
    //! When each entry of `pendingSequences` was added (`clock`), in the same order.
    std::vector<double> pendingSequenceSince;
    std::map<std::string, std::string> statusDisplayValues;
    //! Flow playlist id to its add or refresh in flight.
    std::map<int, ActivePlaylist> activePlaylistsMap;
    int versionListSortOrder = 0;
    int playlistSortOrder = 0;

    //! Every person and group of the site, people first.
    static std::vector<ShotgunUser> allShotgunUsers;

    //! Draws the host id when "Randomise Flow Host Id" is on: 0 to 9998 (replaceable in tests).
    std::function<int()> randomHostNumber;
    //! Asks for the two-factor code; false when the user cancels (replaceable in tests).
    std::function<bool(QString& code)> askTwoFactorCode;
    //! Seconds since 1970 with the fraction: the age of playlist adds and refreshes and of
    //! pending sequences (replaceable in tests).
    std::function<double()> clock;

    bool HasSession() const { return !sessionToken.isEmpty(); }
    std::string GetShotgunHostId() const { return hostId.toStdString(); }

    // Signing in and out.
    void Login(QString& scriptName, QString& key, QString& site);
    void Login(QString& user, QString& userPassword, QString& site, QString& code);
    void LoginResponse(QString& reply, void* blindData);
    void RequestionSessionTokenFromServer();
    void RequestionSessionTokenFromServerResponse(QString& reply, void* blindData);
    void SetSessionIdFromBrowser(std::string sessionId);
    void SetSessionIdFromDesktopAppLogin(std::string& token, std::string& login, std::string& site);
    void SetupHostId();
    void SetupHostIdResponse(QString& reply, void* blindData);
    void LogoutOut();
    //! Takes over the Flow items of the signed-in site that another member (or nobody) owns,
    //! telling the sync session: how many; -1 while signed out.
    int TakeOwnershipOfFiles();
    //! Gives up this member's Flow items ("NO_OWNER"), telling the sync session.
    void RelinquishOwnershipOfFiles();

    // Site metadata.
    void SetupStatusList();
    void SetupStatusListResponse(QString& reply, void* blindData);
    std::string GetStatusDescription(std::string& code);
    void SetupSchemaForProject(int projectId);
    void SetupSchemaForProjectResponse(QString& reply, void* blindData);
    QString GetCustomSearchFieldType(int projectId, QString& fieldName);
    bool HasCustomSearchFieldType(int projectId, QString& fieldName);
    static std::vector<QString> SplitSearchString(QString& text);

    // People and groups.
    void SetupUserList(int page);
    void SetupUserListResponse(QString& reply, void* blindData);
    void SetupGroupUserList(int page);
    void SetupGroupUserListResponse(QString& reply, void* blindData);

    // Browsing, page by page ("shotgunEntitiesPerPage"; -1 reads every page, 200 at a time, into
    // one list). Each list's queries are numbered: a reply of an earlier one is dropped.
    void SetupProjectList(QString searchText, int page);
    void SetupProjectListResponse(QString& reply, void* blindData);
    void SetupPlayLists(int projectId, QString searchText, int page);
    void SetupPlayListsResponse(QString& reply, void* blindData);
    void SetUpSequences(int projectId, QString searchText, int page);
    void SetUpSequencesResponse(QString& reply, void* blindData);
    //! The shots of a sequence, then the versions of each shot.
    void SetupShotList(int projectId, int sequenceId, QString searchText, int page);
    void SetupShotListResponse(QString& reply, void* blindData);
    void SetupShotVersions(int projectId, int sequenceId, int shotId, int page);
    void SetupShotVersionsResponse(QString& reply, void* blindData);
    //! The versions with media of a project, of a playlist (which wins) or of a shot; `owner`
    //! (when set) narrows them to its versions but `excludedVersionId`.
    void SetupVersionList(int projectId, int playlistId, int shotId, QString searchText,
                          ShotgunEntity& owner, int excludedVersionId, int page);
    void SetupVersionListResponse(QString& reply, void* blindData);

    // One version read again with every display field, for the browser or for publishing;
    // then its notes and their attachments.
    void SetupVersion(int projectId, int versionId, bool forPublishing);
    void SetupVersionResponse(QString& reply, void* blindData);
    void UpdateVersion(ShotgunVersion& version);
    void UpdatePublishVersion(ShotgunVersion& version);
    void GetNotesForVersion(int versionId, bool forPublishing);
    void GetNotesForVersionResponse(QString& reply, void* blindData);
    void GetAttatchmentsForVersion(int versionId, int page, bool forPublishing);
    void GetAttatchmentsForVersionResponse(QString& reply, void* blindData);

    // Look-ups in the browsed lists: the first match, else a shared empty record (id -1).
    // The references point into the lists: copy the record at once.
    ShotgunVersion& GetVersion(int versionId);
    ShotgunVersion& GetPublishVersion(int versionId);
    ShotgunProject& GetProject(int projectId);
    ShotgunSequence& GetSequence(int sequenceId);
    ShotgunShot& GetShot(int shotId);
    ShotgunNote& GetNote(int noteId);
    ShotgunNote& GetPublishNote(int noteId);
    ShotGunAttachment& GetAttachment(int attachmentId);

    //! 0 by name, 1 newest first, 2 by status name; any other order leaves the list as it is.
    void SetVersionlistSortOrder(int order);
    void SortVersionList();
    //! 0 by name, 1 most recently updated first; any other order leaves the list as it is.
    void SetPlaylistSortOrder(int order);
    void SortPlaylist();

    //! A Flow time ("yyyy-MM-ddTHH:mm:ssZ", UTC) in local time as "dd/MM/yy HH:mm"; empty when
    //! it does not parse.
    static QString ParseTimeToDateTime(QString& flowTime);
    //! The same as "dd/MM/yy".
    static QString ParseTimeToDate(QString& flowTime);
    //! Appends the conditions "has an uploaded movie, MP4 or image, or a value in a custom
    //! search field" (for an "or" group).
    void SetupAttachmentConditionsForVersionRequest(std::vector<ShotgunCondition>& conditions,
                                                    int projectId);
    //! The frame an attachment's file belongs to from its name ("NAME.FRAME.EXT", frames
    //! counted from 1): zero-based, -1 when the name carries none.
    static int FrameFromAttachmentName(const QString& name);

    // Adding a Flow version to the session.
    //! Reads the version's media fields ("FIELD,FIELD", tried in order) and adds the first
    //! media location found to the playlist; shows "Adding version to Korvala...".
    void AddMovieToKorvala(int versionId, int playlistId, QString movieFields);
    void AddMovieToKorvalaResponse(QString& reply, void* blindData);
    //! Adds a Flow playlist's versions with media, page by page in the playlist's order, as
    //! one group; ignored while an add or refresh of that playlist is in flight.
    void AddVersionListToKorvala(int projectId, int playlistId, QString& groupName,
                                 QString movieFields, int page);
    void AddVersionListToKorvalaResponse(QString& reply, void* blindData);
    //! The "nothing found" line of "flow.txt" for a version no media field gave a location.
    void LogAddingVersionsAndPlaylists(int versionId, int playlistId, std::string& displayName,
                                       std::string& movieFields);
    //! The default media fields, the original upload first when "shotgunDownloadOriginalFile"
    //! is on.
    static QString GetShotgunUploadLoadedMovieField();
    //! The media fields every add uses: "shotgunCustomSearchField", else the default ones.
    static QString MovieFieldsForAdding();
    // Keeping Flow media current (shotgunmediarefresh.cpp).
    //! Reads a Flow playlist's versions again: the ones the session lacks (and the user did
    //! not remove) are added, the found list goes to the playlist's deleted-item check.
    //! Skipped while an add or refresh of the playlist younger than 120 s is in flight.
    void UpdatePlayList(int playlistId, int projectId);
    //! Sends the page the blind data names.
    void UpdatePlayListImpl(ShotgunUpdatePlayListBlindData* blindData);
    void UpdatePlayListResponse(QString& reply, void* blindData);
    //! Reads a version's media location again and re-points its items at it; custom fields
    //! that give none are tried again with the defaults.
    void UpdateMovieURL(int versionId, QString movieFields);
    void UpdateMovieURLResponse(QString& reply, void* blindData);

    //! Fits an image, centred, into width x height over black (transparent or opaque).
    static QImage ScaleImage(QImage& image, int width, int height, bool transparent);

    // Flow sequences in the session: a sequence item placed at once with a placeholder, each
    // shot's cut and newest version read and added, the item completed once every shot's movie
    // is there.
    //! With `first`, the sequence is registered and its item placed; always, the shot's cut.
    void SetupShotCutsAndAddToKorvala(int projectId, int sequenceId, int shotId, bool first);
    void SetupShotCutsAndAddToKorvalaResponse(QString& reply, void* blindData);
    //! The shot's versions, newest first; the newest is added (or found in the playlist).
    void SetupShotVersionsAndAddToKorvala(int projectId, int sequenceId, int shotId, int page);
    void SetupShotVersionsAndAddToKorvalaResponse(QString& reply, void* blindData);
    void AddPendingSequence(ShotgunSequence& sequence);
    ShotgunSequence& GetSequenceFromPendingSequenceList(int sequenceId);
    ShotgunShot& GetShotFromPendingSequenceList(int shotId);
    //! Whether a shot movie of a pending Flow sequence is still downloading.
    bool PendingSequenceIsDownloading(int sequenceId);
    //! Every shot has a version whose movie is read.
    bool CanUpdateSequenceInPlaylist(ShotgunSequence& sequence);
    //! Completes the first pending sequence whose movies are all there; run after each engine
    //! thumbnail and after each shot's version is known. A sequence waiting 10 minutes on a
    //! shot without cut, version or media (not on a download) is dropped, the shot named over
    //! the viewer; its item keeps the placeholder.
    void CheckPendingSequenceFiles();
    //! Gives the sequence item its members in cut order, each trimmed to its shot's cut.
    void UpdateSequenceInPlaylist(ShotgunSequence& sequence);
    //! A cut that leaves at least one frame.
    static bool IsShotCutValid(int trimIn, int trimOut, int totalFrames);

    //! The host id of a site without "analytics_site_id": the first 16 hexadecimal digits of
    //! the SHA-256 of its lower-case scheme, host and port.
    static QString DerivedHostId(const QString& site);

    // The note batch the publish dialog fills and starts (shotgunpublishentry.cpp): per note
    // the status change before its create, update or delete, all sent at once; the new images
    // of a note are uploaded and linked to it once it exists; one closing message at the end.
    void ClearBatchNotes();
    void UpdateStatusBatch(int versionId, QString& status);
    void CreateNoteBatch(int projectId, int versionId, int sequenceId, int playlistId,
                         QString& subject, QString& content,
                         std::vector<ShotGunAttachment> attachments,
                         std::vector<ShotgunUser> users);
    void UpdateNoteBatch(int projectId, int versionId, int sequenceId, int playlistId, int noteId,
                         QString& subject, QString& content,
                         std::vector<ShotGunAttachment> attachments,
                         std::vector<ShotgunUser> users);
    void DeleteNoteBatch(int noteId);
    //! Appends "addressings_to" with the ticked people and groups, when there are any.
    void AttatchUsersToCreateNote(std::vector<ShotgunUser>& users, ShotgunCreateRequest* request);
    void AttatchUsersToUpdateNote(std::vector<ShotgunUser>& users, ShotgunUpdateRequest* request);
    //! Sends every queued request, then shows "Exporting Notes to Flow" until the batch ends.
    void StartBatchNotes();
    //! Counts one finished request (a note with its uploads); the last ends the batch.
    void EndBatchTask(bool failed);
    void CreateOrUpdateNoteResponse(QString& reply, void* blindData);
    void EmptyBatchResponse(QString& reply, void* blindData);
    //! One image upload of a note ended (`serial` names the image).
    void CreateSendS3Response(QString& reply, void* blindData, std::int64_t serial, bool failed);
    //! Whether the batch holds at least one request.
    bool HasBatchNotes() const { return !batchTasks.empty(); }

private:
    //! A note's links: the version and its shot (or other owner), the sequence, the playlist.
    std::vector<ShotgunEntity> NoteLinks(int versionId, int sequenceId, int playlistId);
    //! The one builder of this client's reads: the return fields in order, the conditions in
    //! one "and" group, the sort (an empty field name sends none), the page.
    void startRead(const QString& entityType, std::vector<QString> fields,
                   std::vector<ShotgunCondition> conditions, ShotgunFieldNameSorter sorter,
                   int page, int perPage, void* blindData, ShotgunReplyHandler handler,
                   std::function<void(void*)> releaseBlindData = {});
    //! A read whose blind data is a heap record of its own type: released with the task when
    //! no reply ever reaches the handler.
    template <typename Blind>
    void startRead(const QString& entityType, std::vector<QString> fields,
                   std::vector<ShotgunCondition> conditions, ShotgunFieldNameSorter sorter,
                   int page, int perPage, Blind* blindData, ShotgunReplyHandler handler) {
        startRead(entityType, std::move(fields), std::move(conditions), std::move(sorter), page,
                  perPage, static_cast<void*>(blindData), handler,
                  [](void* data) { delete static_cast<Blind*>(data); });
    }
    //! The site check ("info") of the running sign-in; none to a plain "http" site.
    void startSiteCheck(ShotgunReplyHandler handler);
    //! `releaseBlindData` frees the blind data when no reply ever reaches the handler.
    void startSchemaRead(const QString& fieldName, int projectId, void* blindData,
                         ShotgunReplyHandler handler,
                         std::function<void(void*)> releaseBlindData = {});
    void setHostIdFrom(const QString& reply);
    //! A sign-in started while a token is held signs out first.
    void signOutBeforeSignIn();
    //! A browser or desktop-app token; none goes to a plain "http" site.
    void startTokenlessSignIn();
    void finishSignIn(bool success);

    //! Sign-ins are numbered; the replies of an earlier one are dropped.
    int signInNumber = 0;
    //! Schema batches are numbered likewise.
    int schemaBatchNumber = 0;
    //! The browsed lists whose queries are numbered.
    enum class BrowsedList { Projects, Playlists, Sequences, Shots, Versions, Count };
    struct ListQuery;
    void sendListQuery(ListQuery* query);
    //! Whether a reply answers the last query sent for its list.
    bool isCurrentQuery(const ListQuery* query) const;
    //! What a browsed list's page shares: a reply to another query is dropped and a failed one
    //! ends the browse; the first page empties the list (`empty`) and sets the page count (at
    //! least 1 with `atLeastOnePage`); `take` reads each entity; while the list is incomplete
    //! the next page is asked for. Answers the query once its last page is in, else null.
    std::unique_ptr<ListQuery> takeListPage(QString& reply, void* blindData,
                                            const std::function<void()>& empty,
                                            const std::function<void(const QJsonObject&)>& take,
                                            bool entitiesRequired = false,
                                            bool atLeastOnePage = false);
    int listQueryNumbers[static_cast<int>(BrowsedList::Count)] = {};

    //! A browser or desktop-app token waits for page 1 of the people to prove it.
    bool tokenUnproven = false;
};

//! The shared empty record of a type that a look-up finding nothing returns. It is made empty
//! again at every return, so what a caller wrote into it never reaches the next.
template <typename T>
T& ShotgunEmptyRecord() {
    static const T pristine;
    static T value = pristine;
    value = pristine;
    return value;
}

//! The Flow client, created on first use.
Shotgun* ShotgunInstance();

//! Test only: drops the instance and the requests in flight, so the next ShotgunInstance()
//! makes a new one.
void ResetShotgunForTests();
