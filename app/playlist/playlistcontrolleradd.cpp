#include "app/playlist/playlistcontroller.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/backgroundturns.h"
#include "app/core/filehash.h"
#include "app/core/filelog.h"
#include "app/core/folderreadahead.h"
#include "app/core/localpath.h"
#include "app/core/filetransferaccount.h"
#include "app/core/stringutilities.h"
#include "app/dialogs/changeframeratedialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/orvane/orvanemetadata.h"
#include "app/playlist/playlistcontrollerprivate.h"
#include "app/playlist/playlistneighbours.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <sys/stat.h>

using playlistdetail::loggablePath;

namespace {

std::string fileNameOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

//! The transfer account of media a tracking service hosts on a web server.
struct HostedMediaOptions {
    bool encrypt = false;
    bool autoDelete = false;
    bool watermark = false;
    std::string watermarkMessage;
    unsigned int watermarkRgba = 0;
};

void prepareHostedMedia(PlaylistController::AddMovieArgs& args, const std::string& path,
                        const HostedMediaOptions& options) {
    QUrl url = QUrl::fromUserInput(QString::fromStdString(path));
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
        return;
    }
    if (options.encrypt) {
        QUrl stored = url;
        stored.setQuery(
            QString("key=%1").arg(QString::fromStdString(StringUtilities::GetRandomString(8))));
        args.filePath = stored.toString().toStdString();
    }
    QUrl accountUrl = QUrl::fromUserInput(QString::fromStdString(path));
    std::shared_ptr<FileTransferAccount> account =
        GetApplicationState()->GetFileTransferAccountForUrl(accountUrl);
    if (!account) {
        return;
    }
    account->autoDelete = options.autoDelete;
    account->encryptFileOnSave = options.encrypt;
    account->watermarkEnabled = options.encrypt && options.watermark;
    if (account->watermarkEnabled) {
        account->watermarkMessage = QString::fromStdString(options.watermarkMessage);
        account->watermarkRGBA = options.watermarkRgba;
    }
    account->whocansave = options.autoDelete || options.encrypt ? 1 : 0;
    args.fileTransferAccount = account;
}

} // namespace

//! The file an add names, as resolved, with what the add read of it.
struct PlaylistController::AddedFile {
    QString resolved;
    std::string path;
    bool exists = false;
    std::string hash;
    std::string longHash;
    //! The new file's long hash when nothing here needs it now: it is read on a worker.
    std::shared_ptr<LongHashLater> longHashLater;
    //! The file's first bytes, which the short hash reads and the encryption check looks at.
    FileHead head;
};

int PlaylistController::AddMovie(AddMovieArgs& args) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    AddedFile file = resolveAddedFile(args);
    if (file.exists && (refusedAsDuplicate(args, file) || foundAsMissing(file))) {
        return -1;
    }
    if (deferredToSession(args, file)) {
        return -1;
    }
    Movie* movie = makeAddedMovie(args, file);
    const unsigned int id = movie->id;
    copyIntegrationFields(*movie, args);
    enterAddedMovie(*movie);
    setAddedMedia(*movie, file);
    showAddedMovie(*movie, args);
    refreshAfterAdd(file);
    return static_cast<int>(id);
}

PlaylistController::AddedFile PlaylistController::resolveAddedFile(const AddMovieArgs& args) {
    ApplicationState* state = GetApplicationState();
    AddedFile file;
    file.resolved = localpath::text(args.filePath);
    file.resolved = GetApplicationController()->CheckAndResolveSymLinks(file.resolved);
    file.resolved = GetApplicationController()->ConvertPathViaEnvironmentVariables(file.resolved);
    file.path = localpath::bytes(file.resolved);
    file.hash = args.hash;
    file.longHash = args.longHash;
    file.exists = localpath::exists(file.path);
    if (!file.exists) {
        return file;
    }
    char shortOut[64] = {};
    if (!GetShortHashForFile(file.path.c_str(), shortOut, file.head)) {
        // Out of the page cache each add would wait for the disk: the files likely added
        // next are read ahead (a folder's own adds have theirs read ahead already).
        if (!folderReadAhead) {
            folderReadAhead = std::make_unique<FolderReadAhead>(state->GetAllSupportedExt());
        }
        folderReadAhead->Added(file.path);
    }
    file.hash = shortOut;
    file.longHash.clear();
    // The long hash decides only between files of one short hash: without another item or
    // pending add of this short hash, nothing below reads it, and the session is not told.
    // A folder's files have theirs read ahead already.
    if (longHashNeededNow(file.hash) || HashesReadAhead(file.path.c_str())) {
        char longOut[64] = {};
        GetLongHashForFile(file.path.c_str(), longOut);
        file.longHash = longOut;
    } else if (!file.hash.empty() && !state->disableLongHash) {
        file.longHashLater = HashLongLater(file.path);
    }
    return file;
}

bool PlaylistController::refusedAsDuplicate(const AddMovieArgs& args, AddedFile& file) {
    if (args.allowDuplicate || (!IsHashAndFileInPlaylist(file.hash, file.longHash) &&
                                !IsHashInPendingList(file.hash, file.longHash))) {
        return false;
    }
    if (GetApplicationState()->logMediaConflicts) {
        writeConflictLine("**** Conflict found in AddMovie ****");
        LogExistingMovieForConflict(*GetMovieForHash(file.hash, file.longHash));
        const std::string logged = loggablePath(file.path);
        writeConflictLine("New Movie: name:%s shorthash:%s longHash:%s filePath:%s",
                          args.name.c_str(), file.hash.c_str(), file.longHash.c_str(),
                          logged.c_str());
        writeConflictLine("New Movie: sgId:%d ovrId:%s mrlId:%s", args.shotgunVersionId,
                          args.orvaneAssetVersionId.c_str(), args.mireloAssetId.c_str());
    }
    MessageBoxes::ShowDuplicateFileDialog(fileNameOf(file.path));
    return true;
}

bool PlaylistController::foundAsMissing(AddedFile& file) {
    if (!LocateMissingMoviesForHash(file.hash, file.longHash, file.path, false)) {
        return false;
    }
    playlistneighbours::refreshMainWindow();
    playlistneighbours::refreshPlaylistPanel();
    return true;
}

bool PlaylistController::deferredToSession(const AddMovieArgs& args, const AddedFile& file) {
    if (!GetVexa()->inSession) {
        return false;
    }
    GetVexa()->AddSyncObject(file.path, file.hash, file.longHash, args.name, args.makeCurrent,
                             args.maxNumberFileNameDigits);
    AddMovieArgs pending = args;
    pending.filePath = file.path;
    pending.hash = file.hash;
    pending.longHash = file.longHash;
    pending.pendingInSession = true;
    pendingMovies.push_back(std::move(pending));
    return true;
}

Movie* PlaylistController::makeAddedMovie(AddMovieArgs& args, const AddedFile& file) {
    Movie* movie = nullptr;
    if (args.movieId != -1) {
        movie = GetMoviePtr(static_cast<unsigned int>(args.movieId));
        if (!movie) {
            args.movieId = -1;
        }
    }
    if (!movie) {
        movie = new Movie(NextValidMovie(), file.path, args.name);
    }
    return movie;
}

void PlaylistController::copyIntegrationFields(Movie& movie, AddMovieArgs& args) {
    movie.audioFilePath = args.audioFilePath;
    if (!args.name.empty()) {
        movie.name = args.name;
    }
    auto copyIfSet = [](std::string& to, const std::string& from) {
        if (!from.empty()) {
            to = from;
        }
    };
    copyIfSet(movie.mireloAssetId, args.mireloAssetId);
    copyIfSet(movie.mireloVersionId, args.mireloVersionId);
    copyIfSet(movie.mireloFileId, args.mireloFileId);
    copyIfSet(movie.mireloCollectionId, args.mireloCollectionId);
    if (args.mireloProxyWidth > 0 && args.mireloProxyHeight > 0) {
        movie.mireloProxyWidth = args.mireloProxyWidth;
        movie.mireloProxyHeight = args.mireloProxyHeight;
        movie.mireloProxyScale = args.mireloProxyPixelAspect;
    }
    copyIfSet(movie.mireloType, args.mireloType);
    if (args.mireloSubClipStartMilliSeconds != -1) {
        movie.mireloSubClipStartMilliSeconds = args.mireloSubClipStartMilliSeconds;
    }
    if (args.mireloSubClipEndMilliSeconds != -1) {
        movie.mireloSubClipEndMilliSeconds = args.mireloSubClipEndMilliSeconds;
    }
    if (args.alternateFileTransferAccount) {
        movie.alternateFileTransferAccount =
            GetApplicationState()->CopyFileTransferAccount(args.alternateFileTransferAccount);
    }
    copyIfSet(movie.mireloStorageId, args.mireloStorageId);
    copyIfSet(movie.orvaneAssetVersionId, args.orvaneAssetVersionId);
    copyIfSet(movie.orvaneListId, args.orvaneListId);
    copyIfSet(movie.orvaneReviewId, args.orvaneReviewId);
    if (!MovieValueIsUnset(args.frameRate)) {
        movie.sequenceFrameRate = args.frameRate;
    }
    copyIfSet(movie.orvaneUrl, args.orvaneUrl);
    if (args.lastDisplayedFrame != -1) {
        movie.SetLastDisplayedFrame(args.lastDisplayedFrame);
    }
    movie.maxNumberFileNameDigits = args.maxNumberFileNameDigits;
    movie.fps = args.fps;
    movie.SetShotgun(args.shotgunVersionId, args.shotgunProjectId, args.shotgunPlaylistId,
                     args.shotgunFirstFrame, args.shotgunSequence, args.shotgunHostId,
                     args.addedByUserId);
    movie.addedLocally = true;
    movie.sequenceMembers = args.sequenceMembers;
}

void PlaylistController::enterAddedMovie(Movie& movie) {
    GetOcioController()->ValidateDataDefaultOcioProfile();
    movie.colour.ocioProfile = GetApplicationState()->defaultColourProfileForNewMedia;

    if (!MovieIndexIsValid(movie.id)) {
        AddMovie(&movie, true);
    }

    Movie* current = findMovie(GetMediaController()->currentMovieId);
    if (!current || current == &movie) {
        return;
    }
    if (current->GetMovieMask().IsApplyToAll()) {
        movie.GetMovieMask() = current->GetMovieMask();
        movie.GetMovieMask().SetMovingMode(false);
    }
    if (current->colour.applyColourGradingChangesToAllMovies) {
        movie.colour = current->colour;
        movie.colour.applyColourGradingChangesToAllMovies = true;
    }
    ChangeFrameRateDialog* frameRate = ChangeFrameRateDialog::instance();
    if (frameRate && frameRate->applyToAllChecked()) {
        movie.arbitraryPlaySpeed = current->arbitraryPlaySpeed;
    }
}

void PlaylistController::setAddedMedia(Movie& movie, AddedFile& file) {
    movie.SetHash(file.hash);
    if (file.longHashLater) {
        movie.SetLongHashLater(std::move(file.longHashLater));
    } else {
        movie.SetLongHash(file.longHash);
    }
    // A hash tried before is one the item gave up: only then its long hash is read here.
    const bool triedBefore =
        !movie.hashesAlreadyTried.empty() && (movie.HashPreviouslyLocated(file.hash) ||
                                              movie.HashPreviouslyLocated(movie.GetLongHash()));
    if (file.exists && !file.hash.empty() && movie.sourceFilePath == file.path && !triedBefore) {
        // Locating would hash the same file again only to find it where it was just read.
        movie.filePath = file.path;
        if (file.head.read) {
            movie.CheckEncryptionStatus(file.head);
        } else {
            movie.CheckEncryptionStatus();
        }
        AddThumbnailTask(movie.id);
    } else {
        movie.LocateMovie();
    }
}

void PlaylistController::showAddedMovie(Movie& movie, const AddMovieArgs& args) {
    const unsigned int id = movie.id;
    if ((1 == playlist.size() || args.makeCurrent) && GetMediaController()->currentMovieId != id) {
        GetMediaController()->LoadMedia(id, movie.GetLastDisplayedFrame());
    }
    GetCompareController()->AddMovie(id);

    if (args.fileTransferAccount) {
        movie.SetOrUpdateFileTransferAccount(
            GetApplicationState()->CopyFileTransferAccount(args.fileTransferAccount));
        if (movie.filePath.empty()) {
            playlistneighbours::addDownloadTask(id);
        }
    }
    if (!args.groupName.empty()) {
        QString group = QString::fromStdString(args.groupName);
        if (!IsGroupValid(group)) {
            AddGroup(group);
        }
        AddMovieToGroup(group, id);
    }
}

void PlaylistController::refreshAfterAdd(const AddedFile& file) {
    playlistneighbours::refreshMainWindow();
    playlistneighbours::refreshPlaylistPanel();
    if (file.exists) {
        std::string folder = localpath::bytes(QFileInfo(file.resolved).absolutePath());
        GetApplicationState()->AddLocationDirectory(folder);
    }
    playlistneighbours::updateBannerText();
    playlistneighbours::refreshPlaylistPanel();
    // An open sequence editor offers the new item at once.
    playlistneighbours::refreshSequenceEditor();
    playlistneighbours::refreshNotesWindow();
    if (playlistneighbours::sidebarNotesVisible()) {
        playlistneighbours::refreshSidebar();
    }
}

namespace {

//! The folders a walk listed, by device and inode: a link to a folder above it (or to itself)
//! would list the same folders again and again, down to the depth limit.
using SeenFolders = std::set<std::pair<dev_t, ino_t>>;

//! What a folder walk reads of the settings, taken on the GUI thread where the walk is asked
//! for: the walk itself may run on a worker.
struct WalkSettings {
    std::vector<std::string> allExtensions;
    std::vector<std::string> imageExtensions;
    int maxDepth = 0;
    //! A numbered image file stands for its whole sequence (files of at most 9 digits).
    bool sequencesOnce = false;
};

WalkSettings currentWalkSettings() {
    ApplicationState* state = GetApplicationState();
    WalkSettings settings;
    settings.allExtensions = state->GetAllSupportedExt();
    settings.imageExtensions = state->GetSupportedImageExt();
    settings.maxDepth = state->folderRecursionMaxDepth;
    settings.sequencesOnce = 9 == state->maxNumberFileNameDigits;
    return settings;
}

//! One walk of a folder tree: each media file goes to `found` as it is met, each folder
//! listed to `listed`; a set `stop` ends the walk between two entries.
struct FolderWalk {
    WalkSettings settings;
    SeenFolders seen;
    std::function<void(std::string)> found;
    std::function<void()> listed;
    const std::atomic<bool>* stop = nullptr;

    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

//! The media files of a folder tree that `AddFolder` adds, in the order it adds them: the
//! entries by name, a sub-folder's files before the entries after it, a numbered image file
//! standing for its whole sequence once per folder.
void mediaFilesOf(const std::string& folderPath, int depth, FolderWalk& walk) {
    struct stat status {};
    if (walk.stopped() || 0 != ::stat(folderPath.c_str(), &status) ||
        !walk.seen.emplace(status.st_dev, status.st_ino).second) {
        return;
    }
    const WalkSettings& settings = walk.settings;
    std::vector<vl::file::Path> sequences;
    vl::file::PathOptions options;
    options.maxNumberDigits = 9;

    // Listed by the names' bytes: Qt's listing leaves out a name that is not UTF-8.
    const std::vector<std::string> entries = localpath::entriesOf(folderPath);
    if (const int pause = playlistdetail::folderListingPauseMsForTests.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
    if (walk.listed) {
        walk.listed();
    }
    for (const std::string& entryPath : entries) {
        if (walk.stopped()) {
            return;
        }
        QString path = localpath::text(entryPath);
        path = GetApplicationController()->CheckAndResolveSymLinks(path);
        const QFileInfo entry(path);
        if (localpath::Kind::Folder == localpath::kindOf(localpath::bytes(path))) {
            if (depth < settings.maxDepth) {
                mediaFilesOf(localpath::bytes(path), depth + 1, walk);
            }
            continue;
        }
        const std::string suffix = entry.suffix().toLower().toStdString();
        const bool image =
            std::find(settings.imageExtensions.begin(), settings.imageExtensions.end(), suffix) !=
            settings.imageExtensions.end();
        const bool media = std::find(settings.allExtensions.begin(), settings.allExtensions.end(),
                                     suffix) != settings.allExtensions.end();
        if (!image && !media) {
            continue;
        }
        std::string filePath = localpath::bytes(path);
        if (image && settings.sequencesOnce) {
            const vl::file::Path parsed(filePath, options);
            if (!parsed.getNumber().empty()) {
                if (std::any_of(sequences.begin(), sequences.end(), [&parsed](const auto& known) {
                        return PlaylistController::pathsEqual(known, parsed);
                    })) {
                    continue;
                }
                sequences.push_back(parsed);
            }
        }
        walk.found(std::move(filePath));
    }
}

void mediaFilesOf(const std::string& folderPath, int depth, std::vector<std::string>& files) {
    FolderWalk walk;
    walk.settings = currentWalkSettings();
    walk.found = [&files](std::string path) { files.push_back(std::move(path)); };
    mediaFilesOf(folderPath, depth, walk);
}

//! A walk of a folder tree on a thread of its own, for the adds in turns: a slow file server
//! or a deep tree holds only that thread. The GUI thread's turns take what it found so far.
//! Its end stops the walk between two entries and waits a little for the thread; a thread
//! still held in a listing then (a file server that does not answer) ends by itself once the
//! listing returns, touching nothing but its own shared state and the files.
class FolderWalker {
public:
    FolderWalker(std::string folder, WalkSettings settings)
        : _shared(std::make_shared<Shared>()) {
        _thread = std::thread([shared = _shared, folder = std::move(folder),
                               settings = std::move(settings)]() mutable {
            FolderWalk walk;
            walk.settings = std::move(settings);
            walk.stop = &shared->stop;
            walk.listed = [&shared] { shared->folders.fetch_add(1, std::memory_order_relaxed); };
            walk.found = [&shared](std::string path) {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->found.push_back(std::move(path));
                ++shared->files;
            };
            mediaFilesOf(folder, 0, walk);
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->finished = true;
            shared->ended.notify_all();
        });
    }
    ~FolderWalker() {
        _shared->stop = true;
        std::unique_lock<std::mutex> lock(_shared->mutex);
        const bool ended = _shared->ended.wait_for(lock, std::chrono::milliseconds(500),
                                                   [this] { return _shared->finished; });
        lock.unlock();
        if (ended) {
            _thread.join();
        } else {
            _thread.detach();
        }
    }
    FolderWalker(const FolderWalker&) = delete;
    FolderWalker& operator=(const FolderWalker&) = delete;

    //! The files found since the last take, in the walk's order; `finished` tells whether the
    //! walk has ended (nothing more comes then).
    std::vector<std::string> take(bool& finished) {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        finished = _shared->finished;
        return std::exchange(_shared->found, {});
    }
    size_t foldersListed() const { return _shared->folders.load(std::memory_order_relaxed); }
    size_t filesFound() {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        return _shared->files;
    }

private:
    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<size_t> folders{0};
        std::mutex mutex;
        std::condition_variable ended;
        std::vector<std::string> found;
        size_t files = 0;
        bool finished = false;
    };
    std::shared_ptr<Shared> _shared;
    std::thread _thread;
};

//! Adds in turns that last longer than this show their progress in a box.
constexpr int folderProgressAfterMs = 1000;
//! The pause before a turn looks again for what a walk that found nothing new finds.
constexpr int folderWalkPollMs = 20;

} // namespace

std::atomic<int> playlistdetail::folderListingPauseMsForTests{0};

std::vector<std::string> playlistdetail::folderMediaFiles(const std::string& folderPath,
                                                          int depth) {
    std::vector<std::string> files;
    mediaFilesOf(folderPath, depth, files);
    return files;
}

void PlaylistController::addFolderFile(const std::string& filePath, const std::string& groupName,
                                       bool& makeCurrent) {
    AddMovieArgs args(filePath);
    args.makeCurrent = makeCurrent;
    makeCurrent = false;
    args.groupName = groupName;
    args.maxNumberFileNameDigits = GetApplicationState()->maxNumberFileNameDigits;
    AddMovie(args);
}

void PlaylistController::AddFolder(std::string folderPath, std::string groupName, bool& makeCurrent,
                                   int depth) {
    std::vector<std::string> files;
    mediaFilesOf(folderPath, depth, files);
    // Each add hashes its file: the files are read ahead on other threads while the adds go on.
    const FileHashesAhead hashes(files);
    for (const std::string& filePath : files) {
        addFolderFile(filePath, groupName, makeCurrent);
    }
}

struct PlaylistController::FolderAdds {
    QString folderName;
    std::unique_ptr<FolderWalker> walker;
    bool walked = false;
    //! The batch of found files being added, and the next of them.
    std::vector<std::string> files;
    size_t next = 0;
    size_t added = 0;
    std::string groupName;
    bool makeCurrent = false;
    //! The batch's hashes, read ahead while its files are added.
    std::unique_ptr<FileHashesAhead> hashes;
    std::function<void()> done;
    int sliceMs = 10;
    QElapsedTimer started;
    std::unique_ptr<QProgressDialog> progress;
    //! Cancelled in the progress box (the adds made stay; `done` runs), or the program quits
    //! (`done` does not run).
    bool cancelled = false;
    bool quitting = false;
    QMetaObject::Connection quit;

    //! Stops the walk and the hashes of the batch and puts the box away.
    void end() {
        QObject::disconnect(quit);
        walker.reset();
        hashes.reset();
        if (progress) {
            progress->hide();
            progress.release()->deleteLater();
        }
    }
};

void PlaylistController::AddFolderInTurns(std::string folderPath, std::string groupName,
                                          bool& makeCurrent, std::function<void()> done,
                                          int sliceMs) {
    auto adds = std::make_shared<FolderAdds>();
    adds->sliceMs = sliceMs;
    adds->folderName = QFileInfo(QString::fromStdString(folderPath)).fileName();
    adds->walker = std::make_unique<FolderWalker>(std::move(folderPath), currentWalkSettings());
    adds->groupName = std::move(groupName);
    adds->makeCurrent = std::exchange(makeCurrent, false);
    adds->done = std::move(done);
    adds->started.start();
    // A quit ends the walk and the adds left, and nothing more is started for them.
    std::weak_ptr<FolderAdds> weak = adds;
    adds->quit =
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [weak] {
            if (auto running = weak.lock()) {
                running->quitting = true;
                running->end();
            }
        });
    addFolderSlice(std::move(adds));
}

void PlaylistController::addFolderSlice(std::shared_ptr<FolderAdds> adds) {
    if (adds->quitting) {
        return;
    }
    QElapsedTimer slice;
    slice.start();
    while (!adds->cancelled) {
        if (adds->next == adds->files.size()) {
            // The batch is added: its hashes go, and the files the walk found since are the
            // next batch, read ahead in their turn.
            adds->hashes.reset();
            bool finished = false;
            adds->files = adds->walker->take(finished);
            adds->next = 0;
            adds->walked = finished;
            if (adds->files.empty()) {
                break;
            }
            adds->hashes = std::make_unique<FileHashesAhead>(adds->files);
        }
        // The first add of a batch waits for its file's hashes; later ones wait for the next
        // turn instead.
        if (0 != adds->next && !adds->hashes->Ready(adds->files[adds->next])) {
            break;
        }
        addFolderFile(adds->files[adds->next++], adds->groupName, adds->makeCurrent);
        ++adds->added;
        if (slice.elapsed() >= adds->sliceMs) {
            break;
        }
    }
    if (!adds->cancelled && !(adds->walked && adds->next == adds->files.size())) {
        showFolderProgress(adds);
        const bool waitingForTheWalk = adds->next == adds->files.size();
        // A pause, not a zero timer, so the loop waits for input between the slices.
        const int pause = std::max(pauseAfterTurnMs(slice.nsecsElapsed()),
                                   waitingForTheWalk ? folderWalkPollMs : 0);
        QTimer::singleShot(pause, this, [this, adds] { addFolderSlice(adds); });
        return;
    }
    adds->end();
    if (adds->done) {
        adds->done();
    }
}

void PlaylistController::showFolderProgress(const std::shared_ptr<FolderAdds>& running) {
    FolderAdds& adds = *running;
    if (!adds.progress && adds.started.elapsed() >= folderProgressAfterMs) {
        adds.progress = std::make_unique<QProgressDialog>(playlistneighbours::mainWindow(),
                                                          Qt::Dialog | Qt::WindowTitleHint);
        QProgressDialog& box = *adds.progress;
        // It closes by itself: no box is ever made inside it.
        MessageBoxes::MarkClosesByItself(&box);
        box.setWindowTitle(tr("Add Folder"));
        box.setMinimumDuration(0);
        box.setAutoClose(false);
        box.setAutoReset(false);
        box.setRange(0, 0);
        // The person goes on working meanwhile; Cancel stops the walk and the adds left.
        box.setWindowModality(Qt::NonModal);
        std::weak_ptr<FolderAdds> weak = running;
        connect(&box, &QProgressDialog::canceled, this, [weak] {
            if (auto cancelled = weak.lock()) {
                cancelled->cancelled = true;
            }
        });
        box.show();
    }
    if (!adds.progress) {
        return;
    }
    adds.progress->setLabelText(
        tr("Adding the folder '%1': folders read: %2, files found: %3, added: %4")
            .arg(adds.folderName)
            .arg(adds.walker->foldersListed())
            .arg(adds.walker->filesFound())
            .arg(adds.added));
    // Once the walk has ended, the bar shows the share of its files added.
    if (adds.walked) {
        const auto clamped = [](size_t count) {
            return static_cast<int>(std::min<size_t>(count, std::numeric_limits<int>::max()));
        };
        adds.progress->setMaximum(clamped(adds.walker->filesFound()));
        adds.progress->setValue(clamped(adds.added));
    }
}

struct PlaylistController::OrderedAdds {
    std::vector<OrderedAdd> adds;
    size_t next = 0;
    bool makeCurrent = false;
    bool underLock = false;
    std::function<void()> done;
};

void PlaylistController::AddInOrder(std::vector<OrderedAdd> adds, bool makeCurrent, bool underLock,
                                    std::function<void()> done) {
    auto run = std::make_shared<OrderedAdds>();
    run->adds = std::move(adds);
    run->makeCurrent = makeCurrent;
    run->underLock = underLock;
    run->done = std::move(done);
    ++orderedAddsRunning;
    continueInOrder(run);
}

void PlaylistController::continueInOrder(const std::shared_ptr<OrderedAdds>& run) {
    if (run->underLock) {
        Lock();
    }
    while (run->next < run->adds.size()) {
        OrderedAdd& add = run->adds[run->next++];
        if (add.folder.empty()) {
            if (add.add) {
                add.add(run->makeCurrent);
            }
            continue;
        }
        // The things after the folder carry on once its adds end: here when that was within
        // the call, else from its last add's turn.
        auto returned = std::make_shared<bool>(false);
        auto finished = std::make_shared<bool>(false);
        AddFolderInTurns(add.folder, add.groupName, run->makeCurrent,
                         [this, run, returned, finished] {
                             *finished = true;
                             if (*returned) {
                                 continueInOrder(run);
                             }
                         });
        *returned = true;
        if (!*finished) {
            if (run->underLock) {
                UnLock();
            }
            return;
        }
    }
    if (run->underLock) {
        UnLock();
    }
    --orderedAddsRunning;
    if (run->done) {
        run->done();
    }
}

void PlaylistController::AddMovieForShotgun(std::string& path, std::string& name,
                                            std::string& groupName, int versionId, int projectId,
                                            int playlistId, int firstFrame) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    ApplicationState* state = GetApplicationState();
    const std::string logged = loggablePath(path);
    if (state->shotgunEnableLogging) {
        const std::string line =
            (-1 == playlistId
                 ? std::string("Version added to Korvala: ")
                 : "Playlist version added to Korvala: " + std::to_string(playlistId) + " ") +
            std::to_string(versionId) + " " + name + " " + logged;
        FileLog::Get()->LogToNamedFile("flow.txt", line);
    }
    for (const unsigned int id : playlist) {
        Movie* existing = findMovie(id);
        if (existing && existing->shotgunVersionId == versionId) {
            if (state->logMediaConflicts) {
                writeConflictLine("**** Conflict found in AddMovieForShotgun ****");
                LogExistingMovieForConflict(*existing);
                writeConflictLine("New Movie: name:%s filePath:%s sgId:%d", name.c_str(),
                                  logged.c_str(), versionId);
            }
            MessageBoxes::ShowDuplicateFileDialog(name);
            return;
        }
    }
    AddMovieArgs args(path);
    args.name = name;
    args.shotgunVersionId = versionId;
    args.shotgunProjectId = projectId;
    args.shotgunPlaylistId = playlistId;
    args.shotgunFirstFrame = firstFrame;
    args.addedByUserId = GetVexa()->senderId;
    args.shotgunHostId = ShotgunInstance()->GetShotgunHostId();
    args.maxNumberFileNameDigits = 9;
    args.groupName = groupName;
    args.makeCurrent = state->makeNewMediaActive;
    prepareHostedMedia(args, path,
                       {state->shotgunEncryptFiles, state->shotgunAutoDeleteFiles,
                        state->shotgunEncryptWaterMarkEnabled,
                        state->shotgunEncryptWaterMarkMessage,
                        static_cast<unsigned int>(state->shotgunEncryptWaterMarkRgba)});
    AddMovie(args);
}

void PlaylistController::AddMovieForOrvane(std::string& path, std::string& name,
                                           std::string& assetVersionId, std::string& reviewId,
                                           std::string& listId, std::string& extraText,
                                           bool makeActive, OrvaneMetaData& metaData) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    ApplicationState* state = GetApplicationState();
    for (const unsigned int id : playlist) {
        Movie* existing = findMovie(id);
        if (existing && existing->orvaneAssetVersionId == assetVersionId) {
            if (state->logMediaConflicts) {
                const std::string logged = loggablePath(path);
                writeConflictLine("**** Conflict found in AddMovieForOrvane ****");
                LogExistingMovieForConflict(*existing);
                writeConflictLine("New Movie: name:%s filePath:%s ovrId:%s", name.c_str(),
                                  logged.c_str(), assetVersionId.c_str());
            }
            MessageBoxes::ShowDuplicateFileDialog(name);
            return;
        }
    }
    QString mapped = QString::fromStdString(path);
    std::string filePath =
        GetApplicationController()->ConvertPathViaEnvironmentVariables(mapped).toStdString();
    filePath = CheckForFileSequenceInPath(filePath);
    // A version without a file on this machine is added as missing; it shares no path.
    if (!filePath.empty() && GetMovieFromSourceFilePath(filePath)->id != MovieIndex_Invalid) {
        return;
    }
    AddMovieArgs args(filePath);
    const size_t slash = name.rfind('/');
    args.name = slash == std::string::npos ? name : name.substr(slash + 1);
    args.orvaneAssetVersionId = assetVersionId;
    args.orvaneReviewId = reviewId;
    args.orvaneListId = listId;
    args.orvaneUrl = state->orvaneUrl;
    args.extraText = extraText;
    args.maxNumberFileNameDigits = 9;
    args.makeCurrent = makeActive && state->makeNewMediaActive;
    args.frameRate = metaData.frameRate;
    prepareHostedMedia(args, filePath,
                       {state->orvaneEncryptFiles, state->orvaneAutoDeleteFiles,
                        state->orvaneEncryptWaterMarkEnabled, state->orvaneEncryptWaterMarkMessage,
                        static_cast<unsigned int>(state->orvaneEncryptWaterMarkRgba)});
    AddMovie(args);
    if (1 == movies.size()) {
        std::string assetVersion = assetVersionId;
        GetMediaController()->UpdateOrvaneForPlayListChange(assetVersion, MovieIndex_Invalid, -1);
    }
}

void PlaylistController::AddLocalMovieForOrvane(std::string& componentId,
                                                std::string& assetVersionId, std::string& reviewId,
                                                std::string& listId, std::string& resourceId,
                                                std::string& shortName, bool makeActive) {
    QFile file(ApplicationController::FullPathForScript("orvaneResolveFilePath.py"));
    QString text;
    if (file.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(file.readAll());
    }
    // The values go to the script as data, never into its text: the API key stays out of the
    // script (and of anything that logs scripts), and no value can change the code.
    ApplicationState* state = GetApplicationState();
    QJsonObject arguments;
    arguments["orvaneUrl"] = QString::fromStdString(state->orvaneUrl);
    arguments["apiKey"] = QString::fromStdString(state->orvaneApiKey);
    arguments["apiUser"] = QString::fromStdString(state->orvaneUser);
    arguments["componentId"] = QString::fromStdString(componentId);
    arguments["assetVersionId"] = QString::fromStdString(assetVersionId);
    arguments["reviewId"] = QString::fromStdString(reviewId);
    arguments["listId"] = QString::fromStdString(listId);
    arguments["resourceId"] = QString::fromStdString(resourceId);
    arguments["shortName"] = QString::fromStdString(shortName);
    arguments["makeActive"] = makeActive;
    GetScriptDialog()->RunScript(text, arguments);
}
