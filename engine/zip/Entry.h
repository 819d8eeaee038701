#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace vl::zip {

//! Compression methods of zip entries.
constexpr uint16_t methodStored = 0;
constexpr uint16_t methodDeflated = 8;

//! General-purpose flag bits of zip entries.
constexpr uint16_t flagEncrypted = 0x0001;
constexpr uint16_t flagDataDescriptor = 0x0008;
constexpr uint16_t flagUtf8 = 0x0800;

//! "Version made by" for entries written here: host system 3 (Unix), zip format version 4.5.
constexpr uint16_t versionMadeByUnix = 0x032D;

//! Size of the fixed part of a local file header.
constexpr uint64_t localHeaderSize = 30;

//! An entry as the archive's central directory describes it.
struct EntryInfo {
    std::string name;
    uint16_t versionMadeBy = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t dosTime = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    uint32_t externalAttributes = 0;

    bool isEncrypted() const { return flags & flagEncrypted; }
    bool isStored() const { return methodStored == method; }
    bool isDirectory() const { return !name.empty() && '/' == name.back(); }
};

//! Where an entry lies in the archive file, as its local file header gives it.
struct EntryLocation {
    uint64_t localHeaderOffset = 0;
    uint16_t localNameLength = 0;
    uint16_t localExtraLength = 0;
    //! Offset of the first byte of the entry's (possibly compressed) data.
    uint64_t dataOffset = 0;
    //! True when the local header carries the same name and extra-field lengths as the
    //! central directory record.
    bool matchesDirectory = false;
};

//! The bytes of a stored entry as they lie in the archive file.
struct StoredRange {
    uint64_t offset = 0;
    uint64_t size = 0;
};

//! An entry that cannot be read in place (compressed, encrypted, or with data outside the file).
class InvalidEntryError : public std::runtime_error {
public:
    InvalidEntryError(const std::string& archive, const std::string& entry,
                      const std::string& reason);

    const std::string& getEntry() const { return _entry; }
    const std::string& getReason() const { return _reason; }

private:
    std::string _entry;
    std::string _reason;
};

//! The texts of the module's errors: "{archive}: {text}", "{archive}: {text}: {subject}", and
//! with a reason that is not empty "{archive}: {text}: {subject}: {reason}".
std::string getErrorText(const std::string& archive, const std::string& text);
std::string getErrorText(const std::string& archive, const std::string& text,
                         const std::string& subject, const std::string& reason = std::string());

//! The module's errors, with the texts above.
std::runtime_error archiveError(const std::string& archive, const std::string& text);
std::runtime_error archiveError(const std::string& archive, const std::string& text,
                                const std::string& subject,
                                const std::string& reason = std::string());

//! Sizes and offsets from this value up are kept in an entry's zip64 record.
constexpr uint64_t zip64Limit = 0xFFFFFFFF;

//! Converts a time to the MS-DOS date and time of zip entries, in local time. Times before
//! 1980 become the first of January 1980, times after 2107 the last second of 2107.
uint32_t toDosTime(std::chrono::system_clock::time_point);

//! Converts an MS-DOS date and time (local time) back; nothing for an impossible date.
std::optional<std::chrono::system_clock::time_point> fromDosTime(uint32_t);

} // namespace vl::zip
