/*
 * Implements a media reference that reports itself as missing.
 */
#include "engine/otio/MissingReference.h"

namespace opentimelineio {

// A range and image bounds may still be given; the parent stores them even though the media is
// missing.
MissingReference::MissingReference(std::string const& name,
                                   std::optional<TimeRange> const& available_range,
                                   AnyDictionary const& metadata,
                                   std::optional<Box2d> const& available_image_bounds)
    : Parent(name, available_range, metadata, available_image_bounds) {}

MissingReference::~MissingReference() = default;

bool MissingReference::is_missing_reference() const {
    return true;
}

} // namespace opentimelineio
