#include "app/core/workrecord.h"

#include "app/core/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <future>
#include <mutex>

namespace workrecord {

namespace {

Record& running() {
    static Record record;
    return record;
}

//! The first record's write, made on a thread of its own: flushed to disk with its folder, it
//! took 2-10 ms of the window's start, and over 200 ms while other programs wrote to the disk.
//! Every later change of the record waits for it first, so the record on disk is the last one.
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

QByteArray recordText() {
    const Record& record = running();
    QJsonObject object;
    if (!record.work.isEmpty()) {
        object["work"] = record.work;
        object["writtenAt"] = record.writtenAt.toUTC().toString(Qt::ISODateWithMs);
    }
    if (!record.endedBy.isEmpty()) {
        object["endedBy"] = record.endedBy;
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void store() {
    awaitFirstWrite();
    wholefile::write(recordFile(), recordText());
}

} // namespace

QString settingsFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira")
        .fileName();
}

QString recordFile() {
    const QFileInfo settings(settingsFile());
    return settings.absoluteDir().filePath(settings.completeBaseName() + ".run");
}

Record begin() {
    Record previous;
    QFile file(recordFile());
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        previous.present = true;
        previous.work = object.value("work").toString();
        previous.writtenAt =
            QDateTime::fromString(object.value("writtenAt").toString(), Qt::ISODateWithMs);
        previous.endedBy = object.value("endedBy").toString();
    }
    running() = Record{true, {}, {}, {}};
    const QString path = recordFile();
    QFileInfo(path).absoluteDir().mkpath(".");
    FirstWrite& first = firstWrite();
    std::lock_guard<std::mutex> lock(first.mutex);
    first.write = std::async(std::launch::async,
                             [path, text = recordText()] { wholefile::write(path, text); });
    return previous;
}

void noteWork(const QString& path, const QDateTime& at) {
    running().work = path;
    running().writtenAt = at;
    if (running().present) {
        store();
    }
}

void noteEndedBy(const QString& signal) {
    running().endedBy = signal;
    if (running().present) {
        store();
    }
}

void end() {
    awaitFirstWrite();
    if (running().present) {
        QFile::remove(recordFile());
    }
    running() = Record();
}

const Record& current() {
    return running();
}

} // namespace workrecord
