#pragma once

#include <future>
#include <memory>
#include <string>

namespace vl {
namespace system {
class Context;
} // namespace system
namespace image {
class Image;
} // namespace image

namespace ui {

//! The toolkit's built-in icons, decoded on a loader thread of the library's own.
//!
//! Every icon is compiled in as two PNG files, one for 96 and one for 192 dots per inch. A
//! request names the icon and the display scale and gets a future at once; the loader picks
//! the file (192 from a scale of 2 up), decodes it through the I/O system's PNG plugin and
//! keeps the image in a cache of the 1000 most recently used (name, scale) pairs. Images are
//! never resampled. The future always becomes ready: a null image means no icon (an unknown
//! name, a failed decode, a cancelled request or a stopped library).
class IconLibrary : public std::enable_shared_from_this<IconLibrary> {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    IconLibrary();

public:
    ~IconLibrary();

    IconLibrary(const IconLibrary&) = delete;
    IconLibrary& operator=(const IconLibrary&) = delete;

    //! The context must hold the I/O system with its PNG plugin.
    static std::shared_ptr<IconLibrary> create(const std::shared_ptr<system::Context>&);

    //! Queues a request; never decodes or looks into the cache on the calling thread.
    std::future<std::shared_ptr<image::Image>> request(const std::string& name, float displayScale);

    //! Answers every request still queued with a null image.
    void cancelRequests();

private:
    void _run();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
