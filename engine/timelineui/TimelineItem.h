#pragma once

#include "engine/timelineui/IItem.h"

#include "engine/core/ObserverValue.h"
#include "engine/otio/Stack.h"

#include <memory>
#include <vector>

namespace vl {
namespace gl {
class GLFWWindow;
} // namespace gl
namespace image {
class FontSystem;
} // namespace image
namespace timeline {
class Player;
} // namespace timeline

namespace timelineui {

//! The item of a whole timeline: one row per track of the player's timeline, each with a name
//! label, a duration label and one item per clip or gap, laid out below a time ruler that
//! shows the in/out range, ticks and time labels, the cache bars, frame markers and the
//! current time.
//!
//! A left press scrubs: the player seeks to the time under the mouse while it moves. On an
//! editable timeline a press on a clip or gap drags it (with its associated clip on the
//! neighbouring track of the other kind); a drop moves it through timeline::move() and hands
//! the moved timeline to the player's timeline. The item itself never changes after it is
//! built: the timeline widget builds a new one for the changed timeline.
//!
//! The item owns a thumbnail generator for its clip items; when the item goes, the generator
//! goes to the thumbnail system, which stops it and destroys it once its threads have ended,
//! so the GUI thread never waits for a decode in flight. GUI thread only.
class TimelineItem : public IItem {
protected:
    void _init(const std::shared_ptr<timeline::Player>&, const opentimelineio::Stack*, double scale,
               const ItemOptions&, const DisplayOptions&, const std::shared_ptr<ItemData>&,
               const std::shared_ptr<gl::GLFWWindow>&, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<ui::IWidget>& parent);

    TimelineItem();

public:
    ~TimelineItem() override;

    //! The rows are read from the player's timeline; the stack is not consulted. A window that
    //! is given is used by this item's generator alone (without one the generator makes its
    //! own hidden window), since a generator being released may still use its window while
    //! the next item's generator starts.
    static std::shared_ptr<TimelineItem>
    create(const std::shared_ptr<timeline::Player>&, const opentimelineio::Stack*, double scale,
           const ItemOptions&, const DisplayOptions&, const std::shared_ptr<ItemData>&,
           const std::shared_ptr<gl::GLFWWindow>& = nullptr,
           const std::shared_ptr<system::Context>& = nullptr,
           const std::shared_ptr<ui::IWidget>& parent = nullptr);

    //! The kind of a row.
    enum class TrackType { None, Video, Audio };

    //! Clips and gaps may be dragged.
    void setEditable(bool);
    //! Scrubbing stops playback.
    void setStopOnScrub(bool);

    //! True while the user scrubs, and the time scrubbed to.
    std::shared_ptr<observer::IValue<bool>> observeScrub() const;
    std::shared_ptr<observer::IValue<opentime::RationalTime>> observeTimeScrub() const;

    //! Frame numbers at the timeline duration's rate drawn as markers on the ruler.
    void setFrameMarkers(const std::vector<int>&);

    //! The height of the ruler and the first visible row.
    int getMinimumHeight() const;

    //! The rows' clip and gap items, in stack order of the tracks.
    std::vector<std::vector<std::shared_ptr<IItem>>> getRowItems() const;

    void setDisplayOptions(const DisplayOptions&) override;

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const ui::SizeHintEvent&) override;
    void drawOverlayEvent(const math::Box2<int>&, const ui::DrawEvent&) override;
    void mouseMoveEvent(ui::MouseMoveEvent&) override;
    void mousePressEvent(ui::MouseClickEvent&) override;
    void mouseReleaseEvent(ui::MouseClickEvent&) override;

protected:
    void _releaseMouse() override;
    void _timeUnitsUpdate() override;

    bool _isTrackVisible(int) const;
    void _tracksUpdate();
    void _textUpdate();
    int _getLabelMaxSize(const std::shared_ptr<image::FontSystem>&) const;
    void _getTimeTicks(const std::shared_ptr<image::FontSystem>&, double& seconds,
                       int& width) const;
    void _drawInOutPoints(const math::Box2<int>&, const ui::DrawEvent&);
    void _drawTimeTicks(const math::Box2<int>&, const ui::DrawEvent&);
    void _drawFrameMarkers(const math::Box2<int>&, const ui::DrawEvent&);
    void _drawTimeLabels(const math::Box2<int>&, const ui::DrawEvent&);
    void _drawCacheInfo(const math::Box2<int>&, const ui::DrawEvent&);
    void _drawCurrentTime(const math::Box2<int>&, const ui::DrawEvent&);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace timelineui
} // namespace vl
