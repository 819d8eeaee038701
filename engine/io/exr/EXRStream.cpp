#include "engine/io/exr/EXRPrivate.h"

#include "engine/core/FileIO.h"
#include "engine/core/Format.h"
#include "engine/core/Memory.h"

#include <cstring>
#include <stdexcept>

namespace vl {
namespace exr {

struct IStream::Private {
    std::shared_ptr<file::FileIO> file;
    const uint8_t* memory = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
};

IStream::IStream(const std::string& fileName)
    : Imf::IStream(fileName.c_str())
    , _p(new Private) {
    _p->file = file::FileIO::create(fileName, file::Mode::Read, file::ReadType::MemoryMapped);
    _p->memory = _p->file->getMemoryP();
    _p->size = _p->file->getSize();
}

IStream::IStream(const std::string& fileName, const uint8_t* data, uint64_t size)
    : Imf::IStream(fileName.c_str())
    , _p(new Private) {
    _p->memory = data;
    _p->size = size;
}

IStream::~IStream() {}

uint64_t IStream::getSize() const {
    return _p->size;
}

const uint8_t* IStream::getData() const {
    return _p->memory;
}

bool IStream::isMemoryMapped() const {
    return _p->memory != nullptr;
}

namespace {

void checkRange(uint64_t position, int count, uint64_t size, const char* fileName) {
    if (count < 0 || position >= size || static_cast<uint64_t>(count) > size - position) {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(std::string(fileName)).arg("Error reading file"));
    }
}

} // namespace

bool IStream::read(char c[], int n) {
    checkRange(_p->position, n, _p->size, fileName());
    std::memcpy(c, _p->memory + _p->position, n);
    _p->position += n;
    return _p->position < _p->size;
}

char* IStream::readMemoryMapped(int n) {
    checkRange(_p->position, n, _p->size, fileName());
    if (!_p->memory) {
        return nullptr;
    }
    // OpenEXR only reads through the pointer.
    char* out = const_cast<char*>(reinterpret_cast<const char*>(_p->memory + _p->position));
    _p->position += n;
    return out;
}

uint64_t IStream::tellg() {
    return _p->position;
}

void IStream::seekg(uint64_t position) {
    _p->position = position;
    if (_p->file && position <= _p->size) {
        _p->file->setPos(position);
    }
}

void checkHeaders(const uint8_t* data, uint64_t size, const std::string& fileName) {
    const uint32_t magic = 20000630;
    if (!data || size < 8 || memory::getEndian() != memory::Endian::LSB) {
        return;
    }
    uint32_t value = 0;
    std::memcpy(&value, data, 4);
    if (value != magic) {
        return;
    }
    std::memcpy(&value, data + 4, 4);
    const bool multiPart = value & 0x1000;
    const auto fail = [&fileName] {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(fileName).arg("Incomplete file"));
    };
    //! A text ending in a zero byte; returns it and moves past it.
    const auto readText = [&](uint64_t& pos) {
        const uint64_t start = pos;
        while (pos < size && data[pos] != 0) {
            ++pos;
        }
        if (pos >= size || pos - start > 255) {
            fail();
        }
        return std::string(reinterpret_cast<const char*>(data + start), pos++ - start);
    };
    uint64_t pos = 8;
    while (true) {
        if (pos >= size) {
            fail();
        }
        if (multiPart && 0 == data[pos]) {
            break;
        }
        // One header: attributes up to a zero byte.
        while (true) {
            if (pos >= size) {
                fail();
            }
            if (0 == data[pos]) {
                ++pos;
                break;
            }
            const std::string name = readText(pos);
            const std::string type = readText(pos);
            if (size - pos < 4) {
                fail();
            }
            int32_t attributeSize = 0;
            std::memcpy(&attributeSize, data + pos, 4);
            pos += 4;
            if (attributeSize < 0 || static_cast<uint64_t>(attributeSize) > size - pos) {
                fail();
            }
            if ("chunkCount" == name && "int" == type && 4 == attributeSize) {
                int32_t chunkCount = 0;
                std::memcpy(&chunkCount, data + pos, 4);
                if (chunkCount < 0 || static_cast<uint64_t>(chunkCount) > size / 8) {
                    fail();
                }
            }
            pos += attributeSize;
        }
        if (!multiPart) {
            break;
        }
    }
}

} // namespace exr
} // namespace vl
