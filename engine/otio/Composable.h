#pragma once

#include "engine/otio/SerializableObjectWithMetadata.h"

namespace opentimelineio {

class Composition;

//! Something that can be a child of a composition: an item or a transition.
class Composable : public SerializableObjectWithMetadata {
public:
    struct Schema {
        static auto constexpr name = "Composable";
        static int constexpr version = 1;
    };
    using Parent = SerializableObjectWithMetadata;

    Composable(std::string const& name = std::string(),
               AnyDictionary const& metadata = AnyDictionary());

    //! True when the composable takes up time of its own in a track (items do).
    virtual bool visible() const;
    //! True when the composable overlaps its neighbours instead (transitions do).
    virtual bool overlapping() const;

    Composition* parent() const noexcept { return _parent; }

    virtual RationalTime duration(ErrorStatus* error_status = nullptr) const;
    virtual std::optional<Box2d> available_image_bounds(ErrorStatus* error_status) const;

protected:
    ~Composable() override;

    //! The top-most composable above this one (this one when it has no parent).
    Composable const* _highest_ancestor() const noexcept;

private:
    void _set_parent(Composition* parent) noexcept { _parent = parent; }

    Composition* _parent = nullptr;

    friend class Composition;
};

} // namespace opentimelineio
