/*
 * Sizes sample types, creates zero-filled audio buffers, and joins or drains lists of them.
 * Buffers come from Audio::create, which has _init set the format, the frame count and the byte
 * storage together, so the three agree. combine and move both run checkList before they touch a
 * buffer; after that they can copy raw bytes, because a frame has the same size throughout the
 * list.
 */
#include "engine/core/Audio.h"

#include "engine/core/AudioPrivate.h"
#include "engine/core/Format.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace vl::audio {

VL_ENUM_IMPL(DataType, "None", "S8", "S16", "S32", "F32", "F64");

std::size_t getByteCount(DataType value) {
    switch (value) {
        case DataType::S8:
            return 1;
        case DataType::S16:
            return 2;
        case DataType::S32:
        case DataType::F32:
            return 4;
        case DataType::F64:
            return 8;
        // None has no size, so a buffer of that type holds zero bytes whatever its frame count.
        default:
            return 0;
    }
}

DataType getIntType(std::size_t byteCount) {
    switch (byteCount) {
        case 1:
            return DataType::S8;
        case 2:
            return DataType::S16;
        case 4:
            return DataType::S32;
        default:
            return DataType::None;
    }
}

DataType getFloatType(std::size_t byteCount) {
    switch (byteCount) {
        case 4:
            return DataType::F32;
        case 8:
            return DataType::F64;
        default:
            return DataType::None;
    }
}

Info::Info() = default;

Info::Info(std::size_t channelCount, DataType dataType, std::size_t sampleRate)
    : channelCount(channelCount)
    , dataType(dataType)
    , sampleRate(sampleRate) {}

// The name counts too: two identical formats with different names compare unequal.
bool Info::operator==(const Info& other) const {
    return name == other.name && channelCount == other.channelCount && dataType == other.dataType &&
           sampleRate == other.sampleRate;
}

bool Info::operator!=(const Info& other) const {
    return !(*this == other);
}

void Audio::_init(const Info& info, std::size_t sampleCount) {
    // A size that does not fit is as impossible to allocate as one that is too large.
    std::size_t frameByteCount = 0;
    std::size_t byteCount = 0;
    // The frame size is computed first, then the total: 2 channels of S16 and 100 frames give 4,
    // then 400 bytes. The members are set only once both products and the size limit have passed.
    if (__builtin_mul_overflow(info.channelCount, audio::getByteCount(info.dataType),
                               &frameByteCount) ||
        __builtin_mul_overflow(frameByteCount, sampleCount, &byteCount) ||
        byteCount > _data.max_size()) {
        throw std::bad_alloc();
    }
    _info = info;
    _sampleCount = sampleCount;
    // The vector is still empty when create calls this, so every byte becomes zero, which is
    // silence in the integer and the floating-point types alike.
    _data.resize(byteCount, 0);
}

Audio::~Audio() = default;

std::shared_ptr<Audio> Audio::create(const Info& info, std::size_t sampleCount) {
    // std::make_shared could not reach the protected constructor; a member function can.
    auto out = std::shared_ptr<Audio>(new Audio);
    out->_init(info, sampleCount);
    return out;
}

void Audio::zero() {
    std::fill(_data.begin(), _data.end(), 0);
}

std::size_t getSampleCount(const std::list<std::shared_ptr<Audio>>& list) {
    std::size_t out = 0;
    for (const auto& audio : list) {
        // The total saturates rather than wrapping round to a small count.
        if (audio && __builtin_add_overflow(out, audio->getSampleCount(), &out)) {
            // For frames of at least one byte, Audio::create rejects this count with
            // std::bad_alloc, so combine fails instead of allocating too little.
            return std::numeric_limits<std::size_t>::max();
        }
    }
    return out;
}

namespace {

// Every buffer of the list must exist and have the format of the first one.
void checkList(const std::list<std::shared_ptr<Audio>>& list, const char* operation) {
    // Sample rates and names are not compared; only the channel count and type decide the byte
    // layout of a frame.
    const Audio* first = nullptr;
    std::size_t index = 0;
    for (const auto& audio : list) {
        if (!audio) {
            throw std::invalid_argument(
                string::Format("Cannot {0} audio: buffer {1} is null").arg(operation).arg(index));
        }
        if (!first) {
            first = audio.get();
        } else if (audio->getChannelCount() != first->getChannelCount() ||
                   audio->getDataType() != first->getDataType()) {
            throw std::invalid_argument(
                string::Format("Cannot {0} audio: buffer {1} has {2} channels of {3}, buffer 0 "
                               "has {4} channels of {5}")
                    .arg(operation)
                    .arg(index)
                    .arg(audio->getChannelCount())
                    .arg(audio->getDataType())
                    .arg(first->getChannelCount())
                    .arg(first->getDataType()));
        }
        ++index;
    }
}

} // namespace

std::shared_ptr<Audio> combine(const std::list<std::shared_ptr<Audio>>& list) {
    checkList(list, "combine");
    const std::size_t sampleCount = getSampleCount(list);
    // Covers an empty list as well as a list of empty buffers, so list.front() exists below.
    if (0 == sampleCount) {
        return nullptr;
    }
    // The result takes its name and sample rate from the first buffer.
    auto out = Audio::create(list.front()->getInfo(), sampleCount);
    std::uint8_t* p = out->getData();
    for (const auto& audio : list) {
        copyBytes(p, audio->getData(), audio->getByteCount());
        p += audio->getByteCount();
    }
    return out;
}

void move(std::list<std::shared_ptr<Audio>>& list, std::uint8_t* out, std::size_t sampleCount) {
    checkList(list, "move");
    std::size_t moved = 0;
    // Whole buffers go first. With two buffers of 100 frames and a request for 150, the first fits
    // (0 + 100), the second does not (100 + 100), and the code after the loop splits it 50/50.
    while (!list.empty() && moved + list.front()->getSampleCount() <= sampleCount) {
        // A reference into the list node, so it must not be used after pop_front.
        const auto& front = list.front();
        copyBytes(out, front->getData(), front->getByteCount());
        out += front->getByteCount();
        moved += front->getSampleCount();
        list.pop_front();
    }
    // Either the list ran out, which leaves the rest of "out" unwritten, or the request ended
    // exactly on a buffer boundary.
    if (list.empty() || moved >= sampleCount) {
        return;
    }
    // Held by value, unlike in the loop, to keep the buffer alive after it leaves the list.
    const auto front = list.front();
    list.pop_front();
    const std::size_t frameBytes = front->getChannelCount() * getByteCount(front->getDataType());
    const std::size_t count = sampleCount - moved;
    copyBytes(out, front->getData(), count * frameBytes);
    // The remainder goes into a new buffer, so other owners of the original still see all of its
    // frames.
    auto rest = Audio::create(front->getInfo(), front->getSampleCount() - count);
    copyBytes(rest->getData(), front->getData() + count * frameBytes, rest->getByteCount());
    list.push_front(rest);
}

} // namespace vl::audio
