#pragma once

#include "engine/otio/SerializableObject.h"

namespace opentimelineio {

//! Parses JSON text in the timeline dialect (NaN, Inf, Infinity and -Infinity allowed) into a
//! value: dictionaries with an "OTIO_SCHEMA" entry become objects (held as
//! `Retainer<SerializableObject>`) or time values, other dictionaries `AnyDictionary`, arrays
//! `AnyVector`, integers `int64_t` (`uint64_t` above its range, doubles beyond 64 bits).
bool deserialize_json_from_string(std::string const& input, any* destination,
                                  ErrorStatus* error_status = nullptr);
bool deserialize_json_from_file(std::string const& file_name, any* destination,
                                ErrorStatus* error_status = nullptr);

} // namespace opentimelineio
