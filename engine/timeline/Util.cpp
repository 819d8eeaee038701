/*
 * Holds the time, audio and path arithmetic for timelines. Track times are turned into media times
 * by removing the clip's start in its parent and adding its trimmed start, then rescaling to the
 * media's rate. Cache windows are cut and wrapped as ranges, and audio windows are assembled from
 * one-second records. The reference overload of getPath builds a URL and hands it to the URL
 * overload, which resolves it against the directory. getTimeRange rests on getDuration and
 * toWholeFrames. The functions keep no state between calls.
 */
#include "engine/timeline/Util.h"

#include "engine/timeline/MemoryReference.h"

#include "engine/core/FileInfo.h"
#include "engine/core/Format.h"
#include "engine/core/String.h"
#include "engine/core/Time.h"
#include "engine/io/System.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/ImageSequenceReference.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

VL_ENUM_IMPL(CacheDirection, "Forward", "Reverse");

// The overshoot is dropped, not carried over: in a range of frames 0 to 99, both 100 and 105 give
// 0, and -5 gives 99. The flag is written only on a wrap, so the caller must set it to false
// first.
opentime::RationalTime loop(const opentime::RationalTime& time, const opentime::TimeRange& range,
                            bool* looped) {
    opentime::RationalTime out = time;
    if (out < range.start_time()) {
        if (looped) {
            *looped = true;
        }
        out = range.end_time_inclusive();
    } else if (out > range.end_time_inclusive()) {
        if (looped) {
            *looped = true;
        }
        out = range.start_time();
    }
    return out;
}

std::vector<opentime::TimeRange> loopCache(const opentime::TimeRange& window,
                                           const opentime::TimeRange& inOutRange,
                                           CacheDirection direction) {
    std::vector<opentime::TimeRange> out;
    // A value that is neither direction gives no ranges.
    if (direction != CacheDirection::Forward && direction != CacheDirection::Reverse) {
        return out;
    }
    const auto ws = window.start_time();
    const auto wd = window.duration();
    const auto rs = inOutRange.start_time();
    const auto wEnd = window.end_time_exclusive();
    const auto rEnd = inOutRange.end_time_exclusive();
    // A longer window would cover some frames twice, so the whole range stands in for it. Past
    // this test the window is no longer than the range and can overhang at most one end, which the
    // branches below rely on.
    if (wd > inOutRange.duration()) {
        out.push_back(inOutRange);
    } else if (ws >= rEnd) {
        // The whole window lies past the end: it wraps to the start, as a time does.
        out.push_back(opentime::TimeRange(rs, wd));
    } else if (wEnd <= rs) {
        // The whole window lies before the start: it wraps to the end.
        out.push_back(opentime::TimeRange(rEnd - wd, wd));
    } else if (ws >= rs) {
        if (window.end_time_inclusive() <= inOutRange.end_time_inclusive()) {
            out.push_back(window);
        } else {
            // In a range of 100 frames from 0, a window of 20 from 90 gives a head of 10 from 90
            // and a wrapped part of 10 from 0. Forward lists the head first, Reverse the wrapped
            // part.
            const opentime::TimeRange head(ws, rEnd - ws);
            const opentime::TimeRange wrapped(rs, wEnd - rEnd);
            if (CacheDirection::Forward == direction) {
                out = {head, wrapped};
            } else {
                out = {wrapped, head};
            }
        }
    } else {
        // The lead is the part before the start. In a range of 100 frames from 0, a window of 20
        // from -5 gives 15 frames from 0 and 5 from 95.
        const auto lead = rs - ws;
        out = {opentime::TimeRange(rs, wEnd - rs), opentime::TimeRange(rEnd - lead, lead)};
    }
    // An empty window or in/out range can leave pieces of no length. The negated test also drops a
    // duration that is not a number.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const opentime::TimeRange& range) {
                                 return !(range.duration().value() > 0.0);
                             }),
              out.end());
    return out;
}

// Sorts the times, then grows a run until a gap of more than one frame closes it. Frames 7, 2, 1,
// 3 at one rate give a range of 3 frames from 1 and a range of 1 frame from 7.
std::vector<opentime::TimeRange> toRanges(std::vector<opentime::RationalTime> times) {
    std::vector<opentime::TimeRange> out;
    if (times.empty()) {
        return out;
    }
    // Comparing seconds lets times of different rates be ordered together.
    std::sort(times.begin(), times.end(),
              [](const opentime::RationalTime& a, const opentime::RationalTime& b) {
                  return a.to_seconds() < b.to_seconds();
              });
    // The last time is itself a frame of the run, hence the added one: 1 to 3 is 3 frames. The
    // range takes the rate of its first time.
    auto close = [&out](const opentime::RationalTime& first, const opentime::RationalTime& last) {
        out.push_back(opentime::TimeRange(
            first, opentime::RationalTime(
                       last.rescaled_to(first.rate()).value() - first.value() + 1, first.rate())));
    };
    auto first = times[0];
    auto previous = times[0];
    for (size_t i = 1; i < times.size(); ++i) {
        const auto& time = times[i];
        // A repeated time has a gap of zero and stays in the run without lengthening it.
        if ((time - previous).value() <= 1.0) {
            previous = time;
        } else {
            close(first, previous);
            first = time;
            previous = time;
        }
    }
    // The loop closes a run only when it meets the next one, so the final run is closed here.
    close(first, previous);
    return out;
}

namespace {

//! How far below a frame's start, in frames, a media time still counts as that start: sums of
//! times at different rates in double precision miss a boundary by far less, and a frame taken
//! that little early is never seen.
constexpr double frameBoundaryTolerance = 1.0e-4;

//! Rates this close, relative to their size, are one rate written two ways: 23.976 and
//! 24000/1001, or a float and a double of one rate.
constexpr double sameRateTolerance = 1.0e-5;

} // namespace

opentime::RationalTime toVideoMediaTime(const opentime::RationalTime& time,
                                        const opentime::TimeRange& trimmedRangeInParent,
                                        const opentime::TimeRange& trimmedRange, double rate) {
    // A media rate that is the clip's own written otherwise counts the frames as the clip
    // does: far into the media the two would part by a frame (23.976 against 24000/1001 by
    // one at frame 1000).
    const double clipRate = trimmedRange.duration().rate();
    // 23.976 and 24000/1001 differ by about 0.000024, well under the limit of about 0.00024, so
    // the clip's rate is used. 24 and 23.976 differ by 0.024 and stay two rates.
    const double counted =
        clipRate > 0.0 && std::fabs(clipRate - rate) <= std::fabs(rate) * sameRateTolerance
            ? clipRate
            : rate;
    const auto media =
        (time - trimmedRangeInParent.start_time() + trimmedRange.start_time()).rescaled_to(counted);
    // The frame whose interval holds the time. A time of the clip's own range keeps among the
    // frames of the trimmed range: its first is the frame the range starts in, its last the
    // frame its end falls in. Times outside it (the far side of a transition) read the handles.
    double frame = std::floor(media.value() + frameBoundaryTolerance);
    if (time >= trimmedRangeInParent.start_time() &&
        time < trimmedRangeInParent.end_time_exclusive()) {
        // For a trimmed range of 5 frames from 10 at 24 and media at 30, the range runs from 12.5
        // to 18.75, so first is 12 and last is 18. The tolerance is added before the floor and
        // taken off before the ceiling, so noise at a boundary does not admit an extra frame at
        // either end.
        const double first = std::floor(trimmedRange.start_time().value_rescaled_to(counted) +
                                        frameBoundaryTolerance);
        const double last = std::ceil(trimmedRange.end_time_exclusive().value_rescaled_to(counted) -
                                      frameBoundaryTolerance) -
                            1.0;
        // An empty trimmed range puts last below first, and clamping with reversed bounds is
        // undefined. In that case, or with bounds that are not finite, the plain floor stands.
        if (std::isfinite(first) && std::isfinite(last) && last >= first) {
            frame = std::clamp(frame, first, last);
        }
    }
    // The number may have been counted at the clip's rate, but it is labelled with the media rate
    // the caller asked for.
    return opentime::RationalTime(frame, rate);
}

opentime::TimeRange toAudioMediaTime(const opentime::TimeRange& range,
                                     const opentime::TimeRange& trimmedRangeInParent,
                                     const opentime::TimeRange& trimmedRange, double sampleRate) {
    const auto start =
        (range.start_time() - trimmedRangeInParent.start_time() + trimmedRange.start_time())
            .rescaled_to(sampleRate);
    const auto duration = range.duration().rescaled_to(sampleRate);
    return opentime::TimeRange(opentime::RationalTime(std::round(start.value()), sampleRate),
                               opentime::RationalTime(std::round(duration.value()), sampleRate));
}

// Finds the record that holds the window's first sample and copies from it, then takes the
// remainder from the record of the following second. At 48000, a forward window of 2000 samples
// from 95000 lies in second 1 at offset 47000, so 1000 samples come from that record and 1000 from
// the next. An empty result means there is nothing to play.
std::vector<std::shared_ptr<audio::Audio>> audioCopy(const audio::Info& info,
                                                     const std::vector<AudioData>& audioData,
                                                     Playback playback, int64_t frame,
                                                     int64_t size) {
    std::vector<std::shared_ptr<audio::Audio>> out;
    // Moves the position from the window's end to its start, so the rest of the function can copy
    // forwards for both directions.
    if (Playback::Reverse == playback) {
        frame -= size;
    }
    const int64_t sampleRate = static_cast<int64_t>(info.sampleRate);
    // A reverse window that would reach below sample zero ends here too. The rate is checked
    // before it is used as a divisor.
    if (size <= 0 || frame < 0 || 0 == sampleRate) {
        return out;
    }
    const int64_t seconds = static_cast<int64_t>(
        std::floor(static_cast<double>(frame) / static_cast<double>(sampleRate)));
    const AudioData* current = nullptr;
    const AudioData* next = nullptr;
    // The records may come in any order, and the first match for a second wins.
    for (const auto& i : audioData) {
        if (!current && i.seconds == static_cast<double>(seconds)) {
            current = &i;
        }
        if (!next && i.seconds == static_cast<double>(seconds + 1)) {
            next = &i;
        }
    }
    if (!current) {
        return out;
    }
    const int64_t offset = frame - seconds * sampleRate;
    if (offset < 0 || offset >= sampleRate) {
        return out;
    }
    // Without the following record the window is cut at the second's end, so the buffers can be
    // shorter than requested: 1000 samples instead of 2000 in the example above.
    if (offset + size > sampleRate && !next) {
        size = sampleRate - offset;
    }
    if (current->layers.empty()) {
        return out;
    }
    for (size_t i = 0; i < current->layers.size(); ++i) {
        auto audio = audio::Audio::create(info, static_cast<size_t>(size));
        // The copies below may fill only part of a buffer or none of it. Zeroing first gives
        // defined contents wherever a layer has no audio, another format or too few samples.
        audio->zero();
        out.push_back(audio);
    }
    const size_t sampleBytes = info.channelCount * audio::getByteCount(info.dataType);
    int64_t first = size;
    int64_t rest = 0;
    if (offset + size > sampleRate) {
        first = sampleRate - offset;
        rest = size - first;
    }
    for (size_t i = 0; i < current->layers.size(); ++i) {
        const auto& audio = current->layers[i].audio;
        // Byte offsets are worked out from the requested format, so a layer in another format
        // cannot be copied and keeps its zeroed buffer. Its place in the result remains, which
        // keeps buffer and layer indices equal.
        if (audio && audio->getInfo() == info) {
            // A record may hold less than a full second. With 46000 samples and offset 47000 the
            // difference is negative, and the lower bound turns it into no copy.
            const int64_t count =
                std::min(first, std::max(int64_t(0),
                                         static_cast<int64_t>(audio->getSampleCount()) - offset));
            if (count > 0) {
                std::memcpy(out[i]->getData(), audio->getData() + offset * sampleBytes,
                            count * sampleBytes);
            }
        }
    }
    if (rest > 0 && next && !next->layers.empty()) {
        // Layers of the two seconds are paired by index. When the next record has fewer, the tail
        // of the unmatched buffers stays zeroed; when it has more, the extra ones are ignored.
        const size_t count = std::min(current->layers.size(), next->layers.size());
        for (size_t i = 0; i < count; ++i) {
            const auto& audio = next->layers[i].audio;
            if (audio && audio->getInfo() == info) {
                const int64_t c = std::min(rest, static_cast<int64_t>(audio->getSampleCount()));
                if (c > 0) {
                    std::memcpy(out[i]->getData() + first * sampleBytes, audio->getData(),
                                c * sampleBytes);
                }
            }
        }
    }
    return out;
}

// A composable without a parent is its own root, and null gives null.
const otio::Composable* getRoot(const otio::Composable* composable) {
    const otio::Composable* out = composable;
    while (out && out->parent()) {
        out = out->parent();
    }
    return out;
}

file::Path getPath(const std::string& url, const std::string& directory,
                   const file::PathOptions& options) {
    file::Path out(url, options);
    const std::string protocol = string::toLower(out.getProtocol());
    const auto colon = protocol.find(':');
    const std::string protocolName =
        colon != std::string::npos ? protocol.substr(0, colon + 1) : protocol;
    if (!protocolName.empty() && protocolName != "file:") {
        return out;
    }
    if (!out.isAbsolute()) {
        out.setDirectory(file::appendSeparator(directory) + out.getDirectory());
    }
    return out;
}

// The options come by value, so setting the digit limit to zero for single-file references does
// not reach the caller. The sequence branches keep the caller's limit. A reference of another
// type, or null, leaves the URL empty.
file::Path getPath(const otio::MediaReference* reference, const std::string& directory,
                   file::PathOptions options) {
    std::string url;
    math::Range<int> sequence;
    bool hasSequence = false;
    if (auto external = dynamic_cast<const otio::ExternalReference*>(reference)) {
        url = external->target_url();
        options.maxNumberDigits = 0;
    } else if (auto imageSequence = dynamic_cast<const otio::ImageSequenceReference*>(reference)) {
        url = imageSequence->target_url_base() + imageSequence->name_prefix() +
              static_cast<std::string>(string::Format("{0}").arg(
                  imageSequence->start_frame(), imageSequence->frame_zero_padding(), '0')) +
              imageSequence->name_suffix();
        const int start = imageSequence->start_frame();
        const int end = imageSequence->end_frame();
        // The range is set only for more than one frame, and its ends are put in ascending order.
        if (start != end) {
            sequence = math::Range<int>(std::min(start, end), std::max(start, end));
            hasSequence = true;
        }
    } else if (auto raw = dynamic_cast<const RawMemoryReference*>(reference)) {
        url = raw->target_url();
        options.maxNumberDigits = 0;
    } else if (auto shared = dynamic_cast<const SharedMemoryReference*>(reference)) {
        url = shared->target_url();
        options.maxNumberDigits = 0;
    } else if (auto rawSequence = dynamic_cast<const RawMemorySequenceReference*>(reference)) {
        url = rawSequence->target_url();
    } else if (auto sharedSequence =
                   dynamic_cast<const SharedMemorySequenceReference*>(reference)) {
        url = sharedSequence->target_url();
    }
    file::Path out = getPath(url, directory, options);
    if (hasSequence) {
        out.setSequence(sequence);
    }
    return out;
}

std::vector<file::Path> getPaths(const file::Path& path, const file::PathOptions& pathOptions,
                                 const std::shared_ptr<system::Context>& context) {
    std::vector<file::Path> out;
    const file::FileInfo fileInfo(path);
    if (fileInfo.getType() != file::Type::Directory) {
        out.push_back(path);
        return out;
    }
    auto ioSystem = context->getSystem<io::System>();
    file::ListOptions listOptions;
    listOptions.maxNumberDigits = pathOptions.maxNumberDigits;
    std::vector<file::FileInfo> list;
    file::list(path.get(-1, file::PathType::NoProtocol), list, listOptions);
    for (const auto& i : list) {
        const file::Path& entry = i.getPath();
        const std::string extension = string::toLower(entry.getExtension());
        // Without an IO system no extension has a known type, so only the two timeline extensions
        // pass the test below.
        const io::FileType type = ioSystem ? ioSystem->getFileType(extension) : io::FileType::None;
        if (io::FileType::Movie == type || io::FileType::Sequence == type ||
            io::FileType::Audio == type || ".otio" == extension || ".otioz" == extension) {
            out.push_back(entry);
        }
    }
    return out;
}

// The mask is a set of file-type bits. Timeline extensions go with the movie bit and are added
// even without an IO system; the plugins then answer for the full mask.
std::vector<std::string> getExtensions(int types, const std::shared_ptr<system::Context>& context) {
    std::vector<std::string> out;
    if (types & static_cast<int>(io::FileType::Movie)) {
        out.push_back(".otio");
        out.push_back(".otioz");
    }
    if (auto ioSystem = context->getSystem<io::System>()) {
        for (const auto& plugin : ioSystem->getPlugins()) {
            for (const auto& extension : plugin->getExtensions(types)) {
                out.push_back(extension);
            }
        }
    }
    return out;
}

std::optional<opentime::RationalTime> getDuration(const otio::Timeline* timeline,
                                                  const std::string& kind) {
    std::optional<opentime::RationalTime> out;
    if (!timeline) {
        return out;
    }
    // An empty result means no track of the kind, which differs from a track of zero length. Only
    // a strictly longer track replaces the current one, so among equal lengths the first found
    // decides the rate.
    for (const auto& track : timeline->find_children<otio::Track>()) {
        if (track->kind() == kind) {
            const auto duration = track->duration();
            if (!out || duration > *out) {
                out = duration;
            }
        }
    }
    return out;
}

opentime::RationalTime toWholeFrames(const opentime::RationalTime& duration) {
    // The millionth is taken off before rounding up: 10.4 becomes 11, while 10.0000005 becomes 10.
    return opentime::RationalTime(std::ceil(duration.value() - 1e-6), duration.rate());
}

// Audio is asked only when there is no video track at all, so a longer audio track does not extend
// a timeline that has video.
opentime::TimeRange getTimeRange(const otio::Timeline* timeline) {
    auto duration = getDuration(timeline, otio::Track::Kind::video);
    if (!duration) {
        duration = getDuration(timeline, otio::Track::Kind::audio);
    }
    // A null timeline also leaves here, because getDuration gives it no duration. The global start
    // below is therefore read from a real timeline.
    if (!duration) {
        return time::invalidTimeRange;
    }
    const auto globalStart = timeline->global_start_time();
    // The start is brought to the duration's rate so that the range has one rate: a start of 86400
    // at 24 with a duration at 30 becomes 108000.
    const opentime::RationalTime start = globalStart ? globalStart->rescaled_to(duration->rate())
                                                     : opentime::RationalTime(0, duration->rate());
    return opentime::TimeRange(start, toWholeFrames(*duration));
}

} // namespace timeline
} // namespace vl
