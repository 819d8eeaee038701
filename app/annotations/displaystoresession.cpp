#include "app/annotations/displaystore.h"
#include "app/core/filelog.h"

#include <QJsonDocument>
#include <QMutexLocker>

#include <algorithm>

namespace {

//! A new entry of the class a session record's type names, or null for a type with no
//! record of its own.
DisplayStoreEntryBase* entryForType(const QString& type) {
    if (type == QLatin1String("Line")) {
        return new DisplayStoreEntryLine(0);
    }
    if (type == QLatin1String("Eraser")) {
        return new DisplayStoreEntryEraser;
    }
    if (type == QLatin1String("Circle")) {
        return new DisplayStoreEntryCircle;
    }
    if (type == QLatin1String("Cross")) {
        return new DisplayStoreEntryCross;
    }
    if (type == QLatin1String("Square")) {
        return new DisplayStoreEntrySquare;
    }
    if (type == QLatin1String("Ellipse")) {
        return new DisplayStoreEntryEllipse;
    }
    if (type == QLatin1String("Arrow")) {
        return new DisplayStoreEntryArrow;
    }
    if (type == QLatin1String("StraightLine")) {
        return new DisplayStoreEntryStraightLine;
    }
    if (type == QLatin1String("ScreenNote")) {
        return new DisplayStoreEntryScreenNote;
    }
    return nullptr;
}

void logSkipped(unsigned int movieId, qsizetype index, const QString& why) {
    FileLog::Get()->LogToFile(QStringLiteral("Skipped annotation %1 of media item %2 in the "
                                             "session file: %3")
                                  .arg(index)
                                  .arg(movieId)
                                  .arg(why));
}

} // namespace

void DisplayStore::saveSessionWrite(QJsonArray& array, unsigned int movieId) {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryBase* entry : entries) {
        // A comment's drawings shown on the frame are saved with their comment (the note's
        // records), not a second time as drawings of their own.
        if (entry->movieId != movieId || !entry->mireloSegmentId.empty()) {
            continue;
        }
        QJsonObject object;
        entry->saveSessionWrite(object);
        // Lasers, selections and placeholders have no record: an empty object would come back
        // as a drawing of nothing.
        if (!object.isEmpty()) {
            array.append(object);
        }
    }
}

void DisplayStore::saveSessionRead(QJsonArray const& array, unsigned int movieId) {
    QMutexLocker locker(&mutex);
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject object = array.at(i).toObject();
        const QString type = object.value("type").toString();
        DisplayStoreEntryBase* entry = entryForType(type);
        if (!entry) {
            logSkipped(movieId, i,
                       type.isEmpty() ? QStringLiteral("no type")
                                      : QStringLiteral("unknown type \"%1\"").arg(type));
            continue;
        }
        entry->movieId = movieId;
        entry->saveSessionRead(object);
        QString why;
        if (!ValidateDisplayEntry(entry, why)) {
            logSkipped(movieId, i, why);
            delete entry;
            continue;
        }
        if (!AddDisplayEntry(entry, true)) {
            logSkipped(movieId, i, QStringLiteral("its id is held already"));
        }
    }
    changed = true;
    activeEntries.clear();
}

void DisplayStore::saveSessionNoteWrite(QJsonArray& array, unsigned int movieId) {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryNote* note : notes) {
        if (note->movieId == movieId) {
            QJsonObject object;
            note->saveSessionWrite(object);
            // Whether the comment's drawings are on screen, as its cell leaves them: 1 shown
            // (the store holds them), 2 hidden by the user, 0 neither.
            const std::string segmentId = note->mireloSegmentId.toStdString();
            const bool shown =
                !segmentId.empty() &&
                std::any_of(entries.begin(), entries.end(), [&](DisplayStoreEntryBase* entry) {
                    return entry->movieId == movieId && entry->mireloSegmentId == segmentId;
                });
            object["drawingsVisibility"] = shown ? 1 : (2 == note->drawingsVisibility ? 2 : 0);
            array.append(object);
        }
    }
}

void DisplayStore::saveSessionNoteRead(QJsonArray const& array, unsigned int movieId) {
    QMutexLocker locker(&mutex);
    for (const auto& value : array) {
        auto* note = new DisplayStoreEntryNote;
        const QJsonObject object = value.toObject();
        note->saveSessionRead(object);
        note->movieId = movieId;
        // Documents written before the key was kept start with no choice made (0).
        const int visibility = std::clamp(object.value("drawingsVisibility").toInt(0), 0, 2);
        note->drawingsVisibility = visibility;
        const QJsonArray drawings = note->annotations;
        const int frame = note->frameNumber;
        const int duration = note->frameDuration;
        const std::string segmentId = note->mireloSegmentId.toStdString();
        // A refused note is deleted by the store; its drawings are not shown.
        if (AddNote(note) && 1 == visibility && !segmentId.empty()) {
            AddCommentDrawings(drawings, movieId, frame, duration, segmentId, false);
        }
    }
}

void DisplayStore::saveSessionMarkersWrite(QJsonArray& array, unsigned int movieId) {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryMarkers* marker : markers) {
        if (marker->movieId == movieId) {
            array.append(QJsonObject{{"frameNumber", marker->frameNumber},
                                     {"movieId", static_cast<qint64>(marker->movieId)}});
        }
    }
}

void DisplayStore::saveSessionMarkersRead(QJsonArray const& array, unsigned int movieId) {
    QMutexLocker locker(&mutex);
    for (const auto& value : array) {
        markers.push_back(
            new DisplayStoreEntryMarkers{value.toObject().value("frameNumber").toInt(0), movieId});
    }
}

std::string DisplayStore::GetTypeFromJSON(std::string& text) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    if (!document.isObject() || !document.object().contains("type")) {
        return std::string();
    }
    return document.object().value("type").toString().toStdString();
}
