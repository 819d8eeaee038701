/*
 * Measures and paints a button whose content is an icon, a text or both. The size hint and the
 * drawing must reserve the same space: two border widths on each side for the key focus outline,
 * then the inner margin. A change to one of the two methods needs the matching change in the
 * other.
 */
#include "engine/ui/ToolButton.h"

#include "engine/ui/ButtonText.h"

#include "engine/core/Image.h"

namespace vl {
namespace ui {

void ToolButton::_init(const std::shared_ptr<system::Context>& context,
                       const std::shared_ptr<IWidget>& parent) {
    IButton::_init("vl::ui::ToolButton", context, parent);
    setAcceptsKeyFocus(true);
    _buttonRole = ColorRole::None;
}

ToolButton::ToolButton() {}

ToolButton::~ToolButton() {}

std::shared_ptr<ToolButton> ToolButton::create(const std::shared_ptr<system::Context>& context,
                                               const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<ToolButton>(new ToolButton);
    out->_init(context, parent);
    return out;
}

std::shared_ptr<ToolButton> ToolButton::create(const std::string& text,
                                               const std::shared_ptr<system::Context>& context,
                                               const std::shared_ptr<IWidget>& parent) {
    auto out = create(context, parent);
    out->setText(text);
    return out;
}

void ToolButton::sizeHintEvent(const SizeHintEvent& event) {
    IButton::sizeHintEvent(event);
    const ButtonText& t = _sizeHintText(event);
    const math::Size2i size = _getTextIconSize(true);
    // Two borders and one margin on each side make four borders and two margins per axis: with a
    // border of 1 and a margin of 3, the content grows by 10.
    _sizeHint = math::Size2i(size.w + t.marginInside * 2 + t.border * 4,
                             size.h + t.marginInside * 2 + t.border * 4);
}

void ToolButton::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IButton::drawEvent(drawRect, event);
    if (!event.render || !event.style) {
        return;
    }
    const ButtonText& t = _buttonText();
    const math::Box2<int>& g = _geometry;
    _drawKeyFocus(g, event);
    const math::Box2<int> g2 = g.grow(-t.border * 2);
    _drawFace(g2, event, true);

    int x = g2.min.x + t.marginInside;
    const int y0 = g2.min.y + t.marginInside;
    const int y1 = g2.max.y - t.marginInside;
    const int y = y0 + (y1 - y0 + 1) / 2;
    const image::Color4f color = _getTextColor(event);
    if (_iconImage) {
        x += t.spacing + _drawIcon(_iconImage, x, y, color, event);
    }
    int tx = x + t.marginInside;
    // The test is on the icon name, not the image, so a text whose named icon has no image yet
    // stays at the left instead of being centred.
    if (_icon.empty()) {
        const int x0 = g2.min.x + t.marginInside;
        const int x1 = g2.max.x - t.marginInside;
        // With x0 = 10, x1 = 109 and a text 40 wide, the text starts at 10 + 50 - 20 = 40.
        tx = x0 + (x1 - x0 + 1) / 2 - t.size.w / 2;
    }
    _drawText(tx, y, color, event);
}

} // namespace ui
} // namespace vl
