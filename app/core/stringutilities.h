#pragma once

#include <string>

namespace StringUtilities {

//! A text of `length` characters drawn at random from the ASCII letters and digits; empty for a
//! length of 0 or less.
std::string GetRandomString(int length);

} // namespace StringUtilities
