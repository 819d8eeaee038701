// The download controller's output files, the setup of finished files and the cache of
// downloaded asset-service versions.
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/filehash.h"
#include "app/core/filetransferaccount.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/transfer/downloadcontroller.h"
#include "app/viewer/comparecontroller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QTemporaryFile>
#include <QUrlQuery>

namespace {

// Suffix given to a download when neither its URL nor the offered name yields a usable one.
// setupDownloadedFile tests for the same constant to decide whether to call CheckFileType, so the
// two uses must stay in step.
constexpr const char* kUnknownSuffix = "kv5tmp";

//! The base (before the first dot) and suffix (after the last dot) of a file name, both
//! non-empty, or false.
bool splitName(const QString& fileName, QString& base, QString& suffix) {
    const int first = fileName.indexOf('.');
    const int last = fileName.lastIndexOf('.');
    if (first <= 0 || last < 0 || last == fileName.size() - 1) {
        return false;
    }
    base = fileName.left(first);
    suffix = fileName.mid(last + 1);
    return true;
}

// True only when the direct parent of path is folder itself. The parent is resolved rather than
// path, because canonicalFilePath is empty for a file that does not exist yet. A missing folder
// gives false for the same reason.
bool insideFolder(const QString& folder, const QString& path) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !root.isEmpty() && parent == root;
}

} // namespace

// The encrypted flag is not written: keepable drops records in the temporary folder, which is
// where getFileDownload puts encrypted files, so what gets here is taken as plain and
// saveSessionRead sets false.
void CachedFilePaths::saveSessionWrite(QJsonObject& object) const {
    object.insert("filePath", QString::fromStdString(filePath));
    object.insert("shortHash", QString::fromStdString(shortHash));
    object.insert("longHash", QString::fromStdString(longHash));
    object.insert("fileSize", static_cast<qint64>(fileSize));
}

void CachedFilePaths::saveSessionRead(const QJsonObject& object) {
    filePath = object.value("filePath").toString().toStdString();
    shortHash = object.value("shortHash").toString().toStdString();
    longHash = object.value("longHash").toString().toStdString();
    const QJsonValue size = object.value("fileSize");
    // A missing or non-numeric size becomes 0, and keepable then accepts the record only if the
    // file on disk is empty too. Going through a double keeps sizes exact up to 2^53 bytes.
    fileSize = size.isDouble() ? static_cast<qint64>(size.toDouble()) : 0;
    encrypted = false;
}

// Takes the first "filename=" parameter in any letter case, or returns an empty string. From
// attachment; filename="clip.mov" the second piece is trimmed, its first 9 characters are cut and
// the quotes removed, leaving clip.mov. A "filename*=" parameter does not match.
QString DownloadController::fileNameFromContentDisposition(const QByteArray& value) {
    const QString text = QString::fromUtf8(value);
    if (text.isEmpty()) {
        return {};
    }
    for (const QString& piece : text.split(';')) {
        const QString part = piece.trimmed();
        if (part.startsWith(QLatin1String("filename="), Qt::CaseInsensitive)) {
            QString name = part.mid(9);
            name.remove('"');
            return QUrlQuery(name).query();
        }
    }
    return {};
}

// Reduces a name from outside to its last path component. Backslashes are turned into slashes
// first so that both separators cut: "..\tmp\clip.mov" gives "clip.mov". The result is empty for a
// trailing slash, a control character, "." or "..", so callers must handle an empty name.
QString DownloadController::safeOfferedName(const QString& name) {
    QString last = name;
    last.replace('\\', '/');
    last = last.mid(last.lastIndexOf('/') + 1);
    for (const QChar c : last) {
        if (c.category() == QChar::Other_Control) {
            return {};
        }
    }
    if (last == QLatin1String(".") || last == QLatin1String("..")) {
        return {};
    }
    return last;
}

// Keeps the leading run of ASCII letters and digits, at most 16 of them: "mp4?x" gives "mp4". A
// suffix that starts with anything else comes back empty, and getFileDownload then uses
// kUnknownSuffix.
QString DownloadController::safeSuffix(const QString& suffix) {
    QString out;
    for (const QChar c : suffix) {
        if (out.size() == 16 || c.unicode() > 127 || !c.isLetterOrNumber()) {
            break;
        }
        out += c;
    }
    return out;
}

// Chooses a name and returns the file already open, owned by the caller; null when the movie has
// no account, the file cannot be opened or the target is not directly in the download folder. The
// offered name and the URL's name both pass through safeOfferedName before any part of them is
// used.
QFile* DownloadController::getFileDownload(Movie& movie, const QString& name) {
    std::shared_ptr<FileTransferAccount> account = movie.fileTransferAccount;
    if (!account) {
        return nullptr;
    }
    ApplicationState* state = GetApplicationState();
    QString base = QFileInfo(QString::fromStdString(movie.name)).fileName();
    // The default base is the movie's own name up to its first dot, so "shot.v2.mov" gives "shot".
    base = base.left(base.indexOf('.') < 0 ? base.size() : base.indexOf('.'));

    QString nameBase;
    QString nameSuffix;
    const bool haveName = splitName(safeOfferedName(name), nameBase, nameSuffix);

    QString urlBase;
    QString urlSuffix;
    const QString urlName = safeOfferedName(account->url.fileName(QUrl::FullyDecoded)).toLower();
    const bool haveUrl = splitName(urlName, urlBase, urlSuffix);
    // A streaming manifest's suffix would not describe the media that is saved, so "clip.m3u8" is
    // stored as mp4. The comparison can be exact because urlName was lowercased.
    if (haveUrl && (urlSuffix == QLatin1String("m3u8") || urlSuffix == QLatin1String("mpd"))) {
        urlSuffix = QStringLiteral("mp4");
    }

    bool serviceNaming = false;
    bool nameUsable = haveName;
    if (state->orvaneComponentType == 3 && !movie.orvaneAssetVersionId.empty()) {
        serviceNaming = true;
        if (nameBase.startsWith(QLatin1String("orvanereview-mp4"), Qt::CaseInsensitive) ||
            nameBase.startsWith(QLatin1String("orvanereview-image"), Qt::CaseInsensitive)) {
            // Rules the offered name out as the base only; its suffix can still be used below.
            nameUsable = false;
        }
    }
    if (state->shotgunDownloadOriginalFile && movie.shotgunVersionId != -1) {
        serviceNaming = true;
    }
    // With service naming, a URL ending in "plate_v003.exr" gives the base "plate_v003". Without
    // it the base stays the movie's name and only "exr" is taken from the URL. If neither name
    // qualifies, the movie's name stays here too.
    if (serviceNaming) {
        if (haveUrl) {
            base = urlBase;
        } else if (nameUsable) {
            base = nameBase;
        }
    }
    QString suffix = safeSuffix(haveUrl ? urlSuffix : (haveName ? nameSuffix : QString()));
    if (suffix.isEmpty()) {
        suffix = kUnknownSuffix;
    }

    // Short-lived and encrypted files go to the temporary folder under a unique name, with the X
    // run replaced on open. keepable refuses that folder, so these files are not carried over in
    // the session.
    if (account->autoDelete || account->encryptFileOnSave) {
        auto* file = new QTemporaryFile(GetApplicationController()->GetKorvalaTempPath() +
                                        "/mirelo-media-XXXXXX." + suffix);
        if (!file->open()) {
            delete file;
            return nullptr;
        }
        // Without this, deleting the QTemporaryFile object would also delete the finished
        // download.
        file->setAutoRemove(false);
        // The IV is filed under the final path, which is known only after open has filled in the
        // name.
        if (account->encryptFileOnSave && !movie.encryptionIV.empty()) {
            Encrypter::RememberFileIV(file->fileName().toStdString(), movie.encryptionIV);
        }
        return file;
    }

    base = QString::fromStdString(MainWindow::MakeMovieNameFileSafe(base.toStdString()));
    // Checked again after the clean-up, since the base may come from the movie's name, which has
    // not been through safeOfferedName yet.
    base = safeOfferedName(base);
    if (base.isEmpty()) {
        base = QStringLiteral("download");
    }
    const QString folder = state->GetDownloadFolder(false);
    QDir().mkpath(folder);
    QString candidate = QDir(folder).filePath(base + "." + suffix);
    // Existing files are kept: with "clip.mov" and "clip(1).mov" present, the next download
    // becomes "clip(2).mov".
    for (int counter = 1; QFileInfo::exists(candidate); ++counter) {
        candidate = QDir(folder).filePath(QString("%1(%2).%3").arg(base).arg(counter).arg(suffix));
    }
    if (!insideFolder(folder, candidate)) {
        return nullptr;
    }
    auto* file = new QFile(candidate);
    // NewOnly makes the open fail if another process created the same name after the loop's check,
    // rather than writing into that file.
    if (!file->open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
        delete file;
        return nullptr;
    }
    return file;
}

// Turns a finished output file into the movie's local media: hashes it, updates the movie under
// the playlist lock, refreshes the compare and main viewers if they show it, and records it in the
// version cache. Each way out must release the lock.
void DownloadController::setupDownloadedFile(unsigned int movieId, const QString& path,
                                             bool showComplete) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const QByteArray local = path.toUtf8();
    char buffer[256] = {};
    GetShortHashForFile(local.constData(), buffer);
    const std::string shortHash = buffer;
    GetLongHashForFile(local.constData(), buffer);
    const std::string longHash = buffer;

    Movie* movie = playlist->GetMovie(movieId);
    if (!movie->fileTransferAccount) {
        playlist->UnLock();
        return;
    }
    // This shared copy keeps the account alive to the end of the method, whatever happens to the
    // movie's own pointer.
    std::shared_ptr<FileTransferAccount> account = movie->fileTransferAccount;
    std::string localPath = path.toStdString();
    movie->SetLocalFilePathIfValid(localPath);
    // A file this download encrypted is known to be encrypted. A guess from its first bytes
    // takes the stored bytes of a file that is no media (or whose stored bytes happen to begin
    // like a kind of file) for a plain file, and the item is then read undecrypted. A file it
    // stored as it came is still looked at: the service may have sent it encrypted.
    movie->encryptionStatus = account->encryptFileOnSave ? 1 : 0;
    movie->transferProgress = 100;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty() || suffix == QLatin1String(kUnknownSuffix)) {
        movie->CheckFileType();
    }
    if (showComplete) {
        movie->transferStatusText = tr("Download Complete");
        movie->transferStatusIsError = true;
        movie->transferState = 6;
    }
    if (account->watermarkEnabled) {
        movie->SetupWatermark(account->watermarkMessage.toStdString(), account->watermarkRGBA);
        movie->SetShowWatermark(true);
    }
    movie->SetHash(shortHash);
    movie->SetLongHash(longHash);
    movie->downloading = false;
    movie->CheckEncryptionStatus();
    playlist->RenderThumbnailForMovie(movieId);

    CompareController* compare = GetCompareController();
    // The compare view is rebuilt only when it shows this movie.
    if (compare->compareMovieId == static_cast<int32_t>(movieId)) {
        compare->ClearPlayList();
        compare->SetCurrentMovieIndex(movieId);
    }
    MediaController* media = GetMediaController();
    const unsigned int current = media->currentMovieId;
    if (current != MovieIndex_Invalid) {
        Movie* shown = playlist->GetMovie(current);
        // The viewer reloads if it shows this movie, or a sequence that contains it and has all
        // its members. With one member of a sequence still outstanding, the earlier arrivals cause
        // no reload. The last displayed frame is passed on so that the viewer can stay where it
        // was.
        const bool reload = current == movieId ||
                            (!shown->sequenceMembers.empty() && shown->MovieInSequence(movieId) &&
                             shown->HasAllSequenceMembers());
        if (reload) {
            media->LoadMedia(current, shown->GetLastDisplayedFrame());
            if (MainWindow* window = getMainWindow()) {
                window->CheckFor360Drawings();
            }
        }
    }
    // Looked up again instead of reusing the pointer from before the thumbnail, compare and viewer
    // calls.
    movie = playlist->GetMovie(movieId);
    if (!movie->mireloFileId.empty() && QFileInfo::exists(path)) {
        addCachedMireloVersion(movie->mireloFileId, path.toStdString(), QFileInfo(path).size(),
                               shortHash, longHash, account->encryptFileOnSave);
    }
    playlist->UnLock();
    if (MainWindow* window = getMainWindow(); window && window->playListDialog) {
        window->playListDialog->updatePlaylistContents();
    }
}

// Returns an empty record on a miss, recognisable by its empty filePath. A record whose file has
// gone, or whose encryption differs from the one asked for, is also erased, so later look-ups miss
// until the version is added again. The reference is good only until that entry is erased or
// replaced.
const CachedFilePaths& DownloadController::getCachedMireloVersion(const std::string& fileId,
                                                                  bool encrypted) {
    static const CachedFilePaths empty;
    auto found = cachedMireloVersions.find(fileId);
    if (found == cachedMireloVersions.end()) {
        return empty;
    }
    if (QFileInfo::exists(QString::fromStdString(found->second.filePath)) &&
        found->second.encrypted == encrypted) {
        return found->second;
    }
    cachedMireloVersions.erase(found);
    return empty;
}

void DownloadController::addCachedMireloVersion(const std::string& fileId,
                                                const std::string& filePath, qint64 size,
                                                const std::string& shortHash,
                                                const std::string& longHash, bool encrypted) {
    // Replaces any record already held for this id. The initialiser is positional, so it depends
    // on the member order of CachedFilePaths.
    cachedMireloVersions[fileId] = CachedFilePaths{filePath, shortHash, longHash, size, encrypted};
}

// Forgets the record only; the file on disk stays. An unknown id does nothing.
void DownloadController::clearCachedMireloVersion(const std::string& fileId) {
    cachedMireloVersions.erase(fileId);
}

void DownloadController::clearAllCachedMireloVersion() {
    cachedMireloVersions.clear();
}

namespace {

//! A record worth keeping between runs: outside the temporary folder, and its file still there
//! with the size it was recorded with.
bool keepable(const CachedFilePaths& record) {
    const QString path = QString::fromStdString(record.filePath);
    if (path.isEmpty() || GetApplicationController()->FilePathContainsKorvalaTempPath(path)) {
        return false;
    }
    const QFileInfo info(path);
    // The size test catches a file that was replaced or cut short: recorded with 1000 bytes and
    // now 900, it is dropped.
    return info.exists() && info.size() == record.fileSize;
}

} // namespace

void DownloadController::saveSessionWrite(QJsonObject& json) {
    for (const auto& [fileId, record] : cachedMireloVersions) {
        if (!keepable(record)) {
            continue;
        }
        QJsonObject object;
        record.saveSessionWrite(object);
        json.insert(QString::fromStdString(fileId), object);
    }
}

// Without clearFirst the stored records are merged in, and one with an id already present replaces
// it. Records that fail keepable are skipped and leave an existing entry untouched.
void DownloadController::saveSessionRead(const QJsonObject& json, bool clearFirst) {
    if (clearFirst) {
        cachedMireloVersions.clear();
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        CachedFilePaths record;
        record.saveSessionRead(it.value().toObject());
        if (keepable(record)) {
            cachedMireloVersions[it.key().toStdString()] = record;
        }
    }
}
