#include "engine/timelineui/AudioClipItem.h"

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

struct AudioClipItem::Private {
    ClipMedia media;
    std::map<opentime::RationalTime, ui::WaveformRequest, TimeLess> waveformRequests;
};

void AudioClipItem::_init(const opentimelineio::Clip* clip, double scale,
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
    IBasicItem::_init(label, ui::ColorRole::AudioClip, "vl::timelineui::AudioClipItem", clip, scale,
                      options, displayOptions, data, context, parent);
    auto& p = *_p;
    p.media.path = path;
    p.media.memoryRead = timeline::getMemoryRead(reference);
    p.media.generator = thumbnailGenerator;
    const auto i = data->info.find(io::getInfoCacheKey(path, data->options.ioOptions));
    if (i != data->info.end()) {
        p.media.info = i->second;
    }
}

AudioClipItem::AudioClipItem()
    : _p(new Private) {}

AudioClipItem::~AudioClipItem() {
    _cancelRequests();
}

std::shared_ptr<AudioClipItem>
AudioClipItem::create(const opentimelineio::Clip* clip, double scale, const ItemOptions& options,
                      const DisplayOptions& displayOptions, const std::shared_ptr<ItemData>& data,
                      const std::shared_ptr<ui::ThumbnailGenerator>& thumbnailGenerator,
                      const std::shared_ptr<system::Context>& context,
                      const std::shared_ptr<ui::IWidget>& parent) {
    auto out = std::shared_ptr<AudioClipItem>(new AudioClipItem);
    out->_init(clip, scale, options, displayOptions, data, thumbnailGenerator, context, parent);
    return out;
}

void AudioClipItem::setScale(double value) {
    const bool changed = value != _scale;
    IBasicItem::setScale(value);
    if (changed) {
        _cancelRequests();
        _setDrawUpdate();
    }
}

void AudioClipItem::setDisplayOptions(const DisplayOptions& value) {
    const bool changed = value.thumbnails != _displayOptions.thumbnails ||
                         value.waveformWidth != _displayOptions.waveformWidth ||
                         value.waveformHeight != _displayOptions.waveformHeight ||
                         value.waveformKind != _displayOptions.waveformKind;
    IBasicItem::setDisplayOptions(value);
    if (changed) {
        _cancelRequests();
        _setDrawUpdate();
    }
}

void AudioClipItem::tickEvent(bool parentsVisible, bool parentsEnabled,
                              const ui::TickEvent& event) {
    IBasicItem::tickEvent(parentsVisible, parentsEnabled, event);
    auto& p = *_p;
    const io::Options& ioOptions = _data->options.ioOptions;
    if (pollInfo(p.media.infoRequest, p.media.info, _data->info,
                 io::getInfoCacheKey(p.media.path, ioOptions))) {
        _setSizeUpdate();
        _setDrawUpdate();
    }
    if (pollRequests(p.waveformRequests, _data->waveformMeshes,
                     [&p, &ioOptions](const ui::WaveformRequest& request) {
                         return io::getAudioCacheKey(p.media.path, request.timeRange, ioOptions,
                                                     {});
                     })) {
        _setDrawUpdate();
    }
}

void AudioClipItem::sizeHintEvent(const ui::SizeHintEvent& event) {
    IBasicItem::sizeHintEvent(event);
    if (_displayOptions.thumbnails) {
        _sizeHint.h += _displayOptions.waveformHeight;
    }
}

void AudioClipItem::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IBasicItem::clipEvent(clipRect, clipped);
    if (_p->media.setClipRect(clipRect) && clipped) {
        _cancelRequests();
        _setDrawUpdate();
    }
}

void AudioClipItem::drawEvent(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    IBasicItem::drawEvent(drawRect, event);
    if (_displayOptions.thumbnails) {
        _drawWaveforms(drawRect, event);
    }
}

void AudioClipItem::_cancelRequests() {
    auto& p = *_p;
    cancelRequests(p.media.generator, p.media.infoRequest, p.waveformRequests);
}

void AudioClipItem::_drawWaveforms(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    auto& p = *_p;
    const auto& render = event.render;
    if (!render) {
        return;
    }
    const io::Options& ioOptions = _data->options.ioOptions;
    const math::Box2<int> g = _getInsideGeometry();
    const int w = g.getWidth();
    const int height = _displayOptions.waveformHeight;
    const math::Box2<int> strip = _getStripBox(height);
    const int top = strip.min.y;
    render->drawRect(strip, image::Color4f(0.F, 0.F, 0.F, 1.F));

    const timeline::ClipRectEnabledState clipRectEnabledState(render);
    const timeline::ClipRectState clipRectState(render);
    render->setClipRectEnabled(true);
    render->setClipRect(strip.intersect(clipRectState.getClipRect()));

    const math::Box2<int> clipRect = _getClipRect(drawRect, _displayOptions.clipRectScale);
    if (!clipRect.intersects(g)) {
        return;
    }
    p.media.requestInfo(ioOptions);
    const int pieceWidth = _displayOptions.waveformWidth;
    if (pieceWidth < 1 || !p.media.info || w <= 0) {
        return;
    }
    const audio::Info& audioInfo = p.media.info->audio;
    const bool audioValid = audioInfo.channelCount > 0 &&
                            audioInfo.dataType != audio::DataType::None && audioInfo.sampleRate > 0;
    // Media without audio has no samples to place the pieces at: the strip stays black.
    if (!audioValid) {
        return;
    }
    const opentime::RationalTime& start = _timeRange.start_time();
    const double durationValue = durationAtStartRate(_timeRange);
    for (int j = 0; j < w; j += pieceWidth) {
        const math::Box2<int> piece(g.min.x + j, top, pieceWidth, height);
        if (!piece.intersects(clipRect)) {
            continue;
        }
        const double startValue = std::round(start.value() + durationValue * j / w);
        const double endValue = std::round(start.value() + durationValue * (j + pieceWidth) / w);
        const opentime::TimeRange range(
            opentime::RationalTime(startValue, start.rate()),
            opentime::RationalTime(endValue - startValue, start.rate()));
        const opentime::TimeRange mediaRange = timeline::toAudioMediaTime(
            range, _timeRange, _trimmedRange, static_cast<double>(audioInfo.sampleRate));
        const auto cached = _data->waveformMeshes.find(
            io::getAudioCacheKey(p.media.path, mediaRange, ioOptions, {}));
        if (cached != _data->waveformMeshes.end()) {
            if (const auto& mesh = cached->second) {
                render->drawMesh(*mesh, piece.min, image::Color4f(1.F, 1.F, 1.F, 1.F));
            }
        } else if (p.media.generator &&
                   p.waveformRequests.find(mediaRange.start_time()) == p.waveformRequests.end()) {
            p.waveformRequests[mediaRange.start_time()] = p.media.generator->getWaveform(
                p.media.path, p.media.memoryRead, math::Size2<int>(pieceWidth, height), mediaRange,
                ioOptions);
        }
    }
}

} // namespace timelineui
} // namespace vl
