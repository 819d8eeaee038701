#pragma once

#include "engine/otio/AnyDictionary.h"
#include "engine/otio/AnyVector.h"
#include "engine/otio/Color.h"
#include "engine/otio/OTIOErrorStatus.h"
#include "engine/otio/RationalTime.h"
#include "engine/otio/TimeRange.h"
#include "engine/otio/TimeTransform.h"

#include <Imath/ImathBox.h>
#include <Imath/ImathVec.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace opentimelineio {

using opentime::RationalTime;
using opentime::TimeRange;
using opentime::TimeTransform;
using Box2d = IMATH_NAMESPACE::Box2d;
using V2d = IMATH_NAMESPACE::V2d;

//! Schema versions to write, by schema name.
using schema_version_map = std::map<std::string, int64_t>;

class TypeRegistry;

//! Sets `*error_status` (when given) to an error with the given outcome and details.
void set_error(ErrorStatus* error_status, ErrorStatus::Outcome outcome, std::string const& details,
               class SerializableObject const* object = nullptr);

//! The base of every object of a timeline. Objects are reference counted: `Retainer` handles keep
//! them alive and the last handle to go deletes the object. An object no handle ever held is
//! deleted with `possibly_delete`. Fields that a class does not know are kept as dynamic fields and
//! written back unchanged.
class SerializableObject {
public:
    struct Schema {
        static auto constexpr name = "SerializableObject";
        static int constexpr version = 1;
    };

    SerializableObject();
    SerializableObject(SerializableObject const&) = delete;
    SerializableObject& operator=(SerializableObject const&) = delete;

    //! Deletes the object when no handle holds it; returns whether it did.
    bool possibly_delete();

    bool to_json_file(std::string const& file_name, ErrorStatus* error_status = nullptr,
                      schema_version_map const* schema_version_targets = nullptr,
                      int indent = 4) const;
    std::string to_json_string(ErrorStatus* error_status = nullptr,
                               schema_version_map const* schema_version_targets = nullptr,
                               int indent = 4) const;
    //! The object read from a JSON file or text; null (with the error set) when it fails. The
    //! caller takes the object, normally into a `Retainer`.
    static SerializableObject* from_json_file(std::string const& file_name,
                                              ErrorStatus* error_status = nullptr);
    static SerializableObject* from_json_string(std::string const& input,
                                                ErrorStatus* error_status = nullptr);

    //! A deep copy made through the serialised form.
    SerializableObject* clone(ErrorStatus* error_status = nullptr) const;
    //! True when both objects serialise to the same text.
    bool is_equivalent_to(SerializableObject const& other) const;

    AnyDictionary& dynamic_fields() { return _dynamic_fields; }
    AnyDictionary const& dynamic_fields() const { return _dynamic_fields; }

    virtual std::string schema_name() const;
    virtual int schema_version() const;
    virtual bool is_unknown_schema() const { return false; }

    class Reader;
    class Writer;

    //! Reads the fields of the class from the reader; the base keeps what is left as dynamic
    //! fields, so overrides read their own fields and then call their parent's `read_from`.
    virtual bool read_from(Reader& reader);
    //! Writes the fields of the class; overrides call their parent's `write_to` first.
    virtual void write_to(Writer& writer) const;

    int current_ref_count() const { return _ref_count.load(); }

    //! A reference-counted handle on an object.
    template <class T = SerializableObject>
    struct Retainer {
        Retainer(T const* so = nullptr)
            : value(const_cast<T*>(so)) {
            if (value) {
                value->_managed_retain();
            }
        }
        Retainer(Retainer const& rhs)
            : Retainer(rhs.value) {}
        template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
        Retainer(Retainer<U> const& rhs)
            : Retainer(static_cast<T*>(rhs.value)) {}
        Retainer(Retainer&& rhs) noexcept
            : value(rhs.value) {
            rhs.value = nullptr;
        }
        Retainer& operator=(Retainer const& rhs) {
            if (rhs.value) {
                rhs.value->_managed_retain();
            }
            if (value) {
                value->_managed_release();
            }
            value = rhs.value;
            return *this;
        }
        Retainer& operator=(Retainer&& rhs) noexcept {
            if (this != &rhs) {
                if (value) {
                    value->_managed_release();
                }
                value = rhs.value;
                rhs.value = nullptr;
            }
            return *this;
        }
        ~Retainer() {
            if (value) {
                value->_managed_release();
            }
        }

        operator T*() const noexcept { return value; }
        T* operator->() const noexcept { return value; }
        //! Gives up the handle without deleting the object.
        T* take_value() {
            T* result = value;
            if (result) {
                result->_managed_release_keep();
            }
            value = nullptr;
            return result;
        }

        T* value = nullptr;
    };

protected:
    virtual ~SerializableObject();

private:
    void _managed_retain() { _ref_count.fetch_add(1, std::memory_order_relaxed); }
    void _managed_release();
    void _managed_release_keep() { _ref_count.fetch_sub(1, std::memory_order_acq_rel); }

    AnyDictionary _dynamic_fields;
    std::atomic<int> _ref_count{0};

    friend class TypeRegistry;
};

template <typename T, typename U>
SerializableObject::Retainer<T> dynamic_retainer_cast(SerializableObject::Retainer<U> const& r) {
    return SerializableObject::Retainer<T>(dynamic_cast<T*>(r.value));
}

//! Reads the fields of one object from its decoded JSON dictionary. Each read takes its key out
//! of the dictionary; a missing key or a null leaves the destination as it is, a value of the
//! wrong type is an error.
class SerializableObject::Reader {
public:
    Reader(AnyDictionary& source, ErrorStatus& error_status, std::string schema_name);

    bool read(std::string const& key, bool* value);
    bool read(std::string const& key, int* value);
    bool read(std::string const& key, int64_t* value);
    bool read(std::string const& key, double* value);
    bool read(std::string const& key, std::string* value);
    bool read(std::string const& key, RationalTime* value);
    bool read(std::string const& key, TimeRange* value);
    bool read(std::string const& key, TimeTransform* value);
    bool read(std::string const& key, Box2d* value);
    bool read(std::string const& key, V2d* value);
    bool read(std::string const& key, Color* value);
    bool read(std::string const& key, std::optional<double>* value);
    bool read(std::string const& key, std::optional<RationalTime>* value);
    bool read(std::string const& key, std::optional<TimeRange>* value);
    bool read(std::string const& key, std::optional<Box2d>* value);
    bool read(std::string const& key, AnyDictionary* value);
    bool read(std::string const& key, AnyVector* value);
    bool read(std::string const& key, any* value);

    template <typename T>
    bool read(std::string const& key, Retainer<T>* value) {
        any a;
        if (!_take(key, &a)) {
            return true;
        }
        T* object = nullptr;
        if (!_object<T>(key, a, &object)) {
            return false;
        }
        *value = Retainer<T>(object);
        return true;
    }

    template <typename T>
    bool read(std::string const& key, std::vector<Retainer<T>>* value) {
        any a;
        if (!_take(key, &a) || !a.has_value()) {
            return true;
        }
        AnyVector const* items = std::any_cast<AnyVector>(&a);
        if (!items) {
            _type_mismatch(key, "list", a);
            return false;
        }
        std::vector<Retainer<T>> result;
        result.reserve(items->size());
        for (auto const& item : *items) {
            T* object = nullptr;
            if (!_object<T>(key, item, &object)) {
                return false;
            }
            if (!object) {
                _null_item(key);
                return false;
            }
            result.emplace_back(object);
        }
        *value = std::move(result);
        return true;
    }

    template <typename T>
    bool read(std::string const& key, std::map<std::string, Retainer<T>>* value) {
        any a;
        if (!_take(key, &a) || !a.has_value()) {
            return true;
        }
        AnyDictionary const* items = std::any_cast<AnyDictionary>(&a);
        if (!items) {
            _type_mismatch(key, "dictionary", a);
            return false;
        }
        std::map<std::string, Retainer<T>> result;
        for (auto const& [name, item] : *items) {
            T* object = nullptr;
            if (!_object<T>(key, item, &object)) {
                return false;
            }
            result.emplace(name, Retainer<T>(object));
        }
        *value = std::move(result);
        return true;
    }

    bool has_key(std::string const& key) const { return _dict.find(key) != _dict.end(); }
    //! Records an error of the object being read (the first one is kept).
    void error(ErrorStatus::Outcome outcome, std::string const& details);
    bool has_errors() const;
    std::string const& schema_name() const { return _schema_name; }

private:
    bool _take(std::string const& key, any* value);
    //! The object held by `a` (null for a JSON null); false, with the error set, otherwise.
    bool _serializable(std::string const& key, any const& a, SerializableObject** object);
    template <typename T>
    bool _object(std::string const& key, any const& a, T** object) {
        SerializableObject* so = nullptr;
        if (!_serializable(key, a, &so)) {
            return false;
        }
        if (so && !(*object = dynamic_cast<T*>(so))) {
            _object_mismatch(key, T::Schema::name, so);
            return false;
        }
        return true;
    }
    void _type_mismatch(std::string const& key, std::string const& expected, any const& found);
    //! False, with an error naming the key, for a time a double cannot count frame by frame.
    template <typename T>
    bool _countable(std::string const& key, T const& value);
    void _object_mismatch(std::string const& key, std::string const& expected,
                          SerializableObject const* found);
    void _null_item(std::string const& key);

    AnyDictionary& _dict;
    ErrorStatus& _error_status;
    std::string _schema_name;

    friend class SerializableObject;
};

//! Writes the fields of objects to an encoder (JSON text).
class SerializableObject::Writer {
public:
    class Encoder;

    Writer(Encoder& encoder, ErrorStatus& error_status,
           schema_version_map const* schema_version_targets = nullptr);

    void write(std::string const& key, bool value);
    void write(std::string const& key, int value);
    void write(std::string const& key, int64_t value);
    void write(std::string const& key, uint64_t value);
    void write(std::string const& key, double value);
    void write(std::string const& key, std::string const& value);
    void write(std::string const& key, char const* value);
    void write(std::string const& key, RationalTime const& value);
    void write(std::string const& key, TimeRange const& value);
    void write(std::string const& key, TimeTransform const& value);
    void write(std::string const& key, Box2d const& value);
    void write(std::string const& key, V2d const& value);
    void write(std::string const& key, Color const& value);
    void write(std::string const& key, std::optional<double> const& value);
    void write(std::string const& key, std::optional<RationalTime> const& value);
    void write(std::string const& key, std::optional<TimeRange> const& value);
    void write(std::string const& key, std::optional<Box2d> const& value);
    void write(std::string const& key, AnyDictionary const& value);
    void write(std::string const& key, AnyVector const& value);
    void write(std::string const& key, any const& value);
    void write(std::string const& key, SerializableObject const* value);

    template <typename T>
    void write(std::string const& key, Retainer<T> const& value) {
        write(key, static_cast<SerializableObject const*>(value.value));
    }

    template <typename T>
    void write(std::string const& key, std::vector<Retainer<T>> const& value) {
        _key(key);
        _start_array();
        for (auto const& item : value) {
            write_object(item.value);
        }
        _end_array();
    }

    template <typename T>
    void write(std::string const& key, std::map<std::string, Retainer<T>> const& value) {
        _key(key);
        _start_object();
        for (auto const& [name, item] : value) {
            _key(name);
            write_object(item.value);
        }
        _end_object();
    }

    //! Writes one object (its schema and fields) or null, without a key.
    void write_object(SerializableObject const* object);
    //! Writes one value without a key.
    void write_value(any const& value);

private:
    void _key(std::string const& key);
    void _start_array();
    void _end_array();
    void _start_object();
    void _end_object();

    void _write_downgraded(SerializableObject const* object, std::string const& name, int version,
                           int target);

    Encoder& _encoder;
    ErrorStatus& _error_status;
    schema_version_map const* _targets = nullptr;
    std::vector<SerializableObject const*> _writing;
};

} // namespace opentimelineio

namespace otio = opentimelineio;
