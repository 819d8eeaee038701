#pragma once

#include "engine/zip/Entry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vl::zip {

//! Reads a zip archive: lists its entries, locates the data of stored entries so they can be
//! read in place, and inflates entries into memory. The methods may be called from several
//! threads. Failures throw std::runtime_error with text that starts with the archive name.
class Reader {
public:
    ~Reader();

    //! Opens the archive file.
    static std::shared_ptr<Reader> create(const std::string& fileName);

    //! Opens an archive held in memory. The bytes must stay valid while the reader lives; the
    //! owner, when given, is kept for that long. The name is used in messages.
    static std::shared_ptr<Reader> create(const std::string& name, const uint8_t* data,
                                          uint64_t size,
                                          std::shared_ptr<const void> owner = nullptr);

    const std::string& getFileName() const;
    uint64_t getFileSize() const;

    //! The entries in the order of the central directory.
    const std::vector<EntryInfo>& getEntries() const;

    //! The first entry with exactly this name (compared byte for byte), or nothing.
    std::optional<EntryInfo> find(const std::string& name) const;

    //! The entry with this name; throws "{archive}: Cannot find zip entry: {name}".
    const EntryInfo& getEntry(const std::string& name) const;

    //! Where the entry lies in the file, read from its local header.
    EntryLocation getLocation(const std::string& name) const;

    //! Why the entry cannot be read in place (not stored, encrypted, sizes that differ, data
    //! past the end of the file), or the empty string when it can.
    std::string checkStored(const std::string& name) const;

    //! The bytes of a stored entry in the file; throws InvalidEntryError when the entry cannot
    //! be read in place.
    StoredRange getStoredRange(const std::string& name) const;

    //! Reads and, when compressed, inflates the entry; the checksum is verified. Entries that
    //! would grow past the maximum size are refused.
    std::vector<uint8_t> read(const std::string& name, uint64_t maxSize = UINT64_MAX) const;

protected:
    Reader();
    void _init(const std::string& fileName);
    void _init(const std::string& name, const uint8_t* data, uint64_t size,
               std::shared_ptr<const void> owner);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace vl::zip
