#pragma once

#include "engine/ui/Event.h"
#include "engine/ui/LayoutUtil.h"
#include "engine/ui/Style.h"

#include "engine/core/Box.h"
#include "engine/core/Size.h"
#include "engine/core/Vector.h"

#include <list>
#include <memory>
#include <string>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace ui {

class IWidget;
class IWindow;

//! Pending work of a widget, as bits of its update flags.
enum class Update { None = 0, Size = 1, Draw = 2 };

//! The widget added to or removed from a parent.
struct ChildEvent {
    ChildEvent() = default;
    explicit ChildEvent(const std::shared_ptr<IWidget>&);

    std::shared_ptr<IWidget> child;
};

//! The base of every widget of the toolkit. Widgets form a tree rooted at a window; a parent
//! owns its children, children refer to their parent weakly. Widgets are always owned by
//! shared pointers: make them through their class's create().
//!
//! The host runs the tick, size-hint, clip and draw passes over the tree (WidgetPasses.h)
//! while the update flags ask for them, and the window turns input into the event
//! operations. An event stays unaccepted when a widget does not handle it, so that it is
//! offered to the next one.
class IWidget : public std::enable_shared_from_this<IWidget> {
protected:
    //! Stores the name, the context and the parent, and appends the widget to the parent's
    //! children with a child-added event. Sets no update flag.
    void _init(const std::string& objectName, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent = nullptr);

    IWidget();

public:
    virtual ~IWidget() = 0;

    const std::string& getObjectName() const { return _objectName; }
    void setObjectName(const std::string&);

    const std::weak_ptr<system::Context>& getContext() const { return _context; }

    //! Tree.
    const std::weak_ptr<IWidget>& getParent() const { return _parent; }
    const std::list<std::shared_ptr<IWidget>>& getChildren() const { return _children; }
    //! Removes the widget from its parent (child-removed event) and appends it to the new
    //! one (child-added event), also when the new parent is the current one; both parents
    //! get the Size and Draw updates.
    void setParent(const std::shared_ptr<IWidget>&);
    //! Move one of the widget's own children to the end (drawn last, found first under the
    //! cursor) or to the beginning of the list.
    void moveToFront(const std::shared_ptr<IWidget>&);
    void moveToBack(const std::shared_ptr<IWidget>&);
    //! The window at the top of the tree, or empty.
    std::shared_ptr<IWindow> getWindow() const;

    //! The update flags, Update bits.
    int getUpdates() const { return _updates; }

    ColorRole getBackgroundRole() const { return _backgroundRole; }
    void setBackgroundRole(ColorRole);

    //! Layout preferences.
    const math::Size2i& getSizeHint() const { return _sizeHint; }
    Stretch getHStretch() const { return _hStretch; }
    Stretch getVStretch() const { return _vStretch; }
    void setHStretch(Stretch);
    void setVStretch(Stretch);
    void setStretch(Stretch h, Stretch v);
    void setStretch(Stretch);
    HAlign getHAlign() const { return _hAlign; }
    VAlign getVAlign() const { return _vAlign; }
    void setHAlign(HAlign);
    void setVAlign(VAlign);
    void setAlign(HAlign, VAlign);

    //! Geometry in window pixels.
    const math::Box2<int>& getGeometry() const { return _geometry; }
    const math::Box2<int>& getChildrenClipRect() const { return _childrenClipRect; }
    float getDisplayScale() const { return _displayScale; }

    //! Visibility: the widget's own flag, or with "andParents" also every ancestor's.
    bool isVisible(bool andParents = true) const;
    bool isClipped() const { return _clipped; }
    void show();
    void hide();

    //! Enablement: the widget's own flag, or with "andParents" also every ancestor's.
    bool isEnabled(bool andParents = true) const;

    //! Key focus.
    bool acceptsKeyFocus() const { return _acceptsKeyFocus; }
    void setAcceptsKeyFocus(bool);
    bool hasKeyFocus() const { return _keyFocus; }
    void releaseKeyFocus();

    const std::string& getToolTip() const { return _toolTip; }
    void setToolTip(const std::string&);

    //! Mouse state.
    bool isMouseInside() const { return _mouse.inside; }
    const math::Vector2i& getMousePos() const { return _mouse.pos; }
    bool isMousePressed() const { return _mouse.press; }
    const math::Vector2i& getMousePressPos() const { return _mouse.pressPos; }
    bool isMouseHoverEnabled() const { return _mouse.hoverEnabled; }
    bool isMousePressEnabled() const { return _mouse.pressEnabled; }

    virtual void setGeometry(const math::Box2<int>&);
    virtual void setVisible(bool);
    virtual void setEnabled(bool);
    virtual void takeKeyFocus();
    virtual void childAddedEvent(const ChildEvent&);
    virtual void childRemovedEvent(const ChildEvent&);
    virtual void tickEvent(bool parentsVisible, bool parentsEnabled, const TickEvent&);
    virtual void sizeHintEvent(const SizeHintEvent&);
    virtual void clipEvent(const math::Box2<int>& clipRect, bool clipped);
    virtual void drawEvent(const math::Box2<int>& drawRect, const DrawEvent&);
    virtual void drawOverlayEvent(const math::Box2<int>& drawRect, const DrawEvent&);
    virtual void mouseEnterEvent();
    virtual void mouseLeaveEvent();
    virtual void mouseMoveEvent(MouseMoveEvent&);
    virtual void mousePressEvent(MouseClickEvent&);
    virtual void mouseReleaseEvent(MouseClickEvent&);
    virtual void scrollEvent(ScrollEvent&);
    virtual void keyFocusEvent(bool);
    virtual void keyPressEvent(KeyEvent&);
    virtual void keyReleaseEvent(KeyEvent&);
    virtual void textEvent(TextEvent&);
    virtual void dragEnterEvent(DragAndDropEvent&);
    virtual void dragLeaveEvent(DragAndDropEvent&);
    virtual void dragMoveEvent(DragAndDropEvent&);
    virtual void dropEvent(DragAndDropEvent&);

protected:
    //! Clears mouse inside and mouse pressed, with a Draw update when either was set.
    virtual void _releaseMouse();

    void _setMouseHover(bool);
    //! The button and the exact modifier combination the default press handler accepts; -1
    //! accepts any.
    void _setMousePress(bool, int button = -1, int modifiers = -1);

    //! A change of size or layout: the Size and Draw updates.
    void _setSizeUpdate() {
        _updates |= static_cast<int>(Update::Size) | static_cast<int>(Update::Draw);
    }
    //! A visible change: the Draw update.
    void _setDrawUpdate() { _updates |= static_cast<int>(Update::Draw); }
    void _clearUpdate(Update value) { _updates &= ~static_cast<int>(value); }

    std::weak_ptr<system::Context> _context;
    std::string _objectName;
    std::weak_ptr<IWidget> _parent;
    std::list<std::shared_ptr<IWidget>> _children;
    int _updates = 0;
    ColorRole _backgroundRole = ColorRole::None;
    float _displayScale = 1.F;
    math::Size2i _sizeHint;
    Stretch _hStretch = Stretch::Fixed;
    Stretch _vStretch = Stretch::Fixed;
    HAlign _hAlign = HAlign::Left;
    VAlign _vAlign = VAlign::Center;
    math::Box2<int> _geometry;
    math::Box2<int> _childrenClipRect;
    bool _visible = true;
    bool _parentsVisible = true;
    bool _clipped = false;
    bool _enabled = true;
    bool _parentsEnabled = true;
    bool _acceptsKeyFocus = false;
    bool _keyFocus = false;
    std::string _toolTip;

    struct MouseData {
        bool inside = false;
        math::Vector2i pos;
        bool press = false;
        math::Vector2i pressPos;
        bool hoverEnabled = false;
        bool pressEnabled = false;
        int pressButton = -1;
        int pressModifiers = -1;
    };
    MouseData _mouse;
};

} // namespace ui
} // namespace vl
