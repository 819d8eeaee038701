/*
 * Converts paths between the file system's bytes and QString without losing bytes that are not
 * UTF-8, and does file work on those exact bytes. text() turns such a byte into a lone low
 * surrogate and native() turns it back; storedText and fromStoredText carry the result through
 * stored text, ofUrl and toUrl through percent-encoding. The functions that look at, list, open or
 * resolve files pass native bytes straight to POSIX calls. Nothing is kept between calls.
 */
#include "app/core/localpath.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace localpath {

namespace {

// An undecodable byte b becomes the unit U+DC00 + b: E9 becomes U+DCE9, and native() makes it E9
// again. Bytes below 0x80 always decode, so escapes lie in U+DC80..U+DCFF. sequenceAt refuses
// encoded surrogates, so no decoded character can be taken for an escape.
constexpr char16_t escapeBase = 0xDC00;

//! The length of the valid UTF-8 sequence at `at` (its code point in `code`), 0 when none.
int sequenceAt(const unsigned char* at, const unsigned char* end, char32_t& code) {
    const unsigned char lead = *at;
    int length = 0;
    // The smallest code point that needs this length. E0 80 AF would give 0x2F, which is below
    // 0x800, so it is refused; accepting it would make native() return different bytes.
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // Tested before the following bytes are read, so a sequence cut off at the end of the data is
    // not read past it.
    if (end - at < length) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (at[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

QString decode(const char* data, size_t size) {
    QString out;
    out.reserve(static_cast<qsizetype>(size));
    const auto* at = reinterpret_cast<const unsigned char*>(data);
    const auto* end = at + size;
    while (at < end) {
        char32_t code = 0;
        const int length = sequenceAt(at, end, code);
        // Only this one byte is escaped and decoding resumes at the next: E3 81 41 gives U+DCE3,
        // U+DC81 and "A".
        if (0 == length) {
            out.append(QChar(static_cast<char16_t>(escapeBase + *at)));
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(code)));
            out.append(QChar(QChar::lowSurrogate(code)));
        } else {
            out.append(QChar(static_cast<char16_t>(code)));
        }
        at += length;
    }
    return out;
}

// The caller must not pass a surrogate, which would be encoded as it is. U+20AC gives E2 82 AC.
void appendUtf8(QByteArray& out, char32_t code) {
    if (code < 0x80) {
        out.append(static_cast<char>(code));
    } else if (code < 0x800) {
        out.append(static_cast<char>(0xC0 | (code >> 6)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(static_cast<char>(0xE0 | (code >> 12)));
        out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (code >> 18)));
        out.append(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

QString text(const QByteArray& bytes) {
    return decode(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString text(const std::string& bytes) {
    return decode(bytes.data(), bytes.size());
}

QByteArray native(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        // Pairs are taken before escapes, because the low half of a real pair can lie in the
        // escape range: U+1F480 is D83D DC80, and its second unit is not the byte 80.
        if (QChar::isHighSurrogate(unit) && i + 1 < size &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
            out.append(static_cast<char>(unit - escapeBase));
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate that stands for no byte has no UTF-8: the replacement mark.
            appendUtf8(out, QChar::ReplacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string bytes(const QString& text) {
    return native(text).toStdString();
}

namespace {

//! True when the text keeps a byte that is not UTF-8 (a lone U+DC80..U+DCFF).
bool holdsEscapedByte(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF &&
            (0 == i || !QChar::isHighSurrogate(text.at(i - 1).unicode()))) {
            return true;
        }
    }
    return false;
}

} // namespace

QString storedText(const QString& path) {
    if (!holdsEscapedByte(path)) {
        return path;
    }
    const QByteArray json = QJsonDocument(QJsonArray{path}).toJson(QJsonDocument::Compact);
    // "[" and "]" around the string.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString fromStoredText(const QString& stored) {
    if (stored.size() < 2 || !stored.startsWith('"') || !stored.endsWith('"')) {
        return stored;
    }
    const QJsonDocument document = QJsonDocument::fromJson("[" + stored.toUtf8() + "]");
    const QJsonArray array = document.array();
    // Only text that storedText would have written as JSON is unwrapped. A path that is simply "a"
    // with its quotes holds no escaped byte and comes back unchanged.
    if (array.size() != 1 || !array.at(0).isString() || !holdsEscapedByte(array.at(0).toString())) {
        return stored;
    }
    return array.at(0).toString();
}

QStringList arguments(int argc, char** argv) {
    QStringList list;
    for (int i = 0; i < argc && argv[i]; ++i) {
        list.append(text(QByteArray(argv[i])));
    }
    return list;
}

QString ofUrl(const QUrl& url) {
    if (!url.isLocalFile()) {
        return QString();
    }
    const QString host = url.host();
    // The path is taken still encoded and decoded as bytes, so %E9 reaches text() as the byte E9
    // and becomes U+DCE9.
    const QString path =
        text(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    // A URL naming a host is a share of the network, as QUrl::toLocalFile() gives it.
    return host.isEmpty() ? path : "//" + host + path;
}

QUrl toUrl(const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // The native bytes are encoded, all but "/" and the unreserved characters. A "%" in a name
    // goes in as %25, and StrictMode takes the text as already encoded, so it is not encoded
    // twice.
    url.setPath(QString::fromLatin1(native(path).toPercentEncoding("/")), QUrl::StrictMode);
    return url;
}

Kind kindOf(const std::string& path) {
    struct stat status {};
    // stat follows links, so a link has the kind of its target, and a dangling one is None, as is
    // a path that cannot be looked at.
    if (path.empty() || 0 != ::stat(path.c_str(), &status)) {
        return Kind::None;
    }
    if (S_ISREG(status.st_mode)) {
        return Kind::File;
    }
    return S_ISDIR(status.st_mode) ? Kind::Folder : Kind::Other;
}

std::string absolute(const std::string& path) {
    if (!path.empty() && '/' == path.front()) {
        return bytes(QDir::cleanPath(text(path)));
    }
    std::vector<char> buffer(PATH_MAX + 1);
    // An empty path gives the current folder; when that cannot be found, the path is taken from
    // "/". cleanPath works on the text alone: "/a/link/../b" becomes "/a/b" wherever the link
    // leads.
    const std::string folder = ::getcwd(buffer.data(), buffer.size()) ? buffer.data() : "/";
    return bytes(QDir::cleanPath(text(folder + "/" + path)));
}

namespace {

//! What a listed entry names: the kind the listing gives, else (a link, or a file system that
//! gives none) the entry's own look, its links followed.
Kind kindOfEntry(const dirent& entry, const std::string& path) {
    switch (entry.d_type) {
        case DT_REG:
            return Kind::File;
        case DT_DIR:
            return Kind::Folder;
        case DT_LNK:
        case DT_UNKNOWN:
            return kindOf(path);
        default:
            return Kind::Other;
    }
}

} // namespace

std::vector<std::string> entriesOf(const std::string& folder, Listing listing) {
    const std::string base = absolute(folder);
    std::vector<std::pair<QString, std::string>> named;
    const std::unique_ptr<DIR, int (*)(DIR*)> opened(::opendir(base.c_str()), ::closedir);
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (!opened) {
        return {};
    }
    while (const dirent* entry = ::readdir(opened.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || "." == name || ".." == name ||
            ('.' == name.front() && !listing.hidden)) {
            continue;
        }
        std::string path = "/" == base ? base + name : base + "/" + name;
        // The listing says what most entries are: a look at each took a request per file in a
        // folder on a network share, for every walk and every missing item's search of it.
        const Kind kind = kindOfEntry(*entry, path);
        // Dangling links, sockets, devices and the like are left out.
        if (Kind::File == kind || (Kind::Folder == kind && listing.folders)) {
            // Qt's listing sorts by the lower-case names.
            named.emplace_back(text(name).toLower(), std::move(path));
        }
    }
    // Names that differ only in case, such as "A.mov" and "a.mov", are ordered by their path
    // bytes, so the result does not depend on the order readdir gives.
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return 0 != order ? order < 0 : a.second < b.second;
    });
    std::vector<std::string> paths;
    paths.reserve(named.size());
    for (auto& entry : named) {
        paths.push_back(std::move(entry.second));
    }
    return paths;
}

bool openForReading(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    // Opened by descriptor so that the exact native bytes name the file, whatever encoding QFile
    // would apply to a name. Once QFile has accepted the descriptor, it closes it.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool openForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    // An existing file is emptied here, before QFile takes the descriptor and whatever `mode`
    // holds. The process's umask narrows 0666.
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    if (!file.open(fd, mode | QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::string symLinkTarget(const std::string& path) {
    struct stat status {};
    // lstat looks at the link itself, where stat would report its target.
    if (path.empty() || 0 != ::lstat(path.c_str(), &status) || !S_ISLNK(status.st_mode)) {
        return std::string();
    }
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return std::string();
    }
    // readlink writes no terminating zero, so the length sets the end.
    std::string target(buffer.data(), static_cast<size_t>(length));
    // A relative target counts from the link's folder: "/a/b/l" pointing to "../c" gives
    // "/a/b/../c", which absolute() makes "/a/c". Only this one link is resolved; a target that is
    // itself a link is returned as it is.
    if ('/' != target.front()) {
        const size_t slash = path.rfind('/');
        target = std::string::npos == slash ? target : path.substr(0, slash + 1) + target;
    }
    return absolute(target);
}

} // namespace localpath
