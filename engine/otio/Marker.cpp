/*
 * Builds, reads and writes a marker, adding its colour, range and comment to the fields its parent
 * handles.
 */
#include "engine/otio/Marker.h"

namespace opentimelineio {

Marker::Marker(std::string const& name, TimeRange const& marked_range,
               opentimelineio::Color const& color, AnyDictionary const& metadata,
               std::string const& comment)
    : Parent(name, metadata)
    , _color(color)
    , _marked_range(marked_range)
    , _comment(comment) {}

Marker::~Marker() = default;

bool Marker::read_from(Reader& reader) {
    // Reading stops at the first field that fails, so the parent's fields are left unread when a
    // marker field cannot be read.
    return reader.read("color", &_color) && reader.read("marked_range", &_marked_range) &&
           reader.read("comment", &_comment) && Parent::read_from(reader);
}

void Marker::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("color", _color);
    writer.write("marked_range", _marked_range);
    writer.write("comment", _comment);
}

} // namespace opentimelineio
