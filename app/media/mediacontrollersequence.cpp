#include "app/media/mediacontroller.h"

#include "app/media/mediabase.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/timeline/Util.h>

#include <algorithm>
#include <cmath>

namespace {

//! A member without a file is not placed in the sequence's timeline, and one without a rate
//! cannot be converted: neither takes frames of the sequence.
bool takesFrames(const Movie& member) {
    return !member.filePath.empty() && member.fps > 0.0F;
}

int memberLength(const Movie& member) {
    return member.totalNumberFrames - member.inHandle - member.outHandle;
}

//! Frames of one rate as frames of another: add one half, then truncate.
int convert(double frames, double from, double to) {
    return static_cast<int>(frames / from * to + 0.5);
}

//! The rate a timeline of the members plays at, before one was opened: the members' clips are
//! laid end to end, and a sum of times takes the larger rate (each clip's rate rounded to
//! thousandths, as the timeline's clips are made).
double composedRate(PlaylistController* playlist, const Movie& sequence) {
    double rate = 0.0;
    for (const unsigned int id : sequence.sequenceMembers) {
        const Movie* member = playlist->GetMovie(id);
        if (takesFrames(*member)) {
            rate = std::max(rate, std::round(static_cast<double>(member->fps) * 1000.0) / 1000.0);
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
    const double c = SequenceFramesPerSecond(currentMovieId);
    if (!(c > 0.0)) {
        // Without the sequence's own rate no member frame can be told.
        return;
    }
    const std::vector<unsigned int> members = sequence->sequenceMembers;
    double remaining = frame;
    const Movie* last = nullptr;
    double seconds = 0.0;
    for (const unsigned int id : members) {
        Movie* member = playlist->GetMovie(id);
        if (!takesFrames(*member)) {
            continue;
        }
        const double d = member->fps;
        const int length = memberLength(*member);
        last = member;
        seconds += length / d;
        if (c == d || std::fabs(d - c) < 0.001) {
            if (remaining >= length) {
                remaining -= length;
                continue;
            }
            item = member->id;
            itemFrame = static_cast<int>(remaining) + member->inHandle;
            return;
        }
        const int g = convert(remaining, c, d);
        if (g >= length) {
            remaining -= convert(length, d, c);
            continue;
        }
        item = member->id;
        itemFrame = g + member->inHandle;
        return;
    }
    // Each member's share is rounded above, so the walk can end before the timeline does: the
    // timeline's last frame, which starts inside the last member, shows that member's last
    // frame (the player counts a last part-frame as a frame).
    const double played =
        vl::timeline::toWholeFrames(opentime::RationalTime(seconds * c, c)).value();
    if (last && frame >= 0 && frame < played) {
        item = last->id;
        itemFrame = last->inHandle + memberLength(*last) - 1;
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
    const double c = SequenceFramesPerSecond(sequenceItem);
    const std::vector<unsigned int> members = sequence->sequenceMembers;
    int total = 0;
    for (const unsigned int id : members) {
        Movie* member = playlist->GetMovie(id);
        if (!takesFrames(*member)) {
            if (id == memberId) {
                return -1;
            }
            continue;
        }
        const double d = member->fps;
        const bool differ = c != d && std::fabs(d - c) >= 0.001;
        const int length = memberLength(*member);
        if (id == memberId) {
            int frame = memberFrame - member->inHandle;
            // A frame of its handles is not in the sequence.
            if (frame < 0 || frame >= length) {
                return -1;
            }
            if (differ) {
                frame = convert(frame, d, c);
            }
            return total + frame;
        }
        total += differ ? convert(length, d, c) : length;
    }
    return -1;
}

int MediaController::SourceMovieAndFrameToSeqeunceFrame(unsigned int memberId, int memberFrame) {
    return SourceMovieAndFrameToSeqeunceFrame(currentMovieId, memberId, memberFrame);
}
