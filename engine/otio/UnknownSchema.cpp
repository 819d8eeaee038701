/*
 * Stores the schema name and version an object was read with, which its overrides report back
 * unchanged.
 */
#include "engine/otio/UnknownSchema.h"

namespace opentimelineio {

UnknownSchema::UnknownSchema(std::string const& original_schema_name, int original_schema_version)
    : _original_schema_name(original_schema_name)
    , _original_schema_version(original_schema_version) {}

UnknownSchema::~UnknownSchema() = default;

} // namespace opentimelineio
