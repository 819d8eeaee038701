#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/Divider.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/Spacer.h"
#include "engine/ui/VerticalLayout.h"

#include <gtest/gtest.h>

using namespace vl::ui;
using mirelo::test::TestHost;
using mirelo::test::TestWidget;
using vl::math::Box2;
using vl::math::Size2i;
using vl::math::Vector2i;

namespace {

Box2<int> corners(int x0, int y0, int x1, int y1) {
    return Box2<int>(Vector2i(x0, y0), Vector2i(x1, y1));
}

class RowLayoutTest : public ::testing::Test {
protected:
    std::shared_ptr<TestWidget> add(const std::shared_ptr<IWidget>& layout, const Size2i& hint,
                                    Stretch h = Stretch::Fixed, Stretch v = Stretch::Fixed) {
        auto out = TestWidget::create("cell", host.context, layout, nullptr);
        out->hint = hint;
        out->setStretch(h, v);
        return out;
    }

    //! Runs the size pass, then gives the layout the box.
    void layOut(const std::shared_ptr<IWidget>& layout, const Box2<int>& box) {
        host.settle(1000, 1000);
        layout->setGeometry(box);
    }

    TestHost host;
};

} // namespace

TEST_F(RowLayoutTest, NamesAndOrientations) {
    EXPECT_EQ("vl::ui::RowLayout",
              RowLayout::create(Orientation::Vertical, host.context)->getObjectName());
    EXPECT_EQ("vl::ui::HorizontalLayout", HorizontalLayout::create(host.context)->getObjectName());
    EXPECT_EQ("vl::ui::VerticalLayout", VerticalLayout::create(host.context)->getObjectName());
    EXPECT_EQ("vl::ui::Spacer",
              Spacer::create(Orientation::Vertical, host.context)->getObjectName());
    EXPECT_EQ("vl::ui::Divider",
              Divider::create(Orientation::Vertical, host.context)->getObjectName());
}

TEST_F(RowLayoutTest, HorizontalRowSharesTheExtraAmongExpandingChildren) {
    const auto E = Stretch::Expanding;
    const auto F = Stretch::Fixed;
    struct Case {
        std::string name;
        Stretch first;
        Stretch second;
        Box2<int> a;
        Box2<int> b;
    };
    const std::vector<Case> cases = {
        {"both expand", E, E, corners(10, 10, 109, 49), corners(120, 10, 199, 49)},
        {"second expands", F, E, corners(10, 10, 59, 49), corners(70, 10, 199, 49)},
        {"none expands", F, F, corners(10, 10, 59, 49), corners(70, 10, 99, 49)},
    };
    for (const auto& c : cases) {
        auto layout = HorizontalLayout::create(host.context, host.window);
        layout->setMarginRole(SizeRole::Margin);
        auto a = add(layout, Size2i(50, 20), c.first);
        auto b = add(layout, Size2i(30, 40), c.second);
        layOut(layout, corners(0, 0, 209, 59));
        EXPECT_EQ(Size2i(110, 60), layout->getSizeHint()) << c.name;
        EXPECT_EQ(c.a, a->getGeometry()) << c.name;
        EXPECT_EQ(c.b, b->getGeometry()) << c.name;
        EXPECT_EQ(corners(10, 10, 199, 49), layout->getChildrenClipRect()) << c.name;
        layout->setParent(nullptr);
    }
}

TEST_F(RowLayoutTest, FloorDivisionOfTheExtra) {
    struct Case {
        int extra;
        std::vector<int> widths;
    };
    // Three expanding 20-wide children in a vertical layout without margin or spacing.
    for (const Case& c : {Case{10, {23, 23, 24}}, Case{-10, {16, 16, 18}}, Case{0, {20, 20, 20}}}) {
        auto layout = VerticalLayout::create(host.context, host.window);
        layout->setSpacingRole(SizeRole::None);
        std::vector<std::shared_ptr<TestWidget>> cells;
        for (int i = 0; i < 3; ++i) {
            cells.push_back(add(layout, Size2i(5, 20), Stretch::Fixed, Stretch::Expanding));
        }
        layOut(layout, Box2<int>(0, 0, 40, 60 + c.extra));
        int y = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Box2<int>(0, y, 40, c.widths[i]), cells[i]->getGeometry())
                << c.extra << " " << i;
            y += c.widths[i];
        }
        layout->setParent(nullptr);
    }
}

TEST_F(RowLayoutTest, HiddenAndEmptyChildrenTakeNoSpacing) {
    auto layout = HorizontalLayout::create(host.context, host.window);
    auto a = add(layout, Size2i(10, 10));
    auto zero = add(layout, Size2i(0, 10));
    auto b = add(layout, Size2i(10, 10), Stretch::Expanding);
    auto hidden = add(layout, Size2i(10, 10), Stretch::Expanding);
    hidden->hide();
    hidden->setGeometry(Box2<int>(500, 500, 3, 3));
    layOut(layout, Box2<int>(0, 0, 101, 10));
    // One spacing only: the zero-wide child gets none after it, the hidden one none at all.
    EXPECT_EQ(Size2i(30, 10), layout->getSizeHint());
    EXPECT_EQ(Box2<int>(0, 0, 10, 10), a->getGeometry());
    EXPECT_EQ(Box2<int>(20, 0, 0, 10), zero->getGeometry());
    // The last visible child gets the whole extra.
    EXPECT_EQ(Box2<int>(20, 0, 81, 10), b->getGeometry());
    EXPECT_EQ(Box2<int>(500, 500, 3, 3), hidden->getGeometry());

    auto empty = VerticalLayout::create(host.context, host.window);
    empty->setMarginRole(SizeRole::MarginSmall);
    layOut(empty, Box2<int>(0, 0, 50, 50));
    EXPECT_EQ(Size2i(10, 10), empty->getSizeHint());
}

TEST_F(RowLayoutTest, RolesChangedAfterTheFirstPassTakeEffect) {
    auto layout = HorizontalLayout::create(host.context, host.window);
    auto a = add(layout, Size2i(10, 10));
    auto b = add(layout, Size2i(10, 10));
    layOut(layout, Box2<int>(0, 0, 100, 100));
    EXPECT_EQ(Size2i(30, 10), layout->getSizeHint());
    layout->setMarginRole(SizeRole::MarginLarge);
    EXPECT_TRUE(layout->getUpdates() & static_cast<int>(Update::Size));
    layout->setSpacingRole(SizeRole::SpacingSmall);
    layOut(layout, Box2<int>(0, 0, 100, 100));
    EXPECT_EQ(Size2i(25 + 40, 10 + 40), layout->getSizeHint());
    EXPECT_EQ(Box2<int>(20, 20, 10, 60), a->getGeometry());
    EXPECT_EQ(Box2<int>(35, 20, 10, 60), b->getGeometry());
}

TEST_F(RowLayoutTest, SpacerAndDividerSizes) {
    auto spacer = Spacer::create(Orientation::Horizontal, host.context, host.window);
    auto vspacer = Spacer::create(Orientation::Vertical, host.context, host.window);
    host.settle(100, 100);
    EXPECT_EQ(Size2i(10, 0), spacer->getSizeHint());
    EXPECT_EQ(Size2i(0, 10), vspacer->getSizeHint());
    host.settle(100, 100, 2.F);
    EXPECT_EQ(Size2i(20, 0), spacer->getSizeHint());
    vspacer->setSizeRole(SizeRole::SpacingLarge);
    EXPECT_EQ(static_cast<int>(Update::Size), vspacer->getUpdates() & 3);
    host.settle(100, 100, 2.F);
    EXPECT_EQ(Size2i(0, 40), vspacer->getSizeHint());
    spacer->setParent(nullptr);
    vspacer->setParent(nullptr);

    // A horizontal divider in a row: one pixel wide, the inner height, filled with Border.
    auto layout = HorizontalLayout::create(host.context, host.window);
    layout->setMarginRole(SizeRole::MarginSmall);
    add(layout, Size2i(20, 20));
    auto divider = Divider::create(Orientation::Horizontal, host.context, layout);
    EXPECT_EQ(Stretch::Expanding, divider->getVStretch());
    EXPECT_EQ(Stretch::Fixed, divider->getHStretch());
    EXPECT_EQ(Stretch::Expanding,
              Divider::create(Orientation::Vertical, host.context)->getHStretch());
    host.settle(100, 40);
    EXPECT_EQ(Size2i(1, 1), divider->getSizeHint());
    EXPECT_EQ(Box2<int>(35, 5, 1, 30), divider->getGeometry());
    host.window->setGeometry(Box2<int>(0, 0, 0, 0));
    host.cycle(100, 40);
    const auto rects = host.render->of("rect");
    ASSERT_FALSE(rects.empty());
    bool found = false;
    for (const auto& r : rects) {
        if (r.box == divider->getGeometry()) {
            found = true;
            EXPECT_EQ(host.style->getColorRole(ColorRole::Border), r.color);
        }
    }
    EXPECT_TRUE(found);
}
