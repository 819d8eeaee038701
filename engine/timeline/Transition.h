#pragma once

#include "engine/core/Enum.h"

#include <string>

namespace vl {
namespace timeline {

//! How a video layer moves from its first image to its second.
enum class Transition {
    None,     //!< the first image alone
    Dissolve, //!< a cross-fade from the first image to the second
};
VL_ENUM_DECLARE(Transition);

//! The transition of a timeline transition type: Dissolve for exactly "SMPTE_Dissolve", None
//! for every other text.
Transition toTransition(const std::string&);

} // namespace timeline
} // namespace vl
