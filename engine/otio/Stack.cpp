#include "engine/otio/Stack.h"

#include <algorithm>

namespace opentimelineio {

Stack::Stack(std::string const& name, std::optional<TimeRange> const& source_range,
             AnyDictionary const& metadata, std::vector<Effect*> const& effects,
             std::vector<Marker*> const& markers, bool enabled)
    : Parent(name, source_range, metadata, effects, markers, enabled) {}

Stack::~Stack() = default;

std::string Stack::composition_kind() const {
    return "Stack";
}

TimeRange Stack::range_of_child_at_index(int index, ErrorStatus* error_status) const {
    auto const& kids = children();
    if (index < 0) {
        index += static_cast<int>(kids.size());
    }
    if (index < 0 || index >= static_cast<int>(kids.size())) {
        set_error(error_status, ErrorStatus::ILLEGAL_INDEX,
                  "Child index " + std::to_string(index) + " is out of range", this);
        return TimeRange();
    }
    RationalTime const duration = kids[index]->duration(error_status);
    return TimeRange(RationalTime(0, duration.rate()), duration);
}

TimeRange Stack::trimmed_range_of_child_at_index(int index, ErrorStatus* error_status) const {
    TimeRange const range = range_of_child_at_index(index, error_status);
    if (is_error(error_status) || !source_range()) {
        return range;
    }
    TimeRange const source = *source_range();
    return TimeRange(source.start_time(), std::min(range.duration(), source.duration()));
}

TimeRange Stack::available_range(ErrorStatus* error_status) const {
    auto const& kids = children();
    if (kids.empty()) {
        return TimeRange();
    }
    RationalTime duration = kids.front()->duration(error_status);
    for (size_t i = 1; i < kids.size() && !is_error(error_status); ++i) {
        duration = std::max(duration, kids[i]->duration(error_status));
    }
    return TimeRange(RationalTime(0, duration.rate()), duration);
}

std::map<Composable*, TimeRange> Stack::range_of_all_children(ErrorStatus* error_status) const {
    std::map<Composable*, TimeRange> result;
    auto const& kids = children();
    for (size_t i = 0; i < kids.size(); ++i) {
        result[kids[i].value] = range_of_child_at_index(static_cast<int>(i), error_status);
        if (is_error(error_status)) {
            return {};
        }
    }
    return result;
}

std::optional<Box2d> Stack::available_image_bounds(ErrorStatus* error_status) const {
    std::optional<Box2d> result;
    for (auto const& child : children()) {
        if (auto const* item = dynamic_cast<Item const*>(child.value)) {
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

} // namespace opentimelineio
