#pragma once

#include "engine/otio/Item.h"
#include "engine/otio/MediaReference.h"

namespace opentimelineio {

//! A segment of media: its media references by key, one of them active, and the source range
//! it uses of the active reference's available range.
class Clip : public Item {
public:
    static char constexpr default_media_key[] = "DEFAULT_MEDIA";

    struct Schema {
        static auto constexpr name = "Clip";
        static int constexpr version = 2;
    };
    using Parent = Item;
    using MediaReferences = std::map<std::string, MediaReference*>;

    //! A null media reference is replaced by a `MissingReference`.
    Clip(std::string const& name = std::string(), MediaReference* media_reference = nullptr,
         std::optional<TimeRange> const& source_range = std::nullopt,
         AnyDictionary const& metadata = AnyDictionary(),
         std::vector<Effect*> const& effects = std::vector<Effect*>(),
         std::vector<Marker*> const& markers = std::vector<Marker*>(),
         std::string const& active_media_reference_key = default_media_key);

    //! The active media reference (null when the active key names none).
    MediaReference* media_reference() const noexcept;
    //! Sets the reference of the active key; null sets a `MissingReference`.
    void set_media_reference(MediaReference* media_reference);

    MediaReferences media_references() const;
    //! Replaces all references and the active key; refused when a key is empty or the new
    //! active key names no reference.
    void set_media_references(MediaReferences const& media_references,
                              std::string const& new_active_key,
                              ErrorStatus* error_status = nullptr);

    std::string const& active_media_reference_key() const noexcept { return _active_key; }
    void set_active_media_reference_key(std::string const& new_active_key,
                                        ErrorStatus* error_status = nullptr);

    //! The available range of the active media reference.
    TimeRange available_range(ErrorStatus* error_status = nullptr) const override;
    std::optional<Box2d> available_image_bounds(ErrorStatus* error_status) const override;

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~Clip() override;

private:
    bool _check_references(MediaReferences const& references, std::string const& key,
                           ErrorStatus* error_status) const;

    std::map<std::string, Retainer<MediaReference>> _media_references;
    std::string _active_key;
};

} // namespace opentimelineio
