/*
 * Stores an effect's name and enabled flag and moves them to and from serialized form. Both
 * directions share the same two keys and hand the remaining fields to the parent.
 */
#include "engine/otio/Effect.h"

namespace opentimelineio {

Effect::Effect(std::string const& name, std::string const& effect_name,
               AnyDictionary const& metadata, bool enabled)
    : Parent(name, metadata)
    , _effect_name(effect_name)
    , _enabled(enabled) {}

Effect::~Effect() = default;

bool Effect::read_from(Reader& reader) {
    // The && chain stops at the first failed read, so the parent is not read after one.
    return reader.read("effect_name", &_effect_name) && reader.read("enabled", &_enabled) &&
           Parent::read_from(reader);
}

void Effect::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("effect_name", _effect_name);
    writer.write("enabled", _enabled);
}

} // namespace opentimelineio
