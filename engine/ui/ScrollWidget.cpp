/*
 * Combines a scroll area with the bars its scroll type needs, placed in a grid, and keeps them in
 * step through callbacks. The area holds the authoritative position: bar drags, wheel, page keys
 * and setScrollPos all go to it, and its callback passes the result to the bars and then to the
 * user's callback. The loop from bar to area and back ends because setters ignore an unchanged
 * value and the bars' setters call no callback. Extents flow one way, from the area to the bars.
 */
#include "engine/ui/ScrollWidget.h"

#include "engine/ui/GridLayout.h"
#include "engine/ui/ScrollBar.h"

namespace vl {
namespace ui {

struct ScrollWidget::Private {
    ScrollType scrollType = ScrollType::Both;
    // The last requested state, not whether the bars can be seen at the moment.
    bool scrollBarsVisible = true;
    bool scrollEventsEnabled = true;
    std::shared_ptr<IWidget> widget;
    std::shared_ptr<ScrollArea> scrollArea;
    std::shared_ptr<ScrollBar> horizontalScrollBar;
    std::shared_ptr<ScrollBar> verticalScrollBar;
    std::shared_ptr<GridLayout> layout;
    std::function<void(const math::Vector2i&)> scrollPosCallback;
};

void ScrollWidget::_init(const std::shared_ptr<system::Context>& context, ScrollType scrollType,
                         const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::ScrollWidget", context, parent);
    auto& p = *_p;
    p.scrollType = scrollType;

    p.scrollArea = ScrollArea::create(context, scrollType);
    p.scrollArea->setStretch(Stretch::Expanding);

    // A bar for an axis that does not scroll stays null, so each later use tests for it.
    switch (scrollType) {
        case ScrollType::Horizontal:
            p.horizontalScrollBar = ScrollBar::create(Orientation::Horizontal, context);
            break;
        case ScrollType::Vertical:
        case ScrollType::Menu:
            p.verticalScrollBar = ScrollBar::create(Orientation::Vertical, context);
            break;
        case ScrollType::Both:
            p.horizontalScrollBar = ScrollBar::create(Orientation::Horizontal, context);
            p.verticalScrollBar = ScrollBar::create(Orientation::Vertical, context);
            break;
    }

    // shared_from_this needs a shared_ptr that already owns the object, which is why create builds
    // the widget first and calls _init afterwards.
    p.layout = GridLayout::create(context, shared_from_this());
    // The cells have to touch: each bar draws its inner border one border width outside its own
    // box, onto the edge of the area.
    p.layout->setSpacingRole(SizeRole::None);
    p.layout->setStretch(Stretch::Expanding);
    p.scrollArea->setParent(p.layout);
    // The area takes the first cell, with the horizontal bar in the row below it and the vertical
    // bar in the column beside it.
    p.layout->setGridPos(p.scrollArea, 0, 0);
    if (p.horizontalScrollBar) {
        p.horizontalScrollBar->setParent(p.layout);
        p.layout->setGridPos(p.horizontalScrollBar, 1, 0);
    }
    if (p.verticalScrollBar) {
        p.verticalScrollBar->setParent(p.layout);
        p.layout->setGridPos(p.verticalScrollBar, 0, 1);
    }

    // The callbacks hold the widget weakly: the bars and the area belong to it.
    std::weak_ptr<ScrollWidget> weak = std::static_pointer_cast<ScrollWidget>(shared_from_this());
    if (p.horizontalScrollBar) {
        p.horizontalScrollBar->setScrollPosCallback([weak](int value) {
            if (auto widget = weak.lock()) {
                const auto& p = *widget->_p;
                // The area takes both coordinates at once, so the one this bar does not control is
                // read from the other bar, or is 0 without one. This relies on the bars having
                // followed the area's last position.
                p.scrollArea->setScrollPos(math::Vector2i(
                    value, p.verticalScrollBar ? p.verticalScrollBar->getScrollPos() : 0));
            }
        });
    }
    if (p.verticalScrollBar) {
        p.verticalScrollBar->setScrollPosCallback([weak](int value) {
            if (auto widget = weak.lock()) {
                const auto& p = *widget->_p;
                p.scrollArea->setScrollPos(math::Vector2i(
                    p.horizontalScrollBar ? p.horizontalScrollBar->getScrollPos() : 0, value));
            }
        });
    }
    // Runs inside the area's setGeometry, before any position correction, so the bars have the new
    // range when the corrected position reaches them.
    p.scrollArea->setScrollSizeCallback([weak](const math::Vector2i& value) {
        if (auto widget = weak.lock()) {
            const auto& p = *widget->_p;
            if (p.horizontalScrollBar) {
                p.horizontalScrollBar->setScrollSize(value.x);
            }
            if (p.verticalScrollBar) {
                p.verticalScrollBar->setScrollSize(value.y);
            }
        }
    });
    // After a drag the moved bar already holds this value and ignores it; a position from the
    // wheel, the keys or a clamp makes the bars redraw.
    p.scrollArea->setScrollPosCallback([weak](const math::Vector2i& value) {
        if (auto widget = weak.lock()) {
            const auto& p = *widget->_p;
            if (p.horizontalScrollBar) {
                p.horizontalScrollBar->setScrollPos(value.x);
            }
            if (p.verticalScrollBar) {
                p.verticalScrollBar->setScrollPos(value.y);
            }
            if (p.scrollPosCallback) {
                p.scrollPosCallback(value);
            }
        }
    });
}

ScrollWidget::ScrollWidget()
    : _p(new Private) {}

ScrollWidget::~ScrollWidget() {}

std::shared_ptr<ScrollWidget> ScrollWidget::create(const std::shared_ptr<system::Context>& context,
                                                   ScrollType scrollType,
                                                   const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<ScrollWidget>(new ScrollWidget);
    out->_init(context, scrollType, parent);
    return out;
}

void ScrollWidget::setWidget(const std::shared_ptr<IWidget>& value) {
    auto& p = *_p;
    // The old content is detached first, so the area does not lay out both. Passing the current
    // widget again detaches and reattaches it, and null leaves the area empty.
    if (p.widget) {
        p.widget->setParent(nullptr);
    }
    p.widget = value;
    if (p.widget) {
        p.widget->setParent(p.scrollArea);
    }
}

math::Box2<int> ScrollWidget::getViewport() const {
    return _p->scrollArea->getViewport();
}

const math::Vector2i& ScrollWidget::getScrollSize() const {
    return _p->scrollArea->getScrollSize();
}

const math::Vector2i& ScrollWidget::getScrollPos() const {
    return _p->scrollArea->getScrollPos();
}

void ScrollWidget::setScrollPos(const math::Vector2i& value, bool clamp) {
    _p->scrollArea->setScrollPos(value, clamp);
}

void ScrollWidget::setScrollPosCallback(const std::function<void(const math::Vector2i&)>& value) {
    _p->scrollPosCallback = value;
}

bool ScrollWidget::areScrollBarsVisible() const {
    const auto& p = *_p;
    // Missing bars are skipped, so only the bars that exist decide the result.
    for (const auto& bar : {p.horizontalScrollBar, p.verticalScrollBar}) {
        if (bar && !bar->isVisible(true)) {
            return false;
        }
    }
    return true;
}

void ScrollWidget::setScrollBarsVisible(bool value) {
    auto& p = *_p;
    // Compared with the stored request rather than areScrollBarsVisible, which is also false while
    // a parent is hidden and would then let a repeated request through.
    if (value == p.scrollBarsVisible) {
        return;
    }
    p.scrollBarsVisible = value;
    for (const auto& bar : {p.horizontalScrollBar, p.verticalScrollBar}) {
        if (bar) {
            bar->setVisible(value);
        }
    }
}

void ScrollWidget::setScrollEventsEnabled(bool value) {
    _p->scrollEventsEnabled = value;
}

void ScrollWidget::setBorder(bool value) {
    // The border belongs to the area alone; the bars draw their own.
    _p->scrollArea->setBorder(value);
}

void ScrollWidget::setMarginRole(SizeRole value) {
    // Set on the grid, so the margin surrounds the area and the bars together.
    _p->layout->setMarginRole(value);
}

int ScrollWidget::getLineStep() const {
    // The fraction is dropped: a height of 255 steps by 25, and a height below 10 gives 0.
    return static_cast<int>(static_cast<float>(_p->scrollArea->getGeometry().getHeight()) / 10.F);
}

int ScrollWidget::getPageStep() const {
    // Uses the full geometry, border included, so a page is slightly longer than the viewport when
    // there is a border.
    return _p->scrollArea->getGeometry().getHeight();
}

void ScrollWidget::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    // The grid is the direct child and gets the whole box; it then places the area and the bars.
    _p->layout->setGeometry(value);
}

void ScrollWidget::sizeHintEvent(const SizeHintEvent& event) {
    IWidget::sizeHintEvent(event);
    // The grid's hint is copied as it stands, so the grid must have been sized before this widget.
    _sizeHint = _p->layout->getSizeHint();
}

void ScrollWidget::scrollEvent(ScrollEvent& event) {
    if (!_p->scrollEventsEnabled) {
        return;
    }
    // Accepted before the new position is known, so a wheel turn at either end of the content is
    // accepted too, though nothing moves.
    event.accept = true;
    const math::Vector2i& pos = getScrollPos();
    // A positive wheel value moves toward the top: in an area 200 high the step is 20, so a value
    // of 1 takes position 50 to 30. The setter clamps the result.
    const int y = static_cast<int>(static_cast<float>(pos.y) -
                                   static_cast<float>(getLineStep()) * event.value.y);
    setScrollPos(math::Vector2i(pos.x, y));
}

void ScrollWidget::keyPressEvent(KeyEvent& event) {
    // With any modifier held the event is left unaccepted and nothing scrolls.
    if (event.modifiers != 0) {
        return;
    }
    const math::Vector2i pos = getScrollPos();
    switch (event.key) {
        case Key::PageUp:
            event.accept = true;
            // May go below zero or past the end here; the default clamp in setScrollPos brings it
            // back, so a page near either edge stops at the edge.
            setScrollPos(math::Vector2i(pos.x, pos.y - getPageStep()));
            break;
        case Key::PageDown:
            event.accept = true;
            setScrollPos(math::Vector2i(pos.x, pos.y + getPageStep()));
            break;
        // Other keys are left unaccepted.
        default:
            break;
    }
}

void ScrollWidget::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

} // namespace ui
} // namespace vl
