/*
 * Turns JSON text into nested values held in any, and lets objects read their fields back out with
 * type checks. parse() drives Handler, which builds containers on a stack of frames. When a JSON
 * object closes, decode_dictionary uses its OTIO_SCHEMA key to turn it into a time, geometry or
 * color value or an object from TypeRegistry, so inner objects are decoded before those that hold
 * them. SerializableObject::Reader then takes fields from a dictionary key by key, removing each
 * one. Failures come back as false with details in an ErrorStatus, of which Reader keeps the
 * first.
 */
#include "engine/otio/Deserialize.h"

#include "engine/otio/TypeRegistry.h"

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>

namespace opentimelineio {

namespace {

//! Nesting deeper than this is refused, so that hostile input cannot exhaust the stack.
constexpr size_t maxNesting = 512;

// Widens the numeric types to double and leaves *value alone when the any holds something else, a
// bool included. Integers beyond 2^53 may be rounded, so a reader that needs exact integers must
// look for int64_t first.
bool number_of(any const& a, double* value) {
    if (auto const* d = std::any_cast<double>(&a)) {
        *value = *d;
    } else if (auto const* i = std::any_cast<int64_t>(&a)) {
        *value = static_cast<double>(*i);
    } else if (auto const* u = std::any_cast<uint64_t>(&a)) {
        *value = static_cast<double>(*u);
    } else if (auto const* n = std::any_cast<int>(&a)) {
        *value = *n;
    } else {
        return false;
    }
    return true;
}

// Names the held type for error messages, falling back on the implementation's own type name for
// types not listed.
std::string type_label(any const& a) {
    if (!a.has_value()) {
        return "null";
    }
    auto const& t = a.type();
    if (t == typeid(bool)) {
        return "bool";
    }
    if (t == typeid(int64_t) || t == typeid(uint64_t) || t == typeid(int)) {
        return "integer";
    }
    if (t == typeid(double)) {
        return "number";
    }
    if (t == typeid(std::string)) {
        return "string";
    }
    if (t == typeid(AnyDictionary)) {
        return "dictionary";
    }
    if (t == typeid(AnyVector)) {
        return "list";
    }
    if (t == typeid(RationalTime)) {
        return "RationalTime";
    }
    if (t == typeid(TimeRange)) {
        return "TimeRange";
    }
    if (t == typeid(TimeTransform)) {
        return "TimeTransform";
    }
    if (t == typeid(Box2d)) {
        return "Box2d";
    }
    if (t == typeid(V2d)) {
        return "V2d";
    }
    if (t == typeid(Color)) {
        return "Color";
    }
    // decode_dictionary stores each object as Retainer<>, so this one cast covers every class. A
    // retainer can hold null, hence the test.
    if (auto const* r = std::any_cast<SerializableObject::Retainer<>>(&a)) {
        return r->value ? r->value->schema_name() : "null";
    }
    return t.name();
}

//! Reads the fields of the time-value schemas.
class ValueFields {
public:
    // Keeps references only, so the dictionary, the schema name and the status must outlive it, as
    // they do in decode_value_schema.
    ValueFields(AnyDictionary& dict, std::string const& schema, ErrorStatus& error_status)
        : _dict(dict)
        , _schema(schema)
        , _error_status(error_status) {}

    // An absent or null key succeeds and leaves *value as the caller set it, which is how the
    // defaults in decode_value_schema take effect.
    bool number(std::string const& key, double* value) {
        auto i = _dict.find(key);
        if (i == _dict.end() || !i->second.has_value()) {
            return true;
        }
        if (!number_of(i->second, value)) {
            return _mismatch(key, "number", i->second);
        }
        return true;
    }

    template <typename T>
    bool value(std::string const& key, T* value, char const* expected) {
        auto i = _dict.find(key);
        if (i == _dict.end() || !i->second.has_value()) {
            return true;
        }
        // A nested value was decoded when its own JSON object closed, so start_time already holds
        // a RationalTime here and not a dictionary.
        if (auto const* v = std::any_cast<T>(&i->second)) {
            *value = *v;
            return true;
        }
        return _mismatch(key, expected, i->second);
    }

private:
    bool _mismatch(std::string const& key, char const* expected, any const& found) {
        set_error(&_error_status, ErrorStatus::TYPE_MISMATCH,
                  "Expected " + std::string(expected) + " for key \"" + key + "\" of " + _schema +
                      ", found " + type_label(found));
        return false;
    }

    AnyDictionary& _dict;
    std::string const& _schema;
    ErrorStatus& _error_status;
};

// Builds the types that are stored directly in an any rather than as objects. False means a bad
// field, with the error set. True with *handled false means the name is not one of these types;
// dict is unchanged then, so the caller can pass it on to the registry.
bool decode_value_schema(std::string const& name, AnyDictionary& dict, any* out,
                         ErrorStatus& error_status, bool* handled) {
    *handled = true;
    ValueFields fields(dict, name, error_status);
    if (name == "RationalTime") {
        // These defaults stand for missing fields: a RationalTime with only a value of 12 becomes
        // 12 at rate 1.
        double value = 0.0;
        double rate = 1.0;
        if (!fields.number("value", &value) || !fields.number("rate", &rate)) {
            return false;
        }
        *out = RationalTime(value, rate);
    } else if (name == "TimeRange") {
        RationalTime start_time;
        RationalTime duration;
        if (!fields.value("start_time", &start_time, "RationalTime") ||
            !fields.value("duration", &duration, "RationalTime")) {
            return false;
        }
        *out = TimeRange(start_time, duration);
    } else if (name == "TimeTransform") {
        RationalTime offset;
        double scale = 1.0;
        double rate = -1.0;
        if (!fields.value("offset", &offset, "RationalTime") || !fields.number("scale", &scale) ||
            !fields.number("rate", &rate)) {
            return false;
        }
        *out = TimeTransform(offset, scale, rate);
    } else if (name == "V2d") {
        double x = 0.0;
        double y = 0.0;
        if (!fields.number("x", &x) || !fields.number("y", &y)) {
            return false;
        }
        *out = V2d(x, y);
    } else if (name == "Box2d") {
        V2d min(0.0, 0.0);
        V2d max(0.0, 0.0);
        if (!fields.value("min", &min, "V2d") || !fields.value("max", &max, "V2d")) {
            return false;
        }
        *out = Box2d(min, max);
    } else if (name == "Color") {
        Color color;
        if (!fields.number("r", &color.r) || !fields.number("g", &color.g) ||
            !fields.number("b", &color.b) || !fields.number("a", &color.a) ||
            !fields.value("name", &color.name, "string")) {
            return false;
        }
        *out = std::move(color);
    } else {
        *handled = false;
    }
    return true;
}

//! Turns a dictionary read from JSON into what it stands for.
bool decode_dictionary(AnyDictionary&& dict, any* out, ErrorStatus& error_status) {
    // A dictionary without a schema label is plain data and stays a dictionary.
    auto schema = dict.find("OTIO_SCHEMA");
    if (schema == dict.end()) {
        *out = std::move(dict);
        return true;
    }
    auto const* label = std::any_cast<std::string>(&schema->second);
    if (!label) {
        set_error(&error_status, ErrorStatus::MALFORMED_SCHEMA,
                  "OTIO_SCHEMA is not a string but " + type_label(schema->second));
        return false;
    }
    // The last dot splits the name from the version: "Clip.2" gives Clip and 2, and a name may
    // itself contain dots. A label with no dot, or with nothing before it, is refused.
    auto const dot = label->rfind('.');
    int version = 0;
    if (dot == std::string::npos || dot == 0) {
        set_error(&error_status, ErrorStatus::MALFORMED_SCHEMA,
                  "Badly formed OTIO_SCHEMA string '" + *label + "'");
        return false;
    }
    char const* const first = label->data() + dot + 1;
    char const* const last = label->data() + label->size();
    auto const [end, ec] = std::from_chars(first, last, version);
    // Everything after the dot must be one integer: "Clip.2x" stops short of last, and "Clip."
    // leaves nothing to read.
    if (ec != std::errc() || end != last || first == last) {
        set_error(&error_status, ErrorStatus::MALFORMED_SCHEMA,
                  "Badly formed OTIO_SCHEMA string '" + *label + "'");
        return false;
    }
    std::string const name = label->substr(0, dot);
    // label points into this entry, so the name and version have to be copied out before it is
    // erased. Erasing it keeps the label from being passed on as a field of the object.
    dict.erase(schema);

    bool handled = false;
    if (!decode_value_schema(name, dict, out, error_status, &handled)) {
        return false;
    }
    if (handled) {
        // Tested after the fields are decoded, so a bad field is reported in preference to a bad
        // version.
        if (version != 1) {
            set_error(&error_status, ErrorStatus::SCHEMA_VERSION_UNSUPPORTED,
                      "Schema " + name + " has version 1, not " + std::to_string(version));
            return false;
        }
        return true;
    }
    SerializableObject* object =
        TypeRegistry::instance().instance_from_schema(name, version, dict, &error_status);
    if (!object) {
        return false;
    }
    *out = SerializableObject::Retainer<>(object);
    return true;
}

//! Whether the digits of a number too far from 1 for a double ("123e400", "0.001e-400") stand
//! for one larger than 1, by where its first significant digit lies.
bool beyondOne(std::string_view digits) {
    size_t const e = digits.find_first_of("eE");
    std::string_view const mantissa = digits.substr(0, e);
    int64_t exponent = 0;
    if (e != std::string_view::npos) {
        // from_chars does not accept a leading plus, so it is removed first.
        std::string_view text = digits.substr(e + 1);
        if (!text.empty() && '+' == text.front()) {
            text.remove_prefix(1);
        }
        // An exponent too long even for int64_t settles the answer by its sign:
        // 1e99999999999999999999 is large, and the same with a minus is small.
        if (std::from_chars(text.data(), text.data() + text.size(), exponent).ec != std::errc()) {
            return !text.empty() && text.front() != '-';
        }
    }
    size_t const dot = mantissa.find('.');
    std::string_view const whole = mantissa.substr(0, dot);
    size_t const firstDigit = whole.find_first_not_of('0');
    if (firstDigit != std::string_view::npos) {
        // Counts the whole digits from the first nonzero one and adds the exponent: 123e400 gives
        // 3 + 400 = 403, so it is large, while 1e-400 gives 1 - 400 = -399, so it is small.
        return static_cast<int64_t>(whole.size() - firstDigit) + exponent > 0;
    }
    std::string_view const fraction =
        dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
    // With only zeros before the point, zeros after it count against the exponent: 0.001e-400
    // gives -400 - 2 = -402. The min turns npos, found when the fraction has no other digit, into
    // the fraction's length.
    size_t const zeros = std::min(fraction.find_first_not_of('0'), fraction.size());
    return exponent - static_cast<int64_t>(zeros) > 0;
}

// Receives the JSON reader's events and builds the value from them. Each open array or object has
// a Frame on _stack, and a finished value goes through _store into the innermost open frame, or
// becomes the result when none is open. An event that returns false stops the parse.
class Handler {
public:
    explicit Handler(ErrorStatus& error_status)
        : _error_status(error_status) {}

    bool Null() { return _store(any()); }
    bool Bool(bool b) { return _store(any(b)); }
    bool Int(int i) { return _store(any(int64_t(i))); }
    bool Uint(unsigned u) { return _store(any(int64_t(u))); }
    bool Int64(int64_t i) { return _store(any(i)); }
    // uint64_t is kept only for values above the int64_t maximum, so code that looks for an
    // integer finds int64_t in every other case.
    bool Uint64(uint64_t u) {
        if (u <= uint64_t(std::numeric_limits<int64_t>::max())) {
            return _store(any(int64_t(u)));
        }
        return _store(any(u));
    }
    bool Double(double d) { return _store(any(d)); }
    //! Numbers arrive as their text and are read here as the JSON library reads them: an
    //! integer within int64 or uint64 as that integer, NaN and infinities by name, anything
    //! else as the nearest double. The library's own full-precision conversion normalises a
    //! zero significand with clz(0), which is undefined ("0e80", RapidJSON 1.1.0).
    bool RawNumber(char const* text, rapidjson::SizeType length, bool) {
        std::string_view const number(text, length);
        char const* const end = text + length;
        // The sign is split off so that the names below match with or without it and beyondOne
        // sees digits alone.
        bool const minus = !number.empty() && '-' == number.front();
        std::string_view const magnitude = minus ? number.substr(1) : number;
        if ("NaN" == magnitude) {
            return _store(any(std::numeric_limits<double>::quiet_NaN()));
        }
        if ("Inf" == magnitude || "Infinity" == magnitude) {
            double const infinity = std::numeric_limits<double>::infinity();
            return _store(any(minus ? -infinity : infinity));
        }
        // Only text without a point or exponent can be an integer, so 1.0 stays a double. Overflow
        // makes from_chars fail and leads to the next wider type: 9223372036854775808 is one too
        // many for int64_t and becomes uint64_t, and 18446744073709551616 exceeds that as well and
        // is read as a double.
        if (number.find_first_of(".eE") == std::string_view::npos) {
            int64_t i = 0;
            auto const r = std::from_chars(text, end, i);
            if (std::errc() == r.ec && end == r.ptr) {
                return Int64(i);
            }
            uint64_t u = 0;
            auto const ru = std::from_chars(text, end, u);
            if (!minus && std::errc() == ru.ec && end == ru.ptr) {
                return Uint64(u);
            }
        }
        double d = 0.0;
        auto const r = std::from_chars(text, end, d);
        // from_chars gives the same error for too large and too small and leaves d unchanged, so
        // beyondOne picks the side: -1e400 becomes minus infinity and 1e-400 becomes 0.
        if (std::errc::result_out_of_range == r.ec && end == r.ptr) {
            double const value =
                beyondOne(magnitude) ? std::numeric_limits<double>::infinity() : 0.0;
            return _store(any(minus ? -value : value));
        }
        // Neither _failed nor the status is set here, so parse() reports this as a JSON error with
        // its position.
        if (std::errc() != r.ec || end != r.ptr) {
            return false;
        }
        return _store(any(d));
    }
    bool String(char const* s, rapidjson::SizeType length, bool) {
        return _store(any(std::string(s, length)));
    }
    bool StartObject() { return _push(true); }
    // The key waits in the frame until its value is complete. A nested object in between has a
    // frame, and so a key, of its own.
    bool Key(char const* s, rapidjson::SizeType length, bool) {
        _stack.back().key.assign(s, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        // The frame is popped before the result is stored, so that _store puts it into the
        // enclosing container and not into the one just closed.
        AnyDictionary dict = std::move(_stack.back().dict);
        _stack.pop_back();
        any value;
        if (!decode_dictionary(std::move(dict), &value, _error_status)) {
            _failed = true;
            return false;
        }
        return _store(std::move(value));
    }
    bool StartArray() { return _push(false); }
    bool EndArray(rapidjson::SizeType) {
        AnyVector vector = std::move(_stack.back().vector);
        _stack.pop_back();
        return _store(any(std::move(vector)));
    }

    bool failed() const { return _failed; }
    any& result() { return _result; }

private:
    // An open object uses dict and key, an open array uses vector; is_object tells which.
    struct Frame {
        bool is_object = false;
        AnyDictionary dict;
        AnyVector vector;
        std::string key;
    };

    bool _push(bool is_object) {
        // The outermost container is level 1, so 512 can be open at once and the 513th is refused.
        // The limit matters even though the parser does not recurse, because values nested inside
        // any are destroyed recursively.
        if (_stack.size() >= maxNesting) {
            set_error(&_error_status, ErrorStatus::JSON_PARSE_ERROR,
                      "JSON nesting deeper than " + std::to_string(maxNesting) + " levels");
            _failed = true;
            return false;
        }
        _stack.emplace_back();
        _stack.back().is_object = is_object;
        return true;
    }

    bool _store(any&& value) {
        if (_stack.empty()) {
            _result = std::move(value);
        } else if (_stack.back().is_object) {
            auto& frame = _stack.back();
            // A repeated key replaces the earlier value: {"a": 1, "a": 2} keeps 2.
            frame.dict.insert_or_assign(frame.key, std::move(value));
        } else {
            _stack.back().vector.push_back(std::move(value));
        }
        return true;
    }

    ErrorStatus& _error_status;
    std::vector<Frame> _stack;
    any _result;
    bool _failed = false;
};

// Writes *destination only on success. text must be the same input that stream reads; it serves
// only to turn an error offset into a position, and what names the source in the message.
template <typename Stream>
bool parse(Stream& stream, std::string const& what, std::string const& text, any* destination,
           ErrorStatus* error_status) {
    ErrorStatus status;
    Handler handler(status);
    rapidjson::Reader reader;
    // Iterative parsing keeps the nesting in the reader's own allocated stack instead of the call
    // stack. Numbers as strings sends numbers to RawNumber, and the NaN flag lets NaN, Inf and
    // Infinity through.
    constexpr unsigned flags = rapidjson::kParseNanAndInfFlag | rapidjson::kParseIterativeFlag |
                               rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::ParseResult const result = reader.Parse<flags>(stream, handler);
    // Tested before result, because a handler that returns false also makes result an error, but
    // one that says only that parsing was terminated. The handler's status holds the real reason.
    if (handler.failed() || is_error(status)) {
        if (error_status) {
            *error_status = status;
        }
        return false;
    }
    if (!result) {
        std::string where = "offset " + std::to_string(result.Offset());
        if (!text.empty()) {
            size_t line = 1;
            size_t column = 1;
            for (size_t i = 0; i < result.Offset() && i < text.size(); ++i) {
                if (text[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            where = "line " + std::to_string(line) + ", column " + std::to_string(column);
        }
        set_error(error_status, ErrorStatus::JSON_PARSE_ERROR,
                  "JSON parse error on " + what + ": " +
                      rapidjson::GetParseError_En(result.Code()) + " (" + where + ")");
        return false;
    }
    *destination = std::move(handler.result());
    return true;
}

} // namespace

bool deserialize_json_from_string(std::string const& input, any* destination,
                                  ErrorStatus* error_status) {
    // The stream refers to input by pointer and length without copying it.
    rapidjson::MemoryStream memory(input.data(), input.size());
    return parse(memory, "input string", input, destination, error_status);
}

bool deserialize_json_from_file(std::string const& file_name, any* destination,
                                ErrorStatus* error_status) {
    // The deleter closes the file on every return path. Binary mode keeps the bytes as they are,
    // so offsets match the file.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(file_name.c_str(), "rb"), &std::fclose);
    if (!file) {
        set_error(error_status, ErrorStatus::FILE_OPEN_FAILED, file_name);
        return false;
    }
    // The file is read whole because parse() needs the text to work out line and column.
    std::string text;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0) {
        text.append(buffer, count);
    }
    // fread returns 0 both at the end and on an error. ferror tells them apart, so a partly read
    // file is not parsed as if it were complete.
    if (std::ferror(file.get())) {
        set_error(error_status, ErrorStatus::FILE_OPEN_FAILED, file_name);
        return false;
    }
    rapidjson::MemoryStream memory(text.data(), text.size());
    return parse(memory, "file '" + file_name + "'", text, destination, error_status);
}

// Reader

SerializableObject::Reader::Reader(AnyDictionary& source, ErrorStatus& error_status,
                                   std::string schema_name)
    : _dict(source)
    , _error_status(error_status)
    , _schema_name(std::move(schema_name)) {}

// Keeps the first error only, so that a later failure, which may just follow from it, cannot hide
// the cause.
void SerializableObject::Reader::error(ErrorStatus::Outcome outcome, std::string const& details) {
    if (!is_error(_error_status)) {
        set_error(&_error_status, outcome, details);
    }
}

bool SerializableObject::Reader::has_errors() const {
    return is_error(_error_status);
}

// Moves the value out and erases its entry, so the keys left in _dict are those that nothing has
// read. Reading a key a second time finds it absent.
bool SerializableObject::Reader::_take(std::string const& key, any* value) {
    auto i = _dict.find(key);
    if (i == _dict.end()) {
        return false;
    }
    *value = std::move(i->second);
    _dict.erase(i);
    return true;
}

namespace {

//! Whether a double counts the time frame by frame: past 2^53 frames adding one no longer
//! changes the value, and a loop over the frames never ends.
bool countable(RationalTime const& time) {
    constexpr double limit = 9007199254740992.0; // 2^53
    return std::isfinite(time.value()) && std::fabs(time.value()) < limit;
}

// The end is checked as well, since two acceptable parts can add up to too much: at one rate, a
// start of 2^53 - 1 and a duration of 1 end at 2^53, which is refused.
bool countable(TimeRange const& range) {
    return countable(range.start_time()) && countable(range.duration()) &&
           countable(range.start_time() + range.duration());
}

// Lets _countable be called for every type. Overload resolution prefers the two functions above
// for times and ranges and the template below for optionals; other types, TimeTransform included,
// end up here.
template <typename T>
bool countable(T const&) {
    return true;
}

// An empty optional passes. The overloads for times must stay declared above this template, or the
// inner call would pick the catch-all for them.
template <typename T>
bool countable(std::optional<T> const& value) {
    return !value || countable(*value);
}

//! Whether a time has a rate frames can be counted at: a finite number above zero. At a rate
//! of zero every frame of the time is at infinity, and none can be read.
bool rated(RationalTime const& time) {
    // NaN, infinite and negative rates are refused along with zero.
    return std::isfinite(time.rate()) && time.rate() > 0.0;
}

// Each part has its own rate, so a valid start does not make up for a duration at rate 0.
bool rated(TimeRange const& range) {
    return rated(range.start_time()) && rated(range.duration());
}

template <typename T>
bool rated(T const&) {
    return true;
}

template <typename T>
bool rated(std::optional<T> const& value) {
    return !value || rated(*value);
}

} // namespace

// Final step of the plain and optional readers. rated() comes first, so countable() adds a start
// and a duration only once both have usable rates. The readers have already stored the value when
// this fails, so callers must go by the false and not by what *value holds.
template <typename T>
bool SerializableObject::Reader::_countable(std::string const& key, T const& value) {
    if (!rated(value)) {
        error(ErrorStatus::INVALID_TIME_RANGE,
              "The time of key \"" + key + "\" of " + _schema_name + " has no rate above zero");
        return false;
    }
    if (countable(value)) {
        return true;
    }
    error(ErrorStatus::INVALID_TIME_RANGE, "The time of key \"" + key + "\" of " + _schema_name +
                                               " is too large to count frame by frame");
    return false;
}

void SerializableObject::Reader::_type_mismatch(std::string const& key, std::string const& expected,
                                                any const& found) {
    error(ErrorStatus::TYPE_MISMATCH, "Expected " + expected + " for key \"" + key + "\" of " +
                                          _schema_name + ", found " + type_label(found));
}

// found must not be null, since its schema name is read for the message.
void SerializableObject::Reader::_object_mismatch(std::string const& key,
                                                  std::string const& expected,
                                                  SerializableObject const* found) {
    error(ErrorStatus::TYPE_MISMATCH, "Expected object of type " + expected + " for key \"" + key +
                                          "\" of " + _schema_name + ", found " +
                                          found->schema_name());
}

void SerializableObject::Reader::_null_item(std::string const& key) {
    error(ErrorStatus::TYPE_MISMATCH,
          "Unexpected null in the list \"" + key + "\" of " + _schema_name);
}

// A null value succeeds with a null *object, which leaves it to the caller whether null is
// acceptable. The pointer is not retained here: it depends on the Retainer inside a, which must
// live until the caller holds its own.
bool SerializableObject::Reader::_serializable(std::string const& key, any const& a,
                                               SerializableObject** object) {
    *object = nullptr;
    if (!a.has_value()) {
        return true;
    }
    if (auto const* r = std::any_cast<Retainer<>>(&a)) {
        *object = r->value;
        return true;
    }
    _type_mismatch(key, "object", a);
    return false;
}

namespace {

// Null counts as read and leaves *value alone. The content is moved out only when the type
// matches, so after a false return a is still intact for the error message.
template <typename T>
bool read_plain(SerializableObject::Reader& reader, any& a, std::string const& key, T* value) {
    if (!a.has_value()) {
        return true;
    }
    if (auto* v = std::any_cast<T>(&a)) {
        *value = std::move(*v);
        return true;
    }
    return false;
}

} // namespace

// Defines one read overload per type, all with the same outcomes. An absent key succeeds and keeps
// the caller's value; null keeps it too, but the kept value still goes through _countable; a wrong
// type is an error. A key that is present is removed even when its type is wrong.
#define VL_OTIO_READ_PLAIN(TYPE, LABEL)                                                            \
    bool SerializableObject::Reader::read(std::string const& key, TYPE* value) {                   \
        any a;                                                                                     \
        if (!_take(key, &a)) {                                                                     \
            return true;                                                                           \
        }                                                                                          \
        if (read_plain(*this, a, key, value)) {                                                    \
            return _countable(key, *value);                                                        \
        }                                                                                          \
        _type_mismatch(key, LABEL, a);                                                             \
        return false;                                                                              \
    }

// Types must match exactly, with no conversion: a JSON 1 is held as int64_t, so it is refused for
// a bool.
VL_OTIO_READ_PLAIN(bool, "bool")
VL_OTIO_READ_PLAIN(std::string, "string")
VL_OTIO_READ_PLAIN(RationalTime, "RationalTime")
VL_OTIO_READ_PLAIN(TimeRange, "TimeRange")
VL_OTIO_READ_PLAIN(TimeTransform, "TimeTransform")
VL_OTIO_READ_PLAIN(Box2d, "Box2d")
VL_OTIO_READ_PLAIN(V2d, "V2d")
VL_OTIO_READ_PLAIN(Color, "Color")
VL_OTIO_READ_PLAIN(AnyDictionary, "dictionary")
VL_OTIO_READ_PLAIN(AnyVector, "list")

#undef VL_OTIO_READ_PLAIN

bool SerializableObject::Reader::read(std::string const& key, double* value) {
    any a;
    // The order matters: number_of sees only a value that is present and not null. Integers are
    // accepted, so 24 reads as 24.0.
    if (!_take(key, &a) || !a.has_value() || number_of(a, value)) {
        return true;
    }
    _type_mismatch(key, "number", a);
    return false;
}

bool SerializableObject::Reader::read(std::string const& key, int64_t* value) {
    any a;
    if (!_take(key, &a) || !a.has_value()) {
        return true;
    }
    // Taken directly and not through double, so that large integers stay exact.
    if (auto const* i = std::any_cast<int64_t>(&a)) {
        *value = *i;
        return true;
    }
    double d = 0.0;
    // A double is accepted when it is whole: 3.0 reads as 3, while 3.5 is a mismatch. The upper
    // bound is 2^63 and exclusive, because the largest int64_t has no exact double and casting
    // 2^63 itself would be undefined. A uint64_t stored by Handler is at least 2^63 and fails here
    // too.
    if (number_of(a, &d) && std::isfinite(d) && d == std::floor(d) && d >= -9.2233720368547758e18 &&
        d < 9.2233720368547758e18) {
        *value = static_cast<int64_t>(d);
        return true;
    }
    _type_mismatch(key, "integer", a);
    return false;
}

bool SerializableObject::Reader::read(std::string const& key, int* value) {
    if (!has_key(key)) {
        return true;
    }
    // Looks at the value without taking it, because the int64_t overload called below takes the
    // key itself. The reference points into _dict and must not be used after that call.
    any const& a = _dict.find(key)->second;
    // Starts from the caller's value, so that a null, which the int64_t overload skips, leaves it
    // unchanged.
    int64_t v = *value;
    double d = 0.0;
    // Judges only the range, before the narrowing cast: 3000000000 stops here, while 2.5 passes
    // and is refused below as not an integer. NaN fails both comparisons and is refused below as
    // well. A double holds both int limits exactly.
    if (a.has_value() && number_of(a, &d) &&
        (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())) {
        _type_mismatch(key, "32-bit integer", a);
        return false;
    }
    if (!read(key, &v)) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

bool SerializableObject::Reader::read(std::string const& key, std::optional<double>* value) {
    any a;
    if (!_take(key, &a)) {
        return true;
    }
    double d = 0.0;
    // Null empties the optional, whereas an absent key leaves it as it was. The plain double
    // reader treats the two alike.
    if (!a.has_value()) {
        *value = std::nullopt;
    } else if (number_of(a, &d)) {
        *value = d;
    } else {
        _type_mismatch(key, "number", a);
        return false;
    }
    return true;
}

namespace {

// Here null sets the optional to empty, unlike read_plain, which keeps the old value.
template <typename T>
bool read_optional(any& a, std::optional<T>* value) {
    if (!a.has_value()) {
        *value = std::nullopt;
        return true;
    }
    if (auto const* v = std::any_cast<T>(&a)) {
        *value = *v;
        return true;
    }
    return false;
}

} // namespace

// An optional emptied by null passes _countable, so rate and size are checked only for a time that
// is there.
#define VL_OTIO_READ_OPTIONAL(TYPE, LABEL)                                                         \
    bool SerializableObject::Reader::read(std::string const& key, std::optional<TYPE>* value) {    \
        any a;                                                                                     \
        if (!_take(key, &a)) {                                                                     \
            return true;                                                                           \
        }                                                                                          \
        if (read_optional(a, value)) {                                                             \
            return _countable(key, *value);                                                        \
        }                                                                                          \
        _type_mismatch(key, LABEL, a);                                                             \
        return false;                                                                              \
    }

VL_OTIO_READ_OPTIONAL(RationalTime, "RationalTime")
VL_OTIO_READ_OPTIONAL(TimeRange, "TimeRange")
VL_OTIO_READ_OPTIONAL(Box2d, "Box2d")

#undef VL_OTIO_READ_OPTIONAL

bool SerializableObject::Reader::read(std::string const& key, any* value) {
    // The answer of _take is not needed: an absent key leaves *value as it was, null gives an
    // empty any, and every type is accepted, so this overload reports no failure.
    _take(key, value);
    return true;
}

} // namespace opentimelineio
