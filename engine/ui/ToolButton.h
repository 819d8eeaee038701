#pragma once

#include "engine/ui/IButton.h"

namespace vl {
namespace ui {

//! The flat button: no frame and no face until it is checked, hovered, pressed or has key
//! focus; an icon and/or a text, the text centred when there is no icon name.
class ToolButton : public IButton {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    ToolButton();

public:
    ~ToolButton() override;

    static std::shared_ptr<ToolButton> create(const std::shared_ptr<system::Context>&,
                                              const std::shared_ptr<IWidget>& parent = nullptr);
    static std::shared_ptr<ToolButton> create(const std::string& text,
                                              const std::shared_ptr<system::Context>&,
                                              const std::shared_ptr<IWidget>& parent = nullptr);

    void setText(const std::string&) override;
    void setFontRole(FontRole) override;

    void sizeHintEvent(const SizeHintEvent&) override;
    void clipEvent(const math::Box2<int>&, bool) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;
    void keyPressEvent(KeyEvent&) override;
    void keyReleaseEvent(KeyEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
