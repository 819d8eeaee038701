#pragma once

#include "engine/ui/IPopup.h"

namespace vl {
namespace ui {

class IWindow;

//! A small label with a border and a soft shadow, placed beside the cursor on the side that
//! shows most of it. The window opens one when the cursor rests over a widget with a tool
//! tip text, and gives it its own box.
class ToolTip : public IPopup {
protected:
    void _init(const std::string& text, const math::Vector2i& pos, const std::shared_ptr<IWindow>&,
               const std::shared_ptr<system::Context>&);

    ToolTip();

public:
    ~ToolTip() override;

    //! Makes the tool tip a child of the window.
    static std::shared_ptr<ToolTip> create(const std::string& text, const math::Vector2i& pos,
                                           const std::shared_ptr<IWindow>&,
                                           const std::shared_ptr<system::Context>&);

    //! Leaves the window.
    void close() override;

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
