/*
 * Places visible children one after another along one axis, in two passes that have to agree. The
 * size pass turns the margin and spacing roles into pixels and sums the children's hints into the
 * layout's own hint; the geometry pass compares the box it gets with that hint and shares the
 * difference among the expanding children. Both passes skip hidden children and put gaps only
 * between children that have length along the row, so a change to that rule in one pass must be
 * made in the other.
 */
#include "engine/ui/RowLayout.h"

namespace vl {
namespace ui {

struct RowLayout::Private {
    Orientation orientation = Orientation::Horizontal;
    SizeRole marginRole = SizeRole::None;
    SizeRole spacingRole = SizeRole::Spacing;
    // Makes the next size pass convert the roles even when the display scale has not changed, as
    // on the first pass.
    bool sizeInit = true;
    // Margin and spacing in pixels, zero until a size pass converts the roles; setGeometry only
    // reads them.
    int margin = 0;
    int spacing = 0;
};

void RowLayout::_init(Orientation orientation, const std::string& objectName,
                      const std::shared_ptr<system::Context>& context,
                      const std::shared_ptr<IWidget>& parent) {
    IWidget::_init(objectName, context, parent);
    _p->orientation = orientation;
}

RowLayout::RowLayout()
    : _p(new Private) {}

RowLayout::~RowLayout() {}

std::shared_ptr<RowLayout> RowLayout::create(Orientation orientation,
                                             const std::shared_ptr<system::Context>& context,
                                             const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<RowLayout>(new RowLayout);
    out->_init(orientation, "vl::ui::RowLayout", context, parent);
    return out;
}

void RowLayout::setMarginRole(SizeRole value) {
    if (value == _p->marginRole) {
        return;
    }
    _p->marginRole = value;
    // The new role's pixels are fetched at the next size pass, not only after a change of
    // display scale.
    _p->sizeInit = true;
    _setSizeUpdate();
}

void RowLayout::setSpacingRole(SizeRole value) {
    if (value == _p->spacingRole) {
        return;
    }
    _p->spacingRole = value;
    _p->sizeInit = true;
    _setSizeUpdate();
}

namespace {

//! Floor division: the remainder lies between 0 and count - 1.
void floorDiv(int value, int count, int& quotient, int& remainder) {
    // Integer division truncates toward zero, so -5 / 2 gives -2 with remainder -1; the correction
    // below turns that into -3 and 1. The count must be above zero.
    quotient = value / count;
    remainder = value % count;
    if (remainder < 0) {
        quotient -= 1;
        remainder += count;
    }
}

} // namespace

void RowLayout::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    auto& p = *_p;
    const bool horizontal = Orientation::Horizontal == p.orientation;
    const math::Box2<int> g(math::Vector2i(value.min.x + p.margin, value.min.y + p.margin),
                            math::Vector2i(value.max.x - p.margin, value.max.y - p.margin));
    _childrenClipRect = g;

    std::vector<std::shared_ptr<IWidget>> visible;
    int expanding = 0;
    for (const auto& child : _children) {
        if (child->isVisible(false)) {
            visible.push_back(child);
            if ((horizontal ? child->getHStretch() : child->getVStretch()) == Stretch::Expanding) {
                ++expanding;
            }
        }
    }
    // Box and hint both include margins and gaps, so the difference is pure surplus. Hints of 50,
    // 30 and 20 with spacing 4 and margin 2 add up to 112; a box 133 wide leaves 21. In a box
    // smaller than the hint this is negative and expanding children shrink below their hints.
    const int extra = horizontal ? value.getWidth() - _sizeHint.w : value.getHeight() - _sizeHint.h;
    int quotient = 0;
    int remainder = 0;
    if (expanding > 0) {
        floorDiv(extra, expanding, quotient, remainder);
    }
    math::Vector2i pos = g.min;
    for (size_t i = 0; i < visible.size(); ++i) {
        const auto& child = visible[i];
        const math::Size2i& hint = child->getSizeHint();
        math::Size2i size =
            horizontal ? math::Size2i(hint.w, g.getHeight()) : math::Size2i(g.getWidth(), hint.h);
        const Stretch stretch = horizontal ? child->getHStretch() : child->getVStretch();
        if (expanding > 0 && Stretch::Expanding == stretch) {
            int& length = horizontal ? size.w : size.h;
            length += quotient;
            // With the first and last child of that example expanding, 21 splits into 10 each with
            // 1 left over, giving 60, 30 and 31.
            if (i + 1 == visible.size()) {
                length += remainder;
            }
        }
        // The maximum corner is inclusive, hence the -1.
        child->setGeometry(
            math::Box2<int>(pos, math::Vector2i(pos.x + size.w - 1, pos.y + size.h - 1)));
        const int own = horizontal ? hint.w : hint.h;
        // A gap follows a child only if it has length and a later one does too, which gives
        // exactly the count - 1 gaps reserved in the hint. Lengths of 50, 0 and 20 get one gap,
        // after the 50. The hints decide, not the stretched lengths, because sizeHintEvent counts
        // by hints.
        bool laterHasSize = false;
        for (size_t j = i + 1; j < visible.size(); ++j) {
            const math::Size2i& later = visible[j]->getSizeHint();
            if ((horizontal ? later.w : later.h) > 0) {
                laterHasSize = true;
                break;
            }
        }
        if (horizontal) {
            pos.x += size.w;
            if (own > 0 && laterHasSize) {
                pos.x += p.spacing;
            }
        } else {
            pos.y += size.h;
            if (own > 0 && laterHasSize) {
                pos.y += p.spacing;
            }
        }
    }
}

void RowLayout::childAddedEvent(const ChildEvent&) {
    _setSizeUpdate();
}

void RowLayout::childRemovedEvent(const ChildEvent&) {
    _setSizeUpdate();
}

void RowLayout::sizeHintEvent(const SizeHintEvent& event) {
    // The base call may update _displayScale, so the old value is kept to detect a change.
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeInit) && event.style) {
        p.margin = event.style->getSizeRole(p.marginRole, _displayScale);
        p.spacing = event.style->getSizeRole(p.spacingRole, _displayScale);
    }
    p.sizeInit = false;

    math::Size2i hint;
    int count = 0;
    const bool horizontal = Orientation::Horizontal == p.orientation;
    // The children's hints are taken as they stand, so they have to be computed before this
    // layout's own.
    for (const auto& child : _children) {
        if (!child->isVisible(false)) {
            continue;
        }
        const math::Size2i& c = child->getSizeHint();
        if (horizontal) {
            hint.w += c.w;
            hint.h = std::max(hint.h, c.h);
            if (c.w > 0) {
                ++count;
            }
        } else {
            hint.w = std::max(hint.w, c.w);
            hint.h += c.h;
            if (c.h > 0) {
                ++count;
            }
        }
    }
    // Without this test a row with no sized child would subtract one spacing from the hint.
    if (count > 0) {
        (horizontal ? hint.w : hint.h) += (count - 1) * p.spacing;
    }
    hint.w += 2 * p.margin;
    hint.h += 2 * p.margin;
    _sizeHint = hint;
}

} // namespace ui
} // namespace vl
