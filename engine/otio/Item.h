#pragma once

#include "engine/otio/Composable.h"

namespace opentimelineio {

class Effect;
class Marker;

//! A composable that takes up time: a clip, a gap or a composition. Its source range, when set,
//! trims what it shows of its available range.
class Item : public Composable {
public:
    struct Schema {
        static auto constexpr name = "Item";
        static int constexpr version = 1;
    };
    using Parent = Composable;

    Item(std::string const& name = std::string(),
         std::optional<TimeRange> const& source_range = std::nullopt,
         AnyDictionary const& metadata = AnyDictionary(),
         std::vector<Effect*> const& effects = std::vector<Effect*>(),
         std::vector<Marker*> const& markers = std::vector<Marker*>(), bool enabled = true);

    bool visible() const override;
    bool overlapping() const override;

    bool enabled() const noexcept { return _enabled; }
    void set_enabled(bool enabled) noexcept { _enabled = enabled; }

    std::optional<TimeRange> source_range() const noexcept { return _source_range; }
    void set_source_range(std::optional<TimeRange> const& source_range) {
        _source_range = source_range;
    }

    std::vector<Retainer<Effect>>& effects() noexcept { return _effects; }
    std::vector<Retainer<Effect>> const& effects() const noexcept { return _effects; }
    std::vector<Retainer<Marker>>& markers() noexcept { return _markers; }
    std::vector<Retainer<Marker>> const& markers() const noexcept { return _markers; }

    RationalTime duration(ErrorStatus* error_status = nullptr) const override;

    virtual TimeRange available_range(ErrorStatus* error_status = nullptr) const;
    //! The source range when set, else the available range.
    TimeRange trimmed_range(ErrorStatus* error_status = nullptr) const {
        return _source_range ? *_source_range : available_range(error_status);
    }
    //! The trimmed range widened by the transitions next to the item.
    TimeRange visible_range(ErrorStatus* error_status = nullptr) const;

    //! The item's range in its parent, trimmed by the parent's source range; none when the item
    //! has no parent or lies outside the parent's source range.
    std::optional<TimeRange> trimmed_range_in_parent(ErrorStatus* error_status = nullptr) const;
    //! The item's range in its parent.
    TimeRange range_in_parent(ErrorStatus* error_status = nullptr) const;

    //! A time of this item's own time converted to the time of `to_item`.
    RationalTime transformed_time(RationalTime time, Item const* to_item,
                                  ErrorStatus* error_status = nullptr) const;
    TimeRange transformed_time_range(TimeRange time_range, Item const* to_item,
                                     ErrorStatus* error_status = nullptr) const;

    std::optional<Box2d> available_image_bounds(ErrorStatus* error_status) const override;

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~Item() override;

private:
    std::optional<TimeRange> _source_range;
    std::vector<Retainer<Effect>> _effects;
    std::vector<Retainer<Marker>> _markers;
    bool _enabled = true;
};

} // namespace opentimelineio
