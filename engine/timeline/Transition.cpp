/*
 * Maps a transition type name to the layer transition by exact, case-sensitive comparison, so an
 * unknown name means no blend.
 */
#include "engine/timeline/Transition.h"

#include "engine/otio/Transition.h"

namespace vl {
namespace timeline {

VL_ENUM_IMPL(Transition, "None", "Dissolve");

Transition toTransition(const std::string& value) {
    return value == opentimelineio::Transition::Type::SMPTE_Dissolve ? Transition::Dissolve
                                                                     : Transition::None;
}

} // namespace timeline
} // namespace vl
