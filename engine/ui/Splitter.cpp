/*
 * Places two children side by side or stacked and lets the mouse move the boundary between them.
 * The position is kept as a ratio, not in pixels: setSplit() and a drag in mouseMoveEvent() change
 * it and request a size update, and setGeometry() turns it into boxes for the current extent.
 * sizeHintEvent() has to run with a style before that, because it fills in the handle and spacing
 * pixels that setGeometry() uses. setGeometry() also records the handle box that hit testing and
 * drawing read.
 */
#include "engine/ui/Splitter.h"

#include "engine/timeline/IRender.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace ui {

struct Splitter::Private {
    Orientation orientation = Orientation::Horizontal;
    float split = .5F;
    SizeRole spacingRole = SizeRole::SpacingSmall;
    bool sizeInit = true;
    int size = 0;
    int spacing = 0;
    int handle = 0;
    // Rebuilt by each setGeometry(): one box while the first two children are visible, otherwise
    // empty.
    std::vector<math::Box2<int>> handleGeometry;
    // This index and pressedHandle refer to handleGeometry, with -1 for none. Rebuilding the boxes
    // does not reset them, so code that indexes with them has to check the range first.
    int hoverHandle = -1;
    int pressedHandle = -1;

    // Returns the index of the first box that contains the position, or -1 on a miss, which is
    // also the result when there are no boxes.
    int handleAt(const math::Vector2i& pos) const {
        for (size_t i = 0; i < handleGeometry.size(); ++i) {
            if (handleGeometry[i].contains(pos)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

void Splitter::_init(Orientation orientation, const std::shared_ptr<system::Context>& context,
                     const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::Splitter", context, parent);
    setStretch(Stretch::Expanding, Stretch::Expanding);
    _setMouseHover(true);
    _setMousePress(true, -1, -1);
    _p->orientation = orientation;
}

Splitter::Splitter()
    : _p(new Private) {}

Splitter::~Splitter() {}

std::shared_ptr<Splitter> Splitter::create(Orientation orientation,
                                           const std::shared_ptr<system::Context>& context,
                                           const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<Splitter>(new Splitter);
    out->_init(orientation, context, parent);
    return out;
}

float Splitter::getSplit() const {
    return _p->split;
}

void Splitter::setSplit(float value) {
    if (value == _p->split) {
        return;
    }
    _p->split = value;
    _setSizeUpdate();
}

void Splitter::setSpacingRole(SizeRole value) {
    if (value == _p->spacingRole) {
        return;
    }
    _p->spacingRole = value;
    // Makes the next sizeHintEvent() look the pixels up again even though the display scale is the
    // same.
    _p->sizeInit = true;
    _setSizeUpdate();
}

void Splitter::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    auto& p = *_p;
    // Cleared before the visibility test, so that hiding a child leaves no old handle to hit or
    // draw.
    p.handleGeometry.clear();
    std::vector<std::shared_ptr<IWidget>> children(_children.begin(), _children.end());
    std::vector<math::Box2<int>> boxes;
    if (children.size() >= 2 && children[0]->isVisible(false) && children[1]->isVisible(false)) {
        const bool horizontal = Orientation::Horizontal == p.orientation;
        const int min = horizontal ? value.min.x : value.min.y;
        const int max = horizontal ? value.max.x : value.max.y;
        const int extent = horizontal ? value.getWidth() : value.getHeight();
        // With min 0, extent 400, split 0.5, handle 6 and spacing 5, pos is 200 - 3 = 197. The
        // first child then ends at 196, the handle covers 202 to 207 and the second child starts
        // at 213. The boxes include their max edge, hence the - 1 in the end positions.
        const int pos = min + static_cast<int>(extent * p.split - static_cast<float>(p.handle / 2));
        const int handleMin = pos + p.spacing;
        const int handleMax = pos + p.spacing + p.handle - 1;
        const int secondMin = pos + p.spacing + p.handle + p.spacing;
        if (horizontal) {
            boxes.emplace_back(value.min, math::Vector2i(pos - 1, value.max.y));
            p.handleGeometry.emplace_back(math::Vector2i(handleMin, value.min.y),
                                          math::Vector2i(handleMax, value.max.y));
            boxes.emplace_back(math::Vector2i(secondMin, value.min.y),
                               math::Vector2i(max, value.max.y));
        } else {
            boxes.emplace_back(value.min, math::Vector2i(value.max.x, pos - 1));
            p.handleGeometry.emplace_back(math::Vector2i(value.min.x, handleMin),
                                          math::Vector2i(value.max.x, handleMax));
            boxes.emplace_back(math::Vector2i(value.min.x, secondMin),
                               math::Vector2i(value.max.x, max));
        }
    }
    for (size_t i = 0; i < children.size(); ++i) {
        // boxes holds either two entries or none, so the index test also covers the case without a
        // split.
        children[i]->setGeometry(i < boxes.size() ? boxes[i] : value);
    }
}

void Splitter::sizeHintEvent(const SizeHintEvent& event) {
    // The old scale has to be read before the base call, which may change it; otherwise the test
    // below could not notice a new scale.
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeInit) && event.style) {
        p.size = event.style->getSizeRole(SizeRole::ScrollArea, _displayScale);
        p.spacing = event.style->getSizeRole(p.spacingRole, _displayScale);
        p.handle = event.style->getSizeRole(SizeRole::HandleSmall, _displayScale);
    }
    p.sizeInit = false;
    // The hint is square and does not depend on the children: with the default ScrollArea of 200
    // and a scale of 2 it is 400 by 400.
    _sizeHint = math::Size2i(p.size, p.size);
}

void Splitter::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IWidget::drawEvent(drawRect, event);
    auto& p = *_p;
    if (!event.render || !event.style) {
        return;
    }
    // The plain handle is drawn first because the default Hover and Pressed colours are mostly
    // transparent and only tint what lies below them.
    for (const auto& box : p.handleGeometry) {
        event.render->drawRect(box, event.style->getColorRole(ColorRole::Button));
    }
    const int size = static_cast<int>(p.handleGeometry.size());
    // The range check matters when the handle has disappeared while its index was still set.
    // Pressed takes precedence over hover, so only one tint is drawn.
    if (p.pressedHandle >= 0 && p.pressedHandle < size) {
        event.render->drawRect(p.handleGeometry[p.pressedHandle],
                               event.style->getColorRole(ColorRole::Pressed));
    } else if (p.hoverHandle >= 0 && p.hoverHandle < size) {
        event.render->drawRect(p.handleGeometry[p.hoverHandle],
                               event.style->getColorRole(ColorRole::Hover));
    }
}

// Entering sets no hover state; mouseMoveEvent() does so once the position is known to be on the
// handle.
void Splitter::mouseEnterEvent() {}

void Splitter::mouseLeaveEvent() {
    if (_p->hoverHandle != -1) {
        _p->hoverHandle = -1;
        _setDrawUpdate();
    }
}

void Splitter::mouseMoveEvent(MouseMoveEvent& event) {
    event.accept = true;
    auto& p = *_p;
    // Without a pressed handle a move only updates the hover state, and it redraws just when the
    // index changes. During a drag the hover index stays as it was.
    if (-1 == p.pressedHandle) {
        const int hover = p.handleAt(event.pos);
        if (hover != p.hoverHandle) {
            p.hoverHandle = hover;
            _setDrawUpdate();
        }
        return;
    }
    float split = 0.F;
    if (Orientation::Horizontal == p.orientation) {
        // The cast makes this a float division; an integer one would drop the fraction. With min.x
        // 100 and width 400, a pointer at 300 gives 0.5, while one at 110 gives 0.025, which the
        // clamp raises to 0.1.
        split = (event.pos.x - _geometry.min.x) / static_cast<float>(_geometry.getWidth());
    } else {
        split = (event.pos.y - _geometry.min.y) / static_cast<float>(_geometry.getHeight());
    }
    split = std::clamp(split, .1F, .9F);
    if (split != p.split) {
        p.split = split;
        _setSizeUpdate();
    }
}

void Splitter::mousePressEvent(MouseClickEvent& event) {
    auto& p = *_p;
    // Assigned on a miss too, which resets it to -1. The event is accepted only on a hit, so a
    // press beside the handle is not claimed here.
    p.pressedHandle = p.handleAt(event.pos);
    if (p.pressedHandle != -1) {
        event.accept = true;
        _setDrawUpdate();
    }
}

void Splitter::mouseReleaseEvent(MouseClickEvent& event) {
    event.accept = true;
    _p->pressedHandle = -1;
    _setDrawUpdate();
}

void Splitter::_releaseMouse() {
    IWidget::_releaseMouse();
    // Both indices are dropped together, ending a drag as well as a hover, and a redraw is
    // requested only if one of them was set.
    if (_p->hoverHandle != -1 || _p->pressedHandle != -1) {
        _p->hoverHandle = -1;
        _p->pressedHandle = -1;
        _setDrawUpdate();
    }
}

} // namespace ui
} // namespace vl
