#pragma once

#include "engine/ui/IButton.h"

namespace vl {
namespace ui {

//! The button of lists and menus: a flat row filled with the Checked colour while checked and
//! highlighted under the cursor, an icon (the checked icon while checked, when there is one)
//! and its text inside a label margin.
class ListButton : public IButton {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    ListButton();

public:
    ~ListButton() override;

    static std::shared_ptr<ListButton> create(const std::shared_ptr<system::Context>&,
                                              const std::shared_ptr<IWidget>& parent = nullptr);
    static std::shared_ptr<ListButton> create(const std::string& text,
                                              const std::shared_ptr<system::Context>&,
                                              const std::shared_ptr<IWidget>& parent = nullptr);

    void setLabelMarginRole(SizeRole);

    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;
    void keyPressEvent(KeyEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
