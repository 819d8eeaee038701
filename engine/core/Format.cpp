/*
 * Fills numbered placeholders such as "{1}" in a text, in two ways that share scan() and the
 * number formatting helpers. Format replaces one placeholder per arg() call, so an inserted value
 * is itself scanned by the next call, and problems are kept as an error text. KeyFormat only
 * collects values and builds the result on conversion from the untouched template, so its values
 * are never scanned. In both, the lowest number takes the first value, wherever it stands in the
 * text.
 */
#include "engine/core/Format.h"

#include <climits>
#include <cstdint>
#include <iomanip>
#include <map>

namespace vl {
namespace string {

namespace {

const char* const argumentNotFound = "Argument not found";
const char* const duplicateArgument = "Duplicate argument";

// The position is that of the "{" and the size includes both braces: in "a{12}b" the number is 12,
// pos 1 and size 4.
struct Placeholder {
    int number = 0;
    size_t pos = 0;
    size_t size = 0;
};

//! Finds the placeholders of a text in order of position. A "{" starts a candidate only
//! outside another candidate; a digit run too large for an int is plain text.
std::vector<Placeholder> scan(const std::string& text) {
    enum class State { Plain, Open, Digits };
    std::vector<Placeholder> out;
    State state = State::Plain;
    size_t start = 0;
    int64_t number = 0;
    bool tooLarge = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
            case State::Plain:
                if ('{' == c) {
                    state = State::Open;
                    start = i;
                }
                break;
            case State::Open:
                if (c >= '0' && c <= '9') {
                    state = State::Digits;
                    number = c - '0';
                    tooLarge = false;
                } else {
                    // "{}" ends here and stays plain text, as does "{{1}", whose second brace
                    // closes the candidate without starting a new one.
                    state = State::Plain;
                }
                break;
            case State::Digits:
                if (c >= '0' && c <= '9') {
                    if (!tooLarge) {
                        // The number was at most INT_MAX before this step, so the product fits in
                        // 64 bits. Once too large, it is no longer multiplied, however many digits
                        // follow. Leading zeros vanish: "{01}" and "{1}" have the same number.
                        number = number * 10 + (c - '0');
                        tooLarge = number > INT_MAX;
                    }
                } else if ('}' == c) {
                    if (!tooLarge) {
                        out.push_back({static_cast<int>(number), start, i - start + 1});
                    }
                    // The state after a complete placeholder behaves as Plain.
                    state = State::Plain;
                } else {
                    state = State::Plain;
                }
                break;
        }
    }
    return out;
}

} // namespace

namespace format_detail {

std::string intText(int value, int width, char pad) {
    std::stringstream ss;
    // The width is a minimum and the padding goes in front: 7 with width 3 and pad '0' gives
    // "007", while 1234 stays whole.
    ss << std::setfill(pad) << std::setw(width) << value;
    return ss.str();
}

std::string floatText(double value, int precision, int width, char pad) {
    std::stringstream ss;
    // A negative precision keeps the stream's default of six significant digits, so 3.14159265
    // gives "3.14159". With precision 2, width 6 and pad '0', 2.5 gives "002.50".
    if (precision >= 0) {
        ss << std::fixed << std::setprecision(precision);
    }
    ss << std::setfill(pad) << std::setw(width) << value;
    return ss.str();
}

} // namespace format_detail

Format::Format(const std::string& text)
    : _text(text) {}

// Once an error is set the text no longer changes, so chained calls can be checked once at the
// end.
Format& Format::arg(const std::string& value) {
    if (_text.empty()) {
        if (_error.empty()) {
            _error = argumentNotFound;
        }
        return *this;
    }
    const std::vector<Placeholder> placeholders = scan(_text);
    std::map<int, const Placeholder*> byNumber;
    for (const auto& placeholder : placeholders) {
        // The whole text is checked before anything is replaced. A repeated number sets this error
        // even over an earlier one.
        if (!byNumber.emplace(placeholder.number, &placeholder).second) {
            _error = duplicateArgument;
            return *this;
        }
    }
    if (!_error.empty()) {
        return *this;
    }
    if (byNumber.empty()) {
        _error = argumentNotFound;
        return *this;
    }
    // The map is ordered by number, so its first entry is the lowest. "{2} {1}" with "a" and then
    // "b" becomes "{2} a" and then "b a".
    const Placeholder* lowest = byNumber.begin()->second;
    _text.replace(lowest->pos, lowest->size, value);
    return *this;
}

Format& Format::arg(int value, int width, char pad) {
    return arg(format_detail::intText(value, width, pad));
}

Format& Format::arg(signed char value, int width, char pad) {
    // The cast selects the int overload; without it this method would call itself. The value is
    // written as a number: 65 gives "65", not "A".
    return arg(static_cast<int>(value), width, pad);
}

Format& Format::arg(unsigned char value, int width, char pad) {
    return arg(static_cast<int>(value), width, pad);
}

Format& Format::arg(short value, int width, char pad) {
    return arg(static_cast<int>(value), width, pad);
}

Format& Format::arg(unsigned short value, int width, char pad) {
    return arg(static_cast<int>(value), width, pad);
}

// The second argument is the precision here but the width in the integer overloads, so changing a
// value's type changes its meaning.
Format& Format::arg(float value, int precision, int width, char pad) {
    return arg(format_detail::floatText(value, precision, width, pad));
}

Format& Format::arg(double value, int precision, int width, char pad) {
    return arg(format_detail::floatText(value, precision, width, pad));
}

// Placeholders left unfilled are not an error; only arg() sets one.
bool Format::hasError() const {
    return !_error.empty();
}

const std::string& Format::getError() const {
    return _error;
}

Format::operator std::string() const {
    return _text;
}

KeyFormat::KeyFormat(const std::string& templateText)
    : _template(templateText) {}

KeyFormat& KeyFormat::arg(const std::string& value) {
    _values.push_back(value);
    return *this;
}

KeyFormat& KeyFormat::arg(int value, int width, char pad) {
    return arg(format_detail::intText(value, width, pad));
}

KeyFormat& KeyFormat::arg(signed char value, int width, char pad) {
    return arg(static_cast<int>(value), width, pad);
}

KeyFormat& KeyFormat::arg(unsigned char value, int width, char pad) {
    return arg(static_cast<int>(value), width, pad);
}

KeyFormat& KeyFormat::arg(short value, int width, char pad) {
    return arg(static_cast<int>(value), width, pad);
}

KeyFormat& KeyFormat::arg(unsigned short value, int width, char pad) {
    return arg(static_cast<int>(value), width, pad);
}

KeyFormat& KeyFormat::arg(float value, int precision, int width, char pad) {
    return arg(format_detail::floatText(value, precision, width, pad));
}

KeyFormat& KeyFormat::arg(double value, int precision, int width, char pad) {
    return arg(format_detail::floatText(value, precision, width, pad));
}

// Works on a const object and leaves the values in place, so it can be repeated, also after
// further arg() calls.
KeyFormat::operator std::string() const {
    const std::vector<Placeholder> placeholders = scan(_template);
    // Rank the distinct numbers: the lowest number takes the first value.
    std::map<int, size_t> rank;
    for (const auto& placeholder : placeholders) {
        rank.emplace(placeholder.number, 0);
    }
    size_t index = 0;
    for (auto& i : rank) {
        // Gaps between numbers do not matter. For "{5} {2} {5}", 2 gets rank 0 and 5 gets rank 1,
        // so the values "a" and "b" give "b a b".
        i.second = index++;
    }
    std::string out;
    size_t pos = 0;
    for (const auto& placeholder : placeholders) {
        out.append(_template, pos, placeholder.pos - pos);
        const size_t valueIndex = rank[placeholder.number];
        if (valueIndex < _values.size()) {
            out.append(_values[valueIndex]);
        } else {
            // A placeholder without a value is copied unchanged: the same template with only "a"
            // gives "{5} a {5}". Surplus values are ignored.
            out.append(_template, placeholder.pos, placeholder.size);
        }
        pos = placeholder.pos + placeholder.size;
    }
    out.append(_template, pos, std::string::npos);
    return out;
}

} // namespace string
} // namespace vl
