/*
 * Holds the shared base of the renderers and five scope guards, each for one piece of render
 * state. A guard reads its value through the renderer's getter when constructed and hands it back
 * through the setter when destroyed, also when an exception unwinds the scope. Nested guards of
 * one kind undo in reverse order, so the outermost value is in effect at the end.
 */
#include "engine/timeline/IRender.h"

namespace vl {
namespace timeline {

IRender::IRender() = default;

// A pure virtual destructor still needs a body, because the destructor of a derived class calls
// it.
IRender::~IRender() = default;

void IRender::_init(const std::shared_ptr<system::Context>& context) {
    // Held weakly, so a renderer does not keep the context alive.
    _context = context;
}

// Each guard takes the renderer first and then reads the state; when the getter throws, the
// private record is released and the exception passes on.
struct RenderSizeState::Private {
    // The shared pointer keeps the renderer alive until the guard has restored its value.
    std::shared_ptr<IRender> render;
    math::Size2<int> renderSize;
};

RenderSizeState::RenderSizeState(const std::shared_ptr<IRender>& render)
    : _p(new Private) {
    _p->render = render;
    // The renderer is used at once, so it must not be null.
    _p->renderSize = render->getRenderSize();
}

RenderSizeState::~RenderSizeState() {
    _p->render->setRenderSize(_p->renderSize);
}

struct ViewportState::Private {
    std::shared_ptr<IRender> render;
    math::Box2<int> viewport;
};

ViewportState::ViewportState(const std::shared_ptr<IRender>& render)
    : _p(new Private) {
    _p->render = render;
    _p->viewport = render->getViewport();
}

ViewportState::~ViewportState() {
    _p->render->setViewport(_p->viewport);
}

struct ClipRectEnabledState::Private {
    std::shared_ptr<IRender> render;
    bool clipRectEnabled = false;
};

ClipRectEnabledState::ClipRectEnabledState(const std::shared_ptr<IRender>& render)
    : _p(new Private) {
    _p->render = render;
    _p->clipRectEnabled = render->getClipRectEnabled();
}

ClipRectEnabledState::~ClipRectEnabledState() {
    // Restores the switch only; the rectangle needs a ClipRectState of its own.
    _p->render->setClipRectEnabled(_p->clipRectEnabled);
}

struct ClipRectState::Private {
    std::shared_ptr<IRender> render;
    math::Box2<int> clipRect;
};

ClipRectState::ClipRectState(const std::shared_ptr<IRender>& render)
    : _p(new Private) {
    _p->render = render;
    _p->clipRect = render->getClipRect();
}

ClipRectState::~ClipRectState() {
    _p->render->setClipRect(_p->clipRect);
}

// The reference points into the guard's record: it is valid only while the guard lives and does
// not follow later setClipRect() calls.
const math::Box2<int>& ClipRectState::getClipRect() const {
    return _p->clipRect;
}

struct TransformState::Private {
    std::shared_ptr<IRender> render;
    math::Matrix4x4<float> transform;
};

TransformState::TransformState(const std::shared_ptr<IRender>& render)
    : _p(new Private) {
    _p->render = render;
    _p->transform = render->getTransform();
}

TransformState::~TransformState() {
    _p->render->setTransform(_p->transform);
}

} // namespace timeline
} // namespace vl
