#pragma once

#include "app/media/movie.h"

#include <atomic>
#include <string>
#include <vector>

namespace playlistdetail {

//! The bytes of a UTF-8 text with its ASCII letters lower-cased (the search filter's form).
inline std::string asciiLower(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

//! A path or URL as it may be written to a log: a URL loses its user information, query and
//! fragment (signed URLs carry their credentials there); a local path is kept.
std::string loggablePath(const std::string& path);

//! The asset id marks an item of the asset service (not a local file being published).
bool isAssetServiceItem(const Movie& movie);

//! The media files `AddFolder` adds from the folder tree, in the order it adds them; `depth`
//! counts the levels already walked above the folder.
std::vector<std::string> folderMediaFiles(const std::string& folderPath, int depth);

//! A pause after each folder a walk lists, for tests that need a tree slow to list; 0 (none)
//! unless a test sets it.
extern std::atomic<int> folderListingPauseMsForTests;

} // namespace playlistdetail
