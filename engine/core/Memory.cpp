/*
 * Reverses the byte order of words in buffers and spells out the bits of small integers. Both
 * endian() overloads go through reverse(), which handles words of 2, 4 and 8 bytes and reports
 * whether it did.
 */
#include "engine/core/Memory.h"

#include <cstdint>
#include <cstring>

namespace vl {
namespace memory {

VL_ENUM_IMPL(Endian, "MSB", "LSB");

namespace {

// memcpy allows buffers with no particular alignment. Each word is loaded whole before it is
// stored, so in and out may be the same buffer.
template <typename T, typename Swap>
void reverseWords(const uint8_t* in, uint8_t* out, size_t count, Swap swap) {
    for (size_t i = 0; i < count; ++i, in += sizeof(T), out += sizeof(T)) {
        T word;
        std::memcpy(&word, in, sizeof(T));
        word = swap(word);
        std::memcpy(out, &word, sizeof(T));
    }
}

//! Returns false for word sizes that are not reversed.
bool reverse(const void* source, void* destination, size_t count, size_t wordSize) {
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(destination);
    switch (wordSize) {
        case 2:
            reverseWords<uint16_t>(in, out, count, [](uint16_t v) { return __builtin_bswap16(v); });
            return true;
        case 4:
            reverseWords<uint32_t>(in, out, count, [](uint32_t v) { return __builtin_bswap32(v); });
            return true;
        case 8:
            reverseWords<uint64_t>(in, out, count, [](uint64_t v) { return __builtin_bswap64(v); });
            return true;
        default:
            return false;
    }
}

// The lowest bit comes first, so an unsigned char of 6 gives "01100000".
template <typename T>
std::string bitString(T value) {
    std::string out(sizeof(T) * 8, '0');
    for (size_t i = 0; i < out.size(); ++i) {
        if ((value >> i) & 1) {
            out[i] = '1';
        }
    }
    return out;
}

} // namespace

// Other word sizes leave the data as it is, so the result can be ignored.
void endian(void* data, size_t count, size_t wordSize) {
    reverse(data, data, count, wordSize);
}

void endian(const void* source, void* destination, size_t count, size_t wordSize) {
    // An unreversed word size still has to fill the destination, hence the plain copy; here the
    // buffers must not overlap.
    if (!reverse(source, destination, count, wordSize) && count > 0 && wordSize > 0) {
        std::memcpy(destination, source, count * wordSize);
    }
}

std::string getBitString(unsigned char value) {
    return bitString(value);
}

std::string getBitString(unsigned short value) {
    return bitString(value);
}

} // namespace memory
} // namespace vl
