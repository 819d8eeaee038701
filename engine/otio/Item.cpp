/*
 * Works out where an item sits in time: its duration, its range widened by neighbouring
 * transitions, its range in its parent, and times mapped between items of one composition tree.
 * The sums start from trimmed_range, which takes the source range when set and otherwise calls the
 * virtual available_range. Placement is left to the parent composition, and the two calls that ask
 * for a range in the parent report NOT_A_CHILD when there is none.
 */
#include "engine/otio/Item.h"

#include "engine/otio/Composition.h"
#include "engine/otio/Effect.h"
#include "engine/otio/Marker.h"

namespace opentimelineio {

Item::Item(std::string const& name, std::optional<TimeRange> const& source_range,
           AnyDictionary const& metadata, std::vector<Effect*> const& effects,
           std::vector<Marker*> const& markers, bool enabled)
    : Parent(name, metadata)
    , _source_range(source_range)
    , _effects(effects.begin(), effects.end())
    , _markers(markers.begin(), markers.end())
    , _enabled(enabled) {}

Item::~Item() = default;

bool Item::visible() const {
    return _enabled;
}

bool Item::overlapping() const {
    return false;
}

RationalTime Item::duration(ErrorStatus* error_status) const {
    return trimmed_range(error_status).duration();
}

// Without an override, this reports NOT_IMPLEMENTED and returns an empty range. An item with a
// source range does not reach it through trimmed_range, so its duration still works.
TimeRange Item::available_range(ErrorStatus* error_status) const {
    set_error(error_status, ErrorStatus::NOT_IMPLEMENTED,
              "No available range is defined for " + schema_name(), this);
    return TimeRange();
}

TimeRange Item::visible_range(ErrorStatus* error_status) const {
    TimeRange result = trimmed_range(error_status);
    if (parent() && !is_error(error_status)) {
        auto const [head, tail] = parent()->handles_of_child(this, error_status);
        // The head handle moves the start back and must lengthen the duration by the same amount,
        // or the end would move too. A trimmed range of start 10, duration 20 with a head of 3 and
        // a tail of 2 becomes start 7, duration 25.
        if (head) {
            result = TimeRange(result.start_time() - *head, result.duration() + *head);
        }
        if (tail) {
            result = TimeRange(result.start_time(), result.duration() + *tail);
        }
    }
    return result;
}

std::optional<TimeRange> Item::trimmed_range_in_parent(ErrorStatus* error_status) const {
    if (!parent()) {
        set_error(error_status, ErrorStatus::NOT_A_CHILD, "The item has no parent", this);
        return std::nullopt;
    }
    return parent()->trimmed_range_of_child(this, error_status);
}

TimeRange Item::range_in_parent(ErrorStatus* error_status) const {
    if (!parent()) {
        set_error(error_status, ErrorStatus::NOT_A_CHILD, "The item has no parent", this);
        return TimeRange();
    }
    return parent()->range_of_child(this, error_status);
}

// Climbs from this item to the target or the root, then undoes the steps that lead from the target
// up to that point. A null target returns the time unchanged.
RationalTime Item::transformed_time(RationalTime time, Item const* to_item,
                                    ErrorStatus* error_status) const {
    if (!to_item) {
        return time;
    }
    Composable const* const root = _highest_ancestor();
    Item const* item = this;
    RationalTime result = time;

    // Up from this item to the root or to the target.
    while (item != root && item != to_item) {
        Composition const* const parent = item->parent();
        // Own time becomes parent time: with a trimmed start of 10 and a place at 100 in the
        // parent, time 15 becomes 105.
        result -= item->trimmed_range(error_status).start_time();
        result += parent->range_of_child(item, error_status).start_time();
        item = parent;
    }
    Item const* const ancestor = item;

    // Down from the target to that ancestor.
    item = to_item;
    while (item != root && item != ancestor) {
        Composition const* const parent = item->parent();
        // The same step with the signs reversed: 105 in the parent becomes 5 in a target that
        // starts at 0 and is placed at 100.
        result += item->trimmed_range(error_status).start_time();
        result -= parent->range_of_child(item, error_status).start_time();
        item = parent;
    }
    if (item != ancestor) {
        set_error(error_status, ErrorStatus::NOT_DESCENDED_FROM,
                  "The items are not in the same composition", this);
    }
    return result;
}

TimeRange Item::transformed_time_range(TimeRange time_range, Item const* to_item,
                                       ErrorStatus* error_status) const {
    // Only the start is mapped; the duration is carried over as it is.
    return TimeRange(transformed_time(time_range.start_time(), to_item, error_status),
                     time_range.duration());
}

std::optional<Box2d> Item::available_image_bounds(ErrorStatus* error_status) const {
    return Composable::available_image_bounds(error_status);
}

bool Item::read_from(Reader& reader) {
    // The chain stops at the first field that fails, so earlier members may already have been
    // overwritten.
    return reader.read("source_range", &_source_range) && reader.read("effects", &_effects) &&
           reader.read("markers", &_markers) && reader.read("enabled", &_enabled) &&
           Parent::read_from(reader);
}

void Item::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("source_range", _source_range);
    writer.write("effects", _effects);
    writer.write("markers", _markers);
    writer.write("enabled", _enabled);
}

} // namespace opentimelineio
