/*
 * Builds gaps from a range or a bare duration and reports them as invisible.
 */
#include "engine/otio/Gap.h"

namespace opentimelineio {

Gap::Gap(TimeRange const& source_range, std::string const& name,
         std::vector<Effect*> const& effects, std::vector<Marker*> const& markers,
         AnyDictionary const& metadata)
    : Parent(name, source_range, metadata, effects, markers) {}

// Zero takes the duration's rate, so 48 at rate 24 gives a range from 0 at rate 24.
Gap::Gap(RationalTime duration, std::string const& name, std::vector<Effect*> const& effects,
         std::vector<Marker*> const& markers, AnyDictionary const& metadata)
    : Parent(name, TimeRange(RationalTime(0, duration.rate()), duration), metadata, effects,
             markers) {}

Gap::~Gap() = default;

bool Gap::visible() const {
    return false;
}

TimeRange Gap::available_range(ErrorStatus*) const {
    // Without a source range the duration is a default RationalTime; the source range's own start
    // is dropped.
    RationalTime const duration = source_range() ? source_range()->duration() : RationalTime();
    return TimeRange(RationalTime(0, duration.rate()), duration);
}

} // namespace opentimelineio
