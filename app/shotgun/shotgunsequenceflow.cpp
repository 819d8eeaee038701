// A Flow sequence in the session: one sequence item whose members are the newest versions of
// its shots, in cut order, each trimmed to its shot's cut.

#include "app/core/applicationstate.h"
#include "app/core/checkednumber.h"
#include "app/dialogs/translationstrings.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/viewer/viewcontroller.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace flowsequence {

// Context of one read, allocated for startRead and owned by the response handler, which takes it
// into a unique_ptr so that every return frees it. Pages count from 1.
struct ShotBlind {
    int projectId = -1;
    int sequenceId = -1;
    int shotId = -1;
    int page = 1;
};

//! An integer field, -1 when it is not a whole number (a cut not set on the site).
int wholeOr(const QJsonValue& value, int otherwise) {
    if (!value.isDouble()) {
        return otherwise;
    }
    const double number = value.toDouble();
    const std::optional<int> whole = checked::ToInt(number);
    // The comparison rejects fractions: 1001.0 gives 1001, while 12.5 gives `otherwise`, as null
    // and text already did above.
    return whole && number == static_cast<double>(*whole) ? *whole : otherwise;
}

//! The playlist's look-ups answer a shared empty item when nothing matches.
bool found(const Movie* movie) {
    return movie && movie != Movie::EmptyMovie();
}

//! How long a pending sequence may wait on a shot that brings nothing.
constexpr double givingUpSeconds = 600.0;

//! The first shot the sequence waits on that has no cut, no version or no media and is not
//! downloading; null when it waits on none (or only on downloads).
const ShotgunShot* stuckShot(const ShotgunSequence& sequence) {
    PlaylistController* playlist = GetPlaylistController();
    for (const ShotgunShot& shot : sequence.shots) {
        // `sequenceId` stays -1 until the shot's cut reply has been stored, so it tells "cut not
        // read" apart from a cut that was read but is empty.
        if (-1 == shot.sequenceId || -1 == shot.currentVersionId) {
            return &shot;
        }
        const Movie* movie = playlist->GetMovieForShotgunVersionId(shot.currentVersionId);
        if (found(movie) && movie->downloading) {
            continue;
        }
        // The same media test as in CanUpdateSequenceInPlaylist; keep the two in step, or a
        // sequence could be neither ready nor reported.
        if (!found(movie) || movie->filePath.empty() || -1 == movie->totalNumberFrames) {
            return &shot;
        }
    }
    return nullptr;
}

} // namespace flowsequence

void Shotgun::AddPendingSequence(ShotgunSequence& sequence) {
    // `pendingSequenceSince` runs parallel to `pendingSequences`, index by index. Resizing first
    // restores equal lengths if the list was changed without it, and entries without a time start
    // waiting now.
    pendingSequenceSince.resize(pendingSequences.size(), clock());
    pendingSequences.push_back(sequence);
    pendingSequenceSince.push_back(clock());
    // Nothing else may ask again once the shots have gone quiet.
    QTimer::singleShot(static_cast<int>(flowsequence::givingUpSeconds * 1000) + 1000, qApp,
                       [] { ShotgunInstance()->CheckPendingSequenceFiles(); });
}

// The reference points into `pendingSequences` and dies when that list grows or loses an entry. An
// unknown id gives the shared empty record, so test for id -1 before writing to the result.
ShotgunSequence& Shotgun::GetSequenceFromPendingSequenceList(int sequenceId) {
    for (ShotgunSequence& sequence : pendingSequences) {
        if (sequence.id == sequenceId) {
            return sequence;
        }
    }
    return ShotgunEmptyRecord<ShotgunSequence>();
}

// Searches the shots of all pending sequences and returns the first match, with the same lifetime
// and empty-record rule as the sequence look-up.
ShotgunShot& Shotgun::GetShotFromPendingSequenceList(int shotId) {
    for (ShotgunSequence& sequence : pendingSequences) {
        for (ShotgunShot& shot : sequence.shots) {
            if (shot.id == shotId) {
                return shot;
            }
        }
    }
    return ShotgunEmptyRecord<ShotgunShot>();
}

// `first` marks the call that sets up the whole sequence; the other calls only send the read for
// their shot. The pending copy must exist before a reply comes, because the replies look their
// shot up there and ignore one they cannot find.
void Shotgun::SetupShotCutsAndAddToKorvala(int projectId, int sequenceId, int shotId, bool first) {
    if (first) {
        ShotgunSequence& browsed = GetSequence(sequenceId);
        for (ShotgunShot& shot : browsed.shots) {
            // Clears what an earlier run left behind: version replies append to `versions`, and a
            // stale version id would make a shot look ready too early.
            shot.cutIn = shot.cutOut = shot.cutOrder = shot.currentVersionId = shot.sequenceId = -1;
            shot.versions.clear();
        }
        ShotgunSequence record = browsed;
        if (-1 != record.id) {
            AddPendingSequence(record);
            std::string name = record.name.toStdString();
            // The item starts with a placeholder as its only member; UpdateSequenceInPlaylist
            // finds it by sequence id and puts in the real ones.
            GetPlaylistController()->AddSeqeuenceFile({MovieIndex_SeqPlaceholder}, name, false,
                                                      &record);
        }
    }
    startRead("Shot", {"sg_cut_in", "sg_cut_out", "sg_cut_order"}, {{"id", "is", shotId}}, {}, 1,
              200, new flowsequence::ShotBlind{projectId, sequenceId, shotId, 1},
              &Shotgun::SetupShotCutsAndAddToKorvalaResponse);
}

void Shotgun::SetupShotCutsAndAddToKorvalaResponse(QString& reply, void* blindData) {
    std::unique_ptr<flowsequence::ShotBlind> blind(
        static_cast<flowsequence::ShotBlind*>(blindData));
    const QJsonObject answer = QJsonDocument::fromJson(reply.toUtf8()).object();
    // The shot keeps `sequenceId` -1 after a failed read, so the sequence stays pending until
    // CheckPendingSequenceFiles gives up on it.
    if (!answer.contains("results")) {
        if (ShotgunBrowserWindow* window = TheShotgunBrowserWindow()) {
            window->updateUserInterface();
            window->showMessage(TranslationStrings::GetIntegrationsErrorString(), true);
        }
        return;
    }
    for (const QJsonValue& element :
         answer.value("results").toObject().value("entities").toArray()) {
        const QJsonObject entity = element.toObject();
        // Only a missing key skips the entity. A key that is there with null passes, and wholeOr
        // turns it into the default.
        if (!entity.contains("sg_cut_in") || !entity.contains("sg_cut_out") ||
            !entity.contains("sg_cut_order")) {
            continue;
        }
        ShotgunShot& shot = GetShotFromPendingSequenceList(blind->shotId);
        if (-1 == shot.id) {
            continue;
        }
        // -1 means no trim on that side in UpdateSequenceInPlaylist, whereas a missing cut order
        // becomes 0 and so still takes part in the sort.
        shot.cutIn = flowsequence::wholeOr(entity.value("sg_cut_in"), -1);
        shot.cutOut = flowsequence::wholeOr(entity.value("sg_cut_out"), -1);
        shot.cutOrder = flowsequence::wholeOr(entity.value("sg_cut_order"), 0);
        shot.sequenceId = blind->sequenceId;
        SetupShotVersionsAndAddToKorvala(blind->projectId, blind->sequenceId, blind->shotId, 1);
    }
}

void Shotgun::SetupShotVersionsAndAddToKorvala(int projectId, int sequenceId, int shotId,
                                               int page) {
    ShotgunEntity project = GetProject(projectId).entity;
    ShotgunEntity shot("Shot", shotId, QString());
    // A setting of -1 means all versions: they are read 200 at a time, and the response handler
    // asks for the following pages.
    const int setting = GetApplicationState()->shotgunEntitiesPerPage;
    // Sorted by descending id, which puts the newest version first; the response handler depends
    // on this when it takes the front entry.
    startRead("Version", {"id", "code", "created_at"},
              {{"project", "is", project}, {"entity", "is", shot}}, {"id", false}, page,
              -1 == setting ? 200 : setting,
              new flowsequence::ShotBlind{projectId, sequenceId, shotId, page},
              &Shotgun::SetupShotVersionsAndAddToKorvalaResponse);
}

void Shotgun::SetupShotVersionsAndAddToKorvalaResponse(QString& reply, void* blindData) {
    std::unique_ptr<flowsequence::ShotBlind> blind(
        static_cast<flowsequence::ShotBlind*>(blindData));
    const QJsonObject answer = QJsonDocument::fromJson(reply.toUtf8()).object();
    // Fails silently: the shot is left without this page's versions.
    if (!answer.contains("results")) {
        return;
    }
    const QJsonObject results = answer.value("results").toObject();
    int pages = 1;
    if (results.contains("paging_info")) {
        pages = results.value("paging_info").toObject().value("page_count").toInt();
    }
    if (1 == blind->page) {
        pageCount = pages;
    }
    if (results.contains("entities")) {
        ShotgunShot& shot = GetShotFromPendingSequenceList(blind->shotId);
        if (-1 != shot.id) {
            for (const QJsonValue& element : results.value("entities").toArray()) {
                const QJsonObject entity = element.toObject();
                // Later pages append lower ids, so the front stays the newest: page 1 with 950 and
                // 940, then page 2 with 930, still gives 950.
                shot.versions.emplace_back(entity.value("id").toInt(),
                                           entity.value("code").toString());
            }
            if (!shot.versions.empty()) {
                shot.currentVersionId = shot.versions.front().first;
                const int versionId = shot.currentVersionId;
                // When the playlist already holds the version, the sequence may be complete now,
                // so it is checked at once. That check can erase the pending entry `shot` refers
                // to, so `shot` must not be used after it.
                if (GetPlaylistController()->HasMovieForShotgunVersionId(versionId)) {
                    CheckPendingSequenceFiles();
                } else {
                    AddMovieToKorvala(versionId, -1, MovieFieldsForAdding());
                }
            }
        }
    }
    // Asks for one page after another: with 3 pages, reply 1 requests page 2, reply 2 requests
    // page 3, and reply 3 stops. A page count of 0 stops too.
    if (-1 == GetApplicationState()->shotgunEntitiesPerPage && pages > 0 && pages != blind->page) {
        SetupShotVersionsAndAddToKorvala(blind->projectId, blind->sequenceId, blind->shotId,
                                         blind->page + 1);
    }
}

// One downloading shot is enough for true. A sequence that is no longer pending, or never was,
// gives false.
bool Shotgun::PendingSequenceIsDownloading(int sequenceId) {
    const ShotgunSequence& sequence = GetSequenceFromPendingSequenceList(sequenceId);
    if (-1 == sequence.id) {
        return false;
    }
    PlaylistController* playlist = GetPlaylistController();
    for (const ShotgunShot& shot : sequence.shots) {
        if (-1 == shot.currentVersionId) {
            continue;
        }
        const Movie* movie = playlist->GetMovieForShotgunVersionId(shot.currentVersionId);
        if (flowsequence::found(movie) && movie->downloading) {
            return true;
        }
    }
    return false;
}

// Ready means that each shot has a version whose playlist item has both a file path and a frame
// count. UpdateSequenceInPlaylist needs the count to work out the trims.
bool Shotgun::CanUpdateSequenceInPlaylist(ShotgunSequence& sequence) {
    if (-1 == sequence.id) {
        return false;
    }
    // With no shots there is nothing to wait for, so such a sequence is completed at the next
    // check.
    if (sequence.shots.empty()) {
        return true;
    }
    PlaylistController* playlist = GetPlaylistController();
    for (const ShotgunShot& shot : sequence.shots) {
        if (-1 == shot.currentVersionId) {
            return false;
        }
        const Movie* movie = playlist->GetMovieForShotgunVersionId(shot.currentVersionId);
        if (!flowsequence::found(movie) || movie->filePath.empty() ||
            -1 == movie->totalNumberFrames) {
            return false;
        }
    }
    return true;
}

// Completes at most one ready sequence per call, then drops those that have waited too long on a
// shot that is not downloading.
void Shotgun::CheckPendingSequenceFiles() {
    pendingSequenceSince.resize(pendingSequences.size(), clock());
    for (std::size_t at = 0; at < pendingSequences.size(); ++at) {
        if (CanUpdateSequenceInPlaylist(pendingSequences[at])) {
            // Copied and removed before the update, because the erase destroys the entry and a
            // check started from within the update must not find it again. Both lists lose the
            // same index.
            ShotgunSequence ready = pendingSequences[at];
            pendingSequences.erase(pendingSequences.begin() + static_cast<std::ptrdiff_t>(at));
            pendingSequenceSince.erase(pendingSequenceSince.begin() +
                                       static_cast<std::ptrdiff_t>(at));
            UpdateSequenceInPlaylist(ready);
            break;
        }
    }
    const double now = clock();
    for (std::size_t at = 0; at < pendingSequences.size();) {
        // The shots are examined only after the 600 s. A sequence held up by downloads alone gives
        // null and goes on waiting.
        const ShotgunShot* stuck = now - pendingSequenceSince[at] >= flowsequence::givingUpSeconds
                                       ? flowsequence::stuckShot(pendingSequences[at])
                                       : nullptr;
        if (!stuck) {
            ++at;
            continue;
        }
        // The text is built before the erase, since `stuck` points into the entry about to go.
        // `at` is not advanced afterwards, as the next entry has moved into its place.
        QString text = QCoreApplication::translate(
                           "Shotgun", "Sequence %1 was not completed: shot %2 has no cut, "
                                      "version or media.")
                           .arg(pendingSequences[at].name, stuck->name);
        pendingSequences.erase(pendingSequences.begin() + static_cast<std::ptrdiff_t>(at));
        pendingSequenceSince.erase(pendingSequenceSince.begin() + static_cast<std::ptrdiff_t>(at));
        if (ViewController* view = GetViewController()) {
            view->ShowOnScreenMessage(text, 0);
        }
    }
}

// At least one frame must remain: trims of 10 and 5 on 100 frames leave 85 and pass, while 60 and
// 40 leave none and fail.
bool Shotgun::IsShotCutValid(int trimIn, int trimOut, int totalFrames) {
    return trimIn >= 0 && trimOut >= 0 && trimIn <= totalFrames &&
           totalFrames - trimIn - trimOut > 0;
}

void Shotgun::UpdateSequenceInPlaylist(ShotgunSequence& sequence) {
    std::sort(sequence.shots.begin(), sequence.shots.end(), SortSGShotlist);
    PlaylistController* playlist = GetPlaylistController();
    std::vector<unsigned int> members;
    sequence.members.clear();
    bool invalidCut = false;
    bool firstShot = true;
    for (const ShotgunShot& shot : sequence.shots) {
        if (-1 == shot.currentVersionId) {
            // Cleared for skipped shots too, so `firstFrame` comes from the first shot of the cut
            // or is left as it was.
            firstShot = false;
            continue;
        }
        Movie* movie = playlist->GetMovieForShotgunVersionId(shot.currentVersionId);
        if (!flowsequence::found(movie)) {
            firstShot = false;
            continue;
        }
        const int first = -1 == movie->shotgunFirstFrame ? 0 : movie->shotgunFirstFrame;
        const int total = movie->totalNumberFrames;
        if (firstShot) {
            sequence.firstFrame = first;
        }
        firstShot = false;
        // Turns cut frames into counts to drop at each end. Media of 100 frames starting at 1001
        // with a cut of 1011 to 1090 gives trimIn 10 and trimOut 100 + 1001 - 1090 - 1 = 10,
        // leaving 80 frames.
        const int trimIn = -1 == shot.cutIn ? 0 : shot.cutIn - first;
        const int trimOut = -1 == shot.cutOut ? 0 : total + first - shot.cutOut - 1;
        movie->inHandle = std::max(0, trimIn);
        movie->outHandle = std::max(0, trimOut);
        // Tests the values before clamping: a cut that starts 11 frames before the media gives
        // -11, which is stored as handle 0 yet still reported. The shot stays a member either way.
        if (!IsShotCutValid(trimIn, trimOut, total)) {
            invalidCut = true;
        }
        members.push_back(movie->id);
        sequence.members.push_back({shot.currentVersionId});
    }
    // No item for the sequence id means there is nothing to fill; the members' handles have been
    // set by then all the same.
    Movie* item = playlist->GetMovieForShotgunSequenceId(sequence.id);
    if (!flowsequence::found(item)) {
        return;
    }
    item->shotgunSequence = sequence;
    item->sequenceMembers = members;
    MediaController* media = GetMediaController();
    // If the sequence is on screen it is reloaded at the same frame, so that the new members take
    // effect; otherwise only its thumbnail is queued. Both come after the members are stored.
    if (media->currentMovieId == item->id) {
        int frame = media->GetCurrentFrame();
        if (-1 == frame) {
            frame = 0;
        }
        media->UnloadMedia(1);
        media->LoadMedia(item->id, frame);
    } else {
        playlist->AddThumbnailTask(item->id);
    }
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        std::string name = item->name;
        vexa->UpdateSyncSeqObject(item->id, name, members);
    }
    // Shown once per sequence, however many shots have an invalid cut.
    if (invalidCut) {
        QString text = TranslationStrings::ShotgunVersionNotValidForCut();
        if (ViewController* view = GetViewController()) {
            view->ShowOnScreenMessage(text, 0);
        }
    }
}
