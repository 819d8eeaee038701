/*
 * Supplies the defaults of a composable: visible, not overlapping, and without a duration or image
 * bounds, since those queries report NOT_IMPLEMENTED and return a default or empty value unless a
 * derived class overrides them.
 */
#include "engine/otio/Composable.h"

#include "engine/otio/Composition.h"

namespace opentimelineio {

Composable::Composable(std::string const& name, AnyDictionary const& metadata)
    : Parent(name, metadata) {}

Composable::~Composable() = default;

bool Composable::visible() const {
    return true;
}

bool Composable::overlapping() const {
    return false;
}

RationalTime Composable::duration(ErrorStatus* error_status) const {
    set_error(error_status, ErrorStatus::NOT_IMPLEMENTED,
              "No duration is defined for " + schema_name(), this);
    return RationalTime();
}

std::optional<Box2d> Composable::available_image_bounds(ErrorStatus* error_status) const {
    set_error(error_status, ErrorStatus::NOT_IMPLEMENTED,
              "No image bounds are defined for " + schema_name(), this);
    return std::nullopt;
}

Composable const* Composable::_highest_ancestor() const noexcept {
    Composable const* result = this;
    // Follows the parent pointers up to the composable that has none, so the chain must not loop
    // back on itself.
    while (result->parent()) {
        result = result->parent();
    }
    return result;
}

} // namespace opentimelineio
