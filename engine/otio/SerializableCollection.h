/*
 * Declares an object that owns a list of other objects through counted handles and is saved and
 * loaded like any other serializable object. Lookup and editing go by position, and the clip
 * search also reaches into nested containers.
 */
#pragma once

#include "engine/otio/SerializableObjectWithMetadata.h"

namespace opentimelineio {

// A declaration is enough for the signature of find_clips; code that uses the returned handles
// needs the full Clip type.
class Clip;

//! A named list of any objects (timelines, clips, unknown schemas...).
class SerializableCollection : public SerializableObjectWithMetadata {
public:
    struct Schema {
        static auto constexpr name = "SerializableCollection";
        static int constexpr version = 1;
    };
    using Parent = SerializableObjectWithMetadata;

    SerializableCollection(
        std::string const& name = std::string(),
        std::vector<SerializableObject*> const& children = std::vector<SerializableObject*>(),
        AnyDictionary const& metadata = AnyDictionary());

    std::vector<Retainer<>> const& children() const noexcept { return _children; }
    std::vector<Retainer<>>& children() noexcept { return _children; }

    void set_children(std::vector<SerializableObject*> const& children);
    void clear_children();
    void insert_child(int index, SerializableObject* child);
    bool set_child(int index, SerializableObject* child, ErrorStatus* error_status = nullptr);
    bool remove_child(int index, ErrorStatus* error_status = nullptr);

    //! The clips of every child: clips themselves, and the clips of timelines and compositions.
    std::vector<Retainer<Clip>>
    find_clips(ErrorStatus* error_status = nullptr,
               std::optional<TimeRange> const& search_range = std::nullopt,
               bool shallow_search = false) const;

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    // Protected, so outside code cannot delete a collection directly and lifetime stays with the
    // reference count.
    ~SerializableCollection() override;

private:
    // Each entry holds its own reference, so one object may be listed twice.
    std::vector<Retainer<>> _children;
};

} // namespace opentimelineio
