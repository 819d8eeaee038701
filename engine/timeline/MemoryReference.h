#pragma once

#include "engine/core/FileIO.h"
#include "engine/otio/MediaReference.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace timeline {

//! Media held in memory that the caller owns: one block of bytes for a whole file. The bytes
//! must outlive every reference and copy that points at them.
//!
//! The in-memory references keep the base media-reference serialisation: the URL, the memory
//! and the archive handle are never written, so a reference parsed from text holds none.
class RawMemoryReference : public opentimelineio::MediaReference {
public:
    struct Schema {
        static auto constexpr name = "RawMemoryReference";
        static int constexpr version = 1;
    };

    RawMemoryReference(
        const std::string& targetURL = std::string(), const uint8_t* memory = nullptr,
        size_t memorySize = 0,
        const std::optional<opentime::TimeRange>& availableRange = std::nullopt,
        const opentimelineio::AnyDictionary& metadata = opentimelineio::AnyDictionary());

    const std::string& target_url() const noexcept { return _targetURL; }
    void set_target_url(const std::string& value) { _targetURL = value; }

    const uint8_t* memory() const noexcept { return _memory; }
    size_t memory_size() const noexcept { return _memorySize; }
    void set_memory(const uint8_t* memory, size_t memorySize);

protected:
    ~RawMemoryReference() override;

private:
    std::string _targetURL;
    const uint8_t* _memory = nullptr;
    size_t _memorySize = 0;
};

//! Media held in a shared byte vector.
class SharedMemoryReference : public opentimelineio::MediaReference {
public:
    struct Schema {
        static auto constexpr name = "SharedMemoryReference";
        static int constexpr version = 1;
    };

    SharedMemoryReference(
        const std::string& targetURL = std::string(),
        const std::shared_ptr<std::vector<uint8_t>>& memory = nullptr,
        const std::optional<opentime::TimeRange>& availableRange = std::nullopt,
        const opentimelineio::AnyDictionary& metadata = opentimelineio::AnyDictionary());

    const std::string& target_url() const noexcept { return _targetURL; }
    void set_target_url(const std::string& value) { _targetURL = value; }

    const std::shared_ptr<std::vector<uint8_t>>& memory() const noexcept { return _memory; }
    void set_memory(const std::shared_ptr<std::vector<uint8_t>>&);

protected:
    ~SharedMemoryReference() override;

private:
    std::string _targetURL;
    std::shared_ptr<std::vector<uint8_t>> _memory;
};

//! An image sequence held in memory that the caller owns: one block per frame, in frame order.
class RawMemorySequenceReference : public opentimelineio::MediaReference {
public:
    struct Schema {
        static auto constexpr name = "RawMemorySequenceReference";
        static int constexpr version = 1;
    };

    RawMemorySequenceReference(
        const std::string& targetURL = std::string(),
        const std::vector<const uint8_t*>& memory = std::vector<const uint8_t*>(),
        const std::vector<size_t>& memorySizes = std::vector<size_t>(),
        const std::optional<opentime::TimeRange>& availableRange = std::nullopt,
        const opentimelineio::AnyDictionary& metadata = opentimelineio::AnyDictionary());

    const std::string& target_url() const noexcept { return _targetURL; }
    void set_target_url(const std::string& value) { _targetURL = value; }

    const std::vector<const uint8_t*>& memory() const noexcept { return _memory; }
    const std::vector<size_t>& memory_sizes() const noexcept { return _memorySizes; }
    void set_memory(const std::vector<const uint8_t*>&, const std::vector<size_t>&);

protected:
    ~RawMemorySequenceReference() override;

private:
    std::string _targetURL;
    std::vector<const uint8_t*> _memory;
    std::vector<size_t> _memorySizes;
};

//! An image sequence held in shared byte vectors, one per frame in frame order. A null entry
//! stands for a frame without data and keeps its place in the sequence.
class SharedMemorySequenceReference : public opentimelineio::MediaReference {
public:
    struct Schema {
        static auto constexpr name = "SharedMemorySequenceReference";
        static int constexpr version = 1;
    };

    SharedMemorySequenceReference(
        const std::string& targetURL = std::string(),
        const std::vector<std::shared_ptr<std::vector<uint8_t>>>& memory =
            std::vector<std::shared_ptr<std::vector<uint8_t>>>(),
        const std::optional<opentime::TimeRange>& availableRange = std::nullopt,
        const opentimelineio::AnyDictionary& metadata = opentimelineio::AnyDictionary());

    const std::string& target_url() const noexcept { return _targetURL; }
    void set_target_url(const std::string& value) { _targetURL = value; }

    const std::vector<std::shared_ptr<std::vector<uint8_t>>>& memory() const noexcept {
        return _memory;
    }
    void set_memory(const std::vector<std::shared_ptr<std::vector<uint8_t>>>&);

protected:
    ~SharedMemorySequenceReference() override;

private:
    std::string _targetURL;
    std::vector<std::shared_ptr<std::vector<uint8_t>>> _memory;
};

//! Media stored in an open timeline bundle; the file handle keeps the archive's mapping alive.
class ZipMemoryReference : public RawMemoryReference {
public:
    struct Schema {
        static auto constexpr name = "ZipMemoryReference";
        static int constexpr version = 1;
    };

    ZipMemoryReference(
        const std::shared_ptr<file::FileIO>& fileIO = nullptr,
        const std::string& targetURL = std::string(), const uint8_t* memory = nullptr,
        size_t memorySize = 0,
        const std::optional<opentime::TimeRange>& availableRange = std::nullopt,
        const opentimelineio::AnyDictionary& metadata = opentimelineio::AnyDictionary());

    const std::shared_ptr<file::FileIO>& file_io() const noexcept { return _fileIO; }
    void set_file_io(const std::shared_ptr<file::FileIO>&);

protected:
    ~ZipMemoryReference() override;

private:
    std::shared_ptr<file::FileIO> _fileIO;
};

//! An image sequence stored in an open timeline bundle.
class ZipMemorySequenceReference : public RawMemorySequenceReference {
public:
    struct Schema {
        static auto constexpr name = "ZipMemorySequenceReference";
        static int constexpr version = 1;
    };

    ZipMemorySequenceReference(
        const std::shared_ptr<file::FileIO>& fileIO = nullptr,
        const std::string& targetURL = std::string(),
        const std::vector<const uint8_t*>& memory = std::vector<const uint8_t*>(),
        const std::vector<size_t>& memorySizes = std::vector<size_t>(),
        const std::optional<opentime::TimeRange>& availableRange = std::nullopt,
        const opentimelineio::AnyDictionary& metadata = opentimelineio::AnyDictionary());

    const std::shared_ptr<file::FileIO>& file_io() const noexcept { return _fileIO; }
    void set_file_io(const std::shared_ptr<file::FileIO>&);

protected:
    ~ZipMemorySequenceReference() override;

private:
    std::shared_ptr<file::FileIO> _fileIO;
};

//! The part of an in-memory reference that serialisation does not carry, taken from one
//! reference so that it can be put back onto a reference of the same kind.
class IMemoryData {
public:
    virtual ~IMemoryData() = 0;

    //! Writes the held state onto a reference of the holder's kind; any other reference, or
    //! none, is left untouched.
    virtual void copy(opentimelineio::MediaReference*) const = 0;
};

class RawMemoryData : public IMemoryData {
public:
    explicit RawMemoryData(const RawMemoryReference*);
    void copy(opentimelineio::MediaReference*) const override;

    std::string targetURL;
    const uint8_t* memory = nullptr;
    size_t memorySize = 0;
};

class SharedMemoryData : public IMemoryData {
public:
    explicit SharedMemoryData(const SharedMemoryReference*);
    void copy(opentimelineio::MediaReference*) const override;

    std::string targetURL;
    std::shared_ptr<std::vector<uint8_t>> memory;
};

class RawMemorySequenceData : public IMemoryData {
public:
    explicit RawMemorySequenceData(const RawMemorySequenceReference*);
    void copy(opentimelineio::MediaReference*) const override;

    std::string targetURL;
    std::vector<const uint8_t*> memory;
    std::vector<size_t> memorySizes;
};

class SharedMemorySequenceData : public IMemoryData {
public:
    explicit SharedMemorySequenceData(const SharedMemorySequenceReference*);
    void copy(opentimelineio::MediaReference*) const override;

    std::string targetURL;
    std::vector<std::shared_ptr<std::vector<uint8_t>>> memory;
};

class ZipMemoryData : public RawMemoryData {
public:
    explicit ZipMemoryData(const ZipMemoryReference*);
    void copy(opentimelineio::MediaReference*) const override;

    std::shared_ptr<file::FileIO> fileIO;
};

class ZipMemorySequenceData : public RawMemorySequenceData {
public:
    explicit ZipMemorySequenceData(const ZipMemorySequenceReference*);
    void copy(opentimelineio::MediaReference*) const override;

    std::shared_ptr<file::FileIO> fileIO;
};

//! The memory blocks a reader takes for a reference: one per file or one per frame in frame
//! order. Empty for a reference whose media is read from a file, or for none. A null frame of
//! a shared sequence gives an empty block in its place, so later frames keep their numbers.
std::vector<file::MemoryRead> getMemoryRead(const opentimelineio::MediaReference*);

} // namespace timeline
} // namespace vl
