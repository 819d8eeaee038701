/*
 * Declares a media reference that answers true when asked whether it is missing, adding no fields
 * of its own.
 */
#pragma once

#include "engine/otio/MediaReference.h"

namespace opentimelineio {

//! Stands for media that is not known.
class MissingReference : public MediaReference {
public:
    struct Schema {
        static auto constexpr name = "MissingReference";
        static int constexpr version = 1;
    };
    using Parent = MediaReference;

    MissingReference(std::string const& name = std::string(),
                     std::optional<TimeRange> const& available_range = std::nullopt,
                     AnyDictionary const& metadata = AnyDictionary(),
                     std::optional<Box2d> const& available_image_bounds = std::nullopt);

    // The one behaviour that differs from the parent; reading and writing are inherited, so both
    // save the same fields.
    bool is_missing_reference() const override;

protected:
    ~MissingReference() override;
};

} // namespace opentimelineio
