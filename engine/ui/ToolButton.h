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

    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;
};

} // namespace ui
} // namespace vl
