#pragma once

#include "engine/otio/Timeline.h"

#include <cstdint>
#include <vector>

namespace vl {
namespace timeline {

//! One item move between tracks and positions.
struct MoveData {
    //! Index of the source track among the children of the track stack.
    int32_t fromTrack = 0;
    //! Index of the item among the source track's children.
    int32_t fromIndex = 0;
    //! Index of the destination track among the children of the track stack.
    int32_t toTrack = 0;
    //! Position the item takes in the destination track, counted before this move.
    int32_t toIndex = 0;

    bool operator==(const MoveData&) const = default;
};

//! A deep copy of a timeline that also carries the memory of its in-memory media references,
//! so the copy shares the same bytes. The source is only read. Returns an empty handle when
//! the copy cannot be made.
opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>
copy(const opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>&);

//! A copy of a timeline with the moves applied in order. A move whose tracks are out of range
//! or are not tracks is skipped and moves nothing. A destination index at or past the end of
//! the destination track appends. A move whose item index is out of range, or whose
//! destination index is negative, throws std::out_of_range; the source timeline is unchanged.
opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>
move(const opentimelineio::SerializableObject::Retainer<opentimelineio::Timeline>&,
     const std::vector<MoveData>&);

} // namespace timeline
} // namespace vl
