#pragma once

#include "engine/timelineui/ItemData.h"
#include "engine/timelineui/ItemOptions.h"

#include "engine/ui/Event.h"
#include "engine/ui/IWidget.h"
#include "engine/ui/Style.h"

#include "engine/core/ObserverValue.h"
#include "engine/core/Time.h"

#include <memory>
#include <string>

namespace vl {
namespace timelineui {

//! The base of everything drawn inside the timeline strip: the item's place on the timeline,
//! its scale in pixels per second, the mapping between pixel positions and times, its
//! selection colour and its reaction to changed time units. GUI thread only.
class IItem : public ui::IWidget {
protected:
    //! Subscribes to the time-units model of the item data, which calls _timeUnitsUpdate()
    //! once at once (before a subclass has finished its own initialisation).
    void _init(const std::string& objectName, const opentime::TimeRange& timeRange,
               const opentime::TimeRange& trimmedRange, double scale, const ItemOptions&,
               const DisplayOptions&, const std::shared_ptr<ItemData>&,
               const std::shared_ptr<system::Context>&,
               const std::shared_ptr<ui::IWidget>& parent = nullptr);

    IItem();

public:
    ~IItem() override;

    //! Where the item lies on the timeline.
    const opentime::TimeRange& getTimeRange() const;
    //! The item's own range.
    const opentime::TimeRange& getTrimmedRange() const;

    double getScale() const;
    //! A different value (a NaN counts as different) asks for a new size hint and a redraw.
    virtual void setScale(double);

    const ItemOptions& getOptions() const;
    //! Stores the options; asks for nothing.
    virtual void setOptions(const ItemOptions&);

    const DisplayOptions& getDisplayOptions() const;
    //! A different record asks for a new size hint and a redraw.
    virtual void setDisplayOptions(const DisplayOptions&);

    //! The colour role in which the item marks itself as selected; None when it is not.
    ui::ColorRole getSelectRole() const;
    void setSelectRole(ui::ColorRole);

    //! The time at a horizontal pixel position, rounded to a whole frame at the duration's
    //! rate and clamped to the time range; the invalid time for an inverted geometry.
    opentime::RationalTime posToTime(float) const;
    //! The pixel position of a time; not clamped.
    int timeToPos(const opentime::RationalTime&) const;

protected:
    //! The box scaled about its centre.
    static math::Box2<int> _getClipRect(const math::Box2<int>&, double scale);

    //! The duration at the item data's speed in the current time units.
    std::string _getDurationLabel(const opentime::RationalTime&) const;

    //! Renews the time texts; does nothing here.
    virtual void _timeUnitsUpdate();

    opentime::TimeRange _timeRange = time::invalidTimeRange;
    opentime::TimeRange _trimmedRange = time::invalidTimeRange;
    double _scale = 500.0;
    ItemOptions _options;
    DisplayOptions _displayOptions;
    std::shared_ptr<ItemData> _data;

private:
    ui::ColorRole _selectRole = ui::ColorRole::None;
    std::shared_ptr<observer::ValueObserver<bool>> _timeUnitsObserver;
};

//! A drag payload that carries an item.
class DragAndDropData : public ui::DragAndDropData {
public:
    explicit DragAndDropData(const std::shared_ptr<IItem>&);
    ~DragAndDropData() override;

    const std::shared_ptr<IItem>& getItem() const;

private:
    std::shared_ptr<IItem> _item;
};

//! Seconds of a time: the value divided by the rate, undivided at rate 1.
double toSeconds(const opentime::RationalTime&);

} // namespace timelineui
} // namespace vl
