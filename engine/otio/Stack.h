/*
 * Declares the composition whose children run in parallel, as overrides of the range and
 * image-bounds queries of its base class. Callers that hold only a Composition pointer get the
 * parallel layout through these virtual calls, where Track answers the same queries with a
 * sequential layout.
 */
#pragma once

#include "engine/otio/Composition.h"

namespace opentimelineio {

//! A composition whose children all start at its start and play at the same time.
class Stack : public Composition {
public:
    struct Schema {
        static auto constexpr name = "Stack";
        static int constexpr version = 1;
    };
    using Parent = Composition;

    Stack(std::string const& name = std::string(),
          std::optional<TimeRange> const& source_range = std::nullopt,
          AnyDictionary const& metadata = AnyDictionary(),
          std::vector<Effect*> const& effects = std::vector<Effect*>(),
          std::vector<Marker*> const& markers = std::vector<Marker*>(), bool enabled = true);

    std::string composition_kind() const override;

    TimeRange range_of_child_at_index(int index,
                                      ErrorStatus* error_status = nullptr) const override;
    TimeRange trimmed_range_of_child_at_index(int index,
                                              ErrorStatus* error_status = nullptr) const override;
    //! From 0 for the duration of the longest child.
    TimeRange available_range(ErrorStatus* error_status = nullptr) const override;
    std::map<Composable*, TimeRange>
    range_of_all_children(ErrorStatus* error_status = nullptr) const override;

    // Unlike the queries above, this one has no default argument, so a call through Stack has to
    // pass the pointer explicitly; Timeline forwards its own.
    std::optional<Box2d> available_image_bounds(ErrorStatus* error_status) const override;

protected:
    ~Stack() override;
};

} // namespace opentimelineio
