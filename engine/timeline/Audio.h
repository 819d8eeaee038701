#pragma once

#include "engine/core/Audio.h"

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace vl {
namespace timeline {

//! The audio of one clip for one second.
struct AudioLayer {
    std::shared_ptr<audio::Audio> audio;

    //! Buffers compare by identity.
    bool operator==(const AudioLayer&) const;
    bool operator!=(const AudioLayer&) const;
};

//! One second of timeline audio, one layer per audio clip of that second.
struct AudioData {
    //! The start of the second in timeline seconds.
    double seconds = 0.0;
    std::vector<AudioLayer> layers;

    bool operator==(const AudioData&) const;
    bool operator!=(const AudioData&) const;
};

//! The handle of an audio request.
struct AudioRequest {
    uint64_t id = 0;
    std::future<AudioData> future;
};

} // namespace timeline
} // namespace vl
