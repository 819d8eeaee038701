#pragma once

#include "engine/timelineui/IItem.h"

#include "engine/otio/Gap.h"
#include "engine/otio/Item.h"

#include <memory>
#include <string>

namespace vl {
namespace timelineui {

//! The base of the items of one clip or gap of a track: a box as wide as the item's duration
//! in its colour role, the label in its top left corner and the duration in its top right
//! corner, and a frame in the select role while the item is selected.
class IBasicItem : public IItem {
protected:
    //! `timeRange` is the item's trimmed range in its track, else the invalid range: the
    //! track's items are laid out together, in one pass over the track.
    void _init(const std::string& label, ui::ColorRole, const std::string& objectName,
               const opentimelineio::Item*, const opentime::TimeRange& timeRange, double scale,
               const ItemOptions&, const DisplayOptions&, const std::shared_ptr<ItemData>&,
               const std::shared_ptr<system::Context>&,
               const std::shared_ptr<ui::IWidget>& parent = nullptr);

    IBasicItem();

public:
    ~IBasicItem() override = 0;

    const std::string& getLabel() const;
    ui::ColorRole getColorRole() const;

    void setDisplayOptions(const DisplayOptions&) override;

    void sizeHintEvent(const ui::SizeHintEvent&) override;
    void clipEvent(const math::Box2<int>&, bool) override;
    void drawEvent(const math::Box2<int>&, const ui::DrawEvent&) override;

protected:
    void _timeUnitsUpdate() override;

    //! Renews the duration label and asks for a new size and a redraw.
    void _textUpdate();

    int _getMargin() const;
    int _getLineHeight() const;
    //! The geometry with twice the border taken off every side.
    math::Box2<int> _getInsideGeometry() const;
    //! The band of the given height across the inside geometry below the label line.
    math::Box2<int> _getStripBox(int height) const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! The item of a gap.
class GapItem : public IBasicItem {
protected:
    void _init(ui::ColorRole, const opentimelineio::Gap*, const opentime::TimeRange& timeRange,
               double scale, const ItemOptions&, const DisplayOptions&,
               const std::shared_ptr<ItemData>&, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<ui::IWidget>& parent);

    GapItem();

public:
    ~GapItem() override;

    //! Labelled with the gap's name, or "Gap" without one.
    static std::shared_ptr<GapItem> create(ui::ColorRole, const opentimelineio::Gap*,
                                           const opentime::TimeRange& timeRange, double scale,
                                           const ItemOptions&, const DisplayOptions&,
                                           const std::shared_ptr<ItemData>&,
                                           const std::shared_ptr<system::Context>&,
                                           const std::shared_ptr<ui::IWidget>& parent = nullptr);
};

} // namespace timelineui
} // namespace vl
