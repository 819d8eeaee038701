#include "engine/timeline_gl/RenderPrivate.h"

namespace vl {
namespace timeline_gl {

void Render::Private::drawBuffer(const std::string&, const geom::TriangleMesh2&) {}

void Render::Private::drawGrowingBuffer(const std::string&, gl::VBOType,
                                        const geom::TriangleMesh2&) {}

void Render::Private::drawTextMesh(const geom::TriangleMesh2&) {}

void Render::drawRect(const math::Box2<int>&, const image::Color4f&) {}

void Render::drawMesh(const geom::TriangleMesh2&, const math::Vector2<int>&,
                      const image::Color4f&) {}

void Render::drawColorMesh(const geom::TriangleMesh2&, const math::Vector2<int>&,
                           const image::Color4f&) {}

void Render::drawText(const std::vector<std::shared_ptr<image::Glyph>>&, const math::Vector2<int>&,
                      const image::Color4f&) {}

void Render::drawTexture(unsigned int, const math::Box2<int>&, const image::Color4f&) {}

void Render::drawImage(const std::shared_ptr<image::Image>&, const math::Box2<int>&,
                       const image::Color4f&, const timeline::ImageOptions&) {}

} // namespace timeline_gl
} // namespace vl
