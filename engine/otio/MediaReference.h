/*
 * Declares the base for media references: an optional time range and optional image bounds on top
 * of a name and metadata. Subclasses tell whether the media is missing by overriding one virtual
 * call, and inherit the reading and writing of both optional values.
 */
#pragma once

#include "engine/otio/SerializableObjectWithMetadata.h"

namespace opentimelineio {

//! Where the media of a clip comes from, with the range of media time it holds and its image
//! bounds when known.
class MediaReference : public SerializableObjectWithMetadata {
public:
    struct Schema {
        static auto constexpr name = "MediaReference";
        static int constexpr version = 1;
    };
    using Parent = SerializableObjectWithMetadata;

    MediaReference(std::string const& name = std::string(),
                   std::optional<TimeRange> const& available_range = std::nullopt,
                   AnyDictionary const& metadata = AnyDictionary(),
                   std::optional<Box2d> const& available_image_bounds = std::nullopt);

    // Empty means the range is not known, which differs from a known range of zero duration, so
    // test it before use.
    std::optional<TimeRange> available_range() const noexcept { return _available_range; }
    void set_available_range(std::optional<TimeRange> const& available_range) {
        _available_range = available_range;
    }

    std::optional<Box2d> available_image_bounds() const { return _available_image_bounds; }
    void set_available_image_bounds(std::optional<Box2d> const& available_image_bounds) {
        _available_image_bounds = available_image_bounds;
    }

    // Virtual so that a caller holding a MediaReference can ask without knowing its concrete type.
    virtual bool is_missing_reference() const;

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~MediaReference() override;

private:
    std::optional<TimeRange> _available_range;
    std::optional<Box2d> _available_image_bounds;
};

} // namespace opentimelineio
