/*
 * Compares float colours and converts them to and from comma-separated text and JSON arrays, both
 * in the order r, g, b, a.
 */
#include "engine/core/Color.h"

#include <nlohmann/json.hpp>

#include "engine/core/Error.h"
#include "engine/core/String.h"

#include <iostream>
#include <sstream>

namespace vl {
namespace image {

Color4f::Color4f(float r, float g, float b, float a)
    : r(r)
    , g(g)
    , b(b)
    , a(a) {}

bool Color4f::operator==(const Color4f& other) const {
    // The comparison is exact, without a tolerance, and a NaN component makes a colour unequal
    // even to itself.
    return r == other.r && g == other.g && b == other.b && a == other.a;
}

bool Color4f::operator!=(const Color4f& other) const {
    return !(*this == other);
}

std::ostream& operator<<(std::ostream& os, const Color4f& value) {
    os << value.r << "," << value.g << "," << value.b << "," << value.a;
    return os;
}

std::istream& operator>>(std::istream& is, Color4f& value) {
    std::string word;
    is >> word;
    // Extraction stops at white space, so "1,0.5,0,1" arrives whole, while "1, 0.5, 0, 1" gives
    // only "1," and throws.
    const auto pieces = string::split(word, ',', string::SplitOptions::DropEmpty);
    if (pieces.size() != 4) {
        throw error::ParseError();
    }
    float* components[] = {&value.r, &value.g, &value.b, &value.a};
    for (size_t i = 0; i < 4; ++i) {
        std::istringstream ss(pieces[i]);
        ss >> *components[i];
    }
    return is;
}

void to_json(nlohmann::json& json, const Color4f& value) {
    json = nlohmann::json::array({value.r, value.g, value.b, value.a});
}

void from_json(const nlohmann::json& json, Color4f& value) {
    // at() throws when an element is missing, and components read before that keep their new
    // values; elements after the fourth are ignored.
    value.r = json.at(0).get<float>();
    value.g = json.at(1).get<float>();
    value.b = json.at(2).get<float>();
    value.a = json.at(3).get<float>();
}

} // namespace image
} // namespace vl
