/*
 * Fixes the parent's effect name to "FreezeFrame" and its time scalar to 0.
 */
#include "engine/otio/FreezeFrame.h"

namespace opentimelineio {

FreezeFrame::FreezeFrame(std::string const& name, AnyDictionary const& metadata)
    : Parent(name, "FreezeFrame", 0, metadata) {}

FreezeFrame::~FreezeFrame() = default;

} // namespace opentimelineio
