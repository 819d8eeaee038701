#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vl {
namespace io {

//! A time value truncated toward zero to a frame number, held inside the range of T (values
//! beyond it and NaN would make the conversion undefined).
template <typename T>
inline T toFrame(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double min = static_cast<double>(std::numeric_limits<T>::min());
    const double max = static_cast<double>(std::numeric_limits<T>::max());
    if (value <= min) {
        return std::numeric_limits<T>::min();
    }
    if (value >= max) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

} // namespace io
} // namespace vl
