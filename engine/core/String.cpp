/*
 * Works on texts byte by byte without consulting a locale, so results do not change with the
 * user's settings. The case-insensitive comparison and search lower-case both texts and then work
 * as the exact ones do. The int and long parsers share one template, the float parser calls the
 * int parser for its exponent, and both split() forms run one scanning template with a different
 * delimiter test. Number parsing gives no sign of bad input, whereas the UTF-8 conversions throw
 * std::range_error at the first unit they cannot convert. No state is kept between calls.
 */
#include "engine/core/String.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace vl {
namespace string {

std::string toUpper(const std::string& value) {
    std::string out = value;
    for (auto& c : out) {
        // Bytes of multi-byte UTF-8 characters are 0x80 or above and fall outside this range, so
        // mapping a UTF-8 text cannot break a character.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string toLower(const std::string& value) {
    std::string out = value;
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

void removeTrailingNewlines(std::string& value) {
    size_t size = value.size();
    // Counts back over any mix of the two characters, so "a\r\n\n" shrinks to "a" with a single
    // resize. The size test comes first because a text made only of newlines runs down to 0.
    while (size > 0 && ('\n' == value[size - 1] || '\r' == value[size - 1])) {
        --size;
    }
    value.resize(size);
}

std::string removeTrailingNewlines(const std::string& value) {
    std::string out = value;
    // Picks the in-place overload because "out" is not const. Were it const, this call would
    // resolve to this same function and recurse without end.
    removeTrailingNewlines(out);
    return out;
}

bool compare(const std::string& a, const std::string& b, Compare mode) {
    switch (mode) {
        case Compare::CaseSensitive:
            return a == b;
        case Compare::CaseInsensitive:
            return toLower(a) == toLower(b);
    }
    return false;
}

bool contains(const std::string& text, const std::string& sub, Compare mode) {
    switch (mode) {
        case Compare::CaseSensitive:
            return text.find(sub) != std::string::npos;
        case Compare::CaseInsensitive:
            return toLower(text).find(toLower(sub)) != std::string::npos;
    }
    return false;
}

std::string getLabel(bool value) {
    return value ? "True" : "False";
}

namespace {

//! Integer parsing in the unsigned type of the result's width, so that long digit runs wrap
//! instead of overflowing.
template <typename T>
void parseInt(const char* text, size_t size, T& out) {
    using U = std::make_unsigned_t<T>;
    // Set before any early return, so an empty text, a lone sign or a leading NUL gives 0.
    out = 0;
    if (0 == size) {
        return;
    }
    bool negative = false;
    // Pointer and size move together past the sign, which keeps "size" the number of characters
    // left to read.
    if ('-' == text[0]) {
        if (1 == size || 0 == text[1]) {
            return;
        }
        ++text;
        --size;
        negative = true;
    } else if ('+' == text[0]) {
        ++text;
        --size;
    }
    if (0 == size || 0 == text[0]) {
        return;
    }
    size_t count = 0;
    while (count < size && text[count] != 0) {
        ++count;
    }
    U result = 0;
    U factor = 1;
    // Runs from the last digit to the first with a growing power of ten. For "-12" it adds 2 * 1,
    // then 1 * 10, and the negation below turns 12 into -12.
    for (size_t i = count; i > 0; --i) {
        result += static_cast<U>(static_cast<U>(text[i - 1] - '0') * factor);
        factor = static_cast<U>(factor * 10);
    }
    if (negative) {
        // Negating in the unsigned type also covers the lowest value: for a 32-bit int,
        // "-2147483648" gives 2147483648, which has no positive int form but converts to INT_MIN.
        result = static_cast<U>(U(0) - result);
    }
    out = static_cast<T>(result);
}

} // namespace

void fromString(const char* text, size_t size, int& out) {
    parseInt(text, size, out);
}

void fromString(const char* text, size_t size, long& out) {
    parseInt(text, size, out);
}

void fromString(const char* text, size_t size, size_t& out) {
    out = 0;
    size_t factor = 1;
    for (size_t i = size; i > 0; --i) {
        out += static_cast<size_t>(text[i - 1] - '0') * factor;
        // The factor is multiplied once more after the leading digit, which can exceed the type
        // for a 20-digit text. Unsigned arithmetic wraps there, and that last factor is not used.
        factor *= 10;
    }
}

void fromString(const char* text, size_t size, float& out) {
    out = 0.F;
    if (0 == size) {
        return;
    }
    bool negative = false;
    if ('-' == text[0]) {
        ++text;
        --size;
        negative = true;
        if (0 == size) {
            // A lone minus gives negative zero, which compares equal to 0 but keeps its sign bit.
            out = -0.F;
            return;
        }
    } else if ('+' == text[0]) {
        ++text;
        --size;
        if (0 == size) {
            return;
        }
    }

    size_t mantissaSize = size;
    int exponent = 0;
    // An "e" with nothing after it is cut from the mantissa and the exponent stays 0, so "3e"
    // reads as 3.
    if ('e' == text[size - 1] || 'E' == text[size - 1]) {
        mantissaSize = size - 1;
    } else {
        // Searches backwards from the character before the last for the exponent mark. In "1.5e-3"
        // the mark is at index 3, so the mantissa is the first 3 characters and "-3" goes to the
        // int parser, which handles the sign.
        for (size_t i = size - 1; i > 0; --i) {
            if ('e' == text[i - 1] || 'E' == text[i - 1]) {
                mantissaSize = i - 1;
                fromString(text + i, size - i, exponent);
                break;
            }
        }
    }

    // Without a decimal point this stays at the end of the mantissa: the whole-number loop then
    // takes every digit and the fraction loop, starting one past the end, does not run.
    size_t point = mantissaSize;
    for (size_t i = mantissaSize; i > 0; --i) {
        if ('.' == text[i - 1]) {
            point = i - 1;
            break;
        }
    }

    float sum = 0.F;
    float factor = 1.F;
    // Whole digits are summed from the point leftwards, fraction digits from the point rightwards.
    // "12.5" adds 2 and 10, then 5 * 0.1.
    for (size_t i = point; i > 0; --i) {
        sum += static_cast<float>(text[i - 1] - '0') * factor;
        factor *= 10.F;
    }
    factor = .1F;
    for (size_t i = point + 1; i < mantissaSize; ++i) {
        sum += static_cast<float>(text[i] - '0') * factor;
        factor /= 10.F;
    }

    // Once the sum is zero, infinite or not a number further factors change nothing, so a huge
    // exponent does not keep the loop running.
    const int64_t count = exponent < 0 ? -static_cast<int64_t>(exponent) : exponent;
    // Scales one power of ten per turn, so 2 with exponent 3 goes 20, 200, 2000. The count is 64
    // bits wide because the exponent INT_MIN has no positive counterpart in int.
    for (int64_t i = 0; i < count && sum != 0.F && std::isfinite(sum); ++i) {
        sum *= exponent > 0 ? 10.F : .1F;
    }

    out = negative ? -sum : sum;
}

std::string escape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        out.push_back(c);
        if ('\\' == c) {
            out.push_back('\\');
        }
    }
    return out;
}

std::string unescape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        out.push_back(value[i]);
        // Skipping the second backslash of a pair keeps it from starting another pair: three in a
        // row become two, and a single one is left as it is.
        if ('\\' == value[i] && i + 1 < value.size() && '\\' == value[i + 1]) {
            ++i;
        }
    }
    return out;
}

std::string join(const std::vector<std::string>& list, const std::string& delimiter) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        out += list[i];
        // The delimiter goes between items only, so an empty list gives an empty text and a single
        // item is returned unchanged.
        if (i + 1 < list.size()) {
            out += delimiter;
        }
    }
    return out;
}

std::string join(const std::vector<std::string>& list, char delimiter) {
    // The parentheses matter: braces would build a two-character text from the values 1 and the
    // delimiter.
    return join(list, std::string(1, delimiter));
}

std::string elide(const std::string& text, size_t max) {
    if (text.size() <= max) {
        return text;
    }
    // The dots come on top of the limit, so a shortened text is max + 3 bytes long: "abcdef" with
    // a limit of 3 becomes "abc...".
    return text.substr(0, max) + "...";
}

namespace {

// Scans once, with "open" telling whether a piece has begun at "start". With KeepEmpty, "a,,b"
// pushes "a" at the first comma, an empty piece at the second because the character before it is
// also a delimiter, and "b" after the loop.
template <typename IsDelimiter>
std::vector<std::string> splitWith(const std::string& text, IsDelimiter isDelimiter,
                                   SplitOptions options) {
    std::vector<std::string> out;
    bool open = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isDelimiter(text[i])) {
            if (!open) {
                open = true;
                start = i;
            }
        } else {
            if (open) {
                out.push_back(text.substr(start, i - start));
                open = false;
            }
            if (SplitOptions::KeepEmpty == options && i > 0 && isDelimiter(text[i - 1])) {
                out.push_back(std::string());
            }
        }
    }
    // A piece that reaches the end of the text has no delimiter to close it, so it is added here.
    if (open) {
        out.push_back(text.substr(start));
    }
    return out;
}

} // namespace

std::vector<std::string> split(const std::string& text, char delimiter, SplitOptions options) {
    return splitWith(
        text, [delimiter](char c) { return c == delimiter; }, options);
}

// A character matching any entry ends a piece. With an empty delimiter list nothing matches, and a
// non-empty text comes back whole.
std::vector<std::string> split(const std::string& text, const std::vector<char>& delimiters,
                               SplitOptions options) {
    return splitWith(
        text,
        [&delimiters](char c) {
            return std::find(delimiters.begin(), delimiters.end(), c) != delimiters.end();
        },
        options);
}

std::string fromWide(const std::wstring& value) {
    std::string out;
    out.reserve(value.size());
    for (const wchar_t wc : value) {
        const auto c = static_cast<uint32_t>(wc);
        // Each wide character is taken as one complete code point, so surrogate values are refused
        // and not combined into pairs. The unsigned cast makes a negative wchar_t very large,
        // which the first test catches.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            throw std::range_error("wstring_convert::to_bytes");
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // The lead byte carries the top 4 bits and the next two carry 6 bits each: U+20AC
            // becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::wstring toWide(const std::string& value) {
    std::wstring out;
    out.reserve(value.size());
    const size_t size = value.size();
    size_t i = 0;
    while (i < size) {
        const auto b0 = static_cast<unsigned char>(value[i]);
        size_t count = 0;
        uint32_t c = 0;
        uint32_t minimum = 0;
        // The lead byte gives the number of continuation bytes, its own share of the bits and the
        // smallest code point allowed at that length. A stray continuation byte matches none of
        // the patterns and throws.
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            count = 1;
            c = b0 & 0x1F;
            minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            count = 2;
            c = b0 & 0x0F;
            minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            count = 3;
            c = b0 & 0x07;
            minimum = 0x10000;
        } else {
            throw std::range_error("wstring_convert::from_bytes");
        }
        // Must precede the loop that reads value[i + j]. The remaining size includes the lead
        // byte, so a final E2 82 has a count of 2 with 2 bytes left and is refused.
        if (count > 0 && count >= size - i) {
            throw std::range_error("wstring_convert::from_bytes");
        }
        for (size_t j = 1; j <= count; ++j) {
            const auto b = static_cast<unsigned char>(value[i + j]);
            if ((b & 0xC0) != 0x80) {
                throw std::range_error("wstring_convert::from_bytes");
            }
            c = (c << 6) | (b & 0x3F);
        }
        // The minimum rejects characters written longer than needed: C0 AF decodes to 0x2F, below
        // the 0x80 required of two bytes.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            throw std::range_error("wstring_convert::from_bytes");
        }
        out.push_back(static_cast<wchar_t>(c));
        i += count + 1;
    }
    return out;
}

} // namespace string
} // namespace vl
