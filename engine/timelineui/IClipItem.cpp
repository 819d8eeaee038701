/*
 * Ties a clip's media to its box on the timeline. Initialisation resolves the path and the reader
 * options, drawing asks the generator for the media information, and a later tick collects the
 * answer and asks for the redraw that can fill the strip. The subclass supplies the pieces through
 * hooks called from the tick and the draw. Information is shared through the item data, so a
 * second item on the same media can start with it known.
 */
#include "engine/timelineui/IClipItem.h"

#include "engine/timelineui/RequestUtil.h"

#include "engine/timeline/IRender.h"
#include "engine/timeline/MemoryReference.h"
#include "engine/timeline/Util.h"

#include "engine/io/Cache.h"

namespace vl {
namespace timelineui {

struct IClipItem::Private {
    ClipMedia media;
    io::Options ioOptions;
};

void IClipItem::_init(const opentimelineio::Clip* clip, const opentime::TimeRange& timeRange,
                      ui::ColorRole colorRole, const std::string& objectName,
                      const io::Options& ioOptions, double scale, const ItemOptions& options,
                      const DisplayOptions& displayOptions, const std::shared_ptr<ItemData>& data,
                      const std::shared_ptr<ui::ThumbnailGenerator>& thumbnailGenerator,
                      const std::shared_ptr<system::Context>& context,
                      const std::shared_ptr<ui::IWidget>& parent) {
    const opentimelineio::MediaReference* reference = clip ? clip->media_reference() : nullptr;
    // Resolved before the base initialisation because the label may come from it: a clip with an
    // empty name shows the file name of this path.
    const file::Path path =
        timeline::getPath(reference, data->directory, data->options.pathOptions);
    const std::string clipName = clip ? clip->name() : std::string();
    const std::string label = !clipName.empty() ? clipName : path.get(-1, file::PathType::FileName);
    IBasicItem::_init(label, colorRole, objectName, clip, timeRange, scale, options, displayOptions,
                      data, context, parent);
    auto& p = *_p;
    p.media.path = path;
    p.media.memoryRead = timeline::getMemoryRead(reference);
    p.media.generator = thumbnailGenerator;
    // The merged options are part of the cache key here and in tickEvent; if the two differed,
    // arrived information would be filed where this lookup misses it.
    p.ioOptions = io::merge(ioOptions, data->options.ioOptions);
    const auto i = data->info.find(io::getInfoCacheKey(path, p.ioOptions));
    // A hit makes requestInfo do nothing, so the first draw can already fill the strip.
    if (i != data->info.end()) {
        p.media.info = i->second;
    }
}

IClipItem::IClipItem()
    : _p(new Private) {}

IClipItem::~IClipItem() {}

void IClipItem::setScale(double value) {
    // Compared before the base call, which overwrites the stored scale; afterwards the two would
    // match and outdated requests would stay pending.
    const bool changed = value != _scale;
    IBasicItem::setScale(value);
    if (changed) {
        _cancelRequests();
        _setDrawUpdate();
    }
}

void IClipItem::setDisplayOptions(const DisplayOptions& value) {
    // Also taken before the base call, since the old options are needed for the comparison.
    const bool changed = value.thumbnails != _displayOptions.thumbnails || _isStripChange(value);
    IBasicItem::setDisplayOptions(value);
    if (changed) {
        _cancelRequests();
        _setDrawUpdate();
    }
}

void IClipItem::tickEvent(bool parentsVisible, bool parentsEnabled, const ui::TickEvent& event) {
    IBasicItem::tickEvent(parentsVisible, parentsEnabled, event);
    auto& p = *_p;
    // A failed request counts as not arrived: nothing is redrawn for it, and the next draw that
    // reaches the strip asks again.
    if (pollInfo(p.media.infoRequest, p.media.info, _data->info,
                 io::getInfoCacheKey(p.media.path, p.ioOptions))) {
        _setSizeUpdate();
        _setDrawUpdate();
    }
    if (_pollPieces()) {
        _setDrawUpdate();
    }
}

void IClipItem::sizeHintEvent(const ui::SizeHintEvent& event) {
    IBasicItem::sizeHintEvent(event);
    if (_displayOptions.thumbnails) {
        _sizeHint.h += _getStripHeight();
    }
}

void IClipItem::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IBasicItem::clipEvent(clipRect, clipped);
    // The operand order matters: the rectangle is stored even when the item is not clipped, while
    // requests are dropped only for a changed rectangle on a clipped item.
    if (_p->media.setClipRect(clipRect) && clipped) {
        _cancelRequests();
        _setDrawUpdate();
    }
}

void IClipItem::drawEvent(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    IBasicItem::drawEvent(drawRect, event);
    const auto& render = event.render;
    if (!_displayOptions.thumbnails || !render) {
        return;
    }
    auto& p = *_p;
    const math::Box2<int> strip = _getStripBox(_getStripHeight());
    render->drawRect(strip, image::Color4f(0.F, 0.F, 0.F, 1.F));

    const timeline::ClipRectEnabledState clipRectEnabledState(render);
    const timeline::ClipRectState clipRectState(render);
    render->setClipRectEnabled(true);
    // Intersecting with the rectangle already in force keeps the pieces inside both the strip and
    // whatever area the parents allow.
    render->setClipRect(strip.intersect(clipRectState.getClipRect()));

    // The enlarged rectangle lets an item just outside the drawn area ask for its media early.
    const math::Box2<int> clipRect = _getClipRect(drawRect, _displayOptions.clipRectScale);
    if (!clipRect.intersects(_getInsideGeometry())) {
        return;
    }
    p.media.requestInfo(p.ioOptions);
    if (p.media.info) {
        _drawPieces(render, strip, clipRect);
    }
}

ClipMedia& IClipItem::_getMedia() {
    return _p->media;
}

const io::Options& IClipItem::_getIOOptions() const {
    return _p->ioOptions;
}

} // namespace timelineui
} // namespace vl
