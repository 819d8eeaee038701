#pragma once

// Numbers read from a service (the asset service, the tracking service, Flow) become integers
// only through these: a reply may hold any number (1e12 as a comment's time, 3e9 as an item's
// value, NaN), and converting one out of range is undefined. Every conversion truncates
// toward zero, as a cast does, and refuses what is not finite or lies outside the range.

#include <QJsonValue>

#include <cstdint>
#include <limits>
#include <optional>

namespace checked {

//! The value as an int within [least, most]; nullopt when it is not finite or outside.
std::optional<int> ToInt(double value, int least = std::numeric_limits<int>::min(),
                         int most = std::numeric_limits<int>::max());

//! The value as a 64-bit integer; nullopt when it is not finite or no such integer holds it.
std::optional<int64_t> ToInt64(double value);

//! A JSON number (or a string holding one, which some replies send) as an int within the
//! range; the fallback for anything else, a missing value included.
int JsonInt(const QJsonValue& value, int fallback = 0, int least = std::numeric_limits<int>::min(),
            int most = std::numeric_limits<int>::max());

//! A JSON number (or a string holding one) as a 64-bit integer; the fallback otherwise.
int64_t JsonInt64(const QJsonValue& value, int64_t fallback = 0);

} // namespace checked
