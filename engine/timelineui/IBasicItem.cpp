/*
 * Draws a timeline item as a coloured box with its label on the left and its duration on the
 * right, and builds the gap item on top of that. Text goes through three stages: `_textUpdate`
 * rebuilds the duration string and drops the glyphs, `sizeHintEvent` measures the strings, and
 * `drawEvent` fetches glyphs that are missing. Changed options or time units therefore only need a
 * call to `_textUpdate`, while drawing relies on the sizes from the last size hint.
 */
#include "engine/timelineui/IBasicItem.h"

#include "engine/ui/DrawUtil.h"

#include "engine/timeline/IRender.h"

#include "engine/core/FontSystem.h"
#include "engine/otio/Gap.h"

namespace vl {
namespace timelineui {

struct IBasicItem::Private {
    std::string label;
    std::string durationLabel;
    ui::ColorRole colorRole = ui::ColorRole::VideoClip;

    // True until the first size hint, so margin and border are read even if the display scale has
    // not changed.
    bool sizeInit = true;
    int margin = 0;
    int border = 0;

    // Set by `_textUpdate` and cleared by `sizeHintEvent`; while it is true the text sizes below
    // may be out of date.
    bool textInit = true;
    image::FontInfo fontInfo = image::FontInfo("", 0);
    image::FontMetrics fontMetrics;
    math::Size2i labelSize;
    math::Size2i durationSize;

    std::vector<std::shared_ptr<image::Glyph>> labelGlyphs;
    std::vector<std::shared_ptr<image::Glyph>> durationGlyphs;
};

void IBasicItem::_init(const std::string& label, ui::ColorRole colorRole,
                       const std::string& objectName, const opentimelineio::Item* item,
                       const opentime::TimeRange& timeRange, double scale,
                       const ItemOptions& options, const DisplayOptions& displayOptions,
                       const std::shared_ptr<ItemData>& data,
                       const std::shared_ptr<system::Context>& context,
                       const std::shared_ptr<ui::IWidget>& parent) {
    // Stays invalid when there is no item to ask.
    opentime::TimeRange trimmedRange = time::invalidTimeRange;
    if (item) {
        opentimelineio::ErrorStatus error;
        trimmedRange = item->trimmed_range(&error);
    }
    IItem::_init(objectName, timeRange, trimmedRange, scale, options, displayOptions, data, context,
                 parent);
    auto& p = *_p;
    p.label = label;
    p.colorRole = colorRole;
    _textUpdate();
}

IBasicItem::IBasicItem()
    : _p(new Private) {}

IBasicItem::~IBasicItem() {}

const std::string& IBasicItem::getLabel() const {
    return _p->label;
}

ui::ColorRole IBasicItem::getColorRole() const {
    return _p->colorRole;
}

void IBasicItem::setDisplayOptions(const DisplayOptions& value) {
    // Compared before the base call, which may replace `_displayOptions`. The text update follows
    // that call so that the label is built with the new options.
    const bool changed = value != _displayOptions;
    IItem::setDisplayOptions(value);
    if (changed) {
        _textUpdate();
    }
}

void IBasicItem::sizeHintEvent(const ui::SizeHintEvent& event) {
    // Kept from before the base call so that a change of `_displayScale` made there can be
    // detected.
    const float displayScale = _displayScale;
    IItem::sizeHintEvent(event);
    auto& p = *_p;
    const bool scaleChanged = displayScale != _displayScale;
    if ((scaleChanged || p.sizeInit) && event.style) {
        p.margin = event.style->getSizeRole(ui::SizeRole::MarginInside, _displayScale);
        p.border = event.style->getSizeRole(ui::SizeRole::Border, _displayScale);
    }
    if ((scaleChanged || p.textInit || p.sizeInit) && event.fontSystem) {
        p.fontInfo = image::FontInfo(_displayOptions.regularFont,
                                     static_cast<int>(_displayOptions.fontSize * _displayScale));
        p.fontMetrics = event.fontSystem->getMetrics(p.fontInfo);
        if (_displayOptions.clipInfo) {
            p.labelSize = event.fontSystem->getSize(p.label, p.fontInfo);
            p.durationSize = event.fontSystem->getSize(p.durationLabel, p.fontInfo);
        } else {
            p.labelSize = math::Size2i(0, 0);
            p.durationSize = math::Size2i(0, 0);
        }
        p.labelGlyphs.clear();
        p.durationGlyphs.clear();
    }
    p.sizeInit = false;
    p.textInit = false;

    // `_scale` is pixels per second: 2.5 seconds at a scale of 100 give a width of 250, with
    // fractions cut off.
    _sizeHint.w = static_cast<int>(toSeconds(_timeRange.duration()) * _scale);
    // Room for the frame that `_getInsideGeometry` takes off, twice the border at the top and at
    // the bottom. With border 1, margin 4 and line height 20 the height is 4, or 32 with clip
    // info. The height of a strip is not included.
    _sizeHint.h = p.border * 4;
    if (_displayOptions.clipInfo) {
        _sizeHint.h += p.fontMetrics.lineHeight + p.margin * 2;
    }
}

void IBasicItem::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IItem::clipEvent(clipRect, clipped);
    if (clipped) {
        // Releases the glyphs of an item out of view. The measured sizes remain, and `drawEvent`
        // loads the glyphs again when it next needs them.
        _p->labelGlyphs.clear();
        _p->durationGlyphs.clear();
    }
}

void IBasicItem::drawEvent(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    IItem::drawEvent(drawRect, event);
    if (!event.render || !event.style) {
        return;
    }
    auto& p = *_p;
    const auto& render = event.render;
    if (getSelectRole() != ui::ColorRole::None) {
        // The frame is as thick as the gap `_getInsideGeometry` leaves, so the fill drawn next
        // does not cover it.
        render->drawMesh(ui::border(_geometry, p.border * 2, 0, 8), math::Vector2i(),
                         event.style->getColorRole(getSelectRole()));
    }

    const math::Box2<int> box = _getInsideGeometry();
    render->drawRect(box, event.style->getColorRole(p.colorRole));

    const timeline::ClipRectEnabledState clipRectEnabledState(render);
    const timeline::ClipRectState clipRectState(render);
    render->setClipRectEnabled(true);
    // Text wider than the item is cut off at the inside box instead of running over its
    // neighbours.
    render->setClipRect(box.intersect(drawRect));

    if (_displayOptions.clipInfo) {
        const image::Color4f textColor = event.style->getColorRole(ui::ColorRole::Text);
        const math::Box2<int> labelBox(box.min.x + p.margin, box.min.y + p.margin, p.labelSize.w,
                                       p.fontMetrics.lineHeight);
        if (labelBox.intersects(drawRect)) {
            if (!p.label.empty() && p.labelGlyphs.empty() && event.fontSystem) {
                p.labelGlyphs = event.fontSystem->getGlyphs(p.label, p.fontInfo);
            }
            render->drawText(
                p.labelGlyphs,
                math::Vector2i(labelBox.min.x, labelBox.min.y + p.fontMetrics.ascender), textColor);
        }
        const math::Box2<int> durationBox(box.max.x - p.margin - p.durationSize.w, labelBox.min.y,
                                          p.durationSize.w, p.fontMetrics.lineHeight);
        // The duration gives way to the label when the two overlap. In a box from x 0 to 199 with
        // margin 4, a duration 60 wide starts at 135: a label 120 wide (4 to 123) leaves it
        // visible, one 140 wide (4 to 143) hides it.
        if (durationBox.intersects(drawRect) && !durationBox.intersects(labelBox)) {
            if (!p.durationLabel.empty() && p.durationGlyphs.empty() && event.fontSystem) {
                p.durationGlyphs = event.fontSystem->getGlyphs(p.durationLabel, p.fontInfo);
            }
            render->drawText(
                p.durationGlyphs,
                math::Vector2i(durationBox.min.x, durationBox.min.y + p.fontMetrics.ascender),
                textColor);
        }
    }
}

void IBasicItem::_timeUnitsUpdate() {
    IItem::_timeUnitsUpdate();
    // The duration label depends on the time units, so it has to be rebuilt and measured again.
    _textUpdate();
}

void IBasicItem::_textUpdate() {
    auto& p = *_p;
    p.durationLabel = _getDurationLabel(_timeRange.duration());
    // Only marks the sizes as stale: measuring needs the font system, which comes with the size
    // hint event.
    p.textInit = true;
    p.labelGlyphs.clear();
    p.durationGlyphs.clear();
    _setSizeUpdate();
    _setDrawUpdate();
}

int IBasicItem::_getMargin() const {
    return _p->margin;
}

int IBasicItem::_getLineHeight() const {
    return _p->fontMetrics.lineHeight;
}

math::Box2<int> IBasicItem::_getInsideGeometry() const {
    // A negative amount shrinks the box on each side: with border 1, a 100 by 40 item leaves 96 by
    // 36.
    return _geometry.grow(-_p->border * 2);
}

math::Box2<int> IBasicItem::_getStripBox(int height) const {
    const math::Box2<int> g = _getInsideGeometry();
    int top = g.min.y;
    if (_displayOptions.clipInfo) {
        // The same text row height that `sizeHintEvent` adds, so the strip starts right below the
        // text.
        top += _p->fontMetrics.lineHeight + _p->margin * 2;
    }
    // Box corners are inclusive, hence the minus one: a top of 30 and a height of 50 end at 79.
    return math::Box2<int>(math::Vector2i(g.min.x, top), math::Vector2i(g.max.x, top + height - 1));
}

void GapItem::_init(ui::ColorRole colorRole, const opentimelineio::Gap* gap,
                    const opentime::TimeRange& timeRange, double scale, const ItemOptions& options,
                    const DisplayOptions& displayOptions, const std::shared_ptr<ItemData>& data,
                    const std::shared_ptr<system::Context>& context,
                    const std::shared_ptr<ui::IWidget>& parent) {
    // A null gap is allowed and gets the same fallback label as a gap without a name.
    std::string label = gap ? gap->name() : std::string();
    if (label.empty()) {
        label = "Gap";
    }
    IBasicItem::_init(label, colorRole, "vl::timelineui::GapItem", gap, timeRange, scale, options,
                      displayOptions, data, context, parent);
}

GapItem::GapItem() = default;

GapItem::~GapItem() {}

std::shared_ptr<GapItem> GapItem::create(ui::ColorRole colorRole, const opentimelineio::Gap* gap,
                                         const opentime::TimeRange& timeRange, double scale,
                                         const ItemOptions& options,
                                         const DisplayOptions& displayOptions,
                                         const std::shared_ptr<ItemData>& data,
                                         const std::shared_ptr<system::Context>& context,
                                         const std::shared_ptr<ui::IWidget>& parent) {
    auto out = std::shared_ptr<GapItem>(new GapItem);
    out->_init(colorRole, gap, timeRange, scale, options, displayOptions, data, context, parent);
    return out;
}

} // namespace timelineui
} // namespace vl
