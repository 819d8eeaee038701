#pragma once

#include "engine/core/Enum.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace file {

//! How a file is opened.
enum class Mode { Read, Write, ReadWrite, Append };
VL_ENUM_DECLARE(Mode);

//! How a file opened for reading is read.
enum class ReadType { Normal, MemoryMapped };
VL_ENUM_DECLARE(ReadType);

//! Bytes held in memory by the caller, who keeps them alive while they are read.
struct MemoryRead {
    MemoryRead() = default;
    MemoryRead(const uint8_t* p, uint64_t size)
        : p(p)
        , size(size) {}

    const uint8_t* p = nullptr;
    uint64_t size = 0;
};

//! Reads and writes a file through a descriptor or a memory mapping, or reads bytes held in
//! memory. Every failure throws std::runtime_error with a message naming the file.
class FileIO {
public:
    ~FileIO();
    FileIO(const FileIO&) = delete;
    FileIO& operator=(const FileIO&) = delete;

    //! Opens a file.
    static std::shared_ptr<FileIO> create(const std::string& fileName, Mode,
                                          ReadType = ReadType::Normal);

    //! Reads bytes held in memory; the name serves messages only.
    static std::shared_ptr<FileIO> create(const std::string& fileName, const MemoryRead&);

    //! Creates and opens a new file in the temporary directory (it is not removed later).
    static std::shared_ptr<FileIO> createTemp();

    const std::string& getFileName() const;
    size_t getSize() const;
    size_t getPos() const;
    const uint8_t* getMemoryStart() const;
    const uint8_t* getMemoryEnd() const;
    const uint8_t* getMemoryP() const;
    bool hasEndianConversion() const;
    void setEndianConversion(bool);

    bool isOpen() const;
    bool isEOF() const;

    //! Reads count words of wordSize bytes; every byte is delivered or the call throws.
    void read(void*, size_t count, size_t wordSize = 1);
    //! Writes count words of wordSize bytes; every byte is written or the call throws.
    void write(const void*, size_t count, size_t wordSize = 1);
    //! Moves to an absolute position.
    void setPos(size_t);
    //! Moves forward.
    void seek(size_t);

    //! Releases the file and throws when unmapping or closing failed. Writers call it so
    //! that a failure to store the data is reported; the destructor ignores such failures.
    void close();

    void read8(int8_t*, size_t count = 1);
    void readU8(uint8_t*, size_t count = 1);
    void read16(int16_t*, size_t count = 1);
    void readU16(uint16_t*, size_t count = 1);
    void read32(int32_t*, size_t count = 1);
    void readU32(uint32_t*, size_t count = 1);
    void readF32(float*, size_t count = 1);

    void write8(const int8_t*, size_t count);
    void writeU8(const uint8_t*, size_t count);
    void write16(const int16_t*, size_t count);
    void writeU16(const uint16_t*, size_t count);
    void write32(const int32_t*, size_t count);
    void writeU32(const uint32_t*, size_t count);
    void writeF32(const float*, size_t count);
    void write8(int8_t);
    void writeU8(uint8_t);
    void write16(int16_t);
    void writeU16(uint16_t);
    void write32(int32_t);
    void writeU32(uint32_t);
    void writeF32(float);
    void write(const std::string&);

protected:
    FileIO();

private:
    void _open(const std::string& fileName, Mode, ReadType);
    bool _close(std::string* error = nullptr);

    struct Private;
    std::unique_ptr<Private> _p;
};

//! The next whitespace-separated word, skipping "#" comments; at most size - 1 characters are
//! stored, then a terminating zero.
void readWord(const std::shared_ptr<FileIO>&, char*, size_t size);

//! The next line without its line end; at most size - 1 characters are stored, then a zero.
void readLine(const std::shared_ptr<FileIO>&, char*, size_t size);

//! Every line of a file.
std::vector<std::string> readLines(const std::string& fileName);

//! Writes a file of lines, each ended by a line feed.
void writeLines(const std::string& fileName, const std::vector<std::string>&);

//! The bytes from the current position to the end; the position does not move.
std::string readContents(const std::shared_ptr<FileIO>&);

//! Sets a file's length.
void truncate(const std::string& fileName, size_t size);

} // namespace file
} // namespace vl
