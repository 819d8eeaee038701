#pragma once

#include "engine/ui/IWidget.h"
#include "engine/ui/ScrollArea.h"

namespace vl {
namespace ui {

//! A bar one Border wide in the Border colour, separating the items of a layout. The
//! orientation only chooses which way it stretches: a horizontal divider stands in a row and
//! takes the row's height.
class Divider : public IWidget {
protected:
    void _init(Orientation, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent);

    Divider();

public:
    ~Divider() override;

    static std::shared_ptr<Divider> create(Orientation, const std::shared_ptr<system::Context>&,
                                           const std::shared_ptr<IWidget>& parent = nullptr);

    void sizeHintEvent(const SizeHintEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
