#include "engine/ui/IButton.h"

#include "engine/ui/ButtonText.h"
#include "engine/ui/DrawUtil.h"
#include "engine/ui/IconLibrary.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Context.h"
#include "engine/core/Image.h"

#include <chrono>
#include <future>

namespace vl {
namespace ui {

struct IButton::Private {
    bool checkable = false;
    float iconScale = 1.F;
    bool iconInit = false;
    std::future<std::shared_ptr<image::Image>> iconFuture;
    bool checkedIconInit = false;
    std::future<std::shared_ptr<image::Image>> checkedIconFuture;
    bool repeatClick = false;
    bool repeatClickInit = false;
    system::Context::Clock::time_point repeatClickTimer;
    bool scaleChanged = false;
    ButtonText text;
};

void IButton::_init(const std::string& objectName, const std::shared_ptr<system::Context>& context,
                    const std::shared_ptr<IWidget>& parent) {
    IWidget::_init(objectName, context, parent);
    _setMouseHover(true);
    _setMousePress(true, -1, -1);
}

IButton::IButton()
    : _p(new Private) {}

IButton::~IButton() {}

void IButton::setText(const std::string& value) {
    if (value == _text) {
        return;
    }
    _text = value;
    _p->text.textInit = true;
    _setSizeUpdate();
}

void IButton::setFontRole(FontRole value) {
    if (value == _fontRole) {
        return;
    }
    _fontRole = value;
    _p->text.textInit = true;
    _setSizeUpdate();
}

bool IButton::isCheckable() const {
    return _p->checkable;
}

void IButton::setCheckable(bool value) {
    if (value == _p->checkable) {
        return;
    }
    _p->checkable = value;
    if (!_p->checkable && _checked) {
        _checked = false;
        _setDrawUpdate();
    }
}

void IButton::setChecked(bool value) {
    if (value == _checked) {
        return;
    }
    _checked = value;
    _setDrawUpdate();
}

void IButton::setIcon(const std::string& icon) {
    _icon = icon;
    _iconImage.reset();
    _p->iconInit = true;
}

void IButton::setCheckedIcon(const std::string& icon) {
    _checkedIcon = icon;
    _checkedIconImage.reset();
    _p->checkedIconInit = true;
}

void IButton::setButtonRole(ColorRole value) {
    if (value == _buttonRole) {
        return;
    }
    _buttonRole = value;
    _setDrawUpdate();
}

void IButton::setCheckedRole(ColorRole value) {
    if (value == _checkedRole) {
        return;
    }
    _checkedRole = value;
    _setDrawUpdate();
}

void IButton::setRepeatClick(bool value) {
    _p->repeatClick = value;
}

void IButton::setHoveredCallback(const std::function<void(bool)>& value) {
    _hoveredCallback = value;
}

void IButton::setPressedCallback(const std::function<void()>& value) {
    _pressedCallback = value;
}

void IButton::setClickedCallback(const std::function<void()>& value) {
    _clickedCallback = value;
}

void IButton::setCheckedCallback(const std::function<void(bool)>& value) {
    _checkedCallback = value;
}

namespace {

//! Takes the image of a request that is ready, without waiting; a request that failed gives
//! no image.
bool collectIcon(std::future<std::shared_ptr<image::Image>>& future,
                 std::shared_ptr<image::Image>& image) {
    if (!future.valid() || future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    try {
        image = future.get();
    } catch (const std::exception&) {
        image.reset();
    }
    future = std::future<std::shared_ptr<image::Image>>();
    return true;
}

} // namespace

void IButton::tickEvent(bool parentsVisible, bool parentsEnabled, const TickEvent& event) {
    IWidget::tickEvent(parentsVisible, parentsEnabled, event);
    auto& p = *_p;
    if (collectIcon(p.iconFuture, _iconImage)) {
        _setSizeUpdate();
    }
    if (collectIcon(p.checkedIconFuture, _checkedIconImage)) {
        _setSizeUpdate();
    }
    if (_mouse.press && p.repeatClick) {
        const float interval = p.repeatClickInit ? .4F : .02F;
        const auto now = system::Context::now();
        const std::chrono::duration<float> elapsed = now - p.repeatClickTimer;
        if (elapsed.count() > interval) {
            _click();
            p.repeatClickInit = false;
            p.repeatClickTimer = now;
        }
    }
}

void IButton::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    p.scaleChanged = displayScale != _displayScale;
    if (_displayScale != p.iconScale) {
        p.iconScale = _displayScale;
        p.iconInit = true;
        p.iconFuture = std::future<std::shared_ptr<image::Image>>();
        _iconImage.reset();
        p.checkedIconInit = true;
        p.checkedIconFuture = std::future<std::shared_ptr<image::Image>>();
        _checkedIconImage.reset();
    }
    if (!_icon.empty() && p.iconInit && event.iconLibrary) {
        p.iconInit = false;
        p.iconFuture = event.iconLibrary->request(_icon, event.displayScale);
    }
    if (!_checkedIcon.empty() && p.checkedIconInit && event.iconLibrary) {
        p.checkedIconInit = false;
        p.checkedIconFuture = event.iconLibrary->request(_checkedIcon, event.displayScale);
    }
}

void IButton::mouseEnterEvent() {
    IWidget::mouseEnterEvent();
    _setDrawUpdate();
    if (_hoveredCallback) {
        _hoveredCallback(true);
    }
}

void IButton::mouseLeaveEvent() {
    IWidget::mouseLeaveEvent();
    _setDrawUpdate();
    if (_hoveredCallback) {
        _hoveredCallback(false);
    }
}

void IButton::mousePressEvent(MouseClickEvent& event) {
    IWidget::mousePressEvent(event);
    if (acceptsKeyFocus()) {
        takeKeyFocus();
    }
    _setDrawUpdate();
    if (_pressedCallback) {
        _pressedCallback();
    }
    if (_p->repeatClick) {
        _p->repeatClickInit = true;
        _p->repeatClickTimer = system::Context::now();
    }
}

void IButton::mouseReleaseEvent(MouseClickEvent& event) {
    IWidget::mouseReleaseEvent(event);
    _setDrawUpdate();
    if (_geometry.contains(_mouse.pos)) {
        _click();
    }
}

void IButton::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IWidget::clipEvent(clipRect, clipped);
    if (clipped) {
        _p->text.glyphs.clear();
    }
}

void IButton::keyPressEvent(KeyEvent& event) {
    buttonKeyPress(*this, event, [this] { _click(); });
}

void IButton::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

void IButton::_releaseMouse() {
    const bool inside = _mouse.inside;
    IWidget::_releaseMouse();
    if (inside && _hoveredCallback) {
        _hoveredCallback(false);
    }
}

void IButton::_click() {
    if (_clickedCallback) {
        _clickedCallback();
    }
    if (_p->checkable) {
        _checked = !_checked;
        _setDrawUpdate();
        if (_checkedCallback) {
            _checkedCallback(_checked);
        }
    }
}

bool IButton::_isPressedInside() const {
    return _mouse.press && _geometry.contains(_mouse.pos);
}

ButtonText& IButton::_sizeHintText(const SizeHintEvent& event) {
    auto& p = *_p;
    p.text.update(p.scaleChanged, _text, _fontRole, _displayScale, event);
    return p.text;
}

ButtonText& IButton::_buttonText() const {
    return _p->text;
}

math::Size2i IButton::_getTextIconSize(bool squareText) const {
    const ButtonText& t = _p->text;
    int w = 0;
    int h = 0;
    if (!_text.empty()) {
        w = t.size.w + t.marginInside * 2;
        h = t.fontMetrics.lineHeight;
        if (squareText && _icon.empty()) {
            w = std::max(w, h);
        }
    }
    if (_iconImage) {
        w += _iconImage->getWidth();
        if (!_text.empty()) {
            w += t.spacing;
        }
        h = std::max(h, _iconImage->getHeight());
    }
    return math::Size2i(w, h);
}

image::Color4f IButton::_getTextColor(const DrawEvent& event) const {
    return event.style->getColorRole(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
}

void IButton::_drawKeyFocus(const math::Box2<int>& g, const DrawEvent& event) const {
    if (hasKeyFocus()) {
        event.render->drawMesh(border(g, _p->text.border * 2), math::Vector2i(),
                               event.style->getColorRole(ColorRole::KeyFocus));
    }
}

void IButton::_drawFace(const math::Box2<int>& g, const DrawEvent& event, bool fill) const {
    const ColorRole role = _checked ? _checkedRole : _buttonRole;
    if (fill && role != ColorRole::None) {
        event.render->drawRect(g, event.style->getColorRole(role));
    }
    if (_isPressedInside()) {
        event.render->drawRect(g, event.style->getColorRole(ColorRole::Pressed));
    } else if (_mouse.inside) {
        event.render->drawRect(g, event.style->getColorRole(ColorRole::Hover));
    }
}

int IButton::_drawIcon(const std::shared_ptr<image::Image>& image, int x, int y,
                       const image::Color4f& color, const DrawEvent& event) const {
    const int iw = image->getWidth();
    const int ih = image->getHeight();
    event.render->drawImage(image, math::Box2<int>(x, y - ih / 2, iw, ih), color,
                            timeline::ImageOptions());
    return iw;
}

void IButton::_drawText(int x, int y, const image::Color4f& color, const DrawEvent& event) const {
    if (_text.empty()) {
        return;
    }
    ButtonText& t = _p->text;
    t.fetchGlyphs(_text, event);
    event.render->drawText(t.glyphs, math::Vector2i(x, y - t.size.h / 2 + t.fontMetrics.ascender),
                           color);
}

bool buttonKeyPress(IWidget& widget, KeyEvent& event, const std::function<void()>& enter) {
    if (event.modifiers != 0) {
        return false;
    }
    switch (event.key) {
        case Key::Enter:
            event.accept = true;
            enter();
            return true;
        case Key::Escape:
            if (widget.hasKeyFocus()) {
                event.accept = true;
                widget.releaseKeyFocus();
                return true;
            }
            return false;
        default:
            return false;
    }
}

} // namespace ui
} // namespace vl
