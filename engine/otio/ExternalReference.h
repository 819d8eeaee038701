/*
 * Declares a media reference whose only state of its own is a URL string. Range, metadata and
 * image bounds go straight to the parent, and the URL is kept as given, without any check.
 */
#pragma once

#include "engine/otio/MediaReference.h"

namespace opentimelineio {

//! Media in one file, named by a URL.
class ExternalReference : public MediaReference {
public:
    struct Schema {
        static auto constexpr name = "ExternalReference";
        static int constexpr version = 1;
    };
    using Parent = MediaReference;

    ExternalReference(std::string const& target_url = std::string(),
                      std::optional<TimeRange> const& available_range = std::nullopt,
                      AnyDictionary const& metadata = AnyDictionary(),
                      std::optional<Box2d> const& available_image_bounds = std::nullopt);

    // Refers to the member itself, so a later set_target_url changes what the caller sees.
    std::string const& target_url() const noexcept { return _target_url; }
    void set_target_url(std::string const& target_url) { _target_url = target_url; }

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~ExternalReference() override;

private:
    std::string _target_url;
};

} // namespace opentimelineio
