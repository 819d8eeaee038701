/*
 * Shows a panel over a window: open() makes the dialog a child of the window, and close() detaches
 * it and reports through the callback. The size pass caches margin, border and shadow from the
 * style. setGeometry() then centres the first child inside the margin, and drawEvent() paints the
 * panel around the geometry that child received. Until a size pass with a style has run, those
 * three sizes are zero.
 */
#include "engine/ui/IDialog.h"

#include "engine/ui/DrawUtil.h"
#include "engine/ui/IWindow.h"

#include "engine/timeline/IRender.h"

namespace vl {
namespace ui {

struct IDialog::Private {
    bool open = false;
    std::function<void()> closeCallback;
    bool sizeInit = true;
    int margin = 0;
    int border = 0;
    int shadow = 0;
};

void IDialog::_init(const std::string& objectName, const std::shared_ptr<system::Context>& context,
                    const std::shared_ptr<IWidget>& parent) {
    IPopup::_init(objectName, context, parent);
}

IDialog::IDialog()
    : _p(new Private) {}

IDialog::~IDialog() {}

void IDialog::open(const std::shared_ptr<IWindow>& window) {
    _p->open = true;
    setParent(window);
    // Needs the parent set first: takeKeyFocus() finds the window by climbing the parents, and a
    // detached dialog has none.
    takeKeyFocus();
}

bool IDialog::isOpen() const {
    return _p->open;
}

void IDialog::close() {
    // Whoever closes the dialog may hold its last reference in the close callback.
    auto self = shared_from_this();
    _p->open = false;
    setParent(nullptr);
    if (_p->closeCallback) {
        // Runs a copy, so the callback may call setCloseCallback() without destroying the function
        // that is executing.
        auto callback = _p->closeCallback;
        callback();
    }
}

void IDialog::setCloseCallback(const std::function<void()>& value) {
    _p->closeCallback = value;
}

void IDialog::setGeometry(const math::Box2<int>& value) {
    IPopup::setGeometry(value);
    if (_children.empty()) {
        return;
    }
    const auto& child = _children.front();
    const int m = _p->margin;
    // Box corners are inclusive, hence the + 1: a window from 0 to 99 with a margin of 10 leaves W
    // = 80. A child hinting 31 wide then starts at 0 + 10 + 40 - 15 = 35 and ends at 65.
    const int W = (value.max.x - m) - (value.min.x + m) + 1;
    const int H = (value.max.y - m) - (value.min.y + m) + 1;
    const math::Size2i& hint = child->getSizeHint();
    const int w = Stretch::Expanding == child->getHStretch() ? W : std::min(hint.w, W);
    const int h = Stretch::Expanding == child->getVStretch() ? H : std::min(hint.h, H);
    const int x = value.min.x + m + W / 2 - w / 2;
    const int y = value.min.y + m + H / 2 - h / 2;
    child->setGeometry(math::Box2<int>(math::Vector2i(x, y), math::Vector2i(x + w - 1, y + h - 1)));
}

void IDialog::sizeHintEvent(const SizeHintEvent& event) {
    // The base call overwrites _displayScale, so the old value is saved to notice a change of
    // scale.
    const float displayScale = _displayScale;
    IPopup::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeInit) && event.style) {
        p.margin = event.style->getSizeRole(SizeRole::MarginDialog, _displayScale);
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
        p.shadow = event.style->getSizeRole(SizeRole::Shadow, _displayScale);
    }
    p.sizeInit = false;
}

void IDialog::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IPopup::drawEvent(drawRect, event);
    if (_children.empty() || !event.render || !event.style) {
        return;
    }
    const math::Box2<int>& g = _children.front()->getGeometry();
    const int s = _p->shadow;
    const int b = _p->border;
    // Painted back to front: shadow, border, then fill. The shadow box widens by s at the left,
    // right and bottom, not at the top.
    event.render->drawColorMesh(shadow(math::Box2<int>(math::Vector2i(g.min.x - s, g.min.y),
                                                       math::Vector2i(g.max.x + s, g.max.y + s)),
                                       s, .2F, 8),
                                math::Vector2i(), image::Color4f(1.F, 1.F, 1.F, 1.F));
    event.render->drawMesh(border(g.grow(b), b, 0, 8), math::Vector2i(),
                           event.style->getColorRole(ColorRole::Border));
    event.render->drawRect(g, event.style->getColorRole(ColorRole::Window));
}

} // namespace ui
} // namespace vl
