#pragma once

#include "engine/timeline/IRender.h"

#include "engine/core/LRUCache.h"

#include <memory>
#include <vector>

namespace vl {
namespace gl {
class Texture;
} // namespace gl

namespace timeline_gl {

//! GL textures of images, keyed by the image object and sized by its data byte count.
typedef memory::LRUCache<std::shared_ptr<image::Image>, std::vector<std::shared_ptr<gl::Texture>>>
    TextureCache;

//! The OpenGL renderer. It belongs to one GL context: make it, use it and destroy it with that
//! context (or one sharing its objects) current on the calling thread.
class Render : public timeline::IRender {
protected:
    Render();
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<TextureCache>&);

public:
    ~Render() override;

    //! Needs a current GL context. Without a cache the renderer makes its own.
    static std::shared_ptr<Render> create(const std::shared_ptr<system::Context>&,
                                          const std::shared_ptr<TextureCache>& = nullptr);

    const std::shared_ptr<TextureCache>& getTextureCache() const;

    void begin(const math::Size2<int>&,
               const timeline::RenderOptions& = timeline::RenderOptions()) override;
    void end() override;

    math::Size2<int> getRenderSize() const override;
    void setRenderSize(const math::Size2<int>&) override;

    math::Box2<int> getViewport() const override;
    void setViewport(const math::Box2<int>&) override;
    void clearViewport(const image::Color4f&) override;

    bool getClipRectEnabled() const override;
    void setClipRectEnabled(bool) override;
    math::Box2<int> getClipRect() const override;
    void setClipRect(const math::Box2<int>&) override;

    math::Matrix4x4<float> getTransform() const override;
    void setTransform(const math::Matrix4x4<float>&) override;

    void setOCIOOptions(const timeline::OCIOOptions&) override;
    void setLUTOptions(const timeline::LUTOptions&) override;

    void drawRect(const math::Box2<int>&, const image::Color4f&) override;
    void drawMesh(const geom::TriangleMesh2&, const math::Vector2<int>& position,
                  const image::Color4f&) override;
    void drawColorMesh(const geom::TriangleMesh2&, const math::Vector2<int>& position,
                       const image::Color4f&) override;
    void drawText(const std::vector<std::shared_ptr<image::Glyph>>&,
                  const math::Vector2<int>& position, const image::Color4f&) override;
    void drawTexture(unsigned int, const math::Box2<int>&, const image::Color4f&) override;
    void drawImage(const std::shared_ptr<image::Image>&, const math::Box2<int>&,
                   const image::Color4f&,
                   const timeline::ImageOptions& = timeline::ImageOptions()) override;
    void drawVideo(const std::vector<timeline::VideoData>&, const std::vector<math::Box2<int>>&,
                   const std::vector<timeline::ImageOptions>& = {},
                   const std::vector<timeline::DisplayOptions>& = {},
                   const timeline::CompareOptions& = timeline::CompareOptions(),
                   const timeline::BackgroundOptions& = timeline::BackgroundOptions()) override;

private:
    //! Makes the "display" program when it is missing, binds it and sets its transform and
    //! lookup-texture samplers.
    void _displayShader();

    void _drawBackground(const std::vector<math::Box2<int>>&, const timeline::BackgroundOptions&);
    void _drawVideoA(const std::vector<timeline::VideoData>&, const std::vector<math::Box2<int>>&,
                     const std::vector<timeline::ImageOptions>&,
                     const std::vector<timeline::DisplayOptions>&, const timeline::CompareOptions&);
    void _drawVideoB(const std::vector<timeline::VideoData>&, const std::vector<math::Box2<int>>&,
                     const std::vector<timeline::ImageOptions>&,
                     const std::vector<timeline::DisplayOptions>&, const timeline::CompareOptions&);
    void _drawVideoWipe(const std::vector<timeline::VideoData>&,
                        const std::vector<math::Box2<int>>&,
                        const std::vector<timeline::ImageOptions>&,
                        const std::vector<timeline::DisplayOptions>&,
                        const timeline::CompareOptions&);
    void _drawVideoOverlay(const std::vector<timeline::VideoData>&,
                           const std::vector<math::Box2<int>>&,
                           const std::vector<timeline::ImageOptions>&,
                           const std::vector<timeline::DisplayOptions>&,
                           const timeline::CompareOptions&);
    void _drawVideoDifference(const std::vector<timeline::VideoData>&,
                              const std::vector<math::Box2<int>>&,
                              const std::vector<timeline::ImageOptions>&,
                              const std::vector<timeline::DisplayOptions>&,
                              const timeline::CompareOptions&);
    void _drawVideoTile(const std::vector<timeline::VideoData>&,
                        const std::vector<math::Box2<int>>&,
                        const std::vector<timeline::ImageOptions>&,
                        const std::vector<timeline::DisplayOptions>&,
                        const timeline::CompareOptions&);
    void _drawVideo(const timeline::VideoData&, const math::Box2<int>&,
                    const std::shared_ptr<timeline::ImageOptions>&,
                    const timeline::DisplayOptions&);

public:
    //! The renderer's state (RenderPrivate.h), shared with the module's drawing helpers.
    struct Private;

protected:
    //! Reachable from derived classes so that tools and tests can inspect the state.
    std::unique_ptr<Private> _p;
};

} // namespace timeline_gl
} // namespace vl
