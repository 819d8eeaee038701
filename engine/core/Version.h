#pragma once

namespace vl {

//! The engine's version text, "major.minor.patch".
const char* getVersion();

} // namespace vl
