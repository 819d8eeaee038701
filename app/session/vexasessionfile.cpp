// Session files: the session document of the playlist written and read, the file saved and
// opened, and the auto-save file's name.
#include "app/annotations/commentowners.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/backgroundturns.h"
#include "app/core/filehash.h"
#include "app/core/localpath.h"
#include "app/core/stringutilities.h"
#include "app/core/wholefile.h"
#include "app/core/workrecord.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/playlist/group.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/session/sessionload.h"
#include "app/session/vexaneighbours.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/transfer/downloadcontroller.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

//! The asset id of a local file still being published; such items stay in the document.
constexpr const char* PublishTempPrefix = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_";

bool isSequence(const Movie& movie) {
    return !movie.sequenceMembers.empty() || !movie.sequenceMembersHashes.empty();
}

//! Items of published assets live in the asset service, not in a session file.
bool writtenToDocument(const Movie& movie) {
    return movie.mireloAssetId.empty() || 0 == movie.mireloAssetId.rfind(PublishTempPrefix, 0);
}

//! The drawings of an item not yet posted to the asset service, in their session records.
QJsonArray drawingsToPost(DisplayStore& store, unsigned int id) {
    QJsonArray array;
    for (DisplayStoreEntryBase* entry : store.entries) {
        if (entry->movieId != id || !entry->toSave) {
            continue;
        }
        QJsonObject object;
        entry->saveSessionWrite(object);
        if (!object.isEmpty()) {
            array.append(object);
        }
    }
    return array;
}

QByteArray md5Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

std::string text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString().toStdString();
}

//! A path of an entry with its exact bytes (those that are not UTF-8 are "\udcXX" escapes).
std::string pathOf(const QJsonObject& object, const char* key) {
    return localpath::bytes(object.value(QLatin1String(key)).toString());
}

//! An integer member; absent or not a number reads as -1.
int number(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toInt(-1);
}

void appendMissing(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const std::string& entry : from) {
        if (std::find(to.begin(), to.end(), entry) == to.end()) {
            to.push_back(entry);
        }
    }
}

//! What a load brought in that needs a service afterwards.
struct Loaded {
    bool flow = false;
    bool tracking = false;
    bool asset = false;
};

//! A loaded Flow item needs a signed-in Flow client; else the browser is shown to sign in.
void askForFlowSignIn() {
    MainWindow* window = getMainWindow();
    if (window && window->shotgunBrowserWindow) {
        window->shotgunBrowserWindow->show();
        window->shotgunBrowserWindow->raise();
        window->shotgunBrowserWindow->updateUserInterface();
    }
}

void askForAssetServiceSignIn() {
    MainWindow* window = getMainWindow();
    if (window && window->mireloLogingDialog) {
        window->mireloLogingDialog->showAndUpdate();
    }
}

//! Reads the document's groups: known ones gain what they lack, new ones are added (and
//! announced in a session), the all-files group is never taken from a document.
void readGroups(const QJsonArray& groups, bool inSession) {
    PlaylistController* playlist = GetPlaylistController();
    const QString allFiles = TranslationStrings::GetAllFilesString();
    for (const QJsonValue& value : groups) {
        Group read;
        read.saveSessionRead(value.toObject());
        Group* existing =
            playlist->IsGroupValid(read.name) ? playlist->GetGroup(read.name) : nullptr;
        if (existing && !existing->builtIn) {
            playlist->Lock();
            appendMissing(existing->movieUUIDList, read.movieUUIDList);
            appendMissing(existing->movieUUIDList, read.movieHashList);
            playlist->UnLock();
        } else if (existing || read.name == allFiles || read.name.isEmpty()) {
            continue;
        } else {
            playlist->AddGroup(read);
            if (inSession) {
                GetVexa()->AddGroup(read.name.toStdString());
            }
        }
    }
}

//! The service identities and identity hashes the playlist holds, built once per load (a look
//! up per entry that scanned the playlist made a file of 32,000 entries take minutes) and kept
//! up as the load adds items.
class HeldIndex {
public:
    HeldIndex() {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        const int count = static_cast<int>(playlist->GetPlaylistOrder().size());
        for (int position = 0; position < count; ++position) {
            if (Movie* movie = playlist->GetMoviePlaylistPosition(position)) {
                addIdentities(*movie);
            }
        }
        for (Movie* movie : playlist->GetMovies()) {
            if (movie) {
                addFlow(*movie);
                addHash(*movie);
            }
        }
        for (const auto& pending : playlist->GetPendingMovies()) {
            addFlow(pending.shotgunVersionId, pending.shotgunSequence.id);
        }
    }

    //! Notes an item the load added to the playlist.
    void added(Movie& movie) {
        addIdentities(movie);
        addFlow(movie);
        addHash(movie);
    }

    //! Notes a request the load handed to the session (a pending item: only its Flow
    //! identities are looked up while it waits).
    void requested(const QJsonObject& entry) {
        addFlow(number(entry, "shotgunVersionId"), number(entry, "shotgunSequenceId"));
    }

    bool flowVersion(int id) const { return -1 != id && flowVersions.count(id); }
    bool flowSequence(int id) const { return -1 != id && flowSequences.count(id); }
    bool tracking(const std::string& id) const { return trackingIds.count(id); }
    bool asset(const std::string& id) const { return assetIds.count(id); }

    //! As PlaylistController::HaveMovieForHash: the short hash matches and the long hashes
    //! do or one of them is unknown.
    bool hash(const std::string& hash, const std::string& longHash) const {
        const auto i = hashes.find(hash);
        if (hash.empty() || i == hashes.end()) {
            return false;
        }
        return i->second.anyWithoutLong || longHash.empty() || i->second.longs.count(longHash);
    }

private:
    struct LongHashes {
        bool anyWithoutLong = false;
        std::unordered_set<std::string> longs;
    };

    void addIdentities(const Movie& movie) {
        trackingIds.insert(movie.orvaneAssetVersionId);
        assetIds.insert(movie.mireloAssetId);
    }
    void addFlow(const Movie& movie) { addFlow(movie.shotgunVersionId, movie.shotgunSequence.id); }
    void addFlow(int version, int sequence) {
        flowVersions.insert(version);
        flowSequences.insert(sequence);
    }
    void addHash(Movie& movie) {
        if (movie.hash.empty()) {
            return;
        }
        LongHashes& entry = hashes[movie.hash];
        const std::string longHash = movie.GetLongHash();
        if (longHash.empty()) {
            entry.anyWithoutLong = true;
        } else {
            entry.longs.insert(longHash);
        }
    }

    std::unordered_set<int> flowVersions;
    std::unordered_set<int> flowSequences;
    std::unordered_set<std::string> trackingIds;
    std::unordered_set<std::string> assetIds;
    std::unordered_map<std::string, LongHashes> hashes;
};

//! True when the playlist holds an item of the entry's service identity or identity hashes;
//! notes what kind of service item the entry is.
bool alreadyHeld(const QJsonObject& entry, const HeldIndex& held, Loaded& loaded) {
    const int flowVersion = number(entry, "shotgunVersionId");
    const int flowSequence = number(entry, "shotgunSequenceId");
    if (-1 != flowVersion || -1 != flowSequence) {
        if (-1 != flowVersion ? held.flowVersion(flowVersion) : held.flowSequence(flowSequence)) {
            return true;
        }
        loaded.flow = true;
    }
    const std::string tracking = text(entry, "orvaneAssetVersionId");
    if (!tracking.empty()) {
        if (held.tracking(tracking)) {
            return true;
        }
        loaded.tracking = true;
    }
    const std::string asset = text(entry, "mireloAssetId");
    if (!asset.empty()) {
        if (held.asset(asset)) {
            return true;
        }
        loaded.asset = true;
    }
    std::string hash = text(entry, "hash");
    std::string longHash = text(entry, "longHash");
    if (held.hash(hash, longHash)) {
        MessageBoxes::ShowDuplicateFileDialog(text(entry, "name"));
        return true;
    }
    return false;
}

bool isSequenceEntry(const QJsonObject& entry) {
    return -1 != number(entry, "shotgunSequenceId") ||
           !entry.value(QLatin1String("sequenceMembersHashes")).toArray().isEmpty();
}

//! A sequence of more members than a sequence may have is not loaded, and the user is told
//! why it is missing (its timeline alone would take memory and disk for every member).
bool refusedAsTooLong(const QJsonObject& entry) {
    const qsizetype members = entry.value(QLatin1String("sequenceMembersHashes")).toArray().size();
    if (members <= static_cast<qsizetype>(MediaController::kMaxSequenceMembers)) {
        return false;
    }
    QString title = QObject::tr("Load Session");
    QString message =
        QObject::tr("The sequence '%1' has %2 members, more than the %3 a sequence can have: it "
                    "was not loaded.")
            .arg(entry.value(QLatin1String("name")).toString())
            .arg(members)
            .arg(MediaController::kMaxSequenceMembers);
    if (auto context = GetVlrController()->GetContext()) {
        context->log("Mirelo Player", message.toStdString(), vl::log::Type::Error);
    }
    MessageBoxes::SingleButtonMessageBox(title, message, false);
    return true;
}

bool isFlowEntry(const QJsonObject& entry) {
    return -1 != number(entry, "shotgunVersionId") || -1 != number(entry, "shotgunSequenceId");
}

//! The hashes of the members of the document's sequences.
std::unordered_set<std::string> sequenceMemberHashes(const QJsonArray& entries) {
    std::unordered_set<std::string> hashes;
    for (const QJsonValue& value : entries) {
        const QJsonArray members =
            value.toObject().value(QLatin1String("sequenceMembersHashes")).toArray();
        for (const QJsonValue& member : members) {
            hashes.insert(member.toString().toStdString());
        }
    }
    return hashes;
}

//! A member of the document's sequences that the playlist already holds takes the handles the
//! document gives it: its sequence plays as it was saved (in a session, the sequence's update
//! hands them to the others).
void takeMemberHandles(const QJsonObject& entry, const std::unordered_set<std::string>& members) {
    std::string hash = text(entry, "hash");
    if (hash.empty() || !members.count(hash)) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    std::string longHash = text(entry, "longHash");
    Movie* held = playlist->GetMovieForHash(hash, longHash);
    if (held == Movie::EmptyMovie()) {
        return;
    }
    held->inHandle = boundedHandle(entry.value(QLatin1String("inHandle")).toInteger(0));
    held->outHandle = boundedHandle(entry.value(QLatin1String("outHandle")).toInteger(0));
}

Movie* addSequenceLocally(const QJsonObject& entry) {
    PlaylistController* playlist = GetPlaylistController();
    auto* movie = new Movie(playlist->NextValidMovie(), std::string());
    movie->saveSessionRead(entry);
    movie->SetSequenceMembersFromHashes();
    std::vector<unsigned int> used;
    const QString timeline = GetMediaController()->CreateOTIOFile(movie->sequenceMembers, used);
    movie->sourceFilePath = timeline.toStdString();
    movie->SetHash(std::string());
    if (!timeline.isEmpty() && QFileInfo::exists(timeline)) {
        char shortHash[64] = {};
        GetShortHashForFile(movie->sourceFilePath.c_str(), shortHash);
        movie->SetHash(shortHash);
    }
    if (isFlowEntry(entry)) {
        movie->shotgunOwnerId = GetVexa()->senderId;
    }
    playlist->AddMovie(movie, true);
    movie->LocateMovie();
    return movie;
}

//! `openFirst`: the item becomes current when it is the playlist's only one (a document that
//! names its current item opens that one instead, once every item is in).
Movie* addEntryLocally(QJsonObject& entry, bool openFirst) {
    PlaylistController* playlist = GetPlaylistController();
    VexaController::CheckLocalFilePathIsValid(entry, pathOf(entry, "filePath"),
                                              text(entry, "hash"));
    auto* movie = new Movie(playlist->NextValidMovie(), std::string());
    movie->saveSessionRead(entry);
    if (!movie->hash.empty()) {
        movie->LocateMovie();
    }
    if (isFlowEntry(entry)) {
        movie->shotgunOwnerId = GetVexa()->senderId;
    }
    movie->addedLocally = true;
    const unsigned int id = movie->id;
    playlist->AddMovie(movie, true);
    movie->CheckEncryptionStatus();
    if (!movie->fileTransferAccount || !movie->filePath.empty()) {
        playlist->AddThumbnailTask(id);
    } else if (-1 == movie->shotgunVersionId && movie->orvaneAssetVersionId.empty() &&
               movie->mireloAssetId.empty()) {
        GetDownloadController()->addDownloadTask(id);
    }
    if (openFirst && 1 == playlist->GetNumberOfMovies()) {
        GetMediaController()->LoadMedia(id, movie->GetLastDisplayedFrame());
    }
    return movie;
}

//! The item opened at the frame (its last displayed frame when -1), as the first item of a
//! document without a current one opens.
void openItemAt(unsigned int id, int frame) {
    if (MovieIndex_Invalid == id) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMoviePtr(id);
    if (movie && frame >= 0) {
        movie->SetLastDisplayedFrame(frame);
    }
    const int start = movie ? movie->GetLastDisplayedFrame() : 0;
    playlist->UnLock();
    if (movie) {
        GetMediaController()->LoadMedia(id, start);
    }
}

//! A sequence is registered with the session; the server's answer creates the item.
void addSequenceInSession(const QJsonObject& entry) {
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    Vexa* vexa = GetVexa();
    PlaylistController::AddMovieArgs request("file://someSequeneFile_" +
                                             StringUtilities::GetRandomString(8));
    request.name = text(entry, "name");
    request.sequenceMembers = {MovieIndex_SeqPlaceholder};
    request.maxNumberFileNameDigits = state->maxNumberFileNameDigits;
    request.movieJson = entry;
    request.pendingInSession = true;
    if (!isFlowEntry(entry)) {
        request.groupName = playlist->GetActiveGroup().toStdString();
    } else {
        request.shotgunProjectId = number(entry, "shotgunProjectId");
        request.shotgunSequence.id = number(entry, "shotgunSequenceId");
        request.shotgunSequence.projectId = request.shotgunProjectId;
        request.shotgunHostId = text(entry, "shotgunHostId");
        request.addedByUserId = vexa->senderId;
        request.groupName = !state->shotgunSeqeuenceGroupName.empty()
                                ? state->shotgunSeqeuenceGroupName
                                : playlist->GetActiveGroup().toStdString();
    }
    playlist->AddPendingMovie(request);
    vexa->AddSyncSeqObject(request.filePath, request.name, request.sequenceMembers, false);
}

void addEntryInSession(QJsonObject& entry) {
    VexaController::CheckLocalFilePathIsValid(entry, pathOf(entry, "filePath"),
                                              text(entry, "hash"));
    PlaylistController::AddMovieArgs request(pathOf(entry, "sourceFilePath"));
    request.name = text(entry, "name");
    request.shotgunVersionId = number(entry, "shotgunVersionId");
    request.shotgunProjectId = number(entry, "shotgunProjectId");
    request.shotgunPlaylistId = number(entry, "shotgunPlaylistId");
    request.shotgunFirstFrame = number(entry, "shotgunFirstFrame");
    request.shotgunHostId = text(entry, "shotgunHostId");
    request.addedByUserId = GetVexa()->senderId;
    request.movieJson = entry;
    request.orvaneAssetVersionId = text(entry, "orvaneAssetVersionId");
    request.orvaneListId = text(entry, "orvaneListId");
    request.orvaneReviewId = text(entry, "orvaneReviewId");
    request.orvaneUrl = text(entry, "orvaneUrl");
    request.mireloAssetId = text(entry, "mireloAssetId");
    request.mireloFileId = text(entry, "mireloFileId");
    request.mireloVersionId = text(entry, "mireloVersionId");
    request.mireloStorageId = text(entry, "mireloStorageId");
    request.mireloProxyHeight = number(entry, "mireloProxyHeight");
    request.mireloProxyWidth = number(entry, "mireloProxyWidth");
    request.mireloCollectionId = text(entry, "mireloCollectionId");
    request.mireloType = text(entry, "mireloType");
    request.mireloSubClipStartMilliSeconds = number(entry, "mireloSubClipStartMilliSeconds");
    request.mireloSubClipEndMilliSeconds = number(entry, "mireloSubClipEndMilliSeconds");
    request.longHash = text(entry, "longHash");
    request.hash = text(entry, "hash");
    QJsonObject account = entry.value(QLatin1String("fileTransferAccount")).toObject();
    if (!account.isEmpty()) {
        request.fileTransferAccount = GetApplicationState()->TransferAccountFromJsonObject(account);
    }
    GetPlaylistController()->AddMovie(request);
}

} // namespace

QByteArray VexaController::SaveSessionToText() {
    PlaylistController* playlist = GetPlaylistController();
    DisplayStore* store = GetDisplayStore();
    QJsonArray movies;
    QJsonArray groups;
    // Where the reviewer is: the current item (its place in "movies") and its frame.
    MediaController* media = GetMediaController();
    const unsigned int currentId = media->currentMovieId;
    const int currentFrame = media->HasMedia() ? media->GetCurrentFrame() : -1;
    QJsonObject current;
    // The store's lock comes before the playlist's: the records read both.
    store->Lock();
    playlist->Lock();
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    for (const bool sequences : {false, true}) {
        for (const unsigned int id : order) {
            Movie* movie = playlist->GetMoviePtr(id);
            if (!movie || sequences != isSequence(*movie)) {
                continue;
            }
            QJsonArray annotations;
            if (sequences || writtenToDocument(*movie)) {
                store->saveSessionWrite(annotations, id);
            } else {
                // A published asset lives in the asset service; only drawings still to post
                // there would be lost without the file.
                annotations = drawingsToPost(*store, id);
                if (annotations.isEmpty()) {
                    continue;
                }
            }
            QJsonObject object;
            movie->saveSessionWrite(object);
            object["annotations"] = annotations;
            if (id == currentId) {
                current["movie"] = static_cast<int>(movies.size());
                current["frame"] = currentFrame >= 0 ? currentFrame : movie->lastDisplayedFrame;
            }
            movies.append(object);
        }
    }
    const std::vector<Group> groupList = *playlist->GetGroups();
    for (Group group : groupList) {
        QJsonObject object;
        group.saveSessionWrite(object);
        groups.append(object);
    }
    playlist->UnLock();
    store->UnLock();
    QJsonObject document;
    if (!current.isEmpty()) {
        document["current"] = current;
    }
    document["groups"] = groups;
    document["movies"] = movies;
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

bool VexaController::SaveSession(const std::string& path) {
    // A comment being written is posted first, so the file holds it whole. A new comment with
    // nothing typed yet is only the box that drawing on a frame opened: posting it would move
    // the frame's drawings into a comment of nothing, hidden until that comment is picked. The
    // drawings are saved as drawings instead, and the box stays open.
    if (!commentowners::NewCommentIsBlank()) {
        GetMediaController()->SubmitMireloNoteIfEditInProgress();
    }
    const QByteArray text = SaveSessionToText();
    const QString file = localpath::text(path);
    const wholefile::Outcome written = wholefile::write(file, text);
    lastSaveFailure = written.reason;
    if (!written) {
        // The last saved state stays what it was: the session still has unsaved changes.
        return false;
    }
    ApplicationState* state = GetApplicationState();
    state->sessionDigest = md5Hex(text);
    state->SetLastUsedSessionFilePath(path);
    return true;
}

bool VexaController::LoadSession(const std::string& path) {
    QString given = localpath::text(path);
    const QString resolved = GetApplicationController()->CheckAndResolveSymLinks(given);
    QByteArray bytes;
    {
        QFile file;
        if (localpath::openForReading(file, resolved)) {
            bytes = file.readAll();
        }
    }
    if (bytes.isEmpty() || !LoadSessionFromText(bytes)) {
        return false;
    }
    sessionFileLoaded(given, md5Hex(bytes));
    return true;
}

namespace {

//! A session file read and parsed away from the GUI thread, with the digest of its text.
struct ReadSession {
    bool read = false;
    QJsonDocument document;
    QByteArray digest;
};

//! Lets a load that ended go on a thread of its own: what a long session's load holds (the
//! index of every item it added, the parsed entries) takes tens of milliseconds to free, which
//! the GUI thread would spend in the turn that ends the load.
void releaseAside(std::unique_ptr<SessionLoad> load) {
    if (load) {
        std::thread([ended = std::move(load)]() mutable { ended.reset(); }).detach();
    }
}

} // namespace

//! A session file being opened in turns of the event loop.
struct SessionTurns {
    std::string path;
    std::future<ReadSession> read;
    QByteArray digest;
    std::unique_ptr<SessionLoad> load;
    std::unique_ptr<QProgressDialog> progress;
    //! From the document parsed.
    QElapsedTimer started;
    bool cancelled = false;
    //! The lowest event-loop level a turn of the timer ran at (the first turn runs within the
    //! call that started the load): a turn above it runs under a box's own loop.
    int loopLevel = -1;
    //! The progress box's bar, set straight: the box's own setValue runs the event loop while the
    //! box is modal, and a question opened inside it would hold this turn until answered.
    QPointer<QProgressBar> bar;
    bool firstTurn = true;
    bool waitLogged = false;
    //! Since the progress box was last put on top.
    QElapsedTimer raised;
    std::function<void(bool, const QString&)> done;
};

namespace {

//! The share of the GUI thread a turn takes before the loop runs again.
constexpr int sessionSliceMs = 10;
//! A load quicker than this shows no progress box.
constexpr int sessionProgressAfterMs = 400;
//! How often a load that has read every entry looks again whether the box open over it closed.
constexpr int sessionEndWaitMs = 50;
//! How often the progress box of a load comes back up over the program's other windows.
constexpr int sessionProgressRaiseMs = 1000;

} // namespace

void VexaController::sessionFileLoaded(const QString& given, const QByteArray& digest) {
    // The folder the user named, not the target of a link in it.
    std::string folder = localpath::bytes(QFileInfo(given).absoluteDir().absolutePath());
    ApplicationState* state = GetApplicationState();
    state->AddLocationDirectory(folder);
    state->sessionDigest = digest;
}

namespace {

//! Why a session file did not load: it cannot be read, is empty or is no session text.
QString sessionFileProblem(QString path) {
    QFile file;
    if (!localpath::openForReading(file,
                                   GetApplicationController()->CheckAndResolveSymLinks(path))) {
        return qt_error_string(errno);
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        return QObject::tr("the file is empty");
    }
    QJsonParseError error;
    QJsonDocument::fromJson(bytes, &error);
    return QObject::tr("it is not a session file (%1)").arg(error.errorString());
}

} // namespace

bool VexaController::OpenSessionFile(const std::string& path, QString& why) {
    why.clear();
    if (LoadSession(path)) {
        GetApplicationState()->SetLastUsedSessionFilePath(path);
        return true;
    }
    why = sessionFileProblem(localpath::text(path));
    return false;
}

bool VexaController::OpenSessionFile(const std::string& path) {
    QString why;
    if (OpenSessionFile(path, why)) {
        return true;
    }
    QString title = QObject::tr("Load Session");
    QString text = QObject::tr("Could not open the session '%1': %2")
                       .arg(QDir::toNativeSeparators(QString::fromStdString(path)), why);
    MessageBoxes::SingleButtonMessageBox(title, text, false);
    return false;
}

struct SessionLoad::Private {
    QJsonArray entries;
    int next = 0;
    bool inSession = false;
    Loaded loaded;
    std::unique_ptr<HeldIndex> held;
    //! The hashes of the members of the document's sequences.
    std::unordered_set<std::string> memberHashes;
    //! What a cancel puts back: the groups as they were and the items added since.
    std::vector<Group> groupsBefore;
    std::vector<unsigned int> added;
    //! The item that was current, when the document names one (older documents do not): it
    //! opens at its frame once every item is in, in place of the first item, when the session
    //! fills an empty playlist.
    int currentIndex = -1;
    int currentFrame = -1;
    bool openCurrent = false;
    unsigned int currentId = MovieIndex_Invalid;
    unsigned int firstId = MovieIndex_Invalid;
};

std::string SessionFileToOpenFirst(const QString& path) {
    constexpr qint64 largest = 8 << 20;
    QFile file;
    if (!localpath::openForReading(file, path) || file.size() > largest) {
        return std::string();
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray entries = root.value(QLatin1String("movies")).toArray();
    const int current =
        root.value(QLatin1String("current")).toObject().value(QLatin1String("movie")).toInt(-1);
    const int index = current >= 0 && current < entries.size() ? current : 0;
    if (index >= entries.size()) {
        return std::string();
    }
    const QJsonObject entry = entries.at(index).toObject();
    return isSequenceEntry(entry) ? std::string() : text(entry, "filePath");
}

SessionLoad::SessionLoad(const QJsonDocument& document)
    : d(std::make_unique<Private>()) {
    const QJsonObject root = document.object();
    PlaylistController* playlist = GetPlaylistController();
    d->inSession = GetVexa()->inSession;
    d->entries = root.value(QLatin1String("movies")).toArray();
    d->memberHashes = sequenceMemberHashes(d->entries);
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        d->groupsBefore = *playlist->GetGroups();
    }
    readGroups(root.value(QLatin1String("groups")).toArray(), d->inSession);
    d->held = std::make_unique<HeldIndex>();
    const QJsonObject current = root.value(QLatin1String("current")).toObject();
    d->currentIndex = current.value(QLatin1String("movie")).toInt(-1);
    d->currentFrame = current.value(QLatin1String("frame")).toInt(-1);
    d->openCurrent = !d->inSession && 0 == playlist->GetNumberOfMovies() && d->currentIndex >= 0 &&
                     d->currentIndex < d->entries.size();
}

SessionLoad::~SessionLoad() = default;

bool SessionLoad::Cancellable() const {
    return !d->inSession;
}

int SessionLoad::EntriesRead() const {
    return d->next;
}

int SessionLoad::Entries() const {
    return static_cast<int>(d->entries.size());
}

bool SessionLoad::Step(int sliceMs) {
    QElapsedTimer slice;
    slice.start();
    while (d->next < Entries()) {
        const int index = d->next;
        QJsonObject entry = d->entries.at(d->next++).toObject();
        const bool sequence = isSequenceEntry(entry);
        // A refused sequence is left out whole: its reason was shown.
        const bool refused = sequence && refusedAsTooLong(entry);
        const bool held = !refused && alreadyHeld(entry, *d->held, d->loaded);
        if (held && !sequence) {
            takeMemberHandles(entry, d->memberHashes);
        }
        if (!refused && !held) {
            Movie* added = nullptr;
            if (d->inSession && sequence) {
                addSequenceInSession(entry);
            } else if (d->inSession) {
                addEntryInSession(entry);
            } else if (sequence) {
                added = addSequenceLocally(entry);
            } else {
                added = addEntryLocally(entry, !d->openCurrent);
                if (MovieIndex_Invalid == d->firstId) {
                    d->firstId = added->id;
                }
            }
            if (added) {
                d->added.push_back(added->id);
                d->held->added(*added);
                if (index == d->currentIndex) {
                    d->currentId = added->id;
                }
            } else {
                d->held->requested(entry);
            }
        }
        if (sliceMs >= 0 && slice.elapsed() >= sliceMs) {
            break;
        }
    }
    return d->next >= Entries();
}

void SessionLoad::Cancel() {
    if (!Cancellable()) {
        return;
    }
    GetPlaylistController()->TakeBackMovies(d->added, d->groupsBefore);
    d->added.clear();
    d->next = static_cast<int>(d->entries.size());
    vexaneighbours::refreshPlaylistNow();
    playlistneighbours::refreshCompareDialog();
}

void SessionLoad::Finish() {
    PlaylistController* playlist = GetPlaylistController();
    Vexa* vexa = GetVexa();
    const Loaded& loaded = d->loaded;
    const bool flowSignedIn = ShotgunInstance()->HasSession();
    const bool assetSignedIn = MireloInstance()->LoggedIn();
    if (!d->inSession) {
        const QString allFiles = TranslationStrings::GetAllFilesString();
        playlist->Lock();
        for (Group& group : *playlist->GetGroups()) {
            if (group.builtIn || group.name == allFiles) {
                continue;
            }
            if (!group.movieUUIDList.empty()) {
                group.resolveUUIDList();
            } else if (!group.movieHashList.empty()) {
                group.resolveLegacyHashes();
            }
        }
        playlist->UnLock();
        if (loaded.flow && !flowSignedIn) {
            askForFlowSignIn();
        }
        if (loaded.asset && !assetSignedIn) {
            askForAssetServiceSignIn();
        }
        if (loaded.tracking || (loaded.flow && flowSignedIn) || (loaded.asset && assetSignedIn)) {
            playlist->UpdateIntegrationFiles(false);
        }
    } else {
        vexa->ResolveGroupHashes();
        if (loaded.flow && !flowSignedIn) {
            askForFlowSignIn();
        }
        if (loaded.asset && !assetSignedIn) {
            askForAssetServiceSignIn();
        }
    }

    if (d->openCurrent) {
        const bool named = MovieIndex_Invalid != d->currentId;
        openItemAt(named ? d->currentId : d->firstId, named ? d->currentFrame : -1);
    }

    vexaneighbours::refreshPlaylistNow();
    playlistneighbours::refreshCompareDialog();
    playlistneighbours::checkFor360Drawings();
    playlist->ValidateOcioProfiles();
}

void VexaController::OpenSessionFileInTurns(const std::string& path,
                                            std::function<void(bool, const QString&)> done) {
    auto turns = std::make_shared<SessionTurns>();
    turns->path = path;
    turns->done = std::move(done);
    QString given = localpath::text(path);
    const QString resolved = GetApplicationController()->CheckAndResolveSymLinks(given);
    turns->read = std::async(std::launch::async, [resolved] {
        ReadSession read;
        QFile file;
        const QByteArray bytes =
            localpath::openForReading(file, resolved) ? file.readAll() : QByteArray();
        if (!bytes.isEmpty()) {
            read.read = true;
            read.document = QJsonDocument::fromJson(bytes);
            read.digest = md5Hex(bytes);
        }
        return read;
    });
    sessionTurn(std::move(turns));
}

void VexaController::sessionTurn(std::shared_ptr<SessionTurns> turns) {
    QElapsedTimer turn;
    turn.start();
    // A box opened meanwhile (a question of the sign-in window, of unsaved work) runs an event
    // loop of its own, inside which this turn runs: the load reads on, but its end, which takes
    // down the progress box and goes on with what follows the load, waits until the box closed.
    const int level = QThread::currentThread()->loopLevel();
    if (!std::exchange(turns->firstTurn, false)) {
        turns->loopLevel = turns->loopLevel < 0 ? level : std::min(turns->loopLevel, level);
    }
    const bool underBox = turns->loopLevel >= 0 && level > turns->loopLevel;
    const auto waitForBox = [this, turns] {
        if (!turns->waitLogged) {
            turns->waitLogged = true;
            if (auto context = GetVlrController()->GetContext()) {
                context->log("Mirelo Player",
                             "The session's load ends once the box open over it is closed",
                             vl::log::Type::Message);
            }
        }
        QTimer::singleShot(sessionEndWaitMs, this, [this, turns] { sessionTurn(turns); });
    };
    const auto again = [this, &turn, turns] {
        QTimer::singleShot(pauseAfterTurnMs(turn.nsecsElapsed()), this,
                           [this, turns] { sessionTurn(turns); });
    };
    const auto end = [turns](bool loaded, const QString& why) {
        turns->progress.reset();
        releaseAside(std::move(turns->load));
        const auto done = std::move(turns->done);
        if (done) {
            done(loaded, why);
        }
    };
    if (!turns->load) {
        if (std::future_status::ready != turns->read.wait_for(std::chrono::seconds(0))) {
            again();
            return;
        }
        ReadSession read = turns->read.get();
        if (!read.read || read.document.isNull()) {
            end(false, sessionFileProblem(QString::fromStdString(turns->path)));
            return;
        }
        turns->digest = std::move(read.digest);
        turns->load = std::make_unique<SessionLoad>(read.document);
        turns->started.start();
    }
    if (turns->cancelled) {
        if (underBox) {
            waitForBox();
            return;
        }
        turns->load->Cancel();
        end(true, QString());
        return;
    }
    const bool complete = turns->load->Step(sessionSliceMs);
    if (complete && underBox) {
        if (turns->progress) {
            if (turns->bar) {
                turns->bar->setValue(turns->load->EntriesRead());
            }
        }
        waitForBox();
        return;
    }
    if (complete) {
        turns->load->Finish();
        const QString given = localpath::text(turns->path);
        sessionFileLoaded(given, turns->digest);
        GetApplicationState()->SetLastUsedSessionFilePath(turns->path);
        end(true, QString());
        return;
    }
    if (!turns->progress && turns->started.elapsed() >= sessionProgressAfterMs) {
        turns->progress =
            std::make_unique<QProgressDialog>(getMainWindow(), Qt::Dialog | Qt::WindowTitleHint);
        QProgressDialog& box = *turns->progress;
        // It closes by itself: no box is ever made inside it.
        MessageBoxes::MarkClosesByItself(&box);
        box.setWindowTitle(QObject::tr("Load Session"));
        box.setLabelText(QObject::tr("Loading the session '%1'")
                             .arg(QFileInfo(QString::fromStdString(turns->path)).fileName()));
        turns->bar = new QProgressBar(&box);
        box.setBar(turns->bar);
        box.setRange(0, turns->load->Entries());
        box.setMinimumDuration(0);
        box.setAutoClose(false);
        box.setAutoReset(false);
        box.setWindowModality(Qt::WindowModal);
        if (turns->load->Cancellable()) {
            QObject::connect(&box, &QProgressDialog::canceled, this,
                             [turns] { turns->cancelled = true; });
        } else {
            box.setCancelButton(nullptr);
        }
        box.show();
        box.raise();
        turns->raised.start();
    }
    if (turns->progress) {
        if (turns->bar) {
            turns->bar->setValue(turns->load->EntriesRead());
        }
        // A window of the program shown meanwhile (the sign-in window at start) would hide the
        // load: the box comes back up over it, unless a box asks something.
        QWidget* modal = QApplication::activeModalWidget();
        if ((!modal || modal == turns->progress.get()) &&
            turns->raised.elapsed() >= sessionProgressRaiseMs) {
            turns->progress->raise();
            turns->raised.start();
        }
    }
    again();
}

bool VexaController::LoadSessionFromText(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isNull()) {
        return false;
    }
    SessionLoad load(document);
    load.Step(-1);
    load.Finish();
    return true;
}

void VexaController::CheckLocalFilePathIsValid(QJsonObject& entry, const std::string& filePath,
                                               const std::string& hash) {
    if (filePath.empty()) {
        return;
    }
    if (hash.empty()) {
        entry["filePath"] = QString();
        return;
    }
    if (localpath::Kind::File != localpath::kindOf(filePath)) {
        // Missing here: the path stays for the locating by path mapping and folders.
        return;
    }
    char shortHash[64] = {};
    GetShortHashForFile(filePath.c_str(), shortHash);
    if (hash != shortHash) {
        // Another file sits at that path: the item is found again by its hash instead.
        entry["filePath"] = QString();
    }
}

std::string VexaController::GetAutoSaveSessionName() {
    ApplicationState* state = GetApplicationState();
    if (state->saveFrameFolderDate.isEmpty()) {
        state->SetupSaveFrameFolderDateStyle();
    }
    const QString folder = QDir::cleanPath(QString::fromStdString(state->autoSaveFolder)) +
                           "/Mirelo Player/Autosave/" + state->saveFrameFolderDate;
    QDir().mkpath(folder);
    char name[128];
    if (1 == state->autoSaveType) {
        std::snprintf(name, sizeof name, "mireloDesktopAutoSave_%d.%s", state->autoSaveCounter++,
                      "mvs");
    } else {
        std::snprintf(name, sizeof name, "mireloDesktopAutoSave.%s", "mvs");
    }
    return QDir(folder).filePath(QString::fromUtf8(name)).toStdString();
}

VexaController::WorkAside VexaController::SaveWorkAside(const QByteArray& text) {
    WorkAside aside;
    aside.path = QString::fromStdString(GetAutoSaveSessionName());
    // Another run on this home (started in the same second) keeps its work in that file: this
    // run's goes beside it under a name of its own. The first save of a name claims it by
    // making the file only where none is, so two runs saving at once never take one name.
    static QString claimed;
    if (aside.path != claimed) {
        QFile claim(aside.path);
        if (workrecord::isAnotherRunsWork(aside.path) || !claim.open(QIODevice::NewOnly)) {
            const QFileInfo taken(aside.path);
            aside.path = taken.dir().filePath(taken.completeBaseName() + "_" +
                                              wholefile::runName() + "." + taken.suffix());
        }
        claimed = aside.path;
    }
    const wholefile::Outcome saved = wholefile::write(aside.path, text);
    if (saved) {
        aside.written = true;
        return aside;
    }
    // The claim of a name whose first save failed leaves no empty file behind.
    if (QFileInfo(aside.path).size() == 0) {
        QFile::remove(aside.path);
        claimed.clear();
    }
    aside.refusedFolder = QFileInfo(aside.path).absolutePath();
    aside.refusedReason = saved.reason;
    MainWindow::vlrLogMessage("The auto-save folder " + aside.refusedFolder +
                              " refused the unsaved work: " + saved.reason);
    const QString second =
        QDir(workrecord::ownWorkFolder()).filePath(QFileInfo(aside.path).fileName());
    const wholefile::Outcome kept = wholefile::write(second, text);
    if (!kept) {
        aside.secondReason = kept.reason;
        MainWindow::vlrLogMessage("The unsaved work could not be written to " + second +
                                  " either: " + kept.reason);
        return aside;
    }
    aside.written = true;
    aside.path = second;
    return aside;
}
