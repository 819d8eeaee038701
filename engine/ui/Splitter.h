#pragma once

#include "engine/ui/IWidget.h"
#include "engine/ui/ScrollArea.h"

namespace vl {
namespace ui {

//! Divides its area between its first two children at an adjustable ratio, with a handle
//! between them that the mouse drags. Further children, or all of them when the first two are
//! not both visible, get the whole area.
class Splitter : public IWidget {
protected:
    void _init(Orientation, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent);

    Splitter();

public:
    ~Splitter() override;

    static std::shared_ptr<Splitter> create(Orientation, const std::shared_ptr<system::Context>&,
                                            const std::shared_ptr<IWidget>& parent = nullptr);

    //! The first child's share of the extent; a drag keeps it between 0.1 and 0.9, setSplit
    //! stores any value.
    float getSplit() const;
    void setSplit(float);

    //! The gap on each side of the handle.
    void setSpacingRole(SizeRole);

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;
    void mouseEnterEvent() override;
    void mouseLeaveEvent() override;
    void mouseMoveEvent(MouseMoveEvent&) override;
    void mousePressEvent(MouseClickEvent&) override;
    void mouseReleaseEvent(MouseClickEvent&) override;

protected:
    void _releaseMouse() override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
