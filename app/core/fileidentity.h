#pragma once

#include <sys/types.h>

#include <optional>

//! What tells one state of a file from another without reading it: the same file (device and
//! inode), its size and its modification time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

//! The identity of the regular file at the path (symbolic links followed); none for anything
//! else or a path that cannot be read.
std::optional<FileIdentity> fileIdentity(const char* path);
