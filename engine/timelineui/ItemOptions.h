#pragma once

#include "engine/timeline/LUTOptions.h"
#include "engine/timeline/OCIOOptions.h"

#include "engine/core/Enum.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl {
namespace timelineui {

//! How the player's in/out range is marked on the ruler; other values mark nothing.
enum class InOutDisplay : int32_t {
    InsideRange,  //!< the span from the in point to the out point
    OutsideRange, //!< the spans before the in point and after the out point

    Count,
    First = InsideRange
};
VL_ENUM_DECLARE(InOutDisplay);

//! Which cache bars the ruler shows; other values show none.
enum class CacheDisplay : int32_t {
    VideoAndAudio, //!< a video and an audio bar, each two borders high
    VideoOnly,     //!< a video bar four borders high

    Count,
    First = VideoAndAudio
};
VL_ENUM_DECLARE(CacheDisplay);

//! How the items of a timeline react to input.
struct ItemOptions {
    //! Mouse presses scrub and drag at all.
    bool inputEnabled = true;
    //! Dragging a clip also drags its associated clip on the adjacent track.
    bool editAssociatedClips = true;

    bool operator==(const ItemOptions&) const = default;
    bool operator!=(const ItemOptions&) const = default;
};

//! What the items of a timeline show.
struct DisplayOptions {
    InOutDisplay inOutDisplay = InOutDisplay::InsideRange;
    CacheDisplay cacheDisplay = CacheDisplay::VideoAndAudio;
    //! Indices of the tracks to show, in the stack's order of tracks; empty shows every track.
    std::vector<int> tracks;
    bool trackInfo = true;
    bool clipInfo = true;
    //! Video thumbnails and audio waveforms.
    bool thumbnails = true;
    int thumbnailHeight = 100;
    int waveformWidth = 200;
    int waveformHeight = 50;
    //! Read by nothing that draws; a change empties the waveforms like a change of size.
    int waveformKind = 0;
    std::string regularFont = "NotoSans-Regular";
    std::string monoFont = "NotoMono-Regular";
    //! Before the display scale.
    int fontSize = 12;
    //! Factor by which clip items enlarge their clip rectangle to choose what to request.
    float clipRectScale = 2.F;
    timeline::OCIOOptions ocio;
    timeline::LUTOptions lut;

    bool operator==(const DisplayOptions&) const = default;
    bool operator!=(const DisplayOptions&) const = default;
};

} // namespace timelineui
} // namespace vl
