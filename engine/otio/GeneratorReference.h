/*
 * Declares a media reference described by a kind string and a dictionary of parameters instead of
 * a file location. The kind changes through its setter, the parameters through the reference that
 * the accessor returns.
 */
#pragma once

#include "engine/otio/MediaReference.h"

namespace opentimelineio {

//! Media made by a generator (bars, a solid colour...) of a kind, with its parameters.
class GeneratorReference : public MediaReference {
public:
    struct Schema {
        static auto constexpr name = "GeneratorReference";
        static int constexpr version = 1;
    };
    using Parent = MediaReference;

    // Parameters come before metadata and both have the same type, so swapping them compiles
    // without complaint.
    GeneratorReference(std::string const& name = std::string(),
                       std::string const& generator_kind = std::string(),
                       std::optional<TimeRange> const& available_range = std::nullopt,
                       AnyDictionary const& parameters = AnyDictionary(),
                       AnyDictionary const& metadata = AnyDictionary(),
                       std::optional<Box2d> const& available_image_bounds = std::nullopt);

    std::string const& generator_kind() const noexcept { return _generator_kind; }
    void set_generator_kind(std::string const& generator_kind) { _generator_kind = generator_kind; }

    // Gives direct access to the member: edits made through it take effect at once and are what
    // write_to puts out.
    AnyDictionary& parameters() noexcept { return _parameters; }
    AnyDictionary const& parameters() const noexcept { return _parameters; }

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~GeneratorReference() override;

private:
    std::string _generator_kind;
    AnyDictionary _parameters;
};

} // namespace opentimelineio
