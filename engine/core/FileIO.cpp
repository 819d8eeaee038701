/*
 * Reads and writes bytes through a POSIX descriptor, a read-only mapping or a caller's memory
 * block, all behind one interface. Opening records the size and a position of 0, which later
 * transfers and moves update. A non-null memoryStart sends reads to memory; otherwise they go to
 * the descriptor. The typed readers and writers funnel into one read and one write, which do the
 * byte swapping, and the text helpers are built on the same public calls. Failures become runtime
 * errors made from a template, the file name and, where errno applies, the system's text.
 */
#include "engine/core/FileIO.h"

#include "engine/core/FileInfo.h"
#include "engine/core/Format.h"
#include "engine/core/Memory.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {
namespace file {

// The labels must follow the order of the enumerators, because the macro converts between value
// and label by index.
VL_ENUM_IMPL(Mode, "Read", "Write", "ReadWrite", "Append");
VL_ENUM_IMPL(ReadType, "Normal", "MemoryMapped");

namespace {

enum class ErrorType {
    Open,
    Stat,
    MemoryMap,
    Close,
    Unmap,
    Read,
    ReadMemoryMap,
    Write,
    Seek,
    SeekMemoryMap
};

const char* getErrorTemplate(ErrorType type) {
    switch (type) {
        case ErrorType::Open:
            return "{0}: Cannot open file";
        case ErrorType::Stat:
            return "{0}: Cannot stat file";
        case ErrorType::MemoryMap:
            return "{0}: Cannot memory map";
        case ErrorType::Close:
            return "{0}: Cannot close";
        case ErrorType::Unmap:
            return "{0}: Cannot unmap";
        case ErrorType::Read:
            return "{0}: Cannot read";
        case ErrorType::ReadMemoryMap:
            return "{0}: Cannot read memory map";
        case ErrorType::Write:
            return "{0}: Cannot write";
        case ErrorType::Seek:
            return "{0}: Cannot seek";
        case ErrorType::SeekMemoryMap:
            return "{0}: Cannot seek memory map";
    }
    // Reached only for a value outside the enumeration; the message is then just the file name.
    return "{0}";
}

// The system's text for the current errno, by the thread-safe lookup.
std::string getErrorString() {
    char buf[4096] = "";
    // This is the GNU form of strerror_r, which returns the text and may leave buf untouched, so
    // the returned pointer is what counts.
    const char* text = ::strerror_r(errno, buf, sizeof(buf));
    return text ? text : buf;
}

// The kind's message for the file, joined with the system's text when there is one. Every
// value is put into the text once and never scanned again, so a file name holding "{1}" or
// the like comes out as it is.
std::string getErrorMessage(ErrorType type, const std::string& fileName,
                            const std::string& errorText = std::string()) {
    std::string out = string::Format(getErrorTemplate(type)).arg(fileName);
    if (!errorText.empty()) {
        // The system's text is argument 0 and the message argument 1, giving for example "a.txt:
        // Cannot open file: No such file or directory".
        out = string::Format("{1}: {0}").arg(errorText).arg(out);
    }
    return out;
}

// Pass true for systemText only while errno still describes this failure, straight after the
// failed call or after setting it by hand. Checks made by this code itself pass false, as errno
// would then hold something unrelated.
[[noreturn]] void fail(ErrorType type, const std::string& fileName, bool systemText) {
    throw std::runtime_error(
        getErrorMessage(type, fileName, systemText ? getErrorString() : std::string()));
}

} // namespace

// The state takes one of three forms when open: a descriptor alone, a descriptor with a mapping
// and the memory pointers, or the memory pointers alone for a caller's block. In the last form fd
// and memoryMap keep their unset values, so closing releases nothing that belongs to the caller.
struct FileIO::Private {
    void setPos(size_t value, bool seek);

    std::string fileName;
    Mode mode = Mode::Read;
    ReadType readType = ReadType::Normal;
    size_t pos = 0;
    // Length in bytes found at opening; write raises it when the position passes it.
    size_t size = 0;
    bool endianConversion = false;
    int fd = -1;
    // MAP_FAILED rather than null marks "no mapping", matching what mmap returns on failure.
    void* memoryMap = MAP_FAILED;
    const uint8_t* memoryStart = nullptr;
    const uint8_t* memoryEnd = nullptr;
    // The next byte to read; while memory is in use it equals memoryStart + pos and never passes
    // memoryEnd.
    const uint8_t* memoryP = nullptr;
};

FileIO::FileIO()
    : _p(new Private) {}

FileIO::~FileIO() {
    _close();
}

std::shared_ptr<FileIO> FileIO::create(const std::string& fileName, Mode mode, ReadType readType) {
    auto out = std::shared_ptr<FileIO>(new FileIO);
    // The shared pointer already owns the object, so if opening throws after the descriptor was
    // obtained, the destructor still closes it.
    out->_open(fileName, mode, readType);
    return out;
}

std::shared_ptr<FileIO> FileIO::create(const std::string& fileName, const MemoryRead& memory) {
    auto out = std::shared_ptr<FileIO>(new FileIO);
    Private& p = *out->_p;
    p.fileName = fileName;
    p.size = memory.size;
    // The block is used in place, not copied. A null block leaves the pointers null, so the object
    // reports itself as not open and at its end.
    if (memory.p) {
        p.memoryStart = memory.p;
        p.memoryP = memory.p;
        p.memoryEnd = memory.p + memory.size;
    }
    return out;
}

std::shared_ptr<FileIO> FileIO::createTemp() {
    auto out = std::shared_ptr<FileIO>(new FileIO);
    Private& p = *out->_p;
    // mkstemp replaces the six X characters in place, so name becomes the real path while pattern
    // keeps the template for error messages.
    std::string name = getTemp() + "/XXXXXX";
    const std::string pattern = name;
    p.fd = ::mkstemp(name.data());
    if (-1 == p.fd) {
        fail(ErrorType::Open, pattern, true);
    }
    struct stat info;
    if (::fstat(p.fd, &info) != 0) {
        fail(ErrorType::Stat, pattern, true);
    }
    p.fileName = name;
    p.mode = Mode::ReadWrite;
    p.readType = ReadType::Normal;
    p.pos = 0;
    p.size = static_cast<size_t>(info.st_size);
    return out;
}

const std::string& FileIO::getFileName() const {
    return _p->fileName;
}

size_t FileIO::getSize() const {
    return _p->size;
}

size_t FileIO::getPos() const {
    return _p->pos;
}

const uint8_t* FileIO::getMemoryStart() const {
    return _p->memoryStart;
}

const uint8_t* FileIO::getMemoryEnd() const {
    return _p->memoryEnd;
}

const uint8_t* FileIO::getMemoryP() const {
    return _p->memoryP;
}

bool FileIO::hasEndianConversion() const {
    return _p->endianConversion;
}

void FileIO::setEndianConversion(bool value) {
    _p->endianConversion = value;
}

bool FileIO::isOpen() const {
    return _p->fd != -1 || _p->memoryStart;
}

bool FileIO::isEOF() const {
    // Memory is tested first because a caller's block has no descriptor and would otherwise count
    // as ended.
    if (_p->memoryStart) {
        return _p->pos >= _p->size;
    }
    return -1 == _p->fd || _p->pos >= _p->size;
}

void FileIO::_open(const std::string& fileName, Mode mode, ReadType readType) {
    // Any file held before is released first, and a failure to release it is ignored.
    _close();
    Private& p = *_p;

    int flags = 0;
    // Write empties an existing file, ReadWrite keeps its content and starts at the beginning, and
    // Append has the system place each write at the end.
    switch (mode) {
        case Mode::Read:
            flags = O_RDONLY;
            break;
        case Mode::Write:
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case Mode::ReadWrite:
            flags = O_RDWR | O_CREAT;
            break;
        case Mode::Append:
            flags = O_WRONLY | O_CREAT | O_APPEND;
            break;
    }
    // The permission argument matters only when the call may create the file; the process umask
    // can reduce 0644 further.
    p.fd = Mode::Read == mode ? ::open(fileName.c_str(), flags)
                              : ::open(fileName.c_str(), flags, 0644);
    if (-1 == p.fd) {
        fail(ErrorType::Open, fileName, true);
    }

    // The status of the open descriptor is that of the file just opened, even if the name
    // has been replaced since.
    struct stat info;
    if (::fstat(p.fd, &info) != 0) {
        fail(ErrorType::Stat, fileName, true);
    }
    p.fileName = fileName;
    p.mode = mode;
    p.readType = readType;
    p.pos = 0;
    p.size = static_cast<size_t>(info.st_size);

    // mmap refuses a length of 0, so an empty file stays on the descriptor path, where it is at
    // its end at once. For modes other than Read the mapping request has no effect.
    if (Mode::Read == mode && ReadType::MemoryMapped == readType && p.size > 0) {
        p.memoryMap = ::mmap(nullptr, p.size, PROT_READ, MAP_SHARED, p.fd, 0);
        if (MAP_FAILED == p.memoryMap) {
            fail(ErrorType::MemoryMap, fileName, true);
        }
        ::madvise(p.memoryMap, p.size, MADV_SEQUENTIAL);
        p.memoryStart = static_cast<const uint8_t*>(p.memoryMap);
        p.memoryP = p.memoryStart;
        p.memoryEnd = p.memoryStart + p.size;
    }
}

// Reports failure through the return value so that the destructor and _open can call it without an
// exception. The descriptor is closed even if unmapping failed, and a second call finds nothing
// left to release.
bool FileIO::_close(std::string* error) {
    Private& p = *_p;
    bool out = true;
    if (p.memoryMap != MAP_FAILED) {
        if (::munmap(p.memoryMap, p.size) != 0) {
            out = false;
            if (error) {
                *error = getErrorMessage(ErrorType::Unmap, p.fileName, getErrorString());
            }
        }
        p.memoryMap = MAP_FAILED;
    }
    p.memoryStart = nullptr;
    p.memoryEnd = nullptr;
    p.memoryP = nullptr;
    if (p.fd != -1) {
        // The descriptor is released even when close reports an error (also EINTR), so it
        // is never closed twice.
        if (::close(p.fd) != 0) {
            out = false;
            if (error) {
                *error = getErrorMessage(ErrorType::Close, p.fileName, getErrorString());
            }
        }
        p.fd = -1;
    }
    // The name is cleared only now because the messages above still need it.
    p.fileName.clear();
    p.mode = Mode::Read;
    p.pos = 0;
    p.size = 0;
    return out;
}

void FileIO::close() {
    std::string error;
    // By the time this throws, the object has already been reset to its closed state.
    if (!_close(&error)) {
        throw std::runtime_error(error);
    }
}

void FileIO::read(void* data, size_t count, size_t wordSize) {
    Private& p = *_p;
    if (p.memoryStart) {
        // Compare counts, never pointers: a count read from a header may be far beyond the
        // data and must not wrap around.
        const size_t remaining = static_cast<size_t>(p.memoryEnd - p.memoryP);
        // Dividing avoids an overflow in count * wordSize. With 10 bytes left and 4-byte words, 10
        // / 4 = 2, so a count of 3 is refused. A word size of 0 skips the division and transfers
        // nothing.
        if (wordSize != 0 && count > remaining / wordSize) {
            fail(ErrorType::ReadMemoryMap, p.fileName, false);
        }
        const size_t bytes = count * wordSize;
        // The swap writes straight into the caller's buffer, since the source memory is const and
        // a mapping is read-only.
        if (p.endianConversion && wordSize > 1) {
            memory::endian(p.memoryP, data, count, wordSize);
        } else if (bytes > 0) {
            std::memcpy(data, p.memoryP, bytes);
        }
        p.memoryP += bytes;
        p.pos += bytes;
        return;
    }
    // Write and Append open the descriptor write-only, so reading is refused here without a system
    // call.
    if (-1 == p.fd || Mode::Write == p.mode || Mode::Append == p.mode) {
        fail(ErrorType::Read, p.fileName, false);
    }
    // The file's known length bounds the read as well, so a count far beyond it is refused
    // before anything is read.
    const size_t remaining = p.pos < p.size ? p.size - p.pos : 0;
    if (wordSize != 0 && count > remaining / wordSize) {
        fail(ErrorType::Read, p.fileName, false);
    }
    const size_t bytes = count * wordSize;
    uint8_t* out = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < bytes) {
        // A read may deliver fewer bytes than asked, so each pass continues at out + done; an
        // interrupted call is simply repeated.
        const ssize_t r = ::read(p.fd, out + done, bytes - done);
        if (r < 0) {
            if (EINTR == errno) {
                continue;
            }
            fail(ErrorType::Read, p.fileName, true);
        }
        // Zero means the file ended before its recorded size, for instance because it was
        // shortened meanwhile. errno is not set in that case, so no system text is added.
        if (0 == r) {
            fail(ErrorType::Read, p.fileName, false);
        }
        done += static_cast<size_t>(r);
    }
    // Swapping waits until all bytes have arrived, because a partial read can stop in the middle
    // of a word.
    if (p.endianConversion && wordSize > 1) {
        memory::endian(data, count, wordSize);
    }
    p.pos += bytes;
}

void FileIO::write(const void* data, size_t count, size_t wordSize) {
    Private& p = *_p;
    if (-1 == p.fd) {
        fail(ErrorType::Write, p.fileName, false);
    }
    // Guards the multiplication below: a wrapped product would write too few bytes and still look
    // successful.
    if (wordSize != 0 && count > std::numeric_limits<size_t>::max() / wordSize) {
        fail(ErrorType::Write, p.fileName, false);
    }
    const size_t bytes = count * wordSize;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> swapped;
    // The caller's data is const, so the swapped words go into a temporary copy that lives until
    // the loop ends.
    if (p.endianConversion && wordSize > 1) {
        swapped.resize(bytes);
        memory::endian(data, swapped.data(), count, wordSize);
        in = swapped.data();
    }
    // The system may take fewer bytes than asked; write the rest until all are taken.
    size_t done = 0;
    while (done < bytes) {
        const ssize_t r = ::write(p.fd, in + done, bytes - done);
        if (r < 0) {
            if (EINTR == errno) {
                continue;
            }
            fail(ErrorType::Write, p.fileName, true);
        }
        if (0 == r) {
            fail(ErrorType::Write, p.fileName, false);
        }
        done += static_cast<size_t>(r);
    }
    p.pos += bytes;
    // Overwriting inside the file leaves the size alone. In a 10-byte file opened for ReadWrite,
    // writing 4 bytes at position 8 moves the position to 12 and the size follows.
    if (p.pos > p.size) {
        p.size = p.pos;
    }
}

// Shared by the absolute and the forward move; seek selects whether value counts from the current
// position or from the start.
void FileIO::Private::setPos(size_t value, bool seek) {
    if (Mode::Read == mode && memoryStart) {
        // With 100 bytes and the position at 40, a forward move may cover at most 60, while an
        // absolute one may go up to 100. The end itself is a valid position.
        const size_t available = static_cast<size_t>(memoryEnd - (seek ? memoryP : memoryStart));
        if (value > available) {
            fail(ErrorType::SeekMemoryMap, fileName, false);
        }
        memoryP = (seek ? memoryP : memoryStart) + value;
        pos = seek ? pos + value : value;
        return;
    }
    // An offset beyond the descriptor's signed range would turn into a negative one.
    if (value > static_cast<size_t>(std::numeric_limits<off_t>::max())) {
        errno = EOVERFLOW;
        fail(ErrorType::Seek, fileName, true);
    }
    // lseek accepts a position past the end. The size stays as it is, so a later read of one or
    // more bytes there fails its length check.
    if (::lseek(fd, static_cast<off_t>(value), seek ? SEEK_CUR : SEEK_SET) == -1) {
        fail(ErrorType::Seek, fileName, true);
    }
    pos = seek ? pos + value : value;
}

void FileIO::setPos(size_t value) {
    _p->setPos(value, false);
}

void FileIO::seek(size_t value) {
    _p->setPos(value, true);
}

// The typed calls differ in the word size they pass, which is the unit of the endian swap; with a
// size of 1 nothing is swapped.
void FileIO::read8(int8_t* value, size_t count) {
    read(value, count, 1);
}

void FileIO::readU8(uint8_t* value, size_t count) {
    read(value, count, 1);
}

void FileIO::read16(int16_t* value, size_t count) {
    read(value, count, 2);
}

void FileIO::readU16(uint16_t* value, size_t count) {
    read(value, count, 2);
}

void FileIO::read32(int32_t* value, size_t count) {
    read(value, count, 4);
}

void FileIO::readU32(uint32_t* value, size_t count) {
    read(value, count, 4);
}

void FileIO::readF32(float* value, size_t count) {
    read(value, count, 4);
}

void FileIO::write8(const int8_t* value, size_t count) {
    write(value, count, 1);
}

void FileIO::writeU8(const uint8_t* value, size_t count) {
    write(value, count, 1);
}

void FileIO::write16(const int16_t* value, size_t count) {
    write(value, count, 2);
}

void FileIO::writeU16(const uint16_t* value, size_t count) {
    write(value, count, 2);
}

void FileIO::write32(const int32_t* value, size_t count) {
    write(value, count, 4);
}

void FileIO::writeU32(const uint32_t* value, size_t count) {
    write(value, count, 4);
}

void FileIO::writeF32(const float* value, size_t count) {
    write(value, count, 4);
}

void FileIO::write8(int8_t value) {
    write(&value, 1, 1);
}

void FileIO::writeU8(uint8_t value) {
    write(&value, 1, 1);
}

void FileIO::write16(int16_t value) {
    write(&value, 1, 2);
}

void FileIO::writeU16(uint16_t value) {
    write(&value, 1, 2);
}

void FileIO::write32(int32_t value) {
    write(&value, 1, 4);
}

void FileIO::writeU32(uint32_t value) {
    write(&value, 1, 4);
}

void FileIO::writeF32(float value) {
    write(&value, 1, 4);
}

// Writes the characters alone, with no length and no terminating zero.
void FileIO::write(const std::string& value) {
    write(value.data(), value.size(), 1);
}

// Takes one byte at a time. A line end or zero byte closes a comment, but separators end the call
// only once a word has begun, so blank lines and indentation are skipped. For "# x", a line feed
// and "640 480", the first call gives "640" and the second "480".
void readWord(const std::shared_ptr<FileIO>& io, char* out, size_t size) {
    if (0 == size) {
        return;
    }
    size_t n = 0;
    bool comment = false;
    while (!io->isEOF()) {
        char c = 0;
        io->read(&c, 1);
        if (0 == c || '\n' == c || '\r' == c) {
            comment = false;
            if (n > 0) {
                break;
            }
        } else if (' ' == c || '\t' == c) {
            if (n > 0) {
                break;
            }
        } else if ('#' == c) {
            comment = true;
        } else if (!comment && n + 1 < size) {
            // The test n + 1 < size keeps room for the final zero. The rest of a longer word is
            // still consumed but dropped: with size 4, "abcdef" is stored as "abc".
            out[n++] = c;
        }
    }
    out[n] = 0;
}

void readLine(const std::shared_ptr<FileIO>& io, char* out, size_t size) {
    if (0 == size) {
        return;
    }
    size_t n = 0;
    // A size of 1 has room for the zero alone, so nothing is consumed.
    if (size > 1 && !io->isEOF()) {
        while (true) {
            char c = 0;
            io->read(&c, 1);
            if ('\n' == c || '\r' == c) {
                break;
            }
            out[n++] = c;
            // A full buffer stops the call without skipping the rest of the line, which the next
            // call continues: with size 4, "abcde" comes back as "abc" and then "de". The end test
            // must come before the next read, which would throw there.
            if (io->isEOF() || n + 1 >= size) {
                break;
            }
        }
    }
    out[n] = 0;
}

std::vector<std::string> readLines(const std::string& fileName) {
    std::vector<std::string> out;
    auto io = FileIO::create(fileName, Mode::Read, ReadType::MemoryMapped);
    char buf[4096];
    // A final line feed adds no extra entry, and a last line without one is still returned, so
    // both forms of a two-line file give two strings. An empty file gives an empty list.
    while (!io->isEOF()) {
        readLine(io, buf, sizeof(buf));
        out.push_back(buf);
    }
    return out;
}

void writeLines(const std::string& fileName, const std::vector<std::string>& lines) {
    auto io = FileIO::create(fileName, Mode::Write, ReadType::MemoryMapped);
    std::string line;
    for (const auto& i : lines) {
        line = i;
        line.push_back('\n');
        io->write(line);
    }
    // Closing explicitly lets a failure reach the caller; the destructor would swallow it.
    io->close();
}

std::string readContents(const std::shared_ptr<FileIO>& io) {
    // Memory can be copied straight from the pointer, which leaves the position untouched. An
    // empty mapped file has no pointer and falls through to an empty result.
    if (const uint8_t* p = io->getMemoryP()) {
        return std::string(reinterpret_cast<const char*>(p), io->getMemoryEnd() - p);
    }
    const size_t pos = io->getPos();
    const size_t size = io->getSize();
    std::string out;
    if (pos < size) {
        out.resize(size - pos);
        io->read(out.data(), out.size());
        // Reading through the descriptor moved the position to the end, so it is put back.
        io->setPos(pos);
    }
    return out;
}

void truncate(const std::string& fileName, size_t size) {
    // off_t is signed, so a larger size would turn negative; it is reported as if the system had
    // refused it.
    if (size > static_cast<size_t>(std::numeric_limits<off_t>::max())) {
        errno = EFBIG;
        fail(ErrorType::Write, fileName, true);
    }
    // A size beyond the current length extends the file with zero bytes. This works by name, so a
    // FileIO already open on the file keeps its recorded size.
    if (::truncate(fileName.c_str(), static_cast<off_t>(size)) != 0) {
        fail(ErrorType::Write, fileName, true);
    }
}

} // namespace file
} // namespace vl
