#pragma once

#include "engine/ui/ScrollArea.h"

#include <functional>

namespace vl {
namespace ui {

//! A one-axis bar with a handle that can be dragged; a press on the track puts the handle
//! under the cursor.
class ScrollBar : public IWidget {
protected:
    void _init(Orientation, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent);

    ScrollBar();

public:
    ~ScrollBar() override;

    static std::shared_ptr<ScrollBar> create(Orientation, const std::shared_ptr<system::Context>&,
                                             const std::shared_ptr<IWidget>& parent = nullptr);

    //! Neither setter calls the callback.
    void setScrollSize(int);
    int getScrollPos() const;
    void setScrollPos(int);
    //! Called when the user moves the handle.
    void setScrollPosCallback(const std::function<void(int)>&);

    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;
    void mouseEnterEvent() override;
    void mouseLeaveEvent() override;
    void mouseMoveEvent(MouseMoveEvent&) override;
    void mousePressEvent(MouseClickEvent&) override;
    void mouseReleaseEvent(MouseClickEvent&) override;

private:
    int _getTrackLength() const;
    int _getLargest() const;
    float _getScrollScale() const;
    int _getHandleLength() const;
    math::Box2<int> _getHandleBox() const;
    void _setUserScrollPos(int);

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
