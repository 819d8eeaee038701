/*
 * Translates between colour values and marker colour names through one fixed table. In
 * to_marker_name a name takes precedence over the components, and distance is measured only for an
 * unnamed colour, so from_name("teal") gives white yet is written back as "teal".
 */
#include "engine/otio/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <utility>

namespace opentimelineio {

namespace {

struct Named {
    char const* name;
    double r;
    double g;
    double b;
};

// The marker colours, by the names that markers used before they carried colour values.
constexpr std::array<Named, 11> markerColors = {{
    {"PINK", 1.0, 0.75, 0.8},
    {"RED", 1.0, 0.0, 0.0},
    {"ORANGE", 1.0, 0.5, 0.0},
    {"YELLOW", 1.0, 1.0, 0.0},
    {"GREEN", 0.0, 1.0, 0.0},
    {"CYAN", 0.0, 1.0, 1.0},
    {"BLUE", 0.0, 0.0, 1.0},
    {"PURPLE", 0.5, 0.0, 0.5},
    {"MAGENTA", 1.0, 0.0, 1.0},
    {"BLACK", 0.0, 0.0, 0.0},
    {"WHITE", 1.0, 1.0, 1.0},
}};

std::string upper(std::string text) {
    // std::toupper needs a value in the range of unsigned char; passing a negative char would be
    // undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

Named const* find(std::string const& name) {
    const std::string key = upper(name);
    for (auto const& named : markerColors) {
        if (key == named.name) {
            return &named;
        }
    }
    return nullptr;
}

} // namespace

Color::Color(double r, double g, double b, double a, std::string name)
    : r(r)
    , g(g)
    , b(b)
    , a(a)
    , name(std::move(name)) {}

Color Color::from_name(std::string const& name) {
    if (auto const* named = find(name)) {
        return Color(named->r, named->g, named->b, 1.0, name);
    }
    return Color(1.0, 1.0, 1.0, 1.0, name);
}

std::string Color::to_marker_name() const {
    if (auto const* named = find(name)) {
        return named->name;
    }
    if (!name.empty()) {
        return name;
    }
    // Squared distance ranks colours as true distance would, and alpha is ignored: (0.9, 0.1, 0.1)
    // is 0.03 from RED and 0.18 from ORANGE. The first entry is preset, so NaN components, which
    // fail every comparison, give PINK.
    Named const* nearest = &markerColors.front();
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (auto const& named : markerColors) {
        const double distance = (named.r - r) * (named.r - r) + (named.g - g) * (named.g - g) +
                                (named.b - b) * (named.b - b);
        // Strictly less keeps the earlier table entry on a tie.
        if (distance < nearestDistance) {
            nearest = &named;
            nearestDistance = distance;
        }
    }
    return nearest->name;
}

bool Color::operator==(Color const& other) const {
    // The name counts with its letter case, so "red" and "RED" differ even with equal components.
    return r == other.r && g == other.g && b == other.b && a == other.a && name == other.name;
}

bool Color::operator!=(Color const& other) const {
    return !(*this == other);
}

} // namespace opentimelineio
