/*
 * Adds a target URL to a media reference and serializes it beside the parent's fields.
 */
#include "engine/otio/ExternalReference.h"

namespace opentimelineio {

// The parent's name is passed as empty, since this constructor takes no name.
ExternalReference::ExternalReference(std::string const& target_url,
                                     std::optional<TimeRange> const& available_range,
                                     AnyDictionary const& metadata,
                                     std::optional<Box2d> const& available_image_bounds)
    : Parent(std::string(), available_range, metadata, available_image_bounds)
    , _target_url(target_url) {}

ExternalReference::~ExternalReference() = default;

bool ExternalReference::read_from(Reader& reader) {
    // The key must stay equal to the one in write_to, or saved URLs would not load.
    return reader.read("target_url", &_target_url) && Parent::read_from(reader);
}

void ExternalReference::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("target_url", _target_url);
}

} // namespace opentimelineio
