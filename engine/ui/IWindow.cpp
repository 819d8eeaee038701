#include "engine/ui/IWindow.h"

#include "engine/ui/IClipboard.h"
#include "engine/ui/IPopup.h"
#include "engine/ui/ToolTip.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Context.h"
#include "engine/core/Image.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace ui {

struct IWindow::Private {
    math::Vector2i cursorPos;
    math::Vector2i cursorPosPrev;
    std::weak_ptr<IWidget> hover;
    std::weak_ptr<IWidget> mousePress;
    MouseClickEvent mouseClickEvent;
    std::weak_ptr<IWidget> keyFocus;
    std::weak_ptr<IWidget> keyPress;
    KeyEvent keyEvent;
    std::shared_ptr<DragAndDropData> dndData;
    std::shared_ptr<image::Image> dndCursor;
    math::Vector2i dndCursorHotspot;
    std::weak_ptr<IWidget> dndHover;
    std::shared_ptr<ToolTip> toolTip;
    math::Vector2i toolTipPos;
    system::Context::Clock::time_point toolTipTimer;
    std::shared_ptr<IClipboard> clipboard;
};

void IWindow::_init(const std::string& objectName, const std::shared_ptr<system::Context>& context,
                    const std::shared_ptr<IWidget>& parent) {
    IWidget::_init(objectName, context, parent);
}

IWindow::IWindow()
    : _p(new Private) {}

IWindow::~IWindow() {}

void IWindow::setKeyFocus(const std::shared_ptr<IWidget>& value) {
    const auto current = _p->keyFocus.lock();
    if (value == current) {
        return;
    }
    if (current) {
        current->keyFocusEvent(false);
        _setDrawUpdate();
    }
    _p->keyFocus = value;
    if (value) {
        value->keyFocusEvent(true);
        _setDrawUpdate();
    }
}

const std::shared_ptr<IClipboard>& IWindow::getClipboard() const {
    return _p->clipboard;
}

void IWindow::setClipboard(const std::shared_ptr<IClipboard>& value) {
    _p->clipboard = value;
}

void IWindow::setVisible(bool value) {
    const bool changed = value != isVisible(false);
    IWidget::setVisible(value);
    if (!changed || value) {
        return;
    }
    auto& p = *_p;
    if (auto widget = p.hover.lock()) {
        p.hover.reset();
        widget->mouseLeaveEvent();
    }
    if (auto widget = p.mousePress.lock()) {
        p.mousePress.reset();
        p.mouseClickEvent.pos = p.cursorPos;
        p.mouseClickEvent.accept = false;
        widget->mouseReleaseEvent(p.mouseClickEvent);
    }
    if (auto widget = p.keyFocus.lock()) {
        p.keyFocus.reset();
        widget->keyFocusEvent(false);
    }
    if (auto widget = p.keyPress.lock()) {
        p.keyPress.reset();
        p.keyEvent.pos = p.cursorPos;
        p.keyEvent.accept = false;
        widget->keyReleaseEvent(p.keyEvent);
    }
    if (auto widget = p.dndHover.lock()) {
        p.dndHover.reset();
        DragAndDropEvent event(p.cursorPos, p.cursorPosPrev, p.dndData);
        widget->dragLeaveEvent(event);
    }
    p.dndData.reset();
    p.dndCursor.reset();
    _clipEventRecursive(shared_from_this(), _geometry, true);
}

void IWindow::tickEvent(bool parentsVisible, bool parentsEnabled, const TickEvent& event) {
    IWidget::tickEvent(parentsVisible, parentsEnabled, event);
    auto& p = *_p;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        system::Context::now() - p.toolTipTimer);
    if (elapsed.count() <= 1000 || p.toolTip) {
        return;
    }
    const auto context = _context.lock();
    if (!context) {
        return;
    }
    std::string text;
    for (const auto& widget : _getUnderCursor(p.cursorPos)) {
        if (!widget->getToolTip().empty()) {
            text = widget->getToolTip();
            break;
        }
    }
    if (!text.empty()) {
        p.toolTip = ToolTip::create(text, p.cursorPos,
                                    std::static_pointer_cast<IWindow>(shared_from_this()), context);
        p.toolTipPos = p.cursorPos;
    }
}

void IWindow::drawOverlayEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IWidget::drawOverlayEvent(drawRect, event);
    const auto& p = *_p;
    if (p.dndCursor && event.render) {
        const auto& info = p.dndCursor->getInfo();
        const math::Vector2i pos = p.cursorPos - p.dndCursorHotspot;
        event.render->drawImage(
            p.dndCursor,
            math::Box2<int>(pos, math::Vector2i(pos.x + info.size.w - 1, pos.y + info.size.h - 1)),
            image::Color4f(1.F, 1.F, 1.F, 1.F));
    }
}

void IWindow::_drop(const std::vector<std::string>&) {}

void IWindow::_cursorEnter(bool enter) {
    if (!enter) {
        _setHover(nullptr);
    }
}

void IWindow::_cursorPos(const math::Vector2i& value) {
    auto& p = *_p;
    p.cursorPosPrev = p.cursorPos;
    p.cursorPos = value;
    MouseMoveEvent event(p.cursorPos, p.cursorPosPrev);
    if (auto pressed = p.mousePress.lock()) {
        if (!p.dndData) {
            pressed->mouseMoveEvent(event);
            p.dndData = event.dragAndDropData;
            p.dndCursor = event.dragAndDropCursor;
            p.dndCursorHotspot = event.dragAndDropCursorHotspot;
            if (p.dndData) {
                pressed->mouseReleaseEvent(p.mouseClickEvent);
                pressed->mouseLeaveEvent();
            }
        } else {
            DragAndDropEvent dndEvent(p.cursorPos, p.cursorPosPrev, p.dndData);
            auto hover = p.dndHover.lock();
            bool keep = false;
            std::shared_ptr<IWidget> accepted;
            for (const auto& widget : _getUnderCursor(p.cursorPos)) {
                if (widget == hover) {
                    keep = true;
                    break;
                }
                widget->dragEnterEvent(dndEvent);
                if (dndEvent.accept) {
                    accepted = widget;
                    break;
                }
            }
            if (accepted) {
                if (hover) {
                    hover->dragLeaveEvent(dndEvent);
                }
                p.dndHover = accepted;
                hover = accepted;
            } else if (!keep) {
                p.dndHover.reset();
                if (hover) {
                    hover->dragLeaveEvent(dndEvent);
                }
                hover.reset();
            }
            if (hover) {
                DragAndDropEvent moveEvent(p.cursorPos, p.cursorPosPrev, p.dndData);
                hover->dragMoveEvent(moveEvent);
            }
        }
        if (p.dndCursor) {
            _setDrawUpdate();
        }
    } else {
        _hoverUpdate(event);
    }

    const int dx = p.cursorPos.x - p.toolTipPos.x;
    const int dy = p.cursorPos.y - p.toolTipPos.y;
    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    if (distance > 10.F) {
        if (auto toolTip = p.toolTip) {
            p.toolTip.reset();
            toolTip->close();
        }
        p.toolTipTimer = system::Context::now();
        p.toolTipPos = p.cursorPos;
    }
}

void IWindow::_mouseButton(int button, bool press, int modifiers) {
    auto& p = *_p;
    p.mouseClickEvent = MouseClickEvent(button, modifiers, p.cursorPos);
    if (press) {
        const auto widgets = _getUnderCursor(p.cursorPos);
        size_t accepted = widgets.size();
        for (size_t i = 0; i < widgets.size(); ++i) {
            widgets[i]->mousePressEvent(p.mouseClickEvent);
            if (p.mouseClickEvent.accept) {
                accepted = i;
                p.mousePress = widgets[i];
                break;
            }
        }
        for (size_t i = 0; i < accepted; ++i) {
            if (auto popup = std::dynamic_pointer_cast<IPopup>(widgets[i])) {
                popup->close();
            }
        }
        return;
    }
    if (auto pressed = p.mousePress.lock()) {
        p.mousePress.reset();
        if (auto hover = p.dndHover.lock()) {
            p.dndHover.reset();
            DragAndDropEvent event(p.cursorPos, p.cursorPosPrev, p.dndData);
            hover->dragLeaveEvent(event);
            hover->dropEvent(event);
        } else {
            pressed->mouseReleaseEvent(p.mouseClickEvent);
        }
        p.dndData.reset();
        p.dndCursor.reset();
        _setDrawUpdate();
    } else if (p.dndData) {
        // The widget that started the drag is gone: the drag ends without a drop.
        if (auto hover = p.dndHover.lock()) {
            p.dndHover.reset();
            DragAndDropEvent event(p.cursorPos, p.cursorPosPrev, p.dndData);
            hover->dragLeaveEvent(event);
        }
        p.dndHover.reset();
        p.dndData.reset();
        p.dndCursor.reset();
        _setDrawUpdate();
    }
    MouseMoveEvent event(p.cursorPos, p.cursorPosPrev);
    _hoverUpdate(event);
}

void IWindow::_scroll(const math::Vector2f& value, int modifiers) {
    const auto& p = *_p;
    ScrollEvent event(value, modifiers, p.cursorPos);
    for (const auto& widget : _getUnderCursor(p.cursorPos)) {
        widget->scrollEvent(event);
        if (event.accept) {
            break;
        }
    }
}

bool IWindow::_key(Key key, bool press, int modifiers) {
    auto& p = *_p;
    p.keyEvent = KeyEvent(key, modifiers, p.cursorPos);
    if (press) {
        std::shared_ptr<IWidget> accepted;
        for (auto widget = p.keyFocus.lock(); widget; widget = widget->getParent().lock()) {
            widget->keyPressEvent(p.keyEvent);
            if (p.keyEvent.accept) {
                accepted = widget;
                break;
            }
        }
        if (!accepted) {
            for (const auto& widget : _getUnderCursor(p.cursorPos)) {
                widget->keyPressEvent(p.keyEvent);
                if (p.keyEvent.accept) {
                    accepted = widget;
                    break;
                }
            }
        }
        if (accepted) {
            p.keyPress = accepted;
        } else if (Key::Tab == key) {
            const auto current = p.keyFocus.lock();
            if (static_cast<int>(KeyModifier::Shift) == modifiers) {
                setKeyFocus(_keyFocusPrev(current));
            } else {
                setKeyFocus(_keyFocusNext(current));
            }
        }
    } else if (auto widget = p.keyPress.lock()) {
        widget->keyReleaseEvent(p.keyEvent);
    }
    return p.keyEvent.accept;
}

void IWindow::_text(const std::string& value) {
    const auto& p = *_p;
    TextEvent event(value);
    for (auto widget = p.keyFocus.lock(); widget; widget = widget->getParent().lock()) {
        widget->textEvent(event);
        if (event.accept) {
            return;
        }
    }
    for (const auto& widget : _getUnderCursor(p.cursorPos)) {
        widget->textEvent(event);
        if (event.accept) {
            return;
        }
    }
}

void IWindow::_clipEventRecursive(const std::shared_ptr<IWidget>& widget,
                                  const math::Box2<int>& clipRect, bool clipped) {
    const math::Box2<int>& g = widget->getGeometry();
    clipped |= !widget->isVisible(false);
    clipped |= !g.intersects(clipRect);
    const math::Box2<int> area = g.intersect(clipRect);
    widget->clipEvent(area, clipped);
    const math::Box2<int> childrenArea = widget->getChildrenClipRect().intersect(area);
    const auto children = widget->getChildren();
    for (const auto& child : children) {
        _clipEventRecursive(child, child->getGeometry().intersect(childrenArea), clipped);
    }
}

std::vector<std::shared_ptr<IWidget>> IWindow::_getUnderCursor(const math::Vector2i& pos) {
    std::vector<std::shared_ptr<IWidget>> out;
    _getUnderCursor(shared_from_this(), pos, out);
    return out;
}

void IWindow::_getUnderCursor(const std::shared_ptr<IWidget>& widget, const math::Vector2i& pos,
                              std::vector<std::shared_ptr<IWidget>>& out) {
    if (!widget->isClipped() && widget->isEnabled(true) && widget->getGeometry().contains(pos)) {
        const auto& children = widget->getChildren();
        for (auto i = children.rbegin(); i != children.rend(); ++i) {
            _getUnderCursor(*i, pos, out);
        }
        out.push_back(widget);
    }
}

std::vector<std::shared_ptr<IWidget>> IWindow::_getKeyFocusCandidates() {
    std::vector<std::shared_ptr<IWidget>> out;
    // Traversal stays inside the front-most top-level widget (an open dialog or menu, for
    // example). A tool tip never takes focus, so it does not count as that widget.
    const auto& children = getChildren();
    for (auto i = children.rbegin(); i != children.rend(); ++i) {
        if (!std::dynamic_pointer_cast<ToolTip>(*i)) {
            _getKeyFocusCandidates(*i, out);
            break;
        }
    }
    return out;
}

void IWindow::_getKeyFocusCandidates(const std::shared_ptr<IWidget>& widget,
                                     std::vector<std::shared_ptr<IWidget>>& out) {
    if (widget->acceptsKeyFocus()) {
        out.push_back(widget);
    }
    for (const auto& child : widget->getChildren()) {
        if (!child->isClipped() && child->isEnabled(true)) {
            _getKeyFocusCandidates(child, out);
        }
    }
}

std::shared_ptr<IWidget> IWindow::_keyFocusNext(const std::shared_ptr<IWidget>& value) {
    const auto widgets = _getKeyFocusCandidates();
    if (widgets.empty()) {
        return nullptr;
    }
    const auto i = std::find(widgets.begin(), widgets.end(), value);
    if (i == widgets.end() || i + 1 == widgets.end()) {
        return widgets.front();
    }
    return *(i + 1);
}

std::shared_ptr<IWidget> IWindow::_keyFocusPrev(const std::shared_ptr<IWidget>& value) {
    const auto widgets = _getKeyFocusCandidates();
    if (widgets.empty()) {
        return nullptr;
    }
    const auto i = std::find(widgets.begin(), widgets.end(), value);
    if (i == widgets.end() || i == widgets.begin()) {
        return widgets.back();
    }
    return *(i - 1);
}

void IWindow::_setHover(const std::shared_ptr<IWidget>& value) {
    auto& p = *_p;
    const auto hover = p.hover.lock();
    if (hover && hover != value) {
        hover->mouseLeaveEvent();
        if (value) {
            value->mouseEnterEvent();
        }
    } else if (!hover && value) {
        value->mouseEnterEvent();
    }
    p.hover = value;
    if (value) {
        MouseMoveEvent event(p.cursorPos, p.cursorPosPrev);
        value->mouseMoveEvent(event);
    }
}

void IWindow::_hoverUpdate(MouseMoveEvent& event) {
    std::shared_ptr<IWidget> hover;
    for (const auto& widget : _getUnderCursor(event.pos)) {
        if (widget->isMouseHoverEnabled()) {
            hover = widget;
            break;
        }
    }
    _setHover(hover);
}

} // namespace ui
} // namespace vl
