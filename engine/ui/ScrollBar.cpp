/*
 * Draws a bar for one axis and turns mouse input into a scroll position. Content length and
 * position come in through setters that only redraw, while presses and drags go through one
 * private method that clamps, stores and calls the callback; this split lets an owner echo a
 * position back without starting a loop. The handle's size and place are computed on demand from
 * the track length, content length and position, so drawing and hit testing use the same box.
 * Pixel sizes come from the size pass.
 */
#include "engine/ui/ScrollBar.h"

#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

#include <algorithm>

namespace vl {
namespace ui {

struct ScrollBar::Private {
    Orientation orientation = Orientation::Horizontal;
    // Length of the content in pixels, the same unit as the track length it is compared with.
    int scrollSize = 0;
    int scrollPos = 0;
    std::function<void(int)> scrollPosCallback;
    bool sizeChanged = true;
    int border = 0;
    int handle = 0;
    // Scroll position when the button went down, after any jump; drags are measured from it.
    int dragStart = 0;
};

void ScrollBar::_init(Orientation orientation, const std::shared_ptr<system::Context>& context,
                      const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::ScrollBar", context, parent);
    if (Orientation::Horizontal == orientation) {
        setStretch(Stretch::Expanding, Stretch::Fixed);
    } else {
        setStretch(Stretch::Fixed, Stretch::Expanding);
    }
    _setMouseHover(true);
    _setMousePress(true, -1, -1);
    _p->orientation = orientation;
}

ScrollBar::ScrollBar()
    : _p(new Private) {}

ScrollBar::~ScrollBar() {}

std::shared_ptr<ScrollBar> ScrollBar::create(Orientation orientation,
                                             const std::shared_ptr<system::Context>& context,
                                             const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<ScrollBar>(new ScrollBar);
    out->_init(orientation, context, parent);
    return out;
}

void ScrollBar::setScrollSize(int value) {
    if (value == _p->scrollSize) {
        return;
    }
    // The position is not clamped again here; ScrollArea sends a corrected one after a new extent
    // when it has to.
    _p->scrollSize = value;
    _setDrawUpdate();
}

int ScrollBar::getScrollPos() const {
    return _p->scrollPos;
}

void ScrollBar::setScrollPos(int value) {
    if (value == _p->scrollPos) {
        return;
    }
    _p->scrollPos = value;
    _setDrawUpdate();
}

void ScrollBar::setScrollPosCallback(const std::function<void(int)>& value) {
    _p->scrollPosCallback = value;
}

void ScrollBar::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeChanged) && event.style) {
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
        p.handle = event.style->getSizeRole(SizeRole::Handle, _displayScale);
        p.sizeChanged = false;
    }
    // Along the bar there is room for the shortest handle, twice the handle size, and a border at
    // each end. Across it only one border is counted, because drawEvent puts the other outside the
    // geometry. Handle 10 and border 1 give 22 by 11 for a horizontal bar.
    if (Orientation::Horizontal == p.orientation) {
        _sizeHint = math::Size2i(p.handle * 2 + p.border * 2, p.handle + p.border);
    } else {
        _sizeHint = math::Size2i(p.handle + p.border, p.handle * 2 + p.border * 2);
    }
}

void ScrollBar::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IWidget::drawEvent(drawRect, event);
    if (!event.render || !event.style) {
        return;
    }
    const auto& p = *_p;
    const math::Box2<int>& g = _geometry;
    // The box reaches one border width beyond the top or left edge, so that line falls on the
    // neighbour's border instead of taking space from the handle.
    const math::Box2<int> borderBox =
        Orientation::Horizontal == p.orientation
            ? math::Box2<int>(math::Vector2i(g.min.x, g.min.y - p.border), g.max)
            : math::Box2<int>(math::Vector2i(g.min.x - p.border, g.min.y), g.max);
    event.render->drawMesh(border(borderBox, p.border, 0, 8), math::Vector2i(),
                           event.style->getColorRole(ColorRole::Border));
    // Content that fits the track leaves the bar without a handle.
    if (_getLargest() > 0) {
        const math::Box2<int> handle = _getHandleBox();
        event.render->drawRect(handle, event.style->getColorRole(ColorRole::Button));
        // Pressed is tested first, so it wins over hover while the cursor is on the bar; either
        // colour is painted over the button colour.
        if (isMousePressed()) {
            event.render->drawRect(handle, event.style->getColorRole(ColorRole::Pressed));
        } else if (isMouseInside()) {
            event.render->drawRect(handle, event.style->getColorRole(ColorRole::Hover));
        }
    }
}

void ScrollBar::mouseEnterEvent() {
    IWidget::mouseEnterEvent();
    _setDrawUpdate();
}

void ScrollBar::mouseLeaveEvent() {
    IWidget::mouseLeaveEvent();
    _setDrawUpdate();
}

void ScrollBar::mouseMoveEvent(MouseMoveEvent& event) {
    IWidget::mouseMoveEvent(event);
    if (!isMousePressed()) {
        return;
    }
    const bool horizontal = Orientation::Horizontal == _p->orientation;
    const int along = horizontal ? event.pos.x : event.pos.y;
    const int pressAlong = horizontal ? getMousePressPos().x : getMousePressPos().y;
    // Each move is computed from the press rather than from the previous move, so rounding does
    // not build up. With a track of 100 and content of 400 the scale is 4, and a drag of 10 pixels
    // adds 40 to the starting position.
    const int pos = static_cast<int>(static_cast<float>(along - pressAlong) * _getScrollScale() +
                                     static_cast<float>(_p->dragStart));
    _setUserScrollPos(pos);
}

void ScrollBar::mousePressEvent(MouseClickEvent& event) {
    // Has to run first: the accept flag and the press position are read after it.
    IWidget::mousePressEvent(event);
    if (!event.accept) {
        return;
    }
    const math::Vector2i& p = getMousePressPos();
    const math::Box2<int> handle = _getHandleBox();
    const bool onHandle = _getLargest() > 0 && handle.contains(p);
    if (!onHandle) {
        const bool horizontal = Orientation::Horizontal == _p->orientation;
        const int along = horizontal ? p.x - _geometry.min.x : p.y - _geometry.min.y;
        // Taking off half the handle centres it on the cursor. On that track the handle is 25
        // long, so a press at 60 gives (60 - 12) * 4 = 192, which puts the handle at 48 to 72.
        // Without anything to scroll the result is clamped to 0.
        const int pos = static_cast<int>(static_cast<float>(along - _getHandleLength() / 2) *
                                         _getScrollScale());
        _setUserScrollPos(pos);
    }
    // Taken after the jump, so a drag that follows a press on the track continues from the new
    // place.
    _p->dragStart = _p->scrollPos;
    _setDrawUpdate();
}

void ScrollBar::mouseReleaseEvent(MouseClickEvent& event) {
    IWidget::mouseReleaseEvent(event);
    _setDrawUpdate();
}

int ScrollBar::_getTrackLength() const {
    const bool horizontal = Orientation::Horizontal == _p->orientation;
    const int min = horizontal ? _geometry.min.x : _geometry.min.y;
    const int max = horizontal ? _geometry.max.x : _geometry.max.y;
    // The bounds are inclusive, hence the + 1: 0 to 101 with border 1 gives 100. This equals the
    // viewport length of a bordered ScrollArea with the same span, so both arrive at the same
    // largest position.
    return (max - _p->border) - (min + _p->border) + 1;
}

int ScrollBar::_getLargest() const {
    return std::max(0, _p->scrollSize - _getTrackLength());
}

float ScrollBar::_getScrollScale() const {
    const int length = _getTrackLength();
    // A bar without a track, such as one not laid out yet, gets scale 0 instead of a division by
    // zero.
    return length > 0 ? static_cast<float>(_p->scrollSize) / static_cast<float>(length) : 0.F;
}

int ScrollBar::_getHandleLength() const {
    const float length = static_cast<float>(_getTrackLength());
    const float size = static_cast<float>(_p->scrollSize);
    // The handle takes the same share of the track as the track takes of the content: 100 of 400
    // gives 25. The minimum below keeps it large enough to grab for very long content.
    const int fit = size > 0.F ? static_cast<int>(length / size * length) : 0;
    return std::max(_p->handle * 2, fit);
}

math::Box2<int> ScrollBar::_getHandleBox() const {
    const auto& p = *_p;
    const int length = _getTrackLength();
    const int handleLength = _getHandleLength();
    const int range = p.scrollSize - length;
    // Maps positions 0 to range onto the free part of the track. With 75 free pixels and a range
    // of 300, position 40 gives offset 10, the inverse of the drag scale.
    const int offset =
        range > 0 ? static_cast<int>(static_cast<float>(length - handleLength) *
                                     (static_cast<float>(p.scrollPos) / static_cast<float>(range)))
                  : 0;
    const math::Box2<int>& g = _geometry;
    if (Orientation::Horizontal == p.orientation) {
        const int start = g.min.x + p.border + offset;
        return math::Box2<int>(math::Vector2i(start, g.min.y),
                               math::Vector2i(start + handleLength - 1, g.max.y - p.border));
    }
    const int start = g.min.y + p.border + offset;
    return math::Box2<int>(math::Vector2i(g.min.x, start),
                           math::Vector2i(g.max.x - p.border, start + handleLength - 1));
}

void ScrollBar::_setUserScrollPos(int value) {
    const int pos = std::max(0, std::min(value, _getLargest()));
    if (pos == _p->scrollPos) {
        return;
    }
    // Stored before the callback, because the callback can lead back to setScrollPos with this
    // value, which then returns at once.
    _p->scrollPos = pos;
    _setSizeUpdate();
    if (_p->scrollPosCallback) {
        _p->scrollPosCallback(pos);
    }
}

} // namespace ui
} // namespace vl
