#include "engine/ui/ToolButton.h"

#include "engine/ui/ButtonText.h"
#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Image.h"

namespace vl {
namespace ui {

struct ToolButton::Private {
    int marginInside = 0;
    int spacing = 0;
    int border = 0;
    ButtonText text;
};

void ToolButton::_init(const std::shared_ptr<system::Context>& context,
                       const std::shared_ptr<IWidget>& parent) {
    IButton::_init("vl::ui::ToolButton", context, parent);
    setAcceptsKeyFocus(true);
    _buttonRole = ColorRole::None;
}

ToolButton::ToolButton()
    : _p(new Private) {}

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

void ToolButton::setText(const std::string& value) {
    const bool changed = value != _text;
    IButton::setText(value);
    if (changed) {
        _p->text.textInit = true;
        _setSizeUpdate();
    }
}

void ToolButton::setFontRole(FontRole value) {
    const bool changed = value != _fontRole;
    IButton::setFontRole(value);
    if (changed) {
        _p->text.textInit = true;
        _setSizeUpdate();
    }
}

void ToolButton::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IButton::sizeHintEvent(event);
    auto& p = *_p;
    const bool scaleChanged = displayScale != _displayScale;
    if (p.text.needSizes(scaleChanged) && event.style) {
        p.marginInside = event.style->getSizeRole(SizeRole::MarginInside, _displayScale);
        p.spacing = event.style->getSizeRole(SizeRole::SpacingSmall, _displayScale);
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
    }
    p.text.update(scaleChanged, _text, _fontRole, _displayScale, event);

    int w = 0;
    int h = 0;
    if (!_text.empty()) {
        w = p.text.size.w + p.marginInside * 2;
        h = p.text.fontMetrics.lineHeight;
        if (_icon.empty()) {
            w = std::max(w, h);
        }
    }
    if (_iconImage) {
        w += _iconImage->getWidth();
        if (!_text.empty()) {
            w += p.spacing;
        }
        h = std::max(h, _iconImage->getHeight());
    }
    _sizeHint =
        math::Size2i(w + p.marginInside * 2 + p.border * 4, h + p.marginInside * 2 + p.border * 4);
}

void ToolButton::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IButton::clipEvent(clipRect, clipped);
    if (clipped) {
        _p->text.glyphs.clear();
    }
}

void ToolButton::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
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
    }
    const math::Box2<int> g2 = g.grow(-b * 2);
    const ColorRole fill = _checked ? _checkedRole : _buttonRole;
    if (fill != ColorRole::None) {
        event.render->drawRect(g2, event.style->getColorRole(fill));
    }
    if (_isPressedInside()) {
        event.render->drawRect(g2, event.style->getColorRole(ColorRole::Pressed));
    } else if (_mouse.inside) {
        event.render->drawRect(g2, event.style->getColorRole(ColorRole::Hover));
    }

    int x = g2.min.x + p.marginInside;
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
        x += p.spacing + iw;
    }
    if (!_text.empty()) {
        p.text.fetchGlyphs(_text, event);
        int tx = x + p.marginInside;
        if (_icon.empty()) {
            const int x0 = g2.min.x + p.marginInside;
            const int x1 = g2.max.x - p.marginInside;
            tx = x0 + (x1 - x0 + 1) / 2 - p.text.size.w / 2;
        }
        event.render->drawText(
            p.text.glyphs,
            math::Vector2i(tx, y0 + c - p.text.size.h / 2 + p.text.fontMetrics.ascender), color);
    }
}

void ToolButton::keyPressEvent(KeyEvent& event) {
    buttonKeyPress(*this, event, [this] { _click(); });
}

void ToolButton::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

} // namespace ui
} // namespace vl
