#pragma once

#include "engine/ui/IWidget.h"
#include "engine/ui/ScrollArea.h"

namespace vl {
namespace ui {

//! Places its visible children one after another in a row or a column, inside a margin and
//! with a spacing between them. Children that expand along the row share the room beyond the
//! hints; across the row every child gets the whole inner extent.
class RowLayout : public IWidget {
protected:
    void _init(Orientation, const std::string& objectName, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent);

    RowLayout();

public:
    ~RowLayout() override;

    static std::shared_ptr<RowLayout> create(Orientation, const std::shared_ptr<system::Context>&,
                                             const std::shared_ptr<IWidget>& parent = nullptr);

    void setMarginRole(SizeRole);
    void setSpacingRole(SizeRole);

    void setGeometry(const math::Box2<int>&) override;
    void childAddedEvent(const ChildEvent&) override;
    void childRemovedEvent(const ChildEvent&) override;
    void sizeHintEvent(const SizeHintEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
