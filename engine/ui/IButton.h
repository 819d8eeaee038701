#pragma once

#include "engine/ui/IWidget.h"

#include <functional>

namespace vl {
namespace image {
class Image;
} // namespace image

namespace ui {

struct ButtonText;

//! The state every button shares: text and font, an icon and a checked icon loaded from the
//! icon library at the display scale, the fill roles, the checked state and the callbacks.
//! Derived buttons measure their text with _sizeHintText() and draw their face with the
//! helpers below. Enter clicks a button, Escape gives up its key focus; the clipped button
//! drops its glyphs.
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
    void clipEvent(const math::Box2<int>&, bool) override;
    void keyPressEvent(KeyEvent&) override;
    void keyReleaseEvent(KeyEvent&) override;

protected:
    void _releaseMouse() override;

    //! One click: the clicked callback, then the toggle and the checked callback.
    void _click();

    //! Whether a button is held on the widget with the cursor inside its geometry.
    bool _isPressedInside() const;

    //! The text and the style sizes measured in the size pass, after IButton::sizeHintEvent().
    ButtonText& _sizeHintText(const SizeHintEvent&);
    ButtonText& _buttonText() const;

    //! The width and height of the text with the inside margin at both sides and the icon
    //! before it; a text without an icon name is at least as wide as high when asked.
    math::Size2i _getTextIconSize(bool squareText) const;

    image::Color4f _getTextColor(const DrawEvent&) const;
    //! The key-focus outline, twice the border wide, while the button has key focus.
    void _drawKeyFocus(const math::Box2<int>&, const DrawEvent&) const;
    //! The fill role (the checked role while checked) when asked, and the pressed or hover
    //! highlight.
    void _drawFace(const math::Box2<int>&, const DrawEvent&, bool fill) const;
    //! The image with its left edge at x, centred on y; returns its width.
    int _drawIcon(const std::shared_ptr<image::Image>&, int x, int y, const image::Color4f&,
                  const DrawEvent&) const;
    //! The text from x, centred on y.
    void _drawText(int x, int y, const image::Color4f&, const DrawEvent&) const;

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
