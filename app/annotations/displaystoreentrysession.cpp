/*
 * Turns drawings and frame notes into JSON objects and reads them back. A drawing writes its own
 * keys and hands the same object to a shared writer for id, frame, colour and view angles; the
 * readers mirror that split. Frame notes handle all their keys themselves. A missing or mistyped
 * key falls back to a default, so the readers report no errors. Cached paths, boxes and text
 * layouts are not written; reading rebuilds them or marks them stale.
 */
#include "app/annotations/displaystoreentry.h"

#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

//! Creation times are kept as UTC texts: the text carries no zone, so both sides agree on one.
const QString creationTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A missing key, or one that does not hold a number, reads as 0.
float readFloat(const QJsonObject& object, const char* key) {
    return static_cast<float>(object.value(QLatin1String(key)).toDouble(0.0));
}

} // namespace

// Common keys

void DisplayStoreEntryBase::saveSessionWriteCommon(QJsonObject& object) {
    object["id"] = QString::fromStdString(id);
    object["frameNumber"] = frameNumber;
    object["frameDuration"] = frameDuration;
    // Widened because an unsigned id can exceed the int range, for example 3000000000.
    // saveSessionReadCommon does not read this key back, so an entry's movieId has to be set by
    // whoever restores it.
    object["movieId"] = static_cast<qint64>(movieId);
    object["lineWidth"] = lineWidth;
    object["r"] = r;
    object["g"] = g;
    object["b"] = b;
    object["layer"] = layer;
    // A JSON double holds whole numbers exactly up to 2 to the power 53; larger stamps may lose
    // their last digits.
    object["timeStamp"] = static_cast<double>(timeStamp);
    // An unset rotation is left out, and the reader turns the missing key back into the unset
    // value. A drawing without a view angle therefore stays distinct from one with angle 0.
    if (xRotation != DisplayStoreUnsetRotation) {
        object["xrot"] = static_cast<double>(xRotation);
    }
    if (yRotation != DisplayStoreUnsetRotation) {
        object["yrot"] = static_cast<double>(yRotation);
    }
    // 90 is the default on both sides, so it is left out here and restored by the reader. Changing
    // one without the other would alter drawings saved without the key.
    if (fieldOfView != 90) {
        object["fov"] = fieldOfView;
    }
}

// Restores the keys of saveSessionWriteCommon except movieId, which keeps the value the entry
// already has.
void DisplayStoreEntryBase::saveSessionReadCommon(const QJsonObject& object) {
    id = object.value("id").toString().toStdString();
    frameNumber = object.value("frameNumber").toInt(0);
    frameDuration = object.value("frameDuration").toInt(0);
    lineWidth = object.value("lineWidth").toInt(0);
    r = object.value("r").toInt(0);
    g = object.value("g").toInt(0);
    b = object.value("b").toInt(0);
    layer = object.value("layer").toInt(0);
    // The limits used below lie just inside the 64-bit range of about 9.22e18, so a stamp that
    // passes can be cast.
    const double stamp = object.value("timeStamp").toDouble(0.0);
    // Out-of-range stamps would be undefined to convert; they read as none.
    timeStamp = (std::isfinite(stamp) && stamp > -9.2e18 && stamp < 9.2e18)
                    ? static_cast<int64_t>(stamp)
                    : 0;
    // The fallback is the unset marker and not 0, since 0 is a real angle.
    xRotation = static_cast<float>(object.value("xrot").toDouble(DisplayStoreUnsetRotation));
    yRotation = static_cast<float>(object.value("yrot").toDouble(DisplayStoreUnsetRotation));
    fieldOfView = object.value("fov").toInt(90);
}

// Two-corner shapes

void DisplayStoreEntryQuad::writeQuadRecord(QJsonObject& object, const char* type) {
    object["type"] = QLatin1String(type);
    object["x1"] = static_cast<double>(p1.x);
    object["y1"] = static_cast<double>(p1.y);
    object["x2"] = static_cast<double>(p2.x);
    object["y2"] = static_cast<double>(p2.y);
    saveSessionWriteCommon(object);
}

// The box is computed from the corners, so they have to be read first.
void DisplayStoreEntryQuad::readQuadRecord(const QJsonObject& object) {
    p1.x = readFloat(object, "x1");
    p1.y = readFloat(object, "y1");
    p2.x = readFloat(object, "x2");
    p2.y = readFloat(object, "y2");
    updateBoundingBox();
    saveSessionReadCommon(object);
}

// Strokes

void DisplayStoreEntryLine::saveSessionWrite(QJsonObject& object) {
    // Kind 1 is an eraser stroke and kind 0 a drawn one. For other kinds the return comes before
    // any key is written, so the caller's object is left as it was handed in.
    if (kind == 1) {
        object["type"] = QStringLiteral("Eraser");
    } else if (kind == 0) {
        object["type"] = QStringLiteral("Line");
    } else {
        // A laser is gone in a moment: it has no record.
        return;
    }
    saveSessionWriteCommon(object);
    // The three arrays run in parallel: index i in each of them describes the same point. They
    // must be filled together and in stroke order.
    QJsonArray xs;
    QJsonArray ys;
    QJsonArray pressures;
    for (const auto& point : points) {
        xs.append(static_cast<double>(point.x));
        ys.append(static_cast<double>(point.y));
        pressures.append(static_cast<double>(point.pressure));
    }
    object["xpos"] = xs;
    object["ypos"] = ys;
    object["pressure"] = pressures;
}

// Points are added to the entry's list without clearing it, so this is meant for an entry that has
// none yet.
void DisplayStoreEntryLine::saveSessionRead(const QJsonObject& object) {
    saveSessionReadCommon(object);
    const QJsonArray xs = object.value("xpos").toArray();
    const QJsonArray ys = object.value("ypos").toArray();
    const QJsonArray pressures = object.value("pressure").toArray();
    // A record whose y list is shorter than its x list gives as many points as it has both.
    const qsizetype count = std::min(xs.size(), ys.size());
    points.reserve(static_cast<size_t>(count));
    // With 5 x values, 4 y values and 2 pressures, four points are made, and the last two get
    // pressure 1. Records without pressures thus still give a full-strength stroke.
    for (qsizetype i = 0; i < count; ++i) {
        LinePoint point;
        point.x = static_cast<float>(xs.at(i).toDouble(0.0));
        point.y = static_cast<float>(ys.at(i).toDouble(0.0));
        point.pressure =
            i < pressures.size() ? static_cast<float>(pressures.at(i).toDouble(0.0)) : 1.0F;
        growBox(point.x, point.y);
        points.push_back(point);
    }
    // A path built from earlier points would no longer match the list.
    cachedPath = QPainterPath();
}

// Text annotations

void DisplayStoreEntryScreenNote::saveSessionWrite(QJsonObject& object) {
    object["type"] = QStringLiteral("ScreenNote");
    object["note"] = text;
    object["x"] = static_cast<double>(anchor.x);
    object["y"] = static_cast<double>(anchor.y);
    object["font"] = QString::fromStdString(fontFamily);
    object["fontSize"] = fontSize;
    saveSessionWriteCommon(object);
}

// A missing font size reads as 0 and a missing font as an empty name; neither is replaced by a
// default here.
void DisplayStoreEntryScreenNote::saveSessionRead(const QJsonObject& object) {
    text = object.value("note").toString();
    anchor.x = readFloat(object, "x");
    anchor.y = readFloat(object, "y");
    fontFamily = object.value("font").toString().toStdString();
    fontSize = object.value("fontSize").toInt(0);
    // The layout depends on the text, font and size just read, so it has to be made anew.
    layoutDirty = true;
    saveSessionReadCommon(object);
}

// Frame notes

void DisplayStoreEntryNote::saveSessionWrite(QJsonObject& object) {
    // A frame note shares no keys with saveSessionWriteCommon's layer, line and rotation part, so
    // it writes the frame keys itself.
    object["movieId"] = static_cast<qint64>(movieId);
    object["frameNumber"] = frameNumber;
    object["frameDuration"] = frameDuration;
    object["note2"] = text;
    object["colour"] = colour;
    object["id"] = id;
    // A note without a valid time gets no key, and the reader then leaves its creationTime alone.
    if (creationTime.isValid()) {
        // Converted to UTC before formatting: 14:00 in a zone two hours ahead is written as
        // 12:00:00. Fractions of a second are lost.
        object["creationTime"] = creationTime.toUTC().toString(creationTimeFormat);
    }
    object["mireloSegmentId"] = mireloSegmentId;
    object["mireloParentId"] = parentId;
    object["mireloUserName"] = authorUserName;
    // The comment's drawings are kept as the service's own records, not as store entries;
    // HeldNoteDrawingsOnFrame later builds entries from them.
    object["mireloAnnotations"] = annotations;
    object["mireloAssetId"] = assetId;
    object["mireloIsInternal"] = internal;
}

void DisplayStoreEntryNote::saveSessionRead(const QJsonObject& object) {
    movieId = static_cast<unsigned int>(object.value("movieId").toInteger(0));
    frameDuration = object.value("frameDuration").toInt(0);
    frameNumber = object.value("frameNumber").toInt(0);
    text = object.value("note2").toString();
    colour = object.value("colour").toString();
    const QString noteId = object.value("id").toString();
    // A note saved without an id gets a fresh one, so that two such notes do not share the empty
    // id. Such a note has a different id after each load.
    id = noteId.isEmpty() ? QUuid::createUuid().toString() : noteId;
    const QString created = object.value("creationTime").toString();
    if (!created.isEmpty()) {
        creationTime = QDateTime::fromString(created, creationTimeFormat);
        // The parsed text is first taken as local time. Setting the zone keeps the clock digits
        // and only changes their meaning, so 12:00:00 stays 12:00:00 and becomes UTC. Converting
        // with toUTC here would shift it by the local offset.
        creationTime.setTimeZone(QTimeZone::utc());
    }
    mireloSegmentId = object.value("mireloSegmentId").toString();
    parentId = object.value("mireloParentId").toString();
    authorUserName = object.value("mireloUserName").toString();
    assetId = object.value("mireloAssetId").toString();
    annotations = object.value("mireloAnnotations").toArray();
    internal = object.value("mireloIsInternal").toBool(false);
}
