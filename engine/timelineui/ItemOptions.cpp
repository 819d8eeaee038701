/*
 * Supplies the text labels of the display enums, in declaration order.
 */
#include "engine/timelineui/ItemOptions.h"

namespace vl {
namespace timelineui {

VL_ENUM_IMPL(InOutDisplay, "InsideRange", "OutsideRange");
VL_ENUM_IMPL(CacheDisplay, "VideoAndAudio", "VideoOnly");

} // namespace timelineui
} // namespace vl
