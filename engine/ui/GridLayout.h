#pragma once

#include "engine/ui/IWidget.h"

namespace vl {
namespace ui {

//! Places some of its children in cells of rows and columns. A row is as tall as its tallest
//! visible child, a column as wide as its widest; rows and columns without a visible child
//! take no room, and those whose visible children expand share what is left.
class GridLayout : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    GridLayout();

public:
    ~GridLayout() override;

    static std::shared_ptr<GridLayout> create(const std::shared_ptr<system::Context>&,
                                              const std::shared_ptr<IWidget>& parent = nullptr);

    //! Puts a widget (already a child) into a cell, or moves it there.
    void setGridPos(const std::shared_ptr<IWidget>&, int row, int column);

    void setMarginRole(SizeRole);
    void setSpacingRole(SizeRole);

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void childRemovedEvent(const ChildEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
