/*
 * Supplies the version text as a literal that callers never free.
 */
#include "engine/core/Version.h"

namespace vl {

const char* getVersion() {
    return "0.1.0";
}

} // namespace vl
