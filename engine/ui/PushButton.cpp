/*
 * Sizes and draws a framed button on top of IButton. sizeHintEvent caches the outer margin and
 * computes the size hint; drawEvent then paints frame, face, pressed or hover overlay, icon and
 * text in that order, each over the last. Drawing relies on the cached margin and the shared text
 * metrics, so sizing comes first.
 */
#include "engine/ui/PushButton.h"

#include "engine/ui/ButtonText.h"
#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Image.h"

namespace vl {
namespace ui {

struct PushButton::Private {
    int margin = 0;
};

void PushButton::_init(const std::shared_ptr<system::Context>& context,
                       const std::shared_ptr<IWidget>& parent) {
    IButton::_init("vl::ui::PushButton", context, parent);
    setAcceptsKeyFocus(true);
}

PushButton::PushButton()
    : _p(new Private) {}

PushButton::~PushButton() {}

std::shared_ptr<PushButton> PushButton::create(const std::shared_ptr<system::Context>& context,
                                               const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<PushButton>(new PushButton);
    out->_init(context, parent);
    return out;
}

std::shared_ptr<PushButton> PushButton::create(const std::string& text,
                                               const std::shared_ptr<system::Context>& context,
                                               const std::shared_ptr<IWidget>& parent) {
    auto out = create(context, parent);
    out->setText(text);
    return out;
}

void PushButton::sizeHintEvent(const SizeHintEvent& event) {
    IButton::sizeHintEvent(event);
    auto& p = *_p;
    const ButtonText& t = _sizeHintText(event);
    // The style is read only when the pass asks for sizes; otherwise the cached margin still
    // holds.
    if (t.pass.sizes) {
        p.margin = event.style->getSizeRole(SizeRole::Margin, _displayScale);
    }
    const math::Size2i size = _getTextIconSize(false);
    // For content of 60x16, margin 6, inside margin 2 and border 1 the hint is 60 + 12 + 4 = 76 by
    // 16 + 4 + 4 = 24.
    _sizeHint = math::Size2i(size.w + p.margin * 2 + t.border * 4,
                             size.h + t.marginInside * 2 + t.border * 4);
}

void PushButton::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IButton::drawEvent(drawRect, event);
    if (!event.render || !event.style) {
        return;
    }
    const ButtonText& t = _buttonText();
    const math::Box2<int>& g = _geometry;
    const int b = t.border;
    if (hasKeyFocus()) {
        _drawKeyFocus(g, event);
    } else {
        // The outline is set in by one border, leaving the outer ring free for the wider focus
        // frame. The face starts two borders in either way, so gaining focus moves nothing.
        event.render->drawMesh(border(g.grow(-b), b), math::Vector2i(),
                               event.style->getColorRole(ColorRole::Border));
    }

    // The face is drawn as a mesh, unlike the flat buttons' rectangles.
    const math::Box2<int> g2 = g.grow(-b * 2);
    const auto mesh = rect(g2);
    const ColorRole fill = _checked ? _checkedRole : _buttonRole;
    // A role of None leaves the face unfilled, but the overlays below are still drawn.
    if (fill != ColorRole::None) {
        event.render->drawMesh(mesh, math::Vector2i(), event.style->getColorRole(fill));
    }
    // Pressed is tested first, because a press inside the button would usually count as hovering
    // too.
    if (_isPressedInside()) {
        event.render->drawMesh(mesh, math::Vector2i(),
                               event.style->getColorRole(ColorRole::Pressed));
    } else if (_mouse.inside) {
        event.render->drawMesh(mesh, math::Vector2i(), event.style->getColorRole(ColorRole::Hover));
    }

    int x = g2.min.x + _p->margin;
    const int y0 = g2.min.y + t.marginInside;
    const int y1 = g2.max.y - t.marginInside;
    // The vertical middle, rounded up: with g2 from 2 to 22 and an inside margin of 2, y0 is 4, y1
    // is 20 and y is 4 + 17 / 2 = 12.
    const int y = y0 + (y1 - y0 + 1) / 2;
    const image::Color4f color = _getTextColor(event);
    if (_iconImage) {
        x += _drawIcon(_iconImage, x, y, color, event) + t.spacing;
    }
    _drawText(x + t.marginInside, y, color, event);
}

} // namespace ui
} // namespace vl
