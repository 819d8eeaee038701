/*
 * Draws a strip of thumbnails along a video clip and fetches the images it lacks. While drawing,
 * each visible cell's horizontal position is turned into a time in the clip, then into a media
 * time, which with the path and the reader options keys the image cache in the shared item data. A
 * hit is drawn; a miss starts one request, held here by media time until polling hands it on to
 * the cache. Polling and drawing must therefore build their keys in the same way.
 */
#include "engine/timelineui/VideoClipItem.h"

#include "engine/timelineui/RequestUtil.h"

#include "engine/ui/ThumbnailGenerator.h"

#include "engine/timeline/IRender.h"
#include "engine/timeline/Util.h"

#include "engine/io/Cache.h"

#include <cmath>
#include <map>

namespace vl {
namespace timelineui {

// Pending requests by media time, so cells that fall on the same media frame share one request.
struct VideoClipItem::Private {
    std::map<opentime::RationalTime, ui::ThumbnailRequest, TimeLess> thumbnailRequests;
};

VideoClipItem::VideoClipItem()
    : _p(new Private) {}

// Cancelled here, while _p still exists: once this body has ended, a virtual call from a base
// destructor no longer reaches this class's override.
VideoClipItem::~VideoClipItem() {
    _cancelRequests();
}

std::shared_ptr<VideoClipItem>
VideoClipItem::create(const opentimelineio::Clip* clip, const opentime::TimeRange& timeRange,
                      double scale, const ItemOptions& options,
                      const DisplayOptions& displayOptions, const std::shared_ptr<ItemData>& data,
                      const std::shared_ptr<ui::ThumbnailGenerator>& thumbnailGenerator,
                      const std::shared_ptr<system::Context>& context,
                      const std::shared_ptr<ui::IWidget>& parent) {
    auto out = std::shared_ptr<VideoClipItem>(new VideoClipItem);
    // A scene file holds many cameras: the clip's name picks the one it shows.
    const io::Options cameraOptions = {{"USD/cameraName", clip ? clip->name() : std::string()}};
    out->_init(clip, timeRange, ui::ColorRole::VideoClip, "vl::timelineui::VideoClipItem",
               cameraOptions, scale, options, displayOptions, data, thumbnailGenerator, context,
               parent);
    return out;
}

int VideoClipItem::_getStripHeight() const {
    return _displayOptions.thumbnailHeight;
}

// Only the height counts, as it sets both the cell size and the size asked of the generator. The
// colour settings are read again at each draw.
bool VideoClipItem::_isStripChange(const DisplayOptions& value) const {
    return value.thumbnailHeight != _displayOptions.thumbnailHeight;
}

bool VideoClipItem::_pollPieces() {
    const ClipMedia& media = _getMedia();
    const io::Options& ioOptions = _getIOOptions();
    // The same key parts as in the lookup of _drawPieces; if one side changed alone, arrived
    // images would not be found there.
    return pollRequests(_p->thumbnailRequests, _data->thumbnailImages,
                        [&media, &ioOptions](const ui::ThumbnailRequest& request) {
                            return io::getVideoCacheKey(media.path, request.time, ioOptions, {});
                        });
}

void VideoClipItem::_cancelRequests() {
    ClipMedia& media = _getMedia();
    cancelRequests(media.generator, media.infoRequest, _p->thumbnailRequests);
}

// Needs media.info to be set, since it is read without a test. Cells are laid out from the left
// edge of the inside geometry, and the last one may reach past its right edge.
void VideoClipItem::_drawPieces(const std::shared_ptr<timeline::IRender>& render,
                                const math::Box2<int>& strip, const math::Box2<int>& clipRect) {
    auto& p = *_p;
    const ClipMedia& media = _getMedia();
    const io::Options& ioOptions = _getIOOptions();
    render->setOCIOOptions(_displayOptions.ocio);
    render->setLUTOptions(_displayOptions.lut);
    if (media.info->video.empty()) {
        return;
    }
    const math::Box2<int> g = _getInsideGeometry();
    const int w = g.getWidth();
    const int height = _displayOptions.thumbnailHeight;
    const image::Size& size = media.info->video.front().size;
    const float aspect = size.h >= 1 ? static_cast<float>(size.w) / static_cast<float>(size.h) *
                                           size.pixelAspectRatio
                                     : 0.F;
    // For 1920x1080 with square pixels and a height of 100, the cell is 177 wide. An image of
    // height 0 gives 0.
    const int n = static_cast<int>(aspect * height);
    // A step of 0 would keep the loop below from ever advancing.
    if (n <= 0 || w <= 0) {
        return;
    }
    const opentime::RationalTime& start = _timeRange.start_time();
    const double durationValue = durationAtStartRate(_timeRange);
    const double mediaRate = media.info->videoTime.duration().rate();
    for (int i = 0; i < w; i += n) {
        const math::Box2<int> cell(g.min.x + i, strip.min.y, n, height);
        // Cells out of view are neither drawn nor requested, so a long clip loads just what is
        // seen.
        if (!cell.intersects(clipRect)) {
            continue;
        }
        // With w = 401, a start of 10 and a duration of 48, the cell at i = 100 has t = 0.25 and
        // shows time 22. The test on w avoids dividing by zero.
        const double t = w > 1 ? static_cast<double>(i) / static_cast<double>(w - 1) : 0.0;
        const opentime::RationalTime time(std::floor(start.value() + durationValue * t),
                                          start.rate());
        const opentime::RationalTime mediaTime =
            timeline::toVideoMediaTime(time, _timeRange, _trimmedRange, mediaRate);
        const auto cached =
            _data->thumbnailImages.find(io::getVideoCacheKey(media.path, mediaTime, ioOptions, {}));
        // An entry holding a null image draws nothing, but still counts as found and so is not
        // requested again.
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
        } else if (media.generator &&
                   p.thumbnailRequests.find(mediaTime) == p.thumbnailRequests.end()) {
            // Storing the request under its time keeps the following draws from asking again while
            // it is pending.
            p.thumbnailRequests[mediaTime] = media.generator->getThumbnail(
                media.path, media.memoryRead, height, mediaTime, ioOptions);
        }
    }
}

} // namespace timelineui
} // namespace vl
