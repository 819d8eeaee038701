#include "engine/io/exr/EXRPrivate.h"

#include "engine/core/FileIO.h"
#include "engine/core/Format.h"

#include <OpenEXR/OpenEXRConfig.h>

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
#if OPENEXR_VERSION_MAJOR > 3 || (OPENEXR_VERSION_MAJOR == 3 && OPENEXR_VERSION_MINOR >= 2)
    return _p->memory != nullptr;
#else
    // OpenEXR 3.1 takes an uncompressed chunk read through the mapping at the size its header
    // promises, not the size stored, and reads past the end of the data; copied chunks are
    // read into buffers of the full size.
    return false;
#endif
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

} // namespace exr
} // namespace vl
