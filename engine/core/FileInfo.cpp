/*
 * Reads file status through POSIX stat and turns directories into sorted listings. list() clears
 * the result, then _list() hands the names that pass listFilter() to listSequence(), which either
 * appends a record or folds it into an earlier one through FileInfo::sequence(). Sorting comes
 * last, because the merged sizes and times are final only once the whole directory is read. The
 * functions for single paths report a failed system call by false or an empty result.
 */
#include "engine/core/FileInfo.h"

#include "engine/core/String.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {
namespace file {

VL_ENUM_IMPL(Type, "File", "Directory");
VL_ENUM_IMPL(ListSort, "Name", "Extension", "Size", "Time");

FileInfo::FileInfo(const Path& path)
    : _path(path) {
    _stat();
}

// Uses stat rather than lstat, so a symbolic link reports its target. On failure the fields keep
// their defaults, and the record reads as a missing file of size 0.
bool FileInfo::_stat() {
    struct stat info;
    if (::stat(_path.get(-1, PathType::Full).c_str(), &info) != 0) {
        return false;
    }
    _exists = true;
    _type = S_ISDIR(info.st_mode) ? Type::Directory : Type::File;
    _size = static_cast<uint64_t>(info.st_size);
    // These are the owner's mode bits, not what the calling process may do: mode 0640 gives 1 + 2
    // = 3.
    if (info.st_mode & S_IRUSR) {
        _permissions |= 1;
    }
    if (info.st_mode & S_IWUSR) {
        _permissions |= 2;
    }
    if (info.st_mode & S_IXUSR) {
        _permissions |= 4;
    }
    _time = static_cast<int64_t>(info.st_mtime);
    return true;
}

void FileInfo::sequence(const FileInfo& other) {
    if (_path.getNumber().empty() || other._path.getNumber().empty()) {
        return;
    }
    size_t padding = _path.getPadding();
    // Different paddings merge only if one side's number is as long as the other side's padding.
    // With padding 0 and a number of 3 characters here, and padding 3 there, the merge goes on
    // with padding 3.
    if (padding != other._path.getPadding()) {
        if (_path.getNumber().size() != other._path.getPadding() &&
            other._path.getNumber().size() != _path.getPadding()) {
            return;
        }
        padding = std::max(padding, other._path.getPadding());
    }
    _path.setPadding(padding);
    const auto& a = _path.getSequence();
    const auto& b = other._path.getSequence();
    // Directory entries arrive in no fixed order, so the new range spans both: 5-7 merged with 2-2
    // gives 2-7. Numbers absent in between are not recorded.
    _path.setSequence(math::Range<int>(std::min({a.getMin(), a.getMax(), b.getMin(), b.getMax()}),
                                       std::max({a.getMin(), a.getMax(), b.getMin(), b.getMax()})));
    _size += other._size;
    _permissions = std::min(_permissions, other._permissions);
    _time = std::max(_time, other._time);
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    FileIdentity out;
    out.device = static_cast<uint64_t>(info.st_dev);
    out.inode = static_cast<uint64_t>(info.st_ino);
    out.size = static_cast<int64_t>(info.st_size);
    out.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    // The nanoseconds tell apart two writes within one second, where the file system stores them.
    out.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
    return out;
}

bool listFilter(const std::string& fileName, const ListOptions& options) {
    if (!options.dotAndDotDotDirs && ("." == fileName || ".." == fileName)) {
        return true;
    }
    return !options.dotFiles && !fileName.empty() && '.' == fileName[0];
}

void listSequence(const std::string& path, const std::string& fileName, std::vector<FileInfo>& out,
                  const ListOptions& options) {
    PathOptions pathOptions;
    pathOptions.maxNumberDigits = options.sequence ? options.maxNumberDigits : 0;
    const FileInfo info(Path(path, fileName, pathOptions));
    const Path& p = info.getPath();
    // The extension is lowered before the lookup but the set is not: a file ending in ".EXR"
    // matches the entry ".exr", while an entry ".EXR" would match nothing.
    if (!options.sequence || p.getNumber().empty() || Type::Directory == info.getType() ||
        (!options.sequenceExtensions.empty() &&
         0 == options.sequenceExtensions.count(string::toLower(p.getExtension())))) {
        out.push_back(info);
        return;
    }
    // A linear search per numbered entry, so a directory with many separate sequences costs
    // entries times records.
    for (auto& i : out) {
        if (i.getPath().sequence(p)) {
            i.sequence(info);
            return;
        }
    }
    out.push_back(info);
}

void _list(const std::string& path, std::vector<FileInfo>& out, const ListOptions& options) {
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) {
        return;
    }
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!listFilter(name, options)) {
            listSequence(path, name, out, options);
        }
    }
    ::closedir(dir);
}

void list(const std::string& path, std::vector<FileInfo>& out, const ListOptions& options) {
    out.clear();
    _list(path, out, options);

    std::function<bool(const FileInfo&, const FileInfo&)> less;
    switch (options.sort) {
        case ListSort::Name:
            less = [](const FileInfo& a, const FileInfo& b) {
                return a.getPath().get(-1, PathType::Full) < b.getPath().get(-1, PathType::Full);
            };
            break;
        case ListSort::Extension:
            less = [](const FileInfo& a, const FileInfo& b) {
                return a.getPath().getExtension() < b.getPath().getExtension();
            };
            break;
        case ListSort::Size:
            less = [](const FileInfo& a, const FileInfo& b) { return a.getSize() < b.getSize(); };
            break;
        case ListSort::Time:
            less = [](const FileInfo& a, const FileInfo& b) { return a.getTime() < b.getTime(); };
            break;
        default:
            break;
    }
    if (less) {
        if (options.reverseSort) {
            // Reverse iterators with the same comparison put the greatest first: sizes 1, 3, 2
            // become 3, 2, 1. Entries that compare equal get no guaranteed order.
            std::sort(out.rbegin(), out.rend(), less);
        } else {
            std::sort(out.begin(), out.end(), less);
        }
    }
    if (options.sortDirectoriesFirst) {
        // Runs after the main sort and must be stable, so that both groups keep the order made
        // above. Directories therefore lead in a reversed listing too.
        std::stable_sort(out.begin(), out.end(), [](const FileInfo& a, const FileInfo& b) {
            return Type::Directory == a.getType() && Type::File == b.getType();
        });
    }
}

bool exists(const std::string& path) {
    struct stat info;
    return 0 == ::stat(path.c_str(), &info);
}

bool rm(const std::string& path) {
    // For a symbolic link this removes the link, not its target.
    return 0 == ::remove(path.c_str());
}

bool mkdir(const std::string& path) {
    // The process umask is taken off this mode: with umask 022 the directory gets 0750. An
    // existing path gives false.
    return 0 == ::mkdir(path.c_str(), 0770);
}

bool rmdir(const std::string& path) {
    return 0 == ::rmdir(path.c_str());
}

std::string getCWD() {
    char buf[4096];
    // A path that does not fit the buffer makes getcwd fail, which ends in the empty result.
    if (!::getcwd(buf, sizeof(buf))) {
        return std::string();
    }
    std::string out = buf;
    if (out.empty() || out.back() != '/') {
        out.push_back('/');
    }
    return out;
}

std::string getTemp() {
    for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
        // The first variable that is set wins and is returned as it stands; only the fixed
        // directories below are tested for existence.
        if (const char* value = std::getenv(name)) {
            return value;
        }
    }
    for (const char* dir : {"/tmp", "/var/tmp", "/usr/tmp"}) {
        if (exists(dir)) {
            return dir;
        }
    }
    return std::string();
}

std::string createTempDir() {
    std::string name = getTemp() + "/XXXXXX";
    // mkdtemp needs the six X characters at the end and overwrites them in place, so name then
    // holds the path of the created directory.
    if (!::mkdtemp(name.data())) {
        return std::string();
    }
    return name;
}

} // namespace file
} // namespace vl
