#pragma once

#include "engine/ui/IPopup.h"

#include <functional>

namespace vl {
namespace ui {

class IWindow;

//! Where a menu goes beside the box that opened it.
enum class MenuPopupStyle {
    //! Below, else above, at least as wide as the box.
    BelowOrAbove,
    //! To the right, else to the left, top edges aligned (a submenu).
    RightOrLeft,
};

//! The base of popup menus: one content widget in a scrolling, shadowed box placed beside the
//! opening box, on the side with the most room, clipped to the window when nothing fits.
//! Escape and a press outside the box close it.
class IMenuPopup : public IPopup {
protected:
    void _init(const std::string& objectName, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent = nullptr);

    IMenuPopup();

public:
    ~IMenuPopup() override = 0;

    //! Becomes the window's child, placed beside the box (window pixels), and takes key focus.
    void open(const std::shared_ptr<IWindow>&, const math::Box2<int>& buttonGeometry);
    bool isOpen() const;
    //! Leaves the window and calls the close callback, on every call.
    void close() override;
    void setCloseCallback(const std::function<void()>&);

    void setPopupStyle(MenuPopupStyle);
    void setPopupRole(ColorRole);
    void setWidget(const std::shared_ptr<IWidget>&);

    //! The placed box.
    const math::Box2<int>& getMenuGeometry() const;

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! The box a menu of the size takes in the window beside the opening box: the candidates in
//! order, each clipped to the window, the one with the largest visible area first (an
//! intersection empty on either axis has none), ties to the earlier one.
math::Box2<int> placeMenu(MenuPopupStyle, const math::Box2<int>& window,
                          const math::Box2<int>& button, const math::Size2i& size);

} // namespace ui
} // namespace vl
