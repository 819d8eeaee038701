// Drawing records of asset-service comments: how one annotation travels to and from the
// service.

#include "app/annotations/displaystoreentry.h"

#include "app/core/stringutilities.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// JSON numbers are doubles, so the float coordinates are widened before they are stored.
QJsonObject pointRecord(float x, float y) {
    QJsonObject point;
    point["x"] = static_cast<double>(x);
    point["y"] = static_cast<double>(y);
    return point;
}

} // namespace

// Gives the size that pixel coordinates of old records refer to. The proxy size counts only when
// both its sides are positive; otherwise the item's own size is used. An invalid index gives -1 by
// -1, which readMireloRecordCommon treats as no size.
void DisplayStoreEntryBase::getMireloProxyMediaWidthHeight(unsigned int movieId, int& width,
                                                           int& height) {
    PlaylistController* playlist = GetPlaylistController();
    if (!playlist->MovieIndexIsValid(movieId)) {
        width = -1;
        height = -1;
        return;
    }
    Movie* movie = playlist->GetMovie(movieId);
    if (movie->mireloProxyWidth > 0 && movie->mireloProxyHeight > 0) {
        width = movie->mireloProxyWidth;
        height = movie->mireloProxyHeight;
    } else {
        width = movie->width;
        height = movie->height;
    }
}

QJsonObject DisplayStoreEntryBase::mireloRecordCommon(const char* type) {
    // Room for the hash sign, six hex digits and the terminating null. The clamps keep each
    // channel at two digits: 255, 128, 0 gives #ff8000, while an unclamped 256 would need three
    // digits and push the last one out.
    char colour[8];
    std::snprintf(colour, sizeof(colour), "#%02x%02x%02x", std::clamp(r, 0, 255),
                  std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    QJsonObject record;
    record["type"] = type;
    record["color"] = colour;
    record["opacity"] = 1.0;
    // A lineWidth of 4 is written as 0.005; readMireloRecordCommon undoes this.
    record["width"] = (lineWidth + 1) / 1000.0;
    // Version 2 tells mireloPoint to take the points as they stand, with no division by the item's
    // size.
    record["version"] = 2;
    return record;
}

// Reads the shared keys and prepares mireloVersion, mireloWidth and mireloHeight for mireloPoint,
// so it must run before any point is read. On false the id has not been set, and
// MakeEntryFromMireloRecord relies on an empty id to discard the entry.
bool DisplayStoreEntryBase::readMireloRecordCommon(QJsonObject& record, int movie, int frame,
                                                   int duration) {
    const QJsonValue version = record.value("version");
    const double number = version.toDouble(1.0);
    // A missing version, a text such as "2", a fraction such as 2.5 or a number outside the int
    // range counts as version 1. The range is tested before the cast because converting an
    // out-of-range double to int is undefined.
    mireloVersion = version.isDouble() && number == std::trunc(number) && number >= -2147483648.0 &&
                            number <= 2147483647.0
                        ? static_cast<int>(number)
                        : 1;
    getMireloProxyMediaWidthHeight(static_cast<unsigned int>(movie), mireloWidth, mireloHeight);
    if (mireloVersion <= 1 && (mireloWidth <= 0 || mireloHeight <= 0)) {
        // Pixels of an unknown size cannot be placed on the image.
        MainWindow::vlrLogMessage(QString("A version-1 drawing record on item %1 was skipped: "
                                          "the item has no size to read its points against")
                                      .arg(movie));
        return false;
    }
    // Assigned only after the size check, since a non-empty id marks the record as accepted.
    id = GetVexa()->GetNewCommandId();
    frameNumber = frame;
    frameDuration = duration;
    movieId = static_cast<unsigned int>(movie);
    hexToRGB(record.value("color").toString().toStdString(), r, g, b);
    // Written as (width + 1) / 1000: read back it is the width that was written, so a record
    // that goes out and comes back keeps its line.
    const double written = record.value("width").toDouble() * 1000.0;
    // 0.005 gives 5, and less one is 4. Rounding comes before the cast so that 4.9999 does not
    // become 4 and lose a step. A missing width would give -1 and is raised to 1.
    lineWidth = std::max(1, static_cast<int>(std::lround(written)) - 1);
    return true;
}

// Version 1 points are pixels and are divided by the item's size: x 960 on a width of 1920 becomes
// 0.5. Later versions pass through unchanged. Records carry no pressure, so it is set to 1.
LinePoint DisplayStoreEntryBase::mireloPoint(const QJsonValue& value) {
    const QJsonObject point = value.toObject();
    double x = point.value("x").toDouble();
    double y = point.value("y").toDouble();
    if (mireloVersion <= 1) {
        x /= static_cast<double>(static_cast<float>(mireloWidth));
        y /= static_cast<double>(static_cast<float>(mireloHeight));
    }
    return LinePoint{1.0F, static_cast<float>(x), static_cast<float>(y)};
}

QJsonObject DisplayStoreEntryQuad::writeMireloQuad(const char* type) {
    QJsonObject record = mireloRecordCommon(type);
    record["points"] = QJsonArray{pointRecord(p1.x, p1.y), pointRecord(p2.x, p2.y)};
    return record;
}

// The two corners are replaced only when the record has exactly two points. With another count the
// shared fields are already read, but the corners stay as they were.
void DisplayStoreEntryQuad::readMireloQuad(QJsonObject& record, int movie, int frame,
                                           int duration) {
    if (!readMireloRecordCommon(record, movie, frame, duration)) {
        return;
    }
    const QJsonArray points = record.value("points").toArray();
    if (points.size() != 2) {
        return;
    }
    const LinePoint a = mireloPoint(points[0]);
    const LinePoint b = mireloPoint(points[1]);
    p1.x = a.x;
    p1.y = a.y;
    p2.x = b.x;
    p2.y = b.y;
    // The cached path belongs to the old corners, and the bounding box must be worked out after
    // the new ones are in place.
    cachedPath = QPainterPath();
    updateBoundingBox();
}

// Sends only x and y. The pressure of a stroke is dropped, so it comes back as 1 at each point.
QJsonObject DisplayStoreEntryLine::getMireloJsonObject() {
    QJsonObject record = mireloRecordCommon("PENCIL");
    QJsonArray list;
    for (const LinePoint& point : points) {
        list.append(pointRecord(point.x, point.y));
    }
    record["points"] = list;
    return record;
}

// Points are appended to those already held, and the box grows with them, so this expects a newly
// made entry.
void DisplayStoreEntryLine::setMireloJsonObject(QJsonObject& record, int movie, int frame,
                                                int duration) {
    if (!readMireloRecordCommon(record, movie, frame, duration)) {
        return;
    }
    for (const QJsonValue& value : record.value("points").toArray()) {
        const LinePoint point = mireloPoint(value);
        points.push_back(point);
        growBox(point.x, point.y);
    }
    cachedPath = QPainterPath();
}

QJsonObject DisplayStoreEntryScreenNote::getMireloJsonObject() {
    QJsonObject record = mireloRecordCommon("TEXT");
    record["text"] = text;
    record["points"] = QJsonArray{pointRecord(anchor.x, anchor.y)};
    return record;
}

// The font size is not part of the record, so a text read from the service gets size 20. The
// anchor changes only when there is exactly one point.
void DisplayStoreEntryScreenNote::setMireloJsonObject(QJsonObject& record, int movie, int frame,
                                                      int duration) {
    if (!readMireloRecordCommon(record, movie, frame, duration)) {
        return;
    }
    text = record.value("text").toString();
    fontSize = 20;
    // Text and size have changed, so the old layout no longer fits.
    layoutDirty = true;
    const QJsonArray points = record.value("points").toArray();
    if (points.size() == 1) {
        const LinePoint point = mireloPoint(points[0]);
        anchor.x = point.x;
        anchor.y = point.y;
    }
}
