/*
 * Creates, fills and renames temporary copies, and later finds those an ended run left behind. A
 * Pending holds one copy as a descriptor and a name: create sets both, write needs the descriptor,
 * commit gives up both, and discard clears whatever is left, also from the destructor. A set name
 * with a descriptor of -1 means that another writer fills the file. The copy counter and the
 * ledger are shared by the whole process, so the first is atomic and the second has a mutex.
 * Removal relies on the run's name inside the copy's name and on the file's time.
 */
#include "app/core/wholefile.h"

#include "app/core/localpath.h"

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
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace wholefile {

namespace {

//! The end of a PDF: its last "%%EOF" lies within its last kilobyte.
constexpr qint64 pdfTailBytes = 1024;

//! Between the path and the run's name in a copy's name.
const QString copyMark = QStringLiteral(".~mirelo-");
//! Names tried for one copy before the folder is taken to refuse new files.
constexpr int maxNameAttempts = 100;
//! How far a file's time may lag the clock the run's name was read from.
constexpr qint64 clockSlackSeconds = 2;

std::atomic<int>& copyNumber() {
    static std::atomic<int> number{0};
    return number;
}

std::mutex& ledgerMutex() {
    static std::mutex mutex;
    return mutex;
}

CopyLedger& copyLedger() {
    static CopyLedger ledger;
    return ledger;
}

void tell(const QString& copy, bool inProgress) {
    // The ledger is copied under the mutex and called after its release, so a slow ledger holds up
    // no other thread here and one that calls setCopyLedger does not deadlock.
    CopyLedger ledger;
    {
        std::lock_guard<std::mutex> lock(ledgerMutex());
        ledger = copyLedger();
    }
    if (ledger) {
        ledger(copy, inProgress);
    }
}

//! The path's bytes, those of a name that is not UTF-8 among them (`localpath.h`).
QByteArray local(const QString& path) {
    return localpath::native(path);
}

void syncFolder(const QString& file) {
    const int dir = ::open(local(QFileInfo(file).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new name itself is on disk only once its folder is flushed. A failure is ignored, as the
    // file already has its final name.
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
    // These two errors mean that the flag or the call is not supported, so the link below is
    // tried; another error, such as EEXIST for a taken name, is the answer.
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

// The path is made absolute at once, so a later change of the working directory moves neither the
// copy nor the final file.
Pending::Pending(const QString& path, Noted noted)
    : final(QFileInfo(path).absoluteFilePath())
    , noted(noted) {}

Pending::~Pending() {
    discard();
}

bool Pending::fail(const QString& reason) {
    // Callers build the reason from errno before this call, because the close and unlink in
    // discard may change errno.
    why = reason;
    discard();
    return false;
}

bool Pending::create() {
    if (!temporary.isEmpty()) {
        return true;
    }
    // A name a person took already (or a copy of a run of the same name) is passed over.
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        const QString name = copyName(final, runName(), ++copyNumber());
        // The ledger hears of the name before the file exists: a run killed in between leaves a
        // note without a file, not a file without a note.
        if (Noted::Yes == noted) {
            tell(name, true);
        }
        // As a file written by the user's own hand: the umask decides.
        fd = ::open(local(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary = name;
            return true;
        }
        // Saved first, as the ledger called next may do file work that changes errno.
        const int error = errno;
        if (Noted::Yes == noted) {
            tell(name, false);
        }
        // Only a taken name is worth another number; a full or read-only disk would refuse the
        // next name too.
        if (EEXIST != error) {
            why = systemReason(error);
            return false;
        }
    }
    why = systemReason(EEXIST);
    return false;
}

bool Pending::createForWriter() {
    if (!create()) {
        return false;
    }
    ::close(fd);
    // From here write() refuses bytes, and commit() opens the file again by its name.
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
    // A write may take fewer bytes than asked: of 10 with 6 taken, data moves on by 6 and 4 are
    // left for the next turn.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && EINTR == errno) {
            continue;
        }
        // A return of 0 sets no errno, so it is reported as a full disk instead of looping for
        // ever.
        if (n <= 0) {
            return fail(systemReason(n < 0 ? errno : ENOSPC));
        }
        data += n;
        left -= n;
    }
    return true;
}

Outcome Pending::commit(const Check& check, Existing existing, bool flush) {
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
    // The flush comes before the rename; otherwise a power loss could leave the final name on a
    // file whose bytes never reached the disk.
    if (flush && ::fsync(fd) != 0) {
        fail(systemReason(errno));
        return {false, why};
    }
    ::close(fd);
    // Cleared so that discard() does not close the number again, which another thread may have
    // been given by then.
    fd = -1;
    if (check) {
        // The check opens the copy by name while the final name is still untouched, so a refusal
        // leaves an existing file as it was.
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
    // Clears the temporary name, so the destructor finds nothing to remove.
    forget();
    if (flush) {
        syncFolder(final);
    }
    return {true, QString()};
}

void Pending::forget() {
    if (!temporary.isEmpty() && Noted::Yes == noted) {
        tell(temporary, false);
    }
    temporary.clear();
}

void Pending::discard() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    // After a commit or an earlier discard the name is empty, so a repeated call does nothing.
    if (!committed && !temporary.isEmpty()) {
        ::unlink(local(temporary).constData());
    }
    forget();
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
    // A file of 5000 bytes is read from 3976; one of 300 bytes from 0, where the subtraction alone
    // would be negative.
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

const QString& runName() {
    // Fixed at the first call and the same for the rest of the process.
    static const QString name = QString::number(QDateTime::currentMSecsSinceEpoch(), 36) + "-" +
                                QString::number(::getpid());
    return name;
}

QDateTime runStart(const QString& run) {
    static const QRegularExpression form("^([0-9a-z]+)-[0-9]+$");
    const QRegularExpressionMatch match = form.match(run);
    bool read = false;
    // Base 36 reads "zz-12" as 35 * 36 + 35 = 1295 ms after 1970; a number too large for 64 bits
    // leaves `read` false and gives an invalid time.
    const qint64 started = match.hasMatch() ? match.captured(1).toLongLong(&read, 36) : 0;
    return read ? QDateTime::fromMSecsSinceEpoch(started) : QDateTime();
}

void setCopyLedger(CopyLedger ledger) {
    std::lock_guard<std::mutex> lock(ledgerMutex());
    copyLedger() = std::move(ledger);
}

QString copyName(const QString& path, const QString& run, int number) {
    return path + copyMark + run + "-" + QString::number(number);
}

QString copyRun(const QString& path) {
    static const QRegularExpression form("^.+\\.~mirelo-([0-9a-z]+-[0-9]+)-[0-9]+$");
    // Only the file name is matched, not its folders, and the greedy start takes the last mark:
    // "a.~mirelo-k5-42-3" gives "k5-42".
    const QRegularExpressionMatch match = form.match(QFileInfo(path).fileName());
    return match.hasMatch() ? match.captured(1) : QString();
}

bool removeUnfinishedCopy(const QString& path, const QString& run) {
    const QDateTime started = runStart(run);
    if (run.isEmpty() || copyRun(path) != run || !started.isValid()) {
        return false;
    }
    const QByteArray name = local(path);
    struct stat status {};
    // lstat looks at a link itself and not at its target, so a link fails the regular-file test
    // below.
    if (::lstat(name.constData(), &status) != 0) {
        return ENOENT == errno;
    }
    // Written before the run began, the file is not the run's copy whatever its name says.
    if (!S_ISREG(status.st_mode) ||
        status.st_mtime < started.toSecsSinceEpoch() - clockSlackSeconds) {
        // For a run begun at second 1000, a file time of 998 passes and 997 is refused.
        return false;
    }
    return ::unlink(name.constData()) == 0 || ENOENT == errno;
}

QStringList removeUnfinishedCopiesBeside(const QString& path, const QString& run) {
    const QFileInfo info(path);
    // The closing "-" keeps run "k5-4" from matching the copies of run "k5-42".
    const QString prefix = info.fileName() + copyMark + run + "-";
    QStringList removed;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString copy = folder.filePath(name);
        // removeUnfinishedCopy also returns true for a file already gone, so existence is asked
        // first to list just the copies found here.
        if (name.startsWith(prefix) && QFileInfo::exists(copy) && removeUnfinishedCopy(copy, run)) {
            removed << copy;
        }
    }
    return removed;
}

} // namespace wholefile
