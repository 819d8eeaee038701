#pragma once

#include "engine/otio/Item.h"

namespace opentimelineio {

//! Empty time in a track.
class Gap : public Item {
public:
    struct Schema {
        static auto constexpr name = "Gap";
        static int constexpr version = 1;
    };
    using Parent = Item;

    Gap(TimeRange const& source_range = TimeRange(), std::string const& name = std::string(),
        std::vector<Effect*> const& effects = std::vector<Effect*>(),
        std::vector<Marker*> const& markers = std::vector<Marker*>(),
        AnyDictionary const& metadata = AnyDictionary());
    //! A gap from 0 for `duration`.
    Gap(RationalTime duration, std::string const& name = std::string(),
        std::vector<Effect*> const& effects = std::vector<Effect*>(),
        std::vector<Marker*> const& markers = std::vector<Marker*>(),
        AnyDictionary const& metadata = AnyDictionary());

    bool visible() const override;

    //! A gap shows no media: its available range is its source range, from 0.
    TimeRange available_range(ErrorStatus* error_status = nullptr) const override;

protected:
    ~Gap() override;
};

} // namespace opentimelineio
