#pragma once

#include "engine/otio/SerializableObject.h"

#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>

namespace opentimelineio {

//! The process-wide registry of schemas: which class each schema name makes, its current
//! version and the functions that upgrade older dictionaries of it. Thread-safe.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    //! Registers a schema; false when the schema name or the type is registered already.
    bool register_type(std::type_info const& type, std::string const& schema_name,
                       std::string const& class_name, std::function<SerializableObject*()> create,
                       int schema_version);

    template <class CLASS>
    bool register_type() {
        return register_type(
            typeid(CLASS), CLASS::Schema::name, typeid(CLASS).name(),
            []() -> SerializableObject* { return new CLASS; }, CLASS::Schema::version);
    }

    //! Makes `schema_name` read as the already registered `existing_schema_name`.
    bool register_type_from_existing_type(std::string const& schema_name, int schema_version,
                                          std::string const& existing_schema_name,
                                          ErrorStatus* error_status = nullptr);

    //! Registers the function that turns a dictionary of version `version_to_upgrade_to` - 1 into
    //! one of `version_to_upgrade_to`; false when the schema is unknown or one is registered.
    bool register_upgrade_function(std::string const& schema_name, int version_to_upgrade_to,
                                   std::function<void(AnyDictionary*)> upgrade_function);

    //! Registers the function that turns a dictionary of version `version_to_downgrade_from`
    //! into one of the version before; false when the schema is unknown or one is registered.
    bool register_downgrade_function(std::string const& schema_name, int version_to_downgrade_from,
                                     std::function<void(AnyDictionary*)> downgrade_function);

    //! The functions, in order, that take a dictionary of a schema from `from_version` down to
    //! `to_version`; false when a step is missing.
    bool downgrade_functions(std::string const& schema_name, int from_version, int to_version,
                             std::vector<std::function<void(AnyDictionary*)>>* functions) const;

    //! Makes an object of a schema from its dictionary (the "OTIO_SCHEMA" entry removed),
    //! upgrading older versions first. An unregistered schema gives an `UnknownSchema` that keeps
    //! the dictionary. Null, with the error set, when it fails.
    SerializableObject* instance_from_schema(std::string const& schema_name, int schema_version,
                                             AnyDictionary& dict,
                                             ErrorStatus* error_status = nullptr);

    //! The schema name and version registered for the type of `object`; false when none.
    bool schema_of(std::type_info const& type, std::string* schema_name, int* version) const;

    //! The current version of every registered schema.
    schema_version_map type_version_map() const;

private:
    TypeRegistry();

    struct TypeRecord {
        std::string schema_name;
        std::string class_name;
        int schema_version = 1;
        std::function<SerializableObject*()> create;
        std::map<int, std::function<void(AnyDictionary*)>> upgrade_functions;
        std::map<int, std::function<void(AnyDictionary*)>> downgrade_functions;
    };

    mutable std::mutex _mutex;
    std::map<std::string, std::shared_ptr<TypeRecord>> _by_schema;
    std::map<std::type_index, std::shared_ptr<TypeRecord>> _by_type;
};

} // namespace opentimelineio
