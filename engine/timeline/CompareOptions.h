#pragma once

#include "engine/timeline/Video.h"

#include "engine/core/Box.h"
#include "engine/core/Enum.h"
#include "engine/core/Image.h"
#include "engine/core/Size.h"
#include "engine/core/Vector.h"
#include "engine/otio/TimeRange.h"

#include <vector>

namespace vl {
namespace timeline {

//! How the frames of the main timeline and the compare timelines are combined.
enum class CompareMode {
    A,
    B,
    Wipe,
    Overlay,
    Difference,
    Horizontal,
    Vertical,
    Tile,
};
VL_ENUM_DECLARE(CompareMode);

//! How a compare timeline follows the time of the main timeline.
enum class CompareTimeMode {
    Relative, //!< the same offset from the start of each timeline
    Absolute, //!< the same time
};
VL_ENUM_DECLARE(CompareTimeMode);

//! The comparison settings shared by the viewer, the renderer and the video output.
struct CompareOptions {
    CompareMode mode = CompareMode::A;
    //! The point the wipe line passes through, as fractions of the first box.
    math::Vector2<float> wipeCenter = math::Vector2<float>(.5F, .5F);
    //! The angle of the wipe line in degrees.
    float wipeRotation = 0.F;
    //! The opacity of B in Overlay mode.
    float overlay = .5F;

    bool operator==(const CompareOptions&) const = default;
};

//! Where each frame is drawn, at most one box per frame, in the order of the frames.
std::vector<math::Box2<int>> getBoxes(CompareMode, const std::vector<image::Size>&);
std::vector<math::Box2<int>> getBoxes(CompareMode, const std::vector<VideoData>&);

//! The size of the combined picture; 0 x 0 without frames.
math::Size2<int> getRenderSize(CompareMode, const std::vector<image::Size>&);
math::Size2<int> getRenderSize(CompareMode, const std::vector<VideoData>&);

//! The time to show in a compare timeline for a time of the main timeline.
opentime::RationalTime getCompareTime(const opentime::RationalTime& time,
                                      const opentime::TimeRange& timeRange,
                                      const opentime::TimeRange& compareTimeRange, CompareTimeMode);

} // namespace timeline
} // namespace vl
