/*
 * Keeps an ordered list of retained children in step with their parent pointers, and answers where
 * children lie in time. The functions that add children vet them with _can_adopt first, then
 * update pointer and list together. Queries for nested children climb the parent pointers through
 * _path_from_child and add up the range that each level gives for the child below it. No such
 * ranges are defined here: range_of_child_at_index and its relatives are virtual and report
 * NOT_IMPLEMENTED, so these queries give a range only where a subclass overrides them.
 */
#include "engine/otio/Composition.h"

#include "engine/otio/Clip.h"

#include <algorithm>

namespace opentimelineio {

namespace {

// Maps a negative index to one counted from the end: with size 3, -1 gives 2 and -4 gives -1. The
// result can still lie outside the list, so callers check or clamp it.
int adjusted_index(int index, size_t size) {
    return index < 0 ? index + static_cast<int>(size) : index;
}

} // namespace

Composition::Composition(std::string const& name, std::optional<TimeRange> const& source_range,
                         AnyDictionary const& metadata, std::vector<Effect*> const& effects,
                         std::vector<Marker*> const& markers, bool enabled)
    : Parent(name, source_range, metadata, effects, markers, enabled) {}

Composition::~Composition() {
    // A child may be retained elsewhere and outlive this object, so its parent pointer must be
    // reset before this object goes.
    clear_children();
}

std::string Composition::composition_kind() const {
    return "Composition";
}

// The pointers are reset while _children still retains the children; clearing the list first could
// destroy them.
void Composition::clear_children() {
    for (auto& child : _children) {
        child->_set_parent(nullptr);
    }
    _children.clear();
}

// Changes nothing, so callers can run it before touching the list. A child of this same
// composition is refused too, since it already has a parent; to move one, hold a Retainer to it
// and remove it first.
bool Composition::_can_adopt(Composable* child, ErrorStatus* error_status) const {
    if (!child) {
        set_error(error_status, ErrorStatus::TYPE_MISMATCH, "A child cannot be null", this);
        return false;
    }
    if (child->parent()) {
        set_error(error_status, ErrorStatus::CHILD_ALREADY_PARENTED,
                  "The child already has a parent", child);
        return false;
    }
    // The parent test above lets a root through, and the root of this very tree is one. With A
    // holding B, inserting A into B is caught when the climb from B reaches A.
    for (Composable const* c = this; c; c = c->parent()) {
        if (c == child) {
            set_error(error_status, ErrorStatus::OBJECT_CYCLE,
                      "A composition cannot contain itself", child);
            return false;
        }
    }
    return true;
}

bool Composition::set_children(std::vector<Composable*> const& children,
                               ErrorStatus* error_status) {
    // The whole list is checked before anything changes, so a refused list leaves the old children
    // in place. The search covers the entries before i and finds a repeat that _can_adopt misses,
    // because no parent is set yet: {a, b, a} fails at i = 2.
    for (size_t i = 0; i < children.size(); ++i) {
        if (!_can_adopt(children[i], error_status) ||
            std::find(children.begin(), children.begin() + i, children[i]) !=
                children.begin() + i) {
            if (children[i] && !is_error(error_status)) {
                set_error(error_status, ErrorStatus::CHILD_ALREADY_PARENTED,
                          "The child is listed twice", children[i]);
            }
            return false;
        }
    }
    // None of the children released here can be in the new list, as _can_adopt refuses a child
    // that has a parent.
    clear_children();
    for (Composable* child : children) {
        child->_set_parent(this);
        _children.emplace_back(child);
    }
    return true;
}

bool Composition::insert_child(int index, Composable* child, ErrorStatus* error_status) {
    if (!_can_adopt(child, error_status)) {
        return false;
    }
    child->_set_parent(this);
    // With three children, 5 appends, -1 inserts before the last one, and -9 becomes -6, which is
    // clamped to 0 below.
    index = adjusted_index(index, _children.size());
    if (index >= static_cast<int>(_children.size())) {
        _children.emplace_back(child);
    } else {
        _children.emplace(_children.begin() + std::max(index, 0), child);
    }
    return true;
}

bool Composition::set_child(int index, Composable* child, ErrorStatus* error_status) {
    index = adjusted_index(index, _children.size());
    if (index < 0 || index >= static_cast<int>(_children.size())) {
        set_error(error_status, ErrorStatus::ILLEGAL_INDEX,
                  "Child index " + std::to_string(index) + " is out of range", this);
        return false;
    }
    // Putting a child back in its own slot succeeds with no change; without this test _can_adopt
    // would refuse it as already parented.
    if (_children[index].value == child) {
        return true;
    }
    if (!_can_adopt(child, error_status)) {
        return false;
    }
    // The old child is detached before the assignment below, which drops this list's hold on it
    // and may destroy it.
    _children[index]->_set_parent(nullptr);
    child->_set_parent(this);
    _children[index] = Retainer<Composable>(child);
    return true;
}

bool Composition::remove_child(int index, ErrorStatus* error_status) {
    index = adjusted_index(index, _children.size());
    if (index < 0 || index >= static_cast<int>(_children.size())) {
        set_error(error_status, ErrorStatus::ILLEGAL_INDEX,
                  "Child index " + std::to_string(index) + " is out of range", this);
        return false;
    }
    _children[index]->_set_parent(nullptr);
    _children.erase(_children.begin() + index);
    return true;
}

bool Composition::append_child(Composable* child, ErrorStatus* error_status) {
    return insert_child(static_cast<int>(_children.size()), child, error_status);
}

bool Composition::is_parent_of(Composable const* other) const {
    // The climb starts at the parent of other, so a composition is not its own parent, and it
    // accepts an ancestor at any height. has_child looks at the direct parent alone.
    for (Composition const* c = other ? other->parent() : nullptr; c; c = c->parent()) {
        if (c == this) {
            return true;
        }
    }
    return false;
}

bool Composition::has_child(Composable const* child) const {
    return child && child->parent() == this;
}

int Composition::index_of_child(Composable const* child, ErrorStatus* error_status) const {
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].value == child) {
            return static_cast<int>(i);
        }
    }
    set_error(error_status, ErrorStatus::NOT_A_CHILD_OF, "The object is not a child of " + name(),
              child);
    return -1;
}

std::pair<std::optional<RationalTime>, std::optional<RationalTime>>
Composition::handles_of_child(Composable const*, ErrorStatus*) const {
    // Absent handles are a valid answer here, so no error is set.
    return {std::nullopt, std::nullopt};
}

TimeRange Composition::range_of_child_at_index(int, ErrorStatus* error_status) const {
    set_error(error_status, ErrorStatus::NOT_IMPLEMENTED,
              "No child ranges are defined for " + schema_name(), this);
    return TimeRange();
}

TimeRange Composition::trimmed_range_of_child_at_index(int, ErrorStatus* error_status) const {
    set_error(error_status, ErrorStatus::NOT_IMPLEMENTED,
              "No child ranges are defined for " + schema_name(), this);
    return TimeRange();
}

std::map<Composable*, TimeRange>
Composition::range_of_all_children(ErrorStatus* error_status) const {
    set_error(error_status, ErrorStatus::NOT_IMPLEMENTED,
              "No child ranges are defined for " + schema_name(), this);
    return {};
}

std::vector<Composition const*> Composition::_path_from_child(Composable const* child,
                                                              ErrorStatus* error_status) const {
    std::vector<Composition const*> result;
    Composition const* current = child ? child->parent() : nullptr;
    // The child itself is left out and this composition comes last. Running past a root without
    // meeting this one is an error, which is also the outcome for a null child and for this
    // composition itself.
    while (current) {
        result.push_back(current);
        if (current == this) {
            return result;
        }
        current = current->parent();
    }
    set_error(error_status, ErrorStatus::NOT_DESCENDED_FROM,
              "The object is not a descendant of " + name(), child);
    return {};
}

TimeRange Composition::range_of_child(Composable const* child, ErrorStatus* error_status) const {
    // A local status makes failures visible to the loop even when the caller passes no
    // error_status.
    ErrorStatus status;
    auto const parents = _path_from_child(child, &status);
    std::optional<TimeRange> result;
    Composable const* current = child;
    for (Composition const* parent : parents) {
        int const index = parent->index_of_child(current, &status);
        TimeRange const range = parent->range_of_child_at_index(index, &status);
        if (is_error(status)) {
            break;
        }
        // Each range is in the time of its own parent, so moving up a level adds that parent's
        // start, while the duration stays that of the original child. A clip at 10 lasting 5 in a
        // track that starts at 100 in its stack gives start 110, duration 5.
        result = result ? TimeRange(result->start_time() + range.start_time(), result->duration())
                        : range;
        current = parent;
    }
    if (is_error(status)) {
        if (error_status) {
            *error_status = status;
        }
        return TimeRange();
    }
    return result.value_or(TimeRange());
}

std::optional<TimeRange> Composition::trimmed_range_of_child(Composable const* child,
                                                             ErrorStatus* error_status) const {
    ErrorStatus status;
    auto const parents = _path_from_child(child, &status);
    std::optional<TimeRange> result;
    Composable const* current = child;
    // The same climb as in range_of_child, but with the trimmed range of each level.
    for (Composition const* parent : parents) {
        int const index = parent->index_of_child(current, &status);
        TimeRange const range = parent->trimmed_range_of_child_at_index(index, &status);
        if (is_error(status)) {
            break;
        }
        result = result ? TimeRange(result->start_time() + range.start_time(), result->duration())
                        : range;
        current = parent;
    }
    if (is_error(status) || !result) {
        if (error_status) {
            *error_status = status;
        }
        return std::nullopt;
    }
    // The sum is now in this composition's own time, so its source range can be applied.
    return trim_child_range(*result);
}

std::optional<TimeRange> Composition::trim_child_range(TimeRange child_range) const {
    auto const& source = source_range();
    if (!source) {
        return child_range;
    }
    // Ends are exclusive, so ranges that merely touch do not overlap: a source starting at 10
    // drops a child range of 0 to 10.
    bool const past_end = source->start_time() >= child_range.end_time_exclusive();
    bool const before_start = source->end_time_exclusive() <= child_range.start_time();
    if (past_end || before_start) {
        return std::nullopt;
    }
    if (child_range.start_time() < source->start_time()) {
        child_range = TimeRange::range_from_start_end_time(source->start_time(),
                                                           child_range.end_time_exclusive());
    }
    // Each side is cut on its own: with a source of 10 to 20, a child range of 5 to 25 becomes 10
    // to 25 above and 10 to 20 here.
    if (child_range.end_time_exclusive() > source->end_time_exclusive()) {
        child_range = TimeRange::range_from_start_end_time(child_range.start_time(),
                                                           source->end_time_exclusive());
    }
    return child_range;
}

std::vector<SerializableObject::Retainer<Composable>>
Composition::children_in_range(TimeRange const& search_range, ErrorStatus* error_status) const {
    std::vector<Retainer<Composable>> result;
    for (size_t i = 0; i < _children.size(); ++i) {
        TimeRange const range = range_of_child_at_index(static_cast<int>(i), error_status);
        if (is_error(error_status)) {
            // Children found before the failure are still returned, so the status must be checked
            // to know that the list is complete.
            break;
        }
        if (range.intersects(search_range)) {
            result.push_back(_children[i]);
        }
    }
    return result;
}

std::vector<SerializableObject::Retainer<Clip>>
Composition::find_clips(ErrorStatus* error_status, std::optional<TimeRange> const& search_range,
                        bool shallow_search) const {
    return find_children<Clip>(error_status, search_range, shallow_search);
}

bool Composition::read_from(Reader& reader) {
    std::vector<Retainer<Composable>> children;
    if (!reader.read("children", &children)) {
        return false;
    }
    // Setting the parent inside this loop is what exposes a repeat: at its second occurrence an
    // object already has this composition as its parent.
    for (auto const& child : children) {
        if (child->parent()) {
            reader.error(ErrorStatus::CHILD_ALREADY_PARENTED,
                         "A child of " + reader.schema_name() + " is listed twice");
            return false;
        }
        child->_set_parent(this);
        _children.push_back(child);
    }
    return Parent::read_from(reader);
}

void Composition::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("children", _children);
}

} // namespace opentimelineio
