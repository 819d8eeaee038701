#include "engine/ui/ListButton.h"

#include "engine/ui/ButtonText.h"
#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Image.h"

namespace vl {
namespace ui {

struct ListButton::Private {
    SizeRole labelMarginRole = SizeRole::MarginInside;
    int marginInside = 0;
    int labelMargin = 0;
    int spacing = 0;
    int border = 0;
    ButtonText text;
};

void ListButton::_init(const std::shared_ptr<system::Context>& context,
                       const std::shared_ptr<IWidget>& parent) {
    IButton::_init("vl::ui::ListButton", context, parent);
    setAcceptsKeyFocus(true);
    _buttonRole = ColorRole::None;
}

ListButton::ListButton()
    : _p(new Private) {}

ListButton::~ListButton() {}

std::shared_ptr<ListButton> ListButton::create(const std::shared_ptr<system::Context>& context,
                                               const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<ListButton>(new ListButton);
    out->_init(context, parent);
    return out;
}

std::shared_ptr<ListButton> ListButton::create(const std::string& text,
                                               const std::shared_ptr<system::Context>& context,
                                               const std::shared_ptr<IWidget>& parent) {
    auto out = create(context, parent);
    out->setText(text);
    return out;
}

void ListButton::setLabelMarginRole(SizeRole value) {
    if (value == _p->labelMarginRole) {
        return;
    }
    _p->labelMarginRole = value;
    _p->text.sizeInit = true;
    _setSizeUpdate();
}

void ListButton::setText(const std::string& value) {
    const bool changed = value != _text;
    IButton::setText(value);
    if (changed) {
        _p->text.textInit = true;
        _setSizeUpdate();
    }
}

void ListButton::setFontRole(FontRole value) {
    const bool changed = value != _fontRole;
    IButton::setFontRole(value);
    if (changed) {
        _p->text.textInit = true;
        _setSizeUpdate();
    }
}

void ListButton::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IButton::sizeHintEvent(event);
    auto& p = *_p;
    const bool scaleChanged = displayScale != _displayScale;
    if (p.text.needSizes(scaleChanged) && event.style) {
        p.marginInside = event.style->getSizeRole(SizeRole::MarginInside, _displayScale);
        p.labelMargin = event.style->getSizeRole(p.labelMarginRole, _displayScale);
        p.spacing = event.style->getSizeRole(SizeRole::SpacingSmall, _displayScale);
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
    }
    p.text.update(scaleChanged, _text, _fontRole, _displayScale, event);

    bool haveIcon = false;
    math::Size2i icon;
    for (const auto& image : {_iconImage, _checkedIconImage}) {
        if (image) {
            haveIcon = true;
            icon.w = std::max(icon.w, image->getWidth());
            icon.h = std::max(icon.h, image->getHeight());
        }
    }
    int w = 0;
    int h = 0;
    if (!_text.empty()) {
        w = p.text.size.w + p.labelMargin * 2;
        h = p.text.fontMetrics.lineHeight + p.marginInside * 2;
        if (haveIcon) {
            w += p.spacing;
        }
    }
    w += icon.w;
    h = std::max(h, icon.h);
    _sizeHint = math::Size2i(w + p.border * 4, h + p.border * 4);
}

void ListButton::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IButton::clipEvent(clipRect, clipped);
    if (clipped) {
        _p->text.glyphs.clear();
    }
}

void ListButton::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IButton::drawEvent(drawRect, event);
    auto& p = *_p;
    if (!event.render || !event.style) {
        return;
    }
    const math::Box2<int>& g = _geometry;
    const int b = p.border;
    const ColorRole fill = _checked ? _checkedRole : _buttonRole;
    if (fill != ColorRole::None) {
        event.render->drawRect(g, event.style->getColorRole(fill));
    }
    if (_isPressedInside()) {
        event.render->drawRect(g, event.style->getColorRole(ColorRole::Pressed));
    } else if (_mouse.inside) {
        event.render->drawRect(g, event.style->getColorRole(ColorRole::Hover));
    }
    if (hasKeyFocus()) {
        event.render->drawMesh(border(g, b * 2), math::Vector2i(),
                               event.style->getColorRole(ColorRole::KeyFocus));
    }

    const math::Box2<int> g2 = g.grow(-b * 2);
    int x = g2.min.x;
    const int c = (g2.max.y - g2.min.y + 1) / 2;
    const image::Color4f color =
        event.style->getColorRole(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
    const auto& image = _checked && _checkedIconImage ? _checkedIconImage : _iconImage;
    if (image) {
        const int iw = image->getWidth();
        const int ih = image->getHeight();
        event.render->drawImage(image, math::Box2<int>(x, g2.min.y + c - ih / 2, iw, ih), color,
                                timeline::ImageOptions());
        x += iw + p.spacing;
    }
    if (!_text.empty()) {
        p.text.fetchGlyphs(_text, event);
        event.render->drawText(p.text.glyphs,
                               math::Vector2i(x + p.labelMargin, g2.min.y + c - p.text.size.h / 2 +
                                                                     p.text.fontMetrics.ascender),
                               color);
    }
}

void ListButton::keyPressEvent(KeyEvent& event) {
    buttonKeyPress(*this, event, [this] {
        takeKeyFocus();
        if (_pressedCallback) {
            _pressedCallback();
        }
        _click();
    });
}

void ListButton::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

} // namespace ui
} // namespace vl
