#pragma once

#include "engine/zip/Entry.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vl::zip {

//! How an entry is written.
struct EntryOptions {
    //! methodStored or methodDeflated.
    uint16_t method = methodDeflated;
    //! Deflate level, 1 to 9 (unused for stored entries).
    int level = 6;
    uint16_t versionMadeBy = versionMadeByUnix;
    //! General-purpose flags; bits for the deflate level are added for deflated entries. The
    //! encryption and data-descriptor bits are not written: entries are written plain, with
    //! their sizes and checksum in the local header.
    uint16_t flags = flagUtf8;
    //! Modification time; the current time for buffers and the file's time for files when not
    //! given.
    std::optional<std::chrono::system_clock::time_point> time;
    //! External attributes; a regular file readable by all (or the file's mode) when not given.
    std::optional<uint32_t> externalAttributes;
};

//! Writes a new zip archive, entry by entry, in the order they are added. Entries larger than
//! 4 GiB are written with zip64 records. For stored entries the local header carries the same
//! name and extra-field lengths as the central directory record, so their data starts where
//! the directory's lengths say. Failures throw std::runtime_error with text that starts with
//! the archive name. Not for use from several threads at once.
class Writer {
public:
    ~Writer();

    //! Creates the archive file, replacing any file of that name.
    static std::shared_ptr<Writer> create(const std::string& fileName);

    const std::string& getFileName() const;

    //! Adds an entry holding the bytes.
    void addBuffer(const std::string& name, const void* data, uint64_t size,
                   const EntryOptions& = EntryOptions());

    //! Adds an entry holding the bytes of a file, read in pieces.
    void addFile(const std::string& name, const std::string& path,
                 const EntryOptions& = EntryOptions());

    //! Writes the central directory and closes the file. Called by the destructor when not
    //! called before, without reporting failures.
    void close();

protected:
    Writer();
    void _init(const std::string& fileName);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace vl::zip
