#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <iosfwd>

namespace vl {
namespace math {

//! A closed interval; the smaller bound is always the minimum. Instances for int, size_t,
//! float and double. An integer range holds max - min + 1 values.
template <typename T>
class Range {
public:
    constexpr Range() = default;
    constexpr Range(T a, T b)
        : _min(a < b ? a : b)
        , _max(a < b ? b : a) {}

    constexpr T getMin() const { return _min; }
    constexpr T getMax() const { return _max; }

    constexpr bool operator==(const Range&) const = default;

    //! Compares the minimum only.
    constexpr bool operator<(const Range& other) const { return _min < other._min; }

private:
    T _min = T(0);
    T _max = T(0);
};

using IntRange = Range<int>;
using FloatRange = Range<float>;

//! Text form "1-100": the bounds joined by "-". A negative bound is written with its minus
//! sign ("-5--1"); the reader takes a "-" at the start of the word, after "," or "-", or (for
//! floating-point bounds) after an exponent's "e" as a sign. JSON form [min, max]; reading
//! orders the bounds.
std::ostream& operator<<(std::ostream&, const Range<int>&);
std::ostream& operator<<(std::ostream&, const Range<size_t>&);
std::ostream& operator<<(std::ostream&, const Range<float>&);
std::ostream& operator<<(std::ostream&, const Range<double>&);
std::istream& operator>>(std::istream&, Range<int>&);
std::istream& operator>>(std::istream&, Range<size_t>&);
std::istream& operator>>(std::istream&, Range<float>&);
std::istream& operator>>(std::istream&, Range<double>&);
void to_json(nlohmann::json&, const Range<int>&);
void to_json(nlohmann::json&, const Range<size_t>&);
void to_json(nlohmann::json&, const Range<float>&);
void to_json(nlohmann::json&, const Range<double>&);
void from_json(const nlohmann::json&, Range<int>&);
void from_json(const nlohmann::json&, Range<size_t>&);
void from_json(const nlohmann::json&, Range<float>&);
void from_json(const nlohmann::json&, Range<double>&);

} // namespace math
} // namespace vl
