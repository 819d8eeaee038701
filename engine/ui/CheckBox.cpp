#include "engine/ui/CheckBox.h"

#include "engine/ui/ButtonText.h"
#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

namespace vl {
namespace ui {

struct CheckBox::Private {
    int marginInside = 0;
    int spacing = 0;
    int border = 0;
    ButtonText text;
    int checkBox = 0;
};

void CheckBox::_init(const std::shared_ptr<system::Context>& context,
                     const std::shared_ptr<IWidget>& parent) {
    IButton::_init("vl::ui::CheckBox", context, parent);
    setAcceptsKeyFocus(true);
    setCheckable(true);
    _buttonRole = ColorRole::None;
}

CheckBox::CheckBox()
    : _p(new Private) {}

CheckBox::~CheckBox() {}

std::shared_ptr<CheckBox> CheckBox::create(const std::shared_ptr<system::Context>& context,
                                           const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<CheckBox>(new CheckBox);
    out->_init(context, parent);
    return out;
}

std::shared_ptr<CheckBox> CheckBox::create(const std::string& text,
                                           const std::shared_ptr<system::Context>& context,
                                           const std::shared_ptr<IWidget>& parent) {
    auto out = create(context, parent);
    out->setText(text);
    return out;
}

void CheckBox::setText(const std::string& value) {
    const bool changed = value != _text;
    IButton::setText(value);
    if (changed) {
        _p->text.textInit = true;
        _setSizeUpdate();
    }
}

void CheckBox::setFontRole(FontRole value) {
    const bool changed = value != _fontRole;
    IButton::setFontRole(value);
    if (changed) {
        _p->text.textInit = true;
        _setSizeUpdate();
    }
}

void CheckBox::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IButton::sizeHintEvent(event);
    auto& p = *_p;
    const bool scaleChanged = displayScale != _displayScale;
    if (p.text.needSizes(scaleChanged) && event.style) {
        p.marginInside = event.style->getSizeRole(SizeRole::MarginInside, _displayScale);
        p.spacing = event.style->getSizeRole(SizeRole::SpacingSmall, _displayScale);
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
    }
    const bool measure = scaleChanged || p.text.textInit || p.text.sizeInit;
    p.text.update(scaleChanged, _text, _fontRole, _displayScale, event);
    if (measure) {
        p.checkBox = static_cast<int>(p.text.fontMetrics.lineHeight * .8F);
    }
    _sizeHint =
        math::Size2i(p.checkBox + p.spacing + p.text.size.w + p.marginInside * 4 + p.border * 4,
                     p.text.fontMetrics.lineHeight + p.marginInside * 2 + p.border * 4);
}

void CheckBox::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IButton::clipEvent(clipRect, clipped);
    if (clipped) {
        _p->text.glyphs.clear();
    }
}

void CheckBox::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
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
    if (_isPressedInside()) {
        event.render->drawRect(g2, event.style->getColorRole(ColorRole::Pressed));
    } else if (_mouse.inside) {
        event.render->drawRect(g2, event.style->getColorRole(ColorRole::Hover));
    }

    const int k = p.checkBox;
    const int x0 = g2.min.x + p.marginInside;
    const int y0 = g2.min.y + p.marginInside;
    const int y1 = g2.max.y - p.marginInside;
    const int yc = y0 + (y1 - y0 + 1) / 2;
    const math::Box2<int> square(x0, yc - k / 2, k, k);
    event.render->drawMesh(border(square, b), math::Vector2i(),
                           event.style->getColorRole(ColorRole::Border));
    event.render->drawRect(square.grow(-b), event.style->getColorRole(_checked ? ColorRole::Checked
                                                                               : ColorRole::Base));
    if (!_text.empty()) {
        p.text.fetchGlyphs(_text, event);
        const image::Color4f color =
            event.style->getColorRole(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
        event.render->drawText(p.text.glyphs,
                               math::Vector2i(x0 + k + p.spacing + p.marginInside,
                                              yc - p.text.size.h / 2 + p.text.fontMetrics.ascender),
                               color);
    }
}

void CheckBox::keyPressEvent(KeyEvent& event) {
    buttonKeyPress(*this, event, [this] { _click(); });
}

void CheckBox::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

} // namespace ui
} // namespace vl
