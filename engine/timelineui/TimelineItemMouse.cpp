// Scrubbing and clip dragging of the timeline item.
#include "engine/timelineui/TimelineItemPrivate.h"

#include "engine/timeline/Edit.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace otio = opentimelineio;

namespace vl {
namespace timelineui {

// Marks the item as selected and records where it stood before the drag moves it. The recorded box
// serves twice: mouseMoveEvent adds the mouse offset to it, and the destructor puts the item back
// to it. A null item keeps the default box and is skipped by the destructor too.
TimelineItem::Private::MouseItemData::MouseItemData(const std::shared_ptr<IItem>& item, int index,
                                                    int track)
    : item(item)
    , index(index)
    , track(track) {
    if (item) {
        item->setSelectRole(ui::ColorRole::Checked);
        geometry = item->getGeometry();
    }
}

// Runs when the last shared pointer to the record goes, in practice when mouse.items is cleared.
// Clearing that list is therefore what ends a drag on screen: no other code here resets the colour
// or the geometry.
TimelineItem::Private::MouseItemData::~MouseItemData() {
    if (item) {
        item->setSelectRole(ui::ColorRole::None);
        item->setGeometry(geometry);
    }
}

// Offers insertion positions in the dragged item's own row only; the index counts the row as it is
// before the move, with the dragged item still in it. An unknown or empty row gives no targets.
std::vector<TimelineItem::Private::MouseItemDropTarget>
TimelineItem::Private::getDropTargets(const math::Box2<int>& geometry, int index, int track) const {
    std::vector<MouseItemDropTarget> out;
    if (track < 0 || track >= static_cast<int>(rows.size()) || rows[track].items.empty()) {
        return out;
    }
    const auto& items = rows[track].items;
    const int count = static_cast<int>(items.size());
    const int border = size.border;
    // Builds the target at the edge x. The mouse box follows the height of the neighbouring item
    // g, while the draw box spans the passed geometry shifted by the vertical scroll. With a
    // handle of 10 and a border of 2, an edge at 100 gives a mouse box from 90 to 109 and a marker
    // from 96 to 103.
    auto target = [&](int k, int x, const math::Box2<int>& g, const opentime::RationalTime& t) {
        MouseItemDropTarget out;
        out.index = k;
        out.track = track;
        out.mouse = math::Box2<int>(math::Vector2i(x - size.handle, g.min.y),
                                    math::Vector2i(x + size.handle - 1, g.max.y));
        out.draw =
            math::Box2<int>(math::Vector2i(x - border * 2, geometry.min.y + size.scrollPos.y),
                            math::Vector2i(x + border * 2 - 1, geometry.max.y + size.scrollPos.y));
        out.time = t;
        return out;
    };
    for (int k = 0; k < count; ++k) {
        // Inserting before itself or before its right neighbour would leave the item where it is.
        // With four items and index 1, positions 1 and 2 are skipped, leaving 0, 3 and the end
        // position 4.
        if (k == index || k == index + 1) {
            continue;
        }
        const auto& g = items[k]->getGeometry();
        out.push_back(target(k, g.min.x, g, items[k]->getTimeRange().start_time()));
    }
    // The end of the row needs its own target because no item starts there. It is left out for the
    // last item, which already sits there, so a row with a single item has no targets at all.
    if (index != count - 1) {
        const auto& g = items.back()->getGeometry();
        out.push_back(target(count, g.max.x, g, items.back()->getTimeRange().end_time_exclusive()));
    }
    return out;
}

// Finds the clip that belongs with an item in the paired row: a video row pairs with an audio row
// directly below it, an audio row with a video row directly above. On success, index and track are
// overwritten with the found clip's position; on failure they keep the caller's values.
std::shared_ptr<IItem> TimelineItem::Private::getAssociated(const std::shared_ptr<IItem>& item,
                                                            int& index, int& track) const {
    const int count = static_cast<int>(rows.size());
    if (!item || track < 0 || track >= count || count < 2) {
        return nullptr;
    }
    int other = -1;
    if (TrackType::Video == rows[track].type && track + 1 < count &&
        TrackType::Audio == rows[track + 1].type) {
        other = track + 1;
    } else if (TrackType::Audio == rows[track].type && track > 0 &&
               TrackType::Video == rows[track - 1].type) {
        other = track - 1;
    }
    if (other < 0) {
        return nullptr;
    }
    const opentime::TimeRange& range = item->getTimeRange();
    const auto& items = rows[other].items;
    for (size_t i = 0; i < items.size(); ++i) {
        const opentime::TimeRange& candidate = items[i]->getTimeRange();
        // The rows may run at different rates, so the candidate is converted to the item's rate
        // first. An audio start of 96000 at 48000 becomes 48 at 24 and matches a video start of
        // 48. The tolerance absorbs rounding in the conversion, and the first match wins.
        const double start = candidate.start_time().value_rescaled_to(range.start_time().rate());
        const double duration = candidate.duration().value_rescaled_to(range.duration().rate());
        if (std::fabs(start - range.start_time().value()) < 1e-10 &&
            std::fabs(duration - range.duration().value()) < 1e-10) {
            index = static_cast<int>(i);
            track = other;
            return items[i];
        }
    }
    return nullptr;
}

int TimelineItem::Private::getDropIndex(int track, const opentime::RationalTime& time) const {
    if (track < 0 || track >= static_cast<int>(rows.size())) {
        return 0;
    }
    const auto& items = rows[track].items;
    const double seconds = toSeconds(time);
    for (size_t i = 0; i < items.size(); ++i) {
        // Comparing in seconds lets the time and the items have different rates, and the small
        // tolerance keeps equal times equal after conversion. With items starting at 0, 2 and 5
        // seconds, a time of 2 gives 1, a time of 3 gives 2 and a time of 6 gives 3.
        if (toSeconds(items[i]->getTimeRange().start_time()) >= seconds - 1e-10) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(items.size());
}

// Compares pointers, so it answers for this very item and not for another one with the same time
// range.
bool TimelineItem::Private::isDragged(const std::shared_ptr<IItem>& item) const {
    for (const auto& i : mouse.items) {
        if (i->item == item) {
            return true;
        }
    }
    return false;
}

void TimelineItem::mouseMoveEvent(ui::MouseMoveEvent& event) {
    IItem::mouseMoveEvent(event);
    auto& p = *_p;
    switch (p.mouse.mode) {
        case Private::MouseMode::CurrentTime: {
            const opentime::RationalTime time = posToTime(static_cast<float>(event.pos.x));
            p.timeScrub->setIfChanged(time);
            if (p.player) {
                p.player->seek(time);
            }
            break;
        }
        case Private::MouseMode::Item: {
            if (p.mouse.items.empty()) {
                break;
            }
            // The offset is measured from the press position and applied to the recorded geometry,
            // not to the current one, so repeated move events do not add up.
            const math::Vector2i offset = getMousePos() - getMousePressPos();
            for (const auto& item : p.mouse.items) {
                const math::Box2<int>& g = item->geometry;
                item->item->setGeometry(math::Box2<int>(g.min + offset, g.max + offset));
            }
            // The first target under the mouse wins where boxes overlap; -1 means that a release
            // here moves nothing.
            int dropTarget = -1;
            for (size_t i = 0; i < p.mouse.dropTargets.size(); ++i) {
                if (p.mouse.dropTargets[i].mouse.contains(event.pos)) {
                    dropTarget = static_cast<int>(i);
                    break;
                }
            }
            // Colours and redraw are touched only when the target changes, since move events
            // arrive far more often than that.
            if (dropTarget != p.mouse.currentDropTarget) {
                for (const auto& item : p.mouse.items) {
                    item->item->setSelectRole(dropTarget != -1 ? ui::ColorRole::Green
                                                               : ui::ColorRole::Checked);
                }
                p.mouse.currentDropTarget = dropTarget;
                _setDrawUpdate();
            }
            break;
        }
        default:
            break;
    }
}

void TimelineItem::mousePressEvent(ui::MouseClickEvent& event) {
    IItem::mousePressEvent(event);
    auto& p = *_p;
    if (!_options.inputEnabled || event.button != 0 || event.modifiers != 0) {
        return;
    }
    takeKeyFocus();
    p.mouse.mode = Private::MouseMode::None;
    if (p.editable) {
        for (size_t i = 0; i < p.rows.size(); ++i) {
            if (!_isTrackVisible(p.rows[i].index)) {
                continue;
            }
            const auto& items = p.rows[i].items;
            for (size_t j = 0; j < items.size(); ++j) {
                const auto& item = items[j];
                if (!item->getGeometry().contains(event.pos)) {
                    continue;
                }
                int index = static_cast<int>(j);
                int track = static_cast<int>(i);
                p.mouse.mode = Private::MouseMode::Item;
                p.mouse.items.push_back(
                    std::make_shared<Private::MouseItemData>(item, index, track));
                // The targets come from the picked item alone and must be computed before
                // getAssociated, which overwrites index and track with the position of the other
                // clip.
                p.mouse.dropTargets = p.getDropTargets(_geometry, index, track);
                moveToFront(item);
                if (_options.editAssociatedClips) {
                    if (auto associated = p.getAssociated(item, index, track)) {
                        // The associated clip goes second. The release relies on this order: the
                        // front record is the one the drop target was chosen for.
                        p.mouse.items.push_back(
                            std::make_shared<Private::MouseItemData>(associated, index, track));
                        moveToFront(associated);
                    }
                }
                return;
            }
        }
    }
    // Reached when the timeline is not editable or no visible item lies under the mouse, so the
    // press scrubs instead. The seek happens at once, without waiting for a first move.
    p.mouse.mode = Private::MouseMode::CurrentTime;
    if (p.stopOnScrub && p.player) {
        p.player->setPlayback(timeline::Playback::Stop);
    }
    const opentime::RationalTime time = posToTime(static_cast<float>(event.pos.x));
    p.scrub->setIfChanged(true);
    p.timeScrub->setIfChanged(time);
    if (p.player) {
        p.player->seek(time);
    }
}

void TimelineItem::mouseReleaseEvent(ui::MouseClickEvent& event) {
    IItem::mouseReleaseEvent(event);
    auto& p = *_p;
    p.scrub->setIfChanged(false);
    p.mouse.mode = Private::MouseMode::None;

    std::shared_ptr<timeline::Timeline> timeline;
    otio::SerializableObject::Retainer<otio::Timeline> moved;
    bool hidden = false;
    if (!p.mouse.items.empty() && p.mouse.currentDropTarget >= 0 &&
        p.mouse.currentDropTarget < static_cast<int>(p.mouse.dropTargets.size())) {
        const Private::MouseItemDropTarget& drop = p.mouse.dropTargets[p.mouse.currentDropTarget];
        const int rowCount = static_cast<int>(p.rows.size());
        // Turns a position in rows into the stack position that the moves address; the two differ
        // when the stack has children that are not tracks. A row out of range gives -1.
        auto stackIndex = [&](int row) {
            return row >= 0 && row < rowCount ? p.rows[row].stackIndex : -1;
        };
        std::vector<timeline::MoveData> moves;
        const int firstTrack = p.mouse.items.front()->track;
        for (size_t i = 0; i < p.mouse.items.size(); ++i) {
            const auto& item = p.mouse.items[i];
            // Keeps the distance between the rows of the dragged items. If the picked clip is in
            // row 2 and its audio in row 3, a drop on row 2 sends the audio to 2 + (3 - 2) = 3.
            const int toRow = drop.track + (item->track - firstTrack);
            // The picked item goes to the chosen position; an associated clip goes to the
            // position of its own row at the same time, since the rows may differ in items.
            const int toIndex = 0 == i ? drop.index : p.getDropIndex(toRow, drop.time);
            moves.push_back({stackIndex(item->track), item->index, stackIndex(toRow), toIndex});
            item->item->hide();
        }
        hidden = true;
        if (p.player && p.player->getTimeline()) {
            timeline = p.player->getTimeline();
            try {
                // If the move throws, moved stays null, which leads to the branch below that shows
                // the items again.
                moved = timeline::move(timeline->getTimeline(), moves);
            } catch (const std::exception& e) {
                if (auto context = _context.lock()) {
                    context->log("vl::timelineui::TimelineItem", e.what(), log::Type::Error);
                }
            }
        }
    }

    // The dragged items were hidden for the new timeline to replace; a drop that did not move
    // them leaves them where they were, shown again.
    if (hidden && !(timeline && moved)) {
        for (const auto& item : p.mouse.items) {
            item->item->show();
        }
    }
    // Destroying the records touches the items, so this has to come before the new timeline is
    // set.
    p.mouse.items.clear();
    if (!p.mouse.dropTargets.empty()) {
        p.mouse.dropTargets.clear();
        _setDrawUpdate();
    }
    p.mouse.currentDropTarget = -1;

    // The last step: the new timeline makes the timeline widget replace this item, so
    // nothing of the item may be touched after it.
    if (timeline && moved) {
        timeline->setTimeline(moved);
    }
}

// Dropping the records puts the dragged items back in place, and mouseMoveEvent does nothing in
// item mode once the list is empty.
void TimelineItem::_releaseMouse() {
    IItem::_releaseMouse();
    _p->mouse.items.clear();
}

} // namespace timelineui
} // namespace vl
