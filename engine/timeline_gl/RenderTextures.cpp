#include "engine/timeline_gl/RenderPrivate.h"

namespace vl {
namespace timeline_gl {

bool isPlanarYUV(image::PixelType value) {
    switch (value) {
        case image::PixelType::YUV_420P_U8:
        case image::PixelType::YUV_422P_U8:
        case image::PixelType::YUV_444P_U8:
        case image::PixelType::YUV_420P_U16:
        case image::PixelType::YUV_422P_U16:
        case image::PixelType::YUV_444P_U16:
            return true;
        default:
            return false;
    }
}

std::vector<std::shared_ptr<gl::Texture>> getTextures(const image::Info&,
                                                      const timeline::ImageFilters&) {
    return {};
}

void copyTextures(const std::shared_ptr<image::Image>&,
                  const std::vector<std::shared_ptr<gl::Texture>>&) {}

void setActiveTextures(const image::Info&, const std::vector<std::shared_ptr<gl::Texture>>&,
                       size_t) {}

} // namespace timeline_gl
} // namespace vl
