/*
 * Splits a path text into protocol, directory, base name, frame number, extension and request, and
 * puts the pieces together again. _parse cuts the text from its right end inwards, so each step
 * searches just what the one before has left. _schemeUpdate and _numberUpdate then refresh the
 * fields derived from the protocol and the number, and code that changes either of these has to
 * call the matching one. get and the comparisons work on the stored pieces without parsing again.
 */
#include "engine/core/Path.h"

#include "engine/core/Format.h"
#include "engine/core/String.h"

#include <climits>
#include <cstdint>

namespace vl {
namespace file {

VL_ENUM_IMPL(PathType, "Full", "NoProtocol", "FileName");
VL_ENUM_IMPL(UserPath, "Home", "Desktop", "Documents", "Downloads");

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// True for exactly two characters such as "C:"; "c:" and "C:/" are not matched.
bool isDrive(const std::string& text) {
    return text.size() == 2 && text[0] >= 'A' && text[0] <= 'Z' && ':' == text[1];
}

// Decimal value with an optional sign; parsing stops at the first non-digit and the value
// saturates at the limits of a 32-bit integer.
int toFrame(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && ('-' == text[i] || '+' == text[i])) {
        negative = '-' == text[i];
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Once the value is past the 32-bit range, further digits are skipped without being added,
        // so a very long run can't overflow the 64-bit value. The limits below then clamp it.
        if (value <= static_cast<int64_t>(INT_MAX) + 1) {
            value = value * 10 + (text[i] - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

size_t countDigits(int value) {
    // The minus sign counts as a character: -12 gives 3.
    size_t out = value < 0 ? 2 : 1;
    // Widening comes before the negation because the smallest int has no positive counterpart.
    int64_t v = value < 0 ? -static_cast<int64_t>(value) : value;
    while (v >= 10) {
        v /= 10;
        ++out;
    }
    return out;
}

} // namespace

Path::Path(const std::string& text, const PathOptions& options) {
    _parse(text, options);
}

Path::Path(const std::string& directory, const std::string& fileName, const PathOptions& options) {
    // The joined text is parsed as a whole, so a protocol in the directory or a number in the file
    // name is split off as usual.
    _parse(appendSeparator(directory) + fileName, options);
}

// Takes the pieces as they are, without parsing. A number with a leading zero overrides the
// padding argument: "0010" makes it 4.
Path::Path(const std::string& directory, const std::string& baseName, const std::string& number,
           size_t padding, const std::string& extension, const std::string& protocol,
           const std::string& request)
    : _protocol(protocol)
    , _directory(directory)
    , _baseName(baseName)
    , _number(number)
    , _padding(padding)
    , _extension(extension)
    , _request(request) {
    _schemeUpdate();
    _numberUpdate();
}

// Example, with a digit limit of at least 4: "/tmp/render.0010.exr?x" loses "?x", then ".exr",
// then "0010", which leaves the directory "/tmp/" and the base name "render.".
void Path::_parse(const std::string& text, const PathOptions& options) {
    const size_t n = text.size();
    if (0 == n) {
        return;
    }

    // The request runs from the last "?" (not the first character) to the end.
    size_t nameEnd = n;
    for (size_t i = n - 1; i >= 1; --i) {
        if ('?' == text[i]) {
            _request = text.substr(i);
            nameEnd = i;
            break;
        }
    }

    // The extension starts at the last "." of the name, unless that dot follows another dot
    // or a separator.
    size_t fileEnd = nameEnd;
    // Stops before index 0, so a leading dot starts no extension and ".profile" is all base name.
    for (size_t i = nameEnd; i-- > 1;) {
        const char c = text[i];
        if ('.' == c) {
            const char prev = text[i - 1];
            if (prev != '.' && !isPathSeparator(prev)) {
                _extension = text.substr(i, nameEnd - i);
                fileEnd = i;
            }
            // The search ends at the last dot even when it was refused, so "a..b" has no
            // extension.
            break;
        }
        if (isPathSeparator(c)) {
            break;
        }
    }

    // The frame number is the run of digits at the end of the file name.
    if (fileEnd > 0 && isDigit(text[fileEnd - 1])) {
        size_t start = fileEnd - 1;
        while (start > 0 && isDigit(text[start - 1])) {
            --start;
        }
        // A limit of 0 turns number detection off. A run longer than the limit stays whole in the
        // base name and is not cut.
        if (options.maxNumberDigits != 0 && fileEnd - start <= options.maxNumberDigits) {
            _number = text.substr(start, fileEnd - start);
            fileEnd = start;
        }
    }

    // The directory ends at the last separator; a protocol may stand in front of it.
    size_t separator = std::string::npos;
    for (size_t i = fileEnd; i-- > 0;) {
        if (isPathSeparator(text[i])) {
            separator = i;
            break;
        }
    }
    if (std::string::npos == separator) {
        _baseName = text.substr(0, fileEnd);
    } else if (0 == separator) {
        _directory = text.substr(0, 1);
        _baseName = text.substr(1, fileEnd - 1);
    } else {
        size_t colon = std::string::npos;
        // Finds the last colon before the last separator, leaving out index 0.
        for (size_t i = separator; i-- > 1;) {
            if (':' == text[i]) {
                colon = i;
                break;
            }
        }
        const auto slashesAfter = [&text, n](size_t c) {
            return c + 2 < n && '/' == text[c + 1] && '/' == text[c + 2];
        };
        size_t protocolEnd = 0;
        if (4 == colon && 0 == text.compare(0, 4, "file")) {
            protocolEnd = slashesAfter(colon) && n > 7 ? 7 : 5;
        } else if (colon != std::string::npos && colon >= 2 && colon + 3 < n &&
                   slashesAfter(colon)) {
            protocolEnd = colon + 3;
        }
        _protocol = text.substr(0, protocolEnd);
        _directory = text.substr(protocolEnd, separator + 1 - protocolEnd);
        _baseName = text.substr(separator + 1, fileEnd - separator - 1);
    }

    // A bare upper-case drive is a directory.
    if (_directory.empty() && isDrive(_baseName)) {
        _directory = _baseName;
        _baseName.clear();
    }

    _schemeUpdate();
    _numberUpdate();
}

void Path::_schemeUpdate() {
    if (_protocol.empty()) {
        _scheme.clear();
    } else {
        const size_t colon = _protocol.find(':');
        if (colon != std::string::npos) {
            _scheme = string::toLower(_protocol.substr(0, colon + 1));
        }
    }
}

void Path::_numberUpdate() {
    // The frame comes first because the digit count and the sequence are taken from it. "0010"
    // gives frame 10, 2 digits, the sequence 10 to 10 and padding 4.
    _frame = toFrame(_number);
    _frameDigits = countDigits(_frame);
    _sequence = math::Range<int>(_frame, _frame);
    // Without a leading zero the padding keeps its earlier value; a lone "0" does not count as
    // padded.
    if (_number.size() > 1 && '0' == _number[0]) {
        _padding = _number.size();
    }
}

void Path::setProtocol(const std::string& value) {
    if (value == _protocol) {
        return;
    }
    _protocol = value;
    _schemeUpdate();
}

void Path::setDirectory(const std::string& value) {
    _directory = value;
}

void Path::setBaseName(const std::string& value) {
    _baseName = value;
}

void Path::setNumber(const std::string& value) {
    // Setting the same text again returns early, which keeps a range given by setSequence; a
    // different number resets the range to that one frame.
    if (value == _number) {
        return;
    }
    _number = value;
    _numberUpdate();
}

void Path::setSequence(const math::Range<int>& value) {
    _sequence = value;
}

void Path::setPadding(size_t value) {
    _padding = value;
}

void Path::setExtension(const std::string& value) {
    _extension = value;
}

void Path::setRequest(const std::string& value) {
    _request = value;
}

// Number -1 stands for the stored number text, written unchanged. Other numbers are filled with
// zeros up to the padding: 12 with padding 4 gives "0012". The request is appended for each path
// type, the bare file name included.
std::string Path::get(int number, PathType type) const {
    std::string out;
    switch (type) {
        case PathType::Full:
            out = _protocol + _directory;
            break;
        case PathType::NoProtocol:
            out = _directory;
            break;
        default:
            break;
    }
    out += _baseName;
    if (-1 == number) {
        out += _number;
    } else {
        const std::string digits = std::to_string(number);
        if (_padding > digits.size()) {
            out.append(_padding - digits.size(), '0');
        }
        out += digits;
    }
    out += _extension;
    out += _request;
    return out;
}

std::string Path::getSequenceString() const {
    std::string out;
    // A range of one frame, as _numberUpdate sets it, gives an empty string.
    if (_sequence.getMin() != _sequence.getMax()) {
        const int width = static_cast<int>(_padding);
        out = string::Format("{0}-{1}")
                  .arg(_sequence.getMin(), width, '0')
                  .arg(_sequence.getMax(), width, '0');
    }
    return out;
}

// Looks at the directory alone, so the protocol has no influence. "C:" and "C:/dir" count as
// absolute, while a lower-case drive does not.
bool Path::isAbsolute() const {
    if (_directory.empty()) {
        return false;
    }
    if (isPathSeparator(_directory[0])) {
        return true;
    }
    return _directory.size() >= 2 && _directory[0] >= 'A' && _directory[0] <= 'Z' &&
           ':' == _directory[1];
}

bool Path::sequence(const Path& other) const {
    return !_number.empty() && !other._number.empty() && _directory == other._directory &&
           _baseName == other._baseName &&
           (_padding == other._padding || _padding == other._frameDigits ||
            other._padding == _frameDigits) &&
           _extension == other._extension && _request == other._request;
}

bool Path::operator==(const Path& other) const {
    // _frame and _frameDigits need no comparison because they are derived from _number. The range
    // does, since setSequence changes it separately.
    return _protocol == other._protocol && _directory == other._directory &&
           _baseName == other._baseName && _number == other._number &&
           _sequence.getMin() == other._sequence.getMin() &&
           _sequence.getMax() == other._sequence.getMax() && _padding == other._padding &&
           _extension == other._extension && _request == other._request;
}

bool Path::operator!=(const Path& other) const {
    return !(*this == other);
}

std::string appendSeparator(const std::string& value) {
    std::string out = value;
    // An empty value stays empty; adding a separator would turn a relative file name into one at
    // the root.
    if (!out.empty() && !isPathSeparator(out.back())) {
        char separator = pathSeparators[0];
        // Reuses the first separator found in the value, so a path keeps its own style. Without
        // one, the first of pathSeparators is used.
        for (const char c : out) {
            if (isPathSeparator(c)) {
                separator = c;
                break;
            }
        }
        out.push_back(separator);
    }
    return out;
}

std::string getParent(const std::string& value) {
    const bool rooted = !value.empty() && isPathSeparator(value[0]);
    auto pieces =
        string::split(value, std::vector<char>(pathSeparators.begin(), pathSeparators.end()),
                      string::SplitOptions::DropEmpty);
    std::string out;
    if (rooted) {
        // "/a/b" gives "/a", and both "/a" and "/" give "/".
        if (!pieces.empty()) {
            pieces.pop_back();
        }
        out = value[0] + string::join(pieces, '/');
    } else {
        // A single relative piece is its own parent: "a/b" gives "a", and "a" stays "a".
        if (pieces.size() >= 2) {
            pieces.pop_back();
        }
        out = string::join(pieces, '/');
    }
    return out;
}

} // namespace file
} // namespace vl
