#include "engine/ui/PushButton.h"

#include "engine/ui/ButtonText.h"
#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Image.h"

namespace vl {
namespace ui {

struct PushButton::Private {
    int margin = 0;
    int marginInside = 0;
    int spacing = 0;
    int border = 0;
    ButtonText text;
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

void PushButton::setText(const std::string& value) {
    const bool changed = value != _text;
    IButton::setText(value);
    if (changed) {
        _p->text.textInit = true;
        _setSizeUpdate();
    }
}

void PushButton::setFontRole(FontRole value) {
    const bool changed = value != _fontRole;
    IButton::setFontRole(value);
    if (changed) {
        _p->text.textInit = true;
        _setSizeUpdate();
    }
}

void PushButton::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IButton::sizeHintEvent(event);
    auto& p = *_p;
    const bool scaleChanged = displayScale != _displayScale;
    if (p.text.needSizes(scaleChanged) && event.style) {
        p.margin = event.style->getSizeRole(SizeRole::Margin, _displayScale);
        p.marginInside = event.style->getSizeRole(SizeRole::MarginInside, _displayScale);
        p.spacing = event.style->getSizeRole(SizeRole::SpacingSmall, _displayScale);
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
    }
    p.text.update(scaleChanged, _text, _fontRole, _displayScale, event);

    int w = 0;
    int h = 0;
    if (!_text.empty()) {
        w += p.text.size.w + p.marginInside * 2;
        h = p.text.fontMetrics.lineHeight;
    }
    if (_iconImage) {
        w += _iconImage->getWidth();
        if (!_text.empty()) {
            w += p.spacing;
        }
        h = std::max(h, _iconImage->getHeight());
    }
    _sizeHint =
        math::Size2i(w + p.margin * 2 + p.border * 4, h + p.marginInside * 2 + p.border * 4);
}

void PushButton::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IButton::clipEvent(clipRect, clipped);
    if (clipped) {
        _p->text.glyphs.clear();
    }
}

void PushButton::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IButton::drawEvent(drawRect, event);
    auto& p = *_p;
    if (!event.render || !event.style) {
        return;
    }
    const math::Box2<int>& g = _geometry;
    const int b = p.border;
    if (hasKeyFocus()) {
        event.render->drawMesh(border(g, b * 2), math::Vector2i(),
                               event.style->getColorRole(ColorRole::KeyFocus));
    } else {
        event.render->drawMesh(border(g.grow(-b), b), math::Vector2i(),
                               event.style->getColorRole(ColorRole::Border));
    }

    const math::Box2<int> g2 = g.grow(-b * 2);
    const auto mesh = rect(g2);
    const ColorRole fill = _checked ? _checkedRole : _buttonRole;
    if (fill != ColorRole::None) {
        event.render->drawMesh(mesh, math::Vector2i(), event.style->getColorRole(fill));
    }
    if (_isPressedInside()) {
        event.render->drawMesh(mesh, math::Vector2i(),
                               event.style->getColorRole(ColorRole::Pressed));
    } else if (_mouse.inside) {
        event.render->drawMesh(mesh, math::Vector2i(), event.style->getColorRole(ColorRole::Hover));
    }

    int x = g2.min.x + p.margin;
    const int y0 = g2.min.y + p.marginInside;
    const int y1 = g2.max.y - p.marginInside;
    const int c = (y1 - y0 + 1) / 2;
    const image::Color4f color =
        event.style->getColorRole(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
    if (_iconImage) {
        const int iw = _iconImage->getWidth();
        const int ih = _iconImage->getHeight();
        event.render->drawImage(_iconImage, math::Box2<int>(x, y0 + c - ih / 2, iw, ih), color,
                                timeline::ImageOptions());
        x += iw + p.spacing;
    }
    if (!_text.empty()) {
        p.text.fetchGlyphs(_text, event);
        event.render->drawText(p.text.glyphs,
                               math::Vector2i(x + p.marginInside, y0 + c - p.text.size.h / 2 +
                                                                      p.text.fontMetrics.ascender),
                               color);
    }
}

void PushButton::keyPressEvent(KeyEvent& event) {
    buttonKeyPress(*this, event, [this] { _click(); });
}

void PushButton::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

} // namespace ui
} // namespace vl
