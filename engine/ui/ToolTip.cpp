/*
 * Shows a text label near a given point inside the box that the window hands over. The size hint
 * pass reads the border, offset and shadow sizes from the style, setGeometry() uses the offset and
 * the label's size hint to choose a place, and drawEvent() paints around the label's final box.
 * The passes therefore have to run in that order. The popup's own geometry is the whole area given
 * to it, while the visible tip is only the label's box.
 */
#include "engine/ui/ToolTip.h"

#include "engine/ui/DrawUtil.h"
#include "engine/ui/IWindow.h"
#include "engine/ui/Label.h"

#include "engine/timeline/IRender.h"

#include <algorithm>
#include <array>

namespace vl {
namespace ui {

struct ToolTip::Private {
    math::Vector2i pos;
    std::shared_ptr<Label> label;
    bool sizeChanged = true;
    int border = 0;
    int offset = 0;
    int shadow = 0;
};

void ToolTip::_init(const std::string& text, const math::Vector2i& pos,
                    const std::shared_ptr<IWindow>& window,
                    const std::shared_ptr<system::Context>& context) {
    IPopup::_init("vl::ui::ToolTip", context, nullptr);
    auto& p = *_p;
    p.pos = pos;
    // shared_from_this() needs a shared pointer that already owns the object, which is why this
    // work is done here and not in the constructor.
    p.label = Label::create(context, shared_from_this());
    p.label->setText(text);
    p.label->setTextRole(ColorRole::ToolTipText);
    p.label->setMarginRole(SizeRole::MarginSmall);
    // Joining the window comes last, so the label is complete by the time the popup is in the
    // window's tree.
    setParent(window);
}

ToolTip::ToolTip()
    : _p(new Private) {}

ToolTip::~ToolTip() {}

std::shared_ptr<ToolTip> ToolTip::create(const std::string& text, const math::Vector2i& pos,
                                         const std::shared_ptr<IWindow>& window,
                                         const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<ToolTip>(new ToolTip);
    out->_init(text, pos, window, context);
    return out;
}

void ToolTip::close() {
    setParent(nullptr);
}

// Tries four boxes around the point, clips each to the given area and gives the label the one with
// the largest visible part.
void ToolTip::setGeometry(const math::Box2<int>& value) {
    IPopup::setGeometry(value);
    const auto& p = *_p;
    const int x = p.pos.x;
    const int y = p.pos.y;
    const int o = p.offset;
    const math::Size2i& hint = p.label->getSizeHint();
    const int w = hint.w;
    const int h = hint.h;
    struct Candidate {
        math::Box2<int> box;
        math::Box2<int> clipped;
    };
    std::array<Candidate, 4> candidates;
    // The order is right below, left below, right above, left above. Boxes include their maximum,
    // hence the - 1: with x = 100, an offset of 10 and a width of 50, the right box spans 110 to
    // 159 and the left one 40 to 89.
    candidates[0].box =
        math::Box2<int>(math::Vector2i(x + o, y + o), math::Vector2i(x + o + w - 1, y + o + h - 1));
    candidates[1].box =
        math::Box2<int>(math::Vector2i(x - o - w, y + o), math::Vector2i(x - o - 1, y + o + h - 1));
    candidates[2].box =
        math::Box2<int>(math::Vector2i(x + o, y - o - h), math::Vector2i(x + o + w - 1, y - o - 1));
    candidates[3].box =
        math::Box2<int>(math::Vector2i(x - o - w, y - o - h), math::Vector2i(x - o - 1, y - o - 1));
    for (auto& candidate : candidates) {
        candidate.clipped = candidate.box.intersect(value);
    }
    // How much of a candidate the window shows; a candidate outside the window on an axis
    // shows nothing.
    const auto area = [](const math::Box2<int>& box) {
        const int bw = box.max.x - box.min.x + 1;
        const int bh = box.max.y - box.min.y + 1;
        return bw > 0 && bh > 0 ? static_cast<float>(bw * bh) : 0.F;
    };
    // A stable sort keeps the order above among equal areas, so the tip goes right and below the
    // point whenever it fits there completely.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&area](const Candidate& a, const Candidate& b) {
                         return area(a.clipped) > area(b.clipped);
                     });
    p.label->setGeometry(candidates.front().clipped);
}

void ToolTip::sizeHintEvent(const SizeHintEvent& event) {
    // The scale is remembered before the base class call, so that a change made by that call is
    // noticed below.
    const float displayScale = _displayScale;
    IPopup::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeChanged) && event.style) {
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
        p.offset = event.style->getSizeRole(SizeRole::Handle, _displayScale);
        p.shadow = event.style->getSizeRole(SizeRole::Shadow, _displayScale);
        // Cleared only when a style was there to read from; without one, the next size hint pass
        // tries again.
        p.sizeChanged = false;
    }
}

void ToolTip::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IPopup::drawEvent(drawRect, event);
    if (!event.render || !event.style) {
        return;
    }
    const auto& p = *_p;
    const math::Box2<int>& g = p.label->getGeometry();
    const int s = p.shadow;
    // The shadow box is wider than the label on the left, the right and the bottom but not at the
    // top, so the shadow seems to fall downwards. It is drawn first, so that the border and the
    // fill cover its inner part.
    event.render->drawColorMesh(shadow(math::Box2<int>(math::Vector2i(g.min.x - s, g.min.y),
                                                       math::Vector2i(g.max.x + s, g.max.y + s)),
                                       s, .2F, 8),
                                math::Vector2i(), image::Color4f(1.F, 1.F, 1.F, 1.F));
    event.render->drawMesh(border(g.grow(p.border), p.border, 0, 8), math::Vector2i(),
                           event.style->getColorRole(ColorRole::Border));
    event.render->drawRect(g, event.style->getColorRole(ColorRole::ToolTipWindow));
}

} // namespace ui
} // namespace vl
