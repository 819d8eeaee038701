#pragma once

#include "engine/timeline/Audio.h"
#include "engine/timeline/Playback.h"

#include "engine/core/Enum.h"
#include "engine/core/Path.h"
#include "engine/otio/Composable.h"
#include "engine/otio/MediaReference.h"
#include "engine/otio/Timeline.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace timeline {

//! The direction in which the player fills its cache.
enum class CacheDirection {
    Forward,
    Reverse,
};
VL_ENUM_DECLARE(CacheDirection);

//! The time wrapped into the range: before the start gives the inclusive end, after the
//! inclusive end gives the start. The flag, when given, is set when the time wrapped.
opentime::RationalTime loop(const opentime::RationalTime&, const opentime::TimeRange&,
                            bool* looped = nullptr);

//! The cache window cut at the ends of the in/out range, the overhang wrapped to the other
//! end. Every returned range has a positive duration; a window that lies wholly outside the
//! in/out range is moved to the end it wraps to, as loop() moves a time.
std::vector<opentime::TimeRange> loopCache(const opentime::TimeRange& window,
                                           const opentime::TimeRange& inOutRange, CacheDirection);

//! Frame times merged into ranges of neighbouring frames.
std::vector<opentime::TimeRange> toRanges(std::vector<opentime::RationalTime>);

//! The media time of a clip's frame for a time of its track, at the media's video rate: the
//! frame whose interval holds the time (a time within a ten-thousandth of a frame below a
//! frame's start counts as that start). A time of the clip's range in its parent never gives
//! a frame outside the clip's trimmed range; other times (a transition's) reach the handles.
//! A media rate within a hundred-thousandth of the trimmed range's is that rate written
//! otherwise (23.976 for 24000/1001): the frames are counted at the range's.
opentime::RationalTime toVideoMediaTime(const opentime::RationalTime&,
                                        const opentime::TimeRange& trimmedRangeInParent,
                                        const opentime::TimeRange& trimmedRange, double rate);

//! The media sample range of a clip for a range of its track, at the sample rate.
opentime::TimeRange toAudioMediaTime(const opentime::TimeRange&,
                                     const opentime::TimeRange& trimmedRangeInParent,
                                     const opentime::TimeRange& trimmedRange, double sampleRate);

//! One playback window of samples copied out of the one-second audio records, one buffer per
//! layer. The sample position counts at the output rate on the records' time base; with
//! Reverse the window ends at it.
std::vector<std::shared_ptr<audio::Audio>>
audioCopy(const audio::Info&, const std::vector<AudioData>&, Playback, int64_t frame, int64_t size);

//! The top-most composable above this one.
const opentimelineio::Composable* getRoot(const opentimelineio::Composable*);

//! The path of a URL; a local relative one is joined to the timeline's directory.
file::Path getPath(const std::string& url, const std::string& directory, const file::PathOptions&);

//! The media path of a reference (none gives the path of an empty URL).
file::Path getPath(const opentimelineio::MediaReference*, const std::string& directory,
                   file::PathOptions);

//! The media files of a directory (movies, sequences, audio and timelines), or the path itself
//! when it is no directory.
std::vector<file::Path> getPaths(const file::Path&, const file::PathOptions&,
                                 const std::shared_ptr<system::Context>&);

//! The extensions that open as timelines for a file-type mask.
std::vector<std::string> getExtensions(int types, const std::shared_ptr<system::Context>&);

//! The duration of the longest track of a kind ("Video" or "Audio").
std::optional<opentime::RationalTime> getDuration(const opentimelineio::Timeline*,
                                                  const std::string& kind);

//! A duration in whole frames of its rate: a last part of a frame counts as a frame, since
//! that frame starts inside the duration (clips of different rates laid end to end end
//! between two frames of the larger rate). Within a millionth of a frame of a whole number
//! the duration is that number.
opentime::RationalTime toWholeFrames(const opentime::RationalTime&);

//! The time range of a timeline: its global start and the video duration (else the audio
//! duration), in whole frames (`toWholeFrames`); the invalid range without either.
opentime::TimeRange getTimeRange(const opentimelineio::Timeline*);

} // namespace timeline
} // namespace vl
