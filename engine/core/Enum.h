#pragma once

#include <nlohmann/json_fwd.hpp>

#include <iosfwd>
#include <string>
#include <vector>

//! Label functions of an enumeration, declared in a header inside the enumeration's namespace:
//!
//!     enum class Endian { MSB, LSB };
//!     VL_ENUM_DECLARE(Endian);
//!
//! declares getEndianEnums(), getEndianLabels(), getLabel(), operator<<, operator>>, to_json()
//! and from_json(). The values are written by label and read back by a case-insensitive label
//! match; readers throw vl::error::ParseError when no label matches. A number outside the
//! enumeration gives an empty label.
#define VL_ENUM_DECLARE(ENUM)                                                                      \
    std::vector<ENUM> get##ENUM##Enums();                                                          \
    std::vector<std::string> get##ENUM##Labels();                                                  \
    std::string getLabel(ENUM);                                                                    \
    std::ostream& operator<<(std::ostream&, ENUM);                                                 \
    std::istream& operator>>(std::istream&, ENUM&);                                                \
    void to_json(nlohmann::json&, ENUM);                                                           \
    void from_json(const nlohmann::json&, ENUM&)

//! The definitions, in a .cpp file inside the enumeration's namespace, with the labels in
//! value order:
//!
//!     VL_ENUM_IMPL(Endian, "MSB", "LSB");
#define VL_ENUM_IMPL(ENUM, ...)                                                                    \
    std::vector<ENUM> get##ENUM##Enums() {                                                         \
        std::vector<ENUM> out;                                                                     \
        const size_t count = get##ENUM##Labels().size();                                           \
        for (size_t i = 0; i < count; ++i) {                                                       \
            out.push_back(static_cast<ENUM>(i));                                                   \
        }                                                                                          \
        return out;                                                                                \
    }                                                                                              \
    std::vector<std::string> get##ENUM##Labels() {                                                 \
        return {__VA_ARGS__};                                                                      \
    }                                                                                              \
    std::string getLabel(ENUM value) {                                                             \
        return ::vl::enum_detail::getLabel(get##ENUM##Labels(), static_cast<int>(value));          \
    }                                                                                              \
    std::ostream& operator<<(std::ostream& os, ENUM value) {                                       \
        return ::vl::enum_detail::write(os, getLabel(value));                                      \
    }                                                                                              \
    std::istream& operator>>(std::istream& is, ENUM& value) {                                      \
        value = static_cast<ENUM>(::vl::enum_detail::read(is, get##ENUM##Labels()));               \
        return is;                                                                                 \
    }                                                                                              \
    void to_json(nlohmann::json& json, ENUM value) {                                               \
        ::vl::enum_detail::toJSON(json, getLabel(value));                                          \
    }                                                                                              \
    void from_json(const nlohmann::json& json, ENUM& value) {                                      \
        value = static_cast<ENUM>(::vl::enum_detail::fromJSON(json, get##ENUM##Labels()));         \
    }                                                                                              \
    static_assert(true, "")

namespace vl {
//! Shared code of the enumeration macros.
namespace enum_detail {

std::string getLabel(const std::vector<std::string>& labels, int index);
std::ostream& write(std::ostream&, const std::string& label);
//! Reads one word and returns the index of the matching label; throws ParseError.
int read(std::istream&, const std::vector<std::string>& labels);
void toJSON(nlohmann::json&, const std::string& label);
//! Returns the index of the label held by a JSON string; throws the JSON library's type
//! error for another JSON type and ParseError when no label matches.
int fromJSON(const nlohmann::json&, const std::vector<std::string>& labels);
//! The index of the label matching the word case-insensitively; throws ParseError.
int find(const std::vector<std::string>& labels, const std::string& word);

} // namespace enum_detail
} // namespace vl
