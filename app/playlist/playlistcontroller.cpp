/*
 * Holds the playlist's items and answers look-ups, navigation, filtering and sorting on them. The
 * `movies` list owns the records, `playlist` gives the shown order by id, and the id and hash
 * indexes point at the same records, so adding or removing an item has to update them together. A
 * recursive mutex guards this state and lets locked methods call one another. The application core
 * reaches the controller through hooks that the constructor installs, and GetPlaylistController
 * creates the one instance on first use.
 */
#include "app/playlist/playlistcontroller.h"

#include "app/media/thumbnailworkers.h"

#include <engine/qt/Tick.h>

#include <QCoreApplication>

#include "app/core/applicationstate.h"
#include "app/core/folderreadahead.h"
#include "app/core/servicehooks.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontrollerprivate.h"
#include "app/playlist/playlistneighbours.h"
#include "app/colour/ociocontroller.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

std::shared_ptr<PlaylistController> PlaylistController::instance;

namespace {

unsigned int currentMovieId() {
    return GetMediaController()->currentMovieId;
}

//! Runs `use` on the playlist's item under the playlist's lock; false when there is none.
template <typename Use>
bool withPlaylistMovie(unsigned int id, Use use) {
    PlaylistController* playlist = GetPlaylistController();
    // The lock is held until `use` returns, so other threads that take it cannot change the record
    // meanwhile. `use` may call controller methods that lock again.
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMoviePtr(id);
    if (!movie) {
        return false;
    }
    use(*movie);
    return true;
}

//! The calls of the application core into the playlist.
void installServiceHooks() {
    // The hooks capture no controller pointer but ask for the instance when they run, so they
    // still work after the instance has been replaced.
    ServiceHooks& hooks = GetServiceHooks();
    hooks.clearPlaylist = [] { GetPlaylistController()->ClearPlaylist(); };
    hooks.checkForFileSequenceInPath = [](const std::string& path) {
        std::string text = path;
        return PlaylistController::CheckForFileSequenceInPath(text);
    };
    hooks.addMovie = [](const std::string& path, bool makeActive, int digits) {
        PlaylistController::AddMovieArgs args(path);
        args.makeCurrent = makeActive;
        args.maxNumberFileNameDigits = digits;
        GetPlaylistController()->AddMovie(args);
    };
    // The group name and the active flag are passed on by reference, so changes that AddFolder
    // makes to them reach the hook's caller.
    hooks.addFolder = [](const std::string& folder, std::string& groupName, bool& makeActive,
                         int depth) {
        GetPlaylistController()->AddFolder(folder, groupName, makeActive, depth);
    };
    hooks.addFolderInTurns = [](const std::string& folder, std::string& groupName, bool& makeActive,
                                std::function<void()> done) {
        GetPlaylistController()->AddFolderInTurns(folder, groupName, makeActive, std::move(done));
    };
    hooks.lockPlaylist = [] { GetPlaylistController()->Lock(); };
    hooks.unlockPlaylist = [] { GetPlaylistController()->UnLock(); };
    // Copies the strings out under the lock, so the caller keeps no pointer into the record. For
    // an unknown id both stay as they were.
    hooks.movieRecord = [](unsigned int id, std::string& filePath, std::string& hash) {
        return withPlaylistMovie(id, [&](Movie& movie) {
            filePath = movie.filePath;
            hash = movie.hash;
        });
    };
    hooks.setMovieLocalFile = [](unsigned int id, const std::string& path) {
        withPlaylistMovie(id, [&](Movie& movie) {
            std::string text = path;
            movie.SetLocalFilePathIfValid(text);
            movie.TakeHashesOfFileIfNone();
            // The status is cleared before the check so that the result for an earlier file does
            // not carry over to the new path.
            movie.encryptionStatus = 0;
            movie.CheckEncryptionStatus();
            movie.maxNumberFileNameDigits = 9;
        });
    };
    hooks.locateMissingMoviesForHash = [](std::string& hash, std::string& longHash,
                                          std::string& path, bool skipTriedHashes) {
        return GetPlaylistController()->LocateMissingMoviesForHash(hash, longHash, path,
                                                                   skipTriedHashes);
    };
    hooks.movieStatus = [](unsigned int id, bool& downloading, bool& hasLocalFile) {
        return withPlaylistMovie(id, [&](const Movie& movie) {
            downloading = movie.downloading;
            hasLocalFile = !movie.filePath.empty();
        });
    };
    hooks.notesPdfItems = [] {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        std::vector<NotesPdfItem> items;
        // Items come in playlist order, and ids without a record are passed over. The last field
        // is true when either of the two sequence lists has entries.
        for (const unsigned int id : playlist->GetPlaylistOrder()) {
            if (const Movie* movie = playlist->GetMoviePtr(id)) {
                items.push_back(
                    {id, QString::fromStdString(movie->name), movie->type, movie->audioOnly,
                     movie->fps,
                     !movie->sequenceMembers.empty() || !movie->sequenceMembersHashes.empty()});
            }
        }
        return items;
    };
}

} // namespace

PlaylistController::PlaylistController() {
    integrationTimer = new QTimer(this);
    connect(integrationTimer, &QTimer::timeout, this,
            &PlaylistController::IntegrationTimeoutUpdate);
    // The interval is in milliseconds, so the update runs every 30 seconds.
    integrationTimer->start(30000);
    // Every 50 ms on the GUI thread's tick: no wake-up of its own.
    thumbnailTickId = vl::qt::addTick([this] { ThumbnailGenTimeOut(); }, 50);
    // The thumbnail workers end with the event loop, while the windowing system their contexts
    // use still lives: the controller itself outlives the application object.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Passing `this` as the context ends the connection with the controller, so the lambda
        // cannot run on a destroyed one.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            thumbnailWorkers.reset();
            folderReadAhead.reset();
        });
    }
    // This stores the hooks without running any. `instance` is still unset while the constructor
    // runs, so calling GetPlaylistController() from here would start building a second controller.
    installServiceHooks();
}

void PlaylistController::StopThumbnailTick() {
    vl::qt::removeTick(thumbnailTickId);
    thumbnailTickId = 0;
}

PlaylistController::~PlaylistController() {
    qDebug() << "Killing PlaylistController with lockcount " << lockCount.load();
    // The thumbnail workers read the items: they end first.
    thumbnailWorkers.reset();
    folderReadAhead.reset();
    // Deleting a child timer also takes it off its parent's list, so the QObject destructor does
    // not delete it again.
    delete integrationTimer;
    StopThumbnailTick();
    delete autoSaveTimer;
    for (Movie* movie : movies) {
        delete movie;
    }
    // Both lists own their records, so a record must be in one of them at a time or it would be
    // deleted twice.
    for (Movie* movie : removedMovies) {
        delete movie;
    }
}

// The count changes while the mutex is held, after locking here and before unlocking in UnLock. It
// covers these two methods alone; the lock_guard uses elsewhere do not show in it.
void PlaylistController::Lock() {
    mutex.lock();
    ++lockCount;
}

void PlaylistController::UnLock() {
    --lockCount;
    mutex.unlock();
}

void PlaylistController::UnloadCurrentMovie() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    GetMediaController()->UnloadMedia(1);
}

// Movie list and playlist order.

unsigned int PlaylistController::NextValidMovie() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // AddMovie, the one way in, keeps it past every item's id (an item's id never changes).
    return nextMovieId;
}

// Takes ownership of the record and enters it in the list and its indexes. It takes no lock
// itself; NewMovie calls it with the mutex held.
void PlaylistController::AddMovie(Movie* movie, bool addToPlaylist) {
    movies.push_back(movie);
    // emplace leaves an existing entry alone, so with a repeated id the earlier record stays the
    // one found.
    moviesById.emplace(movie->id, movie);
    // The order number has to exist before indexHash runs, since that sorts items of the same hash
    // by it. A missing entry would read as 0 and put the item in front.
    movieListOrder[movie] = nextMovieListOrder++;
    indexHash(movie);
    // With nextMovieId at 5, adding id 7 moves it to 8 and adding id 3 leaves it. Ids from
    // MovieIndex_SeqPlaceholder up are reserved and do not move it.
    if (movie->id < MovieIndex_SeqPlaceholder && movie->id >= nextMovieId) {
        nextMovieId = movie->id + 1;
    }
    if (addToPlaylist) {
        playlist.push_back(movie->id);
    }
    playlistneighbours::refreshPlaylistPanel();
}

// Drawing the id and registering the item happen under one lock, so two threads cannot be given
// the same id.
Movie* PlaylistController::NewMovie(const std::string& path, const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Movie* movie = new Movie(NextValidMovie(), path, name);
    AddMovie(movie, true);
    return movie;
}

// Takes the item out of the indexes, then deletes it. Its id stays in `playlist`;
// RemoveMovieFromPlaylist or ValidatePlaylist takes it out there.
void PlaylistController::RemoveMovieFromMovielist(unsigned int id) {
    auto found = std::find_if(movies.begin(), movies.end(),
                              [id](const Movie* movie) { return movie->id == id; });
    if (found != movies.end()) {
        const auto indexed = moviesById.find(id);
        // With a repeated id the index may point at another record, and that entry has to stay.
        if (indexed != moviesById.end() && indexed->second == *found) {
            moviesById.erase(indexed);
        }
        // The hash index goes before the delete because it needs the record's hash and, like the
        // order map, stores its address.
        unindexHash(*found, (*found)->hash);
        movieListOrder.erase(*found);
        delete *found;
        movies.erase(found);
        // Another item of the same id, if any, is the one found from now on.
        const auto next = std::find_if(movies.begin(), movies.end(),
                                       [id](const Movie* movie) { return movie->id == id; });
        if (next != movies.end()) {
            moviesById.emplace(id, *next);
        }
    }
}

void PlaylistController::RemoveMovieFromPlaylist(unsigned int id) {
    playlist.erase(std::remove(playlist.begin(), playlist.end(), id), playlist.end());
    // Sequences in the playlist may contain the removed item as media, so they drop it too.
    for (const unsigned int other : playlist) {
        Movie* movie = findMovie(other);
        if (movie && movie->IsSequence()) {
            movie->RemoveMediaFromSequence(id);
        }
    }
}

// Puts the given ids first and appends those of the old playlist that they leave out, so a partial
// order loses no item: 1, 2, 3, 4 reordered by 3, 1 becomes 3, 1, 2, 4. Ids without a record are
// not filtered here; ValidatePlaylist does that.
void PlaylistController::SetPlaylist(std::vector<unsigned int>& newOrder) {
    std::vector<unsigned int> order = newOrder;
    for (const unsigned int id : playlist) {
        if (std::find(newOrder.begin(), newOrder.end(), id) == newOrder.end()) {
            order.push_back(id);
        }
    }
    playlist = std::move(order);
}

void PlaylistController::SetOriginalPlaylistOrder() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Rebuilt from the item list, so items that were added without a playlist entry appear as
    // well.
    playlist.clear();
    for (const Movie* movie : movies) {
        playlist.push_back(movie->id);
    }
}

void PlaylistController::ValidatePlaylist() {
    playlist.erase(std::remove_if(playlist.begin(), playlist.end(),
                                  [this](unsigned int id) { return !findMovie(id); }),
                   playlist.end());
}

std::vector<unsigned int> PlaylistController::GetPlaylistOrder() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Returns a copy, so the caller can walk it without holding the lock.
    return playlist;
}

size_t PlaylistController::GetNumberOfMovies() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return movies.size();
}

std::vector<unsigned int> PlaylistController::GetMovieIds() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<unsigned int> out;
    for (const Movie* movie : movies) {
        out.push_back(movie->id);
    }
    return out;
}

// Items by short hash.

void PlaylistController::indexHash(Movie* movie) {
    // Items without a hash stay out of the index; otherwise all of them would count as having the
    // same one.
    if (movie->hash.empty()) {
        return;
    }
    std::vector<Movie*>& same = moviesByHash[movie->hash];
    ++hashedMovies;
    const unsigned long long order = movieListOrder[movie];
    // An item appended to the list comes last; one whose hash changed finds its place.
    if (same.empty() || movieListOrder[same.back()] < order) {
        same.push_back(movie);
        return;
    }
    // With order numbers 2, 5 and 9 present, an item numbered 7 goes in front of the 9.
    const auto at = std::find_if(same.begin(), same.end(), [this, order](const Movie* other) {
        return movieListOrder[other] > order;
    });
    same.insert(at, movie);
}

// The hash is a separate argument because the record may already hold its new one when this runs.
void PlaylistController::unindexHash(Movie* movie, const std::string& hash) {
    const auto found = moviesByHash.find(hash);
    if (found == moviesByHash.end()) {
        return;
    }
    std::vector<Movie*>& same = found->second;
    const auto kept = std::remove(same.begin(), same.end(), movie);
    // Counts what was actually removed, so an item that was not indexed leaves hashedMovies
    // unchanged.
    hashedMovies -= static_cast<size_t>(same.end() - kept);
    same.erase(kept, same.end());
    // An emptied entry is erased, so a hash found in the index has at least one item.
    if (same.empty()) {
        moviesByHash.erase(found);
    }
}

// To be called after the record's hash has changed, with the old value in `before`: the item is
// taken out under that and entered under the current one.
void PlaylistController::MovieHashChanged(Movie* movie, const std::string& before) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // A record not yet in the list is left out, because AddMovie indexes it with the hash it has
    // by then. count() is used since operator[] would create an entry.
    if (!movieListOrder.count(movie)) {
        return;
    }
    unindexHash(movie, before);
    indexHash(movie);
}

// The result refers into the index and holds until the index changes, so the caller should keep
// the lock while using it. An unknown hash gives a shared empty list and adds no entry.
const std::vector<Movie*>& PlaylistController::moviesWithHash(const std::string& hash) {
    static const std::vector<Movie*> none;
    const auto found = moviesByHash.find(hash);
    return found == moviesByHash.end() ? none : found->second;
}

// Access by id and position.

Movie* PlaylistController::findMovie(unsigned int id) {
    const auto found = moviesById.find(id);
    return found != moviesById.end() ? found->second : nullptr;
}

template <typename Pred>
Movie* PlaylistController::firstMovie(Pred pred) {
    // Searches in list order, so the earliest of several matches wins. The lock ends on return, so
    // a caller that goes on using the record needs to hold the lock itself.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (Movie* movie : movies) {
        if (pred(*movie)) {
            return movie;
        }
    }
    return Movie::EmptyMovie();
}

// Answers the empty record for an unknown id, which callers can read without a check. GetMoviePtr
// answers null instead, for callers that have to tell the two cases apart.
Movie* PlaylistController::GetMovie(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Movie* movie = findMovie(id);
    return movie ? movie : Movie::EmptyMovie();
}

Movie* PlaylistController::GetMoviePtr(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return findMovie(id);
}

Movie* PlaylistController::GetMoviePlaylistPosition(int position) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Negative positions are tested first, because as an unsigned index they would become very
    // large.
    if (position < 0 || position >= static_cast<int>(playlist.size())) {
        return Movie::EmptyMovie();
    }
    return GetMovie(playlist[position]);
}

bool PlaylistController::MovieIndexIsValid(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return findMovie(id) != nullptr;
}

template <typename Pred>
bool PlaylistController::anyInPlaylist(Pred pred) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return std::any_of(playlist.begin(), playlist.end(), [&](unsigned int entry) {
        const Movie* movie = findMovie(entry);
        // An id left in the playlist without a record does not count as present.
        return movie && pred(*movie);
    });
}

bool PlaylistController::MovieIndexInPlaylist(unsigned int id) {
    return anyInPlaylist([id](const Movie& movie) { return movie.id == id; });
}

bool PlaylistController::NameInPlaylist(std::string& name) {
    return anyInPlaylist([&name](const Movie& movie) { return movie.name == name; });
}

unsigned int PlaylistController::GetPlayListPositionForMovieIndex(const unsigned int& id) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const auto found = std::find(playlist.begin(), playlist.end(), id);
    // A miss is reported as MovieIndex_Invalid, so the result has to be compared with it before it
    // is used as an index.
    return found == playlist.end() ? MovieIndex_Invalid
                                   : static_cast<unsigned int>(found - playlist.begin());
}

unsigned int PlaylistController::GetCurrentPlaylistPosition() {
    const unsigned int current = currentMovieId();
    const auto found = std::find(playlist.begin(), playlist.end(), current);
    return found == playlist.end() ? MovieIndex_Invalid
                                   : static_cast<unsigned int>(found - playlist.begin());
}

// Look-ups by key.

Movie* PlaylistController::firstMovieWithText(std::string Movie::*field, const std::string& value) {
    // Items that lack the key have an empty field, so searching for an empty value would answer an
    // unrelated item.
    if (value.empty()) {
        return Movie::EmptyMovie();
    }
    return firstMovie([field, &value](const Movie& movie) { return movie.*field == value; });
}

Movie* PlaylistController::GetMovie(std::string& path) {
    return firstMovie([&path](const Movie& movie) { return movie.filePath == path; });
}

Movie* PlaylistController::GetMovieFromSourceFilePath(std::string& path) {
    return firstMovie([&path](const Movie& movie) { return movie.sourceFilePath == path; });
}

Movie* PlaylistController::GetMovieForGroupUUID(std::string& uuid) {
    return firstMovieWithText(&Movie::groupUUID, uuid);
}

Movie* PlaylistController::GetMovieForMireloAssetId(std::string id) {
    return firstMovieWithText(&Movie::mireloAssetId, id);
}

Movie* PlaylistController::GetMovieForMireloVersionId(std::string id) {
    return firstMovieWithText(&Movie::mireloVersionId, id);
}

Movie* PlaylistController::GetMovieForMireloAgentUploadId(std::string id) {
    return firstMovieWithText(&Movie::mireloAgentUploadId, id);
}

Movie* PlaylistController::GetMovieForShotgunVersionId(int id) {
    // -1 marks items without a Flow id, so a search for it would match the first of those.
    if (-1 == id) {
        return Movie::EmptyMovie();
    }
    return firstMovie([id](const Movie& movie) { return movie.shotgunVersionId == id; });
}

Movie* PlaylistController::GetMovieForShotgunSequenceId(int id) {
    if (-1 == id) {
        return Movie::EmptyMovie();
    }
    return firstMovie([id](const Movie& movie) { return movie.shotgunSequence.id == id; });
}

// Answers the id and not the record, so nothing the caller keeps points into the list.
unsigned int PlaylistController::MovieForMireloAssetId(std::string& id) {
    if (id.empty()) {
        return MovieIndex_Invalid;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (const Movie* movie : movies) {
        if (movie->mireloAssetId == id) {
            return movie->id;
        }
    }
    return MovieIndex_Invalid;
}

namespace {

// A key that names nothing: an empty id, or -1 for Flow's numbers.
bool unsetKey(const std::string& key) {
    return key.empty();
}

bool unsetKey(int key) {
    return key == -1;
}

int shotgunSequenceOf(const Movie& movie) {
    return movie.shotgunSequence.id;
}

int shotgunSequenceOfArgs(const PlaylistController::AddMovieArgs& args) {
    return args.shotgunSequence.id;
}

} // namespace

template <typename Key, typename MovieKey, typename ArgsKey>
bool PlaylistController::heldOrPendingWith(const Key& key, MovieKey movieKey, ArgsKey argsKey) {
    // The unset value is shared by all items without this key, so it must not count as a match.
    if (unsetKey(key)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Additions still waiting count as held, so a caller that checks first does not ask for the
    // same item twice. std::invoke accepts member pointers as well as plain functions.
    return std::any_of(movies.begin(), movies.end(),
                       [&](const Movie* movie) { return std::invoke(movieKey, *movie) == key; }) ||
           std::any_of(pendingMovies.begin(), pendingMovies.end(),
                       [&](const AddMovieArgs& args) { return std::invoke(argsKey, args) == key; });
}

template <typename Key, typename MovieKey>
bool PlaylistController::removedWith(const Key& key, MovieKey movieKey) {
    if (unsetKey(key)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Looks at the items taken out of the playlist but still kept, which lets callers tell a
    // removed item from one that was not there.
    return std::any_of(removedMovies.begin(), removedMovies.end(),
                       [&](const Movie* movie) { return std::invoke(movieKey, *movie) == key; });
}

bool PlaylistController::MovieExistForMireloAssetId(std::string& id) {
    return heldOrPendingWith(id, &Movie::mireloAssetId, &AddMovieArgs::mireloAssetId);
}

bool PlaylistController::MovieExistForOrvaneAssetVersionId(std::string& id) {
    return heldOrPendingWith(id, &Movie::orvaneAssetVersionId, &AddMovieArgs::orvaneAssetVersionId);
}

bool PlaylistController::MovieExistForShotgunVersion(int id) {
    return HasMovieForShotgunVersionId(id);
}

bool PlaylistController::MovieExistForShotgunSequenceVersion(int id) {
    return HasMovieForShotgunSequenceId(id);
}

bool PlaylistController::HasMovieForShotgunVersionId(int id) {
    return heldOrPendingWith(id, &Movie::shotgunVersionId, &AddMovieArgs::shotgunVersionId);
}

bool PlaylistController::HasMovieForShotgunSequenceId(int id) {
    // The sequence id lies one level down in the record, out of reach of a single member pointer,
    // so two small functions read it.
    return heldOrPendingWith(id, shotgunSequenceOf, shotgunSequenceOfArgs);
}

bool PlaylistController::MovieDidExistForMireloAssetId(std::string& id) {
    return removedWith(id, &Movie::mireloAssetId);
}

bool PlaylistController::MovieDidExistForOrvaneAssetVersionId(std::string& id) {
    return removedWith(id, &Movie::orvaneAssetVersionId);
}

bool PlaylistController::MovieDidExistForShotgunVersion(int id) {
    return removedWith(id, &Movie::shotgunVersionId);
}

// Flow sequences and shots.

namespace {

ShotgunSequence* defaultSequence() {
    static ShotgunSequence sequence;
    // Reset on each call so that values written by an earlier caller do not show. The object is
    // shared, so the next miss also clears what an earlier caller still points at.
    sequence = ShotgunSequence();
    return &sequence;
}

ShotgunShot* defaultShot() {
    static ShotgunShot shot;
    shot = ShotgunShot();
    return &shot;
}

// The pointer leads into the sequence's own vector and ends with any change that moves the shots.
ShotgunShot* findShot(ShotgunSequence& sequence, int shotId) {
    for (ShotgunShot& shot : sequence.shots) {
        if (shot.id == shotId) {
            return &shot;
        }
    }
    return nullptr;
}

} // namespace

// Answers the sequence stored in the first item that has this id, so writing through the pointer
// changes that item alone and not others with the same sequence id.
ShotgunSequence* PlaylistController::GetShotgunSequence(int sequenceId) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (sequenceId != -1) {
        for (Movie* movie : movies) {
            if (movie->shotgunSequence.id == sequenceId) {
                return &movie->shotgunSequence;
            }
        }
    }
    return defaultSequence();
}

ShotgunSequence* PlaylistController::GetShotgunSequenceForShotId(int shotId) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (shotId != -1) {
        for (Movie* movie : movies) {
            if (findShot(movie->shotgunSequence, shotId)) {
                return &movie->shotgunSequence;
            }
        }
    }
    return defaultSequence();
}

bool PlaylistController::ShotgunShotInPlaylist(int sequenceId, int shotId) {
    if (-1 == shotId) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // A sequence id of -1 means that the sequence is unknown, so the shots of all items are
    // searched.
    if (-1 == sequenceId) {
        return std::any_of(movies.begin(), movies.end(), [shotId](Movie* movie) {
            return findShot(movie->shotgunSequence, shotId) != nullptr;
        });
    }
    return findShot(*GetShotgunSequence(sequenceId), shotId) != nullptr;
}

ShotgunShot* PlaylistController::GetShotgunShotForShotId(int sequenceId, int shotId) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (shotId != -1) {
        if (-1 == sequenceId) {
            for (Movie* movie : movies) {
                if (ShotgunShot* shot = findShot(movie->shotgunSequence, shotId)) {
                    return shot;
                }
            }
        } else if (ShotgunShot* shot = findShot(*GetShotgunSequence(sequenceId), shotId)) {
            return shot;
        }
    }
    return defaultShot();
}

std::vector<ShotgunPlayListAndProject> PlaylistController::GetShotgunPlayLists() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<ShotgunPlayListAndProject> out;
    for (size_t i = 0; i < movies.size(); ++i) {
        // The loop counts the items but reads by playlist position; positions past the playlist's
        // end give the empty record.
        Movie* movie = GetMoviePlaylistPosition(static_cast<int>(i));
        const int playlistId = movie->shotgunPlaylistId;
        const int projectId = movie->shotgunProjectId;
        // The playlist id alone decides what is a repeat: project 1 with playlist 8, followed by
        // project 2 with playlist 8, yields only the first pair.
        if (-1 == playlistId || -1 == projectId ||
            std::any_of(out.begin(), out.end(), [playlistId](const auto& record) {
                return record.playlistId == playlistId;
            })) {
            continue;
        }
        out.push_back({projectId, playlistId});
    }
    return out;
}

// Navigation, search and order.

bool PlaylistController::navigationList(unsigned int id, std::vector<unsigned int>& list,
                                        unsigned int& answer) {
    // True means that `list` holds the ids to step through; false means that `answer` already
    // holds the result.
    if (activeGroup.isEmpty()) {
        list = playlist;
        return true;
    }
    if (IsMovieInGroup(activeGroup, id)) {
        list = GetGroup(activeGroup)->movieIds;
        return true;
    }
    // An item outside the active group steps into the group, whatever the direction.
    Group* group = findGroup(activeGroup);
    answer = group && !group->movieIds.empty() ? group->movieIds.front() : MovieIndex_Invalid;
    return false;
}

unsigned int PlaylistController::GetNextMovieIndexInPlayList(unsigned int id, bool wrap) {
    return stepInPlaylist(id, wrap, true);
}

unsigned int PlaylistController::GetPreviousMovieIndexInPlayList(unsigned int id, bool wrap) {
    return stepInPlaylist(id, wrap, false);
}

// In the list 4, 7, 9 with wrap, forward from 9 gives 4 and back from 4 gives 9; without wrap both
// give MovieIndex_Invalid. Going back with wrap in a list of one item answers that item.
unsigned int PlaylistController::stepInPlaylist(unsigned int id, bool wrap, bool forward) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<unsigned int> list;
    unsigned int answer = MovieIndex_Invalid;
    if (!navigationList(id, list, answer)) {
        return answer;
    }
    const auto found = std::find(list.begin(), list.end(), id);
    if (found == list.end()) {
        return MovieIndex_Invalid;
    }
    if (forward) {
        if (found + 1 != list.end()) {
            return *(found + 1);
        }
        // Wrapping forward never answers the item itself.
        return wrap && list.front() != id ? list.front() : MovieIndex_Invalid;
    }
    if (found != list.begin()) {
        return *(found - 1);
    }
    return wrap ? list.back() : MovieIndex_Invalid;
}

std::vector<unsigned int> PlaylistController::GetPlaylist(QList<QString>& terms,
                                                          bool hideServiceAssets) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto eligible = [hideServiceAssets](const Movie& movie) {
        // An item with a service asset id stays visible while it is being published, even when
        // service assets are hidden.
        return !hideServiceAssets || movie.mireloAssetId.empty() || movie.mireloPublishing;
    };
    if (terms.isEmpty() && !hideServiceAssets) {
        return playlist;
    }
    std::vector<unsigned int> out;
    if (terms.isEmpty()) {
        for (const unsigned int id : playlist) {
            if (eligible(*GetMovie(id))) {
                out.push_back(id);
            }
        }
        return out;
    }
    // An item needs to match one term only, and results are grouped by term: for items b_comp,
    // a_roto, a_comp and the terms roto, comp the answer is a_roto, b_comp, a_comp. The last test
    // keeps an item that matches several terms from appearing twice. An empty term matches every
    // eligible item.
    for (const QString& term : terms) {
        const std::string key = playlistdetail::asciiLower(term.toStdString());
        for (const unsigned int id : playlist) {
            Movie* movie = GetMovie(id);
            if (eligible(*movie) &&
                playlistdetail::asciiLower(movie->name).find(key) != std::string::npos &&
                std::find(out.begin(), out.end(), id) == out.end()) {
                out.push_back(id);
            }
        }
    }
    return out;
}

bool PlaylistController::HasLocalFiles() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Local here means without a service asset id; whether a file path is set plays no part.
    return std::any_of(movies.begin(), movies.end(),
                       [](const Movie* movie) { return movie->mireloAssetId.empty(); });
}

std::vector<unsigned int> PlaylistController::GetPlaylistWithFileTransfers() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<unsigned int> out;
    for (const Movie* movie : movies) {
        // A progress of 0 or 100 counts as no running transfer, but a status text lists the item
        // all the same.
        if ((movie->transferProgress >= 1 && movie->transferProgress <= 99) ||
            !movie->transferStatusText.isEmpty()) {
            out.push_back(movie->id);
        }
    }
    return out;
}

namespace {

//! Orders item ids by a key of their records; the records are looked up on every comparison.
template <typename Key>
struct MovieSorter {
    PlaylistController* playlist;
    bool ascending;
    Key key;
    bool operator()(unsigned int a, unsigned int b) const {
        const auto ka = key(*playlist->GetMovie(a));
        const auto kb = key(*playlist->GetMovie(b));
        // Descending order swaps the operands and does not negate the comparison: std::sort needs
        // a strict order, in which equal keys are not less than each other either way.
        return ascending ? ka < kb : kb < ka;
    }
};

struct NameKey {
    std::string operator()(const Movie& movie) const { return movie.name; }
};
struct StatusKey {
    int operator()(Movie& movie) const { return movie.GetStatus(); }
};

} // namespace

// Sorts the active group's members or, with no active group, all items. Without a group the
// playlist is rebuilt from the item list and not from its present order.
void PlaylistController::sortPlaylist(bool byStatus) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<unsigned int> ids;
    Group* group = nullptr;
    if (!activeGroup.isEmpty()) {
        group = findGroup(activeGroup);
        if (group) {
            ids = group->movieIds;
        }
    } else {
        for (const Movie* movie : movies) {
            ids.push_back(movie->id);
        }
    }
    // Status keys are read once per item: the status asks the media controller each time.
    if (byStatus) {
        // Fixed values also keep the comparison consistent, which std::sort depends on, if a
        // status changes while the sort runs.
        std::map<unsigned int, int> status;
        for (const unsigned int id : ids) {
            status[id] = GetMovie(id)->GetStatus();
        }
        std::sort(ids.begin(), ids.end(), [&status, this](unsigned int a, unsigned int b) {
            return sortAscending ? status[a] < status[b] : status[b] < status[a];
        });
    } else {
        std::sort(ids.begin(), ids.end(), MovieSorter<NameKey>{this, sortAscending, NameKey()});
    }
    // If the active group's name matches no group, neither order changes.
    if (group) {
        group->movieIds = ids;
    } else if (activeGroup.isEmpty()) {
        playlist = ids;
    }
    // The next sort runs the other way. Name and status share the flag, so sorting by name
    // ascending and then by status gives a descending status order.
    sortAscending = !sortAscending;
}

void PlaylistController::SortOnName() {
    sortPlaylist(false);
}

void PlaylistController::SortOnStatus() {
    sortPlaylist(true);
}

void PlaylistController::ValidateOcioProfiles() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    MediaController* media = GetMediaController();
    OcioController* colours = GetOcioController();
    // Each profile name the items give is looked up once; items in a row mostly give the same.
    std::unordered_map<std::string, bool> known;
    // Pointers to elements of an unordered_map survive a rehash, so `last` stays valid while more
    // names are added.
    const std::pair<const std::string, bool>* last = nullptr;
    for (const unsigned int id : playlist) {
        Movie* movie = findMovie(id);
        if (!movie) {
            continue;
        }
        // This refers into the record and changes with the assignment below; the map keeps a copy
        // of the name as its key, so `last` is not affected.
        const std::string& name = movie->colour.ocioProfile;
        if (!last || last->first != name) {
            auto found = known.find(name);
            if (found == known.end()) {
                found = known.emplace(name, colours->HasOcioProfile(QString::fromStdString(name)))
                            .first;
            }
            last = &*found;
        }
        if (last->second) {
            continue;
        }
        movie->colour.ocioProfile = "Default";
        // The profile is loaded again if the changed item is the current one, or if the current
        // item is a sequence whose present frame comes from it.
        bool reload = media->currentMovieId == id;
        Movie* current = findMovie(media->currentMovieId);
        if (!reload && current && current->IsSequence()) {
            reload = media->SequenceFrameToSourceMovie(media->GetCurrentFrame())->id == id;
        }
        if (reload) {
            colours->LoadProfile(*colours->GetOcioProfile("Default"), std::string());
        }
    }
}

void PlaylistController::RefreshPlaylistViews() {
    playlistneighbours::refreshMainWindow();
    playlistneighbours::refreshPlaylistPanel();
    playlistneighbours::refreshSequenceEditor();
    playlistneighbours::refreshFlowBrowser();
    playlistneighbours::refreshOrvaneBrowser();
    // One of the two service views is refreshed, depending on which one the setting selects.
    if (GetApplicationState()->preferredMireloBrowserUI != 0) {
        playlistneighbours::refreshMireloBrowser();
    } else {
        playlistneighbours::refreshSidebar();
    }
}

// The pointer does not pass ownership; `instance` keeps the controller alive.
PlaylistController* GetPlaylistController() {
    if (!PlaylistController::instance) {
        PlaylistController::instance = std::make_shared<PlaylistController>();
    }
    return PlaylistController::instance.get();
}

// Drops the held instance, after which pointers obtained earlier must not be used. The next
// GetPlaylistController() call builds a new controller with empty lists.
void ResetPlaylistControllerForTests() {
    PlaylistController::instance.reset();
}
