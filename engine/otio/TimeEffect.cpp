/*
 * Builds the timing effect by handing its name, effect name and metadata to Effect.
 */
#include "engine/otio/TimeEffect.h"

namespace opentimelineio {

TimeEffect::TimeEffect(std::string const& name, std::string const& effect_name,
                       AnyDictionary const& metadata)
    : Parent(name, effect_name, metadata) {}

TimeEffect::~TimeEffect() = default;

} // namespace opentimelineio
