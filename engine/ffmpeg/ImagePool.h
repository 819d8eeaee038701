#pragma once

#include "engine/core/Image.h"

#include <list>
#include <memory>

namespace vl {
namespace ffmpeg {

//! Reuses the images a reader hands out: an image comes back to the pool when everybody else
//! (callers, the I/O cache) has let go of it, so decoding into it touches memory that is
//! already mapped instead of a fresh allocation. While the pool grows (the I/O cache keeps
//! what it was given), new images take storage that the image storage maps ahead on its own
//! thread (see `image::setRecycleLimit`). Used by one thread.
class ImagePool {
public:
    //! Keeps at most `maxFree` images that nobody else holds.
    explicit ImagePool(size_t maxFree = 4);

    //! An image of the layout whose pixel data is left as its last user wrote it (a new one
    //! holds what its storage held: the caller writes every byte).
    std::shared_ptr<image::Image> get(const image::Info&);

    //! Keeps at most this many images that nobody else holds, from the next `get` on: a
    //! reader raises it while it decodes runs of frames ahead of their requests, whose images
    //! all come back between two runs.
    void setMaxFree(size_t);

    //! Forgets every image; those still in use live on with their holders.
    void clear();

    //! Lets go of the images that nobody else holds (their storage goes back to the image
    //! storage); those in use stay and come back as before.
    void releaseFree();

    ~ImagePool();
    ImagePool(const ImagePool&) = delete;
    ImagePool& operator=(const ImagePool&) = delete;

private:
    size_t _maxFree = 4;
    std::list<std::shared_ptr<image::Image>> _images;
};

} // namespace ffmpeg
} // namespace vl
