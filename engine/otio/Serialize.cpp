#include "engine/otio/Serialize.h"

#include "engine/otio/TypeRegistry.h"

// The pretty writer of this RapidJSON version takes its base writer's flags from the default.
#define RAPIDJSON_WRITE_DEFAULT_FLAGS kWriteNanAndInfFlag
#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace opentimelineio {

class SerializableObject::Writer::Encoder {
public:
    virtual ~Encoder() = default;
    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void int64(int64_t value) = 0;
    virtual void uint64(uint64_t value) = 0;
    virtual void number(double value) = 0;
    virtual void string(std::string const& value) = 0;
    virtual void key(std::string const& value) = 0;
    virtual void start_object() = 0;
    virtual void end_object() = 0;
    virtual void start_array() = 0;
    virtual void end_array() = 0;
};

namespace {

//! Appends the writer's output to a string, which grows by doubling and is handed out without
//! a copy.
class Buffer {
public:
    using Ch = char;

    void Put(char c) { text.push_back(c); }
    void Flush() {}

    std::string text;
};
constexpr unsigned writeFlags = rapidjson::kWriteNanAndInfFlag;
using CompactWriter = rapidjson::Writer<Buffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                        rapidjson::CrtAllocator, writeFlags>;
using PrettyWriter = rapidjson::PrettyWriter<Buffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                             rapidjson::CrtAllocator, writeFlags>;

template <typename W>
class JSONEncoder : public SerializableObject::Writer::Encoder {
public:
    explicit JSONEncoder(W& writer)
        : _writer(writer) {}

    void null() override { _writer.Null(); }
    void boolean(bool value) override { _writer.Bool(value); }
    void int64(int64_t value) override { _writer.Int64(value); }
    void uint64(uint64_t value) override { _writer.Uint64(value); }
    void number(double value) override { _writer.Double(value); }
    void string(std::string const& value) override {
        _writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    void key(std::string const& value) override {
        _writer.Key(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    void start_object() override { _writer.StartObject(); }
    void end_object() override { _writer.EndObject(); }
    void start_array() override { _writer.StartArray(); }
    void end_array() override { _writer.EndArray(); }

private:
    W& _writer;
};

bool encode(any const& value, schema_version_map const* targets, ErrorStatus* error_status,
            int indent, Buffer& buffer) {
    ErrorStatus status;
    if (indent < 0) {
        CompactWriter json(buffer);
        JSONEncoder<CompactWriter> encoder(json);
        SerializableObject::Writer writer(encoder, status, targets);
        writer.write_value(value);
    } else {
        PrettyWriter json(buffer);
        json.SetIndent(' ', static_cast<unsigned>(indent));
        JSONEncoder<PrettyWriter> encoder(json);
        SerializableObject::Writer writer(encoder, status, targets);
        writer.write_value(value);
    }
    if (is_error(status)) {
        if (error_status) {
            *error_status = status;
        }
        return false;
    }
    return true;
}

bool write_file(Buffer const& buffer, std::string const& file_name, ErrorStatus* error_status) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(file_name.c_str(), "wb"), &std::fclose);
    if (!file) {
        set_error(error_status, ErrorStatus::FILE_WRITE_FAILED, file_name);
        return false;
    }
    size_t const size = buffer.text.size();
    bool ok = std::fwrite(buffer.text.data(), 1, size, file.get()) == size;
    ok = std::fflush(file.get()) == 0 && ok;
    if (!ok) {
        set_error(error_status, ErrorStatus::FILE_WRITE_FAILED, file_name);
    }
    return ok;
}

//! Collects what a writer writes into a dictionary (objects as dictionaries with their schema),
//! so that downgrade functions can rewrite it.
class DictionaryEncoder : public SerializableObject::Writer::Encoder {
public:
    void null() override { _store(any()); }
    void boolean(bool value) override { _store(any(value)); }
    void int64(int64_t value) override { _store(any(value)); }
    void uint64(uint64_t value) override { _store(any(value)); }
    void number(double value) override { _store(any(value)); }
    void string(std::string const& value) override { _store(any(value)); }
    void key(std::string const& value) override { _stack.back().key = value; }
    void start_object() override { _push(true); }
    void end_object() override { _end(); }
    void start_array() override { _push(false); }
    void end_array() override { _end(); }

    AnyDictionary take() {
        auto* dict = std::any_cast<AnyDictionary>(&_result);
        return dict ? std::move(*dict) : AnyDictionary();
    }

private:
    struct Frame {
        bool is_object = false;
        AnyDictionary dict;
        AnyVector vector;
        std::string key;
    };

    void _push(bool is_object) {
        _stack.emplace_back();
        _stack.back().is_object = is_object;
    }

    void _end() {
        Frame frame = std::move(_stack.back());
        _stack.pop_back();
        _store(frame.is_object ? any(std::move(frame.dict)) : any(std::move(frame.vector)));
    }

    void _store(any&& value) {
        if (_stack.empty()) {
            _result = std::move(value);
        } else if (_stack.back().is_object) {
            _stack.back().dict.insert_or_assign(_stack.back().key, std::move(value));
        } else {
            _stack.back().vector.push_back(std::move(value));
        }
    }

    std::vector<Frame> _stack;
    any _result;
};

//! Wraps an object for the writer without retaining it.
struct Unretained {
    SerializableObject const* object;
};

} // namespace

std::string serialize_json_to_string(any const& value,
                                     schema_version_map const* schema_version_targets,
                                     ErrorStatus* error_status, int indent) {
    Buffer buffer;
    if (!encode(value, schema_version_targets, error_status, indent, buffer)) {
        return std::string();
    }
    return std::move(buffer.text);
}

bool serialize_json_to_file(any const& value, std::string const& file_name,
                            schema_version_map const* schema_version_targets,
                            ErrorStatus* error_status, int indent) {
    Buffer buffer;
    return encode(value, schema_version_targets, error_status, indent, buffer) &&
           write_file(buffer, file_name, error_status);
}

std::string serialize_json_to_string(SerializableObject const* object,
                                     schema_version_map const* schema_version_targets,
                                     ErrorStatus* error_status, int indent) {
    return serialize_json_to_string(any(Unretained{object}), schema_version_targets, error_status,
                                    indent);
}

bool serialize_json_to_file(SerializableObject const* object, std::string const& file_name,
                            schema_version_map const* schema_version_targets,
                            ErrorStatus* error_status, int indent) {
    return serialize_json_to_file(any(Unretained{object}), file_name, schema_version_targets,
                                  error_status, indent);
}

// Writer

SerializableObject::Writer::Writer(Encoder& encoder, ErrorStatus& error_status,
                                   schema_version_map const* schema_version_targets)
    : _encoder(encoder)
    , _error_status(error_status)
    , _targets(schema_version_targets) {}

void SerializableObject::Writer::_key(std::string const& key) {
    _encoder.key(key);
}
void SerializableObject::Writer::_start_array() {
    _encoder.start_array();
}
void SerializableObject::Writer::_end_array() {
    _encoder.end_array();
}
void SerializableObject::Writer::_start_object() {
    _encoder.start_object();
}
void SerializableObject::Writer::_end_object() {
    _encoder.end_object();
}

void SerializableObject::Writer::write(std::string const& key, bool value) {
    _key(key);
    _encoder.boolean(value);
}

void SerializableObject::Writer::write(std::string const& key, int value) {
    _key(key);
    _encoder.int64(value);
}

void SerializableObject::Writer::write(std::string const& key, int64_t value) {
    _key(key);
    _encoder.int64(value);
}

void SerializableObject::Writer::write(std::string const& key, uint64_t value) {
    _key(key);
    _encoder.uint64(value);
}

void SerializableObject::Writer::write(std::string const& key, double value) {
    _key(key);
    _encoder.number(value);
}

void SerializableObject::Writer::write(std::string const& key, std::string const& value) {
    _key(key);
    _encoder.string(value);
}

void SerializableObject::Writer::write(std::string const& key, char const* value) {
    _key(key);
    if (value) {
        _encoder.string(value);
    } else {
        _encoder.null();
    }
}

void SerializableObject::Writer::write(std::string const& key, RationalTime const& value) {
    _key(key);
    write_value(any(value));
}

void SerializableObject::Writer::write(std::string const& key, TimeRange const& value) {
    _key(key);
    write_value(any(value));
}

void SerializableObject::Writer::write(std::string const& key, TimeTransform const& value) {
    _key(key);
    write_value(any(value));
}

void SerializableObject::Writer::write(std::string const& key, Box2d const& value) {
    _key(key);
    write_value(any(value));
}

void SerializableObject::Writer::write(std::string const& key, V2d const& value) {
    _key(key);
    write_value(any(value));
}

void SerializableObject::Writer::write(std::string const& key, Color const& value) {
    _key(key);
    write_value(any(value));
}

void SerializableObject::Writer::write(std::string const& key, std::optional<double> const& value) {
    _key(key);
    if (value) {
        _encoder.number(*value);
    } else {
        _encoder.null();
    }
}

void SerializableObject::Writer::write(std::string const& key,
                                       std::optional<RationalTime> const& value) {
    _key(key);
    write_value(value ? any(*value) : any());
}

void SerializableObject::Writer::write(std::string const& key,
                                       std::optional<TimeRange> const& value) {
    _key(key);
    write_value(value ? any(*value) : any());
}

void SerializableObject::Writer::write(std::string const& key, std::optional<Box2d> const& value) {
    _key(key);
    write_value(value ? any(*value) : any());
}

void SerializableObject::Writer::write(std::string const& key, AnyDictionary const& value) {
    _key(key);
    _start_object();
    for (auto const& [name, item] : value) {
        _key(name);
        write_value(item);
    }
    _end_object();
}

void SerializableObject::Writer::write(std::string const& key, AnyVector const& value) {
    _key(key);
    _start_array();
    for (auto const& item : value) {
        write_value(item);
    }
    _end_array();
}

void SerializableObject::Writer::write(std::string const& key, any const& value) {
    _key(key);
    write_value(value);
}

void SerializableObject::Writer::write(std::string const& key, SerializableObject const* value) {
    _key(key);
    write_object(value);
}

void SerializableObject::Writer::write_object(SerializableObject const* object) {
    if (!object) {
        _encoder.null();
        return;
    }
    if (std::find(_writing.begin(), _writing.end(), object) != _writing.end()) {
        if (!is_error(_error_status)) {
            set_error(&_error_status, ErrorStatus::OBJECT_CYCLE,
                      "The object of schema " + object->schema_name() + " contains itself", object);
        }
        _encoder.null();
        return;
    }
    std::string const name = object->schema_name();
    if (name.empty()) {
        if (!is_error(_error_status)) {
            set_error(&_error_status, ErrorStatus::SCHEMA_NOT_REGISTERED,
                      std::string("No schema is registered for the type ") + typeid(*object).name(),
                      object);
        }
        _encoder.null();
        return;
    }
    int const version = object->schema_version();
    if (_targets) {
        auto const target = _targets->find(name);
        if (target != _targets->end() && target->second < version) {
            _write_downgraded(object, name, version, static_cast<int>(target->second));
            return;
        }
    }
    _writing.push_back(object);
    _encoder.start_object();
    _encoder.key("OTIO_SCHEMA");
    _encoder.string(name + "." + std::to_string(version));
    object->write_to(*this);
    _encoder.end_object();
    _writing.pop_back();
}

void SerializableObject::Writer::_write_downgraded(SerializableObject const* object,
                                                   std::string const& name, int version,
                                                   int target) {
    std::vector<std::function<void(AnyDictionary*)>> steps;
    if (!TypeRegistry::instance().downgrade_functions(name, version, target, &steps)) {
        if (!is_error(_error_status)) {
            set_error(&_error_status, ErrorStatus::SCHEMA_VERSION_UNSUPPORTED,
                      "Schema " + name + " cannot be written as version " + std::to_string(target) +
                          " of its version " + std::to_string(version),
                      object);
        }
        _encoder.null();
        return;
    }
    DictionaryEncoder encoder;
    Writer writer(encoder, _error_status, _targets);
    writer._writing = _writing;
    writer._writing.push_back(object);
    encoder.start_object();
    object->write_to(writer);
    encoder.end_object();
    AnyDictionary dict = encoder.take();
    for (auto const& step : steps) {
        step(&dict);
    }
    _encoder.start_object();
    _encoder.key("OTIO_SCHEMA");
    _encoder.string(name + "." + std::to_string(target));
    for (auto const& [key, value] : dict) {
        _key(key);
        write_value(value);
    }
    _encoder.end_object();
}

void SerializableObject::Writer::write_value(any const& value) {
    if (!value.has_value()) {
        _encoder.null();
        return;
    }
    auto const& type = value.type();
    if (type == typeid(Unretained)) {
        write_object(std::any_cast<Unretained const&>(value).object);
    } else if (type == typeid(Retainer<>)) {
        write_object(std::any_cast<Retainer<> const&>(value).value);
    } else if (type == typeid(bool)) {
        _encoder.boolean(std::any_cast<bool>(value));
    } else if (type == typeid(int)) {
        _encoder.int64(std::any_cast<int>(value));
    } else if (type == typeid(int64_t)) {
        _encoder.int64(std::any_cast<int64_t>(value));
    } else if (type == typeid(long long)) {
        _encoder.int64(std::any_cast<long long>(value));
    } else if (type == typeid(unsigned)) {
        _encoder.uint64(std::any_cast<unsigned>(value));
    } else if (type == typeid(uint64_t)) {
        _encoder.uint64(std::any_cast<uint64_t>(value));
    } else if (type == typeid(unsigned long long)) {
        _encoder.uint64(std::any_cast<unsigned long long>(value));
    } else if (type == typeid(double)) {
        _encoder.number(std::any_cast<double>(value));
    } else if (type == typeid(float)) {
        _encoder.number(std::any_cast<float>(value));
    } else if (type == typeid(std::string)) {
        _encoder.string(std::any_cast<std::string const&>(value));
    } else if (type == typeid(char const*)) {
        _encoder.string(std::any_cast<char const*>(value));
    } else if (type == typeid(std::nullptr_t)) {
        _encoder.null();
    } else if (type == typeid(AnyDictionary)) {
        _start_object();
        for (auto const& [name, item] : std::any_cast<AnyDictionary const&>(value)) {
            _key(name);
            write_value(item);
        }
        _end_object();
    } else if (type == typeid(AnyVector)) {
        _start_array();
        for (auto const& item : std::any_cast<AnyVector const&>(value)) {
            write_value(item);
        }
        _end_array();
    } else if (type == typeid(RationalTime)) {
        auto const& t = std::any_cast<RationalTime const&>(value);
        _start_object();
        _encoder.key("OTIO_SCHEMA");
        _encoder.string("RationalTime.1");
        _encoder.key("rate");
        _encoder.number(t.rate());
        _encoder.key("value");
        _encoder.number(t.value());
        _end_object();
    } else if (type == typeid(TimeRange)) {
        auto const& r = std::any_cast<TimeRange const&>(value);
        _start_object();
        _encoder.key("OTIO_SCHEMA");
        _encoder.string("TimeRange.1");
        _encoder.key("duration");
        write_value(any(r.duration()));
        _encoder.key("start_time");
        write_value(any(r.start_time()));
        _end_object();
    } else if (type == typeid(TimeTransform)) {
        auto const& t = std::any_cast<TimeTransform const&>(value);
        _start_object();
        _encoder.key("OTIO_SCHEMA");
        _encoder.string("TimeTransform.1");
        _encoder.key("offset");
        write_value(any(t.offset()));
        _encoder.key("rate");
        _encoder.number(t.rate());
        _encoder.key("scale");
        _encoder.number(t.scale());
        _end_object();
    } else if (type == typeid(V2d)) {
        auto const& v = std::any_cast<V2d const&>(value);
        _start_object();
        _encoder.key("OTIO_SCHEMA");
        _encoder.string("V2d.1");
        _encoder.key("x");
        _encoder.number(v.x);
        _encoder.key("y");
        _encoder.number(v.y);
        _end_object();
    } else if (type == typeid(Box2d)) {
        auto const& b = std::any_cast<Box2d const&>(value);
        _start_object();
        _encoder.key("OTIO_SCHEMA");
        _encoder.string("Box2d.1");
        _encoder.key("min");
        write_value(any(b.min));
        _encoder.key("max");
        write_value(any(b.max));
        _end_object();
    } else if (type == typeid(Color)) {
        auto const& c = std::any_cast<Color const&>(value);
        _start_object();
        _encoder.key("OTIO_SCHEMA");
        _encoder.string("Color.1");
        _encoder.key("r");
        _encoder.number(c.r);
        _encoder.key("g");
        _encoder.number(c.g);
        _encoder.key("b");
        _encoder.number(c.b);
        _encoder.key("a");
        _encoder.number(c.a);
        _encoder.key("name");
        _encoder.string(c.name);
        _end_object();
    } else {
        if (!is_error(_error_status)) {
            set_error(&_error_status, ErrorStatus::TYPE_MISMATCH,
                      std::string("Cannot write a value of type ") + type.name());
        }
        _encoder.null();
    }
}

} // namespace opentimelineio
