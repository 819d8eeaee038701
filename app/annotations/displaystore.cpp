/*
 * Owns the drawings (`entries`), frame notes and frame markers of the movies and answers which
 * frames and movies carry them. `activeEntries` and `deferredTextAnnotations` only borrow pointers
 * from `entries`, so an entry that goes has to leave all three lists. Methods that hold the mutex
 * call others that take it again, so it has to be recursive; Lock() and UnLock() let a caller hold
 * it over several calls. AddDisplayEntry(), RemoveDisplayEntry() and Clear() end in
 * DisplayStoreChange(), while AddNote() and RemoveNote() announce nothing. The constructor
 * registers the store's queries as service hooks, and the destructor takes them back.
 */
#include "app/annotations/displaystore.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <set>

DisplayStore* DisplayStore::instance = nullptr;

namespace {

// std::unique drops equal neighbours only, so the sort has to come first: 7, 3, 7 becomes 3, 7, 7
// and then 3, 7.
void sortUnique(std::vector<int>& frames) {
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
}

//! A note holds the drawings of its frame from its posting on (the drafts it took, or a
//! comment's drawings); the store shows them only while its cell has put them on the frame.
bool holdsDrawings(const DisplayStoreEntryNote* note) {
    return note->frameNumber != -1 && !note->annotations.isEmpty();
}

// The answer is copied to a local while the playlist is locked, so the member list is not read
// after UnLock(). The callers in this file already hold the store's mutex, which fixes the lock
// order: store first, then playlist.
bool isSequence(unsigned int movieId) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool sequence = !playlist->GetMovie(movieId)->sequenceMembers.empty();
    playlist->UnLock();
    return sequence;
}

} // namespace

//! The notes PDF of the core reads the store's frames and notes.
DisplayStore::DisplayStore() {
    // The lambdas capture `this`, so the hooks are good only as long as this store lives. A second
    // store would replace the hooks of the first.
    ServiceHooks& hooks = GetServiceHooks();
    hooks.notatedFrames = [this](unsigned int id) { return GetNotatedFrames(id); };
    hooks.annotatedFrames = [this](unsigned int id, bool frameNotes, bool assetComments) {
        return GetAnnotatedFramesOnMovie(id, frameNotes, assetComments);
    };
    // nullopt means that the frame has no note at all; a note without text gives an empty string,
    // so the two cases stay apart.
    hooks.frameNote = [this](unsigned int id, int frame) -> std::optional<QString> {
        if (DisplayStoreEntryNote* note = GetNote(id, frame)) {
            return note->text;
        }
        return std::nullopt;
    };
    hooks.mireloNotes = [this](unsigned int id, int frame) {
        QStringList texts;
        for (DisplayStoreEntryNote* note : GetMireloNotes(id, frame)) {
            texts.append(note->text);
        }
        return texts;
    };
    // These two come as a pair and hold the store over several hook calls. The other hooks lock
    // again on the same thread, which the recursive mutex allows.
    hooks.lockAnnotationStore = [this] { Lock(); };
    hooks.unlockAnnotationStore = [this] { UnLock(); };
}

DisplayStore::~DisplayStore() {
    // The hooks go first because they call into this object: no query may arrive through them once
    // the lists are being deleted.
    ServiceHooks& hooks = GetServiceHooks();
    hooks.notatedFrames = nullptr;
    hooks.annotatedFrames = nullptr;
    hooks.frameNote = nullptr;
    hooks.mireloNotes = nullptr;
    hooks.lockAnnotationStore = nullptr;
    hooks.unlockAnnotationStore = nullptr;
    for (DisplayStoreEntryBase* entry : entries) {
        delete entry;
    }
    GetUndoRedoManager()->clear();
    entries.clear();
    qDebug() << "Killing DisplayStore with lockcount " << lockCount;
    // Notes and markers are owned as well: they go with the store.
    for (DisplayStoreEntryNote* note : notes) {
        delete note;
    }
    for (DisplayStoreEntryMarkers* marker : markers) {
        delete marker;
    }
}

// `lockCount` changes only while the mutex is held, hence after lock() here and before unlock() in
// UnLock(). It counts nested Lock() calls but not the QMutexLocker scopes, so it shows whether the
// explicit pairs balance; the destructor logs it.
void DisplayStore::Lock() {
    mutex.lock();
    ++lockCount;
}

void DisplayStore::UnLock() {
    --lockCount;
    mutex.unlock();
}

std::size_t DisplayStore::EntryCount() {
    QMutexLocker locker(&mutex);
    return entries.size() + activeEntries.size() + notes.size();
}

// Entries

bool DisplayStore::AddDisplayEntry(DisplayStoreEntryBase* entry, bool makeActive) {
    if (!entry) {
        return false;
    }
    {
        // The inner scope gives up this lock before DisplayStoreChange() runs, so the inspector's
        // update is not held under it, unless the caller has the store locked as well.
        QMutexLocker locker(&mutex);
        for (DisplayStoreEntryBase* held : entries) {
            // Adding the same object again counts as success and changes nothing; `makeActive` is
            // then not acted on. A different object with an id already held is deleted below, so
            // after a false the caller must not touch its pointer.
            if (held == entry) {
                return true;
            }
            if (held->id == entry->id) {
                // The store owns what it is given: a refused entry is not left to leak.
                delete entry;
                return false;
            }
        }
        entries.push_back(entry);
        if (makeActive) {
            SetActiveEntry(entry);
        }
    }
    DisplayStoreChange();
    return true;
}

// The caller holds the mutex and passes a valid index. The borrowed pointers are removed before
// the delete, so neither side list is left with a dead one. Later entries slide down by one, so a
// loop over `entries` has to look at the same index again after this call.
void DisplayStore::deleteEntryAt(size_t index) {
    DisplayStoreEntryBase* entry = entries[index];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    activeEntries.erase(std::remove(activeEntries.begin(), activeEntries.end(), entry),
                        activeEntries.end());
    deferredTextAnnotations.erase(
        std::remove(deferredTextAnnotations.begin(), deferredTextAnnotations.end(), entry),
        deferredTextAnnotations.end());
    delete entry;
}

void DisplayStore::RemoveDisplayEntry(std::string id) {
    {
        QMutexLocker locker(&mutex);
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](DisplayStoreEntryBase* e) { return e->id == id; });
        // An unknown id ends here, without setting `changed` and without an inspector update. When
        // an entry is removed, the whole active list is emptied, not only the place of that entry.
        if (it == entries.end()) {
            return;
        }
        deleteEntryAt(static_cast<size_t>(it - entries.begin()));
        changed = true;
        activeEntries.clear();
    }
    DisplayStoreChange();
}

bool DisplayStore::DisplayStoreEntryExists(std::string id) {
    return GetDisplayEntry(id) != nullptr;
}

// The entry stays the store's. The lock ends with this call, so a caller that works on the result
// while other threads may remove entries keeps Lock() around both the lookup and the use.
DisplayStoreEntryBase* DisplayStore::GetDisplayEntry(std::string id) {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryBase* entry : entries) {
        if (entry->id == id) {
            return entry;
        }
    }
    return nullptr;
}

// The list is a copy, but the entries in it are still the store's. No lock is taken here; a caller
// that shares the store with other threads holds Lock() while it copies and uses the list.
std::vector<DisplayStoreEntryBase*> DisplayStore::Annotations() {
    return entries;
}

// Gives the newest time stamp among the movie's drawings, or 0 when it has none. Notes and markers
// do not count.
int64_t DisplayStore::GetMoviesLastModifiedTime(unsigned int movieId) {
    QMutexLocker locker(&mutex);
    int64_t last = 0;
    for (DisplayStoreEntryBase* entry : entries) {
        if (entry->movieId == movieId) {
            last = std::max(last, entry->timeStamp);
        }
    }
    return last;
}

void DisplayStore::ClearCachedPaths() {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryBase* entry : entries) {
        entry->cachedPath = QPainterPath();
    }
}

// The end of `entries` is the top, which is also where GetAnnotationAtPoint() starts. The rotation
// moves one entry and keeps the order of the rest: raising B in A, B, C, D gives A, C, D, B. An
// unknown id changes nothing.
void DisplayStore::RaiseAnnotationToTop(std::string& id) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](DisplayStoreEntryBase* e) { return e->id == id; });
    if (it != entries.end()) {
        std::rotate(it, it + 1, entries.end());
    }
}

// The mirror of raising: pushing C down in A, B, C, D gives C, A, B, D.
void DisplayStore::PushAnnotationToBottom(std::string& id) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](DisplayStoreEntryBase* e) { return e->id == id; });
    if (it != entries.end()) {
        std::rotate(entries.begin(), it, it + 1);
    }
}

namespace {

// The id is copied too, so while the source is in the store AddDisplayEntry() refuses its copy and
// deletes it. Points, text and the other fields of a single type are left to the caller.
void copyCommon(DisplayStoreEntryBase* from, DisplayStoreEntryBase* to) {
    to->id = from->id;
    to->frameNumber = from->frameNumber;
    to->frameDuration = from->frameDuration;
    to->movieId = from->movieId;
    to->timeStamp = from->timeStamp;
    to->xRotation = from->xRotation;
    to->yRotation = from->yRotation;
    to->fieldOfView = from->fieldOfView;
    to->lineWidth = from->lineWidth;
    to->r = from->r;
    to->g = from->g;
    to->b = from->b;
    to->layer = from->layer;
    to->boundingBox = from->boundingBox;
}

// `T` alone decides which type is made; `from` is seen only as a quad. The caller has to have
// found the real type by a cast first, or the copy would turn into another shape.
template <typename T>
DisplayStoreEntryBase* copyQuad(DisplayStoreEntryQuad* from) {
    auto* to = new T;
    copyCommon(from, to);
    to->p1 = from->p1;
    to->p2 = from->p2;
    return to;
}

} // namespace

// The caller owns the new object, which is not put into the store. The first cast that succeeds
// decides the type of the copy, so a type that derives from another one tested here has to be
// tested before it. Null comes back for a null entry and for a type that no cast matches.
DisplayStoreEntryBase* DisplayStore::CopyDisplayObject(DisplayStoreEntryBase* entry) {
    QMutexLocker locker(&mutex);
    if (!entry) {
        return nullptr;
    }
    if (auto* eraser = dynamic_cast<DisplayStoreEntryEraser*>(entry)) {
        auto* to = new DisplayStoreEntryEraser;
        copyCommon(eraser, to);
        to->kind = eraser->kind;
        to->points = eraser->points;
        return to;
    }
    if (auto* laser = dynamic_cast<DisplayStoreEntryLaser*>(entry)) {
        auto* to = new DisplayStoreEntryLaser;
        copyCommon(laser, to);
        to->kind = laser->kind;
        to->points = laser->points;
        to->fadeOpacity = laser->fadeOpacity;
        to->timer = laser->timer;
        to->endTime = laser->endTime;
        return to;
    }
    if (auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry)) {
        auto* to = new DisplayStoreEntryLine(line->kind);
        copyCommon(line, to);
        to->points = line->points;
        return to;
    }
    if (auto* quad = dynamic_cast<DisplayStoreEntryEllipse*>(entry)) {
        return copyQuad<DisplayStoreEntryEllipse>(quad);
    }
    if (auto* quad = dynamic_cast<DisplayStoreEntrySquare*>(entry)) {
        return copyQuad<DisplayStoreEntrySquare>(quad);
    }
    if (auto* quad = dynamic_cast<DisplayStoreEntryCross*>(entry)) {
        return copyQuad<DisplayStoreEntryCross>(quad);
    }
    if (auto* quad = dynamic_cast<DisplayStoreEntryCircle*>(entry)) {
        return copyQuad<DisplayStoreEntryCircle>(quad);
    }
    if (auto* quad = dynamic_cast<DisplayStoreEntryStraightLine*>(entry)) {
        return copyQuad<DisplayStoreEntryStraightLine>(quad);
    }
    if (auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(entry)) {
        auto* to = new DisplayStoreEntryScreenNote;
        copyCommon(note, to);
        to->text = note->text;
        to->anchor = note->anchor;
        to->cursorIndex = note->cursorIndex;
        to->fontFamily = note->fontFamily;
        to->fontSize = note->fontSize;
        to->textSendTime = note->textSendTime;
        to->textPending = note->textPending;
        to->positionSendTime = note->positionSendTime;
        to->positionPending = note->positionPending;
        to->drawScale = note->drawScale;
        to->preEditWidth = note->preEditWidth;
        // Set outright instead of copied from the source, so the copy starts out marked for a new
        // layout whatever the state of the original.
        to->layoutDirty = true;
        return to;
    }
    if (auto* quad = dynamic_cast<DisplayStoreEntryArrow*>(entry)) {
        return copyQuad<DisplayStoreEntryArrow>(quad);
    }
    return nullptr;
}

// Active entries

void DisplayStore::SetActiveEntry(DisplayStoreEntryBase* entry) {
    QMutexLocker locker(&mutex);
    // This method keeps at most one entry active: the new one replaces what was there. `changed`
    // is set only when another entry loses its place, and making the active entry active again
    // leaves everything as it is.
    if (!entry || IsEntryActive(entry)) {
        return;
    }
    if (!activeEntries.empty()) {
        changed = true;
        activeEntries.clear();
    }
    activeEntries.push_back(entry);
}

bool DisplayStore::IsEntryActive(DisplayStoreEntryBase* entry) {
    QMutexLocker locker(&mutex);
    return std::find(activeEntries.begin(), activeEntries.end(), entry) != activeEntries.end();
}

void DisplayStore::RemoveActiveEntry(DisplayStoreEntryBase* entry) {
    QMutexLocker locker(&mutex);
    auto it = std::find(activeEntries.begin(), activeEntries.end(), entry);
    if (it != activeEntries.end()) {
        activeEntries.erase(it);
    }
}

void DisplayStore::ClearAllActiveEntries() {
    QMutexLocker locker(&mutex);
    activeEntries.clear();
}

// Pointer and lasers

DisplayStoreEntryBase* DisplayStore::GetAnnotationAtPoint(unsigned int movieId, int frame,
                                                          QPointF point, bool flip, bool flop) {
    // How far half a stroke reaches in normalised units, so that a thin or perfectly
    // straight shape can still be picked on its stroke.
    float x0 = 0.0F, y0 = 0.0F, x1 = 1.0F, y1 = 1.0F;
    // Mapping the corners (0,0) and (1,1) to the view gives the size of the movie in pixels, which
    // is needed to turn a stroke width in pixels back into normalised units.
    annotationview::UnNormaliseOnMovie(x0, y0);
    annotationview::UnNormaliseOnMovie(x1, y1);
    const double pixelsX = std::fabs(static_cast<double>(x1) - x0);
    const double pixelsY = std::fabs(static_cast<double>(y1) - y0);

    DisplayStoreEntryBase* result = nullptr;
    float smallest = 1.0e9F;
    // The walk goes from the top entry down. For a mirrored view each entry is flipped in place
    // and flipped back at the end of its turn, so an early exit added to this loop would have to
    // undo the flip first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        DisplayStoreEntryBase* entry = *it;
        if (flip) {
            entry->flip();
        }
        if (flop) {
            entry->flop();
        }
        if (entry->movieId == movieId && entry->inFrameDuration(frame) && entry->toSave) {
            const QRectF box = entry->boundingBox.normalized();
            double reachX = 0.0;
            double reachY = 0.0;
            if (entry->lineWidth > 0 && pixelsX > 0.0 && pixelsY > 0.0) {
                // Half the stroke is divided by the movie's size on each axis. A stroke 10 pixels
                // wide on a movie shown 1000 pixels wide reaches 5 / 1000 = 0.005 beyond the box
                // to the left and right. Without a line width or a size the box is tested as it
                // is.
                const double half =
                    annotationview::ConvertToPixelWidth(entry->lineWidth, 1.0F) / 2.0;
                reachX = half / pixelsX;
                reachY = half / pixelsY;
            }
            const QRectF reach = box.adjusted(-reachX, -reachY, reachX, reachY);
            if (reach.contains(point)) {
                const float area = static_cast<float>(
                    std::fabs(entry->boundingBox.width() * entry->boundingBox.height()));
                // The smallest hit wins, so a shape inside a larger one can be picked. The area is
                // that of the box without its reach: a perfectly horizontal line has area 0 and
                // wins over a square around it. The strict comparison leaves a tie to the entry
                // nearer the top.
                if (area < smallest) {
                    smallest = area;
                    result = entry;
                }
            }
        }
        if (flip) {
            entry->flip();
        }
        if (flop) {
            entry->flop();
        }
    }
    return result;
}

bool DisplayStore::UpdateLasers(unsigned int movieId, int frame) {
    QMutexLocker locker(&mutex);
    bool handled = false;
    Reviziz* review = GetReviziz();
    for (size_t i = 0; i < entries.size();) {
        auto* laser = dynamic_cast<DisplayStoreEntryLaser*>(entries[i]);
        // An end time of -1 marks a laser that has not ended; it does not fade and is not removed
        // here.
        if (!laser || laser->endTime == -1.0) {
            ++i;
            continue;
        }
        handled = true;
        const double now = laser->timer.getNowInMilliSec();
        // The fade is taken off in steps: `endTime` moves to `now` below, so each call subtracts
        // only the time since the one before. From opacity 1.0, a call 16 ms later leaves 1.0 - 16
        // * 0.00125 = 0.98, and after 800 ms in all nothing is left.
        laser->fadeOpacity =
            static_cast<float>(laser->fadeOpacity - (now - laser->endTime) * double(0.00125F));
        laser->endTime = now;
        changed = true;
        activeEntries.clear();
        // An ended laser also goes at once, however visible it still is, when the view is on
        // another movie or frame. The peers are told before the delete because the message is made
        // from the entry itself.
        if (laser->fadeOpacity <= 0.0F || laser->movieId != movieId ||
            laser->frameNumber != frame) {
            if (review->connected && laser->toSave) {
                review->SendClearAnnotation(laser);
            }
            // An ended laser is held by nobody else: it goes for good.
            deleteEntryAt(i);
            continue;
        }
        ++i;
    }
    return handled;
}

void DisplayStore::ClearLasers() {
    QMutexLocker locker(&mutex);
    for (size_t i = 0; i < entries.size();) {
        // The index moves on only when nothing was deleted, since a deletion brings the next entry
        // to the same index.
        if (dynamic_cast<DisplayStoreEntryLaser*>(entries[i])) {
            deleteEntryAt(i);
        } else {
            ++i;
        }
    }
}

// Frame notes

bool DisplayStore::AddNote(DisplayStoreEntryNote* note) {
    if (!note) {
        return false;
    }
    // A reply names its parent by the `mireloSegmentId` of that note, not by its `id`, so a parent
    // has to be added before its replies. A reply without a listed parent is deleted, and after a
    // false the caller's pointer must not be used.
    if (!note->parentId.isEmpty()) {
        auto parent = std::find_if(notes.begin(), notes.end(), [&](DisplayStoreEntryNote* n) {
            return n->mireloSegmentId == note->parentId;
        });
        if (parent == notes.end()) {
            delete note;
            return false;
        }
        // A reply is made now, as a note is, unless it came with its time; it goes after the
        // replies already under its comment (and theirs), so they stay oldest first.
        if (note->creationTime.isNull()) {
            note->creationTime = QDateTime::currentDateTimeUtc();
        }
        // The walk adds the id of each reply it passes, so replies to replies are passed as well.
        // With P, then R1 answering P and R2 answering R1, the set grows from P to P, R1, R2, and
        // a new reply to P goes in behind R2.
        std::set<QString> thread{note->parentId};
        auto position = parent + 1;
        while (position != notes.end() && thread.count((*position)->parentId)) {
            thread.insert((*position)->mireloSegmentId);
            ++position;
        }
        notes.insert(position, note);
        return true;
    }
    // upper_bound finds the first note on a later frame, so notes of one frame stay in the order
    // they were added: among frames 10, 20, 20, 30 a new note on 20 goes in before the 30. The
    // search relies on the list being in frame order.
    auto position = std::upper_bound(
        notes.begin(), notes.end(), note->frameNumber,
        [](int frame, DisplayStoreEntryNote* n) { return frame < n->frameNumber; });
    if (note->creationTime.isNull()) {
        note->creationTime = QDateTime::currentDateTimeUtc();
    }
    notes.insert(position, note);
    return true;
}

// Appends the note as it comes: no search for a place, no check for a parent and no creation time
// filled in. The caller is responsible for the order, which the search in AddNote() builds on. The
// store owns the note from here on.
void DisplayStore::AddOrderedNote(DisplayStoreEntryNote* note) {
    if (note) {
        notes.push_back(note);
    }
}

// Only the note itself goes. Its replies and drawings stay; RemoveNoteAndItsDrawings() takes the
// drawings too. `id` is not read after the delete, so it may be the field of the very note that is
// removed.
void DisplayStore::RemoveNote(QString& id) {
    QMutexLocker locker(&mutex);
    auto it = std::find_if(notes.begin(), notes.end(),
                           [&](DisplayStoreEntryNote* n) { return n->id == id; });
    if (it != notes.end()) {
        delete *it;
        notes.erase(it);
    }
}

DisplayStoreEntryNote* DisplayStore::GetNote(QString& id) {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryNote* note : notes) {
        if (note->id == id) {
            return note;
        }
    }
    return nullptr;
}

// Several notes can share a frame; the first in list order is returned.
DisplayStoreEntryNote* DisplayStore::GetNote(unsigned int movieId, int frame) {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryNote* note : notes) {
        if (note->movieId == movieId && note->frameNumber == frame) {
            return note;
        }
    }
    return nullptr;
}

int DisplayStore::NumberOfNotes() {
    QMutexLocker locker(&mutex);
    return static_cast<int>(notes.size());
}

// The movie id is returned as a signed number so that -1 can stand for an empty or unknown note
// id.
int DisplayStore::GetMovieForNoteId(QString& id) {
    if (id.isEmpty()) {
        return -1;
    }
    DisplayStoreEntryNote* note = GetNote(id);
    return note ? static_cast<int>(note->movieId) : -1;
}

int DisplayStore::GetFrameForNoteId(QString& id) {
    if (id.isEmpty()) {
        return -1;
    }
    DisplayStoreEntryNote* note = GetNote(id);
    return note ? note->frameNumber : -1;
}

// The defaults are written before the lookup, so both outputs are set on every path, including an
// empty or unknown id.
void DisplayStore::GetMovieAndFrameForNoteId(QString& id, unsigned int& movieOut, int& frameOut,
                                             unsigned int defaultMovie, int defaultFrame) {
    movieOut = defaultMovie;
    frameOut = defaultFrame;
    if (id.isEmpty()) {
        return;
    }
    if (DisplayStoreEntryNote* note = GetNote(id)) {
        movieOut = note->movieId;
        frameOut = note->frameNumber;
    }
}

// The notes keep the order of the store's list, so a reply placed by AddNote() still follows the
// comment it belongs to.
std::vector<DisplayStoreEntryNote*> DisplayStore::GetNotes(unsigned int movieId) {
    QMutexLocker locker(&mutex);
    std::vector<DisplayStoreEntryNote*> out;
    for (DisplayStoreEntryNote* note : notes) {
        if (note->movieId == movieId) {
            out.push_back(note);
        }
    }
    return out;
}

// Notes of one frame are ordered by creation time. This sorts replies by their own frame and time,
// not by thread, unlike the order of GetNotes().
std::vector<DisplayStoreEntryNote*> DisplayStore::GetNotesByFrame(unsigned int movieId) {
    std::vector<DisplayStoreEntryNote*> out = GetNotes(movieId);
    std::sort(out.begin(), out.end(), [](DisplayStoreEntryNote* a, DisplayStoreEntryNote* b) {
        if (a->frameNumber != b->frameNumber) {
            return a->frameNumber < b->frameNumber;
        }
        return a->creationTime < b->creationTime;
    });
    return out;
}

std::vector<DisplayStoreEntryNote*> DisplayStore::GetNotesByCreationTime(unsigned int movieId) {
    std::vector<DisplayStoreEntryNote*> out = GetNotes(movieId);
    std::sort(out.begin(), out.end(), [](DisplayStoreEntryNote* a, DisplayStoreEntryNote* b) {
        return a->creationTime < b->creationTime;
    });
    return out;
}

// Only the first note on the frame gets the image. Its scaled thumbnails are dropped with the old
// picture, since they would otherwise go on showing it.
void DisplayStore::SetImageForNote(unsigned int movieId, int frame, QImage& image) {
    QMutexLocker locker(&mutex);
    if (DisplayStoreEntryNote* note = GetNote(movieId, frame)) {
        note->thumbnail = image;
        note->scaledThumbnails.clear();
    }
}

std::vector<DisplayStoreEntryBase*>
DisplayStore::AnnotationsOnMovieFrameAndSegmentId(unsigned int movieId, int frame,
                                                  std::string& segmentId) {
    QMutexLocker locker(&mutex);
    std::vector<DisplayStoreEntryBase*> out;
    // An empty id matches nothing. Local drawings have an empty `mireloSegmentId`, so without this
    // check they would all be returned as the drawings of one comment.
    if (segmentId.empty()) {
        return out;
    }
    for (DisplayStoreEntryBase* entry : entries) {
        if (entry->movieId == movieId && entry->frameNumber == frame &&
            entry->mireloSegmentId == segmentId) {
            out.push_back(entry);
        }
    }
    return out;
}

std::vector<DisplayStoreEntryBase*> DisplayStore::DrawingsOfNote(QString& noteId) {
    QMutexLocker locker(&mutex);
    std::vector<DisplayStoreEntryBase*> out;
    DisplayStoreEntryNote* note = GetNote(noteId);
    if (!note) {
        return out;
    }
    // Only drawings of the kind now in view are returned, 360-degree or flat. Through
    // RemoveNoteAndItsDrawings() this also limits what is deleted: the other kind stays on the
    // frame.
    const bool view360 = GetApplicationState()->video360Enabled;
    if (!note->mireloSegmentId.isEmpty()) {
        std::string segment = note->mireloSegmentId.toStdString();
        for (DisplayStoreEntryBase* entry :
             AnnotationsOnMovieFrameAndSegmentId(note->movieId, note->frameNumber, segment)) {
            if (entry->Is360Drawing() == view360) {
                out.push_back(entry);
            }
        }
        return out;
    }
    // Local drawings carry no comment of their own: they belong to a local comment only while
    // no other local comment is on the same frame.
    for (DisplayStoreEntryNote* other : notes) {
        if (other != note && other->movieId == note->movieId &&
            other->frameNumber == note->frameNumber && other->mireloSegmentId.isEmpty()) {
            return out;
        }
    }
    for (DisplayStoreEntryBase* entry : entries) {
        if (entry->movieId == note->movieId && entry->frameNumber == note->frameNumber &&
            entry->mireloSegmentId.empty() && entry->Is360Drawing() == view360) {
            out.push_back(entry);
        }
    }
    return out;
}

// The lock is held from the lookup to the last removal, so the set cannot change in between. The
// ids are collected first because the removals delete the entries, and they are what the caller
// can still use afterwards. The drawings go before the note, since DrawingsOfNote() needs the note
// to find them.
std::vector<std::string> DisplayStore::RemoveNoteAndItsDrawings(QString& noteId) {
    Lock();
    std::vector<std::string> removed;
    for (DisplayStoreEntryBase* entry : DrawingsOfNote(noteId)) {
        removed.push_back(entry->id);
    }
    for (const std::string& id : removed) {
        RemoveDisplayEntry(id);
    }
    RemoveNote(noteId);
    UnLock();
    return removed;
}

// Frame markers

void DisplayStore::AddMarker(unsigned int movieId, int frame) {
    {
        // The check and the insertion share one lock, so a frame gets at most one marker. The
        // scope ends before the main window is refreshed, and a marker that is already there
        // returns without a refresh.
        QMutexLocker locker(&mutex);
        if (HasMarker(movieId, frame)) {
            return;
        }
        markers.push_back(new DisplayStoreEntryMarkers{frame, movieId});
    }
    annotationview::RefreshMainWindow();
}

void DisplayStore::RemoveMarker(unsigned int movieId, int frame) {
    {
        QMutexLocker locker(&mutex);
        auto it = std::find_if(markers.begin(), markers.end(), [&](DisplayStoreEntryMarkers* m) {
            return m->movieId == movieId && m->frameNumber == frame;
        });
        // With no such marker there is nothing to repaint, so the refresh is skipped.
        if (it == markers.end()) {
            return;
        }
        delete *it;
        markers.erase(it);
    }
    annotationview::RefreshMainWindow();
}

void DisplayStore::RemoveAllMarkersOnMovie(unsigned int movieId) {
    {
        QMutexLocker locker(&mutex);
        // erase() returns the position after the removed marker, so the iterator moves on by
        // itself only for a marker that stays.
        for (auto it = markers.begin(); it != markers.end();) {
            if ((*it)->movieId == movieId) {
                delete *it;
                it = markers.erase(it);
            } else {
                ++it;
            }
        }
    }
    annotationview::RefreshMainWindow();
}

// Clear() calls this while it holds the lock itself, so the mutex has to allow a second lock on
// the same thread.
void DisplayStore::RemoveAllMarkers() {
    {
        QMutexLocker locker(&mutex);
        for (DisplayStoreEntryMarkers* marker : markers) {
            delete marker;
        }
        markers.clear();
    }
    annotationview::RefreshMainWindow();
}

bool DisplayStore::HasMarkers() {
    QMutexLocker locker(&mutex);
    return !markers.empty();
}

bool DisplayStore::HasMarkers(unsigned int movieId) {
    QMutexLocker locker(&mutex);
    return std::any_of(markers.begin(), markers.end(),
                       [&](DisplayStoreEntryMarkers* m) { return m->movieId == movieId; });
}

bool DisplayStore::HasMarker(unsigned int movieId, int frame) {
    QMutexLocker locker(&mutex);
    return std::any_of(markers.begin(), markers.end(), [&](DisplayStoreEntryMarkers* m) {
        return m->movieId == movieId && m->frameNumber == frame;
    });
}

// Queries

std::vector<DisplayStoreEntryBase*> DisplayStore::AnnotationsOnMovie(unsigned int movieId) {
    QMutexLocker locker(&mutex);
    std::vector<DisplayStoreEntryBase*> out;
    for (DisplayStoreEntryBase* entry : entries) {
        // Entries with frame -1 belong to no frame and are left out, so the queries built on this
        // one need no check of their own.
        if (entry->movieId == movieId && entry->frameNumber != -1) {
            out.push_back(entry);
        }
    }
    return out;
}

std::vector<DisplayStoreEntryBase*> DisplayStore::AnnotationsOnMovieAndFrame(unsigned int movieId,
                                                                             int frame) {
    QMutexLocker locker(&mutex);
    std::vector<DisplayStoreEntryBase*> out;
    for (DisplayStoreEntryBase* entry : entries) {
        // The frame has to be the one the drawing starts on; its duration is not considered. A
        // drawing on frame 10 that lasts 5 frames is found for 10 but not for 12.
        if (entry->movieId == movieId && entry->frameNumber == frame) {
            out.push_back(entry);
        }
    }
    return out;
}

std::vector<DisplayStoreEntryBase*> DisplayStore::Annotations360OnMovie(unsigned int movieId) {
    std::vector<DisplayStoreEntryBase*> out;
    for (DisplayStoreEntryBase* entry : AnnotationsOnMovie(movieId)) {
        if (entry->Is360Drawing()) {
            out.push_back(entry);
        }
    }
    // The stable sort keeps drawings of one frame in their stacking order.
    std::stable_sort(out.begin(), out.end(),
                     [](DisplayStoreEntryBase* a, DisplayStoreEntryBase* b) {
                         return a->frameNumber < b->frameNumber;
                     });
    return out;
}

// Asks for drawings that start on exactly this frame; the frames they last for do not count. With
// `includeNotes` a note on the frame is enough, whether or not it holds drawings.
bool DisplayStore::FrameIsAnnotated(unsigned int movieId, int frame, bool includeNotes) {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryBase* entry : AnnotationsOnMovie(movieId)) {
        if (entry->frameNumber == frame) {
            return true;
        }
    }
    if (includeNotes) {
        for (DisplayStoreEntryNote* note : notes) {
            if (note->movieId == movieId && note->frameNumber == frame) {
                return true;
            }
        }
    }
    return false;
}

std::vector<int> DisplayStore::GetNotatedFrames(unsigned int movieId) {
    std::vector<int> frames;
    for (DisplayStoreEntryNote* note : GetNotes(movieId)) {
        if (note->frameNumber != -1) {
            frames.push_back(note->frameNumber);
        }
    }
    sortUnique(frames);
    return frames;
}

std::vector<int> DisplayStore::GetAnnotated360FramesOnMovie(unsigned int movieId) {
    std::vector<int> frames;
    for (DisplayStoreEntryBase* entry : Annotations360OnMovie(movieId)) {
        frames.push_back(entry->frameNumber);
    }
    sortUnique(frames);
    return frames;
}

std::vector<int> DisplayStore::GetAnnotatedNormalFramesOnMovie(unsigned int movieId,
                                                               bool includeNotes) {
    std::vector<int> frames;
    for (DisplayStoreEntryBase* entry : AnnotationsOnMovie(movieId)) {
        if (!entry->Is360Drawing()) {
            frames.push_back(entry->frameNumber);
        }
    }
    // Taken before notesHoldingDrawings(), which walks `notes` without a lock of its own. A frame
    // can be added up to three times or more, by a drawing, a note's drawings and the note itself;
    // sortUnique() reduces it to one.
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryNote* note : notesHoldingDrawings(movieId)) {
        frames.push_back(note->frameNumber);
    }
    if (includeNotes) {
        for (int frame : GetNotatedFrames(movieId)) {
            frames.push_back(frame);
        }
    }
    sortUnique(frames);
    return frames;
}

std::vector<unsigned int> DisplayStore::GetAnnotatedMovies(bool includeNotes) {
    QMutexLocker locker(&mutex);
    std::vector<unsigned int> movies;
    const auto add = [&](unsigned int id) {
        if (std::find(movies.begin(), movies.end(), id) == movies.end()) {
            movies.push_back(id);
        }
    };
    for (DisplayStoreEntryBase* entry : entries) {
        add(entry->movieId);
    }
    for (DisplayStoreEntryNote* note : notes) {
        // Without `includeNotes` a note still counts when it holds drawings, so a movie whose
        // drawings are not on their frame at the moment is not missed.
        if (includeNotes || holdsDrawings(note)) {
            add(note->movieId);
        }
    }
    std::sort(movies.begin(), movies.end());
    return movies;
}

std::vector<int> DisplayStore::GetAnnotatedLayersOnFrame(unsigned int movieId, int frame) {
    // The view mode decides which drawings count: 360-degree ones only, or else all of the
    // movie's. The layers come back in the order they are first met, not sorted.
    const std::vector<DisplayStoreEntryBase*> list = GetApplicationState()->video360Enabled
                                                         ? Annotations360OnMovie(movieId)
                                                         : AnnotationsOnMovie(movieId);
    std::vector<int> layers;
    const auto add = [&layers](int layer) {
        if (std::find(layers.begin(), layers.end(), layer) == layers.end()) {
            layers.push_back(layer);
        }
    };
    for (DisplayStoreEntryBase* entry : list) {
        if (entry->frameNumber == frame) {
            add(entry->layer);
        }
    }
    // The drawings a note holds come back on layer 0; they are never 360-degree drawings.
    if (!GetApplicationState()->video360Enabled) {
        QMutexLocker locker(&mutex);
        for (DisplayStoreEntryNote* note : notesHoldingDrawings(movieId)) {
            if (note->frameNumber == frame) {
                add(0);
            }
        }
    }
    return layers;
}

std::vector<Drawing360Camera> DisplayStore::GetUniqueCameraSettingsOnFrame(unsigned int movieId,
                                                                           int frame) {
    std::vector<Drawing360Camera> cameras;
    for (DisplayStoreEntryBase* entry : AnnotationsOnMovie(movieId)) {
        if (entry->frameNumber != frame) {
            continue;
        }
        // A drawing counts only when both rotations are set; -99999 in either one means that it
        // has no camera, and it is then left out altogether.
        const bool set = entry->xRotation != -99999.0F && entry->yRotation != -99999.0F;
        bool matched = false;
        for (Drawing360Camera& camera : cameras) {
            // Angles closer than 0.001 are one camera: 10.0 and 10.0005 share an element with
            // count 2, while 10.002 makes a new one. Each drawing is compared with the angles of
            // the first in its group, so a group does not drift. The field of view has to match
            // exactly.
            const bool xSame = camera.xRotation == entry->xRotation ||
                               std::fabs(camera.xRotation - entry->xRotation) < 0.001F;
            const bool ySame = camera.yRotation == entry->yRotation ||
                               std::fabs(camera.yRotation - entry->yRotation) < 0.001F;
            if (set && xSame && ySame && camera.fieldOfView == entry->fieldOfView) {
                ++camera.count;
                matched = true;
                break;
            }
        }
        if (!matched && set) {
            cameras.push_back({entry->xRotation, entry->yRotation, entry->fieldOfView, 1});
        }
    }
    return cameras;
}

int DisplayStore::NumberOfAnnotedFrames() {
    QMutexLocker locker(&mutex);
    std::set<int> frames;
    for (DisplayStoreEntryBase* entry : entries) {
        if (entry->frameNumber != -1) {
            frames.insert(entry->frameNumber);
        }
    }
    return static_cast<int>(frames.size());
}

unsigned int DisplayStore::NumberOfAnnotedFramesOnMovie(unsigned int movieId) {
    std::set<int> frames;
    for (DisplayStoreEntryBase* entry : AnnotationsOnMovie(movieId)) {
        frames.insert(entry->frameNumber);
    }
    return static_cast<unsigned int>(frames.size());
}

// Takes no lock: the caller holds the mutex, as the queries above do. Notes on frame -1 do not get
// through holdsDrawings().
std::vector<DisplayStoreEntryNote*> DisplayStore::notesHoldingDrawings(unsigned int movieId) {
    std::vector<DisplayStoreEntryNote*> out;
    for (DisplayStoreEntryNote* note : notes) {
        if (note->movieId == movieId && holdsDrawings(note)) {
            out.push_back(note);
        }
    }
    return out;
}

// Walks `notes` without locking, so the caller holds the mutex. The frames come in list order and
// may repeat.
std::vector<int> DisplayStore::mireloNoteFrames(unsigned int movieId) {
    std::vector<int> frames;
    for (DisplayStoreEntryNote* note : notes) {
        if (note->movieId == movieId && !note->mireloSegmentId.isEmpty()) {
            frames.push_back(note->frameNumber);
        }
    }
    return frames;
}

std::vector<int> DisplayStore::GetAnnotatedFramesOnMovie(unsigned int movieId, bool includeNotes,
                                                         bool includeMarkers) {
    QMutexLocker locker(&mutex);
    const bool sequence = isSequence(movieId);
    MediaController* media = GetMediaController();
    std::vector<int> frames;
    // On a sequence each item is mapped from its source movie to the sequence's own frame, and -1
    // from the mapping drops what does not appear in it. On a plain movie only the items of that
    // movie with a real frame are taken.
    const auto add = [&](unsigned int sourceMovie, int frame) {
        if (sequence) {
            const int mapped = media->SourceMovieAndFrameToSeqeunceFrame(sourceMovie, frame);
            if (mapped != -1) {
                frames.push_back(mapped);
            }
        } else if (sourceMovie == movieId && frame != -1) {
            frames.push_back(frame);
        }
    };
    for (DisplayStoreEntryBase* entry : entries) {
        add(entry->movieId, entry->frameNumber);
    }
    // Notes with a `mireloSegmentId` are listed whatever `includeNotes` says. With the flag set
    // they are added a second time below, and sortUnique() removes the double.
    for (DisplayStoreEntryNote* note : notes) {
        if (!note->mireloSegmentId.isEmpty()) {
            add(note->movieId, note->frameNumber);
        }
    }
    if (includeNotes) {
        for (DisplayStoreEntryNote* note : notes) {
            add(note->movieId, note->frameNumber);
        }
    }
    if (includeMarkers) {
        for (DisplayStoreEntryMarkers* marker : markers) {
            add(marker->movieId, marker->frameNumber);
        }
    }
    sortUnique(frames);
    return frames;
}

std::vector<int> DisplayStore::GetAnnotatedFramesOnMovieForFrame(unsigned int movieId, int frame,
                                                                 bool includeNotes) {
    QMutexLocker locker(&mutex);
    const bool sequence = isSequence(movieId);
    MediaController* media = GetMediaController();
    // The comparison is made in the frames of the movie asked about: on a sequence the source
    // frame is mapped first, so `frame` is a sequence frame there.
    const auto onFrame = [&](unsigned int sourceMovie, int sourceFrame) {
        if (sequence) {
            return media->SourceMovieAndFrameToSeqeunceFrame(sourceMovie, sourceFrame) == frame;
        }
        return sourceMovie == movieId && sourceFrame == frame;
    };
    // The result holds either `frame` alone or nothing, so the first hit ends the search. Markers
    // are not asked.
    for (DisplayStoreEntryBase* entry : entries) {
        if (onFrame(entry->movieId, entry->frameNumber)) {
            return {frame};
        }
    }
    for (DisplayStoreEntryNote* note : notes) {
        if ((includeNotes || holdsDrawings(note)) && onFrame(note->movieId, note->frameNumber)) {
            return {frame};
        }
    }
    return {};
}

// The frames the next and previous steps stop at, in ascending order. In the 360-degree view only
// such drawings count and a frame may repeat, which the strict comparisons of the callers skip
// over. Otherwise drawings, notes with a `mireloSegmentId` and markers count, but not purely local
// notes.
std::vector<int> DisplayStore::steppingFrames(unsigned int movieId) {
    std::vector<int> frames;
    if (GetApplicationState()->video360Enabled) {
        for (DisplayStoreEntryBase* entry : Annotations360OnMovie(movieId)) {
            frames.push_back(entry->frameNumber);
        }
        return frames;
    }
    return GetAnnotatedFramesOnMovie(movieId, false, true);
}

// Stepping wraps around: with 5, 12 and 30, the frame after 12 is 30 and the frame after 30 is 5.
// With a single annotated frame that frame is returned even when the player is already on it; -1
// means there is none.
int DisplayStore::GetNextAnnotatedFrame(unsigned int movieId, int frame) {
    const std::vector<int> frames = steppingFrames(movieId);
    if (frames.empty()) {
        return -1;
    }
    for (int f : frames) {
        if (f > frame) {
            return f;
        }
    }
    return frames.front();
}

// Wraps the other way: with 5, 12 and 30, the frame before 12 is 5 and the frame before 5 is 30.
int DisplayStore::GetPreviousAnnotatedFrame(unsigned int movieId, int frame) {
    const std::vector<int> frames = steppingFrames(movieId);
    if (frames.empty()) {
        return -1;
    }
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (*it < frame) {
            return *it;
        }
    }
    return frames.back();
}

bool DisplayStore::FrameIsAnnotatedForRender(unsigned int movieId, int frame) {
    QMutexLocker locker(&mutex);
    // From here on the search is in the movie that supplies the frame. Ghost frames are therefore
    // counted within that one member and do not reach into its neighbours in the sequence.
    unsigned int sourceMovie = movieId;
    int sourceFrame = frame;
    if (isSequence(movieId)) {
        GetMediaController()->SeqeunceFrameToSourceMovieAndFrame(frame, sourceMovie, sourceFrame);
    }
    ApplicationState* state = GetApplicationState();
    // The settings are clamped so that a negative or very large value cannot turn the range around
    // or make the loop below long.
    const int before = std::clamp(state->preNumGhostFrames, 0, ApplicationState::MaxGhostFrames);
    const int after = std::clamp(state->postNumGhostFrames, 0, ApplicationState::MaxGhostFrames);
    for (DisplayStoreEntryBase* entry : AnnotationsOnMovie(sourceMovie)) {
        // A drawing counts when its duration covers any frame of the ghost range: with 2 before
        // and 1 after, frame 10 tests 8, 9, 10 and 11. Frames below 0 are skipped, as happens near
        // the start. Notes do not count here.
        for (int f = sourceFrame - before; f <= sourceFrame + after; ++f) {
            if (f >= 0 && entry->inFrameDuration(f)) {
                return true;
            }
        }
    }
    return false;
}

// Whole store

void DisplayStore::Clear() {
    // One lock spans the whole emptying, so no other thread that locks the store sees it half
    // cleared. The undo history, the selection and the lists of borrowed pointers are cleared
    // along with the entries, because they may refer to them. The views are told after UnLock().
    Lock();
    for (DisplayStoreEntryBase* entry : entries) {
        delete entry;
    }
    hasMireloAnnotationsToSave = false;
    annotationview::ClearSelectDisplayStoreEntry();
    GetUndoRedoManager()->clear();
    entries.clear();
    deferredTextAnnotations.clear();
    for (DisplayStoreEntryNote* note : notes) {
        delete note;
    }
    notes.clear();
    RemoveAllMarkers();
    changed = true;
    activeEntries.clear();
    UnLock();
    DisplayStoreChange();
}

void DisplayStore::RemoveDisplayEntryForMovie(unsigned int movieId) {
    {
        QMutexLocker locker(&mutex);
        // The ids are collected first because RemoveDisplayEntry() erases from `entries`, which
        // would break a loop running over it. The notes below are handled the same way. Markers
        // stay; RemoveAllMarkersOnMovie() removes those.
        std::vector<std::string> ids;
        for (DisplayStoreEntryBase* entry : entries) {
            if (entry->movieId == movieId) {
                ids.push_back(entry->id);
            }
        }
        for (const std::string& id : ids) {
            RemoveDisplayEntry(id);
        }
        std::vector<QString> noteIds;
        for (DisplayStoreEntryNote* note : notes) {
            if (note->movieId == movieId) {
                noteIds.push_back(note->id);
            }
        }
        for (QString& id : noteIds) {
            RemoveNote(id);
        }
        changed = true;
        activeEntries.clear();
    }
    // Called once more after the single removals, so the views also follow when the movie had only
    // notes, whose removal announces nothing.
    DisplayStoreChange();
}

// Tells the views that the drawings changed; the 360-degree dialog is updated only while that mode
// is on. It alters nothing in the store.
void DisplayStore::DisplayStoreChange() {
    if (GetApplicationState()->video360Enabled) {
        annotationview::Update360Dialog();
    }
    annotationview::UpdateDisplayStoreInspector();
}

// The store is made on the first call, which also registers its service hooks, so before that the
// hooks do not reach a store.
DisplayStore* GetDisplayStore() {
    if (!DisplayStore::instance) {
        DisplayStore::instance = new DisplayStore();
    }
    return DisplayStore::instance;
}

// Pointers to the old store, its entries and its notes are dead after this. Clearing `instance`
// makes the next GetDisplayStore() build an empty store and register the hooks again. Without a
// store the delete does nothing.
void ResetDisplayStoreForTests() {
    delete DisplayStore::instance;
    DisplayStore::instance = nullptr;
}
