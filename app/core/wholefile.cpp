#include "app/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QObject>
#include <QPdfDocument>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wholefile {

namespace {

//! The end of a PDF: its last "%%EOF" lies within its last kilobyte.
constexpr qint64 pdfTailBytes = 1024;

QByteArray local(const QString& path) {
    return QFile::encodeName(path);
}

void syncFolder(const QString& file) {
    const int dir = ::open(local(QFileInfo(file).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

//! Gives `from` the name `to`; with `keep`, never over a file of that name.
int renameTo(const QString& from, const QString& to, bool keep) {
    const QByteArray source = local(from);
    const QByteArray target = local(to);
    if (!keep) {
        return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
    }
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0) {
        return 0;
    }
    if (EINVAL != errno && ENOSYS != errno) {
        return errno;
    }
    // A file system without the flag: a link never replaces a file.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    return errno;
}

} // namespace

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

Pending::Pending(const QString& path)
    : final(QFileInfo(path).absoluteFilePath()) {}

Pending::~Pending() {
    discard();
}

bool Pending::fail(const QString& reason) {
    why = reason;
    discard();
    return false;
}

bool Pending::create() {
    if (!temporary.isEmpty()) {
        return true;
    }
    QByteArray name = local(final) + ".XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        why = systemReason(error);
        return false;
    }
    temporary = QFile::decodeName(name);
    // As a file written by the user's own hand: the umask decides, not mkstemp's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return true;
}

bool Pending::createForWriter() {
    if (!create()) {
        return false;
    }
    ::close(fd);
    fd = -1;
    return true;
}

bool Pending::write(const QByteArray& bytes) {
    if (temporary.isEmpty() && !create()) {
        return false;
    }
    if (fd < 0) {
        return fail(QObject::tr("the file is written by another writer"));
    }
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && EINTR == errno) {
            continue;
        }
        if (n <= 0) {
            return fail(systemReason(n < 0 ? errno : ENOSPC));
        }
        data += n;
        left -= n;
    }
    return true;
}

Outcome Pending::commit(const Check& check, Existing existing) {
    if (temporary.isEmpty() && !create()) {
        return {false, why};
    }
    if (fd < 0) {
        // Written by another writer through the name: opened to flush it.
        fd = ::open(local(temporary).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            fail(systemReason(errno));
            return {false, why};
        }
    }
    if (::fsync(fd) != 0) {
        fail(systemReason(errno));
        return {false, why};
    }
    ::close(fd);
    fd = -1;
    if (check) {
        const QString wrong = check(temporary);
        if (!wrong.isEmpty()) {
            fail(wrong);
            return {false, why};
        }
    }
    const int error = renameTo(temporary, final, Existing::Keep == existing);
    if (error != 0) {
        fail(EEXIST == error ? QObject::tr("another file took the name meanwhile")
                             : systemReason(error));
        return {false, why};
    }
    committed = true;
    temporary.clear();
    syncFolder(final);
    return {true, QString()};
}

void Pending::discard() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!committed && !temporary.isEmpty()) {
        ::unlink(local(temporary).constData());
    }
    temporary.clear();
}

Outcome write(const QString& path, const QByteArray& bytes, const Check& check, Existing existing) {
    Pending file(path);
    if (!file.write(bytes)) {
        return {false, file.reason()};
    }
    return file.commit(check, existing);
}

QString checkPdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return file.errorString();
    }
    const qint64 size = file.size();
    if (!file.read(5).startsWith("%PDF-")) {
        return QObject::tr("the file is no PDF");
    }
    file.seek(std::max<qint64>(0, size - pdfTailBytes));
    if (!file.readAll().contains("%%EOF")) {
        return QObject::tr("the PDF is incomplete");
    }
    file.close();
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1) {
        return QObject::tr("the PDF does not open");
    }
    return {};
}

QString checkImage(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        return QObject::tr("the image does not decode: %1").arg(reader.errorString());
    }
    return {};
}

QString checkJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return file.errorString();
    }
    QJsonParseError error{};
    QJsonDocument::fromJson(file.readAll(), &error);
    if (QJsonParseError::NoError != error.error) {
        return QObject::tr("the file does not read back: %1").arg(error.errorString());
    }
    return {};
}

QStringList leftovers(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty()) {
        return {};
    }
    static const QRegularExpression suffix("^\\.[A-Za-z0-9]{6}$");
    QStringList found;
    const QDir folder = info.absoluteDir();
    for (const QFileInfo& entry :
         folder.entryInfoList({name + ".??????"}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.fileName() != name && !entry.isSymLink() &&
            suffix.match(entry.fileName().mid(name.size())).hasMatch()) {
            found << entry.absoluteFilePath();
        }
    }
    return found;
}

QStringList removeLeftovers(const QString& path) {
    QStringList removed;
    for (const QString& copy : leftovers(path)) {
        if (QFile::remove(copy)) {
            removed << copy;
        }
    }
    return removed;
}

} // namespace wholefile
