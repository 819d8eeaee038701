#pragma once

#include <string>

namespace vl {
namespace timeline {

//! The OpenColorIO colour conversion. The renderer converts colour only when enabled and the
//! input, display and view are all named.
struct OCIOOptions {
    bool enabled = false;
    //! Configuration file; empty for the configuration OpenColorIO takes from its environment.
    std::string fileName;
    //! Source colour space of the media.
    std::string input;
    std::string display;
    std::string view;
    //! Looks override of the viewing pipeline; empty for none.
    std::string look;

    bool operator==(const OCIOOptions&) const = default;
};

} // namespace timeline
} // namespace vl
