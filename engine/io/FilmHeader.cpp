/*
 * Converts between the raw fields of a film scan header and strings, numbers and tags. For reading
 * there are checks that reject unusable text, frame rates and magic numbers; for writing, text is
 * cut to its field and the file size is filled in after the fact. The functions keep no state of
 * their own, but those taking a file depend on its current position.
 */
#include "engine/io/FilmHeader.h"

#include "engine/core/Memory.h"
#include "engine/core/Time.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace vl {
namespace io {
namespace film {

bool isValid(const char* text, size_t size) {
    if (0 == size || 0 == text[0]) {
        return false;
    }
    // Bytes behind the first zero are not looked at, so leftovers there do not reject the field.
    for (size_t i = 0; i < size && text[i] != 0; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126) {
            return false;
        }
    }
    return true;
}

std::string toString(const char* text, size_t size) {
    size_t n = 0;
    while (n < size && text[n] != 0) {
        ++n;
    }
    return std::string(text, n);
}

size_t fromString(const std::string& value, char* out, size_t size, bool endNull) {
    // An 8-byte field takes at most 7 characters with endNull, and the return value is then 8.
    const size_t max = endNull ? size - 1 : size;
    const size_t n = std::min(value.size(), max);
    std::memcpy(out, value.data(), n);
    if (endNull) {
        out[n] = 0;
        return n + 1;
    }
    return n;
}

bool toFrameRate(const std::string& text, float& out) {
    std::stringstream ss(text);
    double value = 0.0;
    ss >> value;
    // Checked as a double, before narrowing, because float cannot hold every finite double.
    // Reading stops behind the number, so "24 fps" gives 24.
    if (ss.fail() || !std::isfinite(value) || value < 0.000001 ||
        value > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool isSwapped(uint32_t value, uint32_t magic, const std::string& fileName) {
    if (value == magic) {
        return false;
    }
    uint32_t swapped = magic;
    memory::endian(&swapped, 1, 4);
    if (value != swapped) {
        throw fileError(fileName, "Bad magic number");
    }
    return true;
}

uint64_t getDataByteCount(const std::shared_ptr<file::FileIO>& io, uint32_t imageOffset) {
    const uint64_t dataStart = imageOffset ? imageOffset : io->getPos();
    const uint64_t fileSize = io->getSize();
    // The subtraction is unsigned, so a start at or beyond the end must give 0 instead of wrapping
    // around.
    return dataStart < fileSize ? fileSize - dataStart : 0;
}

const std::string* findTag(const image::Tags& tags, const std::string& key) {
    const auto i = tags.find(key);
    return i != tags.end() ? &i->second : nullptr;
}

bool getKeycode(const image::Tags& tags, Keycode& out) {
    const std::string* value = findTag(tags, "Keycode");
    if (!value) {
        return false;
    }
    time::stringToKeycode(*value, out.id, out.type, out.prefix, out.count, out.offset);
    return true;
}

void writeFileSize(const std::shared_ptr<file::FileIO>& io, size_t offset) {
    // Right only while the position is at the file's end. Afterwards it is just behind the stored
    // word, so further writing needs a new setPos.
    const uint32_t size = static_cast<uint32_t>(io->getPos());
    io->setPos(offset);
    io->writeU32(size);
}

image::Info getWriteInfo(const image::Info& info, memory::Endian endian) {
    image::Info out;
    out.size = info.size;
    if (image::PixelType::RGB_U10 == info.pixelType) {
        out.pixelType = info.pixelType;
    }
    out.layout.mirror.y = true;
    out.layout.alignment = 4;
    out.layout.endian = endian;
    return out;
}

} // namespace film
} // namespace io
} // namespace vl
