#pragma once

#include "engine/timelineui/TimelineItem.h"

#include "engine/ui/Label.h"
#include "engine/ui/ThumbnailGenerator.h"

#include "engine/timeline/Player.h"

#include "engine/core/FontSystem.h"

namespace vl {
namespace ui {
class ThumbnailSystem;
} // namespace ui

namespace timelineui {

struct TimelineItem::Private {
    std::shared_ptr<timeline::Player> player;
    opentime::RationalTime currentTime = time::invalidTime;
    opentime::TimeRange inOutRange = time::invalidTimeRange;
    timeline::PlayerCacheInfo cacheInfo;
    bool editable = false;
    bool stopOnScrub = true;
    std::shared_ptr<observer::Value<bool>> scrub;
    std::shared_ptr<observer::Value<opentime::RationalTime>> timeScrub;
    std::vector<int> frameMarkers;
    int minimumHeight = 0;
    std::shared_ptr<ui::ThumbnailGenerator> thumbnailGenerator;
    //! Takes the generator over when the item goes.
    std::weak_ptr<ui::ThumbnailSystem> thumbnailSystem;

    struct Track {
        //! The position among the stack's tracks.
        int index = 0;
        //! The position among all the stack's children, which the moves address.
        int stackIndex = 0;
        TrackType type = TrackType::None;
        opentime::TimeRange timeRange;
        std::shared_ptr<ui::Label> label;
        std::shared_ptr<ui::Label> durationLabel;
        std::vector<std::shared_ptr<IItem>> items;
        int width = 0;
        int height = 0;
        int clipHeight = 0;
    };
    std::vector<Track> rows;

    struct SizeData {
        bool sizeInit = true;
        int margin = 0;
        int border = 0;
        int handle = 0;
        image::FontInfo fontInfo = image::FontInfo("", 0);
        image::FontMetrics fontMetrics;
        math::Vector2i scrollPos;
    };
    SizeData size;

    enum class MouseMode { None, CurrentTime, Item };

    //! A dragged item: selected while the drag lasts, given back its place and colour when
    //! the record goes.
    struct MouseItemData {
        MouseItemData() = default;
        MouseItemData(const std::shared_ptr<IItem>&, int index, int track);
        ~MouseItemData();

        MouseItemData(const MouseItemData&) = delete;
        MouseItemData& operator=(const MouseItemData&) = delete;

        std::shared_ptr<IItem> item;
        int index = -1;
        int track = -1;
        math::Box2<int> geometry = math::Box2<int>(math::Vector2i(0, 0), math::Vector2i(0, 0));
    };

    struct MouseItemDropTarget {
        int index = -1;
        int track = -1;
        math::Box2<int> mouse;
        math::Box2<int> draw;
        //! The time of the position: the start of the item it goes before, or the row's end.
        opentime::RationalTime time = time::invalidTime;
    };

    struct MouseData {
        MouseMode mode = MouseMode::None;
        std::vector<std::shared_ptr<MouseItemData>> items;
        std::vector<MouseItemDropTarget> dropTargets;
        int currentDropTarget = -1;
    };
    MouseData mouse;

    std::shared_ptr<observer::ValueObserver<opentime::RationalTime>> currentTimeObserver;
    std::shared_ptr<observer::ValueObserver<opentime::TimeRange>> inOutRangeObserver;
    std::shared_ptr<observer::ValueObserver<timeline::PlayerCacheInfo>> cacheInfoObserver;

    std::vector<MouseItemDropTarget> getDropTargets(const math::Box2<int>& geometry, int index,
                                                    int track) const;
    std::shared_ptr<IItem> getAssociated(const std::shared_ptr<IItem>&, int& index,
                                         int& track) const;
    //! The position in a row that a drop at a time takes: before the first item that starts
    //! at or after it, else the row's end.
    int getDropIndex(int track, const opentime::RationalTime&) const;
    bool isDragged(const std::shared_ptr<IItem>&) const;
};

} // namespace timelineui
} // namespace vl
