/*
 * Shows an audio clip's waveform as a row of equally wide pieces, each a mesh cached under a key
 * of media path, media time range and options. `_drawPieces` looks up the pieces inside the clip
 * rect in the shared `_data->waveformMeshes`, draws those it finds and asks the generator for
 * those it doesn't. `_pollPieces` hands the pending requests and that same cache to
 * `pollRequests`. The requests belong to the item, and destroying it cancels them.
 */
#include "engine/timelineui/AudioClipItem.h"

#include "engine/timelineui/RequestUtil.h"

#include "engine/ui/ThumbnailGenerator.h"

#include "engine/timeline/IRender.h"
#include "engine/timeline/Util.h"

#include "engine/io/Cache.h"

#include <cmath>
#include <map>

namespace vl {
namespace timelineui {

struct AudioClipItem::Private {
    // Pending requests by the start of their media range, so a piece redrawn before its mesh
    // arrives is not requested twice.
    std::map<opentime::RationalTime, ui::WaveformRequest, TimeLess> waveformRequests;
};

AudioClipItem::AudioClipItem()
    : _p(new Private) {}

AudioClipItem::~AudioClipItem() {
    // Must run here, while `_p` still exists: a virtual call from a base destructor would no
    // longer reach this class's override.
    _cancelRequests();
}

std::shared_ptr<AudioClipItem>
AudioClipItem::create(const opentimelineio::Clip* clip, const opentime::TimeRange& timeRange,
                      double scale, const ItemOptions& options,
                      const DisplayOptions& displayOptions, const std::shared_ptr<ItemData>& data,
                      const std::shared_ptr<ui::ThumbnailGenerator>& thumbnailGenerator,
                      const std::shared_ptr<system::Context>& context,
                      const std::shared_ptr<ui::IWidget>& parent) {
    auto out = std::shared_ptr<AudioClipItem>(new AudioClipItem);
    out->_init(clip, timeRange, ui::ColorRole::AudioClip, "vl::timelineui::AudioClipItem", {},
               scale, options, displayOptions, data, thumbnailGenerator, context, parent);
    return out;
}

int AudioClipItem::_getStripHeight() const {
    return _displayOptions.waveformHeight;
}

bool AudioClipItem::_isStripChange(const DisplayOptions& value) const {
    // Compares with the options still in force, so it has to be called before `_displayOptions`
    // takes the new value.
    return value.waveformWidth != _displayOptions.waveformWidth ||
           value.waveformHeight != _displayOptions.waveformHeight ||
           value.waveformKind != _displayOptions.waveformKind;
}

bool AudioClipItem::_pollPieces() {
    const ClipMedia& media = _getMedia();
    const io::Options& ioOptions = _getIOOptions();
    return pollRequests(_p->waveformRequests, _data->waveformMeshes,
                        [&media, &ioOptions](const ui::WaveformRequest& request) {
                            // Has to match the key built in `_drawPieces`, or drawing would not
                            // find the finished meshes.
                            return io::getAudioCacheKey(media.path, request.timeRange, ioOptions,
                                                        {});
                        });
}

void AudioClipItem::_cancelRequests() {
    ClipMedia& media = _getMedia();
    cancelRequests(media.generator, media.infoRequest, _p->waveformRequests);
}

void AudioClipItem::_drawPieces(const std::shared_ptr<timeline::IRender>& render,
                                const math::Box2<int>& strip, const math::Box2<int>& clipRect) {
    auto& p = *_p;
    const ClipMedia& media = _getMedia();
    const io::Options& ioOptions = _getIOOptions();
    const math::Box2<int> g = _getInsideGeometry();
    const int w = g.getWidth();
    const int height = _displayOptions.waveformHeight;
    const int pieceWidth = _displayOptions.waveformWidth;
    // A piece width below 1 would keep the loop from advancing, and `w` is a divisor further down.
    if (pieceWidth < 1 || w <= 0) {
        return;
    }
    const audio::Info& audioInfo = media.info->audio;
    const bool audioValid = audioInfo.channelCount > 0 &&
                            audioInfo.dataType != audio::DataType::None && audioInfo.sampleRate > 0;
    // Media without audio has no samples to place the pieces at: the strip stays black.
    if (!audioValid) {
        return;
    }
    const opentime::RationalTime& start = _timeRange.start_time();
    const double durationValue = durationAtStartRate(_timeRange);
    for (int j = 0; j < w; j += pieceWidth) {
        const math::Box2<int> piece(g.min.x + j, strip.min.y, pieceWidth, height);
        if (!piece.intersects(clipRect)) {
            continue;
        }
        // Both ends are rounded from the clip's start, not from the previous piece, so neighbours
        // share an edge and rounding errors don't add up. With start 0, duration 48, `w` 1000 and
        // pieces of 200, the piece at 200 runs from 9.6 to 19.2, rounded to 10 and 19, and the
        // next one starts at 19.
        const double startValue = std::round(start.value() + durationValue * j / w);
        const double endValue = std::round(start.value() + durationValue * (j + pieceWidth) / w);
        const opentime::TimeRange range(
            opentime::RationalTime(startValue, start.rate()),
            opentime::RationalTime(endValue - startValue, start.rate()));
        const opentime::TimeRange mediaRange = timeline::toAudioMediaTime(
            range, _timeRange, _trimmedRange, static_cast<double>(audioInfo.sampleRate));
        const auto cached =
            _data->waveformMeshes.find(io::getAudioCacheKey(media.path, mediaRange, ioOptions, {}));
        if (cached != _data->waveformMeshes.end()) {
            // An entry with a null mesh draws nothing but still counts as found, so the piece is
            // not requested again.
            if (const auto& mesh = cached->second) {
                render->drawMesh(*mesh, piece.min, image::Color4f(1.F, 1.F, 1.F, 1.F));
            }
        } else if (media.generator &&
                   p.waveformRequests.find(mediaRange.start_time()) == p.waveformRequests.end()) {
            p.waveformRequests[mediaRange.start_time()] = media.generator->getWaveform(
                media.path, media.memoryRead, math::Size2<int>(pieceWidth, height), mediaRange,
                ioOptions);
        }
    }
}

} // namespace timelineui
} // namespace vl
