#pragma once

#include "engine/timelineui/IBasicItem.h"

#include "engine/otio/Clip.h"

namespace vl {
namespace timeline {
class IRender;
} // namespace timeline

namespace ui {
class ThumbnailGenerator;
} // namespace ui

namespace timelineui {
struct ClipMedia;

//! The base of the clip items: the basic item labelled with the clip's name (else its media's
//! file name), with a strip below its label line that the item fills with pieces of its media.
//!
//! The media information is asked of the thumbnail generator when the strip is drawn and polled
//! at each tick without waiting; the pieces are the subclass's. Pending work is cancelled when
//! the scale, the strip's display options or the visibility change.
class IClipItem : public IBasicItem {
protected:
    //! The reader options are the timeline's with the given ones over them.
    void _init(const opentimelineio::Clip*, const opentime::TimeRange& timeRange, ui::ColorRole,
               const std::string& objectName, const io::Options&, double scale, const ItemOptions&,
               const DisplayOptions&, const std::shared_ptr<ItemData>&,
               const std::shared_ptr<ui::ThumbnailGenerator>&,
               const std::shared_ptr<system::Context>&, const std::shared_ptr<ui::IWidget>& parent);

    IClipItem();

public:
    ~IClipItem() override = 0;

    void setScale(double) override;
    void setDisplayOptions(const DisplayOptions&) override;

    void tickEvent(bool, bool, const ui::TickEvent&) override;
    void sizeHintEvent(const ui::SizeHintEvent&) override;
    void clipEvent(const math::Box2<int>&, bool) override;
    void drawEvent(const math::Box2<int>&, const ui::DrawEvent&) override;

protected:
    ClipMedia& _getMedia();
    const io::Options& _getIOOptions() const;

    //! The strip's height while it is shown.
    virtual int _getStripHeight() const = 0;
    //! Whether new display options change the strip's pieces.
    virtual bool _isStripChange(const DisplayOptions&) const = 0;
    //! Files the finished pieces in the shared caches; true when any arrived.
    virtual bool _pollPieces() = 0;
    //! Draws the pieces within the clip rectangle over the black strip, asking for those not
    //! cached; called once the media information is known.
    virtual void _drawPieces(const std::shared_ptr<timeline::IRender>&,
                             const math::Box2<int>& strip, const math::Box2<int>& clipRect) = 0;
    //! Drops the pending information request and the pieces' requests.
    virtual void _cancelRequests() = 0;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace timelineui
} // namespace vl
