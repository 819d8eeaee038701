#pragma once

#include "engine/io/IO.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// What the headers of the film scan formats (Cineon and DPX) have alike: fixed-size text
// fields, tags, the byte order found from the magic number, the row orientation and the file
// size stored once the pixels are written.

namespace vl {
namespace io {
namespace film {

//! Whether a fixed-size text field holds printable ASCII up to its first zero (or its end);
//! false for an empty field.
bool isValid(const char*, size_t size);

//! The text of a fixed-size field, up to its first zero or its end.
std::string toString(const char*, size_t size);

//! Copies up to "size" bytes of the text (one fewer and a terminating zero with "endNull");
//! returns the bytes stored. Bytes of the field beyond them are left alone.
size_t fromString(const std::string&, char*, size_t size, bool endNull);

//! The frame rate held by a tag's text: true only for a finite number of at least 0.000001
//! (zero, negative, NaN, infinite and non-numeric texts leave "out" alone).
bool toFrameRate(const std::string&, float& out);

//! Whether the magic number is in the other byte order than "magic"; throws "Bad magic number"
//! when it is neither.
bool isSwapped(uint32_t value, uint32_t magic, const std::string& fileName);

//! The bytes of the file from the start of the pixel data on: the image data offset, or the
//! current position when there is none.
uint64_t getDataByteCount(const std::shared_ptr<file::FileIO>&, uint32_t imageOffset);

//! Mirrors the layout for an orientation of the rows, named alike by both formats (rows
//! running top to bottom and right to left are mirrored; the transposed ones are not).
template <typename Orient>
void setMirror(image::Mirror& mirror, Orient orient) {
    switch (orient) {
        case Orient::LeftRightTopBottom:
            mirror.y = true;
            break;
        case Orient::RightLeftTopBottom:
            mirror.x = true;
            mirror.y = true;
            break;
        case Orient::RightLeftBottomTop:
            mirror.x = true;
            break;
        default:
            break;
    }
}

//! The tag's text, or null without the tag.
const std::string* findTag(const image::Tags&, const std::string& key);

//! Adds the field as a tag when it holds valid text.
template <size_t N>
void addText(Info& info, const std::string& key, const char (&field)[N]) {
    if (isValid(field, N)) {
        info.tags[key] = toString(field, N);
    }
}

//! Copies the tag's text into the field, unterminated, when there is the tag.
template <size_t N>
void setText(const image::Tags& tags, const std::string& key, char (&field)[N]) {
    if (auto value = findTag(tags, key)) {
        fromString(*value, field, N, false);
    }
}

//! The numbers of a keycode.
struct Keycode {
    int id = 0;
    int type = 0;
    int prefix = 0;
    int count = 0;
    int offset = 0;
};

//! The numbers of the "Keycode" tag; false without the tag.
bool getKeycode(const image::Tags&, Keycode&);

//! Stores the current position as the file size, a 32-bit word at the offset.
void writeFileSize(const std::shared_ptr<file::FileIO>&, size_t offset);

//! What the writers take: the size, 10-bit RGB kept (any other type chosen by the writer), rows
//! from the bottom padded to 32-bit words, in the byte order.
image::Info getWriteInfo(const image::Info&, memory::Endian);

} // namespace film
} // namespace io
} // namespace vl
