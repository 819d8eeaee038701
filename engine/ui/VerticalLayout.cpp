/*
 * Fixes the orientation of a row layout to vertical; create() runs _init() only once a shared
 * pointer owns the widget, so the base class set-up may rely on that ownership.
 */
#include "engine/ui/VerticalLayout.h"

namespace vl {
namespace ui {

void VerticalLayout::_init(const std::shared_ptr<system::Context>& context,
                           const std::shared_ptr<IWidget>& parent) {
    RowLayout::_init(Orientation::Vertical, "vl::ui::VerticalLayout", context, parent);
}

VerticalLayout::VerticalLayout() = default;

VerticalLayout::~VerticalLayout() {}

std::shared_ptr<VerticalLayout>
VerticalLayout::create(const std::shared_ptr<system::Context>& context,
                       const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<VerticalLayout>(new VerticalLayout);
    out->_init(context, parent);
    return out;
}

} // namespace ui
} // namespace vl
