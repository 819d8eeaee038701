// Building the rows, the layout and the ruler of the timeline item.
#include "engine/timelineui/TimelineItemPrivate.h"

#include "engine/timelineui/AudioClipItem.h"
#include "engine/timelineui/IBasicItem.h"
#include "engine/timelineui/VideoClipItem.h"

#include "engine/ui/ScrollArea.h"
#include "engine/ui/ThumbnailSystem.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Context.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/otio/Clip.h"
#include "engine/otio/Gap.h"
#include "engine/otio/Track.h"

#include <algorithm>
#include <cmath>

namespace otio = opentimelineio;

namespace vl {
namespace timelineui {

namespace {

//! A quad from (x0, y0) to (x1, y1) added to the mesh.
void addQuad(geom::TriangleMesh2& mesh, float x0, float y0, float x1, float y1) {
    // Vertex indices in the mesh count from 1, so the next free index is the number of positions
    // plus one. A first quad gets vertices 1 to 4 and the triangles 1-2-3 and 3-4-1; a second one
    // starts at 5. The index has to be taken before the positions are added.
    const size_t i = mesh.positions.size() + 1;
    mesh.positions.emplace_back(x0, y0);
    mesh.positions.emplace_back(x1, y0);
    mesh.positions.emplace_back(x1, y1);
    mesh.positions.emplace_back(x0, y1);
    geom::Triangle2 a;
    a.vertices = {geom::Vertex2(i), geom::Vertex2(i + 1), geom::Vertex2(i + 2)};
    geom::Triangle2 b;
    b.vertices = {geom::Vertex2(i + 2), geom::Vertex2(i + 3), geom::Vertex2(i)};
    mesh.triangles.push_back(a);
    mesh.triangles.push_back(b);
}

//! Whether a quad from (x0, y0) to (x1, y1) reaches into the draw rectangle.
bool meets(const math::Box2<int>& drawRect, int x0, int y0, int x1, int y1) {
    // The two sides are treated differently: the rectangle's max is its last pixel, while x1 and
    // y1 lie one past the quad. A quad from 10 to 12 therefore misses a rectangle that starts at
    // 12, but one starting at 12 meets a rectangle that ends at 12.
    return x0 <= drawRect.max.x && drawRect.min.x < x1 && y0 <= drawRect.max.y &&
           drawRect.min.y < y1;
}

// A range counts as invalid here when all four of its numbers are -1. The plain numbers are
// compared, so no rescaling by a negative rate takes place.
bool isInvalid(const opentime::TimeRange& value) {
    return -1.0 == value.start_time().value() && -1.0 == value.start_time().rate() &&
           -1.0 == value.duration().value() && -1.0 == value.duration().rate();
}

// Compares values and rates as they stand. 24 at rate 24 and 48 at rate 48 are the same moment,
// yet they count as different here.
bool sameNumbers(const opentime::TimeRange& a, const opentime::TimeRange& b) {
    return a.start_time().value() == b.start_time().value() &&
           a.start_time().rate() == b.start_time().rate() &&
           a.duration().value() == b.duration().value() &&
           a.duration().rate() == b.duration().rate();
}

} // namespace

// Runs once from create(), when a shared pointer already owns the item, because the labels, the
// clip items and the observers need shared_from_this(). The rows are built before _tracksUpdate()
// and _textUpdate(), which walk them, and the player's observers come last.
void TimelineItem::_init(const std::shared_ptr<timeline::Player>& player, const otio::Stack*,
                         double scale, const ItemOptions& options,
                         const DisplayOptions& displayOptions,
                         const std::shared_ptr<ItemData>& data,
                         const std::shared_ptr<gl::GLFWWindow>& window,
                         const std::shared_ptr<system::Context>& context,
                         const std::shared_ptr<ui::IWidget>& parent) {
    // Without a player the item has an invalid range and no rows. The second range handed to the
    // base has the same duration but starts at zero.
    const opentime::TimeRange timeRange = player ? player->getTimeRange() : time::invalidTimeRange;
    IItem::_init("vl::timelineui::TimelineItem", timeRange,
                 opentime::TimeRange(opentime::RationalTime(0.0, timeRange.duration().rate()),
                                     timeRange.duration()),
                 scale, options, displayOptions, data, context, parent);
    _setMouseHover(true);
    _setMousePress(true, 0, 0);

    auto& p = *_p;
    p.player = player;
    p.scrub = observer::Value<bool>::create(false);
    p.timeScrub = observer::Value<opentime::RationalTime>::create(time::invalidTime);

    // With no context or no thumbnail system the generator stays null, and the clip items are
    // created with that null pointer.
    if (auto thumbnailSystem = context ? context->getSystem<ui::ThumbnailSystem>() : nullptr) {
        p.thumbnailSystem = thumbnailSystem;
        try {
            p.thumbnailGenerator =
                ui::ThumbnailGenerator::create(thumbnailSystem->getCache(), context, window);
        } catch (const std::exception& e) {
            // The rows still show; the clips go without thumbnails and waveforms.
            context->log("vl::timelineui::TimelineItem", e.what(), log::Type::Error);
        }
    }

    const otio::Stack* tracks = nullptr;
    if (player && player->getTimeline() && player->getTimeline()->getTimeline()) {
        tracks = player->getTimeline()->getTimeline()->tracks();
    }
    if (tracks) {
        const auto& children = tracks->children();
        for (size_t stackIndex = 0; stackIndex < children.size(); ++stackIndex) {
            const auto track = dynamic_cast<const otio::Track*>(children[stackIndex].value);
            if (!track) {
                continue;
            }
            Private::Track row;
            // The two indices part ways when the stack holds something other than a track. For a
            // track, another kind of child and a second track, the rows get index 0 and 1 but
            // stackIndex 0 and 2. Visibility goes by index; stackIndex is the place among the
            // stack's children.
            row.index = static_cast<int>(p.rows.size());
            row.stackIndex = static_cast<int>(stackIndex);
            otio::ErrorStatus error;
            row.timeRange = track->trimmed_range(&error);
            std::string name = track->name();
            // A track of neither kind keeps the row's default type and may have an empty label.
            // Its clips get no items, while its gaps are still shown, in the audio gap colour.
            if (otio::Track::Kind::video == track->kind()) {
                row.type = TrackType::Video;
                if (name.empty()) {
                    name = "Video Track";
                }
            } else if (otio::Track::Kind::audio == track->kind()) {
                row.type = TrackType::Audio;
                if (name.empty()) {
                    name = "Audio Track";
                }
            }
            row.label = ui::Label::create(name, context, shared_from_this());
            row.label->setMarginRole(ui::SizeRole::MarginInside);
            row.durationLabel = ui::Label::create(context, shared_from_this());
            row.durationLabel->setMarginRole(ui::SizeRole::MarginInside);

            // Laid out in one pass: asking each child for its range in the track would sum
            // every earlier child again.
            const auto ranges = track->trimmed_ranges_of_children();
            const auto& trackChildren = track->children();
            for (size_t i = 0; i < trackChildren.size(); ++i) {
                const otio::Composable* child = trackChildren[i].value;
                // A child without a range in the track gets the invalid one, so that the loop can
                // go on with the others.
                const opentime::TimeRange range = ranges[i].value_or(time::invalidTimeRange);
                // Children that are neither clips nor gaps, such as transitions, add nothing to
                // the row. The items can thus be fewer than the track's children, and an item's
                // position in the row must not be used as a child index.
                if (auto clip = dynamic_cast<const otio::Clip*>(child)) {
                    if (TrackType::Video == row.type) {
                        row.items.push_back(VideoClipItem::create(
                            clip, range, scale, options, displayOptions, data, p.thumbnailGenerator,
                            context, shared_from_this()));
                    } else if (TrackType::Audio == row.type) {
                        row.items.push_back(AudioClipItem::create(
                            clip, range, scale, options, displayOptions, data, p.thumbnailGenerator,
                            context, shared_from_this()));
                    }
                } else if (auto gap = dynamic_cast<const otio::Gap*>(child)) {
                    row.items.push_back(GapItem::create(TrackType::Video == row.type
                                                            ? ui::ColorRole::VideoGap
                                                            : ui::ColorRole::AudioGap,
                                                        gap, range, scale, options, displayOptions,
                                                        data, context, shared_from_this()));
                }
            }
            p.rows.push_back(std::move(row));
        }
    }

    _tracksUpdate();
    _textUpdate();

    if (player) {
        // The observers belong to this item, so a strong pointer in their callbacks would form a
        // cycle and keep the item alive for good. The callbacks store the new value and ask for a
        // redraw; the drawing itself reads the stored copies and not the player.
        std::weak_ptr<TimelineItem> weak =
            std::dynamic_pointer_cast<TimelineItem>(shared_from_this());
        p.currentTimeObserver = observer::ValueObserver<opentime::RationalTime>::create(
            player->observeCurrentTime(), [weak](const opentime::RationalTime& value) {
                if (auto item = weak.lock()) {
                    item->_p->currentTime = value;
                    item->_setDrawUpdate();
                }
            });
        p.inOutRangeObserver = observer::ValueObserver<opentime::TimeRange>::create(
            player->observeInOutRange(), [weak](const opentime::TimeRange& value) {
                if (auto item = weak.lock()) {
                    item->_p->inOutRange = value;
                    item->_setDrawUpdate();
                }
            });
        p.cacheInfoObserver = observer::ValueObserver<timeline::PlayerCacheInfo>::create(
            player->observeCacheInfo(), [weak](const timeline::PlayerCacheInfo& value) {
                if (auto item = weak.lock()) {
                    item->_p->cacheInfo = value;
                    item->_setDrawUpdate();
                }
            });
    }
}

TimelineItem::TimelineItem()
    : _p(new Private) {}

TimelineItem::~TimelineItem() {
    auto& p = *_p;
    // Lets go of the items held for a drag before the generator is handed over.
    p.mouse.items.clear();
    // Joining the generator's threads here could wait for a slow decode: the thumbnail
    // system stops it now and destroys it once its threads have ended.
    if (p.thumbnailGenerator) {
        // The item holds the thumbnail system weakly and so does not keep it alive. If the system
        // has already gone, there is nothing to hand the generator to.
        if (auto thumbnailSystem = p.thumbnailSystem.lock()) {
            thumbnailSystem->release(p.thumbnailGenerator);
        }
    }
}

std::shared_ptr<TimelineItem> TimelineItem::create(
    const std::shared_ptr<timeline::Player>& player, const otio::Stack* stack, double scale,
    const ItemOptions& options, const DisplayOptions& displayOptions,
    const std::shared_ptr<ItemData>& data, const std::shared_ptr<gl::GLFWWindow>& window,
    const std::shared_ptr<system::Context>& context, const std::shared_ptr<ui::IWidget>& parent) {
    // The constructor is protected, which rules out std::make_shared. The shared pointer must
    // exist before _init() is called, as shared_from_this() fails without an owner.
    auto out = std::shared_ptr<TimelineItem>(new TimelineItem);
    out->_init(player, stack, scale, options, displayOptions, data, window, context, parent);
    return out;
}

void TimelineItem::setEditable(bool value) {
    _p->editable = value;
}

void TimelineItem::setStopOnScrub(bool value) {
    _p->stopOnScrub = value;
}

std::shared_ptr<observer::IValue<bool>> TimelineItem::observeScrub() const {
    return _p->scrub;
}

std::shared_ptr<observer::IValue<opentime::RationalTime>> TimelineItem::observeTimeScrub() const {
    return _p->timeScrub;
}

void TimelineItem::setFrameMarkers(const std::vector<int>& value) {
    // An unchanged list returns early, which spares a redraw when the same markers are set again.
    if (value == _p->frameMarkers) {
        return;
    }
    _p->frameMarkers = value;
    _setDrawUpdate();
}

int TimelineItem::getMinimumHeight() const {
    // Worked out by sizeHintEvent(), so it reflects the display options and scale of the last size
    // pass, not a change made since.
    return _p->minimumHeight;
}

std::vector<std::vector<std::shared_ptr<IItem>>> TimelineItem::getRowItems() const {
    // Rows hidden by the display options are included, so the outer position equals the row's
    // index. The vectors are copies, but the items in them are the ones on screen.
    std::vector<std::vector<std::shared_ptr<IItem>>> out;
    for (const auto& row : _p->rows) {
        out.push_back(row.items);
    }
    return out;
}

void TimelineItem::setDisplayOptions(const DisplayOptions& value) {
    // The comparison has to come before the base call, which takes over the new options;
    // afterwards the two would be equal and the change would go unnoticed. Setting sizeInit makes
    // the next sizeHintEvent() build the font again even though the display scale is the same.
    const bool changed = value != _displayOptions;
    IItem::setDisplayOptions(value);
    if (changed) {
        _p->size.sizeInit = true;
        _tracksUpdate();
    }
}

// Places the rows from top to bottom with the heights, widths and font metrics that
// sizeHintEvent() stored, so it depends on a size pass having run before it.
void TimelineItem::setGeometry(const math::Box2<int>& value) {
    IItem::setGeometry(value);
    auto& p = *_p;
    // The ruler is one text line, a margin above and below it and a strip of four borders for the
    // cache bars. With a line height of 20, a margin of 5 and a border of 1 it is 34 high, and the
    // first row starts at 35 after the dividing border. sizeHintEvent() and the drawing methods
    // repeat this sum, so a change here has to be made there as well.
    const int rulerHeight = p.size.fontMetrics.lineHeight + p.size.margin * 2 + p.size.border * 4;
    float y = static_cast<float>(_geometry.min.y + rulerHeight + p.size.border);
    const int left = _geometry.min.x;
    for (const auto& row : p.rows) {
        const bool visible = _isTrackVisible(row.index);
        const bool info = visible && _displayOptions.trackInfo;
        // Hidden labels get an empty size, so the clips of a row without track information start
        // right at the top of the row.
        const math::Size2i labelHint = info ? row.label->getSizeHint() : math::Size2i(0, 0);
        const math::Size2i durationHint =
            info ? row.durationLabel->getSizeHint() : math::Size2i(0, 0);
        const int iy = static_cast<int>(y);
        row.label->setGeometry(math::Box2<int>(left, iy, labelHint.w, labelHint.h));
        // Right-aligned to the end of this row's own track, which may be shorter than the whole
        // timeline.
        row.durationLabel->setGeometry(
            math::Box2<int>(left + row.width - durationHint.w, iy, durationHint.w, durationHint.h));
        const int labelHeight = std::max(labelHint.h, durationHint.h);
        for (const auto& item : row.items) {
            // A dragged item keeps the place the drag has given it; laying it out here would make
            // it jump back to its row.
            if (p.isDragged(item)) {
                continue;
            }
            const opentime::TimeRange& range = item->getTimeRange();
            // The item's range is in the time of its track, so zero seconds falls on the left
            // edge. A clip that starts at 48 at rate 24 is 2 seconds in; at a scale of 100 and a
            // left edge of 10 its x is 210. Items of hidden rows get a width of 0.
            item->setGeometry(
                math::Box2<int>(static_cast<int>(toSeconds(range.start_time()) * _scale + left),
                                static_cast<int>(y + labelHeight),
                                visible ? item->getSizeHint().w : 0, row.clipHeight));
        }
        // Hidden rows take no room, so the next visible row moves up into their place.
        if (visible) {
            y += row.height;
        }
    }

    // Takes the scroll position of the nearest enclosing scroll area. The ruler is drawn at this
    // offset, which keeps it at the top of the view while the rows scroll under it. Without a
    // scroll area the stored position is left as it was.
    for (auto parent = _parent.lock(); parent; parent = parent->getParent().lock()) {
        if (auto scrollArea = std::dynamic_pointer_cast<ui::ScrollArea>(parent)) {
            p.size.scrollPos = scrollArea->getScrollPos();
            break;
        }
    }
}

void TimelineItem::sizeHintEvent(const ui::SizeHintEvent& event) {
    // Remembered from before the base call, which may take over a new display scale. The style
    // sizes and font metrics are fetched again only if the scale changed or sizeInit is set.
    const float displayScale = _displayScale;
    IItem::sizeHintEvent(event);
    auto& p = *_p;
    if (displayScale != _displayScale || p.size.sizeInit) {
        if (event.style) {
            p.size.margin = event.style->getSizeRole(ui::SizeRole::MarginInside, _displayScale);
            p.size.border = event.style->getSizeRole(ui::SizeRole::Border, _displayScale);
            p.size.handle = event.style->getSizeRole(ui::SizeRole::Handle, _displayScale);
        }
        p.size.fontInfo = image::FontInfo(
            _displayOptions.monoFont, static_cast<int>(_displayOptions.fontSize * _displayScale));
        if (event.fontSystem) {
            p.size.fontMetrics = event.fontSystem->getMetrics(p.size.fontInfo);
        }
    }
    p.size.sizeInit = false;

    const int rulerHeight = p.size.fontMetrics.lineHeight + p.size.margin * 2 + p.size.border * 4;
    const int top = rulerHeight + p.size.border;
    int height = 0;
    bool first = true;
    int firstHeight = 0;
    // Works out what setGeometry() later uses for each row. The height of a visible row is that of
    // its tallest item plus, with track information on, the taller of its two labels. Hidden rows
    // are set to 0, so no height from an earlier pass remains.
    for (auto& row : p.rows) {
        row.width = static_cast<int>(toSeconds(row.timeRange.duration()) * _scale);
        row.height = 0;
        row.clipHeight = 0;
        if (_isTrackVisible(row.index)) {
            for (const auto& item : row.items) {
                row.clipHeight = std::max(row.clipHeight, item->getSizeHint().h);
            }
            row.height = row.clipHeight;
            if (_displayOptions.trackInfo) {
                row.height +=
                    std::max(row.label->getSizeHint().h, row.durationLabel->getSizeHint().h);
            }
            height += row.height;
            if (first) {
                firstHeight = row.height;
                first = false;
            }
        }
    }
    // The width follows from the duration and the scale alone. For the heights, take a ruler and
    // border of 35, visible rows of 60 and 40 and a hidden one between them: the size hint is 135
    // high and the minimum height 95.
    _sizeHint.w = static_cast<int>(_scale * toSeconds(_timeRange.duration()));
    _sizeHint.h = height + top;
    p.minimumHeight = firstHeight + top;
}

void TimelineItem::drawOverlayEvent(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    IItem::drawOverlayEvent(drawRect, event);
    if (!event.render || !event.style) {
        return;
    }
    auto& p = *_p;
    const auto& render = event.render;
    // Adding the scroll position cancels the movement of the scrolled content, so the ruler stays
    // in view. The other ruler methods start from the same y.
    const int y0 = _geometry.min.y + p.size.scrollPos.y;
    const int rulerHeight = p.size.fontMetrics.lineHeight + p.size.margin * 2 + p.size.border * 4;
    // The max corner of these boxes is the last pixel covered, hence the -1. With y0 at 0, a ruler
    // height of 34 and a border of 1, the background covers 0 to 33 and the dividing line is at
    // 34, just above the first row.
    render->drawRect(math::Box2<int>(math::Vector2i(_geometry.min.x, y0),
                                     math::Vector2i(_geometry.max.x, y0 + rulerHeight - 1)),
                     event.style->getColorRole(ui::ColorRole::Window));
    render->drawRect(
        math::Box2<int>(math::Vector2i(_geometry.min.x, y0 + rulerHeight),
                        math::Vector2i(_geometry.max.x, y0 + rulerHeight + p.size.border - 1)),
        event.style->getColorRole(ui::ColorRole::Border));

    // The order decides what covers what: the in/out range lies under ticks and labels, and the
    // current time is drawn after the other ruler parts so that its line stays visible across
    // them.
    _drawInOutPoints(drawRect, event);
    _drawTimeTicks(drawRect, event);
    _drawFrameMarkers(drawRect, event);
    _drawTimeLabels(drawRect, event);
    _drawCacheInfo(drawRect, event);
    _drawCurrentTime(drawRect, event);

    // An index outside the list, such as a negative one, means that no drop target is under the
    // mouse.
    if (p.mouse.currentDropTarget >= 0 &&
        p.mouse.currentDropTarget < static_cast<int>(p.mouse.dropTargets.size())) {
        render->drawRect(p.mouse.dropTargets[p.mouse.currentDropTarget].draw,
                         event.style->getColorRole(ui::ColorRole::Green));
    }
}

void TimelineItem::_timeUnitsUpdate() {
    // Other units can change the width of the duration labels, so a new size is asked for as well
    // as a redraw.
    IItem::_timeUnitsUpdate();
    _textUpdate();
    _setSizeUpdate();
    _setDrawUpdate();
}

// An empty track list in the display options shows all rows. The index is the row's index, not the
// track's place in the stack.
bool TimelineItem::_isTrackVisible(int index) const {
    const auto& tracks = _displayOptions.tracks;
    return tracks.empty() || std::find(tracks.begin(), tracks.end(), index) != tracks.end();
}

void TimelineItem::_tracksUpdate() {
    for (const auto& row : _p->rows) {
        const bool visible = _isTrackVisible(row.index);
        row.label->setVisible(_displayOptions.trackInfo && visible);
        row.durationLabel->setVisible(_displayOptions.trackInfo && visible);
        for (const auto& item : row.items) {
            item->setVisible(visible);
        }
    }
}

void TimelineItem::_textUpdate() {
    for (const auto& row : _p->rows) {
        opentime::RationalTime duration = row.timeRange.duration();
        // The track's own rate is kept for the label before the duration is converted to the speed
        // in the item data. 48 frames at 24 with a speed of 30 become 60 at 30, but the rate shown
        // remains 24.
        const double rate = duration.rate();
        if (_data && duration.rate() != _data->speed) {
            duration = opentime::RationalTime(duration.value() * _data->speed / duration.rate(),
                                              _data->speed);
        }
        // Audio tracks may be timed in samples or in frames. A rate of 48000 is shown as 48 with
        // kHz; an audio track at rate 24 is shown with FPS like a video track.
        const bool khz = TrackType::Audio == row.type && rate >= 1000.0;
        const std::string label =
            _data && _data->timeUnitsModel ? _data->timeUnitsModel->getLabel(duration) : "";
        row.durationLabel->setText(string::Format("{0}, {1}{2}")
                                       .arg(label)
                                       .arg(khz ? rate / 1000.0 : rate, -1, 0, ' ')
                                       .arg(khz ? "kHz" : "FPS"));
    }
}

// Measures the label of the whole duration as the room to allow for one time label. Without a font
// system or a time units model the result is 0.
int TimelineItem::_getLabelMaxSize(const std::shared_ptr<image::FontSystem>& fontSystem) const {
    if (!fontSystem || !_data || !_data->timeUnitsModel) {
        return 0;
    }
    const std::string label = _data->timeUnitsModel->getLabel(_timeRange.duration());
    return fontSystem->getSize(label, _p->size.fontInfo).w;
}

// Picks the finest step of a second, a minute or an hour that leaves room for a label between two
// ticks. For 600 seconds over 1200 pixels a second takes 2 pixels and a minute 120; if a label
// needs 80, the step is 60 and the width 120. If not even an hour fits, seconds stays 0 and the
// callers draw no such ticks or labels. The duration must be above zero, which both callers check
// first.
void TimelineItem::_getTimeTicks(const std::shared_ptr<image::FontSystem>& fontSystem,
                                 double& seconds, int& width) const {
    const auto& p = *_p;
    const float duration = static_cast<float>(toSeconds(_timeRange.duration()));
    const int w = _sizeHint.w;
    const int labelRoom = _getLabelMaxSize(fontSystem) + p.size.margin + p.size.border;
    seconds = 0.0;
    width = 0;
    for (const double step : {1.0, 60.0, 3600.0}) {
        const int stepWidth = static_cast<int>(step / duration * w);
        if (stepWidth >= labelRoom) {
            seconds = step;
            width = stepWidth;
            return;
        }
    }
}

void TimelineItem::_drawInOutPoints(const math::Box2<int>&, const ui::DrawEvent& event) {
    const auto& p = *_p;
    // An in/out range equal to the whole timeline marks nothing out, so it is not drawn.
    if (isInvalid(p.inOutRange) || sameNumbers(p.inOutRange, _timeRange)) {
        return;
    }
    const int y0 = _geometry.min.y + p.size.scrollPos.y;
    // Ends one pixel above the strip of the cache bars, which therefore stay readable over the
    // range.
    const int y1 = y0 + p.size.fontMetrics.lineHeight + p.size.margin * 2 - 1;
    const image::Color4f color = event.style->getColorRole(ui::ColorRole::InOut);
    const int in = timeToPos(p.inOutRange.start_time());
    const int out = timeToPos(p.inOutRange.end_time_exclusive());
    switch (_displayOptions.inOutDisplay) {
        case InOutDisplay::InsideRange:
            event.render->drawRect(math::Box2<int>(math::Vector2i(in, y0), math::Vector2i(out, y1)),
                                   color);
            break;
        case InOutDisplay::OutsideRange:
            event.render->drawRect(
                math::Box2<int>(math::Vector2i(timeToPos(_timeRange.start_time()), y0),
                                math::Vector2i(in, y1)),
                color);
            event.render->drawRect(
                math::Box2<int>(math::Vector2i(out, y0),
                                math::Vector2i(timeToPos(_timeRange.end_time_exclusive()), y1)),
                color);
            break;
        default:
            break;
    }
}

namespace {

//! The seconds from the item's start of the left and right edges of the part of the item in
//! the draw rectangle (clamped to the time range): only ticks and labels there can show.
bool visibleSpan(const IItem& item, const math::Box2<int>& drawRect, double& t0, double& t1) {
    const math::Box2<int>& g = item.getGeometry();
    const int left = std::max(g.min.x, drawRect.min.x);
    const int right = std::min(g.max.x, drawRect.max.x);
    // Both edges are pixels that belong to the span, so equal edges still leave one column to
    // draw. A right edge before the left one means that the item and the draw rectangle do not
    // overlap.
    if (right < left) {
        return false;
    }
    const opentime::RationalTime& start = item.getTimeRange().start_time();
    t0 = toSeconds(item.posToTime(static_cast<float>(left)) - start);
    t1 = toSeconds(item.posToTime(static_cast<float>(right)) - start);
    return true;
}

//! The tick times of a step over the visible span, in seconds from the start.
std::vector<double> tickTimes(double step, double t0, double t1) {
    std::vector<double> out;
    // Guards the divisions below against a step of zero.
    if (step <= 0.0) {
        return out;
    }
    // Both ends are cut down to a multiple of the step, so the list begins with the tick at or
    // before t0. A step of 1 from 2.5 to 5.2 gives 2, 3, 4 and 5. A tick just outside the view
    // does no harm, as the callers test the position before drawing.
    const double first = static_cast<int64_t>(t0 / step) * step;
    const double last = static_cast<int64_t>(t1 / step) * step;
    // Rounded, because with steps such as 1/24 the quotient can come out slightly below a whole
    // number and a plain cast would lose the last tick. The times are multiplied from the index
    // and not added up, which keeps rounding errors from growing along the list.
    const int64_t count = static_cast<int64_t>(std::round((last - first) / step));
    for (int64_t i = 0; i <= count; ++i) {
        out.push_back(first + static_cast<double>(i) * step);
    }
    return out;
}

} // namespace

void TimelineItem::_drawTimeTicks(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    const auto& p = *_p;
    const float duration = static_cast<float>(toSeconds(_timeRange.duration()));
    // Written as a negated comparison so that a duration that is not a number is turned away as
    // well. The duration is a divisor further down.
    if (!time::isValid(_timeRange) || !(duration > 0.F)) {
        return;
    }
    const int w = _sizeHint.w;
    double t0 = 0.0;
    double t1 = 0.0;
    if (!visibleSpan(*this, drawRect, t0, t1)) {
        return;
    }
    const int y0 = _geometry.min.y + p.size.scrollPos.y;
    const int rulerHeight = p.size.fontMetrics.lineHeight + p.size.margin * 2 + p.size.border * 4;
    const image::Color4f color = event.style->getColorRole(ui::ColorRole::Button);
    const int border = p.size.border;

    // Ticks for single frames are drawn once a frame is at least as wide as a handle. 240 frames
    // over 1200 pixels make 5 pixels per frame, too few for a handle of 8.
    if (static_cast<int>(1.0 / _timeRange.duration().value() * w) >= p.size.handle) {
        geom::TriangleMesh2 mesh;
        // Frame ticks begin under the text line and run to the bottom of the ruler. With a line
        // height of 20, a margin of 5 and a border of 1 they go from 25 to 34 below y0, so they do
        // not cross the labels.
        const int ty0 = y0 + p.size.margin + p.size.fontMetrics.lineHeight;
        const int ty1 = ty0 + p.size.margin + border * 4;
        for (const double tick : tickTimes(1.0 / _timeRange.duration().rate(), t0, t1)) {
            const int x = static_cast<int>(_geometry.min.x + tick / duration * w);
            if (meets(drawRect, x, ty0, x + border, ty1)) {
                addQuad(mesh, x, ty0, x + border, ty1);
            }
        }
        // The ticks are gathered in one mesh and drawn with a single call, which matters when
        // hundreds of frames are in view.
        if (!mesh.triangles.empty()) {
            event.render->drawMesh(mesh, math::Vector2i(), color);
        }
    }

    double seconds = 0.0;
    int width = 0;
    // _drawTimeLabels() asks for the same step, so the labels fall on these taller ticks.
    _getTimeTicks(event.fontSystem, seconds, width);
    if (seconds > 0.0) {
        geom::TriangleMesh2 mesh;
        for (const double tick : tickTimes(seconds, t0, t1)) {
            const int x = static_cast<int>(_geometry.min.x + tick / duration * w);
            if (meets(drawRect, x, y0, x + border, y0 + rulerHeight)) {
                addQuad(mesh, x, y0, x + border, y0 + rulerHeight);
            }
        }
        if (!mesh.triangles.empty()) {
            event.render->drawMesh(mesh, math::Vector2i(), color);
        }
    }
}

void TimelineItem::_drawFrameMarkers(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    const auto& p = *_p;
    const int y0 = _geometry.min.y + p.size.scrollPos.y;
    const int rulerHeight = p.size.fontMetrics.lineHeight + p.size.margin * 2 + p.size.border * 4;
    const image::Color4f color = event.style->getColorRole(ui::ColorRole::FrameMarker);
    for (const int frame : p.frameMarkers) {
        // Marker frames are times on the timeline's own clock, just like the in/out points. On a
        // timeline that starts at frame 100, marker 100 belongs to the first frame.
        const int x = timeToPos(opentime::RationalTime(frame, _timeRange.duration().rate()));
        const math::Box2<int> box(math::Vector2i(x, y0),
                                  math::Vector2i(x + p.size.border * 2 - 1, y0 + rulerHeight - 1));
        if (box.intersects(drawRect)) {
            event.render->drawRect(box, color);
        }
    }
}

void TimelineItem::_drawTimeLabels(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    const auto& p = *_p;
    const float duration = static_cast<float>(toSeconds(_timeRange.duration()));
    if (!time::isValid(_timeRange) || !(duration > 0.F) || !event.fontSystem || !_data ||
        !_data->timeUnitsModel) {
        return;
    }
    double seconds = 0.0;
    int width = 0;
    _getTimeTicks(event.fontSystem, seconds, width);
    if (seconds <= 0.0) {
        return;
    }
    double t0 = 0.0;
    double t1 = 0.0;
    if (!visibleSpan(*this, drawRect, t0, t1)) {
        return;
    }
    const opentime::RationalTime& start = _timeRange.start_time();
    const int w = _sizeHint.w;
    const int labelMax = _getLabelMaxSize(event.fontSystem);
    const int y = _geometry.min.y + p.size.scrollPos.y + p.size.margin;
    const double rate = _timeRange.duration().rate();
    const image::Color4f color = event.style->getColorRole(ui::ColorRole::TextDisabled);
    // A label that starts left of the visible span may still reach into it.
    for (const double tick : tickTimes(seconds, std::max(0.0, t0 - seconds), t1)) {
        // The tick counts seconds from the start of the timeline, while the label shows timeline
        // time. At rate 24 a tick of 2 adds 48 frames to the start time.
        const opentime::RationalTime time = start + opentime::RationalTime(tick * rate, rate);
        // The label at the current time is left out, since _drawCurrentTime() writes its own in
        // nearly the same place and the two texts would overlap.
        if (p.currentTime.rate() > 0.0 &&
            time.value_rescaled_to(p.currentTime.rate()) == p.currentTime.value()) {
            continue;
        }
        // The label is moved right by a border and a margin, the same room that _getTimeTicks()
        // adds to the label width, so a label of the measured width ends before the next tick.
        const int x =
            static_cast<int>(_geometry.min.x + tick / duration * w + p.size.border + p.size.margin);
        // Tested with the measured label width, so no glyphs are fetched for labels out of view.
        if (meets(drawRect, x, y, x + labelMax, y + p.size.fontMetrics.lineHeight)) {
            event.render->drawText(
                event.fontSystem->getGlyphs(_data->timeUnitsModel->getLabel(time), p.size.fontInfo),
                math::Vector2i(x, y + p.size.fontMetrics.ascender), color);
        }
    }
}

void TimelineItem::_drawCacheInfo(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    const auto& p = *_p;
    const CacheDisplay display = _displayOptions.cacheDisplay;
    if (display != CacheDisplay::VideoAndAudio && display != CacheDisplay::VideoOnly) {
        return;
    }
    // The cache bars fill the four borders at the bottom of the ruler. With the sizes 20, 5 and 1
    // the strip runs from 30 to 34 below the top: video alone takes all of it, while video and
    // audio together take 30 to 32 and 32 to 34.
    const int yc =
        _geometry.min.y + p.size.scrollPos.y + p.size.margin * 2 + p.size.fontMetrics.lineHeight;
    const int border = p.size.border;
    const int videoHeight = CacheDisplay::VideoOnly == display ? border * 4 : border * 2;
    geom::TriangleMesh2 video;
    for (const auto& range : p.cacheInfo.videoFrames) {
        const int x0 = timeToPos(range.start_time());
        // The extra pixel keeps a short cached range visible when the view is zoomed out so far
        // that both of its ends fall on the same x.
        const int x1 = timeToPos(range.end_time_exclusive()) + 1;
        if (meets(drawRect, x0, yc, x1, yc + videoHeight)) {
            addQuad(video, x0, yc, x1, yc + videoHeight);
        }
    }
    if (!video.triangles.empty()) {
        event.render->drawMesh(video, math::Vector2i(),
                               event.style->getColorRole(ui::ColorRole::VideoCache));
    }
    if (CacheDisplay::VideoAndAudio == display) {
        geom::TriangleMesh2 audio;
        const int ya = yc + border * 2;
        for (const auto& range : p.cacheInfo.audioFrames) {
            const int x0 = timeToPos(range.start_time());
            const int x1 = timeToPos(range.end_time_exclusive()) + 1;
            if (meets(drawRect, x0, ya, x1, ya + border * 2)) {
                addQuad(audio, x0, ya, x1, ya + border * 2);
            }
        }
        if (!audio.triangles.empty()) {
            event.render->drawMesh(audio, math::Vector2i(),
                                   event.style->getColorRole(ui::ColorRole::AudioCache));
        }
    }
}

void TimelineItem::_drawCurrentTime(const math::Box2<int>&, const ui::DrawEvent& event) {
    const auto& p = *_p;
    // A time without a positive rate, such as the invalid time, has no place on the ruler, so
    // neither line nor label is drawn.
    if (!(p.currentTime.rate() > 0.0)) {
        return;
    }
    const int x = timeToPos(p.currentTime);
    const int y0 = _geometry.min.y + p.size.scrollPos.y;
    // The line starts at the top of the ruler and runs down across the rows; both ends are moved
    // by the scroll position.
    event.render->drawRect(math::Box2<int>(math::Vector2i(x, y0),
                                           math::Vector2i(x + p.size.border * 2 - 1,
                                                          _geometry.max.y + p.size.scrollPos.y)),
                           event.style->getColorRole(ui::ColorRole::Red));
    if (event.fontSystem && _data && _data->timeUnitsModel) {
        event.render->drawText(event.fontSystem->getGlyphs(
                                   _data->timeUnitsModel->getLabel(p.currentTime), p.size.fontInfo),
                               math::Vector2i(x + p.size.border * 2 + p.size.margin,
                                              y0 + p.size.margin + p.size.fontMetrics.ascender),
                               event.style->getColorRole(ui::ColorRole::Text));
    }
}

} // namespace timelineui
} // namespace vl
