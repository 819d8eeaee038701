/*
 * Converts vectors, sizes, ranges and boxes to and from text and JSON, and scales boxes. The
 * public operators and JSON functions mostly forward to templates, so the types share one set of
 * rules. Reading text takes one whitespace-delimited word, splits it into an exact number of
 * pieces and extracts a number from each; a wrong number of pieces throws ParseError instead of
 * setting the stream's fail state. JSON uses arrays, written through number() and read through
 * component(), which checks integer ranges. Writers and readers have to agree on the separators:
 * "," in vectors, "x" in sizes and "-" in ranges and boxes.
 */
#include "engine/core/Math.h"

#include "engine/core/Error.h"
#include "engine/core/String.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <utility>

namespace vl {
namespace math {

namespace {

// Reading stops at whitespace, so a value's text form has to be written without spaces. At the end
// of the stream the word is empty.
std::string readWord(std::istream& is) {
    std::string word;
    is >> word;
    return word;
}

//! Standard extraction from a stream over the piece alone: a piece that holds no number
//! gives 0 and characters after a leading number are ignored.
template <typename T>
T extract(const std::string& piece) {
    // The starting 0 is the result for an empty piece, where extraction stops before it writes to
    // out. An integer too large for T becomes the nearest limit of T.
    T out = T(0);
    std::istringstream ss(piece);
    ss >> out;
    return out;
}

// Guarantees the number of pieces, so callers index the result without checking it.
std::vector<std::string> splitExact(const std::string& word, char delimiter, size_t count) {
    auto pieces = string::split(word, delimiter, string::SplitOptions::DropEmpty);
    if (pieces.size() != count) {
        throw error::ParseError();
    }
    return pieces;
}

//! Splits a range or box word at its "-" separators. A "-" at the start of the word, after
//! "," or "-", or after an exponent's "e" in floating-point text is a minus sign and stays with
//! its number; words without such a sign split at every "-".
template <typename T>
std::vector<std::string> splitRange(const std::string& word) {
    // For int, "-5--2" has a sign at 0, a separator at 2 and a sign at 3, giving "-5" and "-2".
    // For float, "1e-3-2" is split only at 4, giving "1e-3" and "2".
    std::vector<size_t> separators;
    bool signs = false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '-') {
            continue;
        }
        // The 0 stands in for a character before the word, so nothing is read out of bounds at i =
        // 0.
        const char prev = i > 0 ? word[i - 1] : 0;
        // An unsigned T has no signs, so there every "-" is a separator.
        const bool sign =
            std::is_signed_v<T> && (0 == i || ',' == prev || '-' == prev ||
                                    (std::is_floating_point_v<T> && ('e' == prev || 'E' == prev)));
        if (sign) {
            signs = true;
        } else {
            separators.push_back(i);
        }
    }
    if (!signs) {
        return splitExact(word, '-', 2);
    }
    std::vector<std::string> pieces;
    size_t start = 0;
    // The end of the word acts as a last separator, so the loop also emits the piece after the
    // final "-".
    separators.push_back(word.size());
    for (const size_t end : separators) {
        // Empty pieces are dropped: "-5-" yields only "-5" and then fails the count below.
        if (end > start) {
            pieces.push_back(word.substr(start, end - start));
        }
        start = end + 1;
    }
    if (pieces.size() != 2) {
        throw error::ParseError();
    }
    return pieces;
}

// Parses the text of one vector; the stream overload and both corners of a box come through here.
// The split throws before value is touched.
template <typename T>
void readVector2(const std::string& text, Vector2<T>& value) {
    const auto pieces = splitExact(text, ',', 2);
    value.x = extract<T>(pieces[0]);
    value.y = extract<T>(pieces[1]);
}

//! Element `index` as a component. An integer component takes a number whose whole part lies
//! within its type (a float is truncated toward zero); any other number fails with the JSON
//! library's out-of-range error, as converting it would be undefined.
template <typename T>
T component(const nlohmann::json& json, size_t index) {
    // at() throws when the element is missing or the JSON is not an array; elements beyond those
    // asked for are ignored.
    const nlohmann::json& value = json.at(index);
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        bool within = true;
        if (value.is_number_float()) {
            const double number = value.get<double>();
            // The limits are widened by one because the fraction is cut off afterwards: for int,
            // 2147483647.9 passes and becomes 2147483647, while 2147483648.0 fails. NaN fails both
            // comparisons and is rejected too.
            within = number > static_cast<double>(std::numeric_limits<T>::min()) - 1.0 &&
                     number < static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
        } else if (value.is_number_unsigned()) {
            // Unsigned has to be tested before is_number_integer(), which is also true for
            // unsigned numbers: read as int64_t, 18446744073709551615 would turn into -1 and pass
            // for int.
            within = std::in_range<T>(value.get<uint64_t>());
        } else if (value.is_number_integer()) {
            within = std::in_range<T>(value.get<int64_t>());
        }
        if (!within) {
            throw nlohmann::json::out_of_range::create(
                406, "number " + value.dump() + " is outside the range of an integer component",
                &value);
        }
    }
    // Values that are not numbers skip the range check and are left to get(), which throws a type
    // error for a string, for example.
    return value.get<T>();
}

// Floats are widened to the double that the JSON library stores, which is exact but shows in the
// output: 0.1F is dumped as 0.10000000149011612. Integers stay integers.
template <typename T>
nlohmann::json number(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        return nlohmann::json(static_cast<double>(value));
    } else {
        return nlohmann::json(value);
    }
}

// The stream's own precision applies. By default that is six significant digits, so 1234567.F is
// written as 1.23457e+06 and does not read back exactly.
template <typename T>
std::ostream& writeVector2(std::ostream& os, const Vector2<T>& value) {
    os << value.x << "," << value.y;
    return os;
}

template <typename T>
std::istream& readVector2(std::istream& is, Vector2<T>& value) {
    readVector2(readWord(is), value);
    return is;
}

template <typename T>
void vector2ToJSON(nlohmann::json& json, const Vector2<T>& value) {
    json = nlohmann::json::array({number(value.x), number(value.y)});
}

// x is stored before y is checked, so a bad second element leaves value with a new x and its old
// y.
template <typename T>
void vector2FromJSON(const nlohmann::json& json, Vector2<T>& value) {
    value.x = component<T>(json, 0);
    value.y = component<T>(json, 1);
}

// A negative end keeps its sign beside the separator, so -5 to -2 is written "-5--2"; splitRange()
// tells the two apart.
template <typename T>
std::ostream& writeRange(std::ostream& os, const Range<T>& value) {
    os << value.getMin() << "-" << value.getMax();
    return os;
}

// Both ends are extracted before value is assigned, so a word that does not split in two leaves
// the range unchanged.
template <typename T>
std::istream& readRange(std::istream& is, Range<T>& value) {
    const auto pieces = splitRange<T>(readWord(is));
    const T a = extract<T>(pieces[0]);
    const T b = extract<T>(pieces[1]);
    value = Range<T>(a, b);
    return is;
}

template <typename T>
void rangeToJSON(nlohmann::json& json, const Range<T>& value) {
    json = nlohmann::json::array({number(value.getMin()), number(value.getMax())});
}

// Reading both ends first means that a missing or out-of-range element throws while value still
// holds its old range.
template <typename T>
void rangeFromJSON(const nlohmann::json& json, Range<T>& value) {
    const T a = component<T>(json, 0);
    const T b = component<T>(json, 1);
    value = Range<T>(a, b);
}

// Gives "0,1-9,8" for a box from (0, 1) to (9, 8).
template <typename T>
std::ostream& writeBox(std::ostream& os, const Box2<T>& value) {
    os << value.min.x << "," << value.min.y << "-" << value.max.x << "," << value.max.y;
    return os;
}

// Splits at the "-" between the corners first and at the commas second. "-1,-2-3,4" becomes
// "-1,-2" and "3,4", since a "-" after a comma is a sign.
template <typename T>
std::istream& readBox(std::istream& is, Box2<T>& value) {
    const auto pieces = splitRange<T>(readWord(is));
    readVector2(pieces[0], value.min);
    readVector2(pieces[1], value.max);
    return is;
}

// The corners are nested arrays, [[min x, min y], [max x, max y]], not four numbers in a row.
template <typename T>
void boxToJSON(nlohmann::json& json, const Box2<T>& value) {
    nlohmann::json min;
    nlohmann::json max;
    vector2ToJSON(min, value.min);
    vector2ToJSON(max, value.max);
    json = nlohmann::json::array({min, max});
}

template <typename T>
void boxFromJSON(const nlohmann::json& json, Box2<T>& value) {
    vector2FromJSON(json.at(0), value.min);
    vector2FromJSON(json.at(1), value.max);
}

} // namespace

// Scales both corners about the origin, not about the box's own corner. Each product is cut toward
// zero: with factor 0.5, 5 becomes 2 and -5 becomes -2. Coordinates beyond 2^24 may already be
// rounded by the conversion to float.
Box2<int> operator*(const Box2<int>& box, float factor) {
    auto scale = [factor](int v) { return static_cast<int>(static_cast<float>(v) * factor); };
    return Box2<int>(Vector2<int>(scale(box.min.x), scale(box.min.y)),
                     Vector2<int>(scale(box.max.x), scale(box.max.y)));
}

// Unlike the int version, this keeps the fractions.
Box2<float> operator*(const Box2<float>& box, float factor) {
    return Box2<float>(Vector2<float>(box.min.x * factor, box.min.y * factor),
                       Vector2<float>(box.max.x * factor, box.max.y * factor));
}

std::ostream& operator<<(std::ostream& os, const Vector2<int>& value) {
    return writeVector2(os, value);
}

std::ostream& operator<<(std::ostream& os, const Vector2<float>& value) {
    return writeVector2(os, value);
}

std::ostream& operator<<(std::ostream& os, const Vector3<float>& value) {
    os << value.x << "," << value.y << "," << value.z;
    return os;
}

std::ostream& operator<<(std::ostream& os, const Vector4<float>& value) {
    os << value.x << "," << value.y << "," << value.z << "," << value.w;
    return os;
}

std::istream& operator>>(std::istream& is, Vector2<int>& value) {
    return readVector2(is, value);
}

std::istream& operator>>(std::istream& is, Vector2<float>& value) {
    return readVector2(is, value);
}

// The count is checked before any component is stored, so "1,2" throws and leaves value as it was.
std::istream& operator>>(std::istream& is, Vector3<float>& value) {
    const auto pieces = splitExact(readWord(is), ',', 3);
    value.x = extract<float>(pieces[0]);
    value.y = extract<float>(pieces[1]);
    value.z = extract<float>(pieces[2]);
    return is;
}

std::istream& operator>>(std::istream& is, Vector4<float>& value) {
    const auto pieces = splitExact(readWord(is), ',', 4);
    value.x = extract<float>(pieces[0]);
    value.y = extract<float>(pieces[1]);
    value.z = extract<float>(pieces[2]);
    value.w = extract<float>(pieces[3]);
    return is;
}

// The JSON library finds the to_json and from_json overloads by name through argument-dependent
// lookup, so the names and the namespace must stay as they are.
void to_json(nlohmann::json& json, const Vector2<int>& value) {
    vector2ToJSON(json, value);
}

void to_json(nlohmann::json& json, const Vector2<float>& value) {
    vector2ToJSON(json, value);
}

void to_json(nlohmann::json& json, const Vector3<float>& value) {
    json = nlohmann::json::array({number(value.x), number(value.y), number(value.z)});
}

void to_json(nlohmann::json& json, const Vector4<float>& value) {
    json =
        nlohmann::json::array({number(value.x), number(value.y), number(value.z), number(value.w)});
}

void from_json(const nlohmann::json& json, Vector2<int>& value) {
    vector2FromJSON(json, value);
}

void from_json(const nlohmann::json& json, Vector2<float>& value) {
    vector2FromJSON(json, value);
}

void from_json(const nlohmann::json& json, Vector3<float>& value) {
    value.x = component<float>(json, 0);
    value.y = component<float>(json, 1);
    value.z = component<float>(json, 2);
}

void from_json(const nlohmann::json& json, Vector4<float>& value) {
    value.x = component<float>(json, 0);
    value.y = component<float>(json, 1);
    value.z = component<float>(json, 2);
    value.w = component<float>(json, 3);
}

namespace {

template <typename T>
std::ostream& writeSize(std::ostream& os, const Size2<T>& value) {
    os << value.w << "x" << value.h;
    return os;
}

// An "x" is never part of a decimal number, so signs need no special care here: "-1x2" gives -1
// and 2.
template <typename T>
std::istream& readSize(std::istream& is, Size2<T>& value) {
    const auto pieces = splitExact(readWord(is), 'x', 2);
    value.w = extract<T>(pieces[0]);
    value.h = extract<T>(pieces[1]);
    return is;
}

// The order is width, then height, matching the arrays that to_json writes.
template <typename T>
void sizeFromJSON(const nlohmann::json& json, Size2<T>& value) {
    value.w = component<T>(json, 0);
    value.h = component<T>(json, 1);
}

} // namespace

std::ostream& operator<<(std::ostream& os, const Size2<int>& value) {
    return writeSize(os, value);
}

std::ostream& operator<<(std::ostream& os, const Size2<float>& value) {
    return writeSize(os, value);
}

std::istream& operator>>(std::istream& is, Size2<int>& value) {
    return readSize(is, value);
}

std::istream& operator>>(std::istream& is, Size2<float>& value) {
    return readSize(is, value);
}

void to_json(nlohmann::json& json, const Size2<int>& value) {
    json = nlohmann::json::array({number(value.w), number(value.h)});
}

void to_json(nlohmann::json& json, const Size2<float>& value) {
    json = nlohmann::json::array({number(value.w), number(value.h)});
}

void from_json(const nlohmann::json& json, Size2<int>& value) {
    sizeFromJSON(json, value);
}

void from_json(const nlohmann::json& json, Size2<float>& value) {
    sizeFromJSON(json, value);
}

std::ostream& operator<<(std::ostream& os, const Range<int>& value) {
    return writeRange(os, value);
}

std::ostream& operator<<(std::ostream& os, const Range<size_t>& value) {
    return writeRange(os, value);
}

std::ostream& operator<<(std::ostream& os, const Range<float>& value) {
    return writeRange(os, value);
}

std::ostream& operator<<(std::ostream& os, const Range<double>& value) {
    return writeRange(os, value);
}

std::istream& operator>>(std::istream& is, Range<int>& value) {
    return readRange(is, value);
}

// With size_t each "-" separates, as the type has no negative values.
std::istream& operator>>(std::istream& is, Range<size_t>& value) {
    return readRange(is, value);
}

// Exponents are understood here, which matters because the writer may produce them for very small
// or large ends.
std::istream& operator>>(std::istream& is, Range<float>& value) {
    return readRange(is, value);
}

std::istream& operator>>(std::istream& is, Range<double>& value) {
    return readRange(is, value);
}

void to_json(nlohmann::json& json, const Range<int>& value) {
    rangeToJSON(json, value);
}

void to_json(nlohmann::json& json, const Range<size_t>& value) {
    rangeToJSON(json, value);
}

void to_json(nlohmann::json& json, const Range<float>& value) {
    rangeToJSON(json, value);
}

void to_json(nlohmann::json& json, const Range<double>& value) {
    rangeToJSON(json, value);
}

void from_json(const nlohmann::json& json, Range<int>& value) {
    rangeFromJSON(json, value);
}

// A negative element such as -1 is rejected by component() instead of wrapping to a huge size.
void from_json(const nlohmann::json& json, Range<size_t>& value) {
    rangeFromJSON(json, value);
}

void from_json(const nlohmann::json& json, Range<float>& value) {
    rangeFromJSON(json, value);
}

void from_json(const nlohmann::json& json, Range<double>& value) {
    rangeFromJSON(json, value);
}

std::ostream& operator<<(std::ostream& os, const Box2<int>& value) {
    return writeBox(os, value);
}

std::ostream& operator<<(std::ostream& os, const Box2<float>& value) {
    return writeBox(os, value);
}

// A float box may mix signs and exponents, but an int box treats only a leading "-" or one after
// "," or "-" as a sign.
std::istream& operator>>(std::istream& is, Box2<int>& value) {
    return readBox(is, value);
}

std::istream& operator>>(std::istream& is, Box2<float>& value) {
    return readBox(is, value);
}

void to_json(nlohmann::json& json, const Box2<int>& value) {
    boxToJSON(json, value);
}

void to_json(nlohmann::json& json, const Box2<float>& value) {
    boxToJSON(json, value);
}

// Expects the nested form that boxToJSON() writes; a flat array of four numbers throws, because
// its first element is not an array.
void from_json(const nlohmann::json& json, Box2<int>& value) {
    boxFromJSON(json, value);
}

void from_json(const nlohmann::json& json, Box2<float>& value) {
    boxFromJSON(json, value);
}

} // namespace math
} // namespace vl
