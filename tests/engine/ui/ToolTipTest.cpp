#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/Label.h"
#include "engine/ui/ToolTip.h"

#include <gtest/gtest.h>

using namespace vl::ui;
using mirelo::test::TestHost;
using vl::math::Box2;
using vl::math::Vector2f;
using vl::math::Vector2i;

namespace {

class ToolTipTest : public ::testing::Test {
protected:
    //! Opens a tool tip at the position in a 1000 x 800 window and lays it out.
    void open(const Vector2i& pos) {
        if (toolTip) {
            toolTip->close();
        }
        toolTip = ToolTip::create("Tool tip text", pos, host.window, host.context);
        host.settle(1000, 800);
        label = std::dynamic_pointer_cast<Label>(toolTip->getChildren().front());
        ASSERT_TRUE(label);
        w = label->getSizeHint().w;
        h = label->getSizeHint().h;
    }

    TestHost host;
    std::shared_ptr<ToolTip> toolTip;
    std::shared_ptr<Label> label;
    int w = 0;
    int h = 0;
};

} // namespace

TEST_F(ToolTipTest, PlacesTheLabelOnTheSideThatShowsMost) {
    open(Vector2i(100, 100));
    EXPECT_EQ(host.window, toolTip->getParent().lock());
    EXPECT_EQ(Box2<int>(0, 0, 1000, 800), toolTip->getGeometry());
    EXPECT_EQ(vl::math::Size2i(0, 0), toolTip->getSizeHint());
    EXPECT_GT(w, 10);
    EXPECT_GT(h, 10);
    struct Case {
        Vector2i pos;
        Box2<int> expected;
    };
    const std::vector<Case> cases = {
        // Below and to the right, 8 pixels (the handle size) from the cursor.
        {Vector2i(100, 100), Box2<int>(Vector2i(108, 108), Vector2i(107 + w, 107 + h))},
        // Near the right edge the right side shows 2 pixels; the left candidates fit whole
        // and the one below wins by its place in the order.
        {Vector2i(990, 100), Box2<int>(Vector2i(982 - w, 108), Vector2i(981, 107 + h))},
        // Near the bottom edge: above, to the right.
        {Vector2i(100, 795), Box2<int>(Vector2i(108, 787 - h), Vector2i(107 + w, 786))},
        // In the bottom-right corner: above, to the left.
        {Vector2i(995, 795), Box2<int>(Vector2i(987 - w, 787 - h), Vector2i(986, 786))},
        // In the top-left corner nothing else fits: below, to the right.
        {Vector2i(0, 0), Box2<int>(Vector2i(8, 8), Vector2i(7 + w, 7 + h))},
    };
    for (const auto& c : cases) {
        open(c.pos);
        EXPECT_EQ(c.expected, label->getGeometry()) << c.pos.x << "," << c.pos.y;
    }
}

TEST_F(ToolTipTest, CutsTheLabelWhenNoSideFits) {
    // A window narrower than the label: every candidate is cut to the window, and the one
    // showing most wins.
    toolTip = ToolTip::create("A rather long tool tip text for a small window", Vector2i(10, 10),
                              host.window, host.context);
    host.settle(60, 40);
    label = std::dynamic_pointer_cast<Label>(toolTip->getChildren().front());
    ASSERT_GT(label->getSizeHint().w, 60);
    EXPECT_EQ(Box2<int>(Vector2i(18, 18), Vector2i(59, 39)), label->getGeometry());
}

TEST_F(ToolTipTest, DrawsShadowBorderAndFillUnderTheText) {
    open(Vector2i(100, 100));
    host.window->setBackgroundRole(ColorRole::Window);
    host.cycle(1000, 800);
    const auto& calls = host.render->calls;
    // The window's own background first, then the tool tip, then its label.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ("rect", calls[0].name);
    EXPECT_EQ("colorMesh", calls[1].name);
    EXPECT_EQ("mesh", calls[2].name);
    EXPECT_EQ("rect", calls[3].name);
    EXPECT_EQ("text", calls[4].name);

    const Box2<int> l = label->getGeometry();
    // The shadow covers the label grown by 15 to the left, right and bottom.
    const auto& shadow = calls[1].mesh;
    float minX = 1e9F, minY = 1e9F, maxX = -1e9F, maxY = -1e9F;
    for (const auto& p : shadow.positions) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(93.F, minX, 1e-3F);
    EXPECT_NEAR(108.F, minY, 1e-3F);
    EXPECT_NEAR(static_cast<float>(l.max.x + 16), maxX, 1e-3F);
    EXPECT_NEAR(static_cast<float>(l.max.y + 16), maxY, 1e-3F);
    EXPECT_EQ(vl::image::Color4f(1.F, 1.F, 1.F, 1.F), calls[1].color);
    EXPECT_EQ(2u, shadow.colors.size());

    // The outline lies just outside the label.
    const auto& outline = calls[2].mesh;
    EXPECT_EQ(Vector2f(107.F, 107.F), outline.positions[0]);
    EXPECT_EQ(Vector2f(static_cast<float>(l.max.x + 2), static_cast<float>(l.max.y + 2)),
              outline.positions[2]);
    EXPECT_EQ(Vector2f(108.F, 108.F), outline.positions[4]);
    EXPECT_EQ(host.style->getColorRole(ColorRole::Border), calls[2].color);

    EXPECT_EQ(l, calls[3].box);
    EXPECT_EQ(host.style->getColorRole(ColorRole::ToolTipWindow), calls[3].color);
    EXPECT_EQ(host.style->getColorRole(ColorRole::ToolTipText), calls[4].color);
}

TEST_F(ToolTipTest, PopupsCloseOnEscapeWithoutModifiers) {
    open(Vector2i(100, 100));
    KeyEvent shiftEscape(Key::Escape, static_cast<int>(KeyModifier::Shift), Vector2i());
    toolTip->keyPressEvent(shiftEscape);
    EXPECT_FALSE(shiftEscape.accept);
    EXPECT_EQ(host.window, toolTip->getParent().lock());
    KeyEvent release(Key::Q, 0, Vector2i());
    toolTip->keyReleaseEvent(release);
    EXPECT_TRUE(release.accept);
    KeyEvent other(Key::Q, 0, Vector2i());
    toolTip->keyPressEvent(other);
    EXPECT_FALSE(other.accept);
    KeyEvent escape(Key::Escape, 0, Vector2i());
    toolTip->keyPressEvent(escape);
    EXPECT_TRUE(escape.accept);
    EXPECT_FALSE(toolTip->getParent().lock());
    EXPECT_TRUE(host.window->getChildren().empty());
}
