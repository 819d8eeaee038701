#pragma once

#include "engine/ui/ScrollArea.h"

#include <functional>

namespace vl {
namespace ui {

//! A scroll area with scroll bars for the axes that scroll, kept in step, with wheel and
//! page-key scrolling.
class ScrollWidget : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, ScrollType,
               const std::shared_ptr<IWidget>& parent);

    ScrollWidget();

public:
    ~ScrollWidget() override;

    static std::shared_ptr<ScrollWidget> create(const std::shared_ptr<system::Context>&,
                                                ScrollType = ScrollType::Both,
                                                const std::shared_ptr<IWidget>& parent = nullptr);

    //! Replaces the content; the previous one leaves the scroll area.
    void setWidget(const std::shared_ptr<IWidget>&);

    math::Box2<int> getViewport() const;

    const math::Vector2i& getScrollSize() const;
    const math::Vector2i& getScrollPos() const;
    void setScrollPos(const math::Vector2i&, bool clamp = true);
    //! Called after every change of the scroll position, once the bars follow it.
    void setScrollPosCallback(const std::function<void(const math::Vector2i&)>&);

    //! Whether every scroll bar is visible together with its parents.
    bool areScrollBarsVisible() const;
    //! A hidden bar leaves its row or column to the scroll area.
    void setScrollBarsVisible(bool);

    //! Wheel scrolling, on by default.
    void setScrollEventsEnabled(bool);

    void setBorder(bool);
    void setMarginRole(SizeRole);

    //! A tenth of the scroll area's height, and its whole height.
    int getLineStep() const;
    int getPageStep() const;

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void scrollEvent(ScrollEvent&) override;
    void keyPressEvent(KeyEvent&) override;
    void keyReleaseEvent(KeyEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
