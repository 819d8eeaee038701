/*
 * Shows a window onto children that may be larger than it, by shifting them against the scroll
 * position and clipping them to the viewport. Each geometry pass places the children, measures the
 * extent of the content and then pulls the position back into the range that extent allows.
 * Changes are reported through two callbacks, extent before position, so a listener knows the new
 * range when the new position arrives. Setting a position only stores it and requests an update;
 * the children move in the next setGeometry.
 */
#include "engine/ui/ScrollArea.h"

#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

#include <algorithm>

namespace vl {
namespace ui {

struct ScrollArea::Private {
    ScrollType scrollType = ScrollType::Both;
    math::Vector2i scrollSize;
    math::Vector2i scrollPos;
    std::function<void(const math::Vector2i&)> scrollSizeCallback;
    std::function<void(const math::Vector2i&)> scrollPosCallback;
    bool border = true;
    // Stays set until a size pass that has a style converts the roles to pixels.
    bool sizeChanged = true;
    int areaSize = 0;
    int borderWidth = 0;
};

void ScrollArea::_init(const std::shared_ptr<system::Context>& context, ScrollType scrollType,
                       const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::ScrollArea", context, parent);
    _p->scrollType = scrollType;
}

ScrollArea::ScrollArea()
    : _p(new Private) {}

ScrollArea::~ScrollArea() {}

std::shared_ptr<ScrollArea> ScrollArea::create(const std::shared_ptr<system::Context>& context,
                                               ScrollType scrollType,
                                               const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<ScrollArea>(new ScrollArea);
    out->_init(context, scrollType, parent);
    return out;
}

const math::Vector2i& ScrollArea::getScrollSize() const {
    return _p->scrollSize;
}

void ScrollArea::setScrollSizeCallback(const std::function<void(const math::Vector2i&)>& value) {
    _p->scrollSizeCallback = value;
}

const math::Vector2i& ScrollArea::getScrollPos() const {
    return _p->scrollPos;
}

void ScrollArea::setScrollPos(const math::Vector2i& value, bool clamp) {
    // The limit comes from the extent and viewport of the last layout, so a position set with
    // clamping before the first layout is held to an extent not yet measured. Without clamping the
    // value is kept until setGeometry limits it against the fresh extent.
    const math::Vector2i pos = clamp ? _clamp(value) : value;
    if (pos == _p->scrollPos) {
        return;
    }
    // Stored before the callback runs, so a listener that sets the same position again stops at
    // the test above.
    _p->scrollPos = pos;
    _setSizeUpdate();
    if (_p->scrollPosCallback) {
        _p->scrollPosCallback(_p->scrollPos);
    }
}

void ScrollArea::setScrollPosCallback(const std::function<void(const math::Vector2i&)>& value) {
    _p->scrollPosCallback = value;
}

math::Box2<int> ScrollArea::getViewport() const {
    // The border width is the one from the last size pass; after setBorder the viewport changes
    // only once that pass has run again.
    return _geometry.grow(-_p->borderWidth);
}

void ScrollArea::setBorder(bool value) {
    if (value == _p->border) {
        return;
    }
    _p->border = value;
    _p->sizeChanged = true;
    _setSizeUpdate();
}

void ScrollArea::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    auto& p = *_p;
    const math::Box2<int> viewport = getViewport();
    _childrenClipRect = viewport;
    const int vw = viewport.getWidth();
    const int vh = viewport.getHeight();
    // The position and the child list are copied so that the loop uses one offset and a stable
    // list even if laying out a child changes either.
    const math::Vector2i scrollPos = p.scrollPos;
    math::Vector2i scrollSize;
    const auto children = _children;
    for (const auto& child : children) {
        math::Size2i size = child->getSizeHint();
        // A child gets at least its hint and is enlarged to fill the viewport on the axes chosen
        // here. In a vertical area with a 200 by 100 viewport, a hint of 150 by 400 becomes 200 by
        // 400, which leaves 300 to scroll down and nothing sideways.
        switch (p.scrollType) {
            case ScrollType::Horizontal:
                size.h = std::max(size.h, vh);
                break;
            case ScrollType::Vertical:
            case ScrollType::Menu:
                size.w = std::max(size.w, vw);
                break;
            case ScrollType::Both:
                size.w = std::max(size.w, vw);
                size.h = std::max(size.h, vh);
                break;
        }
        scrollSize.x = std::max(scrollSize.x, size.w);
        scrollSize.y = std::max(scrollSize.y, size.h);
        child->setGeometry(math::Box2<int>(viewport.min.x - scrollPos.x,
                                           viewport.min.y - scrollPos.y, size.w, size.h));
    }
    if (scrollSize != p.scrollSize) {
        // Has to be stored before the clamp below, which reads it.
        p.scrollSize = scrollSize;
        _setSizeUpdate();
        if (p.scrollSizeCallback) {
            p.scrollSizeCallback(p.scrollSize);
        }
    }
    // Content that shrank can leave the position past its end: at position 300 in a viewport 100
    // high, content cut from 400 to 250 moves it to 150. The children were already placed with the
    // old offset, so another update is requested.
    const math::Vector2i clamped = _clamp(p.scrollPos);
    if (clamped != p.scrollPos) {
        p.scrollPos = clamped;
        _setSizeUpdate();
        if (p.scrollPosCallback) {
            p.scrollPosCallback(p.scrollPos);
        }
    }
}

void ScrollArea::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeChanged) && event.style) {
        p.areaSize = event.style->getSizeRole(SizeRole::ScrollArea, _displayScale);
        p.borderWidth = p.border ? event.style->getSizeRole(SizeRole::Border, _displayScale) : 0;
        p.sizeChanged = false;
    }
    math::Size2i hint;
    for (const auto& child : _children) {
        hint.w = std::max(hint.w, child->getSizeHint().w);
        hint.h = std::max(hint.h, child->getSizeHint().h);
    }
    // A scrolled axis asks for a fixed size instead of the content's, so long content does not
    // enlarge the parent. Menu keeps the content's hint on both axes and so scrolls only when it
    // is given less room than that.
    switch (p.scrollType) {
        case ScrollType::Horizontal:
            hint.w = p.areaSize;
            break;
        case ScrollType::Vertical:
            hint.h = p.areaSize;
            break;
        case ScrollType::Both:
            hint.w = p.areaSize;
            hint.h = p.areaSize;
            break;
        case ScrollType::Menu:
            break;
    }
    _sizeHint = math::Size2i(hint.w + p.borderWidth * 2, hint.h + p.borderWidth * 2);
}

void ScrollArea::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IWidget::drawEvent(drawRect, event);
    // Drawn on the full geometry, in the strip that getViewport leaves out of the children's clip
    // box.
    if (_p->border && event.render && event.style) {
        event.render->drawMesh(border(_geometry, _p->borderWidth, 0, 8), math::Vector2i(),
                               event.style->getColorRole(ColorRole::Border));
    }
}

math::Vector2i ScrollArea::_clamp(const math::Vector2i& value) const {
    const math::Box2<int> viewport = getViewport();
    // Content smaller than the viewport would give a negative limit; zero pins it to the top-left.
    const int largestX = std::max(0, _p->scrollSize.x - viewport.getWidth());
    const int largestY = std::max(0, _p->scrollSize.y - viewport.getHeight());
    return math::Vector2i(std::max(0, std::min(value.x, largestX)),
                          std::max(0, std::min(value.y, largestY)));
}

} // namespace ui
} // namespace vl
