#pragma once

#include "app/media/mediacontroller.h"

#include <engine/otio/Stack.h>
#include <engine/otio/TimeRange.h>
#include <engine/otio/Timeline.h>
#include <engine/otio/Track.h>

#include <engine/core/Path.h>

#include <string>
#include <utility>
#include <vector>

class Movie;

//! Shared pieces of the timelines the media controller builds for sequences and sub-clips.
namespace mediatimeline {

//! The facts of an item that its clips are built from. `rate` is the frame rate as the clip
//! uses it (`exactRate` of the item's).
struct ClipFacts {
    double rate = 0.0;
    int inHandle = 0;
    int outHandle = 0;
    int totalFrames = -1;
    double startValue = 0.0;
    double startRate = 1.0;
    bool hasAudio = false;
    double audioRate = 0.0;
};

//! The frames a clip of the item shows: the total less both handles, computed wide.
double clipFrames(const ClipFacts& facts);

//! The rate a media's reader gives for an item's rate, which the item keeps as a float or a
//! file writes to a few decimals: a whole rate, an NTSC rate as n * 1000 / 1001 (23.976 as
//! 24000 / 1001), any other rounded to three decimals.
double exactRate(double rate);

//! The facts of an item.
ClipFacts factsOf(const Movie& movie);

//! What the members' video clips play laid end to end, as a track sums them (at the largest
//! of their rates) and the player counts them (in whole frames, `vl::timeline::toWholeFrames`).
//! Zero frames at rate 1 without a member.
opentime::RationalTime playedLength(const std::vector<ClipFacts>& members);

//! The source range of a movie item's video (and of its gaps).
opentime::TimeRange videoRange(const ClipFacts&);
//! The source range of the video clip of an item on disk: its image sequence's frames from
//! the in handle, else the movie's `videoRange`.
opentime::TimeRange clipRange(const Movie&);
//! The source range of a movie item's audio.
opentime::TimeRange audioRange(const ClipFacts&);

//! An empty timeline named "mirelo Desktop timeline" and its two tracks.
struct Tracks {
    opentimelineio::Track* video = nullptr;
    opentimelineio::Track* audio = nullptr;
};
opentimelineio::Timeline* newTimeline(Tracks& tracks);
//! Puts the tracks, video first, into a stack that becomes the timeline's tracks.
void finishTimeline(opentimelineio::Timeline* timeline, const Tracks& tracks);

//! The path split into folder, base name, frame number and extension, with frame numbers of up
//! to nine digits.
vl::file::Path sequencePath(const std::string& path);

//! Whether the path names a frame of an image sequence, by the engine's file types.
bool isImageSequence(const std::string& path);

//! Appends an item's video and audio items (either may be null) to the tracks; true when it
//! gave a video item.
bool appendPair(const Tracks& tracks, const MediaController::ClipPair& pair);

} // namespace mediatimeline
