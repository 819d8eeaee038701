#pragma once

#include "engine/otio/Composable.h"

namespace opentimelineio {

//! A transition between the items before and after it in a track. It is not an item: it
//! overlaps its neighbours by its in offset (into the item before) and its out offset (into
//! the item after), and lasts their sum.
class Transition : public Composable {
public:
    struct Type {
        static auto constexpr SMPTE_Dissolve = "SMPTE_Dissolve";
        static auto constexpr Custom = "Custom_Transition";
    };

    struct Schema {
        static auto constexpr name = "Transition";
        static int constexpr version = 1;
    };
    using Parent = Composable;

    Transition(std::string const& name = std::string(),
               std::string const& transition_type = std::string(),
               RationalTime in_offset = RationalTime(), RationalTime out_offset = RationalTime(),
               AnyDictionary const& metadata = AnyDictionary());

    bool overlapping() const override;

    std::string const& transition_type() const noexcept { return _transition_type; }
    void set_transition_type(std::string const& transition_type) {
        _transition_type = transition_type;
    }

    RationalTime in_offset() const noexcept { return _in_offset; }
    void set_in_offset(RationalTime const& in_offset) { _in_offset = in_offset; }
    RationalTime out_offset() const noexcept { return _out_offset; }
    void set_out_offset(RationalTime const& out_offset) { _out_offset = out_offset; }

    RationalTime duration(ErrorStatus* error_status = nullptr) const override;

    //! The transition's range in its parent track; none without a parent.
    std::optional<TimeRange> range_in_parent(ErrorStatus* error_status = nullptr) const;
    std::optional<TimeRange> trimmed_range_in_parent(ErrorStatus* error_status = nullptr) const;

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~Transition() override;

private:
    std::string _transition_type;
    RationalTime _in_offset;
    RationalTime _out_offset;
};

} // namespace opentimelineio
