/*
 * Checks how timelineui::IItem maps pixels to times, asks for updates, follows the time units and
 * scales a clip rectangle. A small subclass counts the unit callbacks and makes two members
 * public. The fixture gives every item of a test the same ItemData and time units model, so
 * changing the model reaches the item.
 */
#include "engine/timelineui/IItem.h"

#include "engine/timeline/TimeUnits.h"

#include "engine/core/Context.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vl;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

class TestItem : public timelineui::IItem {
protected:
    TestItem() = default;

public:
    static std::shared_ptr<TestItem> create(const TimeRange& range, double scale,
                                            const std::shared_ptr<timelineui::ItemData>& data,
                                            const std::shared_ptr<system::Context>& context) {
        // _init runs on the finished object, so a virtual call made from it reaches TestItem's
        // override; from IItem's constructor it would not.
        auto out = std::shared_ptr<TestItem>(new TestItem);
        out->_init("TestItem", range, range, scale, timelineui::ItemOptions(),
                   timelineui::DisplayOptions(), data, context);
        return out;
    }

    void clearUpdates() {
        _clearUpdate(ui::Update::Size);
        _clearUpdate(ui::Update::Draw);
    }

    using IItem::_getClipRect;
    using IItem::_getDurationLabel;

    int timeUnitsUpdates = 0;

protected:
    void _timeUnitsUpdate() override { ++timeUnitsUpdates; }
};

class IItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = system::Context::create();
        data = std::make_shared<timelineui::ItemData>();
        units = timeline::TimeUnitsModel::create(context);
        units->setTimeUnits(timeline::TimeUnits::Frames);
        data->timeUnitsModel = units;
        data->speed = 24.0;
    }

    std::shared_ptr<TestItem> make(const TimeRange& range, double scale) {
        auto out = TestItem::create(range, scale, data, context);
        out->setGeometry(math::Box2<int>(0, 0, 1000, 20));
        // Drops any requests left by creation and setGeometry, so a test sees only those its own
        // calls raise.
        out->clearUpdates();
        return out;
    }

    std::shared_ptr<system::Context> context;
    std::shared_ptr<timelineui::ItemData> data;
    std::shared_ptr<timeline::TimeUnitsModel> units;
};

} // namespace

TEST_F(IItemTest, MapsPixelsAndTimes) {
    // Ten seconds at 500 pixels per second would take 5000 pixels, yet the geometry is 1000 wide.
    // Pixel 250 must still give 250 / 500 = 0.5 s, frame 12; a mapping by width would give frame
    // 60.
    auto item = make(TimeRange(RationalTime(0, 24), RationalTime(240, 24)), 500.0);
    const struct {
        float x;
        RationalTime time;
    } cases[] = {
        {250.F, RationalTime(12, 24)},
        {-50.F, RationalTime(0, 24)},
        {10000.F, RationalTime(239, 24)},
    };
    for (const auto& c : cases) {
        // strictly_equal compares value and rate without rescaling. Pixel 10000 is past the end
        // and clamps to frame 239, the last inside the range, not 240.
        EXPECT_TRUE(c.time.strictly_equal(item->posToTime(c.x))) << c.x;
    }
    EXPECT_EQ(250, item->timeToPos(RationalTime(12, 24)));
    // Not clamped.
    EXPECT_EQ(-500, item->timeToPos(RationalTime(-24, 24)));

    // Halves round away from zero.
    auto units = make(TimeRange(RationalTime(0, 1), RationalTime(10, 1)), 10.0);
    // 25 / 10 is 2.5, where rounding to even would give 2.
    EXPECT_TRUE(RationalTime(3, 1).strictly_equal(units->posToTime(25.F)));

    // An inverted geometry has no times.
    item->setGeometry(math::Box2<int>(math::Vector2i(10, 0), math::Vector2i(5, 0)));
    EXPECT_TRUE(time::invalidTime.strictly_equal(item->posToTime(7.F)));
}

TEST_F(IItemTest, SettersAskForWorkOnlyOnChanges) {
    auto item = make(TimeRange(RationalTime(0, 24), RationalTime(240, 24)), 500.0);
    const int both = static_cast<int>(ui::Update::Size) | static_cast<int>(ui::Update::Draw);
    item->setScale(500.0);
    EXPECT_EQ(0, item->getUpdates());
    item->setScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(both, item->getUpdates());
    item->clearUpdates();
    // NaN never equals itself, so setting it a second time still counts as a change.
    item->setScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(both, item->getUpdates());
    item->clearUpdates();

    timelineui::ItemOptions options;
    options.inputEnabled = false;
    item->setOptions(options);
    EXPECT_FALSE(item->getOptions().inputEnabled);
    EXPECT_EQ(0, item->getUpdates());

    item->setDisplayOptions(timelineui::DisplayOptions());
    EXPECT_EQ(0, item->getUpdates());
    timelineui::DisplayOptions display;
    display.tracks = {1};
    item->setDisplayOptions(display);
    EXPECT_EQ(both, item->getUpdates());
    item->clearUpdates();

    item->setSelectRole(ui::ColorRole::Checked);
    EXPECT_EQ(static_cast<int>(ui::Update::Draw), item->getUpdates());
    EXPECT_EQ(ui::ColorRole::Checked, item->getSelectRole());
}

TEST_F(IItemTest, FollowsTheTimeUnitsAndLabelsDurations) {
    auto item = make(TimeRange(RationalTime(0, 24), RationalTime(48, 24)), 100.0);
    EXPECT_EQ(1, item->timeUnitsUpdates);
    units->setTimeUnits(timeline::TimeUnits::Seconds);
    EXPECT_EQ(2, item->timeUnitsUpdates);
    // Back to frames, since 96/48 and 48/24 are both two seconds and a frame count shows whether
    // the label was rescaled to 24.
    units->setTimeUnits(timeline::TimeUnits::Frames);
    // Durations are told at the item data's speed.
    EXPECT_EQ(units->getLabel(RationalTime(48, 24)), item->_getDurationLabel(RationalTime(96, 48)));
}

TEST(IItem, ClipRectScalesAboutTheCentre) {
    // The box covers pixels 0 to 99 by 0 to 49 and scales about (50, 25): left goes to 50 - 50 * 2
    // = -50, right to 50 + 49 * 2 = 148, bottom to 25 + 24 * 2 = 73.
    EXPECT_EQ(math::Box2<int>(math::Vector2i(-50, -25), math::Vector2i(148, 73)),
              TestItem::_getClipRect(math::Box2<int>(0, 0, 100, 50), 2.0));
    const math::Box2<int> box(math::Vector2i(3, 4), math::Vector2i(60, 70));
    EXPECT_EQ(box, TestItem::_getClipRect(box, 1.0));
}
