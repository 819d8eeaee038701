#pragma once

#include "engine/timelineui/ItemData.h"
#include "engine/timelineui/ItemOptions.h"

#include "engine/ui/IWidget.h"

#include "engine/core/ObserverValue.h"

#include <memory>
#include <vector>

namespace vl {
namespace timeline {
class Player;
} // namespace timeline
namespace ui {
class ScrollWidget;
} // namespace ui

namespace timelineui {

class TimelineItem;

//! Shows the timeline of one player in a scrollable, zoomable view: a scroll widget whose
//! content is a timeline item, rebuilt whenever the player's timeline changes.
//!
//! The wheel and the keys Minus, 0, Equal and Backspace zoom about the cursor; frame view keeps
//! the whole timeline fitted; the view follows the current frame during playback; a left drag
//! with the scroll key modifier held scrolls. The item's scrubbing state is republished across
//! rebuilds. GUI thread only.
class TimelineWidget : public ui::IWidget {
protected:
    void _init(const std::shared_ptr<timeline::ITimeUnitsModel>&,
               const std::shared_ptr<system::Context>&, const std::shared_ptr<ui::IWidget>& parent);

    TimelineWidget();

public:
    ~TimelineWidget() override;

    static std::shared_ptr<TimelineWidget>
    create(const std::shared_ptr<timeline::ITimeUnitsModel>&,
           const std::shared_ptr<system::Context>&,
           const std::shared_ptr<ui::IWidget>& parent = nullptr);

    //! Shows another player, or none. The caches go and the scale is fitted again.
    void setPlayer(const std::shared_ptr<timeline::Player>&);

    bool isEditable() const;
    std::shared_ptr<observer::IValue<bool>> observeEditable() const;
    void setEditable(bool);

    //! Fits the whole timeline into the view once.
    void frameView();
    bool hasFrameView() const;
    std::shared_ptr<observer::IValue<bool>> observeFrameView() const;
    void setFrameView(bool);

    bool areScrollBarsVisible() const;
    void setScrollBarsVisible(bool);

    bool hasScrollToCurrentFrame() const;
    std::shared_ptr<observer::IValue<bool>> observeScrollToCurrentFrame() const;
    void setScrollToCurrentFrame(bool);

    //! The modifier that turns a left drag into scrolling.
    ui::KeyModifier getScrollKeyModifier() const;
    void setScrollKeyModifier(ui::KeyModifier);

    //! The zoom factor of one wheel step.
    float getMouseWheelScale() const;
    void setMouseWheelScale(float);

    bool hasStopOnScrub() const;
    std::shared_ptr<observer::IValue<bool>> observeStopOnScrub() const;
    void setStopOnScrub(bool);

    //! True while the user scrubs, and the time scrubbed to.
    std::shared_ptr<observer::IValue<bool>> observeScrub() const;
    std::shared_ptr<observer::IValue<opentime::RationalTime>> observeTimeScrub() const;

    const std::vector<int>& getFrameMarkers() const;
    void setFrameMarkers(const std::vector<int>&);

    const ItemOptions& getItemOptions() const;
    std::shared_ptr<observer::IValue<ItemOptions>> observeItemOptions() const;
    void setItemOptions(const ItemOptions&);

    const DisplayOptions& getDisplayOptions() const;
    std::shared_ptr<observer::IValue<DisplayOptions>> observeDisplayOptions() const;
    void setDisplayOptions(const DisplayOptions&);

    //! Zooms to a scale in pixels per second about a point of the window, by default the
    //! middle of the widget.
    void setViewZoom(double);
    void setViewZoom(double, const math::Vector2i& focus);

    //! The scale in pixels per second.
    double getScale() const;
    //! The item that shows the timeline, or empty.
    const std::shared_ptr<TimelineItem>& getTimelineItem() const;
    //! The data shared by the items.
    const std::shared_ptr<ItemData>& getItemData() const;
    const std::shared_ptr<ui::ScrollWidget>& getScrollWidget() const;

    void setGeometry(const math::Box2<int>&) override;
    void tickEvent(bool, bool, const ui::TickEvent&) override;
    void sizeHintEvent(const ui::SizeHintEvent&) override;
    void mouseMoveEvent(ui::MouseMoveEvent&) override;
    void mousePressEvent(ui::MouseClickEvent&) override;
    void mouseReleaseEvent(ui::MouseClickEvent&) override;
    void scrollEvent(ui::ScrollEvent&) override;
    void keyPressEvent(ui::KeyEvent&) override;
    void keyReleaseEvent(ui::KeyEvent&) override;

protected:
    void _releaseMouse() override;

private:
    void _timelineUpdate();
    void _scrollUpdate();
    double _getTimelineScale() const;
    double _getTimelineScaleMax() const;
    void _setViewZoom(double zoom, double previous, const math::Vector2i& focus,
                      const math::Vector2i& scrollPos);
    void _setItemScale();
    void _setItemScale(const std::shared_ptr<ui::IWidget>&, double);
    void _setItemOptions(const std::shared_ptr<ui::IWidget>&, const ItemOptions&);
    void _setDisplayOptions(const std::shared_ptr<ui::IWidget>&, const DisplayOptions&);

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace timelineui
} // namespace vl
