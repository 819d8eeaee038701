/*
 * Checks how a grid layout turns the hints, stretches and alignments of its children into its own
 * size hint and into child boxes. The fixture puts a layout under a holder widget in a test
 * window; a test adds cells, calls layOut and compares the results with exact pixel values. Those
 * values rest on the sizes of the host's style: a spacing of 10 by default and 5 for SpacingSmall,
 * a margin per side of 10 for Margin and 5 for MarginSmall. Hints are read after layOut, since the
 * settle inside it does the measuring.
 */
#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/GridLayout.h"

#include <gtest/gtest.h>

using namespace vl::ui;
using mirelo::test::TestHost;
using mirelo::test::TestWidget;
using vl::math::Box2;
using vl::math::Size2i;
using vl::math::Vector2i;

namespace {

class GridLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        holder = TestWidget::create("holder", host.context, host.window, nullptr);
        layout = GridLayout::create(host.context, holder);
    }

    // The widget becomes a child of the layout first and gets its cell second. The layout holds
    // its own reference, so a caller may drop the returned pointer.
    std::shared_ptr<TestWidget> add(int row, int column, const Size2i& hint,
                                    Stretch h = Stretch::Fixed, Stretch v = Stretch::Fixed) {
        auto out = TestWidget::create("cell", host.context, layout, nullptr);
        out->hint = hint;
        out->setStretch(h, v);
        layout->setGridPos(out, row, column);
        return out;
    }

    //! Measures, then gives the layout the box.
    void layOut(const Box2<int>& box) {
        host.settle(1000, 1000);
        layout->setGeometry(box);
    }

    // Members are destroyed in reverse order, so the host outlives the widget pointers declared
    // below it.
    TestHost host;
    std::shared_ptr<TestWidget> holder;
    std::shared_ptr<GridLayout> layout;
};

} // namespace

TEST_F(GridLayoutTest, EmptyGridIsItsMargins) {
    layout->setMarginRole(SizeRole::Margin);
    layOut(Box2<int>(0, 0, 100, 100));
    // With no rows or columns there is no spacing either, which leaves 10 + 10 of margin in both
    // directions.
    EXPECT_EQ(Size2i(20, 20), layout->getSizeHint());
}

TEST_F(GridLayoutTest, StretchingRowsShareTheRoomLeft) {
    layout->setSpacingRole(SizeRole::SpacingSmall);
    // The vectors hints, stretch and heights are read with the same index, so they must have the
    // same length in a case.
    struct Case {
        std::string name;
        std::vector<int> hints;
        std::vector<Stretch> stretch;
        int innerHeight;
        std::vector<int> heights;
    };
    const auto E = Stretch::Expanding;
    const auto F = Stretch::Fixed;
    // Room for rows is the inner height less 5 per gap, and the difference to the summed hints is
    // split among the expanding rows in whole pixels. Three rows in 101: 101 - 10 - 30 = 61, and
    // 61 / 3 gives 20 more each, with 1 pixel unused. Seven rows in 90: 90 - 30 - 70 = -10, and
    // -10 / 7 rounds towards zero to -1 each.
    const std::vector<Case> cases = {
        {"one row fills", {20}, {E}, 100, {100}},
        {"three share evenly", {10, 10, 10}, {E, E, E}, 100, {30, 30, 30}},
        {"fixed rows keep their hint", {10, 20, 10}, {F, E, F}, 100, {10, 70, 10}},
        {"remainder is dropped", {10, 10, 10}, {E, E, E}, 101, {30, 30, 30}},
        // Seven rows whose hints are 10 more than the room: each shrinks by one.
        {"seven shrink",
         {10, 10, 10, 10, 10, 10, 10},
         {E, E, E, E, E, E, E},
         70 + 30 - 10,
         {9, 9, 9, 9, 9, 9, 9}},
        {"no stretch", {10, 20}, {F, F}, 100, {10, 20}},
    };
    for (const auto& c : cases) {
        // Iterates over a copy of the list, because setParent(nullptr) takes the child out of the
        // layout during the loop. The grid must be empty before the next case fills the same cells
        // again.
        for (const auto& child : std::list<std::shared_ptr<IWidget>>(layout->getChildren())) {
            child->setParent(nullptr);
        }
        std::vector<std::shared_ptr<TestWidget>> rows;
        for (size_t i = 0; i < c.hints.size(); ++i) {
            rows.push_back(
                add(static_cast<int>(i), 0, Size2i(10, c.hints[i]), Stretch::Fixed, c.stretch[i]));
        }
        layOut(Box2<int>(0, 0, 50, c.innerHeight));
        int top = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Box2<int>& g = rows[i]->getGeometry();
            if (Stretch::Expanding == c.stretch[i]) {
                EXPECT_EQ(c.heights[i], g.getHeight()) << c.name << " row " << i;
                EXPECT_EQ(top, g.min.y) << c.name << " row " << i;
            } else {
                // A fixed widget is centred in its row; here the row is its own height.
                EXPECT_EQ(c.hints[i], g.getHeight()) << c.name << " row " << i;
            }
            // The next row starts after this one and a gap of 5. With heights 10, 70, 10 the rows
            // start at 0, 15 and 90.
            top += c.heights[i] + 5;
        }
    }
}

TEST_F(GridLayoutTest, EmptyColumnsTakeNoRoomOrSpacing) {
    auto a = add(0, 0, Size2i(30, 10));
    auto b = add(0, 2, Size2i(40, 10));
    layOut(Box2<int>(0, 0, 200, 10));
    EXPECT_EQ(Size2i(30 + 10 + 40, 10), layout->getSizeHint());
    EXPECT_EQ(Box2<int>(0, 0, 30, 10), a->getGeometry());
    // Column 1 has no widget, so b starts at 30 + 10 = 40 and not one more gap further right.
    EXPECT_EQ(Box2<int>(40, 0, 40, 10), b->getGeometry());

    // A hidden widget's column goes the same way.
    a->hide();
    layOut(Box2<int>(0, 0, 200, 10));
    EXPECT_EQ(Size2i(40, 10), layout->getSizeHint());
    EXPECT_EQ(Box2<int>(0, 0, 40, 10), b->getGeometry());
}

TEST_F(GridLayoutTest, MarginsAndAlignmentInsideCells) {
    layout->setMarginRole(SizeRole::MarginSmall);
    auto wide = add(0, 0, Size2i(60, 10));
    auto narrow = add(1, 0, Size2i(20, 10));
    narrow->setHAlign(HAlign::Right);
    auto expanding = add(2, 0, Size2i(20, 10), Stretch::Expanding);
    layOut(Box2<int>(100, 100, 200, 200));
    // Width is the widest hint plus margins, 60 + 5 + 5. Height is three rows, two gaps of 10 and
    // the two margins, 60 in all.
    EXPECT_EQ(Size2i(70, 10 * 3 + 10 * 2 + 10), layout->getSizeHint());
    // The expanding widget makes its column take the inner width; the fixed ones keep their
    // hints inside it.
    EXPECT_EQ(Box2<int>(105, 105, 60, 10), wide->getGeometry());
    // The inner right edge is 100 + 200 - 5 = 295, so a right aligned width of 20 starts at 275.
    // The second row starts at 105 + 10 + 10 = 125.
    EXPECT_EQ(Box2<int>(275, 125, 20, 10), narrow->getGeometry());
    EXPECT_EQ(Box2<int>(105, 145, 190, 10), expanding->getGeometry());
}

TEST_F(GridLayoutTest, RemovingAChildDropsOnlyItsCell) {
    auto a = add(0, 0, Size2i(30, 10));
    // Both widgets share cell (0, 0), so the column is as wide as the larger hint, 30, until a is
    // removed.
    auto b = add(0, 0, Size2i(20, 10));
    layOut(Box2<int>(0, 0, 100, 100));
    EXPECT_EQ(Size2i(30, 10), layout->getSizeHint());
    std::weak_ptr<IWidget> weak = a;
    a->setParent(nullptr);
    // The test's own pointer has to go too, or the weak pointer could not expire.
    a.reset();
    EXPECT_TRUE(weak.expired()) << "the layout keeps no reference to a removed child";
    layOut(Box2<int>(0, 0, 100, 100));
    EXPECT_EQ(Size2i(20, 10), layout->getSizeHint());
    EXPECT_EQ(Box2<int>(0, 0, 20, 10), b->getGeometry());
}
