// An asset's comments: imported page by page as frame notes with their drawings, drawn on a
// frame when opened, and the user's own notes sent back live (created, updated, deleted).

#include "app/annotations/displaystore.h"
#include "app/core/checkednumber.h"
#include "app/core/filelog.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/noteswindow.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelojson.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewcontroller.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Stands in mireloSegmentId while a comment's creation is unanswered. It is not an id:
// publishOrUpdateNote must not build an update path from it, and publishOrUpdateNoteResponse
// recognises a creation by it.
const char* const NoteInProgress = "MIRELO_NOTE_CREATION_IN_PROGRESS";

//! The service's offset of an item's times: a sub-clip's start, else 0.
double offsetMilliseconds(const Movie& movie) {
    // A negative start counts as 0, so the offset never moves times backwards.
    return "SUBCLIP" == movie.mireloType ? std::max(0, movie.mireloSubClipStartMilliSeconds) : 0;
}

//! An accepted change: 200 or 201 with the record's "id".
bool accepted(int status, const QJsonObject& reply) {
    return (200 == status || 201 == status) && !reply.value("id").toString().isEmpty();
}

// Takes the first name source whose two keys are both present: user_first_name and user_last_name,
// then first_name and last_name, else the share user's email. Presence decides, not content; a
// lone first name is passed over.
QString authorName(const QJsonObject& segment) {
    auto joined = [&](const char* first, const char* last) -> QString {
        if (segment.contains(first) && segment.contains(last)) {
            return segment.value(first).toString() + " " + segment.value(last).toString();
        }
        return QString();
    };
    if (segment.contains("user_first_name") && segment.contains("user_last_name")) {
        return joined("user_first_name", "user_last_name");
    }
    if (segment.contains("first_name") && segment.contains("last_name")) {
        return joined("first_name", "last_name");
    }
    return segment.value("share_user_email").toString();
}

// Call it once an import is complete. The sidebar is redrawn only if the main window exists and
// its notes are showing.
void refreshCommentViews() {
    getNotesWindow()->updateUserInterface();
    MainWindow* window = getMainWindow();
    Sidebar* sidebar = window ? window->getSidebar() : nullptr;
    if (sidebar && sidebar->IsNotesVisible()) {
        sidebar->UpdateUserInterface();
    }
}

} // namespace

// Inverse of frameAndDurationForMilliseconds, truncating to whole milliseconds. Frame 48 at 24 fps
// in a sub-clip starting at 5000 ms gives 2000 + 5000 = 7000; frame 10 without an offset gives
// 416.67, sent as 416.
qint64 Mirelo::millisecondsForFrame(const Movie& movie, int frame, float fps) {
    if (2 == movie.type) {
        return frame; // a PDF's page index
    }
    // Without a usable rate there is nothing to divide by, so the comment lands on the item's
    // start.
    if (fps <= 0.0F) {
        return static_cast<qint64>(offsetMilliseconds(movie));
    }
    return static_cast<qint64>(static_cast<float>(frame) / fps * 1000.0F +
                               static_cast<float>(offsetMilliseconds(movie)));
}

// Turns the service's times into a first frame and a length in frames, or nothing when either does
// not convert to an int. Callers must test the result before unpacking it.
std::optional<std::pair<int, int>>
Mirelo::frameAndDurationForMilliseconds(const Movie& movie, double startMs, double endMs) {
    // A page index travels in the start time unscaled, so it is read back without rate or offset,
    // and a page has no duration.
    if (2 == movie.type) {
        const auto page = checked::ToInt(startMs);
        return page ? std::optional(std::pair(*page, 0)) : std::nullopt;
    }
    const double offset = offsetMilliseconds(movie);
    const double fps = movie.fps;
    const double start = (startMs - offset) / 1000.0;
    const double end = (endMs - offset) / 1000.0;
    // The half makes up for the milliseconds lost to truncation when sending: 416 ms at 24 fps is
    // 9.984, plus 0.5 is 10.484, so frame 10 comes back as 10 and not 9.
    const auto frame = checked::ToInt(start * fps + 0.5);
    if (!frame) {
        return std::nullopt;
    }
    // Measured from the rounded first frame, so start and end round on the same grid: 416 to 1416
    // ms at 24 fps is 33.984 + 0.5 - 10 = 24.484, hence 24 frames. An end at or before the start,
    // as when the end is missing and reads as 0, gives 0.
    const auto duration = end > start ? checked::ToInt(end * fps + 0.5 - *frame) : 0;
    // Tests whether the conversion failed, not whether the length is zero; a comment on a single
    // moment has duration 0 and passes.
    if (!duration) {
        return std::nullopt;
    }
    return std::pair(*frame, *duration);
}

// Requests one page of the listing. A caller starts with page 1 and getNotesForAssetResponse asks
// for the following ones itself. An id that PathId turns into an empty string requests nothing.
void Mirelo::getNotesForAsset(const QString& assetId, const QString& versionId,
                              unsigned int movieId, int page) {
    const QString asset = PathId(assetId);
    if (asset.isEmpty()) {
        return;
    }
    // Later pages continue the same listing, so a new listing alone resets its recorded failure.
    if (1 == page) {
        clearListFailure(ListPlace::Comments);
    }
    // The reply handler gets nothing but this context, so it must hold whatever the next page's
    // call needs. The asset id goes in as given, because that call applies PathId again. The movie
    // index is widened to qint64 so that the whole unsigned range fits.
    const QJsonObject context{{"movieIndex", static_cast<qint64>(movieId)},
                              {"assetId", assetId},
                              {"currentVersionId", versionId},
                              {"page", page}};
    // The %2C is an encoded comma. It is appended after arg() has run; inside the template, a
    // second arg() for the page number would replace its %2.
    queue(QStringLiteral("/API/assets/v1/assets/%1/segments/?segment_type=COMMENT").arg(asset) +
              "&sort=time_start_milliseconds%2Casc&per_page=99&page=" + QString::number(page) +
              "&include_all_versions=true",
          1, &Mirelo::getNotesForAssetResponse,
          stringToBlindData(QJsonDocument(context).toJson(QJsonDocument::Compact)));
}

// Adds one page's comments to the store, then either requests the next page or, after the last,
// refreshes the views and requests the drawings. Drawings wait for the end because the listing
// brings only a has_drawing flag.
void Mirelo::getNotesForAssetResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders&) {
    if (status > 399) {
        reportRequestFailure(replyText, blindData, status, ListPlace::Comments);
        return;
    }
    QJsonObject context;
    {
        MireloBlindText held(blindData);
        context = held.object();
    }
    // A missing index becomes the largest unsigned value, so it cannot pass for item 0.
    const unsigned int movieId =
        context.contains("movieIndex")
            ? static_cast<unsigned int>(context.value("movieIndex").toInteger())
            : static_cast<unsigned int>(-1);
    QString assetId = context.value("assetId").toString();
    const QString currentVersionId = context.value("currentVersionId").toString();
    const int askedPage = context.value("page").toInt(1);
    bool ok = false;
    const QJsonObject reply = ParseJsonObject(replyText, &ok);
    if (!ok || !reply.value("objects").isArray()) {
        handleUnreadableReply(status, ListPlace::Comments);
        return;
    }
    // Copied under the playlist's mutex, so the loop below can read type, rate and offset without
    // holding it.
    Movie movie;
    {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        movie = *playlist->GetMovie(movieId);
    }
    const MireloAsset asset = getAssetForAssetId(assetId);
    DisplayStore* store = GetDisplayStore();
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject segment = value.toObject();
        if ("DELETED" == segment.value("status").toString()) {
            continue;
        }
        const bool internal = segment.value("is_internal").toBool(false);
        bool shareChecks = false;
        // Three cases: a share token without login drops internal comments and applies the share's
        // rules; a login together with a token or share id applies the rules but keeps internal
        // comments; anything else imports without share rules.
        if (!shareAuthToken.empty() && !LoggedIn()) {
            if (internal) {
                continue;
            }
            shareChecks = true;
        } else if (!shareAuthToken.empty() || (LoggedIn() && !shareId.empty())) {
            shareChecks = true;
        }
        if (shareChecks) {
            // In a shared playlist, comments made through another share, or through none, are left
            // out unless one of the two show-existing flags is set.
            if (!shareShowExistingComments && !showExistingComments &&
                "playlists" == sharedObjectType &&
                segment.value("share_id").toString().toStdString() != shareId) {
                continue;
            }
            // A shared collection shows no comments at all when it permits neither commenting nor
            // approving.
            if ("collections" == sharedObjectType && !shareAllowApprovingComments &&
                !shareAllowComments) {
                continue;
            }
        }
        const auto span = frameAndDurationForMilliseconds(
            movie, segment.value("time_start_milliseconds").toDouble(),
            segment.value("time_end_milliseconds").toDouble());
        if (!span) {
            FileLog::Get()->LogToNamedFile(
                "mirelo.txt", "Comment " + segment.value("id").toString() +
                                  " dropped: its time is outside the frames a movie can hold");
            continue;
        }
        const auto [frame, duration] = *span;
        const QString versionId = segment.value("version_id").toString();
        // The request asks for every version's comments, so the choice is made here. It narrows
        // only for an asset that has both a playlist item and a version list; then the comment
        // must belong to the current version or a listed one.
        const bool versionShown =
            asset.playlistItemId.isEmpty() || asset.playlistVersionIds.isEmpty() ||
            versionId == currentVersionId || asset.playlistVersionIds.contains(versionId);
        if (!versionShown) {
            continue;
        }
        // Filled completely before AddOrderedNote hands it to the store; it is not used here
        // afterwards.
        auto* note = new DisplayStoreEntryNote();
        note->mireloSegmentId = segment.value("id").toString();
        note->parentId = segment.value("parent_id").toString();
        note->internal = internal;
        note->text = segment.value("segment_text").toString();
        note->colour = segment.value("segment_color").toString();
        note->shareId = segment.value("share_id").toString();
        note->hasDrawing = segment.value("has_drawing").toBool(false);
        note->authorUserName = authorName(segment);
        note->assetId = segment.value("asset_id").toString();
        note->authorUserId = segment.value("user_id").toString();
        note->authorPictureUrl = segment.value("user_photo").toString();
        note->versionId = versionId;
        // A missing or malformed date leaves an invalid time, and the note is still added.
        note->creationTime =
            QDateTime::fromString(segment.value("date_created").toString(), Qt::ISODateWithMs)
                .toUTC();
        note->movieId = movieId;
        note->frameNumber = frame;
        note->frameDuration = duration;
        store->AddOrderedNote(note);
    }
    // A missing number reads as 0 and ends the listing, since pages are asked for from 1. With 3
    // pages, the replies to 1 and 2 each ask for the next, and the reply to 3 goes on to the
    // drawings.
    const int page = reply.value("page").toInt(0);
    const int pages = reply.value("pages").toInt(0);
    // The next page is the one after the page asked for; a reply that does not say it is that
    // page ends the listing.
    if (page == askedPage && page < pages) {
        getNotesForAsset(assetId, currentVersionId, movieId, askedPage + 1);
        return;
    }
    refreshCommentViews();
    QString allVersions;
    // Ids are kept rather than note pointers, because the requests are queued after the lock is
    // released and a note may be gone by then.
    std::vector<std::pair<QString, QString>> wanted; // note id, segment id
    store->Lock();
    for (DisplayStoreEntryNote* note : store->GetMireloNotes(movieId, allVersions)) {
        if (note->hasDrawing) {
            // Set on the notes before any request is queued. Otherwise the first drawing to arrive
            // could find no other pending and count as the last.
            note->drawingsRequested = true;
            wanted.emplace_back(note->id, note->mireloSegmentId);
        }
    }
    store->UnLock();
    for (const auto& [noteId, segmentId] : wanted) {
        const QString segment = PathId(segmentId);
        if (segment.isEmpty()) {
            continue;
        }
        const QJsonObject drawingContext{{"movieIndex", static_cast<qint64>(movieId)},
                                         {"noteId", noteId},
                                         {"assetId", assetId},
                                         {"currentVersionId", currentVersionId}};
        queue(QStringLiteral("/API/assets/v1/assets/%1/segments/%2/").arg(PathId(assetId), segment),
              1, &Mirelo::getSegmentForNoteResponse,
              stringToBlindData(QJsonDocument(drawingContext).toJson(QJsonDocument::Compact)));
    }
}

// Stores one comment's drawing in its note and, when no other drawing of the movie and version is
// pending, lets a connected review session replay its pending segment.
void Mirelo::getSegmentForNoteResponse(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    QJsonObject context;
    {
        MireloBlindText held(blindData);
        context = held.object();
    }
    QString noteId = context.value("noteId").toString();
    const unsigned int movieId = static_cast<unsigned int>(context.value("movieIndex").toInteger());
    QString versionId = context.value("currentVersionId").toString();
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    // The note may have been removed while the request was under way. The lock is not scoped, so
    // each early return must unlock by hand.
    DisplayStoreEntryNote* note = store->GetNote(noteId);
    if (!note) {
        store->UnLock();
        return;
    }
    // Cleared before parsing, so a reply without a usable drawing also counts as answered and does
    // not hold back the replay.
    note->drawingsRequested = false;
    bool ok = false;
    const QJsonObject drawing = ParseJsonObject(replyText, &ok).value("drawing").toObject();
    if (ok && drawing.contains("primitives")) {
        QJsonArray primitives = drawing.value("primitives").toArray();
        // A drawing that states no version is read as version 1; publishOrUpdateNote sends version
        // 2.
        copyNotePrimitivesIntoNote(note, primitives, drawing.value("version").toInt(1));
        store->changed = true;
        store->ClearAllActiveEntries();
    }
    bool stillPending = false;
    // With three drawings requested, the first two replies still find one pending and the third
    // finds none. The replay itself runs after the unlock.
    for (DisplayStoreEntryNote* other : store->GetMireloNotes(movieId, versionId)) {
        stillPending = stillPending || other->drawingsRequested;
    }
    store->UnLock();
    Reviziz* review = GetReviziz();
    if (review->connected && !stillPending) {
        review->ReplayPendingSegmentObject();
    }
}

// Fetches one comment's drawing to show on a given frame. Frame, duration and the save flag are
// not in the reply's drawing, so they travel in the context.
void Mirelo::getSegmentForAssetVersion(QString& assetId, QString& segmentId, unsigned int movieId,
                                       int frame, int duration, bool toSave) {
    const QString asset = PathId(assetId);
    const QString segment = PathId(segmentId);
    if (asset.isEmpty() || segment.isEmpty()) {
        return;
    }
    const QJsonObject context{{"movieIndex", static_cast<qint64>(movieId)},
                              {"frameIndex", frame},
                              {"frameDuration", duration},
                              {"saveToMirelo", toSave},
                              {"segmentId", segmentId}};
    queue(QStringLiteral("/API/assets/v1/assets/%1/segments/%2").arg(asset, segment), 1,
          &Mirelo::getSegmentForAssetVersionResponse,
          stringToBlindData(QJsonDocument(context).toJson(QJsonDocument::Compact)));
}

// Puts the drawing straight onto the frame, whereas getSegmentForNoteResponse stores it in the
// note.
void Mirelo::getSegmentForAssetVersionResponse(QString& replyText, void* blindData, int status,
                                               MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    QJsonObject context;
    {
        MireloBlindText held(blindData);
        context = held.object();
    }
    const unsigned int movieId =
        static_cast<unsigned int>(context.value("movieIndex").toInteger(-1));
    const int frame = context.value("frameIndex").toInt(-1);
    const int duration = context.value("frameDuration").toInt(0);
    const bool toSave = context.value("saveToMirelo").toBool(false);
    QString segmentId = context.value("segmentId").toString();
    DisplayStore* store = GetDisplayStore();
    // Held across removal and adding, so others who take the lock do not see the frame half
    // replaced.
    store->Lock();
    // Only what comments showed goes; the user's own drawings stay.
    store->RemoveCommentDrawings(movieId, frame, false);
    store->SetHasMireloAnnotationsToSave(false);
    bool ok = false;
    const QJsonObject drawing = ParseJsonObject(replyText, &ok).value("drawing").toObject();
    // Without primitives nothing is added, and the frame stays cleared of comment drawings.
    if (ok && drawing.contains("primitives")) {
        DisplayStoreEntryNote* note = store->GetMireloNote(segmentId);
        // Ties the drawings to their comment, so publishOrUpdateNoteResponse can rename them when
        // the id changes. If the note is gone they are still shown, with an empty link.
        const std::string link = note ? note->mireloSegmentId.toStdString() : std::string();
        store->AddCommentDrawings(drawing.value("primitives").toArray(), movieId, frame, duration,
                                  link, toSave);
    }
    store->UnLock();
}

// Sends the note as a new comment or as a change to its existing one. Text, frame, rate and
// version come from the preview; colour, duration and drawings come from the note. For a creation,
// the note must hold NoteInProgress when the reply arrives, or the reply is not handled as one.
void Mirelo::publishOrUpdateNote(MireloPreviewNote& preview, DisplayStoreEntryNote* note) {
    if (!note) {
        return;
    }
    const QString asset = PathId(preview.assetId);
    if (asset.isEmpty()) {
        return;
    }
    // An empty id and the in-progress marker both mean creation, so calling again before the reply
    // posts a second comment; updatePending is there to hold such a change back.
    const bool update = !note->mireloSegmentId.isEmpty() && NoteInProgress != note->mireloSegmentId;
    QString segment;
    if (update) {
        segment = PathId(note->mireloSegmentId);
        // An unusable id stops here rather than falling through to creation, which would duplicate
        // the comment.
        if (segment.isEmpty()) {
            return;
        }
    }
    // The note's own item gives the times, whichever item is current.
    Movie movie;
    {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        movie = *playlist->GetMovie(static_cast<unsigned int>(preview.movieId));
    }
    const qint64 start = millisecondsForFrame(movie, preview.frame, preview.fps);
    qint64 duration = 0;
    // Pages have no length, and a rate of zero cannot be divided by. Otherwise 24 frames at 24 fps
    // add 1000 ms, so a start of 7000 ends at 8000; a duration of 0 makes end equal start.
    if (2 != movie.type && 0 != note->frameDuration && preview.fps > 0.0F) {
        duration =
            static_cast<qint64>(static_cast<float>(note->frameDuration) / preview.fps * 1000.0F);
    }
    QJsonObject body;
    body.insert("segment_text", preview.text);
    body.insert("segment_color", note->colour);
    body.insert("time_start_milliseconds", start);
    body.insert("time_end_milliseconds", start + duration);
    // Optional ids are left out of the body when empty instead of being sent as empty strings.
    if (!preview.keyframeId.isEmpty()) {
        body.insert("keyframe_id", preview.keyframeId);
    }
    body.insert("segment_type", "COMMENT");
    body.insert("is_internal", preview.isInternal);
    if (!preview.parentId.isEmpty()) {
        body.insert("parent_id", preview.parentId);
    }
    if (!preview.versionId.isEmpty()) {
        body.insert("version_id", preview.versionId);
    }
    body.insert("drawing", QJsonObject{{"primitives", note->annotations}, {"version", 2}});
    // Carries the id, not the pointer; the reply looks the note up again and gives up if it is
    // gone.
    const QJsonObject context{{"korvalaNoteId", note->id}};
    const QString path =
        update ? QStringLiteral("/API/assets/v1/assets/%1/segments/%2/").arg(asset, segment)
               : QStringLiteral("/API/assets/v1/assets/%1/segments/").arg(asset);
    // The second argument selects the kind of request: here 0 creates and 2 updates, while the
    // fetches pass 1 and deleteNote passes 4.
    queue(path, update ? 2 : 0, &Mirelo::publishOrUpdateNoteResponse,
          stringToBlindData(QJsonDocument(context).toJson(QJsonDocument::Compact)),
          QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

// Settles a creation or update: on success the note takes the returned id, and a change held back
// during creation is sent.
void Mirelo::publishOrUpdateNoteResponse(QString& replyText, void* blindData, int status,
                                         MireloReplyHeaders&) {
    QString noteId;
    {
        MireloBlindText held(blindData);
        if (held.isNull()) {
            return;
        }
        noteId = held.object().value("korvalaNoteId").toString();
    }
    const QJsonObject reply = ParseJsonObject(replyText);
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    DisplayStoreEntryNote* note = store->GetNote(noteId);
    if (!note) {
        store->UnLock();
        return;
    }
    // Read before the id is overwritten below, since the marker is the sole sign that this was a
    // creation.
    const bool creating = NoteInProgress == note->mireloSegmentId;
    if (!accepted(status, reply)) {
        // A refused creation leaves the note without comment, so the next change creates it;
        // a refused update keeps the comment's id, so no second comment is made.
        if (creating) {
            note->mireloSegmentId.clear();
            note->updatePending = false;
        }
        store->UnLock();
        return;
    }
    // The old value, marker or id, is the link the shown drawings still carry, so it must be saved
    // before the new id replaces it.
    const std::string before = note->mireloSegmentId.toStdString();
    note->mireloSegmentId = reply.value("id").toString();
    // Its drawings shown since the post are the comment's under its new id.
    store->RenameCommentDrawings(note->movieId, note->frameNumber, before,
                                 note->mireloSegmentId.toStdString());
    // A note edited while its creation was unanswered is sent once more, now with a real id and so
    // as an update. The flag is cleared first, so that the edit is not sent again for the same
    // reason.
    const bool resend = creating && note->updatePending;
    note->updatePending = false;
    store->UnLock();
    if (resend) {
        GetViewController()->UpdateMireloForNoteAndAnnotations(note);
    }
}

// Deletes a comment on the service and reports through the callback: an empty string for success,
// otherwise an error text. The callback cannot travel in the JSON context, so it is kept under a
// number that the reply hands back.
void Mirelo::deleteNote(QString& assetId, QString& segmentId,
                        std::function<void(const QString& error)> answered) {
    const QString asset = PathId(assetId);
    const QString segment = PathId(segmentId);
    const int answerId = keepAnswer(std::move(answered));
    if (asset.isEmpty() || segment.isEmpty()) {
        // Deferred, so the caller is not called back from inside its own call, just as when a
        // request is queued.
        later(0, [this, answerId] {
            answer(answerId, QCoreApplication::translate("Mirelo", "Invalid comment id"));
        });
        return;
    }
    queue(QStringLiteral("/API/assets/v1/assets/%1/segments/%2/").arg(asset, segment), 4,
          &Mirelo::deleteNoteResponse,
          answerId < 0 ? nullptr
                       : stringToBlindData(QJsonDocument(QJsonObject{{"answerId", answerId}})
                                               .toJson(QJsonDocument::Compact)));
}

void Mirelo::deleteNoteResponse(QString& replyText, void* blindData, int status,
                                MireloReplyHeaders&) {
    int answerId = -1;
    {
        MireloBlindText held(blindData);
        answerId = held.intValue("answerId", -1);
    }
    // Any 2xx counts, with or without a body; accepted() would refuse a 204 because it carries no
    // id.
    if (status >= 200 && status < 300) {
        answer(answerId, QString());
        return;
    }
    // Starts with the status, so a failure's text is never empty and cannot be read as success. A
    // 404 with the body "Not found" gives "404 Not found"; longer bodies are cut at 200
    // characters.
    QString error = QStringLiteral("%1").arg(status);
    if (!replyText.isEmpty()) {
        error += " " + replyText.left(200);
    }
    // The context was already taken by held above, so null is passed in its place.
    handleMireloError(replyText, nullptr, status);
    answer(answerId, error);
}
