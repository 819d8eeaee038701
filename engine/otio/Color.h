#pragma once

#include <string>

namespace opentimelineio {

//! A colour as timelines carry it (the "Color.1" value of a marker): red, green, blue and alpha,
//! nominally from 0 to 1, and an optional name. Values are kept exactly as read.
struct Color {
    Color() = default;
    Color(double r, double g, double b, double a = 1.0, std::string name = std::string());

    //! The colour of a marker colour name such as "RED" (any letter case), keeping the name as
    //! given; a name that is no marker colour gives white with that name.
    static Color from_name(std::string const& name);

    //! The marker colour name that stands for this colour where only a name can be written: the
    //! upper-case marker colour when the name is one (ignoring case), otherwise the name itself,
    //! and for a colour without a name the marker colour nearest to it.
    std::string to_marker_name() const;

    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
    double a = 1.0;
    std::string name;

    bool operator==(Color const&) const;
    bool operator!=(Color const&) const;
};

} // namespace opentimelineio
