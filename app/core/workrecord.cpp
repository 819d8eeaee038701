#include "app/core/workrecord.h"

#include "app/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <mutex>

namespace workrecord {

namespace {

//! This run's record, guarded with its writes by one mutex: copies in progress are noted from
//! any thread.
struct Running {
    std::mutex mutex;
    Record record;
    //! The lock held for the run's life; -1 when none.
    int lock = -1;
};

Running& running() {
    static Running out;
    return out;
}

//! The first record's write, made on a thread of its own: it flushes the file and its folder to
//! disk, which waits for the disk (the longer, the more other programs write to it), and the
//! window's start does not wait with it. Every later change of the record waits for it first, so
//! the record on disk is the last one.
struct FirstWrite {
    std::mutex mutex;
    std::future<void> write;
};

FirstWrite& firstWrite() {
    static FirstWrite out;
    return out;
}

void awaitFirstWrite() {
    FirstWrite& first = firstWrite();
    std::lock_guard<std::mutex> lock(first.mutex);
    if (first.write.valid()) {
        first.write.get();
    }
}

QFileInfo settingsInfo() {
    return QFileInfo(settingsFile());
}

QString recordOf(const QString& run) {
    const QFileInfo settings = settingsInfo();
    return settings.absoluteDir().filePath(settings.completeBaseName() + "." + run + ".run");
}

QString lockOf(const QString& run) {
    const QFileInfo settings = settingsInfo();
    return settings.absoluteDir().filePath(settings.completeBaseName() + "." + run + ".lock");
}

QByteArray recordText(const Record& record) {
    QJsonObject object;
    object["run"] = record.run;
    if (!record.work.isEmpty()) {
        object["work"] = record.work;
        object["writtenAt"] = record.writtenAt.toUTC().toString(Qt::ISODateWithMs);
    }
    if (!record.endedBy.isEmpty()) {
        object["endedBy"] = record.endedBy;
    }
    if (!record.copies.isEmpty()) {
        object["copies"] = QJsonArray::fromStringList(record.copies);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Record readRecord(const QString& path) {
    Record record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return record;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    record.present = true;
    record.run = object.value("run").toString();
    record.work = object.value("work").toString();
    record.writtenAt =
        QDateTime::fromString(object.value("writtenAt").toString(), Qt::ISODateWithMs);
    record.endedBy = object.value("endedBy").toString();
    for (const QJsonValue& copy : object.value("copies").toArray()) {
        record.copies << copy.toString();
    }
    return record;
}

//! Writes the record; `flush` when it names work (a copy in progress noted is lost with the
//! machine's power at no cost: the copy then is too, or it is complete and stays).
void store(Running& run, bool flush) {
    awaitFirstWrite();
    wholefile::Pending file(recordFile(), wholefile::Noted::No);
    if (file.write(recordText(run.record))) {
        file.commit({}, wholefile::Existing::Replace, flush);
    }
}

void noteCopy(const QString& copy, bool inProgress) {
    Running& run = running();
    std::lock_guard<std::mutex> lock(run.mutex);
    if (!run.record.present) {
        return;
    }
    if (inProgress) {
        run.record.copies << copy;
    } else {
        run.record.copies.removeAll(copy);
    }
    store(run, false);
}

//! The lock of the run `run` when nobody holds it (its run ended), else -1; `missing` tells
//! a run that has no lock file.
int takeLock(const QString& run, bool& missing) {
    const int fd = ::open(QFile::encodeName(lockOf(run)).constData(), O_RDWR | O_CLOEXEC);
    missing = fd < 0 && ENOENT == errno;
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void releaseLock(const QString& run, int fd) {
    ::unlink(QFile::encodeName(lockOf(run)).constData());
    ::close(fd);
}

//! The record of an ended run, with the copies it left removed (`copies` then lists those
//! removed), after which the record goes.
Record takeEnded(const QString& path, const QString& run) {
    Record record = readRecord(path);
    QStringList removed;
    if (!run.isEmpty()) {
        for (const QString& copy : record.copies) {
            if (QFileInfo::exists(copy) && wholefile::removeUnfinishedCopy(copy, run)) {
                removed << copy;
            }
        }
        removed << wholefile::removeUnfinishedCopiesBeside(path, run);
    }
    record.copies = removed;
    QFile::remove(path);
    return record;
}

} // namespace

QString settingsFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira")
        .fileName();
}

QString recordFile() {
    return recordOf(wholefile::runName());
}

std::vector<Record> begin() {
    const QString own = wholefile::runName();
    const QFileInfo settings = settingsInfo();
    const QDir folder = settings.absoluteDir();
    folder.mkpath(".");
    Running& run = running();
    {
        std::lock_guard<std::mutex> lock(run.mutex);
        if (run.lock < 0) {
            run.lock = ::open(QFile::encodeName(lockOf(own)).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (run.lock >= 0) {
                ::flock(run.lock, LOCK_EX | LOCK_NB);
            }
        }
    }

    std::vector<Record> ended;
    const QString base = settings.completeBaseName();
    // The one record of an earlier version of the program.
    const QString older = folder.filePath(base + ".run");
    if (QFileInfo::exists(older)) {
        ended.push_back(takeEnded(older, QString()));
    }
    const QString prefix = base + ".";
    for (const QString& name :
         folder.entryList({base + ".*.run", base + ".*.lock"}, QDir::Files | QDir::Hidden)) {
        const bool isRecord = name.endsWith(".run");
        const int suffix = isRecord ? 4 : 5;
        const QString other = name.mid(prefix.size(), name.size() - prefix.size() - suffix);
        // Only names of the program's own form; a file a person named so stays.
        if (other == own || !wholefile::runStart(other).isValid()) {
            continue;
        }
        bool missing = false;
        const int lock = takeLock(other, missing);
        if (lock < 0 && !(missing && isRecord)) {
            continue;
        }
        if (isRecord) {
            ended.push_back(takeEnded(folder.filePath(name), other));
        } else if (!QFileInfo::exists(recordOf(other))) {
            // A run killed before its record was written: its record's copies and its lock.
            wholefile::removeUnfinishedCopiesBeside(recordOf(other), other);
        }
        if (lock >= 0) {
            releaseLock(other, lock);
        }
    }
    std::stable_sort(ended.begin(), ended.end(), [](const Record& a, const Record& b) {
        return a.writtenAt.isValid() && (!b.writtenAt.isValid() || a.writtenAt > b.writtenAt);
    });

    {
        std::lock_guard<std::mutex> lock(run.mutex);
        run.record = Record();
        run.record.present = true;
        run.record.run = own;
        FirstWrite& first = firstWrite();
        std::lock_guard<std::mutex> writeLock(first.mutex);
        first.write =
            std::async(std::launch::async, [path = recordFile(), text = recordText(run.record)] {
                wholefile::Pending file(path, wholefile::Noted::No);
                if (file.write(text)) {
                    file.commit();
                }
            });
    }
    wholefile::setCopyLedger(noteCopy);
    return ended;
}

void noteWork(const QString& path, const QDateTime& at) {
    Running& run = running();
    std::lock_guard<std::mutex> lock(run.mutex);
    run.record.work = path;
    run.record.writtenAt = at;
    if (run.record.present) {
        store(run, true);
    }
}

void noteEndedBy(const QString& signal) {
    Running& run = running();
    std::lock_guard<std::mutex> lock(run.mutex);
    run.record.endedBy = signal;
    if (run.record.present) {
        store(run, true);
    }
}

void end() {
    wholefile::setCopyLedger({});
    awaitFirstWrite();
    Running& run = running();
    std::lock_guard<std::mutex> lock(run.mutex);
    if (run.record.present) {
        QFile::remove(recordFile());
    }
    if (run.lock >= 0) {
        releaseLock(wholefile::runName(), run.lock);
        run.lock = -1;
    }
    run.record = Record();
}

Record current() {
    Running& run = running();
    std::lock_guard<std::mutex> lock(run.mutex);
    return run.record;
}

bool isAnotherRunsWork(const QString& path) {
    const QFileInfo settings = settingsInfo();
    const QString own = QFileInfo(recordFile()).fileName();
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const QFileInfo& entry : settings.absoluteDir().entryInfoList(
             {settings.completeBaseName() + ".*.run", settings.completeBaseName() + ".run"},
             QDir::Files | QDir::Hidden)) {
        if (entry.fileName() == own) {
            continue;
        }
        const QString work = readRecord(entry.absoluteFilePath()).work;
        if (!work.isEmpty() && QFileInfo(work).absoluteFilePath() == wanted) {
            return true;
        }
    }
    return false;
}

QString ownWorkFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           "/mirelo/Unsaved Work/" + wholefile::runName();
    QDir().mkpath(folder);
    return folder;
}

} // namespace workrecord
