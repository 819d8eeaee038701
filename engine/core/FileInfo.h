#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Path.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vl {
namespace file {

//! The kind of a file-system entry; everything that is not a directory is a file.
enum class Type { File, Directory };
VL_ENUM_DECLARE(Type);

//! The sort key of a listing.
enum class ListSort { Name, Extension, Size, Time };
VL_ENUM_DECLARE(ListSort);

//! What is known about one file or directory, or about a whole file sequence.
class FileInfo {
public:
    FileInfo() = default;
    //! Queries the file's status; a missing file gives a record with exists() false.
    explicit FileInfo(const Path&);

    const Path& getPath() const { return _path; }
    bool exists() const { return _exists; }
    Type getType() const { return _type; }
    uint64_t getSize() const { return _size; }
    //! The owner's rights: 1 read, 2 write, 4 execute.
    int getPermissions() const { return _permissions; }
    //! Last modification in seconds since 1970-01-01 UTC.
    int64_t getTime() const { return _time; }

    //! Merges another file of the same sequence into this record.
    void sequence(const FileInfo&);

private:
    bool _stat();

    Path _path;
    bool _exists = false;
    Type _type = Type::File;
    uint64_t _size = 0;
    int _permissions = 0;
    int64_t _time = 0;
};

//! What tells one state of a file from another without reading it: the same file (device and
//! inode), its size and its modification time. Hard and symbolic links of one file share it.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

//! The identity of the regular file at the path (symbolic links followed); none for anything
//! else or a path that cannot be read.
std::optional<FileIdentity> fileIdentity(const std::string& path);

//! How a directory is listed.
struct ListOptions {
    ListSort sort = ListSort::Name;
    bool reverseSort = false;
    bool sortDirectoriesFirst = true;
    //! Keep "." and ".." (only together with dotFiles).
    bool dotAndDotDotDirs = false;
    bool dotFiles = false;
    //! Group numbered files into sequences.
    bool sequence = true;
    //! Lower-case extensions, with their dot, that may be grouped; empty means all.
    std::set<std::string> sequenceExtensions;
    //! Free for the caller; the listing does not read it.
    bool userFlag = false;
    size_t maxNumberDigits = 9;

    bool operator==(const ListOptions&) const = default;
};

//! True when the directory entry is left out of a listing.
bool listFilter(const std::string& fileName, const ListOptions&);

//! Lists a directory into the vector (cleared first), grouping and sorting as asked.
void list(const std::string& path, std::vector<FileInfo>&, const ListOptions& = ListOptions());

//! Adds one directory entry to the vector, on its own or merged into a sequence.
void listSequence(const std::string& path, const std::string& fileName, std::vector<FileInfo>&,
                  const ListOptions&);

//! Reads the directory entries into the vector (no sorting). An unreadable directory adds none.
void _list(const std::string& path, std::vector<FileInfo>&, const ListOptions&);

//! True when the path's status can be queried (following links).
bool exists(const std::string& path);

//! Removes a file or an empty directory.
bool rm(const std::string& path);

//! Creates one directory (no parents).
bool mkdir(const std::string& path);

//! Removes an empty directory.
bool rmdir(const std::string& path);

//! The current directory with a trailing "/", or an empty text on failure.
std::string getCWD();

//! The directory for temporary files.
std::string getTemp();

//! Creates a new directory in the temporary directory; an empty text on failure.
std::string createTempDir();

} // namespace file
} // namespace vl
