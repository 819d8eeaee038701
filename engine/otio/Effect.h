/*
 * Declares an effect as a named object with metadata plus a kind string and an on/off flag. Values
 * arrive through the constructor, the setters or read_from, and write_to puts them out again.
 */
#pragma once

#include "engine/otio/SerializableObjectWithMetadata.h"

namespace opentimelineio {

//! An effect applied to an item, named by its kind (`effect_name`).
class Effect : public SerializableObjectWithMetadata {
public:
    // Static constants, readable from the type without an instance.
    struct Schema {
        static auto constexpr name = "Effect";
        static int constexpr version = 1;
    };
    using Parent = SerializableObjectWithMetadata;

    Effect(std::string const& name = std::string(), std::string const& effect_name = std::string(),
           AnyDictionary const& metadata = AnyDictionary(), bool enabled = true);

    std::string const& effect_name() const noexcept { return _effect_name; }
    void set_effect_name(std::string const& effect_name) { _effect_name = effect_name; }

    bool enabled() const noexcept { return _enabled; }
    void set_enabled(bool enabled) noexcept { _enabled = enabled; }

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    // Protected, so outside code can neither delete an effect directly nor declare one as a local
    // variable.
    ~Effect() override;

private:
    std::string _effect_name;
    // The constructor overrides this initializer with its own argument, which also defaults to
    // true.
    bool _enabled = true;
};

} // namespace opentimelineio
