#pragma once

#include <cstdint>
#include <string>

namespace vl {
namespace cipher {

//! The AES counter block of the 16-byte block `blockNumber` of a file stored in counter mode:
//! the nonce, then the block number as a big-endian 64-bit number. The nonce is the IV text's
//! 8 bytes when the text is 16 hexadecimal digits (as every new file's IV is), else the text's
//! first (at most) 8 characters as they stand, the zero bytes filling the rest (as files were
//! stored before each had a random nonce of its own).
void buildCounterBlock(const std::string& iv, uint8_t out[16], uint64_t blockNumber);

} // namespace cipher
} // namespace vl
