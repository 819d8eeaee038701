#pragma once

#include "engine/ui/RowLayout.h"

namespace vl {
namespace ui {

//! A row layout whose orientation is fixed: children side by side.
class HorizontalLayout : public RowLayout {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    HorizontalLayout();

public:
    ~HorizontalLayout() override;

    static std::shared_ptr<HorizontalLayout>
    create(const std::shared_ptr<system::Context>&,
           const std::shared_ptr<IWidget>& parent = nullptr);
};

} // namespace ui
} // namespace vl
