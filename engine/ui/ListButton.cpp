/*
 * Sizes and draws a flat row button on top of IButton and turns key presses into clicks.
 * sizeHintEvent caches the label margin in pixels and builds the size hint from it, the text
 * metrics and the icons; drawEvent places icon and text with the same cached numbers, so a size
 * pass has to run before a draw.
 */
#include "engine/ui/ListButton.h"

#include "engine/ui/ButtonText.h"
#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Image.h"

namespace vl {
namespace ui {

struct ListButton::Private {
    SizeRole labelMarginRole = SizeRole::MarginInside;
    int labelMargin = 0;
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
    // The pixel margin is cached, so a new role shows only once sizeHintEvent has read the style
    // again.
    _buttonText().sizeInit = true;
    _setSizeUpdate();
}

void ListButton::sizeHintEvent(const SizeHintEvent& event) {
    IButton::sizeHintEvent(event);
    auto& p = *_p;
    const ButtonText& t = _sizeHintText(event);
    if (t.pass.sizes) {
        p.labelMargin = event.style->getSizeRole(p.labelMarginRole, _displayScale);
    }

    bool haveIcon = false;
    // Both icons count, whichever is showing, so checking the button never changes its size: 16x16
    // and 20x12 reserve 20x16.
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
    // Without text the margins and the spacing drop out. With text 50 wide, margin 4, spacing 3
    // and an icon 16 wide, the width is 50 + 8 + 3 + 16 = 77 before borders.
    if (!_text.empty()) {
        w = t.size.w + p.labelMargin * 2;
        h = t.fontMetrics.lineHeight + t.marginInside * 2;
        if (haveIcon) {
            w += t.spacing;
        }
    }
    w += icon.w;
    h = std::max(h, icon.h);
    // Two borders on each side, matching the grow by -2 borders in drawEvent.
    _sizeHint = math::Size2i(w + t.border * 4, h + t.border * 4);
}

void ListButton::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IButton::drawEvent(drawRect, event);
    if (!event.render || !event.style) {
        return;
    }
    const ButtonText& t = _buttonText();
    const math::Box2<int>& g = _geometry;
    _drawFace(g, event, true);
    _drawKeyFocus(g, event);

    const math::Box2<int> g2 = g.grow(-t.border * 2);
    int x = g2.min.x;
    const int y = g2.min.y + (g2.max.y - g2.min.y + 1) / 2;
    const image::Color4f color = _getTextColor(event);
    const auto& image = _checked && _checkedIconImage ? _checkedIconImage : _iconImage;
    // With no icon to draw, x stays put and the text starts at the label margin.
    if (image) {
        x += _drawIcon(image, x, y, color, event) + t.spacing;
    }
    _drawText(x + _p->labelMargin, y, color, event);
}

void ListButton::keyPressEvent(KeyEvent& event) {
    buttonKeyPress(*this, event, [this] {
        // Focus is requested first, then the pressed callback runs, then the click.
        takeKeyFocus();
        if (_pressedCallback) {
            _pressedCallback();
        }
        _click();
    });
}

} // namespace ui
} // namespace vl
