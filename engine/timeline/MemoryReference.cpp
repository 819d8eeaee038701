/*
 * Implements media references whose bytes lie in memory, and the records that carry their state
 * over to another reference. The raw kinds hold plain pointers with sizes, the shared kinds hold
 * shared vectors, and the zip kinds extend the raw ones with a file object. A record takes its
 * state from one reference in its constructor and writes it to another in copy(), which is how a
 * timeline copied through JSON gets its memory back. getMemoryRead() turns a reference into the
 * list of memory blocks to read.
 */
#include "engine/timeline/MemoryReference.h"

#include <algorithm>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

// The URL is kept in this class, and the base class gets an empty string as its first argument.
// The bytes are not copied, so the caller must keep them alive for as long as they may be read
// through this reference or one that took over its pointer.
RawMemoryReference::RawMemoryReference(const std::string& targetURL, const uint8_t* memory,
                                       size_t memorySize,
                                       const std::optional<opentime::TimeRange>& availableRange,
                                       const otio::AnyDictionary& metadata)
    : otio::MediaReference(std::string(), availableRange, metadata)
    , _targetURL(targetURL)
    , _memory(memory)
    , _memorySize(memorySize) {}

// The memory is not released here, as the reference does not own it.
RawMemoryReference::~RawMemoryReference() {}

// Pointer and size change together, so that the size always describes the current block. The URL
// and the available range stay as they are.
void RawMemoryReference::set_memory(const uint8_t* memory, size_t memorySize) {
    _memory = memory;
    _memorySize = memorySize;
}

// Shares the vector with the caller rather than cloning it, so the bytes live at least as long as
// this reference holds them.
SharedMemoryReference::SharedMemoryReference(
    const std::string& targetURL, const std::shared_ptr<std::vector<uint8_t>>& memory,
    const std::optional<opentime::TimeRange>& availableRange, const otio::AnyDictionary& metadata)
    : otio::MediaReference(std::string(), availableRange, metadata)
    , _targetURL(targetURL)
    , _memory(memory) {}

SharedMemoryReference::~SharedMemoryReference() {}

void SharedMemoryReference::set_memory(const std::shared_ptr<std::vector<uint8_t>>& memory) {
    _memory = memory;
}

// Entry i of the sizes belongs to entry i of the pointers. The lengths are not compared here;
// getMemoryRead() stops at the shorter list. The lists are copied, but the bytes they point to
// remain the caller's.
RawMemorySequenceReference::RawMemorySequenceReference(
    const std::string& targetURL, const std::vector<const uint8_t*>& memory,
    const std::vector<size_t>& memorySizes,
    const std::optional<opentime::TimeRange>& availableRange, const otio::AnyDictionary& metadata)
    : otio::MediaReference(std::string(), availableRange, metadata)
    , _targetURL(targetURL)
    , _memory(memory)
    , _memorySizes(memorySizes) {}

RawMemorySequenceReference::~RawMemorySequenceReference() {}

void RawMemorySequenceReference::set_memory(const std::vector<const uint8_t*>& memory,
                                            const std::vector<size_t>& memorySizes) {
    _memory = memory;
    _memorySizes = memorySizes;
}

// One vector per frame. An entry may be null, which getMemoryRead() reports as an empty block.
SharedMemorySequenceReference::SharedMemorySequenceReference(
    const std::string& targetURL, const std::vector<std::shared_ptr<std::vector<uint8_t>>>& memory,
    const std::optional<opentime::TimeRange>& availableRange, const otio::AnyDictionary& metadata)
    : otio::MediaReference(std::string(), availableRange, metadata)
    , _targetURL(targetURL)
    , _memory(memory) {}

SharedMemorySequenceReference::~SharedMemorySequenceReference() {}

void SharedMemorySequenceReference::set_memory(
    const std::vector<std::shared_ptr<std::vector<uint8_t>>>& memory) {
    _memory = memory;
}

// Being a raw reference too, this one also passes a cast to RawMemoryReference; code that needs
// the file object has to test for the zip kind first.
ZipMemoryReference::ZipMemoryReference(const std::shared_ptr<file::FileIO>& fileIO,
                                       const std::string& targetURL, const uint8_t* memory,
                                       size_t memorySize,
                                       const std::optional<opentime::TimeRange>& availableRange,
                                       const otio::AnyDictionary& metadata)
    : RawMemoryReference(targetURL, memory, memorySize, availableRange, metadata)
    , _fileIO(fileIO) {}

ZipMemoryReference::~ZipMemoryReference() {}

// Leaves the pointer and size of the base class alone, so switching to another source takes a
// set_memory() call as well.
void ZipMemoryReference::set_file_io(const std::shared_ptr<file::FileIO>& fileIO) {
    _fileIO = fileIO;
}

ZipMemorySequenceReference::ZipMemorySequenceReference(
    const std::shared_ptr<file::FileIO>& fileIO, const std::string& targetURL,
    const std::vector<const uint8_t*>& memory, const std::vector<size_t>& memorySizes,
    const std::optional<opentime::TimeRange>& availableRange, const otio::AnyDictionary& metadata)
    : RawMemorySequenceReference(targetURL, memory, memorySizes, availableRange, metadata)
    , _fileIO(fileIO) {}

ZipMemorySequenceReference::~ZipMemorySequenceReference() {}

void ZipMemorySequenceReference::set_file_io(const std::shared_ptr<file::FileIO>& fileIO) {
    _fileIO = fileIO;
}

IMemoryData::~IMemoryData() {}

// A null reference is accepted and leaves the record as default-initialised.
RawMemoryData::RawMemoryData(const RawMemoryReference* reference) {
    if (reference) {
        targetURL = reference->target_url();
        memory = reference->memory();
        memorySize = reference->memory_size();
    }
}

void RawMemoryData::copy(otio::MediaReference* reference) const {
    // A null reference or one of another kind fails the cast and is left untouched.
    if (auto raw = dynamic_cast<RawMemoryReference*>(reference)) {
        raw->set_target_url(targetURL);
        raw->set_memory(memory, memorySize);
    }
}

SharedMemoryData::SharedMemoryData(const SharedMemoryReference* reference) {
    if (reference) {
        targetURL = reference->target_url();
        memory = reference->memory();
    }
}

void SharedMemoryData::copy(otio::MediaReference* reference) const {
    if (auto shared = dynamic_cast<SharedMemoryReference*>(reference)) {
        shared->set_target_url(targetURL);
        // Both references now share one vector, so a change to its bytes shows in both.
        shared->set_memory(memory);
    }
}

RawMemorySequenceData::RawMemorySequenceData(const RawMemorySequenceReference* reference) {
    if (reference) {
        targetURL = reference->target_url();
        memory = reference->memory();
        memorySizes = reference->memory_sizes();
    }
}

void RawMemorySequenceData::copy(otio::MediaReference* reference) const {
    if (auto raw = dynamic_cast<RawMemorySequenceReference*>(reference)) {
        raw->set_target_url(targetURL);
        // Both lists are handed over in one call, so pointers and sizes stay paired.
        raw->set_memory(memory, memorySizes);
    }
}

SharedMemorySequenceData::SharedMemorySequenceData(const SharedMemorySequenceReference* reference) {
    if (reference) {
        targetURL = reference->target_url();
        memory = reference->memory();
    }
}

void SharedMemorySequenceData::copy(otio::MediaReference* reference) const {
    if (auto shared = dynamic_cast<SharedMemorySequenceReference*>(reference)) {
        shared->set_target_url(targetURL);
        shared->set_memory(memory);
    }
}

// The base constructor takes the URL, pointer and size and does its own null check, so only the
// file object is left to fetch.
ZipMemoryData::ZipMemoryData(const ZipMemoryReference* reference)
    : RawMemoryData(reference) {
    if (reference) {
        fileIO = reference->file_io();
    }
}

void ZipMemoryData::copy(otio::MediaReference* reference) const {
    // The qualified call runs the base version, which accepts a zip reference because it is also a
    // raw one. A plain raw reference gets this part only and no file object.
    RawMemoryData::copy(reference);
    if (auto zip = dynamic_cast<ZipMemoryReference*>(reference)) {
        zip->set_file_io(fileIO);
    }
}

ZipMemorySequenceData::ZipMemorySequenceData(const ZipMemorySequenceReference* reference)
    : RawMemorySequenceData(reference) {
    if (reference) {
        fileIO = reference->file_io();
    }
}

void ZipMemorySequenceData::copy(otio::MediaReference* reference) const {
    // As for the single file: URL and lists first, then the file object if the target can hold
    // one.
    RawMemorySequenceData::copy(reference);
    if (auto zip = dynamic_cast<ZipMemorySequenceReference*>(reference)) {
        zip->set_file_io(fileIO);
    }
}

// Gives one block for a single file and one per frame for a sequence. Null and other kinds of
// reference give an empty list. Zip references take the raw branches, so their file object is not
// part of the result.
std::vector<file::MemoryRead> getMemoryRead(const otio::MediaReference* reference) {
    std::vector<file::MemoryRead> out;
    if (auto raw = dynamic_cast<const RawMemoryReference*>(reference)) {
        out.push_back(file::MemoryRead(raw->memory(), raw->memory_size()));
    } else if (auto shared = dynamic_cast<const SharedMemoryReference*>(reference)) {
        // Without a vector the list stays empty, unlike the raw case above, which adds its block
        // even for a null pointer.
        if (const auto& memory = shared->memory()) {
            out.push_back(file::MemoryRead(memory->data(), memory->size()));
        }
    } else if (auto rawSequence = dynamic_cast<const RawMemorySequenceReference*>(reference)) {
        const auto& memory = rawSequence->memory();
        const auto& sizes = rawSequence->memory_sizes();
        // Guards against lists of unequal length: three pointers with two sizes give two blocks,
        // and the third pointer is ignored.
        const size_t count = std::min(memory.size(), sizes.size());
        for (size_t i = 0; i < count; ++i) {
            out.push_back(file::MemoryRead(memory[i], sizes[i]));
        }
    } else if (auto sharedSequence =
                   dynamic_cast<const SharedMemorySequenceReference*>(reference)) {
        for (const auto& memory : sharedSequence->memory()) {
            // A frame without data keeps its place, so the frames after it keep their numbers.
            out.push_back(memory ? file::MemoryRead(memory->data(), memory->size())
                                 : file::MemoryRead());
        }
    }
    return out;
}

} // namespace timeline
} // namespace vl
