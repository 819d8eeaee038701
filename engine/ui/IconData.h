#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vl {
namespace ui {

//! One built-in icon file: the icon's name, the resolution it is drawn for (96 or 192 dots per
//! inch) and its PNG bytes.
struct IconFile {
    const char* name = nullptr;
    int dpi = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

//! Every built-in icon file, the 96 dpi files first, then the 192 dpi files in the same order.
//! Drawn at build time by MakeIcons.py.
const std::vector<IconFile>& getIconFiles();

} // namespace ui
} // namespace vl
