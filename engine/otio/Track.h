#pragma once

#include "engine/otio/Composition.h"

namespace opentimelineio {

//! A composition that plays its children one after another; transitions overlap the items
//! around them.
class Track : public Composition {
public:
    struct Kind {
        static auto constexpr video = "Video";
        static auto constexpr audio = "Audio";
    };

    //! Whether `neighbors_of` puts gaps beside a transition at either end of the track.
    enum class NeighborGapPolicy { never = 0, around_transitions = 1 };

    struct Schema {
        static auto constexpr name = "Track";
        static int constexpr version = 1;
    };
    using Parent = Composition;

    Track(std::string const& name = std::string(),
          std::optional<TimeRange> const& source_range = std::nullopt,
          std::string const& kind = Kind::video, AnyDictionary const& metadata = AnyDictionary(),
          std::vector<Effect*> const& effects = std::vector<Effect*>(),
          std::vector<Marker*> const& markers = std::vector<Marker*>(), bool enabled = true);

    std::string const& kind() const noexcept { return _kind; }
    void set_kind(std::string const& kind) { _kind = kind; }

    std::string composition_kind() const override;

    TimeRange range_of_child_at_index(int index,
                                      ErrorStatus* error_status = nullptr) const override;
    TimeRange trimmed_range_of_child_at_index(int index,
                                              ErrorStatus* error_status = nullptr) const override;
    //! `range_of_child_at_index` of every child in one pass over the track (none for a child
    //! whose duration, or an earlier child's, is in error): a caller that needs every child's
    //! range pays for the track once instead of once per child.
    std::vector<std::optional<TimeRange>> ranges_of_children() const;
    //! `trimmed_range_of_child_at_index` of every child in one pass (none also for a child
    //! outside the track's source range).
    std::vector<std::optional<TimeRange>> trimmed_ranges_of_children() const;
    //! The sum of the items' durations plus the overhang of a transition at either end.
    TimeRange available_range(ErrorStatus* error_status = nullptr) const override;
    std::map<Composable*, TimeRange>
    range_of_all_children(ErrorStatus* error_status = nullptr) const override;

    std::pair<std::optional<RationalTime>, std::optional<RationalTime>>
    handles_of_child(Composable const* child, ErrorStatus* error_status = nullptr) const override;

    //! The children before and after `item` (null at the ends, or gaps of a transition's
    //! offsets with `NeighborGapPolicy::around_transitions`).
    std::pair<Retainer<Composable>, Retainer<Composable>>
    neighbors_of(Composable const* item, ErrorStatus* error_status = nullptr,
                 NeighborGapPolicy insert_gap = NeighborGapPolicy::never) const;

    std::optional<Box2d> available_image_bounds(ErrorStatus* error_status) const override;

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~Track() override;

private:
    std::string _kind;
};

} // namespace opentimelineio
