/*
 * Holds the time range and image bounds shared by media references, and reads and writes them with
 * the parent's fields.
 */
#include "engine/otio/MediaReference.h"

namespace opentimelineio {

MediaReference::MediaReference(std::string const& name,
                               std::optional<TimeRange> const& available_range,
                               AnyDictionary const& metadata,
                               std::optional<Box2d> const& available_image_bounds)
    : Parent(name, metadata)
    , _available_range(available_range)
    , _available_image_bounds(available_image_bounds) {}

MediaReference::~MediaReference() = default;

// Subclasses that stand for absent media override this to return true.
bool MediaReference::is_missing_reference() const {
    return false;
}

bool MediaReference::read_from(Reader& reader) {
    // Both members are optional and may be empty; a failed read of one skips those after it.
    return reader.read("available_range", &_available_range) &&
           reader.read("available_image_bounds", &_available_image_bounds) &&
           Parent::read_from(reader);
}

void MediaReference::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("available_range", _available_range);
    writer.write("available_image_bounds", _available_image_bounds);
}

} // namespace opentimelineio
