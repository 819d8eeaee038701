#pragma once

#include "engine/timelineui/IBasicItem.h"

#include "engine/otio/Clip.h"

namespace vl {
namespace ui {
class ThumbnailGenerator;
} // namespace ui

namespace timelineui {

//! The item of a clip of a video track: the basic item with a strip of thumbnails of the
//! clip's media below its label line.
//!
//! The media information and the thumbnails near the visible area are asked of the thumbnail
//! generator in the background; each tick collects what has finished without waiting and
//! files it in the item data's caches, which every item of the timeline shares. Pending work
//! is cancelled when the scale, the thumbnail settings or the visibility change.
class VideoClipItem : public IBasicItem {
protected:
    void _init(const opentimelineio::Clip*, double scale, const ItemOptions&, const DisplayOptions&,
               const std::shared_ptr<ItemData>&, const std::shared_ptr<ui::ThumbnailGenerator>&,
               const std::shared_ptr<system::Context>&, const std::shared_ptr<ui::IWidget>& parent);

    VideoClipItem();

public:
    ~VideoClipItem() override;

    //! Without a generator the item shows no thumbnails.
    static std::shared_ptr<VideoClipItem>
    create(const opentimelineio::Clip*, double scale, const ItemOptions&, const DisplayOptions&,
           const std::shared_ptr<ItemData>&, const std::shared_ptr<ui::ThumbnailGenerator>&,
           const std::shared_ptr<system::Context>&,
           const std::shared_ptr<ui::IWidget>& parent = nullptr);

    void setScale(double) override;
    void setDisplayOptions(const DisplayOptions&) override;

    void tickEvent(bool, bool, const ui::TickEvent&) override;
    void sizeHintEvent(const ui::SizeHintEvent&) override;
    void clipEvent(const math::Box2<int>&, bool) override;
    void drawEvent(const math::Box2<int>&, const ui::DrawEvent&) override;

private:
    void _cancelRequests();
    void _drawThumbnails(const math::Box2<int>&, const ui::DrawEvent&);

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace timelineui
} // namespace vl
