#pragma once

#include "engine/otio/SerializableObject.h"

namespace opentimelineio {

//! Writes a value (an object, a time value, a dictionary...) as JSON text; a negative indent
//! writes it on one line.
std::string serialize_json_to_string(any const& value,
                                     schema_version_map const* schema_version_targets = nullptr,
                                     ErrorStatus* error_status = nullptr, int indent = 4);
bool serialize_json_to_file(any const& value, std::string const& file_name,
                            schema_version_map const* schema_version_targets = nullptr,
                            ErrorStatus* error_status = nullptr, int indent = 4);

//! The same for one object, which the call does not retain.
std::string serialize_json_to_string(SerializableObject const* object,
                                     schema_version_map const* schema_version_targets = nullptr,
                                     ErrorStatus* error_status = nullptr, int indent = 4);
bool serialize_json_to_file(SerializableObject const* object, std::string const& file_name,
                            schema_version_map const* schema_version_targets = nullptr,
                            ErrorStatus* error_status = nullptr, int indent = 4);

} // namespace opentimelineio
