#pragma once

#include "engine/ui/RowLayout.h"

namespace vl {
namespace ui {

//! A row layout whose orientation is fixed: children one above the other.
class VerticalLayout : public RowLayout {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    VerticalLayout();

public:
    ~VerticalLayout() override;

    static std::shared_ptr<VerticalLayout> create(const std::shared_ptr<system::Context>&,
                                                  const std::shared_ptr<IWidget>& parent = nullptr);
};

} // namespace ui
} // namespace vl
