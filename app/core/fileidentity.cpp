/*
 * Fills every field from a single stat call, so they describe one moment; a null path, failed stat
 * or non-regular file gives nullopt.
 */
#include "app/core/fileidentity.h"

#include <sys/stat.h>

std::optional<FileIdentity> fileIdentity(const char* path) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    FileIdentity out;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.size = st.st_size;
    out.modifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
    out.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return out;
}
