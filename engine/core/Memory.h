#pragma once

#include "engine/core/Enum.h"

#include <cstddef>
#include <string>

namespace vl {
namespace memory {

//! The byte order of data.
enum class Endian {
    MSB, //!< most significant byte first (big-endian)
    LSB, //!< least significant byte first (little-endian)
};
VL_ENUM_DECLARE(Endian);

//! The byte order of this machine.
constexpr Endian getEndian() {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return Endian::MSB;
#else
    return Endian::LSB;
#endif
}

//! The other byte order.
constexpr Endian opposite(Endian value) {
    return Endian::MSB == value ? Endian::LSB : Endian::MSB;
}

//! Reverses in place the bytes of each of "count" words of "wordSize" bytes. Word sizes other
//! than 2, 4 and 8 leave the data unchanged.
void endian(void* data, size_t count, size_t wordSize);

//! Writes the words of "source" with their bytes reversed to "destination"; other word sizes
//! copy the bytes unchanged. The two ranges must not overlap.
void endian(const void* source, void* destination, size_t count, size_t wordSize);

//! The bits as "0" and "1" characters, bit 0 first: 6 gives "01100000".
std::string getBitString(unsigned char);
std::string getBitString(unsigned short);

} // namespace memory
} // namespace vl
