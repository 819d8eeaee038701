#pragma once

#include "engine/ui/IWidget.h"

#include <chrono>
#include <vector>

namespace vl {
namespace ui {

class IClipboard;
class ToolTip;

//! The root of a widget tree. The host, a platform widget with a GL surface, owns a window
//! subclass, feeds it the platform's input through the protected operations and runs the
//! passes. The window tracks the hovered widget, captures the mouse for the widget that took
//! a press, routes keys through the key-focus widget and its ancestors, moves key focus with
//! Tab, carries drags to the widget that takes the drop, opens tool tips after the cursor
//! rests and holds the clipboard.
//!
//! The window refers to widgets weakly, but holds the widget it calls into for the whole
//! call, so a handler may remove its own widget or rebuild the tree.
class IWindow : public IWidget {
protected:
    void _init(const std::string& objectName, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent = nullptr);

    IWindow();

public:
    ~IWindow() override = 0;

    //! Gives key focus to the widget, or to none.
    void setKeyFocus(const std::shared_ptr<IWidget>&);

    const std::shared_ptr<IClipboard>& getClipboard() const;
    void setClipboard(const std::shared_ptr<IClipboard>&);

    void setVisible(bool) override;
    void tickEvent(bool parentsVisible, bool parentsEnabled, const TickEvent&) override;
    void drawOverlayEvent(const math::Box2<int>& drawRect, const DrawEvent&) override;

protected:
    //! Files dropped on the window from outside.
    virtual void _drop(const std::vector<std::string>&);

    void _cursorEnter(bool enter);
    void _cursorPos(const math::Vector2i&);
    void _mouseButton(int button, bool press, int modifiers);
    void _scroll(const math::Vector2f&, int modifiers);
    //! True when a widget took the key.
    bool _key(Key, bool press, int modifiers);
    void _text(const std::string&);

    //! The clip pass over a subtree; the host runs it from the window with the frame box
    //! after each layout.
    void _clipEventRecursive(const std::shared_ptr<IWidget>&, const math::Box2<int>& clipRect,
                             bool clipped);

private:
    std::vector<std::shared_ptr<IWidget>> _getUnderCursor(const math::Vector2i&);
    void _getUnderCursor(const std::shared_ptr<IWidget>&, const math::Vector2i&,
                         std::vector<std::shared_ptr<IWidget>>&);
    std::vector<std::shared_ptr<IWidget>> _getKeyFocusCandidates();
    void _getKeyFocusCandidates(const std::shared_ptr<IWidget>&,
                                std::vector<std::shared_ptr<IWidget>>&);
    std::shared_ptr<IWidget> _keyFocusNext(const std::shared_ptr<IWidget>&);
    std::shared_ptr<IWidget> _keyFocusPrev(const std::shared_ptr<IWidget>&);
    void _setHover(const std::shared_ptr<IWidget>&);
    void _hoverUpdate(MouseMoveEvent&);

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
