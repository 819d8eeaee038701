#pragma once

#include "engine/timelineui/IClipItem.h"

namespace vl {
namespace timelineui {

//! The item of a clip of an audio track: the clip item with a strip of waveform pieces of the
//! clip's audio, which follows the waveform settings.
class AudioClipItem : public IClipItem {
protected:
    AudioClipItem();

public:
    ~AudioClipItem() override;

    //! Without a generator the item shows no waveforms. `timeRange` is the clip's trimmed range in
    //! its track (the invalid range when none).
    static std::shared_ptr<AudioClipItem>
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
