#pragma once

#include "engine/qtwidget/ContainerWidget.h"

#include "engine/timelineui/ItemOptions.h"

#include "engine/ui/Event.h"

#include "engine/otio/RationalTime.h"

#include <memory>
#include <vector>

namespace vl {
namespace timeline {
class ITimeUnitsModel;
class Player;
} // namespace timeline

namespace qtwidget {

//! The Qt face of the engine's timeline: a container hosting one toolkit timeline widget. The
//! player and every setting are forwarded to the toolkit widget; its observable values come
//! back as signals, each emitted once during construction and then on every change.
class TimelineWidget : public ContainerWidget {
    Q_OBJECT

public:
    TimelineWidget(const std::shared_ptr<timeline::ITimeUnitsModel>&,
                   const std::shared_ptr<ui::Style>&, const std::shared_ptr<system::Context>&,
                   QWidget* parent = nullptr);
    ~TimelineWidget() override;

    //! Shows another player, or none. A widget out of sight lays out no clips: it takes the
    //! player when it is shown (a hidden strip would otherwise make an item for every clip of
    //! a long timeline, and follow its player, for nobody).
    void setPlayer(const std::shared_ptr<timeline::Player>&);

    bool isEditable() const;
    bool hasFrameView() const;
    bool areScrollBarsVisible() const;
    bool hasScrollToCurrentFrame() const;
    ui::KeyModifier scrollKeyModifier() const;
    float mouseWheelScale() const;
    bool hasStopOnScrub() const;
    std::vector<int> frameMarkers() const;
    timelineui::ItemOptions itemOptions() const;
    timelineui::DisplayOptions displayOptions() const;

public Q_SLOTS:
    void setEditable(bool);
    void setFrameView(bool);
    void setScrollBarsVisible(bool);
    void setScrollToCurrentFrame(bool);
    void setScrollKeyModifier(vl::ui::KeyModifier);
    void setMouseWheelScale(float);
    void setStopOnScrub(bool);
    void setFrameMarkers(const std::vector<int>&);
    //! Also takes the whole widget's input away while the options' input is off.
    void setItemOptions(const vl::timelineui::ItemOptions&);
    void setDisplayOptions(const vl::timelineui::DisplayOptions&);

Q_SIGNALS:
    void editableChanged(bool);
    void frameViewChanged(bool);
    void scrubChanged(bool);
    void timeScrubbed(const opentime::RationalTime&);

protected:
    bool event(QEvent*) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
