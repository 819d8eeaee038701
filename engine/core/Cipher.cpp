/*
 * Builds AES counter blocks by trying the IV text as hexadecimal first and falling back to its raw
 * characters at the first bad digit.
 */
#include "engine/core/Cipher.h"

#include <algorithm>
#include <cstring>

namespace vl {
namespace cipher {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

void buildCounterBlock(const std::string& iv, uint8_t out[16], uint64_t blockNumber) {
    std::memset(out, 0, 16);
    bool nonce = 16 == iv.size();
    for (size_t i = 0; nonce && i < 8; ++i) {
        const int high = hexDigit(iv[2 * i]);
        const int low = hexDigit(iv[2 * i + 1]);
        nonce = high >= 0 && low >= 0;
        out[i] = static_cast<uint8_t>(nonce ? high * 16 + low : 0);
    }
    if (!nonce) {
        // The failed attempt may have left decoded bytes here, which would show behind a text
        // shorter than 8 characters.
        std::memset(out, 0, 8);
        std::memcpy(out, iv.data(), std::min<size_t>(iv.size(), 8));
    }
    // Lowest byte last: block 258 puts 2 in out[15] and 1 in out[14].
    for (int i = 0; i < 8; ++i) {
        out[15 - i] = static_cast<uint8_t>(blockNumber >> (i * 8));
    }
}

} // namespace cipher
} // namespace vl
