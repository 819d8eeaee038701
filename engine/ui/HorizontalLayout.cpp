#include "engine/ui/HorizontalLayout.h"

namespace vl {
namespace ui {

void HorizontalLayout::_init(const std::shared_ptr<system::Context>& context,
                             const std::shared_ptr<IWidget>& parent) {
    RowLayout::_init(Orientation::Horizontal, "vl::ui::HorizontalLayout", context, parent);
}

HorizontalLayout::HorizontalLayout() = default;

HorizontalLayout::~HorizontalLayout() {}

std::shared_ptr<HorizontalLayout>
HorizontalLayout::create(const std::shared_ptr<system::Context>& context,
                         const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<HorizontalLayout>(new HorizontalLayout);
    out->_init(context, parent);
    return out;
}

} // namespace ui
} // namespace vl
