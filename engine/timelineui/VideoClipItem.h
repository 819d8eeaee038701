#pragma once

#include "engine/timelineui/IClipItem.h"

namespace vl {
namespace timelineui {

//! The item of a clip of a video track: the clip item with a strip of thumbnails of the clip's
//! media, drawn through the display's colour settings.
class VideoClipItem : public IClipItem {
protected:
    VideoClipItem();

public:
    ~VideoClipItem() override;

    //! Without a generator the item shows no thumbnails. `timeRange` is the clip's trimmed range in
    //! its track (the invalid range when none).
    static std::shared_ptr<VideoClipItem>
    create(const opentimelineio::Clip*, const opentime::TimeRange& timeRange, double scale,
           const ItemOptions&, const DisplayOptions&, const std::shared_ptr<ItemData>&,
           const std::shared_ptr<ui::ThumbnailGenerator>&, const std::shared_ptr<system::Context>&,
           const std::shared_ptr<ui::IWidget>& parent = nullptr);

protected:
    int _getStripHeight() const override;
    bool _isStripChange(const DisplayOptions&) const override;
    bool _pollPieces() override;
    void _drawPieces(const std::shared_ptr<timeline::IRender>&, const math::Box2<int>& strip,
                     const math::Box2<int>& clipRect) override;
    void _cancelRequests() override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace timelineui
} // namespace vl
