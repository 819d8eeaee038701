#include "engine/timeline/Playback.h"

namespace vl {
namespace timeline {

VL_ENUM_IMPL(Playback, "Stop", "Forward", "Reverse");

} // namespace timeline
} // namespace vl
