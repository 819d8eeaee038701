#pragma once

#include "engine/otio/SerializableObject.h"

namespace opentimelineio {

//! An object of a schema the registry does not know: it keeps every field it was read with and
//! writes them back under its original schema name and version.
class UnknownSchema : public SerializableObject {
public:
    struct Schema {
        static auto constexpr name = "UnknownSchema";
        static int constexpr version = 1;
    };

    UnknownSchema(std::string const& original_schema_name, int original_schema_version);

    std::string const& original_schema_name() const { return _original_schema_name; }
    int original_schema_version() const { return _original_schema_version; }

    std::string schema_name() const override { return _original_schema_name; }
    int schema_version() const override { return _original_schema_version; }
    bool is_unknown_schema() const override { return true; }

protected:
    ~UnknownSchema() override;

private:
    std::string _original_schema_name;
    int _original_schema_version;
};

} // namespace opentimelineio
