/*
 * Decides equality for timeline audio: two seconds match only with exactly equal start times and
 * the same shared buffers in the same order.
 */
#include "engine/timeline/Audio.h"

namespace vl {
namespace timeline {

bool AudioLayer::operator==(const AudioLayer& other) const {
    return audio == other.audio;
}

bool AudioLayer::operator!=(const AudioLayer& other) const {
    return !(*this == other);
}

bool AudioData::operator==(const AudioData& other) const {
    return seconds == other.seconds && layers == other.layers;
}

bool AudioData::operator!=(const AudioData& other) const {
    return !(*this == other);
}

} // namespace timeline
} // namespace vl
