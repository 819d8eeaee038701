#pragma once

#include <any>
#include <vector>

namespace opentimelineio {

//! A vector of metadata values (see `AnyDictionary`).
class AnyVector : public std::vector<std::any> {
public:
    using vector::vector;
};

} // namespace opentimelineio
