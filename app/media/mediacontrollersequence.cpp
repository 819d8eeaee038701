#include "app/media/mediacontroller.h"

#include "app/media/mediabase.h"
#include "app/media/mediacontrollertimeline.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/timeline/Util.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

using opentime::RationalTime;
using opentime::TimeRange;

//! A member without a file is not placed in the sequence's timeline, and one without a rate
//! cannot be converted: neither takes frames of the sequence.
bool takesFrames(const Movie& member) {
    return !member.filePath.empty() && member.fps > 0.0F;
}

//! A member's clip as the sequence's timeline holds it.
struct Placed {
    const Movie* member = nullptr;
    //! The clip's range in the track and its source range.
    TimeRange inParent;
    TimeRange trimmed;
    //! The clip's rate, at which the engine counts the media's frames, and where the member's
    //! frame 0 lies on the media's time.
    double rate = 0.0;
    double origin = 0.0;
};

//! Lays the members' clips end to end as the track lays them, each from the sum of the
//! durations before it, up to the first whose range in the track `found` takes: that clip.
//! Only its source range is made (an image sequence's start needs its path read).
std::optional<Placed>
findMember(PlaylistController* playlist, const Movie& sequence,
           const std::function<bool(const Movie&, const TimeRange& inParent)>& found) {
    RationalTime start(0, 1);
    for (const unsigned int id : sequence.sequenceMembers) {
        const Movie* member = playlist->GetMovie(id);
        if (!takesFrames(*member)) {
            continue;
        }
        const mediatimeline::ClipFacts facts = mediatimeline::factsOf(*member);
        const RationalTime duration(mediatimeline::clipFrames(facts), facts.rate);
        const TimeRange inParent(start, duration);
        if (found(*member, inParent)) {
            Placed placed;
            placed.member = member;
            placed.inParent = inParent;
            placed.trimmed = mediatimeline::clipRange(*member);
            placed.rate = facts.rate;
            placed.origin = placed.trimmed.start_time().value_rescaled_to(placed.rate) -
                            static_cast<double>(member->inHandle);
            return placed;
        }
        start += duration;
    }
    return std::nullopt;
}

//! The member's frame shown at a time of the track inside its clip, by the engine's rule.
int memberFrameAt(const Placed& placed, const RationalTime& time) {
    const RationalTime media =
        vl::timeline::toVideoMediaTime(time, placed.inParent, placed.trimmed, placed.rate);
    return static_cast<int>(std::floor(media.value() - placed.origin + 0.5));
}

//! The rate a timeline of the members plays at, before one was opened: the members' clips are
//! laid end to end, and a sum of times takes the larger rate.
double composedRate(PlaylistController* playlist, const Movie& sequence) {
    double rate = 0.0;
    for (const unsigned int id : sequence.sequenceMembers) {
        const Movie* member = playlist->GetMovie(id);
        if (takesFrames(*member)) {
            rate = std::max(rate, mediatimeline::factsOf(*member).rate);
        }
    }
    return rate;
}

} // namespace

double MediaController::SequenceFramesPerSecond(unsigned int sequenceItem) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* sequence = playlist->GetMovie(sequenceItem);
    // The open timeline's own rate, when the sequence is the one shown; it is kept in the item,
    // so that its notes, exports and session record have it after the sequence is left.
    if (currentMedia && sequenceItem == currentMovieId && currentMedia->movieId == sequenceItem) {
        const double target = currentMedia->Media_GetTargetFramesPerSecond();
        if (target > 0.0) {
            sequence->fps = static_cast<float>(target);
            return target;
        }
    }
    if (sequence->fps > 0.0F) {
        return sequence->fps;
    }
    const double rate = composedRate(playlist, *sequence);
    if (rate > 0.0) {
        sequence->fps = static_cast<float>(rate);
    }
    return rate;
}

void MediaController::SeqeunceFrameToSourceMovieAndFrame(int frame, unsigned int& item,
                                                         int& itemFrame) {
    item = static_cast<unsigned int>(-1);
    itemFrame = -1;
    if (MovieIndex_Invalid == currentMovieId) {
        return;
    }
    item = currentMovieId;
    itemFrame = frame;
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* sequence = playlist->GetMovie(currentMovieId);
    const double c = mediatimeline::exactRate(SequenceFramesPerSecond(currentMovieId));
    if (!(c > 0.0)) {
        // Without the sequence's own rate no member frame can be told.
        return;
    }
    const RationalTime time(frame, c);
    const std::optional<Placed> placed =
        findMember(playlist, *sequence, [&time](const Movie&, const TimeRange& inParent) {
            return time >= inParent.start_time() && time < inParent.end_time_exclusive();
        });
    if (placed) {
        item = placed->member->id;
        itemFrame = memberFrameAt(*placed, time);
    }
}

Movie* MediaController::SequenceFrameToSourceMovie(int frame) {
    static Movie empty;
    if (MovieIndex_Invalid == currentMovieId) {
        return &empty;
    }
    unsigned int item = 0;
    int itemFrame = 0;
    SeqeunceFrameToSourceMovieAndFrame(frame, item, itemFrame);
    return GetPlaylistController()->GetMovie(item);
}

int MediaController::SourceMovieAndFrameToSeqeunceFrame(unsigned int sequenceItem,
                                                        unsigned int memberId, int memberFrame) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* sequence = playlist->GetMovie(sequenceItem);
    if (sequence->sequenceMembers.empty()) {
        return sequence->sequenceMembersHashes.empty() ? memberFrame : -1;
    }
    const double c = mediatimeline::exactRate(SequenceFramesPerSecond(sequenceItem));
    if (!(c > 0.0)) {
        return -1;
    }
    const std::optional<Placed> placed =
        findMember(playlist, *sequence, [memberId](const Movie& member, const TimeRange&) {
            return member.id == memberId;
        });
    if (placed) {
        const Movie* member = placed->member;
        // A frame of its handles is not in the sequence.
        const int length = member->totalNumberFrames - member->inHandle - member->outHandle;
        if (memberFrame < member->inHandle || memberFrame >= member->inHandle + length) {
            return -1;
        }
        // The sequence's first frame that shows the member's frame; a frame a member of a
        // higher rate than the sequence's skips takes the sequence frame it would have played in.
        const RationalTime mediaStart(placed->origin + memberFrame, placed->rate);
        const double at =
            (placed->inParent.start_time() + (mediaStart - placed->trimmed.start_time()))
                .value_rescaled_to(c);
        const double first = std::ceil(placed->inParent.start_time().value_rescaled_to(c) - 1e-4);
        const double last =
            std::ceil(placed->inParent.end_time_exclusive().value_rescaled_to(c) - 1e-4) - 1.0;
        const double shows = std::clamp(std::ceil(at - 1e-4), first, last);
        if (memberFrameAt(*placed, RationalTime(shows, c)) == memberFrame) {
            return static_cast<int>(shows);
        }
        return static_cast<int>(std::clamp(std::floor(at + 1e-4), first, last));
    }
    // A member the sequence does not play (no file or no rate), or not a member.
    return -1;
}

int MediaController::SourceMovieAndFrameToSeqeunceFrame(unsigned int memberId, int memberFrame) {
    return SourceMovieAndFrameToSeqeunceFrame(currentMovieId, memberId, memberFrame);
}
