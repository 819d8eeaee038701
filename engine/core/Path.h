#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Range.h"

#include <array>
#include <cstddef>
#include <string>

namespace vl {
namespace file {

//! The path separators, the slash then the backslash; both are accepted on every platform.
inline constexpr std::array<char, 2> pathSeparators = {'/', '\\'};

//! True when the character is a slash or a backslash.
constexpr bool isPathSeparator(char c) {
    return '/' == c || '\\' == c;
}

//! Options for splitting path texts.
struct PathOptions {
    //! Longest run of digits taken as a frame number; 0 turns frame numbers off.
    size_t maxNumberDigits = 9;

    bool operator==(const PathOptions&) const = default;
};

//! What Path::get() puts in front of the file name.
enum class PathType { Full, NoProtocol, FileName };
VL_ENUM_DECLARE(PathType);

//! Well-known folders of the user (resolved by getUserPath()).
enum class UserPath { Home, Desktop, Documents, Downloads };
VL_ENUM_DECLARE(UserPath);

//! A media location split into protocol, directory, base name, frame number, extension and
//! request, so that a file sequence can be recognised from any one of its files.
class Path {
public:
    Path() = default;
    explicit Path(const std::string& text, const PathOptions& options = PathOptions());
    Path(const std::string& directory, const std::string& fileName,
         const PathOptions& options = PathOptions());
    Path(const std::string& directory, const std::string& baseName, const std::string& number,
         size_t padding, const std::string& extension, const std::string& protocol = std::string(),
         const std::string& request = std::string());

    const std::string& getProtocol() const { return _protocol; }
    const std::string& getScheme() const { return _scheme; }
    const std::string& getDirectory() const { return _directory; }
    const std::string& getBaseName() const { return _baseName; }
    const std::string& getNumber() const { return _number; }
    int getFrame() const { return _frame; }
    size_t getFrameDigits() const { return _frameDigits; }
    const math::Range<int>& getSequence() const { return _sequence; }
    size_t getPadding() const { return _padding; }
    const std::string& getExtension() const { return _extension; }
    const std::string& getRequest() const { return _request; }

    void setProtocol(const std::string&);
    void setDirectory(const std::string&);
    void setBaseName(const std::string&);
    void setNumber(const std::string&);
    void setSequence(const math::Range<int>&);
    void setPadding(size_t);
    void setExtension(const std::string&);
    void setRequest(const std::string&);

    //! The path text for the given frame number (-1 keeps the stored number).
    std::string get(int number = -1, PathType type = PathType::Full) const;

    //! The frame range as text ("0001-0100"), empty for a single frame.
    std::string getSequenceString() const;

    //! True for a directory that starts with a separator or an upper-case drive letter.
    bool isAbsolute() const;

    //! True when the other path is another file of the same file sequence.
    bool sequence(const Path&) const;

    bool operator==(const Path&) const;
    bool operator!=(const Path&) const;

private:
    void _parse(const std::string&, const PathOptions&);
    void _schemeUpdate();
    void _numberUpdate();

    std::string _protocol;
    std::string _scheme;
    std::string _directory;
    std::string _baseName;
    std::string _number;
    int _frame = 0;
    size_t _frameDigits = 0;
    math::Range<int> _sequence;
    size_t _padding = 0;
    std::string _extension;
    std::string _request;
};

//! The text with one separator appended unless it already ends in one. The separator is the
//! first one found in the text, or '/'. An empty text stays empty.
std::string appendSeparator(const std::string&);

//! The parent directory of a path text, written with '/' between the pieces.
std::string getParent(const std::string&);

} // namespace file
} // namespace vl
