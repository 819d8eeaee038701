#pragma once

#include <nlohmann/json_fwd.hpp>

#include <iosfwd>

namespace vl {
namespace image {

//! A colour: red, green, blue and alpha, normally from 0 to 1.
struct Color4f {
    Color4f() = default;
    Color4f(float r, float g, float b, float a = 1.F);

    float r = 0.F;
    float g = 0.F;
    float b = 0.F;
    float a = 0.F;

    bool operator==(const Color4f&) const;
    bool operator!=(const Color4f&) const;
};

//! Writes "r,g,b,a" with the stream's float formatting.
std::ostream& operator<<(std::ostream&, const Color4f&);

//! Reads a word of four components separated by ","; a component that is not a number
//! reads as 0.
std::istream& operator>>(std::istream&, Color4f&);

//! The JSON array [r, g, b, a].
void to_json(nlohmann::json&, const Color4f&);
void from_json(const nlohmann::json&, Color4f&);

} // namespace image
} // namespace vl
