#include "engine/otio/SerializableObjectWithMetadata.h"

namespace opentimelineio {

SerializableObjectWithMetadata::SerializableObjectWithMetadata(std::string const& name,
                                                               AnyDictionary const& metadata)
    : _name(name)
    , _metadata(metadata) {}

SerializableObjectWithMetadata::~SerializableObjectWithMetadata() = default;

bool SerializableObjectWithMetadata::read_from(Reader& reader) {
    return reader.read("name", &_name) && reader.read("metadata", &_metadata) &&
           Parent::read_from(reader);
}

void SerializableObjectWithMetadata::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("metadata", _metadata);
    writer.write("name", _name);
}

} // namespace opentimelineio
