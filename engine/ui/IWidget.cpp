/*
 * Keeps the widget tree and the state a widget shares with its window: visibility, enabling,
 * geometry, key focus and mouse. Parents own their children through _children while a child refers
 * to its parent weakly, so the tree has no ownership cycle. Setters that affect layout or look
 * return early on an equal value and otherwise request a size or draw update, which
 * sizeHintEvent() and the draw events clear. Derived handlers need to call the base version
 * wherever it maintains this state.
 */
#include "engine/ui/IWidget.h"

#include "engine/ui/IWindow.h"

#include "engine/timeline/IRender.h"

#include <algorithm>

namespace vl {
namespace ui {

ChildEvent::ChildEvent(const std::shared_ptr<IWidget>& child)
    : child(child) {}

void IWidget::_init(const std::string& objectName, const std::shared_ptr<system::Context>& context,
                    const std::shared_ptr<IWidget>& parent) {
    _objectName = objectName;
    _context = context;
    _parent = parent;
    if (parent) {
        // Throws unless a shared_ptr already owns the widget, so a parent can be passed only after
        // construction has finished.
        auto self = shared_from_this();
        parent->_children.push_back(self);
        parent->childAddedEvent(ChildEvent(self));
    }
}

IWidget::IWidget() {}

IWidget::~IWidget() {}

void IWidget::setObjectName(const std::string& value) {
    _objectName = value;
}

void IWidget::setParent(const std::shared_ptr<IWidget>& value) {
    // The old parent's reference goes away below: keep the widget alive until the move is
    // done, whoever called.
    const auto self = weak_from_this().lock();
    if (auto parent = _parent.lock()) {
        const auto i =
            std::find_if(parent->_children.begin(), parent->_children.end(),
                         [this](const std::shared_ptr<IWidget>& w) { return w.get() == this; });
        if (i != parent->_children.end()) {
            // The event takes the child before erase() invalidates the iterator.
            const ChildEvent event(*i);
            parent->_children.erase(i);
            parent->childRemovedEvent(event);
            parent->_setSizeUpdate();
        }
    }
    _parent = value;
    // Passing the current parent is allowed: the child was removed above and is appended here, so
    // it ends up as the last child.
    if (value) {
        const auto widget = shared_from_this();
        value->_children.push_back(widget);
        value->childAddedEvent(ChildEvent(widget));
        value->_setSizeUpdate();
    }
}

// The front is the end of the list: with children A, B, C, moving A gives B, C, A. A value that is
// not a child is ignored.
void IWidget::moveToFront(const std::shared_ptr<IWidget>& value) {
    const auto i = std::find(_children.begin(), _children.end(), value);
    if (i != _children.end()) {
        // This copy owns the child while it is out of the list; value may itself refer to the
        // erased element.
        const auto child = *i;
        _children.erase(i);
        _children.push_back(child);
        child->_setSizeUpdate();
    }
}

void IWidget::moveToBack(const std::shared_ptr<IWidget>& value) {
    const auto i = std::find(_children.begin(), _children.end(), value);
    if (i != _children.end()) {
        const auto child = *i;
        _children.erase(i);
        _children.push_front(child);
        child->_setSizeUpdate();
    }
}

// Climbs to the topmost ancestor and then checks its type. The result is null when that root is
// not an IWindow, as in a detached tree, so callers test it.
std::shared_ptr<IWindow> IWidget::getWindow() const {
    std::shared_ptr<const IWidget> widget = shared_from_this();
    while (auto parent = widget->_parent.lock()) {
        widget = parent;
    }
    return std::dynamic_pointer_cast<IWindow>(std::const_pointer_cast<IWidget>(widget));
}

void IWidget::setBackgroundRole(ColorRole value) {
    if (value == _backgroundRole) {
        return;
    }
    _backgroundRole = value;
    _setDrawUpdate();
}

void IWidget::setHStretch(Stretch value) {
    setStretch(value, _vStretch);
}

void IWidget::setVStretch(Stretch value) {
    setStretch(_hStretch, value);
}

void IWidget::setStretch(Stretch h, Stretch v) {
    if (h == _hStretch && v == _vStretch) {
        return;
    }
    _hStretch = h;
    _vStretch = v;
    _setSizeUpdate();
}

void IWidget::setStretch(Stretch value) {
    setStretch(value, value);
}

void IWidget::setHAlign(HAlign value) {
    setAlign(value, _vAlign);
}

void IWidget::setVAlign(VAlign value) {
    setAlign(_hAlign, value);
}

void IWidget::setAlign(HAlign h, VAlign v) {
    if (h == _hAlign && v == _vAlign) {
        return;
    }
    _hAlign = h;
    _vAlign = v;
    _setSizeUpdate();
}

bool IWidget::isVisible(bool andParents) const {
    // The parents' part dates from the last tickEvent(), so it can lag behind a parent that was
    // hidden since.
    return andParents ? (_visible && _parentsVisible) : _visible;
}

void IWidget::show() {
    setVisible(true);
}

void IWidget::hide() {
    setVisible(false);
}

bool IWidget::isEnabled(bool andParents) const {
    return andParents ? (_enabled && _parentsEnabled) : _enabled;
}

void IWidget::setAcceptsKeyFocus(bool value) {
    _acceptsKeyFocus = value;
}

void IWidget::releaseKeyFocus() {
    if (!_keyFocus) {
        return;
    }
    if (auto window = getWindow()) {
        window->setKeyFocus(nullptr);
    }
}

void IWidget::setToolTip(const std::string& value) {
    _toolTip = value;
}

void IWidget::setGeometry(const math::Box2<int>& value) {
    if (value == _geometry) {
        return;
    }
    _geometry = value;
    _childrenClipRect = value;
    _setSizeUpdate();
}

void IWidget::setVisible(bool value) {
    if (value == _visible) {
        return;
    }
    _visible = value;
    if (!_visible) {
        // A hidden widget must not keep hover, press or key focus, or it would go on reacting to
        // input nobody can see it take.
        _releaseMouse();
        releaseKeyFocus();
    }
    _setSizeUpdate();
    // Showing or hiding a child can change the parent's layout, so the parent needs a size pass
    // too.
    if (auto parent = _parent.lock()) {
        parent->_setSizeUpdate();
    }
}

void IWidget::setEnabled(bool value) {
    if (value == _enabled) {
        return;
    }
    _enabled = value;
    if (!_enabled) {
        _releaseMouse();
        if (_keyFocus) {
            if (auto window = getWindow()) {
                window->setKeyFocus(nullptr);
            }
        }
    }
    _setSizeUpdate();
}

void IWidget::takeKeyFocus() {
    // Has no effect outside a window. _acceptsKeyFocus is not consulted here.
    if (auto window = getWindow()) {
        window->setKeyFocus(shared_from_this());
    }
}

void IWidget::childAddedEvent(const ChildEvent&) {}

void IWidget::childRemovedEvent(const ChildEvent&) {}

void IWidget::tickEvent(bool parentsVisible, bool parentsEnabled, const TickEvent&) {
    _parentsVisible = parentsVisible;
    _parentsEnabled = parentsEnabled;
}

void IWidget::sizeHintEvent(const SizeHintEvent& event) {
    // Overrides that compare scales must read the old _displayScale before calling this.
    _displayScale = event.displayScale;
    _clearUpdate(Update::Size);
}

void IWidget::clipEvent(const math::Box2<int>&, bool clipped) {
    // Acts only on the step from unclipped to clipped, which is why _clipped is assigned last;
    // further clipped events do not release again.
    if (clipped && !_clipped) {
        _releaseMouse();
        if (_keyFocus) {
            if (auto window = getWindow()) {
                window->setKeyFocus(nullptr);
            }
        }
    }
    _clipped = clipped;
}

void IWidget::drawEvent(const math::Box2<int>&, const DrawEvent& event) {
    _clearUpdate(Update::Draw);
    if (_backgroundRole != ColorRole::None && event.render) {
        // Without a style the background is drawn in a default-constructed colour.
        const image::Color4f color =
            event.style ? event.style->getColorRole(_backgroundRole) : image::Color4f();
        event.render->drawRect(_geometry, color);
    }
}

void IWidget::drawOverlayEvent(const math::Box2<int>&, const DrawEvent&) {
    _clearUpdate(Update::Draw);
}

void IWidget::mouseEnterEvent() {
    _mouse.inside = true;
}

void IWidget::mouseLeaveEvent() {
    _mouse.inside = false;
}

void IWidget::mouseMoveEvent(MouseMoveEvent& event) {
    if (_mouse.hoverEnabled) {
        event.accept = true;
    }
    // The position is recorded even when hover is off and the event stays unaccepted.
    _mouse.pos = event.pos;
}

void IWidget::mousePressEvent(MouseClickEvent& event) {
    // A setting of -1 matches anything: pressButton 1 with pressModifiers -1 takes button 1 under
    // any modifiers and leaves button 2 unaccepted.
    if (_mouse.pressEnabled && (-1 == _mouse.pressButton || event.button == _mouse.pressButton) &&
        (-1 == _mouse.pressModifiers || event.modifiers == _mouse.pressModifiers)) {
        event.accept = true;
        _mouse.press = true;
        _mouse.pressPos = event.pos;
    }
}

void IWidget::mouseReleaseEvent(MouseClickEvent& event) {
    // Only a widget that took the press takes the release. _releaseMouse() clears the flag, so a
    // widget hidden, disabled or clipped in between lets the release pass.
    if (_mouse.press) {
        event.accept = true;
        _mouse.press = false;
    }
}

// Like the empty handlers below, this leaves the event as it came; a widget takes such events only
// by overriding.
void IWidget::scrollEvent(ScrollEvent&) {}

void IWidget::keyFocusEvent(bool value) {
    _keyFocus = value;
}

void IWidget::keyPressEvent(KeyEvent&) {}

void IWidget::keyReleaseEvent(KeyEvent&) {}

void IWidget::textEvent(TextEvent&) {}

void IWidget::dragEnterEvent(DragAndDropEvent&) {}

void IWidget::dragLeaveEvent(DragAndDropEvent&) {}

void IWidget::dragMoveEvent(DragAndDropEvent&) {}

void IWidget::dropEvent(DragAndDropEvent&) {}

void IWidget::_releaseMouse() {
    // A redraw is requested only if a flag was set, so releasing an idle widget costs nothing.
    if (_mouse.inside || _mouse.press) {
        _mouse.inside = false;
        _mouse.press = false;
        _setDrawUpdate();
    }
}

void IWidget::_setMouseHover(bool value) {
    _mouse.hoverEnabled = value;
}

void IWidget::_setMousePress(bool value, int button, int modifiers) {
    _mouse.pressEnabled = value;
    _mouse.pressButton = button;
    _mouse.pressModifiers = modifiers;
}

} // namespace ui
} // namespace vl
