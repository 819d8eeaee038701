#pragma once

#include "app/playlist/framecache.h"
#include "app/playlist/group.h"
#include "app/playlist/usernamepasswordrecord.h"
#include "app/shotgun/shotgunsequence.h"

#include <engine/core/Path.h>

class FolderReadAhead;
class ThumbnailWorkers;

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class FileTransferAccount;
class Movie;
class QTimer;
class TransferAuthPrompt;
struct OrvaneMetaData;

//! The Flow project and playlist of playlist items.
struct ShotgunPlayListAndProject {
    int projectId = -1;
    int playlistId = -1;
};

//! The owner of every media item of the run (`Movie` records, by id), of the playlist order,
//! the groups, the adds waiting for the sync session, the thumbnail queue, the frame cache and
//! the credentials typed during the run. Every thread takes the recursive lock (`Lock()` /
//! `UnLock()`) before it touches a `Movie`. Look-ups that find nothing answer the shared empty
//! record (`Movie::EmptyMovie()`, id -1), except `GetMoviePtr`, which answers null.
class PlaylistController : public QObject {
    Q_OBJECT

public:
    //! One request to put media into the playlist.
    struct AddMovieArgs {
        AddMovieArgs();
        explicit AddMovieArgs(const std::string& filePath);
        AddMovieArgs(const AddMovieArgs& other);
        AddMovieArgs(AddMovieArgs&& other) noexcept;
        AddMovieArgs& operator=(const AddMovieArgs& other);
        AddMovieArgs& operator=(AddMovieArgs&& other) noexcept;
        ~AddMovieArgs();

        std::string filePath;
        std::string audioFilePath;
        std::string name;
        std::string orvaneAssetVersionId;
        std::string orvaneListId;
        std::string orvaneReviewId;
        std::string orvaneUrl;
        std::string mireloAssetId;
        std::string mireloFileId;
        std::string mireloVersionId;
        std::string mireloCollectionId;
        std::string mireloStorageId;
        int mireloProxyWidth = 0;
        int mireloProxyHeight = 0;
        float mireloProxyPixelAspect = 1.0F;
        std::string mireloType;
        int mireloSubClipStartMilliSeconds = -1;
        int mireloSubClipEndMilliSeconds = -1;
        std::string extraText;
        std::string groupName;
        std::string hash;
        std::string longHash;
        std::shared_ptr<FileTransferAccount> fileTransferAccount;
        std::shared_ptr<FileTransferAccount> alternateFileTransferAccount;
        bool allowDuplicate = false;
        bool makeCurrent = false;
        bool pendingInSession = false;
        QJsonObject movieJson;
        int shotgunFirstFrame = -1;
        ShotgunSequence shotgunSequence;
        int shotgunVersionId = -1;
        int shotgunProjectId = -1;
        int shotgunPlaylistId = -1;
        std::string shotgunHostId;
        std::string addedByUserId;
        int maxNumberFileNameDigits = 9;
        float frameRate = -999999.0F;
        std::vector<unsigned int> sequenceMembers;
        int movieId = -1;
        int lastDisplayedFrame = -1;
        float fps = 0.0F;
    };

    PlaylistController();
    ~PlaylistController() override;

    // Lock.
    void Lock();
    void UnLock();
    std::recursive_mutex& GetMutex() { return mutex; }
    int GetLockCount() const { return lockCount.load(); }
    void UnloadCurrentMovie();

    // Movie list and playlist order.
    unsigned int NextValidMovie();
    void AddMovie(Movie* movie, bool addToPlaylist);
    //! Makes a record for the path under the next id and appends it to the list and the order.
    Movie* NewMovie(const std::string& path, const std::string& name = std::string());
    void RemoveMovieFromMovielist(unsigned int id);
    void RemoveMovieFromPlaylist(unsigned int id);
    void SetPlaylist(std::vector<unsigned int>& newOrder);
    void SetOriginalPlaylistOrder();
    void ValidatePlaylist();
    std::vector<unsigned int> GetPlaylistOrder();
    size_t GetNumberOfMovies();
    std::vector<unsigned int> GetMovieIds();

    // Access by id and position.
    Movie* GetMovie(unsigned int id);
    Movie* GetMoviePtr(unsigned int id);
    Movie* GetMoviePlaylistPosition(int position);
    bool MovieIndexIsValid(unsigned int id);
    bool MovieIndexInPlaylist(unsigned int id);
    bool NameInPlaylist(std::string& name);
    unsigned int GetPlayListPositionForMovieIndex(const unsigned int& id);
    unsigned int GetCurrentPlaylistPosition();

    // Look-ups by key.
    Movie* GetMovie(std::string& path);
    Movie* GetMovieFromSourceFilePath(std::string& path);
    Movie* GetMovieForGroupUUID(std::string& uuid);
    Movie* GetMovieForMireloAssetId(std::string id);
    Movie* GetMovieForMireloVersionId(std::string id);
    Movie* GetMovieForMireloAgentUploadId(std::string id);
    Movie* GetMovieForShotgunVersionId(int id);
    Movie* GetMovieForShotgunSequenceId(int id);
    unsigned int MovieForMireloAssetId(std::string& id);
    bool MovieExistForMireloAssetId(std::string& id);
    bool MovieExistForOrvaneAssetVersionId(std::string& id);
    bool MovieExistForShotgunVersion(int id);
    bool MovieExistForShotgunSequenceVersion(int id);
    bool HasMovieForShotgunVersionId(int id);
    bool HasMovieForShotgunSequenceId(int id);
    bool MovieDidExistForMireloAssetId(std::string& id);
    bool MovieDidExistForOrvaneAssetVersionId(std::string& id);
    bool MovieDidExistForShotgunVersion(int id);

    // Flow sequences and shots.
    ShotgunSequence* GetShotgunSequence(int sequenceId);
    ShotgunSequence* GetShotgunSequenceForShotId(int shotId);
    bool ShotgunShotInPlaylist(int sequenceId, int shotId);
    ShotgunShot* GetShotgunShotForShotId(int sequenceId, int shotId);
    std::vector<ShotgunPlayListAndProject> GetShotgunPlayLists();

    // Navigation, views and order.
    unsigned int GetNextMovieIndexInPlayList(unsigned int id, bool wrap);
    unsigned int GetPreviousMovieIndexInPlayList(unsigned int id, bool wrap);
    std::vector<unsigned int> GetPlaylist(QList<QString>& terms, bool hideServiceAssets);
    bool HasLocalFiles();
    std::vector<unsigned int> GetPlaylistWithFileTransfers();
    void SortOnName();
    void SortOnStatus();
    void ValidateOcioProfiles();

    // Identity and path checks of adds.
    AddMovieArgs* GetPendingMovie(std::string key);
    void RemovePendingMovie(std::string key);
    const std::vector<AddMovieArgs>& GetPendingMovies() const { return pendingMovies; }
    //! A request waiting for the session server's answer (a session file's sequence).
    void AddPendingMovie(const AddMovieArgs& args) { pendingMovies.push_back(args); }
    bool IsHashInPendingList(std::string& hash, std::string& longHash);
    bool IsHashAndFileInPlaylist(std::string& hash, std::string& longHash);
    bool HaveMovieForHash(std::string& hash, std::string& longHash);
    Movie* GetMovieForHash(std::string& hash, std::string& longHash);
    //! Follows a change of an item's short hash (`Movie::SetHash`) from `before`; nothing for a
    //! record the controller does not hold.
    void MovieHashChanged(Movie* movie, const std::string& before);
    void LogExistingMovieForConflict(Movie& movie);
    bool LocateMissingMoviesForHash(std::string& hash, std::string& longHash, std::string& filePath,
                                    bool skipTriedHashes);
    //! Searches again for every item without a file (after the location folders changed); the
    //! current item, when found, is opened. The number of items found.
    int LocateMissingMovies();
    static bool PathContainsFileSequenceTokens(std::string& path, std::string& resolvedPath);
    static std::string CheckForFileSequenceInPath(std::string& path);
    static bool pathsEqual(const vl::file::Path& a, const vl::file::Path& b);
    void ShowNoComponentsFoundMessage(std::string& fileName);

    // Groups.
    bool AddGroup(const QString& name);
    void AddGroup(const Group& group);
    void RemoveGroup(const QString& name);
    void RemoveAllGroups();
    bool RenameGroup(const QString& oldName, const QString& newName);
    void SetGroupOrder(std::vector<std::string> names);
    void SortGroups(bool ascending);
    Group* GetGroup(const QString& name);
    bool IsGroupValid(const QString& name);
    //! Whether the name is that of the group standing for the whole playlist.
    bool IsBuiltInGroup(const QString& name);
    std::vector<Group>* GetGroups();
    unsigned int GetNumberOfGroups();
    std::vector<std::string> GetGroupNames();
    void SetActiveGroup(QString& name);
    QString GetActiveGroup();
    QString GetNextGroupNameInPlaylist(const QString& name);
    QString GetPreviousGroupNameInPlaylist(const QString& name);
    bool IsMovieInGroup(QString& name, unsigned int id);
    bool AddMovieToGroup(QString& name, unsigned int id);
    bool RemoveMovieFromGroup(QString& name, unsigned int id);
    std::vector<QString> RemoveMovieFromAllGroups(unsigned int id);
    std::vector<QString> GetGroupsForMovie(unsigned int id);
    bool SetNewMovieListForGroup(const QString& name, const std::vector<unsigned int>& newList);
    bool UpdateMovieListOrderForGroup(const QString& name,
                                      const std::vector<unsigned int>& newOrder);
    std::vector<unsigned int> GetPlayListForGroup(QString& name, bool inPlaylistOnly);
    std::vector<unsigned int> GetPlayListForGroup(QString& name, QList<QString>& terms,
                                                  bool inPlaylistOnly);
    std::vector<int> GetPlayListPostionsForGroup(QString& name, bool inPlaylistOnly);

    // Adding media.
    int AddMovie(AddMovieArgs& args);
    void AddFolder(std::string folderPath, std::string groupName, bool& makeCurrent, int depth);
    //! The adds of `AddFolder(folderPath, groupName, makeCurrent, 0)`, the same files in the same
    //! order, with the folder tree walked on a worker: the files it finds are added in slices of
    //! at least one add and about `sliceMs`, the event loop turning between them. The first
    //! file found takes `makeCurrent`, which is cleared at the call. Adds that last over a
    //! second show a box with their progress, whose Cancel stops the walk and the adds left.
    //! `done` runs after the last add or a cancel (from the call itself when the walk found
    //! nothing at once), never after a quit, which ends the walk.
    void AddFolderInTurns(std::string folderPath, std::string groupName, bool& makeCurrent,
                          std::function<void()> done, int sliceMs = 10);
    //! One of a list of things to add in order: a folder (`folder` not empty), walked and
    //! added into the group `groupName` as by `AddFolderInTurns`, or anything else, done by
    //! `add` with the list's make-current flag.
    struct OrderedAdd {
        std::string folder;
        std::string groupName;
        std::function<void(bool& makeCurrent)> add;
    };
    //! Adds the list in order in turns of the event loop: the things after a folder wait for
    //! its walk and adds (or their cancel), so its files come before them, and the window
    //! answers while a tree is walked. The things between two folders are done in one turn,
    //! under the playlist's lock when `underLock` (never held while a folder's adds wait for
    //! their next turn). `makeCurrent` goes to the first add that takes it. `done` runs after
    //! the last (from the call itself when no folder made it wait), never after a quit.
    void AddInOrder(std::vector<OrderedAdd> adds, bool makeCurrent, bool underLock,
                    std::function<void()> done);
    //! How many lists given to `AddInOrder` have not ended yet.
    int OrderedAddsRunning() const { return orderedAddsRunning; }
    void AddMovieForShotgun(std::string& path, std::string& name, std::string& groupName,
                            int versionId, int projectId, int playlistId, int firstFrame);
    void AddMovieForOrvane(std::string& path, std::string& name, std::string& assetVersionId,
                           std::string& reviewId, std::string& listId, std::string& extraText,
                           bool makeActive, OrvaneMetaData& metaData);
    void AddLocalMovieForOrvane(std::string& componentId, std::string& assetVersionId,
                                std::string& reviewId, std::string& listId, std::string& resourceId,
                                std::string& shortName, bool makeActive);

    // Background work.
    void UpdateIntegrationFiles(bool);
    void UpdateAutoSaveTimer();
    QTimer* GetAutoSaveTimer() const { return autoSaveTimer; }
    QTimer* GetIntegrationTimer() const { return integrationTimer; }
    //! The 50 ms pass of the thumbnail queue (ThumbnailGenTimeOut) stops for good (tests run
    //! the passes themselves).
    void StopThumbnailTick();
    bool ThumbnailTickRuns() const { return thumbnailTickId != 0; }
    void AddThumbnailTask(unsigned int id);
    //! Queues the item's thumbnail before every other (the item just made current) and starts
    //! the queue at once.
    void AddThumbnailTaskFirst(unsigned int id);
    //! The items queued for a thumbnail, oldest first.
    std::vector<unsigned int> GetThumbnailTasks();
    bool RenderThumbnailForMovie(unsigned int id);
    FrameCache& GetFrameCache() { return frameCache; }
    //! Keeps the credentials for the account URL's scheme, host, port and user for this run.
    void AddPasswordAndUserNameToTempStore(const UserNamePasswordRecord& record, const QUrl& url);
    //! The credentials kept for the URL's scheme, host and port (and its user when it names
    //! one); false when there are none.
    bool GetPasswordAndUserNameFromTempStore(UserNamePasswordRecord& record, const QUrl& url);
    int AuthenticateDownloadTransfer(unsigned int movieId,
                                     std::shared_ptr<FileTransferAccount> account);
    int AuthenticateUploadTransfer(unsigned int movieId,
                                   std::shared_ptr<FileTransferAccount> account);
    int AuthenticateRemoveBrowser();
    void RelocateMovie(Movie& movie, std::string& url);

    // Switching and removing media.
    void ChangeToMovie(unsigned int id);
    void RemoveMovie(unsigned int id, bool refreshViews);
    //! Takes back items an unfinished action added: removed as by `RemoveMovie`, but with no
    //! record kept of them as removed (nothing the user removed), the groups then as given.
    void TakeBackMovies(const std::vector<unsigned int>& ids, const std::vector<Group>& groups);
    void ClearPlaylist();
    void RemoveAllMireloMovies();
    void ChangeToMovieAndRemoveOtherMireloMovies(unsigned int id);
    void DeleteMoviesForIntegrationsUpdate(std::vector<unsigned int> ids);
    void ResetEncryptionPermissions();
    const std::vector<Movie*>& GetRemovedMovies() const { return removedMovies; }
    //! Every item, in the order added; under the playlist's lock.
    const std::vector<Movie*>& GetMovies() const { return movies; }

    // Sequence items.
    void AddSeqeuenceFile(std::vector<unsigned int> members, std::string& name, bool makeCurrent,
                          ShotgunSequence* sequence);
    //! Gives the sequence item `id` a new name and member list (the members' handles as they
    //! stand): writes its timeline again, keeps its id, source path, comments and drawings,
    //! reloads it at its frame when it is current (else makes its thumbnail again), tells the
    //! product's own sync session and refreshes the playlist views. Members that give no video
    //! clip drop out. False, with nothing changed, for an id that is no sequence item, no
    //! members, or a timeline that cannot be written.
    bool UpdateSequence(unsigned int id, const std::string& name,
                        const std::vector<unsigned int>& members);

    // Integration refresh and relocation.
    //! Asks every service to renew the URLs of its items and to re-read the lists they came
    //! from; answers the number of requests it started (the answers arrive later).
    int UpdateIntegrationFilesNow();
    //! The text that reports a refresh pass of `requests` requests: it has been asked for,
    //! not done.
    static QString IntegrationRefreshRequestedText(int requests);
    void RelocateMireloMovie(std::string& assetId, std::string& url);
    void RelocateOrvaneMovie(std::string& assetVersionId, std::string& url);
    void RelocateShotgunMovie(int versionId, std::string& url);
    Movie* GetMovieOrvaneAssetVersion(std::string& assetVersionId);
    void CheckPlaylistForDeletedOrvaneItems(std::vector<std::string>& assetVersionIds,
                                            std::string& reviewId, std::string& listId);
    void CheckPlaylistForDeletedShotgunItems(std::vector<int>& versionIds, int playlistId);
    void CheckPlaylistForDeletedMireloItems(std::vector<std::string>& assetIds,
                                            std::string& collectionId);

    //! Refreshes the windows, panels and browsers that show the playlist, in their order.
    void RefreshPlaylistViews();

    static std::shared_ptr<PlaylistController> instance;

public slots:
    void ThumbnailGenTimeOut();
    void IntegrationTimeoutUpdate();
    void AutoSaveTimeout();

private:
    using CredentialKey = std::tuple<QString, QString, int, QString>;

    Movie* findMovie(unsigned int id);
    //! Hands queued thumbnails to the workers while one is free; see ThumbnailGenTimeOut.
    void startThumbnails();
    void scheduleThumbnailRefresh();
    template <typename Pred>
    Movie* firstMovie(Pred pred);
    //! Whether an item of the playlist order answers the predicate.
    template <typename Pred>
    bool anyInPlaylist(Pred pred);
    //! The first item whose text field holds the value; the shared empty record for an empty
    //! value or no match.
    Movie* firstMovieWithText(std::string Movie::*field, const std::string& value);
    //! Whether an item of the playlist, or one queued to be added, has the key (a field or a
    //! function of each record); false for an unset key (empty, or -1).
    template <typename Key, typename MovieKey, typename ArgsKey>
    bool heldOrPendingWith(const Key& key, MovieKey movieKey, ArgsKey argsKey);
    //! Whether an item removed in this run had the key.
    template <typename Key, typename MovieKey>
    bool removedWith(const Key& key, MovieKey movieKey);
    void sortPlaylist(bool byStatus);
    //! The list that next and previous step through for `id`; false with the answer set when
    //! the item is outside the active group.
    bool navigationList(unsigned int id, std::vector<unsigned int>& list, unsigned int& answer);
    //! The next (or previous) item of `id`'s list, wrapping at its end when asked.
    unsigned int stepInPlaylist(unsigned int id, bool wrap, bool forward);
    Group* findGroup(const QString& name);
    bool refusedForGroup(Group* group);
    //! The name of each group holding the item, once for each time it holds it; with `remove`
    //! the item leaves them.
    std::vector<QString> groupsHoldingMovie(unsigned int id, bool remove);
    void writeConflictLine(const char* format, ...);
    int authenticate(unsigned int movieId, std::shared_ptr<FileTransferAccount> account,
                     TransferAuthPrompt* prompt);
    bool applyStoredCredentials(const std::shared_ptr<FileTransferAccount>& account);

    FrameCache frameCache{20};
    std::recursive_mutex mutex;
    std::vector<Movie*> movies;
    //! The first item of each id in `movies`, which findMovie looks up.
    std::unordered_map<unsigned int, Movie*> moviesById;
    //! The items of `movies` by short hash (none for an empty one), each list in the order of
    //! `movies`, so an add's duplicate and locate tests cost the same in a long playlist. Kept
    //! by `AddMovie(Movie*, bool)`, `RemoveMovieFromMovielist` and `MovieHashChanged`.
    std::unordered_map<std::string, std::vector<Movie*>> moviesByHash;
    //! How many items `moviesByHash` holds: the others have no short hash.
    size_t hashedMovies = 0;
    //! Each item's place in `movies` as a number that only grows (`movies` is only appended
    //! to), which orders the lists of `moviesByHash`.
    std::unordered_map<const Movie*, unsigned long long> movieListOrder;
    unsigned long long nextMovieListOrder = 0;
    struct FolderAdds;
    struct OrderedAdds;
    int orderedAddsRunning = 0;
    void continueInOrder(const std::shared_ptr<OrderedAdds>& run);
    //! The file an add names, as read; below, `AddMovie`'s steps, run under the lock it holds.
    struct AddedFile;
    //! The add's path with its links and variables resolved, and the file's hashes.
    AddedFile resolveAddedFile(const AddMovieArgs& args);
    //! Whether the file is an item of the playlist or a pending add (told to the user, logged).
    bool refusedAsDuplicate(const AddMovieArgs& args, AddedFile& file);
    //! Whether a missing item of the file's hashes takes the file as its own instead of an add.
    bool foundAsMissing(AddedFile& file);
    //! Whether a sync session takes the add, which then waits in the pending adds.
    bool deferredToSession(const AddMovieArgs& args, const AddedFile& file);
    //! The record the add fills: the item the arguments name, else a new one.
    Movie* makeAddedMovie(AddMovieArgs& args, const AddedFile& file);
    //! The arguments' name, integration ids and source fields, copied to the record.
    void copyIntegrationFields(Movie& movie, AddMovieArgs& args);
    //! The record's default colour profile, its entry in the lists, and the current item's
    //! settings that apply to all.
    void enterAddedMovie(Movie& movie);
    //! The record's hashes and media: the file just read, else a search for it.
    void setAddedMedia(Movie& movie, AddedFile& file);
    //! The item loaded when it is to be current, offered to compare, downloaded, grouped.
    void showAddedMovie(Movie& movie, const AddMovieArgs& args);
    //! The windows and panels that show the playlist, and the file's folder as a location.
    void refreshAfterAdd(const AddedFile& file);
    void addFolderFile(const std::string& filePath, const std::string& groupName,
                       bool& makeCurrent);
    void addFolderSlice(std::shared_ptr<FolderAdds> adds);
    //! Shows the adds' progress box once they have lasted long enough, with what they did.
    void showFolderProgress(const std::shared_ptr<FolderAdds>& adds);
    void indexHash(Movie* movie);
    void unindexHash(Movie* movie, const std::string& hash);
    //! The items whose short hash is `hash`, in the order of `movies`.
    const std::vector<Movie*>& moviesWithHash(const std::string& hash);
    //! Whether an add of a file of this short hash needs the file's long hash before it
    //! returns: another item or a pending add has the short hash (the long hash tells them
    //! apart), or the sync session is told the add.
    bool longHashNeededNow(const std::string& hash);
    std::vector<unsigned int> playlist;
    std::vector<AddMovieArgs> pendingMovies;
    std::vector<Movie*> removedMovies;
    std::deque<unsigned int> thumbnailTasks;
    //! Items whose thumbnail a worker is rendering.
    std::set<unsigned int> thumbnailsInFlight;
    std::unique_ptr<ThumbnailWorkers> thumbnailWorkers;
    //! Reads ahead the files that follow an added one in its folder (made at the first add).
    std::unique_ptr<FolderReadAhead> folderReadAhead;
    bool thumbnailRefreshPending = false;
    QTimer* integrationTimer = nullptr;
    int thumbnailTickId = 0;
    QTimer* autoSaveTimer = nullptr;
    //! MD5 of the session text the last successful auto-save wrote.
    QByteArray lastAutoSaveDigest;
    //! The person was told that the auto-save folder refused the work (once a run).
    bool autoSaveFailureTold = false;
    std::atomic<int> lockCount{0};
    bool sortAscending = true;
    std::vector<Group> groups;
    QString activeGroup;
    std::map<CredentialKey, UserNamePasswordRecord> tempCredentials;
    //! The next id to hand out: ids only grow within a run, so a new item never takes the id
    //! (and with it the cached stills or annotations) of a removed one.
    unsigned int nextMovieId = 1;
};

//! The playlist controller, created on first use on the GUI thread.
PlaylistController* GetPlaylistController();

//! Holds the playlist controller's lock for a scope.
class PlaylistLock {
public:
    PlaylistLock() { GetPlaylistController()->Lock(); }
    ~PlaylistLock() { GetPlaylistController()->UnLock(); }
    PlaylistLock(const PlaylistLock&) = delete;
    PlaylistLock& operator=(const PlaylistLock&) = delete;
};

//! Test only: drops the playlist controller and its records.
void ResetPlaylistControllerForTests();
