/*
 * Describes a transition by two offsets around a cut, one reaching back before it and one reaching
 * past it. It reports itself as overlapping, which keeps Track from adding its duration to the
 * start of later children. Only the parent knows where the cut lies, so both range queries ask it.
 */
#include "engine/otio/Transition.h"

#include "engine/otio/Composition.h"

namespace opentimelineio {

Transition::Transition(std::string const& name, std::string const& transition_type,
                       RationalTime in_offset, RationalTime out_offset,
                       AnyDictionary const& metadata)
    : Parent(name, metadata)
    , _transition_type(transition_type)
    , _in_offset(in_offset)
    , _out_offset(out_offset) {}

Transition::~Transition() = default;

bool Transition::overlapping() const {
    return true;
}

RationalTime Transition::duration(ErrorStatus*) const {
    // Offsets of 3 and 2 give 5, the same length Track uses for its range.
    return _in_offset + _out_offset;
}

std::optional<TimeRange> Transition::range_in_parent(ErrorStatus* error_status) const {
    if (!parent()) {
        set_error(error_status, ErrorStatus::NOT_A_CHILD, "The transition has no parent", this);
        return std::nullopt;
    }
    // The parent's range is wrapped in the optional as it comes, so a failed lookup still returns
    // a value; check error_status, not only whether the optional is empty.
    return parent()->range_of_child(this, error_status);
}

std::optional<TimeRange> Transition::trimmed_range_in_parent(ErrorStatus* error_status) const {
    if (!parent()) {
        set_error(error_status, ErrorStatus::NOT_A_CHILD, "The transition has no parent", this);
        return std::nullopt;
    }
    return parent()->trimmed_range_of_child(this, error_status);
}

bool Transition::read_from(Reader& reader) {
    return reader.read("in_offset", &_in_offset) && reader.read("out_offset", &_out_offset) &&
           reader.read("transition_type", &_transition_type) && Parent::read_from(reader);
}

void Transition::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("in_offset", _in_offset);
    writer.write("out_offset", _out_offset);
    writer.write("transition_type", _transition_type);
}

} // namespace opentimelineio
