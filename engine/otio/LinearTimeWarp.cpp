/*
 * Builds, reads and writes a time effect that carries one speed factor.
 */
#include "engine/otio/LinearTimeWarp.h"

namespace opentimelineio {

LinearTimeWarp::LinearTimeWarp(std::string const& name, std::string const& effect_name,
                               double time_scalar, AnyDictionary const& metadata)
    : Parent(name, effect_name, metadata)
    , _time_scalar(time_scalar) {}

LinearTimeWarp::~LinearTimeWarp() = default;

bool LinearTimeWarp::read_from(Reader& reader) {
    // The parent's fields are read only if the factor was read, and a failure in either makes the
    // whole read fail.
    return reader.read("time_scalar", &_time_scalar) && Parent::read_from(reader);
}

void LinearTimeWarp::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("time_scalar", _time_scalar);
}

} // namespace opentimelineio
