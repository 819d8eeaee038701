#pragma once

#include "engine/ui/IButton.h"

namespace vl {
namespace ui {

//! The framed button: an outline (the key-focus colour, twice as wide, with key focus), a
//! filled face, an optional icon at the left and the text after it. It takes key focus and is
//! clicked by Enter.
class PushButton : public IButton {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    PushButton();

public:
    ~PushButton() override;

    static std::shared_ptr<PushButton> create(const std::shared_ptr<system::Context>&,
                                              const std::shared_ptr<IWidget>& parent = nullptr);
    static std::shared_ptr<PushButton> create(const std::string& text,
                                              const std::shared_ptr<system::Context>&,
                                              const std::shared_ptr<IWidget>& parent = nullptr);

    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
