/*
 * Answers questions about the machine, the environment and the user's folders through POSIX and
 * Linux calls. Failures are reported by a false result, an empty string or fields left at their
 * defaults, not by exceptions of its own. getUserPath builds on getHome, which reads the user
 * database and not the HOME variable.
 */
#include "engine/core/OS.h"

#include "engine/core/FileInfo.h"

#include <cerrno>
#include <cstdlib>
#include <thread>

#include <pthread.h>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace vl {
namespace os {

bool getEnv(const std::string& name, std::string& value) {
    const char* env = std::getenv(name.c_str());
    // A variable that is set but empty still counts as found: the result is true and the value
    // becomes empty.
    if (!env) {
        return false;
    }
    value = env;
    return true;
}

bool setEnv(const std::string& name, const std::string& value) {
    return 0 == ::setenv(name.c_str(), value.c_str(), 1);
}

bool delEnv(const std::string& name) {
    return 0 == ::unsetenv(name.c_str());
}

SystemInfo getSystemInfo() {
    SystemInfo out;
    struct utsname uts;
    if (0 == ::uname(&uts)) {
        out.name = std::string(uts.sysname) + " " + uts.release + " " + uts.machine;
    }
    // The standard library may return 0 here when it can't tell the number of threads.
    out.cores = std::thread::hardware_concurrency();
    struct sysinfo info;
    if (0 == ::sysinfo(&info)) {
        // The kernel reports memory in units of mem_unit bytes; widening before the multiplication
        // keeps the product from overflowing a narrower type.
        out.ram = static_cast<size_t>(info.totalram) * info.mem_unit;
    }
    const size_t gb = static_cast<size_t>(1) << 30;
    // The remainder adds one for a started gigabyte: 16.5 GB gives 17, exactly 16 GB gives 16, and
    // an unknown size of 0 stays 0.
    out.ramGB = out.ram / gb + (out.ram % gb ? 1 : 0);
    return out;
}

void setThreadName(const std::string& name) {
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

} // namespace os

namespace file {

namespace {

// The home directory of the real user id, read with the re-entrant lookup so that any
// thread may call it.
bool getHome(std::string& home) {
    // sysconf returns -1 when the system states no size, hence the fallback. Either value is just
    // a first try.
    long bufSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(bufSize > 0 ? static_cast<size_t>(bufSize) : 16384);
    struct passwd entry;
    struct passwd* result = nullptr;
    while (true) {
        const int r = ::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &result);
        // ERANGE means that the entry did not fit. The buffer doubles until it holds at least 2^20
        // bytes, six times when starting from 16384; a further ERANGE then counts as failure
        // below.
        if (ERANGE == r && buf.size() < (static_cast<size_t>(1) << 20)) {
            buf.resize(buf.size() * 2);
            continue;
        }
        // A user without an entry gives r == 0 with a null result, so both have to be tested.
        if (r != 0 || !result) {
            return false;
        }
        // pw_dir points into buf, so the text must be copied before the buffer goes away.
        home = result->pw_dir ? result->pw_dir : "";
        return true;
    }
}

} // namespace

std::string getUserPath(UserPath value) {
    std::string home;
    if (!getHome(home)) {
        return std::string();
    }
    switch (value) {
        case UserPath::Home:
            return home;
        case UserPath::Desktop:
            return Path(home, "Desktop").get(-1, PathType::Full);
        case UserPath::Documents:
            return Path(home, "Documents").get(-1, PathType::Full);
        case UserPath::Downloads:
            return Path(home, "Downloads").get(-1, PathType::Full);
        default:
            break;
    }
    return std::string();
}

std::vector<std::string> getDrives() {
    // The root stays first, and it is the sole item when no entries are listed.
    std::vector<std::string> out{"/"};
    std::vector<FileInfo> entries;
    list("/mnt", entries);
    for (const auto& entry : entries) {
        out.push_back(entry.getPath().get(-1, PathType::Full));
    }
    return out;
}

} // namespace file
} // namespace vl
