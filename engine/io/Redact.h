#pragma once

#include "engine/io/IO.h"

#include <string>

namespace vl {
namespace io {

//! The text that stands for a secret option value in logs.
inline const std::string redactedValue = "(redacted)";

//! Whether the value of the option key is secret (decryption keys and initialisation
//! vectors) and must never be logged or shown.
bool isSecretOption(const std::string& key);

//! A copy of the options with every secret value replaced by redactedValue.
Options redactOptions(const Options&);

//! The options as log text, "key: value" entries separated by ", ", with secret values
//! redacted. Every log line that shows options goes through this.
std::string getLogText(const Options&);

} // namespace io
} // namespace vl
