// The review-sync client's dispatcher of received messages and the steps that apply each atom.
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
#include "app/viewer/viewcontroller.h"
#include "app/viewing/comparedialog.h"

#include <QJsonDocument>
#include <QUuid>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace reviewsync {
// ProcessSegment checks both results for null: a segment without a note is skipped, and without a
// highlight list there is nothing to clear.
DisplayStoreEntryNote* noteForSegment(const QString& segmentId);
std::vector<QString>* highlightedNotes();
} // namespace reviewsync

namespace {

// Both forms occur here: a key missing from a JSON object reads as undefined, while
// GetValueFromJson returns null for an atom that is missing or unconfirmed.
bool absent(const QJsonValue& value) {
    return value.isNull() || value.isUndefined();
}

PlaylistController* playlist() {
    return GetPlaylistController();
}

MediaController* media() {
    return GetMediaController();
}

//! The current compare values, changed by `change` and set again. Compare stays switched on
//! or off as it is: switched on with no mode chosen yet, a received mode must not turn it off.
template <typename Change>
void changeCompareOptions(Change change) {
    CompareController* compare = GetCompareController();
    // A copy of all the options is edited and set as a whole, so a received opacity leaves the
    // mode and the wipe as they were.
    vl::timeline::CompareOptions options = compare->compareOptions->get();
    change(options);
    compare->SetCompareOptions(compare->compareEnabled->get(), compare->applyAColourToB->get(),
                               options);
}

//! Keeps a pending list within its bound, the oldest going first.
template <typename List>
void dropOldest(List& list) {
    // This has to be called before the new entry is pushed. With 1000 waiting, 1000 - 1000 + 1 = 1
    // entry is erased, and the push brings the list back to exactly 1000.
    if (list.size() >= Reviziz::maxPending) {
        list.erase(list.begin(), list.begin() + (list.size() - Reviziz::maxPending + 1));
    }
}

LinePoint pointOf(const QJsonValue& value) {
    const QJsonObject point = value.toObject();
    LinePoint result;
    // Only x and y are read from a received point, so the pressure is fixed at full. A missing
    // coordinate reads as 0.
    result.pressure = 1.0F;
    result.x = static_cast<float>(point.value("x").toDouble());
    result.y = static_cast<float>(point.value("y").toDouble());
    return result;
}

//! A new received entry: on the frame shown, not own, width and colour from the options.
void fillReceived(DisplayStoreEntryBase* entry, const std::string& key,
                  const QJsonObject& options) {
    // The sender's key becomes the store id. That is how a later message for the same drawing
    // finds this entry and changes it, not adding a second one.
    entry->id = key;
    entry->frameNumber = media()->GetCurrentFrame();
    entry->movieId = media()->currentMovieId;
    // False marks the drawing as someone else's. othersEntry tests this flag to decide whether a
    // received message may touch an entry.
    entry->toSave = false;
    // The width arrives as a fraction and is kept in thousandths, rounded to the nearest: 0.0048
    // becomes 5, where a plain cast would give 4. A missing width gives 0.
    entry->lineWidth = static_cast<int>(std::lround(options.value("width").toDouble() * 1000.0));
    hexToRGB(options.value("color").toString().toStdString(), entry->r, entry->g, entry->b);
    entry->UpdateTimeStamp();
}

// Makes the two-point shapes only. Null for "PENCIL", "TEXT" or an unknown type tells the caller
// to try its other branches. The caller owns the new object until the store accepts it.
DisplayStoreEntryQuad* newQuad(const QString& type) {
    if ("LINE" == type) {
        return new DisplayStoreEntryStraightLine;
    }
    if ("ARROW" == type) {
        return new DisplayStoreEntryArrow;
    }
    if ("ELLIPSE" == type) {
        return new DisplayStoreEntryEllipse;
    }
    if ("CROSS" == type) {
        return new DisplayStoreEntryCross;
    }
    if ("RECTANGLE" == type) {
        return new DisplayStoreEntrySquare;
    }
    return nullptr;
}

// The pairs of type name and class must match those in newQuad, because
// ProcessAggregatedDraftAnnotation relies on a true result before its static_cast. A new shape has
// to be added to both functions.
bool sameQuadClass(DisplayStoreEntryBase* entry, const QString& type) {
    if ("LINE" == type) {
        return dynamic_cast<DisplayStoreEntryStraightLine*>(entry);
    }
    if ("ARROW" == type) {
        return dynamic_cast<DisplayStoreEntryArrow*>(entry);
    }
    if ("ELLIPSE" == type) {
        return dynamic_cast<DisplayStoreEntryEllipse*>(entry);
    }
    if ("CROSS" == type) {
        return dynamic_cast<DisplayStoreEntryCross*>(entry);
    }
    return "RECTANGLE" == type && dynamic_cast<DisplayStoreEntrySquare*>(entry);
}

//! Refills a received stroke; an empty one leaves the store.
void refillStroke(DisplayStoreEntryLine* stroke, const QJsonArray& points) {
    // Each message carries the whole stroke, so the old points are replaced and not extended.
    stroke->points.clear();
    for (const QJsonValue& point : points) {
        stroke->points.push_back(pointOf(point));
        // The cached path was built from the points just discarded. A stroke that ends up empty
        // does not need this, as it is removed below.
        stroke->cachedPath = QPainterPath();
    }
    if (stroke->points.empty()) {
        // After this the caller must not use the stroke any more, since it has left the store.
        // onLaser returns on an empty point list for that reason.
        GetDisplayStore()->RemoveDisplayEntry(stroke->id);
    }
}

//! The entry under the key unless it is one of this user's own drawings, which others may not
//! change; `own` tells which.
DisplayStoreEntryBase* othersEntry(const std::string& key, bool& own) {
    DisplayStoreEntryBase* entry = GetDisplayStore()->GetDisplayEntry(key);
    // Null alone would be ambiguous. With `own` false and null the key is free and the caller may
    // create an entry; with `own` true the message has to be ignored.
    own = entry && entry->toSave;
    return own ? nullptr : entry;
}

//! The longest time a received "targetTime" may name on the current item (its sub-clip
//! start included), or, when the item is not known (a change of item comes with it, or its
//! length is not read yet), a bound whose frames still fit.
double targetTimeBound(bool sameItem) {
    // A million seconds at 1000 frames per second is 1,000,000,000 frames, which still fits a
    // 32-bit int with its limit of 2,147,483,647.
    constexpr double unknown = 1.0e6;
    MediaController* controller = media();
    if (!sameItem || MovieIndex_Invalid == controller->currentMovieId) {
        return unknown;
    }
    const bool loaded = controller->HasMedia();
    std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
    const Movie* movie = playlist()->GetMovie(controller->currentMovieId);
    // Once the media is open the player's own count and rate are used. Before that the values
    // stored on the movie have to do, and they may still be 0.
    const double frames =
        loaded ? controller->GetNumberOfFrames() : static_cast<double>(movie->totalNumberFrames);
    // An item of type 2 counts its frames in milliseconds, hence 1000 per second. GetFrameIndex
    // and frameOfTime follow the same rule.
    const double rate = 2 == movie->type ? 1000.0
                        : loaded         ? controller->GetTargetFramesPerSecond()
                                         : static_cast<double>(movie->fps);
    // The negated comparisons also catch NaN, for which a plain "<= 0" would be false. An unread
    // length or rate of 0 falls back to the wide bound and so does not hold every time to the
    // start.
    if (!(frames > 0.0) || !(rate > 0.0) || !std::isfinite(frames / rate)) {
        return unknown;
    }
    // Received times count from the start of the full clip, and -1 means there is no sub-clip.
    // With a start of 5000 ms and 240 frames at 24 per second, the bound is 5 + 10 = 15 s.
    const double start = -1 != movie->mireloSubClipStartMilliSeconds
                             ? movie->mireloSubClipStartMilliSeconds / 1000.0
                             : 0.0;
    return std::min(unknown, start + frames / rate);
}

//! A number from 0 to 1 where one is given (a missing one reads as 0, as before).
bool unitOrAbsent(const QJsonValue& value) {
    if (absent(value)) {
        return true;
    }
    return value.isDouble() && value.toDouble() >= 0.0 && value.toDouble() <= 1.0;
}

//! Checks the atoms' values before any is applied: the reason the message is dropped, or null
//! when it may be applied. A "targetTime" past the item's end is held to it.
const char* checkReceivedValues(QJsonArray& data, bool sameItem) {
    constexpr double maxRate = 64.0;
    // Only "targetTime" is corrected in place; the other checked atoms make the whole message
    // fail. Names not listed here pass unchecked, so a new atom with a limited range needs its own
    // branch.
    for (qsizetype i = 0; i < data.size(); ++i) {
        QJsonObject atom = data[i].toObject();
        const QString name = atom.value("atom").toString();
        const QJsonValue value = atom.value("value");
        if ("playbackRate" == name) {
            // A missing value is not a number either, so a "playbackRate" without one drops the
            // message. Zero passes here and is ignored later by onPlaybackRate.
            if (!value.isDouble() || !std::isfinite(value.toDouble()) ||
                std::fabs(value.toDouble()) > maxRate) {
                return "playbackRate not a number from -64 to 64";
            }
        } else if ("targetTime" == name && !absent(value)) {
            if (!value.isDouble() || !std::isfinite(value.toDouble())) {
                return "targetTime not a finite number";
            }
            const double bound = targetTimeBound(sameItem);
            // With a bound of 15 s, a time of 20 is held to 15 and one of -2 to 0. The bound is
            // inclusive.
            const double held = std::clamp(value.toDouble(), 0.0, bound);
            if (held != value.toDouble()) {
                atom.insert("value", held);
                // `atom` is a copy of the array's element, so the corrected object has to be put
                // back for the later steps to see it.
                data.replace(i, atom);
            }
        } else if ("overlayOpacity" == name) {
            // The value must be present here, unlike the parts of a wipe: unitOrAbsent alone would
            // accept a missing one.
            if (!value.isDouble() || !unitOrAbsent(value)) {
                return "overlayOpacity not a number from 0 to 1";
            }
        } else if ("wipe" == name) {
            const QJsonObject wipe = value.toObject();
            const QJsonValue angle = wipe.value("angle");
            // The wipe itself must be an object, but its centre and angle may each be missing. The
            // angle has no range, since it is only converted later.
            if (!value.isObject() || !unitOrAbsent(wipe.value("x")) ||
                !unitOrAbsent(wipe.value("y")) ||
                (!absent(angle) && (!angle.isDouble() || !std::isfinite(angle.toDouble())))) {
                return "wipe centre not within 0 to 1, or its angle not a number";
            }
        }
    }
    return nullptr;
}

} // namespace

void Reviziz::OnDataCallback(char* text) {
    // Set before anything is parsed, so that even an empty or malformed text proves the connection
    // alive to the silence check in Tick.
    lastReceiveTime = now();
    if (!text) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    if (!document.isObject()) {
        return;
    }
    const QJsonObject message = document.object();
    const QString command = message.value("command").toString();
    // Modes are handled before the inSync test because the participant list is kept for present
    // users too. Such a message then ends at one of the returns below, as it is neither "SYNC" nor
    // "BOOTSTRAP".
    if ("SET_MODE" == command) {
        onSetMode(message);
    }
    if (!inSync) {
        return;
    }
    const bool bootstrap = "BOOTSTRAP" == command;
    // A "BOOTSTRAP" without data is a request for the shared state, while one with data is an
    // answer to be applied like a "SYNC".
    if (bootstrap && !message.contains("data")) {
        SendBootStrap();
        return;
    }
    if (!bootstrap && "SYNC" != command) {
        return;
    }
    const QJsonValue stamp = message.value("timestamp");
    if (stamp.isDouble() && std::floor(stamp.toDouble()) == stamp.toDouble()) {
        // A whole number outside int64 is no sequence number the server counts: the message
        // is dropped.
        if (!(stamp.toDouble() >= -0x1p63 && stamp.toDouble() < 0x1p63)) {
            return;
        }
        const auto value = static_cast<int64_t>(stamp.toDouble());
        if (-1 != value) {
            // The first test keeps the addition from overflowing at the largest int64. A gap is
            // only logged: after 7, a message stamped 9 is still applied and the count goes on
            // from 9.
            if (commandTimeStamp == std::numeric_limits<int64_t>::max() ||
                value != commandTimeStamp + 1) {
                qDebug("Missing Messages");
            }
            // Stored before the returns below, so that echoes and ignored state answers count in
            // the sequence as well. Otherwise the next message would look like a gap.
            commandTimeStamp = value;
        }
    }
    if (bootstrap && gaveBootstrap) {
        // A state answer after this client gave the state itself is older than what it shows:
        // its own answer relayed back (the server answers every asker, and this client asked
        // on joining), or another's to the same request. Applied, it would undo the changes
        // its user made since.
        return;
    }
    const QString commandId = message.value("command_id").toString();
    // A message with a command id is the echo of a command. Erasing the entry lets others' values
    // for that atom in again, and the content is not applied because this client already shows it.
    if (!commandId.isEmpty()) {
        unconfirmedAtoms.erase(commandId);
        return;
    }
    QJsonArray data = message.value("data").toArray();
    // Every peer value is checked before any is applied: one out of range drops the message.
    const bool sameItem = GetPlaylistItemId(data).isEmpty() && GetVersionId(data).isEmpty();
    if (const char* why = checkReceivedValues(data, sameItem)) {
        MainWindow::vlrLogMessage("Review-sync message \"" + command.toStdString() +
                                  "\" dropped: " + why);
        return;
    }
    // The item comes first, because loading it clears the pending lists. Drafts and selections
    // applied in the loop below are then queued for the new item and not wiped with the old one.
    ProcessChangeAssetOrVersionCommand(data);
    ProcessChangeCompareMode(data);
    for (const QJsonValue& element : data) {
        const QJsonObject atom = element.toObject();
        QString name = atom.value("atom").toString();
        // While an own change is on its way, a peer's value for the same atom is skipped, as it
        // would undo what the user just did. The two steps above get the same filter through
        // GetValueFromJson.
        if (!IsAtomUnConfirmed(name)) {
            applyAtom(atom, data, bootstrap);
        }
    }
}

// Names without a branch are ignored silently. "targetTime", "currentVersionId",
// "currentPlaylistItemId" and the compare item and its switch have none because OnDataCallback
// handles them before this loop.
void Reviziz::applyAtom(const QJsonObject& atom, const QJsonArray& data, bool bootstrap) {
    const QString name = atom.value("atom").toString();
    if ("shouldBePlaying" == name) {
        onShouldBePlaying(atom);
    } else if ("selectedSegmentIds" == name) {
        onSelectedSegmentIds(atom, data);
    } else if ("shouldLoop" == name) {
        onShouldLoop(atom);
    } else if ("playbackRate" == name) {
        onPlaybackRate(atom);
    } else if ("flip" == name || "flop" == name) {
        onFlip(atom, "flop" == name);
    } else if ("laserAnnotation" == name) {
        onLaser(atom);
    } else if ("aggregatedDraftAnnotation" == name) {
        onDraft(atom, data, bootstrap);
    } else if ("currentSegment" == name) {
        onCurrentSegment(atom, data, bootstrap);
    } else if ("compareMode" == name) {
        onCompareMode(atom);
    } else if ("overlayOpacity" == name) {
        onOverlayOpacity(atom);
    } else if ("wipe" == name) {
        onWipe(atom);
    }
}

bool Reviziz::IsAtomUnConfirmed(QString& name) {
    // The map is keyed by command id, so the name is searched for. If "id-4" and "id-5" both
    // changed the wipe, the atom stays blocked after the echo of "id-4" until that of "id-5"
    // arrives.
    return std::any_of(unconfirmedAtoms.begin(), unconfirmedAtoms.end(),
                       [&](const auto& entry) { return entry.second.name == name; });
}

std::pair<QJsonValue, QString> Reviziz::GetValueFromJson(QString const& name,
                                                         QJsonArray const& data) {
    // The copy is needed because IsAtomUnConfirmed takes a non-const reference.
    QString atomName = name;
    if (IsAtomUnConfirmed(atomName)) {
        return {QJsonValue(), QString()};
    }
    for (const QJsonValue& element : data) {
        const QJsonObject atom = element.toObject();
        if (atom.value("atom").toString() == name) {
            return {atom.value("value"), atom.value("action").toString()};
        }
    }
    return {QJsonValue(), QString()};
}

float Reviziz::messageTime(const QJsonArray& data) {
    const QJsonValue time = GetValueFromJson("targetTime", data).first;
    // A message without a time gives 0, so a draft or selection that has to wait is then matched
    // against the first frame.
    return absent(time) ? 0.0F : static_cast<float>(time.toDouble());
}

// Playback, item and version.

QString Reviziz::GetPlaylistItemId(QJsonArray const& data) {
    // An empty result means "no change of item", either because the message names none or because
    // it names the one shown. With nothing loaded, whatever id is named counts as a change.
    QString id = GetValueFromJson("currentPlaylistItemId", data).first.toString();
    if (id.isEmpty() || MovieIndex_Invalid == media()->currentMovieId) {
        return id;
    }
    std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
    QString assetId =
        QString::fromStdString(playlist()->GetMovie(media()->currentMovieId)->mireloAssetId);
    const MireloAsset& asset = MireloInstance()->getAssetForAssetId(assetId);
    // The message may name the item by its playlist entry or by its asset, so both are compared
    // before the item is taken for a new one.
    if (id == asset.playlistItemId || id == asset.id) {
        return QString();
    }
    return id;
}

QString Reviziz::GetVersionId(QJsonArray const& data) {
    QString id = GetValueFromJson("currentVersionId", data).first.toString();
    if (id.isEmpty() || MovieIndex_Invalid == media()->currentMovieId) {
        return id;
    }
    std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
    // Naming the version already shown gives an empty result, so a state answer for the same
    // version does not reload it.
    if (id.toStdString() == playlist()->GetMovie(media()->currentMovieId)->mireloVersionId) {
        return QString();
    }
    return id;
}

int Reviziz::GetFrameIndex(QJsonArray const& data) {
    const QJsonValue value = GetValueFromJson("targetTime", data).first;
    if (absent(value)) {
        // -1 stands for "no frame to go to". ProcessChangeAssetOrVersionCommand stops on it
        // without seeking.
        return -1;
    }
    double seconds = value.toDouble();
    MediaController* controller = media();
    if (MovieIndex_Invalid == controller->currentMovieId) {
        return -1;
    }
    const bool loaded = controller->HasMedia();
    std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
    Movie* movie = playlist()->GetMovie(controller->currentMovieId);
    if (loaded) {
        int frame = 0;
        if (2 == movie->type) {
            frame = static_cast<int>(seconds * 1000.0);
        } else {
            if (-1 != movie->mireloSubClipStartMilliSeconds) {
                // The player counts from the sub-clip's own start. With a start of 2000 ms, a
                // received 5 s becomes 3 s, which is frame 72 at 24 frames per second.
                seconds -= movie->mireloSubClipStartMilliSeconds / 1000.0;
            }
            frame =
                timeToFrame(seconds, static_cast<float>(controller->GetTargetFramesPerSecond()));
        }
        const int in = std::max(0, movie->GetInPoint());
        const int out =
            -1 == movie->GetOutPoint() ? controller->GetNumberOfFrames() : movie->GetOutPoint();
        // The frame is held within the in and out points: with 10 and 50 set, frame 72 becomes 50.
        // An unset out point of -1 is replaced by the number of frames, and a negative in point by
        // 0.
        return std::min(out, std::max(frame, in));
    }
    if (-1 != movie->mireloSubClipStartMilliSeconds) {
        seconds -= movie->mireloSubClipStartMilliSeconds / 1000.0;
    }
    // Despite its name the method stores state here: an item still loading is told where to start,
    // and to start paused. A "shouldBePlaying" in the same message is applied later and replaces
    // the speed.
    movie->pendingPlaySpeed = 0.0F;
    movie->pendingStartSeconds = static_cast<float>(seconds);
    // A rate of 0 means it is not known yet. The start in seconds has been stored above, so -1
    // loses nothing.
    return 0.0F != movie->fps ? timeToFrame(seconds, movie->fps) : -1;
}

void Reviziz::loadAsset(const QString& assetId, const QString& versionId, int frame,
                        const QJsonArray& data) {
    Mirelo* mirelo = MireloInstance();
    QString asset = assetId;
    QString version = versionId;
    // The frame doubles as the switch between the two uses: -1 loads another item, while 0 or more
    // loads another version of the shown one at that frame.
    const bool versionChange = frame >= 0;
    // What was waiting belongs to the previous item and would otherwise be drawn on the new one.
    pendingSegmentObjects.clear();
    pendingAnnotationObjects.clear();
    const QJsonValue time = GetValueFromJson("targetTime", data).first;
    // The time is kept until the media is there, when ReplayPendingAnnotationObject seeks to it.
    pendingTargetTime = absent(time) ? -9999.9 : time.toDouble();
    if (versionChange) {
        // Another version of the shown asset loads as the versions menu loads it: through the
        // service's add chain (the share's, in a share), its own files chosen once they are
        // listed. The shown version stays current until the new one replaces it, so the
        // version menu and the state answers to other reviewers go on meanwhile, and a version
        // that cannot load leaves the item as it was. It plays on as the review does.
        KeepPlayStateForVersionChange();
        mirelo->addAssetTokorvala(asset, version, -1, false, frame);
        return;
    }
    pendingPlaySpeed = -9999.9;
    if (!absent(GetValueFromJson("shouldBePlaying", data).first)) {
        // A state answer names the item beside its play state and rate (applied below, while
        // the item is still coming): the item starts as the review goes.
        pendingPlaySpeed = 0.0;
        pendingPlaybackRate = media()->playbackRate;
    }
    const int file = GetDefaultFileToAddFromAsset(mirelo->getAssetForAssetId(asset),
                                                  GetApplicationState()->mireloVersionType);
    playlist()->UnloadCurrentMovie();
    // An item of the session the player holds already is shown again, not added anew: an add
    // through the service would fetch it again and take the reviewer's other items away. A
    // version's proxy movie (named by its signed address) is no such item: it is added again.
    unsigned int held = MovieIndex_Invalid;
    if (!version.isEmpty()) {
        std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
        Movie* movie = playlist()->GetMovieForMireloVersionId(version.toStdString());
        // A held movie is reused only when it is of the same asset, its index is still valid and
        // its path is a plain file. A path containing "://" fails the test, and the version is
        // added again.
        if (movie && movie->mireloAssetId == asset.toStdString() &&
            playlist()->MovieIndexIsValid(movie->id) &&
            !QString::fromStdString(movie->filePath).contains("://")) {
            held = movie->id;
        }
    }
    if (MovieIndex_Invalid != held) {
        // The switch is made after the block above has released the playlist mutex, which is why
        // only the id is carried out of it and not the movie pointer.
        playlist()->ChangeToMovie(held);
        return;
    }
    mirelo->addAssetTokorvala(asset, version, file, false, frame);
}

void Reviziz::ProcessChangeAssetOrVersionCommand(QJsonArray const& data) {
    QString itemId = GetPlaylistItemId(data);
    QString versionId = GetVersionId(data);
    Mirelo* mirelo = MireloInstance();
    // The asset is found before anything is unloaded: an item the client does not know
    // leaves the viewer as it is.
    if (!itemId.isEmpty()) {
        // The id can name a playlist entry or an asset, as in GetPlaylistItemId, so the second
        // lookup is tried when the first finds nothing.
        MireloAsset asset = mirelo->getAssetForPlaylistVersion(itemId);
        if (asset.id.isEmpty()) {
            asset = mirelo->getAssetForAssetId(itemId);
        }
        if (asset.id.isEmpty()) {
            return;
        }
        // An item named without a version opens at its latest one.
        if (versionId.isEmpty()) {
            std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
            versionId =
                QString::fromStdString(playlist()
                                           ->GetMovieForMireloAssetId(asset.id.toStdString())
                                           ->getLatestMireloVersion());
        }
        loadAsset(asset.id, versionId, -1, data);
        return;
    }
    if (!versionId.isEmpty()) {
        QString assetId;
        // Where the shown version is; an item whose media is not there (still loading, or a
        // version that could not be read) keeps its frame, and the change is still one of
        // version.
        int frame = media()->GetCurrentFrame();
        {
            std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
            Movie* movie = playlist()->GetMovie(media()->currentMovieId);
            assetId = QString::fromStdString(movie->mireloAssetId);
            if (frame < 0) {
                // The frame must not be negative here, since loadAsset would take it for a change
                // of item, unload the shown movie and lose the place.
                frame = std::max(0, movie->GetLastDisplayedFrame());
            }
        }
        const MireloAsset asset = mirelo->getAssetForAssetId(assetId);
        if (asset.id.isEmpty()) {
            return;
        }
        loadAsset(asset.id, versionId, frame, data);
        return;
    }
    const int frame = GetFrameIndex(data);
    MediaController* controller = media();
    if (-1 == frame) {
        return;
    }
    if (!controller->HasMedia()) {
        // The item is still coming (an asset being added or downloaded): it opens at the frame.
        std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
        if (MovieIndex_Invalid != controller->currentMovieId &&
            playlist()->MovieIndexIsValid(controller->currentMovieId)) {
            playlist()->GetMovie(controller->currentMovieId)->SetLastDisplayedFrame(frame);
        }
        return;
    }
    // No seek is made when the frame is already shown. Otherwise the current play state is passed
    // along with the frame, so that a jump neither starts nor stops playback.
    if (frame != controller->GetCurrentFrame()) {
        controller->ApplyReceivedPlayState(controller->IsMediaPlaying() ? 1.0 : 0.0, frame);
    }
}

void Reviziz::onShouldBePlaying(const QJsonObject& atom) {
    // Only 1 or 0 is used here. The playback rate is kept apart and applied by the media
    // controller, so it must not be multiplied in.
    const double speed = atom.value("value").toBool() ? 1.0 : 0.0;
    MediaController* controller = media();
    if (-9999.9 != pendingPlaySpeed) {
        // Another version of the item is coming (a state answer names it beside its play
        // state): it starts so, whatever the version still shown does meanwhile.
        pendingPlaySpeed = speed;
    }
    if (controller->HasMedia()) {
        std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
        // The current frame is passed, so only the play state changes. A time in the same message
        // was already applied by ProcessChangeAssetOrVersionCommand.
        controller->ApplyReceivedPlayState(speed, controller->GetCurrentFrame());
        return;
    }
    if (MovieIndex_Invalid == controller->currentMovieId) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
    // Without media the speed waits on the movie. This comes after GetFrameIndex has put 0 there
    // for a message that also holds a time, so the received state wins.
    playlist()->GetMovie(controller->currentMovieId)->pendingPlaySpeed = static_cast<float>(speed);
}

void Reviziz::onPlaybackRate(const QJsonObject& atom) {
    const auto rate = static_cast<float>(atom.value("value").toDouble());
    // The rate is used as a divisor below and in ReplayPendingAnnotationObject, so 0 must not be
    // stored. Testing after the cast also catches a tiny value such as 1e-60, which becomes 0 as a
    // float.
    if (0.0F == rate || !std::isfinite(rate)) {
        return;
    }
    MediaController* controller = media();
    const float previous = controller->playbackRate;
    controller->playbackRate = rate;
    // Kept as well for a version that is still loading, which takes this rate when it replaces the
    // shown one.
    pendingPlaybackRate = rate;
    if (controller->HasMedia() && controller->IsMediaPlaying()) {
        // The back end runs at speed times the rate in force before: the speed itself is that
        // divided by the old rate, so the new rate is not applied on top of the old one.
        const double speed =
            0.0F != previous ? controller->GetPlaySpeed() / previous : controller->GetPlaySpeed();
        controller->ApplyReceivedPlayState(speed, controller->GetCurrentFrame());
    }
}

void Reviziz::onShouldLoop(const QJsonObject& atom) {
    const bool loop = atom.value("value").toBool();
    ApplicationState* state = GetApplicationState();
    state->loop = loop;
    // The message knows only loop or no loop, so ping-pong is switched off in both cases and the
    // two modes cannot be on together.
    state->pingPong = false;
    media()->SetLoopModeEnabled(loop);
    if (MainWindow* window = getMainWindow()) {
        window->UpdateLoopPingPongIcon();
    }
}

void Reviziz::onFlip(const QJsonObject& atom, bool flop) {
    const bool value = atom.value("value").toBool();
    MediaController* controller = media();
    // With no current item there is no movie to flip, but the redraw below still takes place.
    if (MovieIndex_Invalid != controller->currentMovieId) {
        std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
        Movie* movie = playlist()->GetMovie(controller->currentMovieId);
        (flop ? movie->flopped : movie->flipped) = value;
    }
    DisplayStore* store = GetDisplayStore();
    store->changed = true;
    store->ClearAllActiveEntries();
    if (ViewController* viewer = ViewController::instance.get()) {
        viewer->DisplayLinkStart();
    }
}

// Compare.

void Reviziz::ProcessChangeCompareMode(QJsonArray const& data) {
    const QJsonValue item = GetValueFromJson("compareItemId", data).first;
    const QJsonValue active = GetValueFromJson("compareActive", data).first;
    CompareController* compare = GetCompareController();
    if (!absent(item)) {
        const QString versionId = item.toString();
        unsigned int id = MovieIndex_Invalid;
        {
            std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
            id = playlist()->GetMovieForMireloVersionId(versionId.toStdString())->id;
        }
        // The version to compare with is not in the playlist yet. Its id and the wanted switch
        // state wait for ReplayPendingCompareItem, and the return keeps compare from being
        // switched now, before its second item is there.
        if (MovieIndex_Invalid == id) {
            pendingCompareItemId = versionId;
            if (!absent(active)) {
                pendingCompareActive = active.toBool();
            }
            return;
        }
        // An earlier version still waiting is forgotten. Otherwise its late arrival would replace
        // the one chosen here.
        pendingCompareActive = false;
        pendingCompareItemId.clear();
        CompareDialog::setupBMedia(id);
    }
    // Reached for a message that only switches compare, or one whose item is already there. The
    // other options are passed back unchanged.
    if (!absent(active)) {
        compare->SetCompareOptions(active.toBool(), compare->applyAColourToB->get(),
                                   compare->compareOptions->get());
    }
}

void Reviziz::ReplayPendingCompareItem() {
    if (pendingCompareItemId.isEmpty()) {
        return;
    }
    unsigned int id = MovieIndex_Invalid;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
        id = playlist()->GetMovieForMireloVersionId(pendingCompareItemId.toStdString())->id;
    }
    // Still not there, so the request stays pending and a later call tries again.
    if (MovieIndex_Invalid == id) {
        return;
    }
    CompareController* compare = GetCompareController();
    compare->SetCompareOptions(pendingCompareActive, compare->applyAColourToB->get(),
                               compare->compareOptions->get());
    CompareDialog::setupBMedia(id);
    pendingCompareActive = false;
    pendingCompareItemId.clear();
}

void Reviziz::onCompareMode(const QJsonObject& atom) {
    const QString mode = atom.value("value").toString();
    changeCompareOptions([&](vl::timeline::CompareOptions& options) {
        // A mode text not listed here matches no branch and leaves the current mode as it is.
        if ("overlay" == mode) {
            options.mode = vl::timeline::CompareMode::Overlay;
        } else if ("wipe" == mode) {
            options.mode = vl::timeline::CompareMode::Wipe;
        } else if ("sideBySide" == mode) {
            options.mode = vl::timeline::CompareMode::Horizontal;
        }
    });
}

void Reviziz::onOverlayOpacity(const QJsonObject& atom) {
    const auto amount = static_cast<float>(atom.value("value").toDouble());
    changeCompareOptions([&](vl::timeline::CompareOptions& options) { options.overlay = amount; });
}

void Reviziz::onWipe(const QJsonObject& atom) {
    const QJsonObject value = atom.value("value").toObject();
    const double angle = value.value("angle").toDouble();
    const bool loaded = media()->HasMedia();
    double rotation = 0.0;
    bool turn = false;
    // The conversion depends on the image's width and height, so it needs loaded media and can
    // still come out non-finite.
    if (loaded) {
        rotation = webAngleToPlayerAngle(angle);
        turn = std::isfinite(rotation);
    }
    // The centre is set at once in either case. Only the rotation waits, in its received form,
    // until ReplayPendingAnnotationObject can convert it.
    if (!turn) {
        pendingWipeAngle = angle;
    }
    changeCompareOptions([&](vl::timeline::CompareOptions& options) {
        options.wipeCenter.x = static_cast<float>(value.value("x").toDouble());
        options.wipeCenter.y = static_cast<float>(value.value("y").toDouble());
        if (turn) {
            options.wipeRotation = static_cast<float>(rotation);
        }
    });
}

// Selected comments.

void Reviziz::onSelectedSegmentIds(const QJsonObject& atom, const QJsonArray& data) {
    QJsonArray list = atom.value("value").toArray();
    if (media()->HasMedia()) {
        ProcessSegment(list);
    } else {
        // The message's time is stored with the selection, because on replay it is shown only if
        // the player stands on that frame.
        AddPendingSegmentObject(list, messageTime(data));
    }
    refreshDrawings();
}

void Reviziz::ProcessSegment(QJsonArray& segmentIds) {
    std::vector<QString>* highlighted = reviewsync::highlightedNotes();
    if (highlighted) {
        // The received list is the whole selection, so the old highlights go first. An empty list
        // therefore clears the selection.
        highlighted->clear();
    }
    // A preference of 1 sends the highlights to the notes window; other values send them to the
    // sidebar, if there is one.
    const bool inWindow = 1 == GetApplicationState()->preferredNoteUI;
    MainWindow* window = getMainWindow();
    DisplayStore* store = GetDisplayStore();
    for (const QJsonValue& element : segmentIds) {
        const QString segmentId = element.toString();
        DisplayStoreEntryNote* note = reviewsync::noteForSegment(segmentId);
        if (!note) {
            continue;
        }
        QString noteId = note->id;
        if (inWindow) {
            getNotesWindow()->AddActiveHighlightNote(noteId);
        } else if (window && window->getSidebar()) {
            window->getSidebar()->AddActiveHighlightNote(noteId);
        }
        // With visibility 2 the note is highlighted, but its drawings are not added.
        if (2 == note->drawingsVisibility) {
            continue;
        }
        // The comment's drawings are shown once: those of an earlier selection go first.
        const std::string link = segmentId.toStdString();
        // The ids are collected first and removed afterwards, so the store is not changed while
        // its entries are being walked. The user's own drawings are left out by the toSave test.
        std::vector<std::string> earlier;
        for (DisplayStoreEntryBase* entry : store->Annotations()) {
            if (!entry->toSave && entry->mireloSegmentId == link) {
                earlier.push_back(entry->id);
            }
        }
        for (const std::string& id : earlier) {
            store->RemoveDisplayEntry(id);
        }
        for (const QJsonValue& drawingValue : note->annotations) {
            QJsonObject drawing = drawingValue.toObject();
            const QString type = drawing.value("type").toString();
            // newQuad returns null for "PENCIL" and "TEXT", which are made below. If the pointer
            // is still null after that, the type is unknown and the drawing is skipped.
            DisplayStoreEntryBase* entry = newQuad(type);
            if ("PENCIL" == type) {
                entry = new DisplayStoreEntryLine(0);
            } else if ("TEXT" == type) {
                entry = new DisplayStoreEntryScreenNote;
            }
            if (!entry) {
                continue;
            }
            entry->setMireloJsonObject(drawing, static_cast<int>(note->movieId), note->frameNumber,
                                       note->frameDuration);
            // The store finds and removes entries by id, so a drawing that came without one gets a
            // random id.
            if (entry->id.empty()) {
                entry->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
            }
            entry->toSave = false;
            // The link ties the drawing to its comment. The search above uses it to remove this
            // copy when the comment is selected again.
            entry->mireloSegmentId = link;
            store->showAll = false;
            if (!store->AddDisplayEntry(entry, true)) {
                // The store takes over the entry only when it accepts it, so a refused one is
                // freed here.
                delete entry;
            }
        }
    }
}

void Reviziz::AddPendingSegmentObject(QJsonArray& segmentIds, float time) {
    dropOldest(pendingSegmentObjects);
    pendingSegmentObjects.push_back({segmentIds, time});
}

void Reviziz::ReplayPendingSegmentObject() {
    std::vector<PendingSegmentObject> held;
    // The member list is emptied before the walk, so a selection queued meanwhile is neither lost
    // nor visited now. Those that do not match the current frame are dropped for good.
    held.swap(pendingSegmentObjects);
    MediaController* controller = media();
    const float fps = controller->CurrentItemFrameRate();
    for (PendingSegmentObject& selection : held) {
        // A selection stored at 2 s on an item of 24 frames per second is shown only if frame 48
        // is the current one.
        if (timeToFrame(selection.time, fps) == controller->GetCurrentFrame()) {
            ProcessSegment(selection.segmentIds);
        }
    }
}

void Reviziz::onCurrentSegment(const QJsonObject& atom, const QJsonArray& data, bool bootstrap) {
    QJsonObject range;
    // A "SYNC" carries the range directly as the value under the key "range". A state answer nests
    // it in one object, beside the drawings.
    if (!bootstrap) {
        if ("range" == atom.value("key").toString()) {
            range = atom.value("value").toObject();
        }
    } else {
        const QJsonObject value = atom.value("value").toObject();
        range = value.value("range").toObject();
        if (value.contains("annotation")) {
            const QJsonObject drawings = value.value("annotation").toObject();
            const float time = messageTime(data);
            // Each member's name is the drawing's key, and its value is the shape. They go through
            // the same path as live drafts, so they wait too if no media is loaded.
            for (auto it = drawings.begin(); it != drawings.end(); ++it) {
                QJsonObject shape = it.value().toObject();
                std::string key = it.key().toStdString();
                ProcessAggregatedDraftAnnotation(shape, key, time);
            }
        }
    }
    const auto start = static_cast<float>(range.value("start").toDouble());
    const auto end = static_cast<float>(range.value("end").toDouble());
    MediaController* controller = media();
    // An empty range or one without length means that no in and out points are set. Missing ends
    // both read as 0 and so come here as well.
    if (range.isEmpty() || start == end) {
        controller->ClearInOutPoints();
        return;
    }
    if (controller->HasMedia()) {
        const auto rate = static_cast<float>(controller->GetTargetFramesPerSecond());
        // A range from 1 to 2 s at 24 frames per second becomes the frames 24 and 48.
        controller->SetInOutPoint(timeToFrame(start, rate), timeToFrame(end, rate));
        return;
    }
    if (MovieIndex_Invalid == controller->currentMovieId) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
    Movie* movie = playlist()->GetMovie(controller->currentMovieId);
    // Without media the range is left on the movie in seconds, as received, and no frame rate is
    // needed yet.
    movie->pendingInSeconds = start;
    movie->pendingOutSeconds = end;
}

// Drafts and laser strokes.

void Reviziz::refreshDrawings() {
    DisplayStore* store = GetDisplayStore();
    store->changed = true;
    store->ClearAllActiveEntries();
    // There may be no viewer yet. The store is marked as changed all the same.
    if (ViewController* viewer = ViewController::instance.get()) {
        viewer->DisplayLinkStart();
    }
}

void Reviziz::onDraft(const QJsonObject& atom, const QJsonArray& data, bool bootstrap) {
    std::string key = atom.value("key").toString().toStdString();
    // A draft without a value is a withdrawal. It removes the entry only if it belongs to someone
    // else, so a peer cannot delete this user's drawing.
    if (!atom.contains("value")) {
        bool own = false;
        if (!key.empty() && othersEntry(key, own)) {
            GetDisplayStore()->RemoveDisplayEntry(key);
        }
        return;
    }
    const float time = messageTime(data);
    const QJsonObject value = atom.value("value").toObject();
    // A "SYNC" holds one shape under the atom's own key, while a state answer holds an object of
    // many shapes, each under its key.
    if (!bootstrap) {
        QJsonObject shape = value;
        ProcessAggregatedDraftAnnotation(shape, key, time);
        return;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        QJsonObject shape = it.value().toObject();
        std::string member = it.key().toStdString();
        ProcessAggregatedDraftAnnotation(shape, member, time);
    }
}

void Reviziz::ProcessAggregatedDraftAnnotation(QJsonObject& shape, std::string& key, float time) {
    const QString type = shape.value("type").toString();
    if (type.isEmpty()) {
        return;
    }
    // A shape without media to draw on is queued. ReplayPendingAnnotationObject passes it through
    // this method again once the media is there.
    if (!media()->HasMedia()) {
        AddPendingAnnotationObject(shape, key, time);
        return;
    }
    const QJsonArray points = shape.value("points").toArray();
    const QJsonObject options = shape.value("options").toObject();
    DisplayStore* store = GetDisplayStore();
    bool own = false;
    DisplayStoreEntryBase* existing = othersEntry(key, own);
    if (own) {
        // Nobody else rewrites this user's drawings.
        return;
    }
    // The object is made first because newQuad is also the test for a two-point type. When the key
    // already exists it is not needed and is deleted again.
    if (DisplayStoreEntryQuad* made = newQuad(type)) {
        DisplayStoreEntryQuad* quad = nullptr;
        if (existing && sameQuadClass(existing, type)) {
            delete made;
            quad = static_cast<DisplayStoreEntryQuad*>(existing);
            if (options.contains("color")) {
                hexToRGB(options.value("color").toString().toStdString(), quad->r, quad->g,
                         quad->b);
            }
        } else if (existing) {
            delete made;
            return;
        } else {
            // The current frame and item are stamped on the entry here, which is why replayed
            // drafts are first matched to the frame shown.
            fillReceived(made, key, options);
            if (!store->AddDisplayEntry(made, true)) {
                delete made;
                return;
            }
            quad = made;
        }
        bool first = true;
        for (const QJsonValue& value : points) {
            LinePoint point = pointOf(value);
            // The first point sets one end and each later one overwrites the other end. Points A,
            // B and C give a shape from A to C, and a single point moves only the first end.
            first ? quad->setP1(point) : quad->setP2(point);
            first = false;
        }
        quad->cachedPath = QPainterPath();
        refreshDrawings();
        return;
    }
    if ("TEXT" == type) {
        auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(existing);
        // A cast of null is null too, so `existing` is needed to tell a new key from one that
        // holds a drawing of another kind.
        if (existing && !note) {
            return;
        }
        if (!note) {
            note = new DisplayStoreEntryScreenNote;
            fillReceived(note, key, options);
            // The text is set before the entry is added, so the store already gets a filled note.
            // SetNote below runs for new and existing notes alike.
            note->text = options.value("text").toString();
            if (!store->AddDisplayEntry(note, true)) {
                delete note;
                return;
            }
        }
        // An update of the text alone may come without points, and the note then keeps its place.
        if (!points.isEmpty()) {
            note->anchor = pointOf(points.first());
        }
        QString text = options.value("text").toString();
        note->SetNote(text);
        note->cachedPath = QPainterPath();
        refreshDrawings();
        return;
    }
    if ("PENCIL" == type) {
        auto* stroke = dynamic_cast<DisplayStoreEntryLine*>(existing);
        // The cast is not enough on its own, since a laser stroke is also handled as a
        // DisplayStoreEntryLine. Kind 0 is the one this branch creates.
        if (existing && (!stroke || 0 != stroke->kind)) {
            // The key names something that is not a pen stroke: left alone.
            return;
        }
        if (!stroke) {
            stroke = new DisplayStoreEntryLine(0);
            fillReceived(stroke, key, options);
            if (!store->AddDisplayEntry(stroke, true)) {
                delete stroke;
                return;
            }
        }
        refillStroke(stroke, points);
        refreshDrawings();
    }
}

void Reviziz::onLaser(const QJsonObject& atom) {
    std::string key = atom.value("key").toString().toStdString();
    const QJsonObject value = atom.value("value").toObject();
    // A laser needs a key, as the later points of the same stroke find it by that. Unlike a draft
    // it is not queued when no media is loaded.
    if ("LASER" != value.value("type").toString() || key.empty()) {
        return;
    }
    bool own = false;
    DisplayStoreEntryBase* existing = othersEntry(key, own);
    if (own) {
        return;
    }
    auto* laser = dynamic_cast<DisplayStoreEntryLaser*>(existing);
    if (existing && !laser) {
        return;
    }
    if (!laser) {
        laser = new DisplayStoreEntryLaser;
        fillReceived(laser, key, value.value("options").toObject());
        if (!GetDisplayStore()->AddDisplayEntry(laser, true)) {
            delete laser;
            return;
        }
    }
    const QJsonArray points = value.value("points").toArray();
    refillStroke(laser, points);
    // refillStroke has just taken the empty stroke out of the store, so `laser` must not be
    // touched after this point.
    if (points.isEmpty()) {
        refreshDrawings();
        return;
    }
    // The stroke is ended only after its last points are in, since the closing message may bring
    // some.
    if (value.value("finished").toBool()) {
        laser->EndLaser();
    }
    refreshDrawings();
}

void Reviziz::AddPendingAnnotationObject(QJsonObject& shape, std::string key, float time) {
    dropOldest(pendingAnnotationObjects);
    pendingAnnotationObjects.push_back({std::move(key), shape, time});
}

int Reviziz::frameOfTime(double seconds, bool itemRate) {
    MediaController* controller = media();
    std::lock_guard<std::recursive_mutex> lock(playlist()->GetMutex());
    Movie* movie = playlist()->GetMovie(controller->currentMovieId);
    // For type 2 the frame is the millisecond, so 2.5 s gives 2500 and no rate is used. The method
    // reads the current movie without a check, so there must be one.
    if (2 == movie->type) {
        return static_cast<int>(seconds * 1000.0);
    }
    const float rate = itemRate ? controller->CurrentItemFrameRate()
                                : static_cast<float>(controller->GetTargetFramesPerSecond());
    return timeToFrame(seconds, rate);
}

void Reviziz::ReplayPendingAnnotationObject() {
    MediaController* controller = media();
    // The play state comes before the drafts: it moves the player to the waiting frame, and the
    // drafts below are compared with the frame shown then.
    if (-9999.9 != pendingTargetTime || -9999.9 != pendingPlaySpeed) {
        const int frame = -9999.9 != pendingTargetTime ? frameOfTime(pendingTargetTime, false)
                                                       : controller->GetCurrentFrame();
        // The back end's speed already carries the rate, which SetPlayState applies again.
        const float rate = controller->playbackRate;
        // The speed is worked out with the old rate, before the new one is stored. At rate 2 and a
        // back end speed of 2, the speed is 1.
        double speed =
            0.0F != rate ? controller->GetPlaySpeed() / rate : controller->GetPlaySpeed();
        if (-9999.9 != pendingPlaySpeed) {
            // Another version of the item: it goes on as the review went on with the one before.
            controller->playbackRate = pendingPlaybackRate;
            speed = pendingPlaySpeed;
        }
        controller->ApplyReceivedPlayState(speed, frame);
        // Both marks are cleared after use, so that a later call does not seek or change the play
        // state again.
        pendingTargetTime = -9999.9;
        pendingPlaySpeed = -9999.9;
    }
    std::vector<PendingAnnotationObject> held;
    // ProcessAggregatedDraftAnnotation can append to the member list, so the walk runs over a list
    // taken out of it. Drafts for another frame are dropped.
    held.swap(pendingAnnotationObjects);
    for (PendingAnnotationObject& draft : held) {
        if (frameOfTime(draft.time, true) == controller->GetCurrentFrame()) {
            // The time argument matters only when a draft is queued for missing media, so its
            // value plays no part while the media is loaded.
            ProcessAggregatedDraftAnnotation(draft.value, draft.key, -999999.0F);
        }
    }
    if (-9999.9 != pendingWipeAngle) {
        const double rotation = webAngleToPlayerAngle(pendingWipeAngle);
        // An angle that cannot be converted yet stays pending for the next call.
        if (std::isfinite(rotation)) {
            changeCompareOptions([&](vl::timeline::CompareOptions& options) {
                options.wipeRotation = static_cast<float>(rotation);
            });
            pendingWipeAngle = -9999.9;
        }
    }
}
