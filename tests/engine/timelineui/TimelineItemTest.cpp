/*
 * Drives a TimelineItem in a test window with mouse events and checks its rows and labels, its
 * drag-and-drop edits and its scrubbing. Clips refer to a short movie and tone made by ffmpeg;
 * without them each test is skipped. build turns a list of tracks into a timeline, a player and an
 * item, then settles the window so the row items have geometry for centre and drag to aim at.
 * Edits are read back through the player's timeline, not from the widgets.
 */
#include "engine/timelineui/TimelineItem.h"

#include "engine/timelineui/AudioClipItem.h"
#include "engine/timelineui/IBasicItem.h"
#include "engine/timelineui/VideoClipItem.h"

#include "tests/engine/ui/UITestSupport.h"
#include "tests/support/TestSupport.h"

#include "engine/ui/Label.h"

#include "engine/timeline/Player.h"
#include "engine/timeline/System.h"
#include "engine/timeline/TimeUnits.h"
#include "engine/timeline/Timeline.h"

#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/Gap.h"
#include "engine/otio/Stack.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vl;
namespace otio = opentimelineio;

namespace {

//! A one-second movie and a one-second tone, made once.
struct Media {
    mirelo::test::TempDir dir;
    std::string movie;
    std::string tone;
    bool ok = false;

    Media() {
        movie = (dir / "grey.mov").string();
        tone = (dir / "tone.wav").string();
        // The commands' own output is discarded, so ok is the one sign that a file could not be
        // made.
        ok = mirelo::test::makeFiles(
            dir.path(),
            {"ffmpeg -nostdin -y -f lavfi -i color=c=gray:s=32x18:r=24:d=1 -c:v mjpeg "
             "'{dir}/grey.mov' >/dev/null 2>&1",
             "ffmpeg -nostdin -y -f lavfi -i sine=r=48000:d=1 '{dir}/tone.wav' >/dev/null 2>&1"});
    }
};

//! Made at the first test that wants it, and removed with its folder when the program exits.
Media* sharedMedia() {
    static Media shared;
    return &shared;
}

// Stays null until SetUpTestSuite fills it, which gtest runs before the first SetUp; it does not
// own the media.
Media* media = nullptr;

otio::Clip* clip(const std::string& name, const std::string& path, double rate) {
    // Start 0 and a duration of rate units at that rate make one second: 24 at 24, or 48000 at
    // 48000. The range serves as both the available range and the source range.
    const otio::TimeRange range(otio::RationalTime(0, rate), otio::RationalTime(rate, rate));
    return new otio::Clip(name, new otio::ExternalReference(path, range), range);
}

// append_child retains each child and refuses one that already has a parent, so every track needs
// clips of its own.
otio::Track* track(const std::string& name, const std::string& kind,
                   const std::vector<otio::Composable*>& children) {
    auto out = new otio::Track(name, std::nullopt, kind);
    for (auto child : children) {
        out->append_child(child);
    }
    return out;
}

std::vector<std::string> names(const otio::Composition* track) {
    std::vector<std::string> out;
    for (const auto& child : track->children()) {
        out.push_back(child->name());
    }
    return out;
}

class TimelineItemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!media) {
            media = sharedMedia();
        }
    }

    void SetUp() override {
        if (!media->ok) {
            MIRELO_SKIP_MISSING() << "ffmpeg cannot make the test media";
        }
        timeline::init(host.context);
        data = std::make_shared<timelineui::ItemData>();
        data->timeUnitsModel = timeline::TimeUnitsModel::create(host.context);
    }

    //! An item over the tracks, 100 pixels per second, hosted in a 400 x 400 window. The
    //! context has no thumbnail system, so the clips ask for nothing.
    void build(const std::vector<otio::Composable*>& tracks) {
        // Detaches the item of an earlier build, which would otherwise stay in the window beside
        // the new one.
        if (item) {
            item->setParent(nullptr);
        }
        otio::SerializableObject::Retainer<otio::Timeline> timeline(new otio::Timeline("t"));
        auto stack = new otio::Stack();
        for (auto child : tracks) {
            stack->append_child(child);
        }
        timeline->set_tracks(stack);
        player = timeline::Player::create(timeline::Timeline::create(timeline, host.context),
                                          host.context);
        data->speed = player->getDefaultSpeed();
        item = timelineui::TimelineItem::create(player, stack, 100.0, timelineui::ItemOptions(),
                                                timelineui::DisplayOptions(), data, nullptr,
                                                host.context);
        item->setParent(host.window);
        // Gives the items their geometry; at 100 pixels per second a one-second clip is 100 wide,
        // so three fit in the 400.
        host.settle(400, 400);
    }

    // Looks the track up through the player on each call, so it also sees a timeline that was set
    // later. The cast gives null if the first child is no track.
    otio::Track* videoTrack() const {
        return dynamic_cast<otio::Track*>(
            player->getTimeline()->getTimeline()->tracks()->children()[0].value);
    }

    // The cursor moves to the start before the press, as the press goes to what lies under it.
    // With equal points this is a plain click.
    void drag(const math::Vector2i& from, const math::Vector2i& to) {
        host.window->cursorPos(from.x, from.y);
        host.window->press();
        host.window->cursorPos(to.x, to.y);
        host.window->release();
        host.settle(400, 400);
    }

    math::Vector2i centre(int row, int index) const {
        const auto g = item->getRowItems()[row][index]->getGeometry();
        return math::Vector2i((g.min.x + g.max.x) / 2, (g.min.y + g.max.y) / 2);
    }

    mirelo::test::TestHost host;
    std::shared_ptr<timelineui::ItemData> data;
    std::shared_ptr<timeline::Player> player;
    std::shared_ptr<timelineui::TimelineItem> item;
};

} // namespace

TEST_F(TimelineItemTest, RowsFollowTheKindsAndNamesOfTheTracks) {
    build({track("V1", otio::Track::Kind::video,
                 {clip("c", media->movie, 24), new otio::Gap(otio::RationalTime(24, 24))}),
           track("", otio::Track::Kind::video, {clip("c", media->movie, 24)}),
           track("", otio::Track::Kind::audio,
                 {clip("c", media->tone, 48000), new otio::Gap(otio::RationalTime(24, 24))}),
           track("Other", "Data",
                 {clip("c", media->movie, 24), new otio::Gap(otio::RationalTime(24, 24))})});
    const auto rows = item->getRowItems();
    ASSERT_EQ(4U, rows.size());

    std::vector<std::string> labels;
    for (const auto& child : item->getChildren()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(child)) {
            labels.push_back(label->getText());
        }
    }
    // A name label and a duration label per row, in row order.
    ASSERT_EQ(8U, labels.size());
    EXPECT_EQ("V1", labels[0]);
    // Rows 1 and 2 have empty names and fall back to a text for their kind.
    EXPECT_EQ("Video Track", labels[2]);
    EXPECT_EQ("Audio Track", labels[4]);
    EXPECT_EQ("Other", labels[6]);
    // One second of clip plus a one-second gap make two. The audio row shows 48 kHz, the rate of
    // its clip, although its gap is at rate 24.
    EXPECT_EQ("00:00:02:00, 24FPS", labels[1]);
    EXPECT_EQ("00:00:02:00, 48kHz", labels[5]);

    ASSERT_EQ(2U, rows[0].size());
    EXPECT_TRUE(std::dynamic_pointer_cast<timelineui::VideoClipItem>(rows[0][0]));
    auto gap = std::dynamic_pointer_cast<timelineui::GapItem>(rows[0][1]);
    ASSERT_TRUE(gap);
    EXPECT_EQ("Gap", gap->getLabel());
    EXPECT_EQ(ui::ColorRole::VideoGap, gap->getColorRole());
    ASSERT_EQ(2U, rows[2].size());
    EXPECT_TRUE(std::dynamic_pointer_cast<timelineui::AudioClipItem>(rows[2][0]));
    EXPECT_EQ(ui::ColorRole::AudioGap,
              std::dynamic_pointer_cast<timelineui::GapItem>(rows[2][1])->getColorRole());
    // A track of another kind shows its gaps but not its clips.
    ASSERT_EQ(1U, rows[3].size());
    EXPECT_EQ(ui::ColorRole::AudioGap,
              std::dynamic_pointer_cast<timelineui::GapItem>(rows[3][0])->getColorRole());

    // Only the tracks asked for take room.
    const int all = item->getSizeHint().h;
    auto options = timelineui::DisplayOptions();
    options.tracks = {0};
    item->setDisplayOptions(options);
    host.settle(400, 400);
    EXPECT_LT(item->getSizeHint().h, all);
    EXPECT_EQ(item->getSizeHint().h, item->getMinimumHeight());
    EXPECT_FALSE(rows[1][0]->isVisible(false));
}

TEST_F(TimelineItemTest, DropPositionsLeaveOutTheItemsOwnPlace) {
    // A target counts edges in the row before the move. With A taken to edge 2, the left edge of
    // C, removing A shifts B and C down one, so A goes in at index 1: B, A, C.
    struct Case {
        int picked;
        //! The left edge of this item, or the row's end for 3.
        int target;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {0, 1, {"A", "B", "C"}}, // right after itself: no drop position
        {0, 2, {"B", "A", "C"}}, {0, 3, {"B", "C", "A"}}, {2, 0, {"C", "A", "B"}},
        {2, 1, {"A", "C", "B"}}, {2, 3, {"A", "B", "C"}}, // its own end
        {1, 0, {"B", "A", "C"}},
    };
    for (const auto& c : cases) {
        // Rebuilt for each case, because a drop changes the order the next one would start from;
        // editing has to be turned on again for the new item.
        build({track("V", otio::Track::Kind::video,
                     {clip("A", media->movie, 24), clip("B", media->movie, 24),
                      clip("C", media->movie, 24)})});
        item->setEditable(true);
        // A copy of the rows, so the pointers checked after the drop are still those of the items
        // from before it.
        const auto rows = item->getRowItems();
        const auto& row = rows[0];
        const math::Vector2i from = centre(0, c.picked);
        const int x =
            c.target < 3 ? row[c.target]->getGeometry().min.x : row.back()->getGeometry().max.x;
        drag(from, math::Vector2i(x, from.y));
        EXPECT_EQ(c.order, names(videoTrack())) << c.picked << " to " << c.target;
        // Whatever happened, the dragged item is back in its place and colour.
        EXPECT_EQ(ui::ColorRole::None, row[c.picked]->getSelectRole());
    }
}

TEST_F(TimelineItemTest, APressOnAClipScrubsUnlessTheTimelineIsEditable) {
    build({track("V", otio::Track::Kind::video,
                 {clip("A", media->movie, 24), clip("B", media->movie, 24)})});
    std::vector<bool> scrub;
    auto observer = observer::ValueObserver<bool>::create(
        item->observeScrub(), [&scrub](bool value) { scrub.push_back(value); });

    // 150 pixels at 100 pixels per second is frame 36.
    const math::Vector2i onB(150, centre(0, 1).y);
    drag(onB, onB);
    // The first false is the value on subscribing; the press gives true and the release false.
    EXPECT_EQ((std::vector<bool>{false, true, false}), scrub);
    player->tick();
    EXPECT_EQ(opentime::RationalTime(36, 24), player->observeCurrentTime()->get());

    item->setEditable(true);
    drag(math::Vector2i(50, onB.y), math::Vector2i(50, onB.y));
    player->tick();
    // Scrubbing at pixel 50 would have moved the time to frame 12, so 36 shows that the press was
    // left to editing.
    EXPECT_EQ(opentime::RationalTime(36, 24), player->observeCurrentTime()->get());
    EXPECT_EQ(3U, scrub.size());

    // Editable, a press below the rows still scrubs.
    drag(math::Vector2i(50, 390), math::Vector2i(50, 390));
    player->tick();
    // The same x as before, so just the height decides: 50 pixels are 0.5 s, frame 12.
    EXPECT_EQ(opentime::RationalTime(12, 24), player->observeCurrentTime()->get());
}

TEST_F(TimelineItemTest, ADropThatCannotMoveShowsTheDraggedItemsAgain) {
    build({track(
        "V", otio::Track::Kind::video,
        {clip("A", media->movie, 24), clip("B", media->movie, 24), clip("C", media->movie, 24)})});
    item->setEditable(true);
    const auto rows = item->getRowItems();
    const auto& row = rows[0];
    const math::Vector2i from = centre(0, 2);
    // Press, move and release are sent one by one instead of through drag, since the timeline must
    // change in between.
    host.window->cursorPos(from.x, from.y);
    host.window->press();
    host.window->cursorPos(row[0]->getGeometry().min.x, from.y);
    // While the drag lasts the timeline is replaced by one of a single clip, so the dragged
    // clip's place no longer exists and the move fails.
    otio::SerializableObject::Retainer<otio::Timeline> other(new otio::Timeline("other"));
    auto stack = new otio::Stack();
    stack->append_child(track("V", otio::Track::Kind::video, {clip("X", media->movie, 24)}));
    other->set_tracks(stack);
    player->getTimeline()->setTimeline(other);
    // The drag began with C at index 2, while the track now has one child, at index 0.
    host.window->release();
    host.settle(400, 400);

    EXPECT_EQ(std::vector<std::string>{"X"}, names(videoTrack()));
    // row still holds the items built for the first timeline; all of them are checked, so neither
    // the dragged one nor its neighbours may stay hidden or marked.
    for (const auto& clipItem : row) {
        EXPECT_TRUE(clipItem->isVisible(false));
        EXPECT_EQ(ui::ColorRole::None, clipItem->getSelectRole());
    }
}
