#include "engine/ffmpeg/ImagePool.h"

namespace vl {
namespace ffmpeg {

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
        _next = std::async(std::launch::async, [info] { return image::Image::create(info); });
    }
    return out;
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
