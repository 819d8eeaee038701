/*
 * Answers what the playlist needs to know about files and their hashes: whether a file is already
 * listed or pending, which unlocated item it belongs to, and which file on disk a sequence pattern
 * means. Hash checks start from the short hash and use the long one to tell candidates apart; an
 * item whose own long hash is empty is accepted on the short hash alone. A matched file's path is
 * stored at once under the playlist mutex, while thumbnail and media loading wait for the event
 * loop. Sequence patterns are rewritten to zero-filled names and then compared with the
 * directory's entries, ignoring the frame number.
 */
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"

#include "app/core/applicationstate.h"
#include "app/core/localpath.h"
#include "app/core/filehash.h"
#include "app/core/filelog.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontrollerprivate.h"
#include "app/playlist/playlisthooks.h"
#include "app/session/vexa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

// Reduces a URL to the part that may stand in a log: user name, password, query and fragment are
// cut, host and path stay. Local paths come back unchanged. The scheme must have at least two
// letters because a drive path such as C:/clips/a.mov parses as a URL with the scheme "c".
std::string playlistdetail::loggablePath(const std::string& path) {
    const QString text = QString::fromStdString(path);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().size() < 2 || url.isLocalFile()) {
        return path;
    }
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString()
        .toStdString();
}

bool playlistdetail::isAssetServiceItem(const Movie& movie) {
    return movie.IsMirelo();
}

// The add request.

PlaylistController::AddMovieArgs::AddMovieArgs() = default;

PlaylistController::AddMovieArgs::AddMovieArgs(const std::string& path)
    : filePath(path) {}

PlaylistController::AddMovieArgs::AddMovieArgs(const AddMovieArgs& other) = default;

PlaylistController::AddMovieArgs::AddMovieArgs(AddMovieArgs&& other) noexcept = default;

PlaylistController::AddMovieArgs&
PlaylistController::AddMovieArgs::operator=(const AddMovieArgs& other) = default;

PlaylistController::AddMovieArgs&
PlaylistController::AddMovieArgs::operator=(AddMovieArgs&& other) noexcept = default;

PlaylistController::AddMovieArgs::~AddMovieArgs() = default;

// Pending adds.

PlaylistController::AddMovieArgs* PlaylistController::GetPendingMovie(std::string key) {
    // The result points at the stored entry, so changes made through it stay in pendingMovies. It
    // must not be used after RemovePendingMovie() has erased that entry.
    for (AddMovieArgs& args : pendingMovies) {
        if (args.filePath == key) {
            return &args;
        }
    }
    static AddMovieArgs none;
    // On a miss the caller gets a blank request rather than null. It is one shared object, reset
    // here so that nothing written into it after an earlier miss shows up again.
    none = AddMovieArgs();
    return &none;
}

// Erases just the first entry with this path; a second add of the same path stays pending. An
// unknown key changes nothing. The key is taken by value, so a caller may pass the filePath of the
// very entry that is erased.
void PlaylistController::RemovePendingMovie(std::string key) {
    const auto found =
        std::find_if(pendingMovies.begin(), pendingMovies.end(),
                     [&key](const AddMovieArgs& args) { return args.filePath == key; });
    if (found != pendingMovies.end()) {
        pendingMovies.erase(found);
    }
}

// Identity hashes.

bool PlaylistController::IsHashInPendingList(std::string& hash, std::string& longHash) {
    // An empty hash means there is nothing to compare. Without this test it would equal the hash
    // of each pending entry that has none yet.
    if (hash.empty()) {
        return false;
    }
    const bool longHashOff = GetApplicationState()->disableLongHash;
    return std::any_of(pendingMovies.begin(), pendingMovies.end(), [&](const AddMovieArgs& args) {
        // The long hashes decide only when both are known and not switched off. With equal short
        // hashes, "" against "cd" is a match, while "ce" against "cd" is not.
        return args.hash == hash && (args.longHash.empty() || longHash.empty() || longHashOff ||
                                     args.longHash == longHash);
    });
}

// Tells whether the long hash has to be worked out at this point. Outside a session it matters
// only if another item or pending add shares the short hash, since otherwise there is nothing to
// tell apart.
bool PlaylistController::longHashNeededNow(const std::string& hash) {
    if (hash.empty()) {
        return false;
    }
    if (GetVexa()->inSession || !moviesWithHash(hash).empty()) {
        return true;
    }
    return std::any_of(pendingMovies.begin(), pendingMovies.end(),
                       [&hash](const AddMovieArgs& args) { return args.hash == hash; });
}

// Stricter than GetMovieForHash(): an item that has a long hash is not matched by an empty
// longHash, and the item must also have a file path.
bool PlaylistController::IsHashAndFileInPlaylist(std::string& hash, std::string& longHash) {
    if (hash.empty()) {
        return false;
    }
    // Every item with these hashes is looked at: an unlocated one (no file yet) does not hide a
    // located copy further down the list.
    for (Movie* movie : moviesWithHash(hash)) {
        if (movie->hash != hash) {
            continue;
        }
        const std::string movieLongHash = movie->GetLongHash();
        if ((movieLongHash.empty() || movieLongHash == longHash) && !movie->filePath.empty()) {
            return true;
        }
    }
    return false;
}

// GetMovieForHash() reports a miss through an item with the invalid id, not through null, so the
// id is what has to be tested.
bool PlaylistController::HaveMovieForHash(std::string& hash, std::string& longHash) {
    return GetMovieForHash(hash, longHash)->id != MovieIndex_Invalid;
}

// Returns the first item whose hashes agree, where an empty long hash on either side counts as
// agreement. The lock ends with the call, so a caller that goes on using the item should hold the
// recursive mutex around both.
Movie* PlaylistController::GetMovieForHash(std::string& hash, std::string& longHash) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!hash.empty()) {
        for (Movie* movie : moviesWithHash(hash)) {
            if (movie->hash != hash) {
                continue;
            }
            const std::string movieLongHash = movie->GetLongHash();
            if (movieLongHash.empty() || longHash.empty() || movieLongHash == longHash) {
                return movie;
            }
        }
    }
    return Movie::EmptyMovie();
}

// Formats like printf into a fixed buffer. vsnprintf stops at 4095 characters plus the terminator,
// so a very long path shortens the line instead of overrunning the buffer. Strings must be passed
// as char pointers and the id as an int, as the arguments are not converted.
void PlaylistController::writeConflictLine(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    FileLog::Get()->LogToNamedFile("conflicts.txt", buffer);
}

void PlaylistController::LogExistingMovieForConflict(Movie& movie) {
    using playlistdetail::loggablePath;
    // Both strings are kept in locals because the c_str() pointers handed to the variadic call
    // must stay valid until it returns.
    const std::string longHash = movie.GetLongHash();
    const std::string path = loggablePath(movie.filePath);
    writeConflictLine("Existing Movie: id:%d name:%s shorthash:%s longHash:%s filePath:%s",
                      static_cast<int>(movie.id), movie.name.c_str(), movie.hash.c_str(),
                      longHash.c_str(), path.c_str());
    writeConflictLine("Existing Movie: sgId:%d ovrId:%s mrlId:%s", movie.shotgunVersionId,
                      movie.orvaneAssetVersionId.c_str(), movie.mireloAssetId.c_str());
}

// Tries to find a file for each unlocated item that is not a sequence and returns how many were
// found.
int PlaylistController::LocateMissingMovies() {
    MediaController* media = GetMediaController();
    const unsigned int current = media->currentMovieId;
    int found = 0;
    bool currentFound = false;
    int frame = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        for (const unsigned int id : playlist) {
            Movie* movie = findMovie(id);
            if (!movie || !movie->filePath.empty() || movie->IsSequence()) {
                continue;
            }
            movie->LocateMovie();
            if (!movie->filePath.empty()) {
                ++found;
                // The current item's frame is noted while the lock is held, so that the item need
                // not be touched again after the block.
                currentFound = currentFound || id == current;
                frame = id == current ? movie->GetLastDisplayedFrame() : frame;
            }
        }
    }
    // Loading and the panel refreshes come after this function's lock is released. The current
    // item is loaded only if no media is open, so a picture already showing is not replaced.
    if (currentFound && !media->HasMedia()) {
        media->LoadMedia(current, frame);
    }
    if (found > 0) {
        playlistneighbours::refreshMainWindow();
        playlistneighbours::refreshPlaylistPanel();
    }
    return found;
}

// Gives filePath to at most one unlocated item and returns whether one took it. longHash is also
// an output: it is filled in if a candidate made it necessary to compute it.
bool PlaylistController::LocateMissingMoviesForHash(std::string& hash, std::string& longHash,
                                                    std::string& filePath, bool skipTriedHashes) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Movie* found = nullptr;
    // An unlocated item with this short hash first: without one, as for nearly every add, the
    // items are not walked for their hashes.
    const std::vector<Movie*>& same = moviesWithHash(hash);
    const bool hashMissing =
        !hash.empty() && std::any_of(same.begin(), same.end(),
                                     [](const Movie* movie) { return movie->filePath.empty(); });
    // The walk follows playlist rather than same, so among several matching items the first in
    // playlist order gets the file.
    for (auto it = playlist.begin(); hashMissing && it != playlist.end(); ++it) {
        Movie* movie = findMovie(*it);
        if (!movie || !movie->filePath.empty() || movie->hash.empty() || movie->hash != hash) {
            continue;
        }
        const std::string movieLongHash = movie->GetLongHash();
        if (!movieLongHash.empty()) {
            if (longHash.empty()) {
                // Hashing the file is put off until a candidate has a long hash to compare with.
                // The result goes into the caller's longHash, so further candidates reuse it.
                char out[64] = {};
                GetLongHashForFile(filePath.c_str(), out);
                longHash = out;
            }
            if (movieLongHash != longHash) {
                continue;
            }
        }
        // The long hash is the one looked up if the item has it, otherwise the short one. This
        // lets the caller avoid giving back a file for a hash that was located before.
        if (skipTriedHashes &&
            movie->HashPreviouslyLocated(movieLongHash.empty() ? movie->hash : movieLongHash)) {
            continue;
        }
        found = movie;
        break;
    }
    // Then an item that never had a file here and so has no hash (a tracking-service original
    // added without a path): the file of its name is its file. Without an item lacking a hash,
    // as for nearly every add, the playlist is not walked again.
    const bool someWithoutHash = hashedMovies < movieListOrder.size();
    // A match by hash takes precedence: this walk runs only while found is null, and setting found
    // ends it.
    for (auto it = playlist.begin(); someWithoutHash && !found && it != playlist.end(); ++it) {
        Movie* movie = findMovie(*it);
        if (movie && movie->LocatableByName() &&
            !movie->getLocalFileForTestFilePath(filePath).empty()) {
            found = movie;
        }
    }
    if (!found) {
        return false;
    }
    found->SetLocalFilePathIfValid(filePath);
    found->TakeHashesOfFileIfNone();
    const unsigned int located = found->id;
    // The zero timer runs this from the application object's event loop, after the present call
    // has returned. Only the id is captured, because the item may be deleted in between; it is
    // looked up again and tested for null.
    QTimer::singleShot(0, QCoreApplication::instance(), [located] {
        PlaylistController* playlist = GetPlaylistController();
        // The lock is taken by hand here, so each way through the lambda has to reach UnLock().
        playlist->Lock();
        if (Movie* movie = playlist->GetMoviePtr(located)) {
            movie->CheckEncryptionStatus();
            playlist->AddThumbnailTask(located);
            if (GetMediaController()->currentMovieId == located) {
                GetMediaController()->LoadMedia(located, movie->GetLastDisplayedFrame());
                playlistneighbours::checkFor360Drawings();
            }
        }
        playlist->UnLock();
    });
    // absolutePath() gives the containing directory: for /shots/a.mov, /shots is added to the
    // location directories.
    std::string folder = localpath::bytes(QFileInfo(localpath::text(filePath)).absolutePath());
    GetApplicationState()->AddLocationDirectory(folder);
    return true;
}

// Sequence paths.

namespace {

QString zeros(int count) {
    return QString(count, QChar('0'));
}

} // namespace

// Recognises a frame pattern in the path of a supported image type and writes it zero-filled, with
// forward slashes, to resolvedPath: shot.####.exr becomes shot.0000.exr. The notations are tried
// in a fixed order and the first one present is used. resolvedPath is left untouched when the
// result is false.
bool PlaylistController::PathContainsFileSequenceTokens(std::string& path,
                                                        std::string& resolvedPath) {
    const QString text = QString::fromStdString(path);
    const QString suffix = QFileInfo(text).suffix();
    const std::vector<std::string> extensions = GetApplicationState()->GetSupportedImageExt();
    if (std::find(extensions.begin(), extensions.end(), suffix.toStdString()) == extensions.end()) {
        return false;
    }
    QString out;
    // At least two marks in a row are required, so a lone # or @ in an ordinary file name does not
    // make it a pattern.
    static const QRegularExpression hashes("#{2,}");
    static const QRegularExpression ats("@{2,}");
    static const QRegularExpression padded("%0(\\d)d");
    static const QRegularExpression plain("%(\\d)d");
    if (hashes.match(text).hasMatch()) {
        out = text;
        out.replace('#', '0');
    } else if (ats.match(text).hasMatch()) {
        out = text;
        out.replace('@', '0');
    } else if (padded.match(text).hasMatch()) {
        out = text;
        QRegularExpressionMatch match;
        // Matching starts again on out after each replacement, because a token and its zeros can
        // differ in length and shift what follows: %06d has four characters and becomes 000000.
        while ((match = padded.match(out)).hasMatch()) {
            out.replace(match.capturedStart(), match.capturedLength(),
                        zeros(match.captured(1).toInt()));
        }
    } else if (const QRegularExpressionMatch match = plain.match(text); match.hasMatch()) {
        // Every occurrence of the first such token becomes zero-padded to its width.
        out = text;
        out.replace(match.captured(0), zeros(match.captured(1).toInt()));
    } else {
        return false;
    }
    out.replace('\\', '/');
    resolvedPath = out.toStdString();
    return true;
}

// Has three outcomes: a path without a pattern comes back as it is, a pattern gives the first
// matching entry of its directory, and a pattern nothing matches gives an empty string. Entries
// are compared by absolute path, so the pattern should be absolute too.
std::string PlaylistController::CheckForFileSequenceInPath(std::string& path) {
    std::string resolved;
    if (!PathContainsFileSequenceTokens(path, resolved)) {
        return path;
    }
    vl::file::PathOptions options;
    // The same options split the pattern and the candidates, so that both have their frame number
    // cut off in the same way.
    options.maxNumberDigits = 9;
    const vl::file::Path wanted(resolved, options);
    const QFileInfoList entries = QFileInfo(QString::fromStdString(resolved)).dir().entryInfoList();
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == "." || entry.fileName() == "..") {
            continue;
        }
        const std::string candidate = entry.absoluteFilePath().toStdString();
        if (pathsEqual(vl::file::Path(candidate, options), wanted)) {
            return candidate;
        }
    }
    return std::string();
}

// Compares everything but the frame number, without regard to case: shot.0000.exr equals
// Shot.1001.exr. A name without a number equals nothing, which keeps a single still from passing
// for a frame.
bool PlaylistController::pathsEqual(const vl::file::Path& a, const vl::file::Path& b) {
    if (a.getNumber().empty() || b.getNumber().empty()) {
        return false;
    }
    auto same = [](const std::string& x, const std::string& y) {
        return QString::fromUtf8(x.c_str()).toLower() == QString::fromUtf8(y.c_str()).toLower();
    };
    return same(a.getBaseName(), b.getBaseName()) && same(a.getDirectory(), b.getDirectory()) &&
           same(a.getExtension(), b.getExtension());
}

void PlaylistController::ShowNoComponentsFoundMessage(std::string& fileName) {
    MessageBoxes::ShowEmptyComponentDialog(fileName);
}
