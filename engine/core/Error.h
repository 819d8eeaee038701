#pragma once

#include <stdexcept>

namespace vl {
namespace error {

//! Thrown by the readers of the engine's text forms for text of the wrong shape or a label
//! that names no value. The message is "Cannot parse value".
class ParseError : public std::invalid_argument {
public:
    ParseError();
};

} // namespace error
} // namespace vl
