#pragma once

#include "engine/core/Path.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace vl {
namespace os {

//! A short description of the machine.
struct SystemInfo {
    //! System name, kernel release and machine type ("Linux 6.1.0 x86_64").
    std::string name;
    //! Number of hardware threads.
    size_t cores = 0;
    //! Total physical memory in bytes.
    size_t ram = 0;
    //! The memory in gigabytes of 2^30 bytes, rounded up.
    size_t ramGB = 0;
};

//! The characters that separate the items of a list-valued environment variable.
inline constexpr std::array<char, 2> envListSeparators = {':', ';'};

//! Reads an environment variable; false, with the value unchanged, when it is not set.
bool getEnv(const std::string& name, std::string& value);

//! Sets an environment variable, replacing an existing value.
bool setEnv(const std::string& name, const std::string& value);

//! Removes an environment variable; removing one that is not set succeeds.
bool delEnv(const std::string& name);

//! Describes the machine.
SystemInfo getSystemInfo();

//! Names the calling thread as the system's tools (top, perf, /proc) show it: at most 15
//! characters are kept.
void setThreadName(const std::string& name);

} // namespace os

namespace file {

//! The user's folder of the given kind, from the user database entry of the real user id;
//! empty when there is no entry. The folder need not exist.
std::string getUserPath(UserPath);

//! The file-system roots: "/" and the entries of "/mnt".
std::vector<std::string> getDrives();

} // namespace file
} // namespace vl
