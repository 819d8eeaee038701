/*
 * Keeps a generator's kind and parameters on top of a media reference and serializes both. Reading
 * takes these two keys first and then the parent's, while writing starts with the parent.
 */
#include "engine/otio/GeneratorReference.h"

namespace opentimelineio {

GeneratorReference::GeneratorReference(std::string const& name, std::string const& generator_kind,
                                       std::optional<TimeRange> const& available_range,
                                       AnyDictionary const& parameters,
                                       AnyDictionary const& metadata,
                                       std::optional<Box2d> const& available_image_bounds)
    : Parent(name, available_range, metadata, available_image_bounds)
    , _generator_kind(generator_kind)
    , _parameters(parameters) {}

GeneratorReference::~GeneratorReference() = default;

// Returns false as soon as one key fails, by which time earlier keys may already have replaced
// their members.
bool GeneratorReference::read_from(Reader& reader) {
    return reader.read("generator_kind", &_generator_kind) &&
           reader.read("parameters", &_parameters) && Parent::read_from(reader);
}

void GeneratorReference::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("generator_kind", _generator_kind);
    writer.write("parameters", _parameters);
}

} // namespace opentimelineio
