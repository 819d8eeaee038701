#pragma once

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace vl {
namespace string {

//! Builds message texts from a template with numbered placeholders "{0}", "{1}", ...
//!
//! Each call of arg() puts one value into the placeholder with the lowest number still present
//! in the text. The placeholders are found again in the whole working text at every call, so
//! text put in by an earlier call takes part in later scans. Errors ("Argument not found",
//! "Duplicate argument") are recorded, never thrown; once an error is recorded later calls
//! change nothing.
//!
//! Because substituted text is scanned again, Format must not be used to build keys or any
//! text whose meaning depends on outside values (file names, user input) keeping their place:
//! a value holding "{1}" would take the next value. Use KeyFormat for those.
class Format {
public:
    Format(const std::string& text);

    //! Substitutes a text value.
    Format& arg(const std::string& value);
    Format& arg(int value, int width = 0, char pad = ' ');
    Format& arg(signed char value, int width = 0, char pad = ' ');
    Format& arg(unsigned char value, int width = 0, char pad = ' ');
    Format& arg(short value, int width = 0, char pad = ' ');
    Format& arg(unsigned short value, int width = 0, char pad = ' ');
    //! A precision of 0 or more gives fixed notation with that many decimals; a negative one
    //! keeps the stream's default notation.
    Format& arg(float value, int precision = -1, int width = 0, char pad = ' ');
    Format& arg(double value, int precision = -1, int width = 0, char pad = ' ');
    //! Any other value, written with its operator<< (a null C string gives an empty text).
    template <typename T>
    Format& arg(const T& value);

    bool hasError() const;
    const std::string& getError() const;

    //! The working text, with any placeholders still unfilled.
    operator std::string() const;

private:
    std::string _text;
    std::string _error;
};

//! Builds cache keys and other texts that hold outside values (file paths, names).
//!
//! The same arg() calls as Format, but the values are only collected; the conversion to
//! std::string fills every placeholder of the template in one pass over the template alone.
//! Substituted text is never scanned again, so a path holding "{1}" stays literal in the key
//! and does not change where later values go. Values are taken in the order of the
//! placeholder numbers (as with Format); every occurrence of one number gets the same value; a
//! placeholder without a value stays as it is, and values beyond the last placeholder are
//! dropped. The separators of the template should not occur in the values where two different
//! value lists must never give the same key.
class KeyFormat {
public:
    KeyFormat(const std::string& templateText);

    KeyFormat& arg(const std::string& value);
    KeyFormat& arg(int value, int width = 0, char pad = ' ');
    KeyFormat& arg(signed char value, int width = 0, char pad = ' ');
    KeyFormat& arg(unsigned char value, int width = 0, char pad = ' ');
    KeyFormat& arg(short value, int width = 0, char pad = ' ');
    KeyFormat& arg(unsigned short value, int width = 0, char pad = ' ');
    KeyFormat& arg(float value, int precision = -1, int width = 0, char pad = ' ');
    KeyFormat& arg(double value, int precision = -1, int width = 0, char pad = ' ');
    template <typename T>
    KeyFormat& arg(const T& value);

    operator std::string() const;

private:
    std::string _template;
    std::vector<std::string> _values;
};

namespace format_detail {

std::string intText(int value, int width, char pad);
std::string floatText(double value, int precision, int width, char pad);

template <typename T>
std::string streamText(const T& value) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        if (!value) {
            return std::string();
        }
    }
    std::stringstream ss;
    ss << value;
    return ss.str();
}

} // namespace format_detail

template <typename T>
inline Format& Format::arg(const T& value) {
    return arg(format_detail::streamText(value));
}

template <typename T>
inline KeyFormat& KeyFormat::arg(const T& value) {
    return arg(format_detail::streamText(value));
}

} // namespace string
} // namespace vl
