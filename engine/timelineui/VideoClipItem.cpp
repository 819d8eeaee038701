#include "engine/timelineui/VideoClipItem.h"

#include "engine/timelineui/RequestUtil.h"

#include "engine/ui/ThumbnailGenerator.h"

#include "engine/timeline/IRender.h"
#include "engine/timeline/MemoryReference.h"
#include "engine/timeline/Util.h"

#include "engine/io/Cache.h"

#include <cmath>
#include <map>

namespace vl {
namespace timelineui {

struct VideoClipItem::Private {
    std::string clipName;
    ClipMedia media;
    io::Options ioOptions;
    std::map<opentime::RationalTime, ui::ThumbnailRequest, TimeLess> thumbnailRequests;
};

void VideoClipItem::_init(const opentimelineio::Clip* clip, double scale,
                          const ItemOptions& options, const DisplayOptions& displayOptions,
                          const std::shared_ptr<ItemData>& data,
                          const std::shared_ptr<ui::ThumbnailGenerator>& thumbnailGenerator,
                          const std::shared_ptr<system::Context>& context,
                          const std::shared_ptr<ui::IWidget>& parent) {
    const opentimelineio::MediaReference* reference = clip ? clip->media_reference() : nullptr;
    const file::Path path =
        timeline::getPath(reference, data->directory, data->options.pathOptions);
    const std::string clipName = clip ? clip->name() : std::string();
    const std::string label = !clipName.empty() ? clipName : path.get(-1, file::PathType::FileName);
    IBasicItem::_init(label, ui::ColorRole::VideoClip, "vl::timelineui::VideoClipItem", clip, scale,
                      options, displayOptions, data, context, parent);
    auto& p = *_p;
    p.clipName = clipName;
    p.media.path = path;
    p.media.memoryRead = timeline::getMemoryRead(reference);
    p.media.generator = thumbnailGenerator;
    p.ioOptions = data->options.ioOptions;
    p.ioOptions["USD/cameraName"] = clipName;
    const auto i = data->info.find(io::getInfoCacheKey(path, p.ioOptions));
    if (i != data->info.end()) {
        p.media.info = i->second;
    }
}

VideoClipItem::VideoClipItem()
    : _p(new Private) {}

VideoClipItem::~VideoClipItem() {
    _cancelRequests();
}

std::shared_ptr<VideoClipItem>
VideoClipItem::create(const opentimelineio::Clip* clip, double scale, const ItemOptions& options,
                      const DisplayOptions& displayOptions, const std::shared_ptr<ItemData>& data,
                      const std::shared_ptr<ui::ThumbnailGenerator>& thumbnailGenerator,
                      const std::shared_ptr<system::Context>& context,
                      const std::shared_ptr<ui::IWidget>& parent) {
    auto out = std::shared_ptr<VideoClipItem>(new VideoClipItem);
    out->_init(clip, scale, options, displayOptions, data, thumbnailGenerator, context, parent);
    return out;
}

void VideoClipItem::setScale(double value) {
    const bool changed = value != _scale;
    IBasicItem::setScale(value);
    if (changed) {
        _cancelRequests();
        _setDrawUpdate();
    }
}

void VideoClipItem::setDisplayOptions(const DisplayOptions& value) {
    const bool changed = value.thumbnails != _displayOptions.thumbnails ||
                         value.thumbnailHeight != _displayOptions.thumbnailHeight;
    IBasicItem::setDisplayOptions(value);
    if (changed) {
        _cancelRequests();
        _setDrawUpdate();
    }
}

void VideoClipItem::tickEvent(bool parentsVisible, bool parentsEnabled,
                              const ui::TickEvent& event) {
    IBasicItem::tickEvent(parentsVisible, parentsEnabled, event);
    auto& p = *_p;
    if (pollInfo(p.media.infoRequest, p.media.info, _data->info,
                 io::getInfoCacheKey(p.media.path, p.ioOptions))) {
        _setSizeUpdate();
        _setDrawUpdate();
    }
    if (pollRequests(p.thumbnailRequests, _data->thumbnailImages,
                     [&p](const ui::ThumbnailRequest& request) {
                         return io::getVideoCacheKey(p.media.path, request.time, p.ioOptions, {});
                     })) {
        _setDrawUpdate();
    }
}

void VideoClipItem::sizeHintEvent(const ui::SizeHintEvent& event) {
    IBasicItem::sizeHintEvent(event);
    if (_displayOptions.thumbnails) {
        _sizeHint.h += _displayOptions.thumbnailHeight;
    }
}

void VideoClipItem::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IBasicItem::clipEvent(clipRect, clipped);
    if (_p->media.setClipRect(clipRect) && clipped) {
        _cancelRequests();
        _setDrawUpdate();
    }
}

void VideoClipItem::drawEvent(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    IBasicItem::drawEvent(drawRect, event);
    if (_displayOptions.thumbnails) {
        _drawThumbnails(drawRect, event);
    }
}

void VideoClipItem::_cancelRequests() {
    auto& p = *_p;
    cancelRequests(p.media.generator, p.media.infoRequest, p.thumbnailRequests);
}

void VideoClipItem::_drawThumbnails(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    auto& p = *_p;
    const auto& render = event.render;
    if (!render) {
        return;
    }
    const math::Box2<int> g = _getInsideGeometry();
    const int w = g.getWidth();
    const int height = _displayOptions.thumbnailHeight;
    const math::Box2<int> strip = _getStripBox(height);
    const int top = strip.min.y;
    render->drawRect(strip, image::Color4f(0.F, 0.F, 0.F, 1.F));

    const timeline::ClipRectEnabledState clipRectEnabledState(render);
    const timeline::ClipRectState clipRectState(render);
    render->setClipRectEnabled(true);
    render->setClipRect(strip.intersect(clipRectState.getClipRect()));
    render->setOCIOOptions(_displayOptions.ocio);
    render->setLUTOptions(_displayOptions.lut);

    const math::Box2<int> clipRect = _getClipRect(drawRect, _displayOptions.clipRectScale);
    if (!clipRect.intersects(g)) {
        return;
    }
    p.media.requestInfo(p.ioOptions);
    if (!_displayOptions.thumbnails || !p.media.info || p.media.info->video.empty()) {
        return;
    }
    const image::Size& size = p.media.info->video.front().size;
    const float aspect = size.h >= 1 ? static_cast<float>(size.w) / static_cast<float>(size.h) *
                                           size.pixelAspectRatio
                                     : 0.F;
    const int n = static_cast<int>(aspect * height);
    if (n <= 0 || w <= 0) {
        return;
    }
    const opentime::RationalTime& start = _timeRange.start_time();
    const double durationValue = durationAtStartRate(_timeRange);
    const double mediaRate = p.media.info->videoTime.duration().rate();
    for (int i = 0; i < w; i += n) {
        const math::Box2<int> cell(g.min.x + i, top, n, height);
        if (!cell.intersects(clipRect)) {
            continue;
        }
        const double t = w > 1 ? static_cast<double>(i) / static_cast<double>(w - 1) : 0.0;
        const opentime::RationalTime time(std::floor(start.value() + durationValue * t),
                                          start.rate());
        const opentime::RationalTime mediaTime =
            timeline::toVideoMediaTime(time, _timeRange, _trimmedRange, mediaRate);
        const auto cached = _data->thumbnailImages.find(
            io::getVideoCacheKey(p.media.path, mediaTime, p.ioOptions, {}));
        if (cached != _data->thumbnailImages.end()) {
            if (const auto& image = cached->second) {
                timeline::VideoData videoData;
                videoData.size = image->getSize();
                videoData.time = time::invalidTime;
                timeline::VideoLayer layer;
                layer.image = image;
                videoData.layers.push_back(layer);
                render->drawVideo({videoData}, {cell});
            }
        } else if (p.media.generator &&
                   p.thumbnailRequests.find(mediaTime) == p.thumbnailRequests.end()) {
            p.thumbnailRequests[mediaTime] = p.media.generator->getThumbnail(
                p.media.path, p.media.memoryRead, height, mediaTime, p.ioOptions);
        }
    }
}

} // namespace timelineui
} // namespace vl
