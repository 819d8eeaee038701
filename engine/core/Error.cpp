#include "engine/core/Error.h"

namespace vl {
namespace error {

ParseError::ParseError()
    : std::invalid_argument("Cannot parse value") {}

} // namespace error
} // namespace vl
