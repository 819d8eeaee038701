#include "engine/ffmpeg/ImagePool.h"

namespace vl {
namespace ffmpeg {

ImagePool::ImagePool(size_t maxFree)
    : _maxFree(maxFree) {}

std::shared_ptr<image::Image> ImagePool::get(const image::Info& info) {
    // Only the pool holds an image whose use count is 1: every frame handed out holds it
    // through its own count until its last holder lets go, and no other thread can take a new
    // reference then, so it is safe to hand out again.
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
        // While the pool grows, the image storage maps the next blocks of this size ahead.
        // The copy writes every byte: recycled storage need not be zeroed first.
        out = image::Image::createUninitialized(info);
        _images.push_back(out);
    }
    // Handed out under a count of its own, which holds the pool's: once its last holder lets
    // go, a weak reference to this frame (the shared cache keeps them) expires before the pool
    // can write the next frame into the image.
    image::Image* const image = out.get();
    return std::shared_ptr<image::Image>(
        image, [owner = std::move(out)](image::Image*) mutable { owner.reset(); });
}

void ImagePool::setMaxFree(size_t value) {
    _maxFree = value;
}

void ImagePool::releaseFree() {
    _images.remove_if(
        [](const std::shared_ptr<image::Image>& image) { return 1 == image.use_count(); });
}

void ImagePool::clear() {
    _images.clear();
}

ImagePool::~ImagePool() {
    clear();
}

} // namespace ffmpeg
} // namespace vl
