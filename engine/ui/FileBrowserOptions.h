#pragma once

#include "engine/core/FileInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace vl {
namespace ui {

//! How the file browser lists a directory.
struct FileBrowserOptions {
    //! Shown when the file name holds it, ignoring case.
    std::string search;
    //! Files (never directories) shown when their extension equals it, ignoring case.
    std::string extension;
    file::ListSort sort = file::ListSort::Name;
    bool reverseSort = false;
    bool sequence = true;
    bool thumbnails = true;
    int thumbnailHeight = 100;

    bool operator==(const FileBrowserOptions&) const;
    bool operator!=(const FileBrowserOptions&) const;
};

//! An object with the seven keys, "sort" by its label.
void to_json(nlohmann::json&, const FileBrowserOptions&);

//! Every key is required; the keys are read in the field order, each stored once read, so a
//! failed read throws the JSON library's error with the fields before the failing key taken
//! and the others as they were.
void from_json(const nlohmann::json&, FileBrowserOptions&);

} // namespace ui
} // namespace vl
