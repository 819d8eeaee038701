/*
 * Maps schema names and C++ types to shared records, each holding a factory, a current version and
 * the steps that convert dictionaries between versions. The constructor of the single instance
 * fills both maps with the built-in schemas; an alias or a step is accepted only once the schema
 * it refers to is present. On reading, a name leads to its record, the upgrades it needs run on
 * the dictionary, the factory makes an object, and that object reads itself from the result. For
 * output in an older version, the registry only hands out the list of downgrade steps. One mutex
 * guards the maps and the step tables.
 */
#include "engine/otio/TypeRegistry.h"

#include "engine/otio/Clip.h"
#include "engine/otio/Composable.h"
#include "engine/otio/Composition.h"
#include "engine/otio/Effect.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/FreezeFrame.h"
#include "engine/otio/Gap.h"
#include "engine/otio/GeneratorReference.h"
#include "engine/otio/ImageSequenceReference.h"
#include "engine/otio/Item.h"
#include "engine/otio/LinearTimeWarp.h"
#include "engine/otio/Marker.h"
#include "engine/otio/MediaReference.h"
#include "engine/otio/MissingReference.h"
#include "engine/otio/SerializableCollection.h"
#include "engine/otio/Stack.h"
#include "engine/otio/TimeEffect.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Track.h"
#include "engine/otio/Transition.h"
#include "engine/otio/UnknownSchema.h"

namespace opentimelineio {

namespace {

// A colour value as a writer gives it to downgrade functions: a dictionary of its fields.
Color color_of(AnyDictionary const& fields) {
    // Fields that are absent or hold another type leave the defaults of `Color` in place, so a
    // partial dictionary still gives a colour.
    Color out;
    auto number = [&fields](char const* key, double* value) {
        auto const i = fields.find(key);
        if (i == fields.end()) {
            return;
        }
        // The pointer form of any_cast gives null on a type mismatch instead of throwing. A whole
        // number may be held as int64_t, so a red of 1 fails this test and becomes 1.0 in the
        // next.
        if (auto const* d = std::any_cast<double>(&i->second)) {
            *value = *d;
        } else if (auto const* n = std::any_cast<int64_t>(&i->second)) {
            *value = static_cast<double>(*n);
        }
    };
    number("r", &out.r);
    number("g", &out.g);
    number("b", &out.b);
    number("a", &out.a);
    auto const name = fields.find("name");
    if (name != fields.end()) {
        if (auto const* text = std::any_cast<std::string>(&name->second)) {
            out.name = *text;
        }
    }
    return out;
}

} // namespace

TypeRegistry& TypeRegistry::instance() {
    // The language makes this initialisation thread-safe, so concurrent first callers wait until
    // the constructor has finished. The constructor must not call instance() itself, since
    // re-entering the initialisation is undefined.
    static TypeRegistry registry;
    return registry;
}

// Each registration below takes and releases the mutex itself, so no lock may be held here.
// UnknownSchema gets no record: it has no default constructor for the factory to call, and
// instance_from_schema() makes it directly.
TypeRegistry::TypeRegistry() {
    register_type<SerializableObject>();
    register_type<SerializableObjectWithMetadata>();
    register_type<Composable>();
    register_type<Item>();
    register_type<Composition>();
    register_type<Clip>();
    register_type<Gap>();
    register_type<Stack>();
    register_type<Track>();
    // Has to come after Track, because an alias is refused while its target is missing and the
    // result is not checked here. A "Sequence" dictionary then makes a Track.
    register_type_from_existing_type("Sequence", 1, "Track");
    register_type<Transition>();
    register_type<Timeline>();
    register_type<Marker>();
    register_type<Effect>();
    register_type<TimeEffect>();
    register_type<LinearTimeWarp>();
    register_type<FreezeFrame>();
    register_type<MediaReference>();
    register_type<ExternalReference>();
    register_type<ImageSequenceReference>();
    register_type<MissingReference>();
    register_type<GeneratorReference>();
    register_type<SerializableCollection>();

    // Clip.1 held one reference; Clip.2 holds them by key with an active key.
    register_upgrade_function(Clip::Schema::name, 2, [](AnyDictionary* d) {
        // A dictionary without the old field gets an empty set of references, but the active key
        // is written all the same. The value is moved out before the erase, which destroys the
        // entry.
        AnyDictionary references;
        auto const i = d->find("media_reference");
        if (i != d->end()) {
            references[Clip::default_media_key] = std::move(i->second);
            d->erase(i);
        }
        (*d)["media_references"] = std::move(references);
        (*d)["active_media_reference_key"] = std::string(Clip::default_media_key);
    });
    // Marker.1 named its range "range".
    register_upgrade_function(Marker::Schema::name, 2, [](AnyDictionary* d) {
        auto const i = d->find("range");
        if (i != d->end()) {
            (*d)["marked_range"] = std::move(i->second);
            d->erase("range");
        }
    });
    // Marker.2 held the name of its colour; Marker.3 holds a colour value.
    register_upgrade_function(Marker::Schema::name, 3, [](AnyDictionary* d) {
        auto const i = d->find("color");
        if (i != d->end()) {
            // A colour that is not a string is left as it is. The conversion finishes before the
            // assignment replaces the string that `name` points into.
            if (auto const* name = std::any_cast<std::string>(&i->second)) {
                i->second = Color::from_name(*name);
            }
        }
    });
    register_downgrade_function(Marker::Schema::name, 3, [](AnyDictionary* d) {
        auto const i = d->find("color");
        if (i != d->end()) {
            if (auto const* fields = std::any_cast<AnyDictionary>(&i->second)) {
                i->second = color_of(*fields).to_marker_name();
            }
        }
    });
    register_downgrade_function(Clip::Schema::name, 2, [](AnyDictionary* d) {
        // Only the active reference survives, as the older form has room for one: with keys A and
        // B and B active, A is dropped. If the key or its entry is missing, an empty value is
        // written. The count() test keeps operator[] from inserting an entry.
        any reference;
        auto const key = d->find("active_media_reference_key");
        auto const references = d->find("media_references");
        if (key != d->end() && references != d->end()) {
            auto const* name = std::any_cast<std::string>(&key->second);
            auto* all = std::any_cast<AnyDictionary>(&references->second);
            if (name && all && all->count(*name)) {
                reference = std::move((*all)[*name]);
            }
        }
        // `name` points into this entry, so it can go only after the lookup above.
        if (key != d->end()) {
            d->erase(key);
        }
        d->erase("media_references");
        (*d)["media_reference"] = std::move(reference);
    });
    register_downgrade_function(Marker::Schema::name, 2, [](AnyDictionary* d) {
        auto const i = d->find("marked_range");
        if (i != d->end()) {
            (*d)["range"] = std::move(i->second);
            d->erase("marked_range");
        }
    });
}

bool TypeRegistry::register_downgrade_function(
    std::string const& schema_name, int version_to_downgrade_from,
    std::function<void(AnyDictionary*)> downgrade_function) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto const i = _by_schema.find(schema_name);
    if (i == _by_schema.end()) {
        return false;
    }
    // emplace() never replaces, so the first step registered for a version stays and a later one
    // gives false. Under an alias, the step lands in the record shared with the existing schema.
    return i->second->downgrade_functions
        .emplace(version_to_downgrade_from, std::move(downgrade_function))
        .second;
}

bool TypeRegistry::downgrade_functions(
    std::string const& schema_name, int from_version, int to_version,
    std::vector<std::function<void(AnyDictionary*)>>* functions) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto const i = _by_schema.find(schema_name);
    if (i == _by_schema.end() || to_version < 1) {
        return false;
    }
    // Steps are keyed by the version they start from, so going from 3 to 1 collects step 3, then
    // step 2. Equal versions, or a target above the start, give an empty list and true. When a
    // step is missing, the list keeps those found before it, so callers must not use it after
    // false.
    functions->clear();
    for (int version = from_version; version > to_version; --version) {
        auto const step = i->second->downgrade_functions.find(version);
        if (step == i->second->downgrade_functions.end()) {
            return false;
        }
        functions->push_back(step->second);
    }
    return true;
}

bool TypeRegistry::register_type(std::type_info const& type, std::string const& schema_name,
                                 std::string const& class_name,
                                 std::function<SerializableObject*()> create, int schema_version) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Both keys have to be free: a class can serve one record only, and a name taken by an alias
    // counts as used.
    if (_by_schema.count(schema_name) || _by_type.count(std::type_index(type))) {
        return false;
    }
    auto record = std::make_shared<TypeRecord>();
    record->schema_name = schema_name;
    record->class_name = class_name;
    record->schema_version = schema_version;
    record->create = std::move(create);
    _by_schema[schema_name] = record;
    _by_type[std::type_index(type)] = record;
    return true;
}

bool TypeRegistry::register_type_from_existing_type(std::string const& schema_name, int,
                                                    std::string const& existing_schema_name,
                                                    ErrorStatus* error_status) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto const existing = _by_schema.find(existing_schema_name);
    if (existing == _by_schema.end()) {
        set_error(error_status, ErrorStatus::SCHEMA_NOT_REGISTERED,
                  "Cannot define schema " + schema_name + " in terms of " + existing_schema_name +
                      ", which is not registered");
        return false;
    }
    if (_by_schema.count(schema_name)) {
        set_error(error_status, ErrorStatus::SCHEMA_ALREADY_REGISTERED,
                  "Schema " + schema_name + " is already registered");
        return false;
    }
    // The record is shared, not copied, so steps registered later under either name apply to both.
    // The version argument is ignored; versions under the alias are measured against the existing
    // schema's.
    _by_schema[schema_name] = existing->second;
    return true;
}

bool TypeRegistry::register_upgrade_function(std::string const& schema_name,
                                             int version_to_upgrade_to,
                                             std::function<void(AnyDictionary*)> upgrade_function) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto const i = _by_schema.find(schema_name);
    if (i == _by_schema.end()) {
        return false;
    }
    return i->second->upgrade_functions.emplace(version_to_upgrade_to, std::move(upgrade_function))
        .second;
}

SerializableObject* TypeRegistry::instance_from_schema(std::string const& schema_name,
                                                       int schema_version, AnyDictionary& dict,
                                                       ErrorStatus* error_status) {
    std::shared_ptr<TypeRecord> record;
    std::vector<std::function<void(AnyDictionary*)>> upgrades;
    {
        // The lock covers only the lookup and the copying of the steps. The upgrades, the factory
        // and read_from() run without it, because they may call the registry again and std::mutex
        // cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(_mutex);
        auto const i = _by_schema.find(schema_name);
        if (i != _by_schema.end()) {
            record = i->second;
            for (auto const& [version, function] : record->upgrade_functions) {
                // The map iterates in ascending order, so upgrades run oldest first. With a record
                // at version 3, a version 1 dictionary gets steps 2 and 3, and a version 3
                // dictionary none.
                if (version > schema_version && version <= record->schema_version) {
                    upgrades.push_back(function);
                }
            }
        }
    }

    SerializableObject* object = nullptr;
    std::string name = schema_name;
    if (!record) {
        object = new UnknownSchema(schema_name, schema_version);
    } else {
        // A dictionary newer than the record is refused before anything touches it or an object is
        // made.
        if (schema_version > record->schema_version) {
            set_error(error_status, ErrorStatus::SCHEMA_VERSION_UNSUPPORTED,
                      "Schema " + schema_name + " has highest version " +
                          std::to_string(record->schema_version) + ", but version " +
                          std::to_string(schema_version) + " was requested");
            return nullptr;
        }
        for (auto const& upgrade : upgrades) {
            upgrade(&dict);
        }
        object = record->create();
        // For an alias, the reader and the error text use the record's own name, such as "Track"
        // for "Sequence".
        name = record->schema_name;
    }

    // A local status lets a failure be noticed even when the caller passes no `error_status`. If
    // reading fails without setting one, MALFORMED_SCHEMA is reported instead.
    ErrorStatus status;
    SerializableObject::Reader reader(dict, status, name);
    bool const ok = object->read_from(reader);
    if (!ok || is_error(status)) {
        object->possibly_delete();
        if (error_status) {
            *error_status = is_error(status)
                                ? status
                                : ErrorStatus(ErrorStatus::MALFORMED_SCHEMA,
                                              "Cannot read an object of schema " + name);
        }
        return nullptr;
    }
    return object;
}

bool TypeRegistry::schema_of(std::type_info const& type, std::string* schema_name,
                             int* version) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto const i = _by_type.find(std::type_index(type));
    if (i == _by_type.end()) {
        return false;
    }
    *schema_name = i->second->schema_name;
    *version = i->second->schema_version;
    return true;
}

schema_version_map TypeRegistry::type_version_map() const {
    std::lock_guard<std::mutex> lock(_mutex);
    schema_version_map result;
    for (auto const& [name, record] : _by_schema) {
        // An alias key differs from the name in its record and is skipped, so "Sequence" does not
        // appear beside "Track".
        if (name == record->schema_name) {
            result[name] = record->schema_version;
        }
    }
    return result;
}

} // namespace opentimelineio
