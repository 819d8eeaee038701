#include "app/core/workrecord.h"

#include "app/core/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace workrecord {

namespace {

Record& running() {
    static Record record;
    return record;
}

void store() {
    const Record& record = running();
    QJsonObject object;
    if (!record.work.isEmpty()) {
        object["work"] = record.work;
        object["writtenAt"] = record.writtenAt.toUTC().toString(Qt::ISODateWithMs);
    }
    if (!record.endedBy.isEmpty()) {
        object["endedBy"] = record.endedBy;
    }
    wholefile::write(recordFile(), QJsonDocument(object).toJson(QJsonDocument::Compact));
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
    QFileInfo(recordFile()).absoluteDir().mkpath(".");
    store();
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
    if (running().present) {
        QFile::remove(recordFile());
    }
    running() = Record();
}

const Record& current() {
    return running();
}

} // namespace workrecord
