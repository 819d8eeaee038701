// Annotations in the sync session: each entry sends itself as drawing commands, the store sends
// all it holds, applies the drawing commands of peers and reads the drawings the server replays,
// and holds back text-annotation changes within one second.
#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/filelog.h"
#include "app/core/platform.h"
#include "app/core/stringutilities.h"
#include "app/session/vexa.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace {

// Each channel is cut to its low byte, so it takes exactly two digits and the text always fills
// the eight bytes: the hash, six digits and the terminator. 255, 128, 0 gives "#ff8000"; a channel
// of 256 wraps to "00".
std::string colourText(int r, int g, int b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r & 0xff, g & 0xff, b & 0xff);
    return text;
}

// The entry's own id is the first thing handed over. Start, point and end commands of one stroke
// therefore carry the same id, by which the receiving side finds the stroke again.
void send(DisplayStoreEntryBase* entry, const char* type, const char* command,
          std::vector<std::string> args) {
    std::string typeText(type);
    std::string commandText(command);
    GetVexa()->SendSyncCommand(entry->id, static_cast<int>(entry->movieId), typeText, commandText,
                               args, "false", static_cast<long>(entry->timeStamp));
}

// Reads the leading digits and drops the rest: "12.7" gives 12, and text with no leading number
// gives 0 rather than an error.
int readInt(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

float readFloat(const std::string& text) {
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

//! Line widths arrive as numbers of any form and are cut toward zero.
int readWidth(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    // The test has to come before the cast, because converting a NaN or a value outside int's
    // range is undefined. "3.9" gives 3, "-2.5" gives -2, and "1e12" gives 0.
    if (!std::isfinite(value) || std::fabs(value) > 1e9) {
        return 0;
    }
    return static_cast<int>(value);
}

void readColour(const std::string& text, DisplayStoreEntryBase* entry) {
    hexToRGB(text, entry->r, entry->g, entry->b);
}

//! The fewest arguments each drawing command is read with; absent: not a drawing command.
int leastArguments(const std::string& command) {
    // Each count is one more than the highest argument index that ReceiveDrawingCommand reads
    // unchecked. A shape's camera ends at args[11], hence 12; a line start's ends at args[9],
    // hence 10, and its pressure at args[10] is tested for separately. Reading a further argument
    // there means raising the count here or adding such a test.
    static const std::map<std::string, int> least = {
        {"LineStartV2", 10},
        {"EraserStartV2", 10},
        {"LaserStartV2", 6},
        {"Line", 4},
        {"Eraser", 4},
        {"LaserV2", 4},
        {"LineEnd", 0},
        {"EraserEnd", 0},
        {"LaserEndV2", 0},
        {"CircleV2", 12},
        {"SquareV2", 12},
        {"EllipseV2", 12},
        {"ArrowV2", 12},
        {"StraightLineV2", 12},
        {"Cross", 12},
        {"ScreenNoteCreate", 11},
        {"ScreenNoteUpdateText", 3},
        {"ScreenNoteUpdatePosFontAndColour", 7},
    };
    const auto found = least.find(command);
    // -1 keeps an unknown command apart from one such as "LineEnd", which is known and needs 0
    // arguments.
    return least.end() == found ? -1 : found->second;
}

} // namespace

// Senders

void DisplayStoreEntryLine::SendLineStart(float x, float y, float pressure) {
    Vexa* vexa = GetVexa();
    if (!vexa->inSession) {
        return;
    }
    // kind picks the name: 0 line, 1 eraser, 2 laser. A value outside that range falls back to the
    // line's command, so the index stays within the table.
    static const char* const commands[] = {"LineStartV2", "EraserStartV2", "LaserStartV2"};
    // ReceiveDrawingCommand reads these by position: frame 0, colour 1, point 2 and 3, sender 4,
    // width 5, camera 6 to 9, pressure 10. A new value can only go at the end without shifting
    // what peers read.
    send(this, "list", commands[kind < 0 || kind > 2 ? 0 : kind],
         {intToStr(frameNumber), colourText(r, g, b), floatToStr(x), floatToStr(y), vexa->senderId,
          intToStr(lineWidth), intToStr(fieldOfView), floatToStr(xRotation), floatToStr(yRotation),
          intToStr(layer), floatToStr(pressure)});
}

void DisplayStoreEntryLine::SendLine(float x, float y, float pressure) {
    Vexa* vexa = GetVexa();
    if (!vexa->inSession) {
        return;
    }
    static const char* const commands[] = {"Line", "Eraser", "LaserV2"};
    // Pressure sits at index 6 here, not at 10 as in the start command, since no camera is sent
    // with a further point. The receiver uses it for "Line" and takes 1.0 for erasers and lasers.
    send(this, "list", commands[kind < 0 || kind > 2 ? 0 : kind],
         {intToStr(frameNumber), colourText(r, g, b), floatToStr(x), floatToStr(y), vexa->senderId,
          intToStr(lineWidth), floatToStr(pressure)});
}

void DisplayStoreEntryLine::SendLineEnd() {
    if (!GetVexa()->inSession) {
        return;
    }
    static const char* const commands[] = {"LineEnd", "EraserEnd", "LaserEndV2"};
    // No arguments are needed: the id that send() passes names the stroke, and the receiver takes
    // the frame from the stroke it holds.
    send(this, "single", commands[kind < 0 || kind > 2 ? 0 : kind], {});
}

// Replays a finished stroke through the same commands as live drawing: the first point opens it
// and each later one extends it, so three points give one start and two point commands. The empty
// check also guards points[0].
void DisplayStoreEntryLine::SendObject() {
    if (!GetVexa()->inSession || points.empty()) {
        return;
    }
    SendLineStart(points[0].x, points[0].y, points[0].pressure);
    for (size_t i = 1; i < points.size(); ++i) {
        SendLine(points[i].x, points[i].y, points[i].pressure);
    }
}

void DisplayStoreEntryQuad::sendShape(const char* command, bool orderCorners) {
    // The axes are ordered separately, so p1 ends up with the smaller x and the smaller y
    // whichever way the shape was dragged: (5,2)-(1,8) becomes (1,2)-(5,8). This loses the
    // direction from p1 to p2, so it is done only on request.
    if (orderCorners) {
        if (p1.x > p2.x) {
            std::swap(p1.x, p2.x);
        }
        if (p1.y > p2.y) {
            std::swap(p1.y, p2.y);
        }
        // The corners may have moved, so a path built from the old ones must not be drawn again.
        cachedPath = QPainterPath();
    }
    // Runs before the session check, because the local shape needs its bounds whether or not
    // anything is sent.
    updateBoundingBox();
    Vexa* vexa = GetVexa();
    if (!vexa->inSession) {
        return;
    }
    // Two points take indexes 2 to 5, which puts the sender at 6, the width at 7 and the camera at
    // 8 to 11. The shape branch of ReceiveDrawingCommand relies on this order.
    send(this, "single", command,
         {intToStr(frameNumber), colourText(r, g, b), floatToStr(p1.x), floatToStr(p1.y),
          floatToStr(p2.x), floatToStr(p2.y), vexa->senderId, intToStr(lineWidth),
          intToStr(fieldOfView), floatToStr(xRotation), floatToStr(yRotation), intToStr(layer)});
}

void DisplayStore::SendDisplayStore(unsigned int movieId) {
    Lock();
    // The loop walks a copy of the pointer list, so a change to entries during SendObject cannot
    // invalidate the iteration. The entries themselves are not copied; the lock is held until all
    // have been sent.
    const std::vector<DisplayStoreEntryBase*> held = entries;
    for (DisplayStoreEntryBase* entry : held) {
        if (entry->movieId == movieId) {
            entry->SendObject();
        }
    }
    // Markers live in a list of their own and have no drawing command, so they follow the drawings
    // through SendAddMarker.
    const std::vector<DisplayStoreEntryMarkers*> heldMarkers = markers;
    for (const DisplayStoreEntryMarkers* marker : heldMarkers) {
        if (marker->movieId == movieId) {
            GetVexa()->SendAddMarker(marker->movieId, marker->frameNumber);
        }
    }
    UnLock();
}

// Sends the drawings and markers of all media items, where the other overload filters by one
// movieId.
void DisplayStore::SendDisplayStore() {
    Lock();
    const std::vector<DisplayStoreEntryBase*> held = entries;
    for (DisplayStoreEntryBase* entry : held) {
        entry->SendObject();
    }
    const std::vector<DisplayStoreEntryMarkers*> heldMarkers = markers;
    for (const DisplayStoreEntryMarkers* marker : heldMarkers) {
        GetVexa()->SendAddMarker(marker->movieId, marker->frameNumber);
    }
    UnLock();
}

// Held text-annotation updates

void DisplayStore::UpdateScreenNoteText(DisplayStoreEntryScreenNote* note) {
    holdScreenNoteUpdate(note, false);
}

void DisplayStore::UpdateScreenNotePosFontAndColour(DisplayStoreEntryScreenNote* note) {
    holdScreenNoteUpdate(note, true);
}

// Limits how often a note's changes go out. The first change in a new second is handed on at once;
// a later one in the same second sets a pending flag and starts a timer, and further changes then
// do nothing until it fires. With a last send at 99, a change at 100 goes out and a second one at
// 100 is held.
void DisplayStore::holdScreenNoteUpdate(DisplayStoreEntryScreenNote* note, bool position) {
    if (!note) {
        return;
    }
    Lock();
    auto handOn = [position](DisplayStoreEntryScreenNote* text) {
        if (position) {
            text->UpdateObjectPosFontAndColour();
        } else {
            text->UpdateObjectText();
        }
    };
    // Text and position each have their own flag and send time, so moving a note does not delay
    // its text. These are references: the assignments below write to the note itself.
    bool& pending = position ? note->positionPending : note->textPending;
    int64_t& sendTime = position ? note->positionSendTime : note->textSendTime;
    // A clock set in wholeSecondClock takes precedence over the real one; the timer below makes
    // the same choice, so both times are comparable.
    const int64_t now = wholeSecondClock ? wholeSecondClock() : wholeSecondsNow();
    // Outside a session nothing is held back, and neither the flag nor the send time changes.
    if (!GetVexa()->inSession) {
        handOn(note);
    } else if (pending) {
        // The held update carries the latest state.
    } else if (now - sendTime > 0) {
        sendTime = now;
        handOn(note);
    } else {
        pending = true;
        const std::string id = note->id;
        // The timer keeps the id, not the pointer, because the note may be deleted within the 500
        // ms. It does keep the store's pointer, and its context is the application object, so the
        // store must still exist when it fires.
        QTimer::singleShot(500, QCoreApplication::instance(), [this, id, position, handOn] {
            Lock();
            // A note that is gone by now, or an id held by another class of entry, gives null here
            // and the update is dropped.
            if (auto* text = dynamic_cast<DisplayStoreEntryScreenNote*>(GetDisplayEntry(id))) {
                (position ? text->positionPending : text->textPending) = false;
                (position ? text->positionSendTime : text->textSendTime) =
                    wholeSecondClock ? wholeSecondClock() : wholeSecondsNow();
                // Reads the note as it is now, so all changes made during the wait go out as one
                // update. The flag is already cleared and the time stamped, so the next change is
                // judged afresh.
                handOn(text);
            }
            UnLock();
        });
    }
    UnLock();
}

// Receiving

bool DisplayStore::addPeerEntry(DisplayStoreEntryBase* entry, bool makeActive) {
    // Takes ownership of the entry whatever the result: it is either held by the store or deleted.
    // Callers must not touch the pointer afterwards and copy what they still need beforehand.
    QString why;
    if (!ValidateDisplayEntry(entry, why)) {
        FileLog::Get()->LogToFile(
            QStringLiteral("Dropped drawing %1 of a peer: %2")
                .arg(QString::fromStdString(entry ? entry->id : std::string()), why));
        delete entry;
        return false;
    }
    // The store deletes an entry whose id it already holds.
    return AddDisplayEntry(entry, makeActive);
}

// Returns true when the command was dealt with, even if the entry was refused or its target is not
// held. False means that it is not a drawing command, has too few arguments, or is this client's
// own update coming back.
bool DisplayStore::ReceiveDrawingCommand(const std::string& command, const std::string& commandId,
                                         unsigned int syncObjectId, int64_t timeStamp,
                                         const std::vector<std::string>& args) {
    const int least = leastArguments(command);
    if (least < 0) {
        return false;
    }
    if (static_cast<int>(args.size()) < least) {
        // Shared by all calls, so each command name is logged once per run and a peer repeating it
        // cannot fill the log. Unknown names have returned above, which bounds the set by the
        // table.
        static std::set<std::string> logged;
        if (logged.insert(command).second) {
            FileLog::Get()->LogToFile(
                QStringLiteral("Ignored the drawing command %1 with %2 arguments")
                    .arg(QString::fromStdString(command))
                    .arg(args.size()));
        }
        return false;
    }
    // The command's id becomes the entry's id; later point, end and update commands look the entry
    // up by it.
    auto made = [&](DisplayStoreEntryBase* entry) {
        entry->id = commandId;
        entry->movieId = syncObjectId;
        entry->timeStamp = timeStamp;
        return entry;
    };
    // Reads four arguments in a row: field of view, two rotations, layer. They start at 6 for
    // strokes, 4 for text notes and 8 for shapes.
    auto camera = [&](DisplayStoreEntryBase* entry, size_t first) {
        entry->fieldOfView = readInt(args[first]);
        entry->xRotation = readFloat(args[first + 1]);
        entry->yRotation = readFloat(args[first + 2]);
        entry->layer = readInt(args[first + 3]);
    };
    // A point for a stroke of the store: only strokes of the kind asked for take it.
    auto extend = [&](auto* kindOf, float pressure) {
        // The pointer passed as kindOf is null and never followed; only its type matters, as the
        // class to cast to. A point whose stroke is not held is dropped.
        Lock();
        using Kind = std::remove_pointer_t<decltype(kindOf)>;
        if (auto* line = dynamic_cast<Kind*>(GetDisplayEntry(commandId))) {
            line->points.push_back({pressure, readFloat(args[2]), readFloat(args[3])});
            // Without this the stroke would keep being drawn from a path that lacks the new point.
            line->cachedPath = QPainterPath();
        }
        UnLock();
    };
    if ("LineStartV2" == command || "EraserStartV2" == command) {
        const bool eraser = "EraserStartV2" == command;
        DisplayStoreEntryLine* line =
            eraser ? new DisplayStoreEntryEraser : new DisplayStoreEntryLine(0);
        made(line);
        line->frameNumber = readInt(args[0]);
        readColour(args[1], line);
        line->lineWidth = readWidth(args[5]);
        camera(line, 6);
        // A start command with only ten arguments is valid and gets full pressure, 1.0, as an
        // eraser does in any case.
        const float pressure = !eraser && args.size() >= 11 ? readFloat(args[10]) : 1.0F;
        line->points.push_back({pressure, readFloat(args[2]), readFloat(args[3])});
        line->cachedPath = QPainterPath();
        // The stroke enters the store with its first point, because the point commands that follow
        // can only extend an entry already held.
        addPeerEntry(line, true);
        annotationview::ViewUpdated();
    } else if ("LaserStartV2" == command) {
        auto* laser = new DisplayStoreEntryLaser;
        made(laser);
        laser->frameNumber = readInt(args[0]);
        readColour(args[1], laser);
        laser->lineWidth = readWidth(args[5]);
        // Neither camera nor pressure is read for a laser, which is why six arguments are enough
        // for it.
        laser->points.push_back({1.0F, readFloat(args[2]), readFloat(args[3])});
        addPeerEntry(laser, true);
        annotationview::ViewUpdated();
    } else if ("Line" == command) {
        extend(static_cast<DisplayStoreEntryLine*>(nullptr),
               args.size() >= 7 ? readFloat(args[6]) : 1.0F);
        annotationview::ViewUpdated();
    } else if ("Eraser" == command) {
        extend(static_cast<DisplayStoreEntryEraser*>(nullptr), 1.0F);
        changed = true;
        ClearAllActiveEntries();
        annotationview::ViewUpdated();
    } else if ("LaserV2" == command) {
        extend(static_cast<DisplayStoreEntryLaser*>(nullptr), 1.0F);
        annotationview::ViewUpdated();
    } else if ("LineEnd" == command || "EraserEnd" == command) {
        Lock();
        // An id not held gives null, and a dynamic_cast of null is null again, so the end of an
        // unknown stroke matches nothing.
        DisplayStoreEntryBase* entry = GetDisplayEntry(commandId);
        const bool matches = "LineEnd" == command
                                 ? dynamic_cast<DisplayStoreEntryLine*>(entry) != nullptr
                                 : dynamic_cast<DisplayStoreEntryEraser*>(entry) != nullptr;
        if (matches) {
            // Done once at the end of the stroke, not for each point. Movie and frame come from
            // the held entry, as the command has no arguments.
            annotationview::UpdateNoteAndThumbnailForFrame(entry->movieId, entry->frameNumber);
        }
        UnLock();
    } else if ("LaserEndV2" == command) {
        Lock();
        if (auto* laser = dynamic_cast<DisplayStoreEntryLaser*>(GetDisplayEntry(commandId))) {
            laser->EndLaser();
        }
        UnLock();
        annotationview::ViewUpdated();
    } else if ("ScreenNoteCreate" == command) {
        // A repeated create leaves the held note as it is, with any later edits, and still counts
        // as dealt with.
        if (dynamic_cast<DisplayStoreEntryScreenNote*>(GetDisplayEntry(commandId))) {
            return true;
        }
        auto* note = new DisplayStoreEntryScreenNote;
        made(note);
        note->frameNumber = readInt(args[0]);
        note->anchor = LinePoint{1.0F, readFloat(args[2]), readFloat(args[3])};
        camera(note, 4);
        note->fontFamily = args[10];
        note->fontSize = readInt(args[9]);
        QString text = QString::fromStdString(args[8]);
        note->SetNote(text);
        readColour(args[1], note);
        // Copied first, because addPeerEntry may delete the note.
        const int frame = note->frameNumber;
        addPeerEntry(note, true);
        annotationview::ViewUpdated();
        annotationview::UpdateNoteAndThumbnailForFrame(syncObjectId, frame);
    } else if ("ScreenNoteUpdateText" == command || "ScreenNoteUpdatePosFontAndColour" == command) {
        const bool text = "ScreenNoteUpdateText" == command;
        // This client's own update coming back is recognised by the oldest record it sent.
        Vexa* vexa = GetVexa();
        bool own = false;
        if (text) {
            own = vexa->screenNoteTextStates.IsOwnEcho(args[0], vexa->senderId,
                                                       ScreenNoteTextStateInformation(args[2]));
        } else {
            // The colour is parsed to numbers so that the record is compared by channel values and
            // not by how the text was written.
            int red = 0;
            int green = 0;
            int blue = 0;
            hexToRGB(args[2], red, green, blue);
            own = vexa->screenNotePosFontAndColourStates.IsOwnEcho(
                args[0], vexa->senderId,
                ScreenNotePosFontAndColourStateInformation(red, green, blue, readFloat(args[3]),
                                                           readFloat(args[4]), readInt(args[5]),
                                                           args[6]));
        }
        // Applying an own update again could put an older state back over changes made here since
        // it was sent.
        if (own) {
            return false;
        }
        auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(GetDisplayEntry(commandId));
        if (!note) {
            return true;
        }
        if (text) {
            QString value = QString::fromStdString(args[2]);
            note->SetNote(value);
            if (annotationview::ActiveEntryId() == commandId) {
                annotationview::SetHiddenTextEditFocus();
            }
        } else {
            readColour(args[2], note);
            note->fontFamily = args[6];
            note->anchor = LinePoint{1.0F, readFloat(args[3]), readFloat(args[4])};
            note->fontSize = readInt(args[5]);
            // Font and position are set directly on the fields, so the layout and the path derived
            // from them have to be marked stale by hand.
            note->layoutDirty = true;
            note->cachedPath = QPainterPath();
        }
        annotationview::ViewUpdated();
        annotationview::UpdateNoteAndThumbnailForFrame(syncObjectId, readInt(args[1]));
    } else {
        // Shapes; a cross comes in the layout of the others.
        DisplayStoreEntryQuad* quad = nullptr;
        if ("CircleV2" == command) {
            quad = new DisplayStoreEntryCircle;
        } else if ("SquareV2" == command) {
            quad = new DisplayStoreEntrySquare;
        } else if ("EllipseV2" == command) {
            quad = new DisplayStoreEntryEllipse;
        } else if ("ArrowV2" == command) {
            quad = new DisplayStoreEntryArrow;
        } else if ("StraightLineV2" == command) {
            quad = new DisplayStoreEntryStraightLine;
        } else {
            // Only "Cross" is left here, as leastArguments turned unknown names away and the
            // branches above took the others. A command added to that table without a branch of
            // its own would end up as a cross.
            quad = new DisplayStoreEntryCross;
        }
        made(quad);
        quad->frameNumber = readInt(args[0]);
        LinePoint p1{1.0F, readFloat(args[2]), readFloat(args[3])};
        LinePoint p2{1.0F, readFloat(args[4]), readFloat(args[5])};
        quad->setP1(p1);
        quad->setP2(p2);
        quad->lineWidth = readWidth(args[7]);
        camera(quad, 8);
        readColour(args[1], quad);
        // Copied before addPeerEntry, which may delete the shape.
        const int frame = quad->frameNumber;
        addPeerEntry(quad, true);
        annotationview::ViewUpdated();
        annotationview::UpdateNoteAndThumbnailForFrame(syncObjectId, frame);
    }
    return true;
}

namespace {

//! A JSON number that is a whole number within 32 bits, else 0.
int jsonInt(const QJsonValue& value) {
    if (!value.isDouble()) {
        return 0;
    }
    const double number = value.toDouble();
    // The range is tested as a double, before the cast, since an out-of-range cast is undefined.
    // 5.0 gives 5, while 5.5 and 3000000000 give 0.
    if (number != std::floor(number) || number < -2147483648.0 || number > 2147483647.0) {
        return 0;
    }
    return static_cast<int>(number);
}

//! A JSON number that is a whole number up to 2^53 in size, else 0: stamps past 2038 stay.
int64_t jsonStamp(const QJsonValue& value) {
    if (!value.isDouble()) {
        return 0;
    }
    const double number = value.toDouble();
    // Up to this size a double holds each whole number exactly. A stamp of 4102444800 is kept,
    // where jsonInt would return 0.
    if (number != std::floor(number) || std::fabs(number) > 9007199254740992.0) {
        return 0;
    }
    return static_cast<int64_t>(number);
}

float jsonFloat(const QJsonValue& value) {
    // A value of another type, such as the string "1.5", gives 0 and is not converted.
    return value.isDouble() ? static_cast<float>(value.toDouble()) : 0.0F;
}

std::string jsonString(const QJsonValue& value) {
    return value.isString() ? value.toString().toStdString() : std::string();
}

} // namespace

// Builds an entry from one JSON object: the type picks the class, the keys present overwrite the
// defaults, and addPeerEntry checks and stores the result. A key that is present with the wrong
// type still overwrites, with 0 or an empty string. Of line, quad and note at most one is set, and
// it points to the same object as entry.
void DisplayStore::AddDisplayEntryFromObject(int movieId, std::string& objectJson) {
    Lock();
    const std::string type = GetTypeFromJSON(objectJson);
    DisplayStoreEntryBase* entry = nullptr;
    DisplayStoreEntryLine* line = nullptr;
    DisplayStoreEntryQuad* quad = nullptr;
    DisplayStoreEntryScreenNote* note = nullptr;
    if ("Line" == type) {
        entry = line = new DisplayStoreEntryLine(0);
    } else if ("Eraser" == type) {
        entry = line = new DisplayStoreEntryEraser;
    } else if ("Circle" == type) {
        entry = quad = new DisplayStoreEntryCircle;
    } else if ("Square" == type) {
        entry = quad = new DisplayStoreEntrySquare;
    } else if ("Cross" == type) {
        entry = quad = new DisplayStoreEntryCross;
    } else if ("Ellipse" == type) {
        entry = quad = new DisplayStoreEntryEllipse;
    } else if ("StraightLine" == type) {
        entry = quad = new DisplayStoreEntryStraightLine;
    } else if ("Arrow" == type) {
        entry = quad = new DisplayStoreEntryArrow;
    } else if ("ScreenNote" == type) {
        entry = note = new DisplayStoreEntryScreenNote;
    } else {
        // Stands in for an unknown or missing type, so the code below always has an entry to fill.
        entry = new DisplayStoreEntryNull;
    }
    entry->movieId = static_cast<unsigned int>(movieId);
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(objectJson));
    // Text that is not a JSON object leaves o empty, so the key checks below find nothing.
    const QJsonObject o = document.isObject() ? document.object() : QJsonObject();
    if (o.contains("id")) {
        entry->id = jsonString(o.value("id"));
    }
    // Read after "id", so it wins when both are present.
    if (o.contains("commandId")) {
        entry->id = jsonString(o.value("commandId"));
    }
    if (o.contains("timeStamp")) {
        entry->timeStamp = jsonStamp(o.value("timeStamp"));
    }
    // A text note leaves "lineWidth" unread; its size comes from "fontsize" below.
    if (o.contains("lineWidth") && !note) {
        entry->lineWidth = jsonInt(o.value("lineWidth"));
    }
    if (o.contains("colour")) {
        hexToRGB(jsonString(o.value("colour")), entry->r, entry->g, entry->b);
    }
    if (quad) {
        if (o.contains("x1")) {
            quad->setP1X(jsonFloat(o.value("x1")));
        }
        if (o.contains("y1")) {
            quad->setP1Y(jsonFloat(o.value("y1")));
        }
        if (o.contains("x2")) {
            quad->setP2X(jsonFloat(o.value("x2")));
        }
        if (o.contains("y2")) {
            quad->setP2Y(jsonFloat(o.value("y2")));
        }
    } else if (note) {
        // A text note has a single anchor point, so only the first pair of coordinates applies to
        // it.
        if (o.contains("x1")) {
            note->anchor.x = jsonFloat(o.value("x1"));
        }
        if (o.contains("y1")) {
            note->anchor.y = jsonFloat(o.value("y1"));
        }
    }
    if (o.contains("camera360Fov")) {
        entry->fieldOfView = jsonInt(o.value("camera360Fov"));
    }
    if (o.contains("camera360Xrot")) {
        entry->xRotation = jsonFloat(o.value("camera360Xrot"));
    }
    if (o.contains("camera360Yrot")) {
        entry->yRotation = jsonFloat(o.value("camera360Yrot"));
    }
    if (o.contains("layer")) {
        entry->layer = jsonInt(o.value("layer"));
    }
    if (o.contains("frameNum")) {
        entry->frameNumber = jsonInt(o.value("frameNum"));
    }
    if (note) {
        if (o.contains("note")) {
            QString text = QString::fromStdString(jsonString(o.value("note")));
            note->SetNote(text);
        }
        if (o.contains("font")) {
            note->fontFamily = jsonString(o.value("font"));
        }
        if (o.contains("fontsize")) {
            note->fontSize = jsonInt(o.value("fontsize"));
        }
    }
    if (line) {
        const QJsonArray xs = o.value("clickX").toArray();
        const QJsonArray ys = o.value("clickY").toArray();
        const QJsonArray pressures = o.value("pressure").toArray();
        const bool eraser = 1 == line->kind;
        // Points are paired by index, so lists of unequal length give no points at all. Pressures
        // count only if there is one per point: three points with two pressures all get 1.0.
        if (xs.size() == ys.size()) {
            for (qsizetype i = 0; i < xs.size(); ++i) {
                const float pressure =
                    !eraser && pressures.size() == xs.size() ? jsonFloat(pressures.at(i)) : 1.0F;
                line->points.push_back({pressure, jsonFloat(xs.at(i)), jsonFloat(ys.at(i))});
                line->cachedPath = QPainterPath();
            }
        }
    }
    // Passes false, where the live commands pass true to make the entry active. The entry may be
    // deleted by this call and is not used after it.
    addPeerEntry(entry, false);
    changed = true;
    ClearAllActiveEntries();
    UnLock();
}
