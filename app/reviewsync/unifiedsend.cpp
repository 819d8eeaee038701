// The review-sync client's senders: local changes as atoms, and the whole state on request.
#include "app/reviewsync/reviziz.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/comparecontroller.h"

#include <QJsonDocument>
#include <QLocale>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace reviewsync {

//! The comment whose asset-service segment is the id, or null.
DisplayStoreEntryNote* noteForSegment(const QString& segmentId) {
    // Notes without a segment hold an empty mireloSegmentId, so without this test an empty key
    // would match the first such note instead of returning null. For other keys the scan stops at
    // the first match.
    if (segmentId.isEmpty()) {
        return nullptr;
    }
    for (DisplayStoreEntryNote* note : GetDisplayStore()->notes) {
        if (note->mireloSegmentId == segmentId) {
            return note;
        }
    }
    return nullptr;
}

//! The highlighted-comments list in use: the comments window's or the side panel's.
std::vector<QString>* highlightedNotes() {
    if (1 == GetApplicationState()->preferredNoteUI) {
        return &getNotesWindow()->highlightedNoteIds;
    }
    MainWindow* window = getMainWindow();
    Sidebar* sidebar = window ? window->getSidebar() : nullptr;
    // The pointer leads to the live list, not a copy, and is null while there is no main window or
    // no side panel. Callers test for null, and SendBootStrap copies the list before walking it.
    return sidebar ? &sidebar->highlightedNoteIds : nullptr;
}

} // namespace reviewsync

namespace {

constexpr double degreesToRadians = 0.017453292519943295;
constexpr double radiansToDegrees = 57.29577951308232;

// Sending, clearing and the whole-state answer take their draft keys from here, so a clear names
// the same key under which the draft went out. Changing the case in one place alone would break
// that match.
QString upperKey(const DisplayStoreEntryBase* entry) {
    return QString::fromStdString(entry->id).toUpper();
}

QJsonObject point(float x, float y) {
    return QJsonObject{{"x", static_cast<double>(x)}, {"y", static_cast<double>(y)}};
}

QJsonObject point(const LinePoint& p) {
    return point(p.x, p.y);
}

//! A coordinate as the JSON writer writes a double: shortest form, null when not finite.
QByteArray jsonNumber(float value) {
    // The float is widened to double first, as point() does, so both ways of writing a stroke give
    // the same digits: 0.1F becomes 0.10000000149011612, not 0.1.
    const auto number = static_cast<double>(value);
    if (!std::isfinite(number)) {
        return "null";
    }
    return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

//! The drawing kinds a comment's drawings are taken over in.
bool sharedDrawingType(const QString& type) {
    static const QStringList types = {"PENCIL",    "ARROW", "ELLIPSE", "CROSS",
                                      "RECTANGLE", "LINE",  "TEXT"};
    return types.contains(type);
}

//! The current item's image size; a missing one counts as a square.
void currentImageSize(int& width, int& height) {
    // The id is looked up and the size read under the playlist's mutex. Zero or negative sizes are
    // passed on as they are; the angle conversions deal with them.
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId);
    width = movie->width;
    height = movie->height;
}

} // namespace

// Conversions.

double Reviziz::clampAngle(double a) {
    // fmod keeps the sign of its first argument, hence the added turn: -450 gives -90 and then
    // 270, while 720 gives 0. NaN fails the comparison and passes through unchanged.
    double result = std::fmod(a, 360.0);
    if (result < 0.0) {
        result += 360.0;
    }
    return result;
}

// Turns a player angle in degrees into a fraction of a turn that runs the other way, starts at 90
// degrees and is stretched by the image's aspect ratio. In a square image 135 gives phi 45 and 1 -
// 45/360 = 0.875; at 1920x1080 the ratio 0.5625 widens the 45 to about 60.64, which gives about
// 0.8316. An angle of 90 gives 1.0, not 0. An unusable size is treated as 1 by 1.
double Reviziz::playerAngleToWebAngle(double degrees, int width, int height) {
    if (width <= 0 || height <= 0) {
        width = height = 1;
    }
    const double phi = clampAngle(degrees - 90.0) * degreesToRadians;
    const double ratio = static_cast<double>(height) / static_cast<double>(width);
    const double a =
        clampAngle(std::atan2(std::sin(phi), ratio * std::cos(phi)) * radiansToDegrees);
    return 1.0 - a / 360.0;
}

// Inverse of playerAngleToWebAngle for the same image size: at 1920x1080 about 0.8316 becomes
// 60.64 degrees, atan2 with the swapped height and width brings it back to 45, and adding 90 gives
// 135. Unlike the other direction, an unusable size does not fall back to a square but gives NaN,
// as does a fraction that is not finite, so callers have to expect NaN.
double Reviziz::webAngleToPlayerAngle(double fraction, int width, int height) {
    if (width <= 0 || height <= 0 || !std::isfinite(fraction)) {
        return std::nan("");
    }
    const double phi = clampAngle(clampAngle(360.0 * (1.0 - fraction))) * degreesToRadians;
    return clampAngle(std::atan2(height * std::sin(phi), width * std::cos(phi)) * radiansToDegrees +
                      90.0);
}

double Reviziz::playerAngleToWebAngle(double degrees) {
    int width = 0;
    int height = 0;
    currentImageSize(width, height);
    return playerAngleToWebAngle(degrees, width, height);
}

double Reviziz::webAngleToPlayerAngle(double fraction) {
    int width = 0;
    int height = 0;
    currentImageSize(width, height);
    return webAngleToPlayerAngle(fraction, width, height);
}

// The shared send steps.

QString Reviziz::nextCommandId() {
    // The counter moves on with each call, so an id must be taken once per message and reused for
    // both the message and its unconfirmedAtoms entry, as sendSync does.
    return "id-" + QString::number(commandCounter++);
}

// An undefined value leaves the "value" key out altogether, which is how cleared drafts and an
// unset version are written; a null value would still be written as null. Without a time stamp the
// atom carries 0, whatever stamp the message around it has.
QJsonObject Reviziz::atomObject(const QString& name, const QJsonValue& value, bool withTimeStamp) {
    QJsonObject atom{
        {"atom", name},
        {"last_set_timestamp", withTimeStamp ? static_cast<int32_t>(commandTimeStamp) : 0}};
    if (!value.isUndefined()) {
        atom["value"] = value;
    }
    return atom;
}

// Wraps the atoms in one SYNC command. The stamp here belongs to the message and is independent of
// the atoms' own, and a non-empty recordAtom notes that name under the command id as unconfirmed.
// It does not test inSync, so whoever calls it directly has to do so first.
void Reviziz::sendSync(const QJsonArray& atoms, bool withTimeStamp, const QString& recordAtom,
                       const QByteArray* points) {
    const QString id = nextCommandId();
    QJsonObject message{{"command", "SYNC"}, {"command_id", id}, {"data", atoms}};
    if (withTimeStamp) {
        message["timestamp"] = static_cast<int32_t>(commandTimeStamp);
    }
    // The compact form matters beyond size: the search below looks for the key and its empty array
    // with no space between them, which an indented document would not contain.
    QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (points) {
        // Texts are written escaped, so an unescaped "points" key can only be the shape's own.
        static const QByteArray empty = "\"points\":[]";
        const qsizetype at = json.indexOf(empty);
        if (at >= 0) {
            // The search text is 11 bytes long and the insert goes 10 bytes past its start,
            // between the two brackets. Points given as {"x":0.5,"y":0.25} thus end up as
            // "points":[{"x":0.5,"y":0.25}]. An empty text leaves the array empty.
            json.insert(at + empty.size() - 1, *points);
        }
    }
    std::string text = json.toStdString();
    if (!recordAtom.isEmpty()) {
        // The entry is made before the message is handed on, so it is already there for anything
        // that looks the id up during or after the send.
        unconfirmedAtoms[id] = Atom{recordAtom};
    }
    SessionSendToServer(text);
}

// The common path for a single state value: one atom, with both atom and message stamped and the
// name recorded as unconfirmed. It drops the value when not in sync, which is why the simple
// senders carry no test of their own.
void Reviziz::sendRecorded(const QString& name, const QJsonValue& value) {
    if (inSync) {
        sendSync(QJsonArray{atomObject(name, value, true)}, true, name);
    }
}

double Reviziz::targetTimeOfFrame(int frame) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId);
    // For items of type 2 the frame number counts milliseconds, so 2500 means 2.5 seconds and no
    // frame rate is involved.
    if (2 == movie->type) {
        return frame / 1000.0;
    }
    double seconds = frameToTime(frame, GetMediaController()->CurrentItemFrameRate());
    // A sub-clip's frames count from its own start, while the time sent counts from the start of
    // the whole media. With a frame time of 2.0 seconds and a start of 1500 ms the result is 3.5;
    // -1 means there is no sub-clip.
    if (-1 != movie->mireloSubClipStartMilliSeconds) {
        seconds += static_cast<float>(movie->mireloSubClipStartMilliSeconds) / 1000.0;
    }
    return seconds;
}

// Playback, item and version.

void Reviziz::SendTargetTime(double seconds) {
    sendRecorded("targetTime", seconds);
}

void Reviziz::SendPlayState(double speed, int frame) {
    if (!inSync || MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        return;
    }
    // The lock covers just the read of the item's type and is released before anything is sent.
    // Items of type 2 have no play state, so for them the time alone goes out.
    bool document = false;
    {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        document = 2 == playlist->GetMovie(GetMediaController()->currentMovieId)->type;
    }
    if (!document) {
        // A NaN speed is not 0: it counts as playing.
        sendRecorded("shouldBePlaying", !(speed == 0.0));
    }
    SendTargetTime(targetTimeOfFrame(frame));
}

void Reviziz::SendPlaybackRate(float rate) {
    sendRecorded("playbackRate", static_cast<double>(rate));
}

void Reviziz::SendShouldLoop(bool loop) {
    sendRecorded("shouldLoop", loop);
}

void Reviziz::SendFlipped(bool flipped) {
    sendRecorded("flip", flipped);
}

void Reviziz::SendFlopped(bool flopped) {
    sendRecorded("flop", flopped);
}

void Reviziz::SendCurrentVersionId(QString& versionId) {
    if (!inSync) {
        return;
    }
    // The chosen version goes on as the review goes on, as it does for the others; a version
    // chosen before stays the review's state while its media never showed.
    const double coming = pendingPlaySpeed;
    // This resets pendingPlaySpeed to -9999.9, so the value is saved before and put back after.
    // KeepPlayStateForVersionChange reads it to tell whether an earlier version choice is still
    // waiting; without the restore that state would be lost when no media is loaded.
    OnMovieChangeEvent();
    pendingPlaySpeed = coming;
    KeepPlayStateForVersionChange();
    QJsonObject atom = atomObject("currentVersionId", versionId, false);
    atom["action"] = "SET";
    sendSync(QJsonArray{atom}, false, QString());
}

void Reviziz::SendPlaylistItemChange(QString& itemId, QString& versionId, int startMilliseconds) {
    if (!inSync) {
        return;
    }
    // What was pending belonged to the item being left. Unlike a version change, no play state is
    // carried over here, so pendingPlaySpeed stays unset.
    OnMovieChangeEvent();
    QJsonObject version = atomObject(
        "currentVersionId",
        versionId.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(versionId), false);
    version["action"] = versionId.isEmpty() ? "UNSET" : "SET";
    // A start of -1 means none was given and becomes 0.0; 1500 becomes 1.5 seconds.
    const double start = -1 == startMilliseconds ? 0.0 : startMilliseconds / 1000.0;
    sendSync(QJsonArray{version, atomObject("targetTime", start, false),
                        atomObject("currentPlaylistItemId", itemId, false),
                        atomObject("currentSegment", QJsonObject{{"editing", true}}, false),
                        atomObject("pan", QJsonObject{{"x", 0.5}, {"y", 0.5}}, false),
                        atomObject("subtitles", QJsonArray(), false)},
             false, QString());
    SendTargetTime(0.0);
}

void Reviziz::SendInOutPoint(int inFrame, int outFrame) {
    if (!inSync || MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        return;
    }
    const QJsonObject time =
        atomObject("targetTime", targetTimeOfFrame(GetMediaController()->GetCurrentFrame()), false);
    // Both points at -1 mean the range was removed. A segment that merely says "editing" takes its
    // place, the same value SendClearSelectedSegments uses to leave a comment's segment.
    if (-1 == inFrame && -1 == outFrame) {
        sendSync(
            QJsonArray{time, atomObject("currentSegment", QJsonObject{{"editing", true}}, false)},
            true, QString());
        return;
    }
    const float fps = GetMediaController()->CurrentItemFrameRate();
    const auto start = static_cast<float>(frameToTime(inFrame, fps));
    const auto end = static_cast<float>(frameToTime(outFrame, fps));
    QJsonObject range =
        atomObject("currentSegment", QJsonObject{{"start", start}, {"end", end}}, false);
    range["key"] = "range";
    sendSync(QJsonArray{range, time}, true, QString());
}

// Forgets what was waiting for the former item. The value -9999.9 marks a number as unset and is
// tested with the same literal elsewhere, so it must be changed in all places together.
// pendingPlaybackRate is not reset; it counts only along with a set pendingPlaySpeed.
void Reviziz::OnMovieChangeEvent() {
    pendingAnnotationObjects.clear();
    pendingSegmentObjects.clear();
    pendingCompareItemId.clear();
    pendingCompareActive = false;
    pendingWipeAngle = -9999.9;
    pendingTargetTime = -9999.9;
    pendingPlaySpeed = -9999.9;
}

void Reviziz::KeepPlayStateForVersionChange() {
    MediaController* controller = GetMediaController();
    const float rate = controller->playbackRate;
    if (!controller->HasMedia()) {
        // Nothing plays to read the state from (a version that could not be read, or one
        // still coming). A version asked for before that never showed holds the review's
        // state, kept up to date by what the others send meanwhile; else a play state that
        // waits on the item; else paused.
        if (-9999.9 != pendingPlaySpeed) {
            return;
        }
        // Reached just when no earlier choice is waiting; the return above leaves both the waiting
        // speed and its rate untouched. Paused is the starting assumption, replaced if the item
        // has a play speed of its own pending.
        pendingPlaybackRate = rate;
        pendingPlaySpeed = 0.0;
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        const Movie* movie = playlist->GetMoviePtr(controller->currentMovieId);
        if (movie && !MovieValueIsUnset(movie->pendingPlaySpeed)) {
            pendingPlaySpeed = movie->pendingPlaySpeed;
        }
        return;
    }
    pendingPlaybackRate = rate;
    pendingPlaySpeed = 0.0;
    // Dividing takes the rate out again, since it is kept separately in pendingPlaybackRate: a
    // speed of 1.5 at rate 1.5 is stored as 1.0. Otherwise the rate would count twice once both
    // are applied. A rate of 0 skips the division.
    if (controller->IsMediaPlaying()) {
        // The back end's speed carries the rate.
        pendingPlaySpeed =
            0.0F != rate ? controller->GetPlaySpeed() / rate : controller->GetPlaySpeed();
    }
}

// Compare.

void Reviziz::SendCompareActive(bool active) {
    sendRecorded("compareActive", active);
}

void Reviziz::SendCompareItemId(QString& versionId) {
    sendRecorded("compareItemId", versionId);
}

void Reviziz::SendCompareMode(QString& mode) {
    sendRecorded("compareMode", mode);
}

void Reviziz::SendCompareOverlayOpacity(float opacity) {
    sendRecorded("overlayOpacity", static_cast<double>(opacity));
}

void Reviziz::SendCompareWipe(float x, float y, int angle) {
    // sendRecorded makes the same test, but its arguments are worked out before the call;
    // returning here spares the locked look-up of the image size that the angle conversion needs.
    if (!inSync) {
        return;
    }
    sendRecorded("wipe", QJsonObject{{"x", static_cast<double>(x)},
                                     {"y", static_cast<double>(y)},
                                     {"angle", playerAngleToWebAngle(angle)}});
}

// Selected comments.

void Reviziz::SendSelectedSegmentIds(std::vector<QString> segmentIds, int frame) {
    if (!inSync || segmentIds.empty()) {
        return;
    }
    const double seconds = targetTimeOfFrame(frame);
    QJsonArray ids;
    QStringList joined;
    for (const QString& id : segmentIds) {
        ids.append(id);
        joined.append(id);
    }
    // A first id that names no comment sends no drawings.
    QJsonObject drawings;
    // Several comments can be selected, but drawings are taken from the first alone, and those of
    // a kind outside the shared list are skipped.
    if (DisplayStoreEntryNote* note = reviewsync::noteForSegment(segmentIds.front())) {
        for (const QJsonValue& value : note->annotations) {
            const QJsonObject drawing = value.toObject();
            const QString type = drawing.value("type").toString();
            if (!sharedDrawingType(type)) {
                continue;
            }
            QJsonObject options{{"color", drawing.value("color").toString()},
                                {"width", drawing.value("width").toDouble()},
                                {"opacity", drawing.value("opacity").toInt()}};
            if ("TEXT" == type) {
                options["text"] = drawing.value("text").toString();
            }
            // The key is a fresh UUID on every send, so the same drawing has a different key in
            // the next message and cannot be recognised by it.
            drawings[QUuid::createUuid().toString(QUuid::WithoutBraces)] = QJsonObject{
                {"type", type}, {"points", drawing.value("points")}, {"options", options}};
        }
    }
    // The selection becomes one segment whose id joins the ids with underscores, so a1 and b2 give
    // a1_b2. Its range has no length: start and end are both the time of the given frame.
    const QJsonObject segment{{"id", joined.join("_")},
                              {"type", "comment"},
                              {"range", QJsonObject{{"start", seconds}, {"end", seconds}}},
                              {"annotation", drawings}};
    sendSync(QJsonArray{atomObject("targetTime", seconds, false),
                        atomObject("selectedSegmentIds", ids, false),
                        atomObject("currentSegment", segment, false)},
             true, QString());
}

void Reviziz::SendClearSelectedSegments() {
    if (!inSync) {
        return;
    }
    // Two messages rather than one with two atoms, because sendSync records a single atom name per
    // command id and both changes are to be tracked as unconfirmed.
    sendSync(QJsonArray{atomObject("selectedSegmentIds", QJsonArray(), false)}, true,
             "selectedSegmentIds");
    sendSync(QJsonArray{atomObject("currentSegment", QJsonObject{{"editing", true}}, false)}, true,
             "currentSegment");
}

// Drafts.

QJsonObject Reviziz::draftShape(DisplayStoreEntryBase* entry, bool finished, bool laserAsPencil,
                                bool strokePoints) {
    // The line width is sent as a thousandth of the stored one, so 5 becomes 0.005. Opacity is
    // fixed at 1.
    QJsonObject options{{"color", QString::fromStdString(RGBToHex(entry->r, entry->g, entry->b))},
                        {"width", entry->lineWidth / 1000.0},
                        {"opacity", 1}};
    QJsonObject shape{{"finished", finished}};
    QJsonArray points;
    const char* type = nullptr;
    auto* quad = dynamic_cast<DisplayStoreEntryQuad*>(entry);
    if (auto* stroke = dynamic_cast<DisplayStoreEntryLine*>(entry)) {
        // A laser is recognised within the stroke branch. It is named LASER while being drawn
        // live, but PENCIL when laserAsPencil is set, as in the whole-state answer.
        type = dynamic_cast<DisplayStoreEntryLaser*>(entry) && !laserAsPencil ? "LASER" : "PENCIL";
        // With strokePoints off the array stays empty on purpose: sendSync then fills it with text
        // prepared by SendDisplayEntry.
        if (strokePoints) {
            for (const LinePoint& p : stroke->points) {
                points.append(point(p));
            }
        }
    } else if (auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(entry)) {
        type = "TEXT";
        points.append(point(note->anchor));
        options["text"] = note->text;
    } else if (quad) {
        if (dynamic_cast<DisplayStoreEntryArrow*>(entry)) {
            type = "ARROW";
        } else if (dynamic_cast<DisplayStoreEntryEllipse*>(entry)) {
            type = "ELLIPSE";
        } else if (dynamic_cast<DisplayStoreEntryCross*>(entry)) {
            type = "CROSS";
        } else if (dynamic_cast<DisplayStoreEntrySquare*>(entry)) {
            type = "RECTANGLE";
        } else if (dynamic_cast<DisplayStoreEntryStraightLine*>(entry)) {
            type = "LINE";
        }
        if (type) {
            points.append(point(quad->p1));
            points.append(point(quad->p2));
        }
    }
    // An entry of no known kind yields a shape without a "type" key and with no points, rather
    // than a wrong type.
    if (type) {
        shape["type"] = type;
    }
    shape["points"] = points;
    shape["options"] = options;
    return shape;
}

void Reviziz::SendDisplayEntry(DisplayStoreEntryBase* entry, bool finished) {
    if (!inSync || !entry || MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        return;
    }
    // A stroke's points are most of the draft and it is sent on every point drawn: they are
    // written straight to text, as the JSON writer would write them.
    auto* stroke = dynamic_cast<DisplayStoreEntryLine*>(entry);
    QJsonObject atom =
        atomObject("aggregatedDraftAnnotation", draftShape(entry, finished, false, !stroke), false);
    atom["key"] = upperKey(entry);
    if (!stroke) {
        sendSync(QJsonArray{atom}, true, QString());
        return;
    }
    QByteArray points;
    // An estimate of 48 bytes per point, to avoid repeated growth of the buffer; longer numbers
    // still fit, as the array grows when needed.
    points.reserve(static_cast<qsizetype>(stroke->points.size()) * 48);
    for (const LinePoint& p : stroke->points) {
        if (!points.isEmpty()) {
            points += ',';
        }
        // The text has to match what point() gives through the JSON writer, which sorts keys: x
        // before y and no spaces.
        points += "{\"x\":";
        points += jsonNumber(p.x);
        points += ",\"y\":";
        points += jsonNumber(p.y);
        points += '}';
    }
    sendSync(QJsonArray{atom}, true, QString(), &points);
}

QJsonObject Reviziz::GetAggregatedDraftAnnotations() {
    QJsonObject drafts;
    if (!inSync) {
        return drafts;
    }
    MediaController* media = GetMediaController();
    const int frame = media->GetCurrentFrame();
    // The drawings shown on the frame: one drawn inside an in/out range spans the range from its
    // start, so its own frame number is not the frame shown.
    for (DisplayStoreEntryBase* entry :
         GetDisplayStore()->AnnotationsOnMovie(media->currentMovieId)) {
        // Entries not marked for saving are left out. The rest are reported as finished, and
        // lasers among them as pencil strokes.
        if (entry->toSave && entry->inFrameDuration(frame)) {
            drafts[upperKey(entry)] = draftShape(entry, true, true);
        }
    }
    return drafts;
}

void Reviziz::SendClearAnnotations(std::vector<DisplayStoreEntryBase*> entries) {
    if (!inSync || entries.empty() || MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        return;
    }
    QJsonArray atoms;
    // An atom with a key but no value clears that draft, and all clears travel in one message. The
    // entries must not be null, since the key is read from each of them.
    for (DisplayStoreEntryBase* entry : entries) {
        QJsonObject atom = atomObject("aggregatedDraftAnnotation", QJsonValue::Undefined, false);
        atom["key"] = upperKey(entry);
        atoms.append(atom);
    }
    sendSync(atoms, true, QString());
}

void Reviziz::SendClearAnnotation(DisplayStoreEntryBase* entry) {
    // A laser is not cleared through this call. The list version above makes no such distinction
    // and clears whatever it is given.
    if (!inSync || !entry || dynamic_cast<DisplayStoreEntryLaser*>(entry)) {
        return;
    }
    SendClearAnnotations({entry});
}

// The whole state.

void Reviziz::SendBootStrap() {
    MediaController* media = GetMediaController();
    if (!inSync) {
        return;
    }
    // A reviewer who asks is answered whatever the media's state: while an item loads (or
    // after one failed to) the answer holds the item and where it will show.
    const bool loaded = media->HasMedia();
    const bool playing = loaded && media->IsMediaPlaying();
    PlaylistController* playlist = GetPlaylistController();
    QString assetId;
    QString versionId;
    std::string latest;
    float fps = 0.0F;
    int type = 0;
    int subClipStart = -1;
    bool flipped = false;
    bool flopped = false;
    int in = -1;
    int out = -1;
    int frame = 0;
    bool haveItem = false;
    {
        // Everything about the item is copied under one lock, so the values belong together even
        // if the playlist changes later. The message is built and sent from these copies after the
        // lock is released.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        haveItem = MovieIndex_Invalid != media->currentMovieId &&
                   playlist->MovieIndexIsValid(media->currentMovieId);
        Movie* movie = playlist->GetMovie(media->currentMovieId);
        // Without loaded media there is no current frame, so the item's last displayed one stands
        // in, raised to 0 if it is negative.
        frame = loaded ? media->GetCurrentFrame() : std::max(0, movie->GetLastDisplayedFrame());
        assetId = QString::fromStdString(movie->mireloAssetId);
        versionId = QString::fromStdString(movie->mireloVersionId);
        latest = movie->getLatestMireloVersion();
        fps = GetMediaController()->CurrentItemFrameRate();
        type = movie->type;
        subClipStart = movie->mireloSubClipStartMilliSeconds;
        flipped = movie->flipped;
        flopped = movie->flopped;
        in = movie->GetInPoint();
        out = movie->GetOutPoint();
    }
    CompareController* compare = GetCompareController();
    const vl::timeline::CompareOptions options = compare->compareOptions->get();
    Mirelo* mirelo = MireloInstance();
    const MireloAsset asset = mirelo->getAssetForAssetId(assetId);

    QJsonArray atoms;
    if (haveItem) {
        atoms.append(atomObject("currentPlaylistItemId",
                                "assets" == mirelo->contextType ? asset.id : asset.playlistItemId,
                                false));
    }
    // The version is mentioned only when it differs from the item's latest one.
    if (haveItem && versionId.toStdString() != latest) {
        QJsonObject version = atomObject("currentVersionId", versionId, false);
        version["action"] = "SET";
        atoms.append(version);
    }
    // The same sum as in targetTimeOfFrame, but on the values copied above, so that time, frame
    // rate and sub-clip start come from one reading.
    double seconds = frame / 1000.0;
    if (2 != type) {
        seconds = frameToTime(frame, fps);
        if (-1 != subClipStart) {
            seconds += subClipStart / 1000.0;
        }
    }
    atoms.append(atomObject("targetTime", seconds, false));
    atoms.append(atomObject("shouldBePlaying", playing, false));
    atoms.append(atomObject("playbackRate", static_cast<double>(media->playbackRate), false));
    atoms.append(atomObject("shouldLoop", GetApplicationState()->loop, false));
    if (-1 != in && -1 != out) {
        atoms.append(atomObject("currentSegment",
                                QJsonObject{{"editing", true},
                                            {"range", QJsonObject{{"start", frameToTime(in, fps)},
                                                                  {"end", frameToTime(out, fps)}}}},
                                false));
    }
    QJsonArray segments;
    if (std::vector<QString>* highlighted = reviewsync::highlightedNotes()) {
        DisplayStore* store = GetDisplayStore();
        // The loop runs over a copy, so a change to the live list during the look-ups cannot
        // invalidate it. Ids without a note and notes without a segment are skipped.
        for (QString noteId : std::vector<QString>(*highlighted)) {
            DisplayStoreEntryNote* note = store->GetNote(noteId);
            if (note && !note->mireloSegmentId.isEmpty()) {
                segments.append(note->mireloSegmentId);
            }
        }
    }
    if (!segments.isEmpty()) {
        atoms.append(atomObject("selectedSegmentIds", segments, false));
    }
    // Here all drafts go into one atom, as an object keyed by entry, whereas SendDisplayEntry
    // sends one draft with its key beside the value.
    const QJsonObject drafts = GetAggregatedDraftAnnotations();
    if (!drafts.isEmpty()) {
        atoms.append(atomObject("aggregatedDraftAnnotation", drafts, false));
    }
    atoms.append(atomObject("flip", flipped, false));
    atoms.append(atomObject("flop", flopped, false));
    atoms.append(atomObject("compareActive", compare->InCompareMode(), false));
    if (-1 != compare->compareMovieId) {
        QString compareVersion;
        {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            compareVersion = QString::fromStdString(
                playlist->GetMovie(static_cast<unsigned int>(compare->compareMovieId))
                    ->mireloVersionId);
        }
        if (!compareVersion.isEmpty()) {
            atoms.append(atomObject("compareItemId", compareVersion, false));
        }
    }
    // A mode outside the three cases stays undefined, so the compareMode atom is still sent but
    // without a value.
    QJsonValue mode = QJsonValue::Undefined;
    switch (options.mode) {
        case vl::timeline::CompareMode::Overlay:
            mode = "overlay";
            break;
        case vl::timeline::CompareMode::Wipe:
            mode = "wipe";
            break;
        case vl::timeline::CompareMode::Horizontal:
            mode = "sideBySide";
            break;
        default:
            break;
    }
    atoms.append(atomObject("compareMode", mode, false));
    atoms.append(atomObject("overlayOpacity", static_cast<double>(options.overlay), false));
    atoms.append(atomObject("wipe",
                            QJsonObject{{"x", static_cast<double>(options.wipeCenter.x)},
                                        {"y", static_cast<double>(options.wipeCenter.y)},
                                        {"angle", playerAngleToWebAngle(options.wipeRotation)}},
                            false));

    // This goes out as a BOOTSTRAP command through sendText, not sendSync: it has no command id
    // and leaves nothing in unconfirmedAtoms.
    sendText(QJsonObject{{"command", "BOOTSTRAP"},
                         {"data", atoms},
                         {"timestamp", static_cast<int32_t>(commandTimeStamp)}});
    gaveBootstrap = true;
}
