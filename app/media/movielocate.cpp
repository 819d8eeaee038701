#include "app/media/movie.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/encrypter.h"
#include "app/core/filehash.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

constexpr int headerSize = 128;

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
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const qint64 count = file.read(reinterpret_cast<char*>(header), headerSize);
    file.close();
    return headerSize == count;
}

void decryptHeader(unsigned char* header, const std::string& path) {
    unsigned char plain[headerSize] = {};
    Encrypter encrypter = Encrypter::ForFile(path);
    encrypter.DecryptBufferSequential(reinterpret_cast<char*>(header), headerSize,
                                      reinterpret_cast<char*>(plain));
    std::copy(plain, plain + headerSize, header);
}

bool exists(const std::string& path) {
    return !path.empty() && QFileInfo::exists(QString::fromStdString(path));
}

} // namespace

std::string Movie::getLocalFileForTestFilePath(std::string& path) {
    const std::string fileHash = shortHashOf(path);
    if (fileHash.empty() || fileHash != hash || HashPreviouslyLocated(fileHash)) {
        return std::string();
    }
    if (GetLongHash().empty()) {
        return path;
    }
    const std::string fileLongHash = longHashOf(path);
    if (fileLongHash != longHash || HashPreviouslyLocated(fileLongHash)) {
        return std::string();
    }
    return path;
}

std::string Movie::LocateMovieInDirectory(std::string& folder) {
    const QFileInfoList entries = QDir(QString::fromStdString(folder))
                                      .entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    ApplicationState* state = GetApplicationState();
    for (const QFileInfo& entry : entries) {
        QString suffix = entry.suffix().toLower();
        if (!state->FileExtensionValidForFileSuffix(suffix)) {
            continue;
        }
        std::string candidate = entry.absoluteFilePath().toStdString();
        const std::string found = getLocalFileForTestFilePath(candidate);
        if (!found.empty()) {
            return found;
        }
    }
    return std::string();
}

void Movie::LocateMovie() {
    if (hash.empty()) {
        return;
    }
    if (exists(sourceFilePath)) {
        std::string source = sourceFilePath;
        filePath = getLocalFileForTestFilePath(source);
    }
    if (filePath.empty()) {
        QString mapped = QString::fromStdString(sourceFilePath);
        GetApplicationController()->ConvertPathViaEnvironmentVariables(mapped);
        std::string mappedPath = mapped.toStdString();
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
    CheckEncryptionStatus();
    GetPlaylistController()->AddThumbnailTask(id);
}

int Movie::CheckEncryptionStatus() {
    if (encryptionStatus != 0) {
        return encryptionStatus;
    }
    encryptionStatus = 2;
    unsigned char header[headerSize] = {};
    if (!readHeader(filePath, header)) {
        return encryptionStatus;
    }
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
