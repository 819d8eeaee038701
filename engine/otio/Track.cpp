/*
 * Lays the children end to end: a child starts at the summed durations of the non-overlapping
 * children before it, and a transition is moved back by its in offset so that it straddles the
 * cut. The range queries work this out for one child, for all in one pass, or as a map keyed by
 * child; the trimmed forms pass those ranges on to trim_child_range. Positions are not stored, so
 * changing a child's duration or the order moves what follows.
 */
#include "engine/otio/Track.h"

#include "engine/otio/Gap.h"
#include "engine/otio/Transition.h"

namespace opentimelineio {

Track::Track(std::string const& name, std::optional<TimeRange> const& source_range,
             std::string const& kind, AnyDictionary const& metadata,
             std::vector<Effect*> const& effects, std::vector<Marker*> const& markers, bool enabled)
    : Parent(name, source_range, metadata, effects, markers, enabled)
    , _kind(kind) {}

Track::~Track() = default;

std::string Track::composition_kind() const {
    return "Track";
}

TimeRange Track::range_of_child_at_index(int index, ErrorStatus* error_status) const {
    auto const& kids = children();
    // Negative indexes count from the end: with 3 children, -1 becomes 2, while -4 becomes -1 and
    // is rejected below. The error message shows the index after this shift.
    if (index < 0) {
        index += static_cast<int>(kids.size());
    }
    if (index < 0 || index >= static_cast<int>(kids.size())) {
        set_error(error_status, ErrorStatus::ILLEGAL_INDEX,
                  "Child index " + std::to_string(index) + " is out of range", this);
        return TimeRange();
    }
    Composable const* const child = kids[index];
    RationalTime const child_duration = child->duration(error_status);
    RationalTime start_time(0, child_duration.rate());
    for (int i = 0; i < index; ++i) {
        // Overlapping children take up no time in the sequence: after a clip of 10 and a
        // transition, the next clip still starts at 10.
        if (!kids[i]->overlapping()) {
            start_time += kids[i]->duration(error_status);
        }
    }
    // With a clip of 10 before it and an in offset of 3, the transition starts at 7. As the first
    // child it starts at -3, before the track's zero.
    if (auto const* transition = dynamic_cast<Transition const*>(child)) {
        start_time -= transition->in_offset();
    }
    return TimeRange(start_time, child_duration);
}

TimeRange Track::trimmed_range_of_child_at_index(int index, ErrorStatus* error_status) const {
    TimeRange const range = range_of_child_at_index(index, error_status);
    if (is_error(error_status)) {
        return TimeRange();
    }
    auto const trimmed = trim_child_range(range);
    // An empty result means that nothing of the child is left after trimming. That is an error
    // here, while trimmed_ranges_of_children reports it as an empty entry.
    if (!trimmed) {
        set_error(error_status, ErrorStatus::INVALID_TIME_RANGE,
                  "The child at index " + std::to_string(index) +
                      " lies outside the source range of the track",
                  this);
        return TimeRange();
    }
    return *trimmed;
}

std::vector<std::optional<TimeRange>> Track::ranges_of_children() const {
    auto const& kids = children();
    std::vector<std::optional<TimeRange>> result;
    result.reserve(kids.size());
    // The sum of the earlier non-overlapping children's durations, added in the order
    // `range_of_child_at_index` adds them; an error in one of them is an error for every child
    // after it, as there.
    std::optional<RationalTime> before;
    bool earlier_error = false;
    for (auto const& child : kids) {
        // Each child gets a fresh status. An error in an overlapping child empties only its own
        // entry; one in a non-overlapping child also empties every entry after it, since their
        // starts depend on its duration.
        ErrorStatus status;
        RationalTime const child_duration = child->duration(&status);
        if (is_error(status) || earlier_error) {
            result.emplace_back();
        } else {
            RationalTime start_time(0, child_duration.rate());
            if (before) {
                start_time += *before;
            }
            if (auto const* transition = dynamic_cast<Transition const*>(child.value)) {
                start_time -= transition->in_offset();
            }
            result.emplace_back(TimeRange(start_time, child_duration));
        }
        if (!child->overlapping()) {
            earlier_error |= is_error(status);
            // The first duration is taken as it is, so the sum begins at that child's rate. After
            // an error the sum is no longer read, because earlier_error stays set.
            before = before ? *before + child_duration : child_duration;
        }
    }
    return result;
}

std::vector<std::optional<TimeRange>> Track::trimmed_ranges_of_children() const {
    // Entry i belongs to child i, so empty entries must stay in place and not be removed.
    std::vector<std::optional<TimeRange>> result = ranges_of_children();
    for (auto& range : result) {
        if (range) {
            range = trim_child_range(*range);
        }
    }
    return result;
}

TimeRange Track::available_range(ErrorStatus* error_status) const {
    RationalTime duration;
    auto const& kids = children();
    for (auto const& child : kids) {
        if (auto const* item = dynamic_cast<Item const*>(child.value)) {
            duration += item->duration(error_status);
            if (is_error(error_status)) {
                return TimeRange();
            }
        }
    }
    if (!kids.empty()) {
        // Between two items a transition adds no length, but at an end there is no item under its
        // outer half. A leading transition with an in offset of 2 and a clip of 10 give 12. A lone
        // transition is both front and back and counts both offsets.
        if (auto const* transition = dynamic_cast<Transition const*>(kids.front().value)) {
            duration += transition->in_offset();
        }
        if (auto const* transition = dynamic_cast<Transition const*>(kids.back().value)) {
            duration += transition->out_offset();
        }
    }
    return TimeRange(RationalTime(0, duration.rate()), duration);
}

std::map<Composable*, TimeRange> Track::range_of_all_children(ErrorStatus* error_status) const {
    std::map<Composable*, TimeRange> result;
    auto const& kids = children();
    if (kids.empty()) {
        return result;
    }
    RationalTime last_end(0, kids.front()->duration(error_status).rate());
    for (auto const& child : kids) {
        // Transitions leave last_end alone, so the next item starts at the same cut. A clip of 10,
        // a transition with offsets 3 and 2, and a clip of 20 give 0 to 10, 7 to 12 and 10 to 30.
        if (auto const* transition = dynamic_cast<Transition const*>(child.value)) {
            result[child.value] = TimeRange(last_end - transition->in_offset(),
                                            transition->in_offset() + transition->out_offset());
        } else if (auto const* item = dynamic_cast<Item const*>(child.value)) {
            TimeRange const range(last_end, item->trimmed_range(error_status).duration());
            result[child.value] = range;
            last_end = range.end_time_exclusive();
        }
        // An error reported through error_status discards the whole map, unlike
        // ranges_of_children, which keeps the entries it could work out.
        if (is_error(error_status)) {
            return {};
        }
    }
    return result;
}

std::pair<std::optional<RationalTime>, std::optional<RationalTime>>
Track::handles_of_child(Composable const* child, ErrorStatus* error_status) const {
    std::optional<RationalTime> head;
    std::optional<RationalTime> tail;
    auto const neighbors = neighbors_of(child, error_status);
    // The transition before the child begins its in offset ahead of the cut, so the child must
    // supply that much extra at its head; the one after it runs its out offset past the cut, which
    // sets the tail. With no transition on a side, that handle stays empty.
    if (auto const* transition = dynamic_cast<Transition const*>(neighbors.first.value)) {
        head = transition->in_offset();
    }
    if (auto const* transition = dynamic_cast<Transition const*>(neighbors.second.value)) {
        tail = transition->out_offset();
    }
    return {head, tail};
}

std::pair<SerializableObject::Retainer<Composable>, SerializableObject::Retainer<Composable>>
Track::neighbors_of(Composable const* item, ErrorStatus* error_status,
                    NeighborGapPolicy insert_gap) const {
    std::pair<Retainer<Composable>, Retainer<Composable>> result;
    // A local status detects a failed lookup even when the caller passes no error_status.
    ErrorStatus status;
    int const index = index_of_child(item, &status);
    if (is_error(status)) {
        if (error_status) {
            *error_status = status;
        }
        return result;
    }
    auto const& kids = children();
    auto const* transition = dynamic_cast<Transition const*>(item);
    // Gaps are made only when the item itself is a transition. They are new objects held by the
    // returned pair and are not added to the track.
    bool const gaps = insert_gap == NeighborGapPolicy::around_transitions && transition;
    if (index > 0) {
        result.first = kids[index - 1];
    } else if (gaps) {
        result.first = Retainer<Composable>(new Gap(transition->in_offset()));
    }
    if (index + 1 < static_cast<int>(kids.size())) {
        result.second = kids[index + 1];
    } else if (gaps) {
        result.second = Retainer<Composable>(new Gap(transition->out_offset()));
    }
    return result;
}

std::optional<Box2d> Track::available_image_bounds(ErrorStatus* error_status) const {
    std::optional<Box2d> result;
    for (auto const& child : children()) {
        if (auto const* item = dynamic_cast<Item const*>(child.value)) {
            // An item whose bounds cannot be found is left out of the union, and its error stays
            // in this local status. If no item has bounds, the result is empty.
            ErrorStatus status;
            if (auto const bounds = item->available_image_bounds(&status)) {
                if (result) {
                    result->extendBy(*bounds);
                } else {
                    result = bounds;
                }
            }
        }
    }
    return result;
}

bool Track::read_from(Reader& reader) {
    // The && stops at the first failure, so the base class fields are not read when the kind
    // cannot be.
    return reader.read("kind", &_kind) && Parent::read_from(reader);
}

void Track::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("kind", _kind);
}

} // namespace opentimelineio
