#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace vl::audio {

//! Truncates toward zero and saturates at the limits of the integer type I; NaN gives 0.
template <typename I, typename F>
inline I saturate(F value) {
    constexpr F lo = static_cast<F>(std::numeric_limits<I>::min());
    constexpr F hi = static_cast<F>(std::numeric_limits<I>::max());
    if (value >= hi) {
        return std::numeric_limits<I>::max();
    }
    if (value <= lo) {
        return std::numeric_limits<I>::min();
    }
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<I>(value);
}

//! Clamps a wider integer to the range of the integer type I.
template <typename I, typename W>
inline I clampTo(W value) {
    if (value > static_cast<W>(std::numeric_limits<I>::max())) {
        return std::numeric_limits<I>::max();
    }
    if (value < static_cast<W>(std::numeric_limits<I>::min())) {
        return std::numeric_limits<I>::min();
    }
    return static_cast<I>(value);
}

//! Copies bytes; an empty copy may have null pointers.
inline void copyBytes(void* out, const void* in, std::size_t size) {
    if (size > 0) {
        std::memcpy(out, in, size);
    }
}

} // namespace vl::audio
