// Feeds outside text to the formatter, the number parsers, the UTF-8 decoder and the readers of
// the engine's text and JSON forms: none may crash, hang or read out of bounds.
#include "engine/core/Error.h"
#include "engine/core/Format.h"
#include "engine/core/Math.h"
#include "engine/core/Memory.h"
#include "engine/core/String.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Extracts values of one type until the stream fails. End of file alone does not stop the loop, so
// one more extraction runs at the end of the text, and an empty text still reaches the operator
// once. A ParseError is an accepted end; any other exception escapes and ends the run.
template <typename T>
void readText(const std::string& text) {
    std::stringstream ss(text);
    T value;
    try {
        while (ss) {
            ss >> value;
        }
    } catch (const vl::error::ParseError&) {
    }
}

template <typename T>
void readJSON(const nlohmann::json& json) {
    T value;
    try {
        json.get_to(value);
    } catch (const nlohmann::json::exception&) {
    } catch (const vl::error::ParseError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* chars = text.data();

    vl::string::Format format(text);
    vl::string::KeyFormat key(text);
    // The text is both the template and its own arguments: "a||b" passes "a", an empty piece and
    // "b" to formats built from "a||b".
    for (const auto& piece : vl::string::split(text, '|', vl::string::SplitOptions::KeepEmpty)) {
        format.arg(piece);
        key.arg(piece);
    }
    (void)std::string(format);
    (void)std::string(key);

    int i = 0;
    long l = 0;
    size_t s = 0;
    float f = 0.F;
    // The third argument's type picks the parser. Length goes with the pointer, so zero bytes
    // inside the input count as text.
    vl::string::fromString(chars, size, i);
    vl::string::fromString(chars, size, l);
    vl::string::fromString(chars, size, s);
    vl::string::fromString(chars, size, f);

    try {
        vl::string::fromWide(vl::string::toWide(text));
    } catch (const std::range_error&) {
    }
    vl::string::unescape(vl::string::escape(text));

    readText<vl::math::Box2i>(text);
    readText<vl::math::Box2f>(text);
    readText<vl::math::IntRange>(text);
    readText<vl::math::Range<size_t>>(text);
    readText<vl::math::FloatRange>(text);
    readText<vl::math::Range<double>>(text);
    readText<vl::math::Size2i>(text);
    readText<vl::math::Vector4f>(text);
    readText<vl::memory::Endian>(text);

    // With exceptions off, malformed text such as "[1," gives a discarded value and is skipped,
    // while "null" is valid and goes on to the readers, where a type mismatch is caught in
    // readJSON.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_discarded()) {
        readJSON<vl::math::Box2i>(json);
        readJSON<vl::math::Range<size_t>>(json);
        readJSON<vl::math::Vector3f>(json);
        readJSON<vl::memory::Endian>(json);
    }
    return 0;
}
