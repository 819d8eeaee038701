#pragma once

#include "engine/timeline/ImageOptions.h"
#include "engine/timeline/Transition.h"

#include "engine/core/Image.h"
#include "engine/core/Time.h"
#include "engine/otio/RationalTime.h"

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace vl {
namespace timeline {

//! The images of one video track at one time.
struct VideoLayer {
    std::shared_ptr<image::Image> image;
    ImageOptions imageOptions;
    //! The second image of a transition.
    std::shared_ptr<image::Image> imageB;
    ImageOptions imageOptionsB;
    Transition transition = Transition::None;
    //! The progress of the transition from 0 towards 1.
    float transitionValue = 0.F;

    //! Images compare by identity.
    bool operator==(const VideoLayer&) const;
    bool operator!=(const VideoLayer&) const;
};

//! The layers of one frame of a timeline, one per video track.
struct VideoData {
    image::Size size;
    opentime::RationalTime time;
    std::vector<VideoLayer> layers;
    //! For a frame whose every layer's file is missing from its folder: the frames around it,
    //! this one among them (timeline time, at the rate of `time`), that the timeline answers
    //! alike, without a picture; otherwise the invalid range.
    opentime::TimeRange missing = time::invalidTimeRange;

    bool operator==(const VideoData&) const;
    bool operator!=(const VideoData&) const;
};

//! The handle of a video request.
struct VideoRequest {
    uint64_t id = 0;
    std::future<VideoData> future;
};

} // namespace timeline
} // namespace vl
