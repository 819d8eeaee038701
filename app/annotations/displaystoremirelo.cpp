// The store's asset-service comments: the drawings waiting to be published with a comment,
// the comments of a frame or a version with their replies, search, and the drawings shown from
// comments.

#include "app/annotations/displaystore.h"

#include "app/core/applicationstate.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// Marks drawings made for a comment whose real segment id is not known yet.
// ReplaceAnnotationsForSegmentId swaps it for the real id.
const char* const PlaceholderSegmentId = "REPLACEME_SEGMENTID";

} // namespace

// Uses the same test as GetMireloAnnotatioDisplayEntriesForMovieAndFrame, and the two must stay in
// step. The frame has to be the one the drawing starts on; its duration is not considered.
bool DisplayStore::HasMireloAnnotationsToSaveForMovieAndFrame(unsigned int movieId, int frame) {
    return std::any_of(entries.begin(), entries.end(), [&](DisplayStoreEntryBase* entry) {
        return entry->movieId == movieId && entry->frameNumber == frame && entry->toSave;
    });
}

// The pointers still belong to the store, and they come in the order of the entries, which is also
// the order of drawing.
std::vector<DisplayStoreEntryBase*>
DisplayStore::GetMireloAnnotatioDisplayEntriesForMovieAndFrame(unsigned int movieId, int frame) {
    std::vector<DisplayStoreEntryBase*> out;
    for (DisplayStoreEntryBase* entry : entries) {
        if (entry->movieId == movieId && entry->frameNumber == frame && entry->toSave) {
            out.push_back(entry);
        }
    }
    return out;
}

QJsonArray DisplayStore::GetMireloAnnotationJsonArrayForMovieAndFrame(unsigned int movieId,
                                                                      int frame) {
    QJsonArray records;
    for (DisplayStoreEntryBase* entry :
         GetMireloAnnotatioDisplayEntriesForMovieAndFrame(movieId, frame)) {
        records.append(entry->getMireloJsonObject());
    }
    return records;
}

// Puts new drawings where the old ones of a comment stood. The new entries must carry the
// placeholder id: one that already had segmentId would be deleted with the old ones. With A, old1,
// B, old2 and new n1, n2 the list becomes A, n1, n2, old1, B, old2 and then A, n1, n2, B. An empty
// newEntries just deletes the old drawings.
void DisplayStore::ReplaceAnnotationsForSegmentId(std::vector<DisplayStoreEntryBase*> newEntries,
                                                  std::string segmentId) {
    QMutexLocker locker(&mutex);
    if (!newEntries.empty()) {
        auto first = std::find_if(entries.begin(), entries.end(), [&](DisplayStoreEntryBase* e) {
            return e->mireloSegmentId == segmentId;
        });
        // If no old drawing exists, first is the end of the list and the new ones are appended.
        entries.insert(first, newEntries.begin(), newEntries.end());
    }
    for (size_t i = 0; i < entries.size();) {
        DisplayStoreEntryBase* entry = entries[i];
        if (entry->mireloSegmentId == segmentId) {
            // The deletion moves the next entry to index i, so i must not advance.
            deleteEntryAt(i);
            continue;
        }
        if (entry->mireloSegmentId == PlaceholderSegmentId) {
            // The entry is stepped over right after it is renamed, so it is not mistaken for an
            // old one. This covers each placeholder entry in the store, not just those passed in.
            entry->mireloSegmentId = segmentId;
        }
        ++i;
    }
}

// While this is set, RenderDrawListToPainter draws entries that are not to be saved at half
// opacity. The early return matters: without it, setting the same value again would drop the
// user's active entries.
void DisplayStore::SetHasMireloAnnotationsToSave(bool value) {
    if (value == hasMireloAnnotationsToSave) {
        return;
    }
    hasMireloAnnotationsToSave = value;
    changed = true;
    ClearAllActiveEntries();
}

// Gives the first match, or null. Pass a non-empty id: an empty one matches the first note that
// has no segment id.
DisplayStoreEntryNote* DisplayStore::GetMireloNote(QString& segmentId) {
    for (DisplayStoreEntryNote* note : notes) {
        if (note->mireloSegmentId == segmentId) {
            return note;
        }
    }
    return nullptr;
}

// Groups the candidates by parent so that a thread can be walked without searching the whole list
// for each comment. Replies without a segment id of their own are left out.
DisplayStore::ReplyIndex
DisplayStore::indexReplies(const std::vector<DisplayStoreEntryNote*>& candidates,
                           const std::vector<DisplayStoreEntryNote*>& out) {
    ReplyIndex index;
    for (DisplayStoreEntryNote* note : candidates) {
        if (!note->parentId.isEmpty() && !note->mireloSegmentId.isEmpty()) {
            index.replies[note->parentId].push_back(note);
        }
    }
    // The replies of one comment are listed oldest first, whatever order they came in.
    for (auto& [parent, replies] : index.replies) {
        // Stable, so replies with equal times keep the order of the candidates.
        std::stable_sort(replies.begin(), replies.end(),
                         [](DisplayStoreEntryNote* a, DisplayStoreEntryNote* b) {
                             return a->creationTime < b->creationTime;
                         });
    }
    // Notes already in out count as listed, so the walk will not add them a second time.
    index.listed.insert(out.begin(), out.end());
    return index;
}

// Walks depth first, so a reply is followed at once by its own replies. If B and C answer A, and D
// answers B, the order is A, B, D, C. Two guards work together: listed stops a note from appearing
// twice, and walked stops the replies of one segment id from being walked twice.
void DisplayStore::addMireloReplies(const QString& parentSegmentId, int frame, ReplyIndex& index,
                                    std::vector<DisplayStoreEntryNote*>& out,
                                    std::set<QString>& walked) {
    const auto found = index.replies.find(parentSegmentId);
    if (found == index.replies.end()) {
        return;
    }
    for (DisplayStoreEntryNote* note : found->second) {
        if (!index.listed.insert(note).second) {
            continue;
        }
        // This changes the stored note itself, not a copy: a reply is moved to the frame of its
        // thread.
        note->frameNumber = frame;
        out.push_back(note);
        // A comment that is (through others) its own parent ends the walk here.
        if (walked.insert(note->mireloSegmentId).second) {
            addMireloReplies(note->mireloSegmentId, frame, index, out, walked);
        }
    }
}

// The root is entered in both guards before the walk, so a reply chain that leads back to it can
// neither list it again nor restart.
void DisplayStore::addMireloThread(DisplayStoreEntryNote* note, int frame, ReplyIndex& index,
                                   std::vector<DisplayStoreEntryNote*>& out) {
    out.push_back(note);
    index.listed.insert(note);
    std::set<QString> walked{note->mireloSegmentId};
    addMireloReplies(note->mireloSegmentId, frame, index, out, walked);
}

// Appends the replies below a comment but not the comment itself, and skips notes that out already
// holds.
void DisplayStore::AddMireloNotesForParentId(QString& parentSegmentId, int frame,
                                             std::vector<DisplayStoreEntryNote*>& candidates,
                                             std::vector<DisplayStoreEntryNote*>& out) {
    ReplyIndex index = indexReplies(candidates, out);
    std::set<QString> walked{parentSegmentId};
    addMireloReplies(parentSegmentId, frame, index, out, walked);
}

std::vector<DisplayStoreEntryNote*> DisplayStore::GetMireloNotes(unsigned int movieId, int frame) {
    QMutexLocker locker(&mutex);
    std::vector<DisplayStoreEntryNote*> candidates = GetNotes(movieId);
    std::vector<DisplayStoreEntryNote*> out;
    ReplyIndex index = indexReplies(candidates, out);
    for (DisplayStoreEntryNote* note : candidates) {
        // Threads start at comments that have a segment id and no parent. Replies are found
        // through the index whatever frame they are on, while a reply whose parent is not among
        // the candidates is not listed.
        if (note->frameNumber == frame && note->parentId.isEmpty() &&
            !note->mireloSegmentId.isEmpty()) {
            addMireloThread(note, frame, index, out);
        }
    }
    return out;
}

// Sort order 0 lists threads by creation time, other values by frame. This orders the roots only;
// replies within a thread stay oldest first.
std::vector<DisplayStoreEntryNote*> DisplayStore::GetMireloNotes(unsigned int movieId,
                                                                 QString& versionId) {
    QMutexLocker locker(&mutex);
    std::vector<DisplayStoreEntryNote*> candidates =
        0 == GetApplicationState()->mireloNotesSortOrder ? GetNotesByCreationTime(movieId)
                                                         : GetNotesByFrame(movieId);
    // A sub-clip item is filtered by version like any other item, so the timeline's markers
    // and the comments list show the same comments.
    std::vector<DisplayStoreEntryNote*> out;
    ReplyIndex index = indexReplies(candidates, out);
    for (DisplayStoreEntryNote* note : candidates) {
        if (!note->parentId.isEmpty() || note->mireloSegmentId.isEmpty()) {
            continue;
        }
        // Only the root is tested, so its replies come along whatever version they name. An empty
        // versionId lets all roots through.
        if (versionId.isEmpty() || note->versionId == versionId) {
            addMireloThread(note, note->frameNumber, index, out);
        }
    }
    return out;
}

std::vector<DisplayStoreEntryNote*>
DisplayStore::GetMireloNotes(unsigned int movieId, QString& searchText, QString& versionId) {
    QMutexLocker locker(&mutex);
    // The called overload locks the same mutex again, so the mutex has to be recursive.
    std::vector<DisplayStoreEntryNote*> out = GetMireloNotes(movieId, versionId);
    if (!searchText.isEmpty()) {
        // Each note is tested alone, so a matching reply stays in the list even when its parent
        // does not match and is removed.
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](DisplayStoreEntryNote* note) {
                                     return !note->text.contains(searchText, Qt::CaseInsensitive);
                                 }),
                  out.end());
    }
    return out;
}

// Deletes the notes that came from the service and keeps those without a segment id. Pointers
// handed out earlier by GetMireloNotes dangle for the deleted notes.
void DisplayStore::ClearMireloNotes() {
    for (size_t i = 0; i < notes.size();) {
        if (!notes[i]->mireloSegmentId.isEmpty()) {
            delete notes[i];
            notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Level 2 hides a comment's drawings in ShowAllCommentDrawingsOnFrame and
// ShowCommentDrawingsAgain; other levels let them show.
void DisplayStore::ResetAllMireloAnnotationVisibilityFlags(int level) {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryNote* note : notes) {
        note->drawingsVisibility = level;
        note->timelineShown = false;
    }
}

// Removes comment drawings on all frames of the item, or of the members when it is a sequence.
// With drafts set, unsaved drawings without a comment go too, but only those on exactly this item
// and frame. Returns the ids removed.
std::vector<std::string> DisplayStore::RemoveCommentDrawings(unsigned int movieId, int frame,
                                                             bool drafts) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // A copy, so the list can be used after the playlist is unlocked. The playlist lock is given
    // up before the store lock is taken because rendering takes them in the opposite order;
    // holding both here could deadlock.
    std::vector<unsigned int> movies = playlist->GetMovie(movieId)->sequenceMembers;
    playlist->UnLock();
    if (movies.empty()) {
        movies.push_back(movieId);
    }
    QMutexLocker locker(&mutex);
    std::vector<std::string> removed;
    Reviziz* review = GetReviziz();
    for (DisplayStoreEntryBase* entry : entries) {
        if (std::find(movies.begin(), movies.end(), entry->movieId) == movies.end()) {
            continue;
        }
        const bool fromComment = !entry->mireloSegmentId.empty();
        const bool draft = drafts && entry->movieId == movieId && entry->frameNumber == frame &&
                           entry->toSave && entry->mireloSegmentId.empty();
        if (fromComment || draft) {
            removed.push_back(entry->id);
            if (review->connected) {
                // Sent while the entry still exists, since the message is built from it.
                review->SendClearAnnotation(entry);
            }
        }
    }
    // Done in a second loop because removing an entry changes the list the first loop walks over.
    for (const std::string& id : removed) {
        RemoveDisplayEntry(id);
    }
    return removed;
}

// The caller owns the result. Null means an unknown type or a record that was refused, for example
// version 1 points on an item without a size.
DisplayStoreEntryBase* DisplayStore::MakeEntryFromMireloRecord(QJsonObject& record,
                                                               unsigned int movieId, int frame,
                                                               int duration) {
    const QString type = record.value("type").toString();
    DisplayStoreEntryBase* entry = nullptr;
    if ("LINE" == type) {
        entry = new DisplayStoreEntryStraightLine;
    } else if ("ARROW" == type) {
        entry = new DisplayStoreEntryArrow;
    } else if ("ELLIPSE" == type) {
        entry = new DisplayStoreEntryEllipse;
    } else if ("RECTANGLE" == type) {
        entry = new DisplayStoreEntrySquare;
    } else if ("PENCIL" == type) {
        entry = new DisplayStoreEntryLine(0);
    } else if ("TEXT" == type) {
        entry = new DisplayStoreEntryScreenNote;
    } else if ("CROSS" == type) {
        entry = new DisplayStoreEntryCross;
    } else {
        return nullptr;
    }
    entry->setMireloJsonObject(record, static_cast<int>(movieId), frame, duration);
    // setMireloJsonObject returns nothing, so the empty id is the sign that the shared part was
    // refused.
    if (entry->id.empty()) {
        delete entry;
        return nullptr;
    }
    return entry;
}

// Tags the new entry with its comment before anyone else sees it, as the removal and lookup
// methods find comment drawings by this id.
DisplayStoreEntryBase* DisplayStore::makeCommentDrawing(QJsonObject& record, unsigned int movieId,
                                                        int frame, int duration,
                                                        const std::string& segmentId, bool toSave) {
    DisplayStoreEntryBase* entry = MakeEntryFromMireloRecord(record, movieId, frame, duration);
    if (entry) {
        entry->toSave = toSave;
        entry->mireloSegmentId = segmentId;
    }
    return entry;
}

// A record that gives no entry is skipped and the rest are still added.
void DisplayStore::AddCommentDrawings(const QJsonArray& records, unsigned int movieId, int frame,
                                      int duration, const std::string& segmentId, bool toSave) {
    for (const QJsonValue& value : records) {
        QJsonObject record = value.toObject();
        DisplayStoreEntryBase* entry =
            makeCommentDrawing(record, movieId, frame, duration, segmentId, toSave);
        if (!entry) {
            continue;
        }
        // Cleared here for drawings shown singly; ShowAllCommentDrawingsOnFrame sets it again
        // afterwards.
        showAll = false;
        AddDisplayEntry(entry, true);
    }
}

// Builds temporary entries from the records that notes still hold. They are not added to the
// store, and the caller owns them.
std::vector<std::unique_ptr<DisplayStoreEntryBase>>
DisplayStore::HeldNoteDrawingsOnFrame(unsigned int movieId, int frame) {
    QMutexLocker locker(&mutex);
    std::vector<std::unique_ptr<DisplayStoreEntryBase>> out;
    for (DisplayStoreEntryNote* note : notesHoldingDrawings(movieId)) {
        if (note->frameNumber != frame) {
            continue;
        }
        // Drawings its cell has put on the frame (to show or to edit) are drawn as the store's.
        const std::string segmentId = note->mireloSegmentId.toStdString();
        // Checked by item and segment but not by frame. A note without a segment id never counts
        // as shown, since the empty id would match ordinary drawings.
        const bool shown =
            !segmentId.empty() &&
            std::any_of(entries.begin(), entries.end(), [&](DisplayStoreEntryBase* entry) {
                return entry->movieId == movieId && entry->mireloSegmentId == segmentId;
            });
        if (shown) {
            continue;
        }
        for (const QJsonValue& value : note->annotations) {
            QJsonObject record = value.toObject();
            if (DisplayStoreEntryBase* entry = makeCommentDrawing(
                    record, movieId, frame, note->frameDuration, segmentId, false)) {
                out.emplace_back(entry);
            }
        }
    }
    return out;
}

void DisplayStore::ShowAllCommentDrawingsOnFrame(unsigned int movieId, int frame) {
    QMutexLocker locker(&mutex);
    // Clears comment drawings first so that calling this twice does not show them double. Passing
    // false keeps the user's unsaved drawings.
    RemoveCommentDrawings(movieId, frame, false);
    for (DisplayStoreEntryNote* note : GetMireloNotes(movieId, frame)) {
        if (2 != note->drawingsVisibility) {
            AddCommentDrawings(note->annotations, note->movieId, frame, note->frameDuration,
                               note->mireloSegmentId.toStdString(), false);
            // Must follow AddCommentDrawings, which resets the flag for each drawing it adds.
            showAll = true;
        }
    }
}

// Lists each comment once, in the order its first drawing appears. The result can be kept while
// the drawings are taken away and then given to ShowCommentDrawingsAgain.
std::vector<std::string> DisplayStore::ShownCommentSegmentIds(unsigned int movieId, int frame) {
    QMutexLocker locker(&mutex);
    std::vector<std::string> out;
    for (DisplayStoreEntryBase* entry : entries) {
        if (entry->movieId == movieId && entry->frameNumber == frame &&
            !entry->mireloSegmentId.empty() &&
            std::find(out.begin(), out.end(), entry->mireloSegmentId) == out.end()) {
            out.push_back(entry->mireloSegmentId);
        }
    }
    return out;
}

// Only adds, so the drawings should have been removed before. The except comment and those with
// visibility 2 are passed over even if they are listed.
void DisplayStore::ShowCommentDrawingsAgain(unsigned int movieId, int frame,
                                            const std::vector<std::string>& segmentIds,
                                            const QString& except) {
    QMutexLocker locker(&mutex);
    for (DisplayStoreEntryNote* note : GetMireloNotes(movieId, frame)) {
        const std::string segment = note->mireloSegmentId.toStdString();
        if (note->mireloSegmentId == except || 2 == note->drawingsVisibility ||
            std::find(segmentIds.begin(), segmentIds.end(), segment) == segmentIds.end()) {
            continue;
        }
        AddCommentDrawings(note->annotations, note->movieId, frame, note->frameDuration, segment,
                           false);
    }
}

void DisplayStore::RenameCommentDrawings(unsigned int movieId, int frame, const std::string& from,
                                         const std::string& to) {
    QMutexLocker locker(&mutex);
    // An empty id marks ordinary drawings. Without this return, all of them on the frame would be
    // tied to the new comment.
    if (from.empty()) {
        return;
    }
    for (DisplayStoreEntryBase* entry : entries) {
        if (entry->movieId == movieId && entry->frameNumber == frame &&
            entry->mireloSegmentId == from) {
            entry->mireloSegmentId = to;
        }
    }
}
