/*
 * Implements the reference counting and the JSON round trip shared by all serializable objects.
 * Handles drive the count, and the object deletes itself when the last one goes. Loading decodes
 * the text into a generic value and takes the object out of it; cloning and comparing are built on
 * the same text form. Fields no class has claimed travel through the dynamic fields in both
 * directions.
 */
#include "engine/otio/SerializableObject.h"

#include "engine/otio/Deserialize.h"
#include "engine/otio/Serialize.h"
#include "engine/otio/TypeRegistry.h"

namespace opentimelineio {

void set_error(ErrorStatus* error_status, ErrorStatus::Outcome outcome, std::string const& details,
               SerializableObject const* object) {
    if (error_status) {
        *error_status = ErrorStatus(outcome, details, object);
    }
}

SerializableObject::SerializableObject() = default;

SerializableObject::~SerializableObject() = default;

void SerializableObject::_managed_release() {
    // The subtraction returns the count before it, so 1 means this was the last handle.
    // Acquire-release order makes writes done by other threads before their release visible to the
    // deletion.
    if (_ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

bool SerializableObject::possibly_delete() {
    // This covers objects that were never held or were given up through take_value. After a true
    // result the pointer must not be used again.
    if (_ref_count.load(std::memory_order_acquire) == 0) {
        delete this;
        return true;
    }
    return false;
}

std::string SerializableObject::schema_name() const {
    std::string name;
    int version = 0;
    // The type is looked up by its dynamic type, so a derived object reports its own schema
    // without an override.
    TypeRegistry::instance().schema_of(typeid(*this), &name, &version);
    return name;
}

int SerializableObject::schema_version() const {
    std::string name;
    int version = 0;
    TypeRegistry::instance().schema_of(typeid(*this), &name, &version);
    return version;
}

bool SerializableObject::read_from(Reader& reader) {
    // Overrides have already taken their keys out, so what is left is unknown to the class. The
    // values are moved, hence the clear afterwards.
    for (auto& [key, value] : reader._dict) {
        _dynamic_fields.insert_or_assign(key, std::move(value));
    }
    reader._dict.clear();
    return !reader.has_errors();
}

void SerializableObject::write_to(Writer& writer) const {
    for (auto const& [key, value] : _dynamic_fields) {
        writer.write(key, value);
    }
}

std::string SerializableObject::to_json_string(ErrorStatus* error_status,
                                               schema_version_map const* schema_version_targets,
                                               int indent) const {
    return serialize_json_to_string(this, schema_version_targets, error_status, indent);
}

bool SerializableObject::to_json_file(std::string const& file_name, ErrorStatus* error_status,
                                      schema_version_map const* schema_version_targets,
                                      int indent) const {
    return serialize_json_to_file(this, file_name, schema_version_targets, error_status, indent);
}

namespace {

SerializableObject* take_object(any& value, ErrorStatus* error_status) {
    auto* retainer = std::any_cast<SerializableObject::Retainer<>>(&value);
    if (!retainer || !retainer->value) {
        set_error(error_status, ErrorStatus::TYPE_MISMATCH,
                  "Expected a SerializableObject at the top level of the JSON text");
        return nullptr;
    }
    // Giving up the handle lowers the count without deleting, so the object outlives the local
    // value that held it and reaches the caller unowned.
    return retainer->take_value();
}

} // namespace

SerializableObject* SerializableObject::from_json_string(std::string const& input,
                                                         ErrorStatus* error_status) {
    any value;
    if (!deserialize_json_from_string(input, &value, error_status)) {
        return nullptr;
    }
    return take_object(value, error_status);
}

SerializableObject* SerializableObject::from_json_file(std::string const& file_name,
                                                       ErrorStatus* error_status) {
    any value;
    if (!deserialize_json_from_file(file_name, &value, error_status)) {
        return nullptr;
    }
    return take_object(value, error_status);
}

SerializableObject* SerializableObject::clone(ErrorStatus* error_status) const {
    // A local status detects a failed write even when the caller passed no error_status.
    ErrorStatus status;
    std::string const text = to_json_string(&status, nullptr, -1);
    if (is_error(status)) {
        if (error_status) {
            *error_status = status;
        }
        return nullptr;
    }
    return from_json_string(text, error_status);
}

bool SerializableObject::is_equivalent_to(SerializableObject const& other) const {
    ErrorStatus a;
    ErrorStatus b;
    // Two failed writes could give equal text, so both statuses must also be free of errors. An
    // object that cannot be written is therefore not equivalent even to itself.
    return to_json_string(&a, nullptr, -1) == other.to_json_string(&b, nullptr, -1) &&
           !is_error(a) && !is_error(b);
}

} // namespace opentimelineio
