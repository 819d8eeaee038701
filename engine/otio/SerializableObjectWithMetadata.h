#pragma once

#include "engine/otio/SerializableObject.h"

namespace opentimelineio {

//! An object with a name and a metadata dictionary.
class SerializableObjectWithMetadata : public SerializableObject {
public:
    struct Schema {
        static auto constexpr name = "SerializableObjectWithMetadata";
        static int constexpr version = 1;
    };
    using Parent = SerializableObject;

    SerializableObjectWithMetadata(std::string const& name = std::string(),
                                   AnyDictionary const& metadata = AnyDictionary());

    std::string const& name() const noexcept { return _name; }
    void set_name(std::string const& name) { _name = name; }

    AnyDictionary& metadata() noexcept { return _metadata; }
    AnyDictionary const& metadata() const noexcept { return _metadata; }

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~SerializableObjectWithMetadata() override;

private:
    std::string _name;
    AnyDictionary _metadata;
};

} // namespace opentimelineio
