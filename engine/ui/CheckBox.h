#pragma once

#include "engine/ui/IButton.h"

namespace vl {
namespace ui {

//! A checkable button drawn as a small square, filled with the Checked colour while checked,
//! followed by its text.
class CheckBox : public IButton {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    CheckBox();

public:
    ~CheckBox() override;

    static std::shared_ptr<CheckBox> create(const std::shared_ptr<system::Context>&,
                                            const std::shared_ptr<IWidget>& parent = nullptr);
    static std::shared_ptr<CheckBox> create(const std::string& text,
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
