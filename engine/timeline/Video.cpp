/*
 * Compares layers and frames member by member, with inequality defined as the negated equality so
 * that the two cannot disagree.
 */
#include "engine/timeline/Video.h"

namespace vl {
namespace timeline {

bool VideoLayer::operator==(const VideoLayer& other) const {
    return image == other.image && imageOptions == other.imageOptions && imageB == other.imageB &&
           imageOptionsB == other.imageOptionsB && transition == other.transition &&
           transitionValue == other.transitionValue;
}

bool VideoLayer::operator!=(const VideoLayer& other) const {
    return !(*this == other);
}

bool VideoData::operator==(const VideoData& other) const {
    // strictly_equal() compares the rate too: 24 at rate 24 and 48 at rate 48 both last one
    // second, yet differ here.
    return size == other.size && time.strictly_equal(other.time) && layers == other.layers;
}

bool VideoData::operator!=(const VideoData& other) const {
    return !(*this == other);
}

} // namespace timeline
} // namespace vl
