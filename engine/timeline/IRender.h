#pragma once

#include "engine/timeline/BackgroundOptions.h"
#include "engine/timeline/CompareOptions.h"
#include "engine/timeline/DisplayOptions.h"
#include "engine/timeline/ImageOptions.h"
#include "engine/timeline/LUTOptions.h"
#include "engine/timeline/OCIOOptions.h"
#include "engine/timeline/RenderOptions.h"
#include "engine/timeline/Video.h"

#include "engine/core/Box.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix.h"
#include "engine/core/Mesh.h"
#include "engine/core/Size.h"
#include "engine/core/Vector.h"

#include <memory>
#include <vector>

namespace vl {
namespace system {
class Context;
} // namespace system
namespace image {
class Image;
struct Glyph;
} // namespace image

namespace timeline {

//! The renderer through which timeline frames and 2D primitives are drawn. A renderer is used
//! by one thread at a time, the one whose OpenGL context is current.
class IRender : public std::enable_shared_from_this<IRender> {
protected:
    //! Called by the implementation's own initialisation.
    void _init(const std::shared_ptr<system::Context>&);

    IRender();

public:
    virtual ~IRender() = 0;

    //! Starts a pass over a target of the size: render size and viewport set to the whole
    //! target, the viewport cleared when the options say so, the transform set to a pixel
    //! projection with the origin at the top left, and the texture cache limit taken from the
    //! options. Clipping is left as it was.
    virtual void begin(const math::Size2<int>&, const RenderOptions& = RenderOptions()) = 0;
    virtual void end() = 0;

    virtual math::Size2<int> getRenderSize() const = 0;
    //! Replaces the render size only; nothing is redrawn or cleared.
    virtual void setRenderSize(const math::Size2<int>&) = 0;

    virtual math::Box2<int> getViewport() const = 0;
    //! The part of the target drawn into, in pixels from the top left.
    virtual void setViewport(const math::Box2<int>&) = 0;
    virtual void clearViewport(const image::Color4f&) = 0;

    virtual bool getClipRectEnabled() const = 0;
    virtual void setClipRectEnabled(bool) = 0;
    virtual math::Box2<int> getClipRect() const = 0;
    //! A box whose max is below its min is stored but does not change the clipping in effect.
    virtual void setClipRect(const math::Box2<int>&) = 0;

    virtual math::Matrix4x4<float> getTransform() const = 0;
    virtual void setTransform(const math::Matrix4x4<float>&) = 0;

    virtual void setOCIOOptions(const OCIOOptions&) = 0;
    virtual void setLUTOptions(const LUTOptions&) = 0;

    virtual void drawRect(const math::Box2<int>&, const image::Color4f&) = 0;
    //! A mesh moved by the position, in one colour.
    virtual void drawMesh(const geom::TriangleMesh2&, const math::Vector2<int>& position,
                          const image::Color4f&) = 0;
    //! A mesh with per-vertex colours multiplied by the colour.
    virtual void drawColorMesh(const geom::TriangleMesh2&, const math::Vector2<int>& position,
                               const image::Color4f&) = 0;
    //! Glyphs left to right from the start of the text's baseline.
    virtual void drawText(const std::vector<std::shared_ptr<image::Glyph>>&,
                          const math::Vector2<int>& position, const image::Color4f&) = 0;
    //! An existing OpenGL texture stretched over the box, multiplied by the colour.
    virtual void drawTexture(unsigned int texture, const math::Box2<int>&,
                             const image::Color4f&) = 0;
    virtual void drawImage(const std::shared_ptr<image::Image>&, const math::Box2<int>&,
                           const image::Color4f&, const ImageOptions& = ImageOptions()) = 0;

    //! Draws timeline frames: frame i into box i, over the background when the first frame
    //! has a layer. Image options i, when given, replace those of frame i's layers; display
    //! options i, when given, apply to frame i, default ones otherwise.
    virtual void drawVideo(const std::vector<VideoData>&, const std::vector<math::Box2<int>>&,
                           const std::vector<ImageOptions>& = {},
                           const std::vector<DisplayOptions>& = {},
                           const CompareOptions& = CompareOptions(),
                           const BackgroundOptions& = BackgroundOptions()) = 0;

protected:
    std::weak_ptr<system::Context> _context;
};

//! Saves the render size and puts it back when destroyed.
class RenderSizeState {
public:
    explicit RenderSizeState(const std::shared_ptr<IRender>&);
    ~RenderSizeState();

    RenderSizeState(const RenderSizeState&) = delete;
    RenderSizeState& operator=(const RenderSizeState&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! Saves the viewport and puts it back when destroyed.
class ViewportState {
public:
    explicit ViewportState(const std::shared_ptr<IRender>&);
    ~ViewportState();

    ViewportState(const ViewportState&) = delete;
    ViewportState& operator=(const ViewportState&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! Saves whether clipping is on and puts it back when destroyed.
class ClipRectEnabledState {
public:
    explicit ClipRectEnabledState(const std::shared_ptr<IRender>&);
    ~ClipRectEnabledState();

    ClipRectEnabledState(const ClipRectEnabledState&) = delete;
    ClipRectEnabledState& operator=(const ClipRectEnabledState&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! Saves the clip rectangle and puts it back when destroyed.
class ClipRectState {
public:
    explicit ClipRectState(const std::shared_ptr<IRender>&);
    ~ClipRectState();

    ClipRectState(const ClipRectState&) = delete;
    ClipRectState& operator=(const ClipRectState&) = delete;

    //! The clip rectangle saved at construction.
    const math::Box2<int>& getClipRect() const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! Saves the transform and puts it back when destroyed.
class TransformState {
public:
    explicit TransformState(const std::shared_ptr<IRender>&);
    ~TransformState();

    TransformState(const TransformState&) = delete;
    TransformState& operator=(const TransformState&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace timeline
} // namespace vl
