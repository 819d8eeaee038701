/*
 * Turns playlist items into OpenTimelineIO clips whose source ranges leave out the items' handles.
 * factsOf reduces a Movie to plain numbers, the range functions compute from those, and
 * GetOTIOClipForDiskMovie wraps the ranges in a video and an audio item. A timeline is built by
 * newTimeline, then appendPair for the items, then finishTimeline, which puts the tracks into the
 * timeline's stack.
 */
#include "app/media/mediacontrollertimeline.h"

#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/core/Path.h>
#include <engine/io/System.h>
#include <engine/otio/Clip.h>
#include <engine/otio/ExternalReference.h>
#include <engine/otio/Gap.h>
#include <engine/otio/ImageSequenceReference.h>
#include <engine/timeline/Util.h>

#include <cmath>

namespace otio = opentimelineio;
using opentime::RationalTime;
using opentime::TimeRange;

namespace mediatimeline {

double exactRate(double rate) {
    // The comparison is negated so that NaN, for which it is false, is returned unchanged along
    // with zero and negative rates.
    if (!(rate > 0.0) || !std::isfinite(rate)) {
        return rate;
    }
    const double whole = std::round(rate);
    if (std::fabs(rate - whole) < 1e-4) {
        return whole;
    }
    // The NTSC family (n * 1000 / 1001) as a float or written to two or three decimals:
    // 23.976, 29.97, 59.94.
    const double ntsc = std::round(rate * 1.001);
    // The tolerance grows with the rate. For 23.976, rate * 1.001 is 23.999976, which is 0.000024
    // from 24 and within the allowed 0.00012, so the result is 24000 / 1001.
    if (ntsc >= 1.0 && std::fabs(rate * 1.001 - ntsc) <= rate * 5e-6) {
        return ntsc * 1000.0 / 1001.0;
    }
    // A rate such as 12.3456, neither whole nor NTSC, ends here as 12.346.
    return std::round(rate * 1000.0) / 1000.0;
}

ClipFacts factsOf(const Movie& movie) {
    ClipFacts out;
    out.rate = exactRate(static_cast<double>(movie.fps));
    out.inHandle = movie.inHandle;
    out.outHandle = movie.outHandle;
    out.totalFrames = movie.totalNumberFrames;
    out.startValue = movie.mediaStartTime;
    out.startRate = movie.mediaStartRate;
    out.hasAudio = movie.nativeRateKnown;
    out.audioRate = movie.nativeRate;
    return out;
}

double clipFrames(const ClipFacts& facts) {
    // A total of 100 with handles of 8 and 12 gives 80. Each value is widened before the
    // subtraction, so the arithmetic cannot overflow an int.
    return static_cast<double>(facts.totalFrames) - static_cast<double>(facts.inHandle) -
           static_cast<double>(facts.outHandle);
}

TimeRange videoRange(const ClipFacts& f) {
    const double duration = clipFrames(f);
    RationalTime start;
    if (f.startRate > f.rate) {
        // The start is kept at the finer of the two rates. With rate 24, startRate 48000, an in
        // handle of 12 and a startValue of 96000, it is 12 * 48000 / 24 + 96000 = 120000 at 48000,
        // or 2.5 seconds.
        start = RationalTime(f.inHandle * f.startRate / f.rate + f.startValue, f.startRate);
    } else {
        // Equal rates skip the scaling, so no rounding touches the value. Otherwise it is
        // converted to frames: 10 at startRate 1 becomes 240 at rate 24, and an in handle of 12
        // then starts the clip at 252.
        const double startValue =
            f.startRate == f.rate ? f.startValue : f.startValue * f.rate / f.startRate;
        start = RationalTime(f.inHandle + startValue, f.rate);
    }
    return TimeRange(start, RationalTime(duration, f.rate));
}

TimeRange clipRange(const Movie& movie) {
    const ClipFacts facts = factsOf(movie);
    if (isImageSequence(movie.filePath)) {
        const vl::file::Path path = sequencePath(movie.filePath);
        // A sequence is placed by the number in its file name, not by startValue: frame 1001 with
        // an in handle of 8 starts at 1009.
        return TimeRange(RationalTime(path.getFrame() + facts.inHandle, facts.rate),
                         RationalTime(clipFrames(facts), facts.rate));
    }
    return videoRange(facts);
}

RationalTime playedLength(const std::vector<ClipFacts>& members) {
    // Starting at rate 1 lets the first member with a higher rate set the rate of the sum.
    RationalTime sum(0, 1);
    for (const ClipFacts& member : members) {
        sum += videoRange(member).duration();
    }
    return vl::timeline::toWholeFrames(sum);
}

TimeRange audioRange(const ClipFacts& f) {
    const double duration = clipFrames(f);
    const double a = f.audioRate;
    // The in handle counts video frames and startValue counts units of startRate, so each is
    // turned into seconds before it is scaled to samples: 12 frames at 24 are 0.5 seconds, or
    // 24000 samples at 48000. The frame rate is a divisor, which is why GetOTIOClipForDiskMovie
    // calls this only for a rate above 0.
    return TimeRange(RationalTime(f.inHandle / f.rate * a + f.startValue / f.startRate * a, a),
                     RationalTime(duration / f.rate * a, a));
}

otio::Timeline* newTimeline(Tracks& tracks) {
    auto* timeline = new otio::Timeline("mirelo Desktop timeline");
    // Nothing in the timeline refers to these tracks until finishTimeline has put them into a
    // stack.
    tracks.video = new otio::Track("Video", std::nullopt, otio::Track::Kind::video);
    tracks.audio = new otio::Track("Audio", std::nullopt, otio::Track::Kind::audio);
    return timeline;
}

void finishTimeline(otio::Timeline* timeline, const Tracks& tracks) {
    auto* stack = new otio::Stack();
    stack->append_child(tracks.video);
    stack->append_child(tracks.audio);
    timeline->set_tracks(stack);
}

vl::file::Path sequencePath(const std::string& text) {
    vl::file::PathOptions options;
    options.maxNumberDigits = 9;
    return vl::file::Path(text, options);
}

bool isImageSequence(const std::string& text) {
    const vl::file::Path path = sequencePath(text);
    auto context = GetVlrController()->GetContext();
    auto io = context ? context->getSystem<vl::io::System>() : nullptr;
    // The extension alone is not enough. When the engine lists exr as a sequence type,
    // shot.0001.exr passes and shot.exr does not. Without a context or an IO system the answer is
    // false, and the item is handled as a movie file.
    return io && vl::io::FileType::Sequence == io->getFileType(path.getExtension()) &&
           !path.getNumber().empty();
}

bool appendPair(const Tracks& tracks, const MediaController::ClipPair& pair) {
    // Audio is appended before the video test, so a pair with only audio still adds it although
    // the result is false.
    if (pair.second) {
        tracks.audio->append_child(pair.second.value);
    }
    if (!pair.first) {
        return false;
    }
    tracks.video->append_child(pair.first.value);
    return true;
}

} // namespace mediatimeline

MediaController::ClipPair MediaController::GetOTIOClipForDiskMovie(unsigned int item, int index) {
    using namespace mediatimeline;
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(item);
    ClipPair out;
    // An item without a file gives an empty pair, for which appendPair adds nothing and answers
    // false.
    if (movie->filePath.empty()) {
        return out;
    }
    const ClipFacts facts = factsOf(*movie);
    const TimeRange range = clipRange(*movie);
    if (isImageSequence(movie->filePath)) {
        const vl::file::Path path = sequencePath(movie->filePath);
        auto* reference = new otio::ImageSequenceReference(
            path.getDirectory(), path.getBaseName(), path.getExtension(),
            path.getFrame() + facts.inHandle, 1, facts.rate, static_cast<int>(path.getPadding()),
            otio::ImageSequenceReference::MissingFramePolicy::error);
        out.first = otio::SerializableObject::Retainer<otio::Item>(
            new otio::Clip(movie->name, reference, range));
        return out;
    }
    out.first = otio::SerializableObject::Retainer<otio::Item>(
        new otio::Clip(movie->name, new otio::ExternalReference(movie->filePath), range));
    const std::string number = std::to_string(index);
    if (facts.hasAudio && facts.rate > 0.0) {
        out.second = otio::SerializableObject::Retainer<otio::Item>(
            new otio::Clip("audio_clip" + number, new otio::ExternalReference(movie->filePath),
                           audioRange(facts)));
    } else {
        // A silent item gets a gap as long as its video, so the sound of later items still lines
        // up with their pictures.
        out.second = otio::SerializableObject::Retainer<otio::Item>(
            new otio::Gap(range, "audio_gap" + number));
    }
    return out;
}
