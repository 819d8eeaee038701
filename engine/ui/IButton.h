#pragma once

#include "engine/ui/IWidget.h"

#include <functional>

namespace vl {
namespace image {
class Image;
} // namespace image

namespace ui {

//! The state every button shares: text and font, an icon and a checked icon loaded from the
//! icon library at the display scale, the fill roles, the checked state and the callbacks.
//! Derived buttons measure and draw their face from it and call _click() from their keys.
//!
//! A click calls the clicked callback first; a checkable button then toggles and calls the
//! checked callback with the new state. The setters call no callback.
class IButton : public IWidget {
protected:
    void _init(const std::string& objectName, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent);

    IButton();

public:
    ~IButton() override;

    const std::string& getText() const { return _text; }
    virtual void setText(const std::string&);
    virtual void setFontRole(FontRole);

    bool isCheckable() const;
    //! Turning it off unchecks the button without calling the checked callback.
    void setCheckable(bool);
    bool isChecked() const { return _checked; }
    void setChecked(bool);

    //! The icon names; the image is requested at the next size pass, also for the same name.
    void setIcon(const std::string&);
    void setCheckedIcon(const std::string&);

    void setButtonRole(ColorRole);
    void setCheckedRole(ColorRole);

    //! Holding the button clicks again after 0.4 s, then every 0.02 s at most once per tick.
    void setRepeatClick(bool);

    void setHoveredCallback(const std::function<void(bool)>&);
    void setPressedCallback(const std::function<void()>&);
    void setClickedCallback(const std::function<void()>&);
    void setCheckedCallback(const std::function<void(bool)>&);

    void tickEvent(bool, bool, const TickEvent&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void mouseEnterEvent() override;
    void mouseLeaveEvent() override;
    void mousePressEvent(MouseClickEvent&) override;
    void mouseReleaseEvent(MouseClickEvent&) override;

protected:
    void _releaseMouse() override;

    //! One click: the clicked callback, then the toggle and the checked callback.
    void _click();

    //! Whether a button is held on the widget with the cursor inside its geometry.
    bool _isPressedInside() const;

    std::string _text;
    FontRole _fontRole = FontRole::Label;
    std::string _icon;
    std::shared_ptr<image::Image> _iconImage;
    std::string _checkedIcon;
    std::shared_ptr<image::Image> _checkedIconImage;
    ColorRole _buttonRole = ColorRole::Button;
    ColorRole _checkedRole = ColorRole::Checked;
    bool _checked = false;
    std::function<void(bool)> _hoveredCallback;
    std::function<void()> _pressedCallback;
    std::function<void()> _clickedCallback;
    std::function<void(bool)> _checkedCallback;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! The key handling buttons share: any modifier leaves the key alone, Enter clicks, Escape
//! gives up key focus. Returns whether the key was taken.
bool buttonKeyPress(IWidget&, KeyEvent&, const std::function<void()>& enter);

} // namespace ui
} // namespace vl
