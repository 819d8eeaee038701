/*
 * Lists and extracts the entries of a zip archive that lies in a file or in memory. A Source
 * supplies bytes by offset; minizip reads it through the cursor callbacks and open() copies the
 * central directory into vectors that stay unchanged afterwards. Lookups by name need no lock, but
 * work that moves minizip's current entry runs under the mutex. Entries whose sizes or offset come
 * from a zip64 field are read and inflated here, the others by minizip. The source must outlive
 * the minizip handle, which keeps a plain pointer to it.
 */
#include "engine/zip/Reader.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::zip {

namespace {

// Zip numbers are stored with the low byte first: the bytes 50 4B give 0x4B50. Assembling them by
// hand works on any byte order and alignment.
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t readU32(const uint8_t* p) {
    // Each byte is widened before its shift, as a byte promoted to int could be shifted into the
    // sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

//! Random access to the bytes of an archive.
class Source {
public:
    virtual ~Source() = default;
    virtual uint64_t getSize() const = 0;
    //! Reads up to the given count at the offset; returns the count read, or -1 on error.
    virtual int64_t readAt(uint64_t offset, void* buffer, uint64_t count) const = 0;
};

// Reads with pread(), which takes its offset as an argument, so cursors on the same descriptor do
// not disturb each other's position.
class FileSource : public Source {
public:
    FileSource(const std::string& fileName) {
        _fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (_fd < 0) {
            throw archiveError(fileName, std::string("Cannot open file: ") + std::strerror(errno));
        }
        struct stat st = {};
        // The destructor does not run when a constructor throws, so the descriptor is closed by
        // hand on this path.
        if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(_fd);
            throw archiveError(fileName, "Cannot open file: not a regular file");
        }
        // The size is taken once at opening; later range checks compare with this value.
        _size = static_cast<uint64_t>(st.st_size);
    }

    ~FileSource() override { ::close(_fd); }

    uint64_t getSize() const override { return _size; }

    int64_t readAt(uint64_t offset, void* buffer, uint64_t count) const override {
        uint64_t done = 0;
        // pread() may return less than asked for, so it is repeated until the count is reached or
        // the file ends. Callers can thus take a short count as the end of the data.
        while (done < count) {
            const ssize_t n = ::pread(_fd, static_cast<uint8_t*>(buffer) + done, count - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0) {
                // A signal interrupted the call before it read anything, so the same read is tried
                // again.
                if (EINTR == errno) {
                    continue;
                }
                return -1;
            }
            if (0 == n) {
                break;
            }
            done += static_cast<uint64_t>(n);
        }
        return static_cast<int64_t>(done);
    }

private:
    int _fd = -1;
    uint64_t _size = 0;
};

// Serves bytes from the caller's memory without copying them; holding the owner pointer keeps that
// memory alive as long as the source.
class MemorySource : public Source {
public:
    // Null data counts as an empty archive whatever size is given, so readAt() never touches the
    // pointer.
    MemorySource(const uint8_t* data, uint64_t size, std::shared_ptr<const void> owner)
        : _data(data)
        , _size(data ? size : 0)
        , _owner(std::move(owner)) {}

    uint64_t getSize() const override { return _size; }

    int64_t readAt(uint64_t offset, void* buffer, uint64_t count) const override {
        // This test also protects the unsigned subtraction below from wrapping. With a size of
        // 100, offset 90 and count 20, the result is 10 bytes.
        if (offset >= _size) {
            return 0;
        }
        const uint64_t n = std::min(count, _size - offset);
        std::memcpy(buffer, _data + offset, n);
        return static_cast<int64_t>(n);
    }

private:
    const uint8_t* _data = nullptr;
    uint64_t _size = 0;
    std::shared_ptr<const void> _owner;
};

//! One stream opened by minizip over a source.
struct Cursor {
    const Source* source = nullptr;
    uint64_t position = 0;
    // Once set, the error stays until the cursor is closed; minizip asks for it through
    // errorCursor().
    int error = 0;
};

// The opaque pointer is the Source set in open(). The file name is ignored, and a request to write
// gets null, which minizip takes as a failed open.
voidpf openCursor(voidpf opaque, const void*, int mode) {
    if (mode & ZLIB_FILEFUNC_MODE_WRITE) {
        return nullptr;
    }
    auto cursor = new Cursor;
    cursor->source = static_cast<const Source*>(opaque);
    return cursor;
}

uLong readCursor(voidpf, voidpf stream, void* buffer, uLong size) {
    auto cursor = static_cast<Cursor*>(stream);
    const int64_t n = cursor->source->readAt(cursor->position, buffer, size);
    // The callback's unsigned result cannot carry -1, so a failure is reported as no bytes read
    // plus the stored error.
    if (n < 0) {
        cursor->error = EIO;
        return 0;
    }
    cursor->position += static_cast<uint64_t>(n);
    return static_cast<uLong>(n);
}

uLong writeCursor(voidpf, voidpf stream, const void*, uLong) {
    static_cast<Cursor*>(stream)->error = EBADF;
    return 0;
}

ZPOS64_T tellCursor(voidpf, voidpf stream) {
    return static_cast<Cursor*>(stream)->position;
}

long seekCursor(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    // minizip passes negative moves from the current position as wrapped-around unsigned
    // values, so moves from the current position and from the end are taken as signed.
    auto cursor = static_cast<Cursor*>(stream);
    int64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            cursor->position = offset;
            return 0;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = static_cast<int64_t>(cursor->position);
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = static_cast<int64_t>(cursor->source->getSize());
            break;
        default:
            return -1;
    }
    // An offset of 2^64 - 4 becomes -4 here, so a base of 100 leads to position 96.
    const int64_t delta = static_cast<int64_t>(offset);
    // Refuses moves before the start or beyond the signed range. INT64_MIN is tested separately
    // because negating it would overflow.
    if ((delta < 0 && (INT64_MIN == delta || -delta > base)) ||
        (delta > 0 && delta > INT64_MAX - base)) {
        return -1;
    }
    // A position past the end is accepted; a read there returns no bytes.
    cursor->position = static_cast<uint64_t>(base + delta);
    return 0;
}

// Frees only the cursor from openCursor(); the source belongs to Reader::Private and serves
// further cursors.
int closeCursor(voidpf, voidpf stream) {
    delete static_cast<Cursor*>(stream);
    return 0;
}

int errorCursor(voidpf, voidpf stream) {
    return static_cast<Cursor*>(stream)->error;
}

uint64_t readU64(const uint8_t* p) {
    return static_cast<uint64_t>(readU32(p)) | static_cast<uint64_t>(readU32(p + 4)) << 32;
}

// In the archive these are the bytes 50 4B 03 04, as readU32() assembles them.
constexpr uint32_t localHeaderSignature = 0x04034b50;
constexpr uint16_t zip64ExtraId = 0x0001;
constexpr uint64_t readChunkSize = 64 * 1024;
// The most that is reserved up front on the word of the directory; larger entries grow the buffer
// as data arrives.
constexpr uint64_t initialReserve = 64 * 1024 * 1024;

//! Takes the 64-bit sizes and local header offset from an entry's zip64 extra field. The
//! minizip build for 64-bit systems does not read that field (it compares the 32-bit values
//! with an all-ones unsigned long), and reports sizes of 0xFFFFFFFF and an unusable offset.
void readZip64(const std::vector<uint8_t>& extra, size_t length, EntryInfo& entry,
               std::optional<uint64_t>& headerOffset) {
    // The extra field is a chain of records, each with a 2-byte id, a 2-byte size and that many
    // bytes. Fewer than 4 remaining bytes cannot hold another record header.
    for (size_t pos = 0; pos + 4 <= length;) {
        const uint16_t id = readU16(extra.data() + pos);
        const size_t size = readU16(extra.data() + pos + 2);
        pos += 4;
        // A record that claims more than is left ends the walk and leaves the entry as minizip
        // reported it.
        if (pos + size > length) {
            return;
        }
        if (zip64ExtraId == id) {
            const uint8_t* p = extra.data() + pos;
            size_t left = size;
            // The record holds only values whose 32-bit field is saturated, in a fixed order, so
            // each one present moves the read position. If just the uncompressed size is
            // 0xFFFFFFFF and the record has 16 bytes, the first 8 are that size and the next 8 the
            // header offset.
            if (zip64Limit == entry.uncompressedSize && left >= 8) {
                entry.uncompressedSize = readU64(p);
                p += 8;
                left -= 8;
            }
            if (zip64Limit == entry.compressedSize && left >= 8) {
                entry.compressedSize = readU64(p);
                p += 8;
                left -= 8;
            }
            // The next 8 bytes are taken as the offset without further proof; locate() uses it
            // only if a matching local header is found there.
            if (left >= 8) {
                headerOffset = readU64(p);
            }
            return;
        }
        pos += size;
    }
}

} // namespace

// The vectors entries, positions, zip64Offsets and zip64 run in parallel: one index means the same
// archive entry in each of them.
struct Reader::Private {
    std::string fileName;
    std::unique_ptr<Source> source;
    zlib_filefunc64_def functions = {};
    unzFile file = nullptr;
    std::vector<EntryInfo> entries;
    std::vector<unz64_file_pos> positions;
    //! The local header offsets of entries whose zip64 field gives one.
    std::vector<std::optional<uint64_t>> zip64Offsets;
    //! Entries that minizip cannot read: their sizes or offset are in a zip64 field.
    std::vector<bool> zip64;
    // Maps a name to its index in those vectors. For duplicate names it holds the first entry.
    std::unordered_map<std::string, size_t> index;
    // Guards the minizip handle, which has a single current entry and read position. The const
    // methods below still move it, so their callers hold this lock.
    std::mutex mutex;

    void open();
    size_t indexOf(const std::string& name) const;
    std::optional<EntryLocation> readLocalHeader(size_t, uint64_t offset) const;
    EntryLocation locate(size_t) const;
    std::string checkStored(size_t) const;
    std::vector<uint8_t> readWithMinizip(size_t) const;
    std::vector<uint8_t> readDirectly(size_t) const;
};

// Connects minizip to the source and reads the whole central directory. It throws on the first
// record that cannot be read, so no reader with a partial listing is handed out.
void Reader::Private::open() {
    functions.zopen64_file = openCursor;
    functions.zread_file = readCursor;
    functions.zwrite_file = writeCursor;
    functions.ztell64_file = tellCursor;
    functions.zseek64_file = seekCursor;
    functions.zclose_file = closeCursor;
    functions.zerror_file = errorCursor;
    // A plain pointer: the source has to be set before this call and must stay until unzClose().
    functions.opaque = source.get();
    file = unzOpen2_64(fileName.c_str(), &functions);
    if (!file) {
        throw archiveError(fileName, "Cannot open zip archive");
    }
    unz_global_info64 global = {};
    if (unzGetGlobalInfo64(file, &global) != UNZ_OK) {
        throw archiveError(fileName, "Cannot read zip directory");
    }
    // An archive without entries is valid and gives a reader with an empty list.
    if (0 == global.number_entry) {
        return;
    }
    // Name lengths are 16-bit values, so 65535 bytes and a terminator fit.
    std::vector<char> name(65536 + 1);
    std::vector<uint8_t> extra(65536);
    int rc = unzGoToFirstFile(file);
    for (; UNZ_OK == rc; rc = unzGoToNextFile(file)) {
        unz_file_info64 info = {};
        if (unzGetCurrentFileInfo64(file, &info, name.data(), static_cast<uLong>(name.size()),
                                    extra.data(), static_cast<uLong>(extra.size()), nullptr,
                                    0) != UNZ_OK) {
            throw archiveError(fileName, "Cannot read zip directory");
        }
        unz64_file_pos position = {};
        if (unzGetFilePos64(file, &position) != UNZ_OK) {
            throw archiveError(fileName, "Cannot read zip directory");
        }
        EntryInfo entry;
        // The length comes from the record and not from a terminator, so a name containing a zero
        // byte is kept whole.
        entry.name.assign(name.data(), std::min<size_t>(info.size_filename, name.size() - 1));
        entry.versionMadeBy = static_cast<uint16_t>(info.version);
        entry.flags = static_cast<uint16_t>(info.flag);
        entry.method = static_cast<uint16_t>(info.compression_method);
        entry.dosTime = static_cast<uint32_t>(info.dosDate);
        entry.crc = static_cast<uint32_t>(info.crc);
        entry.compressedSize = info.compressed_size;
        entry.uncompressedSize = info.uncompressed_size;
        entry.nameLength = static_cast<uint16_t>(info.size_filename);
        entry.extraLength = static_cast<uint16_t>(info.size_file_extra);
        entry.externalAttributes = static_cast<uint32_t>(info.external_fa);
        std::optional<uint64_t> headerOffset;
        readZip64(extra, std::min<size_t>(info.size_file_extra, extra.size()), entry, headerOffset);
        // Any value taken from the zip64 field marks the entry. For 5 GiB of data minizip reports
        // 0xFFFFFFFF while the field gives 5368709120; the two differ, so read() will choose
        // readDirectly().
        zip64.push_back(headerOffset || entry.compressedSize != info.compressed_size ||
                        entry.uncompressedSize != info.uncompressed_size);
        zip64Offsets.push_back(headerOffset);
        // This must come before the push_back: the current size is the index the entry is about to
        // get, and its name is moved away there. emplace() does not replace an existing name, so a
        // later duplicate is listed but cannot be reached by name.
        index.emplace(entry.name, entries.size());
        entries.push_back(std::move(entry));
        positions.push_back(position);
    }
    // The loop also ends when a step to the next entry fails; only the end-of-list code means that
    // the directory was read completely.
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        throw archiveError(fileName, "Cannot read zip directory");
    }
}

size_t Reader::Private::indexOf(const std::string& name) const {
    const auto i = index.find(name);
    if (i == index.end()) {
        throw archiveError(fileName, "Cannot find zip entry", name);
    }
    return i->second;
}

// Reads the fixed header and the name in one go and accepts them only if the signature, name
// length and name agree with the directory. It returns nothing instead of throwing, so locate()
// can try another way.
std::optional<EntryLocation> Reader::Private::readLocalHeader(size_t i, uint64_t offset) const {
    const EntryInfo& entry = entries[i];
    std::vector<uint8_t> header(localHeaderSize + entry.nameLength);
    // A header cut off by the end of the archive gives a short count and is refused like a read
    // error.
    if (source->readAt(offset, header.data(), header.size()) !=
            static_cast<int64_t>(header.size()) ||
        readU32(header.data()) != localHeaderSignature) {
        return std::nullopt;
    }
    EntryLocation out;
    out.localHeaderOffset = offset;
    // The name length lies at byte 26 of the fixed header and the extra-field length at byte 28.
    out.localNameLength = readU16(header.data() + 26);
    out.localExtraLength = readU16(header.data() + 28);
    // The lengths are compared first, so the name comparison stays within the bytes read.
    if (out.localNameLength != entry.nameLength ||
        !std::equal(entry.name.begin(), entry.name.end(), header.begin() + localHeaderSize)) {
        return std::nullopt;
    }
    // The local extra field may differ in length from the directory's, so the local value counts
    // here. With the header at 1000, a name of 8 bytes and an extra field of 20, the data starts
    // at 1000 + 30 + 8 + 20 = 1058.
    out.dataOffset = offset + localHeaderSize + out.localNameLength + out.localExtraLength;
    // The name length is known to be equal at this point, so only the extra-field length is left
    // to compare.
    out.matchesDirectory = out.localExtraLength == entry.extraLength;
    return out;
}

// Finds the local header of an entry and the start of its data. A zip64 offset is tried first;
// without one, or if no matching header lies there, minizip finds the data. The caller must hold
// the mutex, as this changes minizip's current entry.
EntryLocation Reader::Private::locate(size_t i) const {
    const EntryInfo& entry = entries[i];
    if (zip64Offsets[i]) {
        if (const auto location = readLocalHeader(i, *zip64Offsets[i])) {
            return *location;
        }
    }
    // minizip checks the local header against the directory record when it opens the entry
    // and gives where the entry's data starts; the header offset follows from that position
    // and the local lengths, and the header is then read here to confirm it.
    unz64_file_pos position = positions[i];
    int method = 0;
    int level = 0;
    // The last argument opens the entry in raw mode: only its position is wanted, so nothing needs
    // to be inflated.
    if (unzGoToFilePos64(file, &position) != UNZ_OK ||
        unzOpenCurrentFile2(file, &method, &level, 1) != UNZ_OK) {
        throw archiveError(fileName, "Cannot open zip entry", entry.name, "bad local header");
    }
    // Both queries refer to the currently open entry, so they come before the close. With a null
    // buffer, unzGetLocalExtrafield() returns the length of the field.
    const uint64_t dataStart = unzGetCurrentFileZStreamPos64(file);
    const int localExtra = unzGetLocalExtrafield(file, nullptr, 0);
    unzCloseCurrentFile(file);
    // This reverses the sum in readLocalHeader(): data at 1058 with a name of 8 and an extra field
    // of 20 puts the header at 1058 - 58 = 1000.
    const uint64_t headerLength = localHeaderSize + entry.nameLength + std::max(localExtra, 0);
    if (localExtra < 0 || dataStart < headerLength) {
        throw archiveError(fileName, "Cannot open zip entry", entry.name, "bad local header");
    }
    const auto location = readLocalHeader(i, dataStart - headerLength);
    if (!location || location->dataOffset != dataStart) {
        throw archiveError(fileName, "Cannot open zip entry", entry.name, "no local header");
    }
    return *location;
}

// Tells why an entry's bytes cannot be used in place, or returns an empty string if they can. The
// tests on the directory record come first, because locate() has to read the archive. The caller
// must hold the mutex.
std::string Reader::Private::checkStored(size_t i) const {
    const EntryInfo& entry = entries[i];
    if (!entry.isStored()) {
        return "the entry is compressed (method " + std::to_string(entry.method) + ")";
    }
    if (entry.isEncrypted()) {
        return "the entry is encrypted";
    }
    if (entry.compressedSize != entry.uncompressedSize) {
        return "the stored and uncompressed sizes differ";
    }
    EntryLocation location;
    // A failure to locate the entry becomes a reason text here, so callers get one kind of answer
    // for all problems.
    try {
        location = locate(i);
    } catch (const std::exception&) {
        return "the local header is missing or damaged";
    }
    const uint64_t size = source->getSize();
    // Subtracting avoids a sum that could wrap. In a file of 1000 bytes with data at 900, an entry
    // of 200 bytes is refused because only 100 remain.
    if (location.dataOffset > size || entry.uncompressedSize > size - location.dataOffset) {
        return "the data extends past the end of the file";
    }
    return std::string();
}

// Reads an entry without zip64 values through minizip, which inflates it and keeps the checksum.
// The caller must hold the mutex.
std::vector<uint8_t> Reader::Private::readWithMinizip(size_t i) const {
    const EntryInfo& entry = entries[i];
    unz64_file_pos position = positions[i];
    if (unzGoToFilePos64(file, &position) != UNZ_OK || unzOpenCurrentFile(file) != UNZ_OK) {
        throw archiveError(fileName, "Cannot open zip entry", entry.name);
    }
    // The buffer grows with the data actually inflated, so a directory record that claims a
    // huge size does not allocate it up front.
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(std::min(entry.uncompressedSize, initialReserve)));
    std::vector<uint8_t> chunk(readChunkSize);
    int n = 0;
    while ((n = unzReadCurrentFile(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
        out.insert(out.end(), chunk.begin(), chunk.begin() + n);
        // Stops at most one chunk past the declared size; the size comparison below then fails.
        if (out.size() > entry.uncompressedSize) {
            break;
        }
    }
    // The entry is closed before any of the checks can throw, so the handle is free for the next
    // call. Closing is also when minizip reports a wrong checksum, which it does only if the data
    // was read to its end.
    const int closed = unzCloseCurrentFile(file);
    if (n < 0) {
        throw archiveError(fileName, "Cannot read zip entry", entry.name, "damaged data");
    }
    if (out.size() != entry.uncompressedSize) {
        throw archiveError(fileName, "Cannot read zip entry", entry.name, "unexpected size");
    }
    if (UNZ_CRCERROR == closed) {
        throw archiveError(fileName, "Cannot read zip entry", entry.name, "checksum mismatch");
    }
    return out;
}

std::vector<uint8_t> Reader::Private::readDirectly(size_t i) const {
    // Entries with zip64 sizes or offsets: read from the data offset given by the local header
    // and inflated here.
    const EntryInfo& entry = entries[i];
    const EntryLocation location = locate(i);
    const uint64_t fileSize = source->getSize();
    // The compressed size counts here, as that is what lies in the file.
    if (location.dataOffset > fileSize || entry.compressedSize > fileSize - location.dataOffset) {
        throw archiveError(fileName, "Cannot read zip entry", entry.name,
                           "the data extends past the end of the file");
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(std::min(entry.uncompressedSize, initialReserve)));
    std::vector<uint8_t> input(readChunkSize);
    std::vector<uint8_t> output(readChunkSize);
    z_stream stream = {};
    const bool deflated = methodDeflated == entry.method;
    // Negative window bits select raw deflate data, since zip entries carry no zlib header or
    // trailer.
    if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        throw archiveError(fileName, "Cannot read zip entry", entry.name, "out of memory");
    }
    // Releases the inflate state on every way out, including the throws below; for stored entries
    // there is none to release.
    struct End {
        z_stream* stream;
        bool active;
        ~End() {
            if (active) {
                inflateEnd(stream);
            }
        }
    } end{&stream, deflated};
    // Stored data has no end marker, so it counts as finished from the start; deflated data must
    // reach Z_STREAM_END.
    bool finished = !deflated;
    for (uint64_t done = 0; done < entry.compressedSize && out.size() <= entry.uncompressedSize;) {
        // The last piece is shorter: 150000 compressed bytes are read as 65536, 65536 and 18928.
        const uint64_t n = std::min<uint64_t>(input.size(), entry.compressedSize - done);
        if (source->readAt(location.dataOffset + done, input.data(), n) !=
            static_cast<int64_t>(n)) {
            throw archiveError(fileName, "Cannot read zip entry", entry.name, "read error");
        }
        done += n;
        if (!deflated) {
            out.insert(out.end(), input.begin(), input.begin() + static_cast<std::ptrdiff_t>(n));
            continue;
        }
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(n);
        while (stream.avail_in > 0 && !finished) {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            const int rc = inflate(&stream, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                throw archiveError(fileName, "Cannot read zip entry", entry.name, "damaged data");
            }
            // avail_out is the unused rest of the buffer: with 60000 of 65536 left, 5536 bytes
            // were produced.
            out.insert(out.end(), output.begin(),
                       output.begin() +
                           static_cast<std::ptrdiff_t>(output.size() - stream.avail_out));
            finished = Z_STREAM_END == rc;
            if (out.size() > entry.uncompressedSize) {
                break;
            }
        }
        if (finished) {
            break;
        }
    }
    // Catches a deflate stream that stops without its end marker as well as data shorter or longer
    // than declared.
    if (!finished || out.size() != entry.uncompressedSize) {
        throw archiveError(fileName, "Cannot read zip entry", entry.name, "unexpected size");
    }
    uLong crc = crc32(0, nullptr, 0);
    for (uint64_t done = 0; done < out.size();) {
        // zlib takes the length as a 32-bit value, so large data is summed in pieces of up to 1
        // GiB: 2.5 GiB takes three calls.
        const uInt n = static_cast<uInt>(std::min<uint64_t>(1u << 30, out.size() - done));
        crc = crc32(crc, out.data() + done, n);
        done += n;
    }
    if (static_cast<uint32_t>(crc) != entry.crc) {
        throw archiveError(fileName, "Cannot read zip entry", entry.name, "checksum mismatch");
    }
    return out;
}

Reader::Reader()
    : _p(new Private) {}

// The handle is closed while _p, and with it the source, still exists, because closing goes
// through the callbacks. The handle is null if opening failed.
Reader::~Reader() {
    if (_p->file) {
        unzClose(_p->file);
    }
}

void Reader::_init(const std::string& fileName) {
    _p->fileName = fileName;
    // open() hands the source to minizip, so it has to be in place first.
    _p->source.reset(new FileSource(fileName));
    _p->open();
}

void Reader::_init(const std::string& name, const uint8_t* data, uint64_t size,
                   std::shared_ptr<const void> owner) {
    _p->fileName = name;
    _p->source.reset(new MemorySource(data, size, std::move(owner)));
    _p->open();
}

// If _init() throws, the shared pointer destroys the reader, which closes whatever was already
// opened.
std::shared_ptr<Reader> Reader::create(const std::string& fileName) {
    auto out = std::shared_ptr<Reader>(new Reader);
    out->_init(fileName);
    return out;
}

std::shared_ptr<Reader> Reader::create(const std::string& name, const uint8_t* data, uint64_t size,
                                       std::shared_ptr<const void> owner) {
    auto out = std::shared_ptr<Reader>(new Reader);
    out->_init(name, data, size, std::move(owner));
    return out;
}

const std::string& Reader::getFileName() const {
    return _p->fileName;
}

uint64_t Reader::getFileSize() const {
    return _p->source->getSize();
}

const std::vector<EntryInfo>& Reader::getEntries() const {
    return _p->entries;
}

// Returns a copy, or nothing for an unknown name, where getEntry() throws.
std::optional<EntryInfo> Reader::find(const std::string& name) const {
    const auto i = _p->index.find(name);
    if (i == _p->index.end()) {
        return std::nullopt;
    }
    return _p->entries[i->second];
}

// The reference points into the entry list and is valid as long as the reader exists.
const EntryInfo& Reader::getEntry(const std::string& name) const {
    return _p->entries[_p->indexOf(name)];
}

EntryLocation Reader::getLocation(const std::string& name) const {
    // The index does not change after opening, so the lookup is done before the lock is taken.
    const size_t i = _p->indexOf(name);
    std::lock_guard<std::mutex> lock(_p->mutex);
    return _p->locate(i);
}

// Throws for an unknown name; problems with a known entry come back as text.
std::string Reader::checkStored(const std::string& name) const {
    const size_t i = _p->indexOf(name);
    std::lock_guard<std::mutex> lock(_p->mutex);
    return _p->checkStored(i);
}

StoredRange Reader::getStoredRange(const std::string& name) const {
    const size_t i = _p->indexOf(name);
    std::lock_guard<std::mutex> lock(_p->mutex);
    // Calls the private method, as the public one would lock the same mutex again, which
    // std::mutex does not allow.
    const std::string problem = _p->checkStored(i);
    if (!problem.empty()) {
        throw InvalidEntryError(_p->fileName, name, problem);
    }
    // checkStored() has already located this entry, and the lock is still held, so a second call
    // finds the same place.
    return StoredRange{_p->locate(i).dataOffset, _p->entries[i].uncompressedSize};
}

// Refuses encrypted entries, other compression methods and entries above the limit from the
// directory record alone, before any data is read or memory reserved. An entry of exactly maxSize
// bytes is accepted.
std::vector<uint8_t> Reader::read(const std::string& name, uint64_t maxSize) const {
    const size_t i = _p->indexOf(name);
    const EntryInfo& entry = _p->entries[i];
    const std::string& archive = _p->fileName;
    if (entry.isEncrypted()) {
        throw archiveError(archive, "Cannot read zip entry", name, "the entry is encrypted");
    }
    if (entry.method != methodStored && entry.method != methodDeflated) {
        throw archiveError(archive, "Cannot read zip entry", name,
                           "unsupported compression method " + std::to_string(entry.method));
    }
    if (entry.uncompressedSize > maxSize) {
        throw archiveError(archive, "Cannot read zip entry", name,
                           "the entry is larger than " + std::to_string(maxSize) + " bytes");
    }
    std::lock_guard<std::mutex> lock(_p->mutex);
    return _p->zip64[i] ? _p->readDirectly(i) : _p->readWithMinizip(i);
}

} // namespace vl::zip
