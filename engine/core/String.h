#pragma once

#include <string>
#include <vector>

namespace vl {
namespace string {

//! How texts are compared.
enum class Compare {
    CaseSensitive,   //!< bytes must match exactly
    CaseInsensitive, //!< both texts are lower-cased with toLower() first
};

//! Whether split() returns empty pieces.
enum class SplitOptions {
    DropEmpty, //!< only non-empty pieces
    KeepEmpty, //!< an empty piece between two adjacent delimiters
};

//! ASCII case mapping; every other byte is unchanged.
std::string toUpper(const std::string&);
std::string toLower(const std::string&);

//! Removes every line feed and carriage return at the end of the text.
void removeTrailingNewlines(std::string&);
std::string removeTrailingNewlines(const std::string&);

//! Whether the texts are equal under the mode (false for an unknown mode).
bool compare(const std::string& a, const std::string& b, Compare);

//! Whether "sub" occurs in "text" under the mode (false for an unknown mode).
bool contains(const std::string& text, const std::string& sub, Compare);

//! "True" or "False".
std::string getLabel(bool);

//! Fast number parsers over a character range; they never fail and do not validate the
//! characters (callers pass digit runs). The integer parsers stop at "size" characters or at
//! the first NUL; digit runs beyond the range of the type wrap around.
void fromString(const char* text, size_t size, int& out);
void fromString(const char* text, size_t size, long& out);
//! Exactly "size" characters, no sign and no NUL test.
void fromString(const char* text, size_t size, size_t& out);
//! "size" is the exact length; an optional sign, a decimal point and an "e" exponent.
void fromString(const char* text, size_t size, float& out);

//! Doubles every backslash.
std::string escape(const std::string&);
//! Turns every pair of adjacent backslashes into one; undoes escape().
std::string unescape(const std::string&);

std::string join(const std::vector<std::string>& list, const std::string& delimiter);
std::string join(const std::vector<std::string>& list, char delimiter);

//! The first "max" bytes, with "..." appended when something was cut.
std::string elide(const std::string& text, size_t max);

//! The pieces between delimiters. With KeepEmpty an empty piece is returned for each pair of
//! adjacent delimiters, but none for a delimiter at the start or the end of the text.
std::vector<std::string> split(const std::string& text, char delimiter,
                               SplitOptions = SplitOptions::DropEmpty);
std::vector<std::string> split(const std::string& text, const std::vector<char>& delimiters,
                               SplitOptions = SplitOptions::DropEmpty);

//! UTF-8 from wide characters; throws std::range_error for a character that cannot be
//! encoded.
std::string fromWide(const std::wstring&);
//! Wide characters from UTF-8; throws std::range_error for invalid UTF-8.
std::wstring toWide(const std::string&);

} // namespace string
} // namespace vl
