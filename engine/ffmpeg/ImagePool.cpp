#include "engine/ffmpeg/ImagePool.h"

namespace vl {
namespace ffmpeg {

namespace {

//! A new image whose every page has been written once, so the system has mapped (and zeroed)
//! its memory before the decoder's copy writes into it.
std::shared_ptr<image::Image> makeMapped(const image::Info& info) {
    auto out = image::Image::create(info);
    volatile uint8_t* data = out->getData();
    const uint64_t size = out->getDataByteCount();
    const uint64_t page = 4096;
    for (uint64_t i = 0; i < size; i += page) {
        data[i] = 0;
    }
    return out;
}

} // namespace

ImagePool::ImagePool(size_t maxFree)
    : _maxFree(maxFree) {}

std::shared_ptr<image::Image> ImagePool::get(const image::Info& info) {
    // Only the pool holds an image whose use count is 1; no other thread can take a new
    // reference to it, so it is safe to hand out again.
    std::shared_ptr<image::Image> out;
    size_t free = 0;
    for (auto i = _images.begin(); i != _images.end();) {
        if (1 == i->use_count()) {
            if (!out && (*i)->getInfo() == info) {
                out = *i;
                _images.splice(_images.end(), _images, i++);
                continue;
            }
            if (++free > _maxFree || (*i)->getInfo() != info) {
                i = _images.erase(i);
                continue;
            }
        }
        ++i;
    }
    if (!out) {
        if (_next.valid()) {
            out = _next.get();
            if (out && out->getInfo() != info) {
                out.reset();
            }
        }
        if (!out) {
            out = image::Image::create(info);
        }
        _images.push_back(out);
        _next = std::async(std::launch::async, [info] { return makeMapped(info); });
    }
    return out;
}

void ImagePool::setMaxFree(size_t value) {
    _maxFree = value;
}

void ImagePool::clear() {
    if (_next.valid()) {
        _next.wait();
    }
    _next = {};
    _images.clear();
}

ImagePool::~ImagePool() {
    clear();
}

} // namespace ffmpeg
} // namespace vl
