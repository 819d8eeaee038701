#pragma once

#include "engine/core/Enum.h"

namespace vl {
namespace timeline {

//! The player's playback direction.
enum class Playback {
    Stop,
    Forward,
    Reverse,
};
VL_ENUM_DECLARE(Playback);

} // namespace timeline
} // namespace vl
