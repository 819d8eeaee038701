/*
 * Presents a byte range of a file as a random-access device whose position 0 is the file's
 * `offset`. open() and seek() place the inner file, and readData() advances readPos and clips each
 * read at the window's end. digest() reads through the same class, so it hashes the very bytes a
 * request body would carry.
 */
#include "app/transfer/windowedfilereader.h"

#include <QFile>

// A negative length becomes an empty window.
WindowedFileReader::WindowedFileReader(const QString& filePath, qint64 offset, qint64 length)
    : offset(offset)
    , length(length < 0 ? 0 : length)
    , file(new QFile(filePath, this)) {}

bool WindowedFileReader::open(QIODevice::OpenMode mode) {
    // ReadWrite contains the WriteOnly bit, so it is refused too.
    if (!(mode & QIODevice::ReadOnly) || (mode & QIODevice::WriteOnly)) {
        setErrorString(QStringLiteral("window reader is read-only"));
        return false;
    }
    // A file still open from an earlier open() is reused; the seek below returns it to the
    // window's start.
    if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
        setErrorString(file->errorString());
        return false;
    }
    if (!file->seek(offset)) {
        setErrorString(file->errorString());
        return false;
    }
    readPos = 0;
    return QIODevice::open(mode);
}

bool WindowedFileReader::seek(qint64 pos) {
    if (pos < 0 || pos > length || !QIODevice::seek(pos))
        return false;
    // With offset 1000, position 24 is byte 1024 of the file. Position == length is allowed and
    // means the end.
    if (!file->seek(offset + pos)) {
        setErrorString(file->errorString());
        return false;
    }
    readPos = pos;
    return true;
}

qint64 WindowedFileReader::bytesAvailable() const {
    return (length - readPos) + QIODevice::bytesAvailable();
}

qint64 WindowedFileReader::readData(char* data, qint64 maxSize) {
    if (readPos >= length)
        return 0;
    // With a length of 10, readPos 8 and maxSize 64, only 2 bytes are read.
    const qint64 want = qMin(maxSize, length - readPos);
    if (want <= 0)
        return 0;
    const qint64 got = file->read(data, want);
    if (got < 0) {
        setErrorString(file->errorString());
        return -1;
    }
    if (got == 0) {
        // The file ends inside the window (it shrank after the window was planned).
        setErrorString(QStringLiteral("file ended %1 bytes before the end of its window")
                           .arg(length - readPos));
        return -1;
    }
    readPos += got;
    return got;
}

qint64 WindowedFileReader::writeData(const char*, qint64) {
    return -1;
}

QByteArray WindowedFileReader::digest(const QString& filePath, qint64 offset, qint64 length,
                                      QCryptographicHash::Algorithm algorithm, QString* error) {
    WindowedFileReader reader(filePath, offset, length);
    if (!reader.open(QIODevice::ReadOnly)) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    QCryptographicHash hash(algorithm);
    // Length 0 gives a 1-byte buffer, 300 gives 300, and 5 MiB gives 1 MiB. For an empty window
    // the loop does not run and the result is the hash of no data, not an empty array.
    QByteArray buffer(int(qMin<qint64>(qMax<qint64>(length, 1), 1024 * 1024)), Qt::Uninitialized);
    while (!reader.atEnd()) {
        const qint64 got = reader.read(buffer.data(), buffer.size());
        if (got <= 0) {
            if (error)
                *error = reader.errorString();
            return {};
        }
        hash.addData(QByteArrayView(buffer.constData(), got));
    }
    return hash.result();
}
