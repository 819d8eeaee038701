/*
 * Holds an ordered list of counted handles to objects of any kind, edits it by index and gathers
 * the clips beneath it. Storing a child takes a reference, and dropping one deletes the object if
 * that was its last handle. The clip search descends into compositions, timelines and nested
 * collections, while reading and writing chain to the parent class for the remaining fields.
 */
#include "engine/otio/SerializableCollection.h"

#include "engine/otio/Clip.h"
#include "engine/otio/Composition.h"
#include "engine/otio/Timeline.h"

namespace opentimelineio {

SerializableCollection::SerializableCollection(std::string const& name,
                                               std::vector<SerializableObject*> const& children,
                                               AnyDictionary const& metadata)
    : Parent(name, metadata)
    , _children(children.begin(), children.end()) {}

SerializableCollection::~SerializableCollection() = default;

void SerializableCollection::set_children(std::vector<SerializableObject*> const& children) {
    _children.assign(children.begin(), children.end());
}

void SerializableCollection::clear_children() {
    _children.clear();
}

// A negative index counts from the end, and an index outside the list is clamped, not refused.
// With 3 children, -1 becomes 2 and inserts before the last, -5 becomes -2 and inserts at the
// front, and 7 appends.
void SerializableCollection::insert_child(int index, SerializableObject* child) {
    int const size = static_cast<int>(_children.size());
    if (index < 0) {
        index += size;
    }
    if (index >= size) {
        _children.emplace_back(child);
    } else {
        _children.emplace(_children.begin() + std::max(index, 0), child);
    }
}

bool SerializableCollection::set_child(int index, SerializableObject* child,
                                       ErrorStatus* error_status) {
    if (index < 0) {
        index += static_cast<int>(_children.size());
    }
    if (index < 0 || index >= static_cast<int>(_children.size())) {
        set_error(error_status, ErrorStatus::ILLEGAL_INDEX,
                  "Child index " + std::to_string(index) + " is out of range", this);
        return false;
    }
    // The assignment builds a temporary handle first, so the new child is retained before the old
    // one is released and putting the same object back keeps it alive.
    _children[index] = child;
    return true;
}

bool SerializableCollection::remove_child(int index, ErrorStatus* error_status) {
    if (index < 0) {
        index += static_cast<int>(_children.size());
    }
    // With 3 children, -3 becomes 0 and removes the first, while -4 becomes -1 and fails with the
    // list unchanged.
    if (index < 0 || index >= static_cast<int>(_children.size())) {
        set_error(error_status, ErrorStatus::ILLEGAL_INDEX,
                  "Child index " + std::to_string(index) + " is out of range", this);
        return false;
    }
    _children.erase(_children.begin() + index);
    return true;
}

std::vector<SerializableObject::Retainer<Clip>>
SerializableCollection::find_clips(ErrorStatus* error_status,
                                   std::optional<TimeRange> const& search_range,
                                   bool shallow_search) const {
    std::vector<Retainer<Clip>> result;
    for (auto const& child : _children) {
        std::vector<Retainer<Clip>> found;
        if (auto* clip = dynamic_cast<Clip*>(child.value)) {
            result.emplace_back(clip);
            continue;
        }
        // A shallow search keeps just the clips listed directly here; the nested calls below
        // always ask for a deep one.
        if (shallow_search) {
            continue;
        }
        if (auto const* composition = dynamic_cast<Composition const*>(child.value)) {
            found = composition->find_clips(error_status, search_range, false);
        } else if (auto const* timeline = dynamic_cast<Timeline const*>(child.value)) {
            found = timeline->find_clips(error_status, search_range, false);
        } else if (auto const* collection =
                       dynamic_cast<SerializableCollection const*>(child.value)) {
            found = collection->find_clips(error_status, search_range, false);
        }
        result.insert(result.end(), found.begin(), found.end());
    }
    return result;
}

bool SerializableCollection::read_from(Reader& reader) {
    // Children must be taken out of the dictionary before the parent runs, because the base class
    // turns whatever remains into dynamic fields.
    return reader.read("children", &_children) && Parent::read_from(reader);
}

void SerializableCollection::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("children", _children);
}

} // namespace opentimelineio
