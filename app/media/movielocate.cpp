#include "app/media/movie.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/encrypter.h"
#include "app/core/filehash.h"
#include "app/core/localpath.h"
#include "app/core/platform.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

void Movie::SetHash(const std::string& value) {
    if (value == hash) {
        return;
    }
    const std::string before = hash;
    hash = value;
    // The record may be a copy or the shared empty one; the playlist looks for it among its own.
    if (PlaylistController::instance) {
        PlaylistController::instance->MovieHashChanged(this, before);
    }
}

namespace {

constexpr int headerSize = static_cast<int>(FileHead::size);

std::string shortHashOf(const std::string& path) {
    char out[64] = {};
    GetShortHashForFile(path.c_str(), out);
    return out;
}

std::string longHashOf(const std::string& path) {
    char out[64] = {};
    GetLongHashForFile(path.c_str(), out);
    return out;
}

//! The first 128 bytes of a file; false when it cannot be opened or is shorter.
bool readHeader(const std::string& path, unsigned char* header) {
    // Exactly these bytes: a buffered read would fetch a block of its own.
    FILE* file = fileOpen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    const size_t count = fileReadAt(file, header, headerSize, 0);
    std::fclose(file);
    return static_cast<size_t>(headerSize) == count;
}

void decryptHeader(unsigned char* header, const std::string& path) {
    unsigned char plain[headerSize] = {};
    Encrypter encrypter = Encrypter::ForFile(path);
    encrypter.DecryptBufferSequential(reinterpret_cast<char*>(header), headerSize,
                                      reinterpret_cast<char*>(plain));
    std::copy(plain, plain + headerSize, header);
}

//! The hashes of the files a search looked at, each kept while the file's size and time stay
//! the same, and the files of the folders searched, kept while the folder's time stays: a
//! session of many missing items searches the same folders for each of them.
class SearchCache {
public:
    std::string shortHash(const std::string& path) { return known(path, false).shortHash; }
    std::string longHash(const std::string& path) { return known(path, true).longHash; }

    //! The files of a folder, with their suffixes in lower case.
    std::vector<std::pair<std::string, QString>> files(const std::string& folder) {
        const std::int64_t modified = modifiedOf(folder);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            const auto found = _folders.find(folder);
            if (found != _folders.end() && found->second.modified == modified) {
                return found->second.files;
            }
        }
        Folder listed;
        listed.modified = modified;
        // By the names' bytes: Qt's listing leaves out a name that is not UTF-8.
        for (std::string& path : localpath::entriesOf(folder, {true, false})) {
            const QString suffix = QFileInfo(localpath::text(path)).suffix().toLower();
            listed.files.emplace_back(std::move(path), suffix);
        }
        std::lock_guard<std::mutex> lock(_mutex);
        _folders[folder] = listed;
        return listed.files;
    }

    void clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        _hashes.clear();
        _folders.clear();
    }

private:
    //! The time a file or folder last changed, to the nanosecond (0 when it cannot be read).
    static std::int64_t modifiedOf(const std::string& path) {
        std::error_code error;
        const auto time = std::filesystem::last_write_time(path, error);
        return error ? 0 : static_cast<std::int64_t>(time.time_since_epoch().count());
    }

    struct Hashes {
        std::int64_t size = -1;
        std::int64_t modified = 0;
        std::string shortHash;
        std::string longHash;
        bool haveLong = false;
    };
    struct Folder {
        std::int64_t modified = 0;
        std::vector<std::pair<std::string, QString>> files;
    };

    Hashes known(const std::string& path, bool wantLong) {
        std::error_code error;
        const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
        const std::int64_t modified = modifiedOf(path);
        std::lock_guard<std::mutex> lock(_mutex);
        Hashes& entry = _hashes[path];
        if (entry.size != size || entry.modified != modified) {
            entry = Hashes{size, modified, shortHashOf(path), {}, false};
        }
        if (wantLong && !entry.haveLong) {
            entry.longHash = longHashOf(path);
            entry.haveLong = true;
        }
        return entry;
    }

    std::mutex _mutex;
    std::unordered_map<std::string, Hashes> _hashes;
    std::unordered_map<std::string, Folder> _folders;
};

SearchCache& searchCache() {
    static SearchCache cache;
    return cache;
}

bool exists(const std::string& path) {
    return localpath::exists(path);
}

} // namespace

void ForgetSearchedFilesForTests() {
    searchCache().clear();
}

bool Movie::LocatableByName() const {
    // An item on its way here (a download, a link, a transfer account) is not one to match by
    // name: its own file is coming.
    const bool remote =
        downloading || fileTransferAccount || sourceFilePath.find("://") != std::string::npos;
    return hash.empty() && filePath.empty() && !name.empty() && !IsSequence() && !remote;
}

void Movie::TakeHashesOfFileIfNone() {
    if (!hash.empty() || filePath.empty()) {
        return;
    }
    SetHash(shortHashOf(filePath));
    SetLongHash(longHashOf(filePath));
}

std::string Movie::getLocalFileForTestFilePath(std::string& path) {
    if (hash.empty()) {
        // Nothing is known of the file's content: its name must be the item's. A file found
        // elsewhere than at the item's source (a location folder, a file added) may also bear
        // the name of the file the item was made from: a tracking-service component's own file,
        // whose path is another machine's, with either separator.
        const QFileInfo file(localpath::text(path));
        const QString itemName = QString::fromStdString(name);
        const QString source = localpath::text(sourceFilePath);
        static const QRegularExpression separator("[/\\\\]");
        const QString sourceName = source.mid(source.lastIndexOf(separator) + 1);
        const bool named =
            (!itemName.isEmpty() &&
             (file.fileName() == itemName || file.completeBaseName() == itemName)) ||
            (!sourceName.isEmpty() && path != sourceFilePath && file.fileName() == sourceName);
        if (!named || !LocatableByName()) {
            return std::string();
        }
        const std::string fileHash = searchCache().shortHash(path);
        return fileHash.empty() || HashPreviouslyLocated(fileHash) ? std::string() : path;
    }
    const std::string fileHash = searchCache().shortHash(path);
    if (fileHash.empty() || fileHash != hash || HashPreviouslyLocated(fileHash)) {
        return std::string();
    }
    if (GetLongHash().empty()) {
        return path;
    }
    const std::string fileLongHash = searchCache().longHash(path);
    if (fileLongHash != longHash || HashPreviouslyLocated(fileLongHash)) {
        return std::string();
    }
    return path;
}

std::string Movie::LocateMovieInDirectory(std::string& folder) {
    ApplicationState* state = GetApplicationState();
    for (auto [candidate, suffix] : searchCache().files(folder)) {
        if (!state->FileExtensionValidForFileSuffix(suffix)) {
            continue;
        }
        const std::string found = getLocalFileForTestFilePath(candidate);
        if (!found.empty()) {
            return found;
        }
    }
    return std::string();
}

void Movie::LocateMovie() {
    if (hash.empty() && !LocatableByName()) {
        return;
    }
    if (exists(sourceFilePath)) {
        std::string source = sourceFilePath;
        filePath = getLocalFileForTestFilePath(source);
    }
    if (filePath.empty()) {
        QString mapped = localpath::text(sourceFilePath);
        GetApplicationController()->ConvertPathViaEnvironmentVariables(mapped);
        std::string mappedPath = localpath::bytes(mapped);
        if (mappedPath != sourceFilePath && exists(mappedPath)) {
            filePath = getLocalFileForTestFilePath(mappedPath);
        }
    }
    if (filePath.empty()) {
        std::vector<std::string> folders = GetApplicationState()->locateDirectories;
        folders.push_back(QCoreApplication::applicationDirPath().toStdString());
        for (auto& folder : folders) {
            filePath = LocateMovieInDirectory(folder);
            if (!filePath.empty()) {
                break;
            }
        }
        if (filePath.empty()) {
            return;
        }
    }
    TakeHashesOfFileIfNone();
    CheckEncryptionStatus();
    GetPlaylistController()->AddThumbnailTask(id);
}

int Movie::CheckEncryptionStatus() {
    if (encryptionStatus != 0) {
        return encryptionStatus;
    }
    FileHead head;
    head.read = readHeader(filePath, head.bytes);
    return CheckEncryptionStatus(head);
}

int Movie::CheckEncryptionStatus(const FileHead& head) {
    if (encryptionStatus != 0) {
        return encryptionStatus;
    }
    encryptionStatus = 2;
    if (!head.read) {
        return encryptionStatus;
    }
    unsigned char header[headerSize] = {};
    std::copy(head.bytes, head.bytes + headerSize, header);
    if (!MediaController::GetFileType(header).empty()) {
        return encryptionStatus;
    }
    // The test on the decrypted bytes takes no two-byte signature alone: random bytes of a
    // plain file of an unknown kind match one of those now and then once "decrypted".
    decryptHeader(header, filePath);
    if (!MediaController::GetFileTypeStrict(header).empty()) {
        encryptionStatus = 1;
    }
    return encryptionStatus;
}

void Movie::CheckFileType() {
    if (0 == encryptionStatus) {
        CheckEncryptionStatus();
    }
    unsigned char header[headerSize] = {};
    if (!readHeader(filePath, header)) {
        return;
    }
    if (1 == encryptionStatus) {
        decryptHeader(header, filePath);
    }
    std::string extension = MediaController::GetFileType(header);
    if (extension.empty()) {
        extension = "mp4";
    }
    const QFileInfo info(QString::fromStdString(filePath));
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    const QString suffix = QString::fromStdString(extension);
    QString candidate = folder + "/" + base + "." + suffix;
    int n = 1;
    while (QFileInfo::exists(candidate)) {
        if (999 == n) {
            return;
        }
        candidate = folder + "/" + base + "(" + QString::number(n) + ")." + suffix;
        ++n;
    }
    if (999 == n) {
        return;
    }
    // QFile::rename never replaces an existing file; a failed rename leaves the file where it
    // was, under its old name.
    if (QFile::rename(info.absoluteFilePath(), candidate)) {
        // A file encrypted with an IV of its own keeps it under the new name.
        const std::string iv = Encrypter::IVForFile(filePath);
        filePath = candidate.toStdString();
        if (!iv.empty()) {
            Encrypter::RememberFileIV(filePath, iv);
        }
    }
}
