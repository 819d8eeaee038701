#pragma once

// File names are bytes. Qt's text of a name is its UTF-8 decoding, in which a byte that is no
// part of valid UTF-8 becomes U+FFFD, and its file functions skip or miss such names: a file
// named so could be neither listed nor opened. The program's text of a local path keeps every
// such byte as the lone surrogate U+DC00 + byte (as Python's "surrogateescape" does), which no
// valid UTF-8 decodes to, so the path's bytes come back exactly; its std::string form holds the
// bytes themselves, which the engine and the C library open. Names of valid UTF-8 have the same
// text and bytes as Qt gives them. The text shows such a byte as a replacement mark.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QFile;
class QUrl;

namespace localpath {

//! The text of a path's bytes, from which `bytes` gives them back.
QString text(const QByteArray& bytes);
QString text(const std::string& bytes);
//! The bytes of a path's text: its UTF-8 with each escaped byte restored.
QByteArray native(const QString& text);
std::string bytes(const QString& text);

//! A path's text as a settings file keeps it: a path of valid UTF-8 as it is; one holding bytes
//! that are not as a JSON string, quotes included, each such byte a "\udcXX" escape (written by
//! Qt's JSON writer, as session files keep them), which no path a person gives starts with.
QString storedText(const QString& path);
//! The path's text back from what `storedText` made (anything else as it is).
QString fromStoredText(const QString& stored);

//! The program's arguments as the operating system gave them (QCoreApplication::arguments()
//! holds each byte that is not UTF-8 as U+FFFD).
QStringList arguments(int argc, char** argv);

//! The local path of a "file:" URL with the exact bytes of its percent-encoded path (QUrl's own
//! toLocalFile() replaces bytes that are not UTF-8); empty for other URLs.
QString ofUrl(const QUrl& url);
//! The "file:" URL of a local path, its bytes percent-encoded.
QUrl toUrl(const QString& path);

//! What a path names, its links followed.
enum class Kind { None, File, Folder, Other };
Kind kindOf(const std::string& path);
inline bool exists(const std::string& path) {
    return Kind::None != kindOf(path);
}
inline bool exists(const QString& path) {
    return exists(bytes(path));
}
//! The absolute path of a path, taken from the working folder when relative.
std::string absolute(const std::string& path);
//! What a listing of a folder holds besides its files: hidden names (a leading dot), folders.
struct Listing {
    bool hidden = false;
    bool folders = true;
};
//! The files and folders in a folder as a listing of it by Qt shows them (entries of other kinds
//! left out, links followed, sorted by name, case aside): their absolute paths, each with its
//! exact bytes, names that are not UTF-8 included.
std::vector<std::string> entriesOf(const std::string& folder, Listing listing = {});
//! Opens the file of the path's text for reading, by its bytes (QFile::open finds no file whose
//! name is not UTF-8); false with nothing opened when it cannot be read.
bool openForReading(QFile& file, const QString& path,
                    QIODevice::OpenMode mode = QIODevice::ReadOnly);
//! Opens the file of the path's text for writing by its bytes, made when missing and emptied
//! (QFile::open would write a file of another name); false with nothing opened when it cannot.
bool openForWriting(QFile& file, const QString& path,
                    QIODevice::OpenMode mode = QIODevice::WriteOnly);
//! The target of a symbolic link, relative targets taken from the link's folder; empty when
//! the path names no link.
std::string symLinkTarget(const std::string& path);

} // namespace localpath
