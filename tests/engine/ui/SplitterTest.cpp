/*
 * Checks how a splitter divides its box between two children and how a bellows shows and hides its
 * content, using a fake host in place of a real window. Each test builds its widgets on a
 * TestHost, calls settle() to lay them out, and then compares geometry or size hints. Input goes
 * through host.window as cursor, press and release calls, so the cursor position left by one step
 * decides what the next press hits. The drawn handle is read back from host.render after a
 * cycle().
 */
#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/Bellows.h"
#include "engine/ui/Label.h"
#include "engine/ui/Splitter.h"

#include <gtest/gtest.h>

using namespace vl::ui;
using mirelo::test::TestHost;
using mirelo::test::TestWidget;
using vl::math::Box2;
using vl::math::Size2i;
using vl::math::Vector2i;

namespace {

// Both corners are inclusive: a width of 100 runs from 0 to 99.
Box2<int> span(int x0, int x1, int y0, int y1) {
    return Box2<int>(Vector2i(x0, y0), Vector2i(x1, y1));
}

} // namespace

TEST(SplitterTest, SplitsTheFirstTwoChildrenAroundTheHandle) {
    TestHost host;
    // A handle of 4 and a spacing of 2 on each side.
    host.style->setSizeRole(SizeRole::HandleSmall, 4);
    host.style->setSizeRole(SizeRole::SpacingSmall, 2);
    auto splitter = Splitter::create(Orientation::Horizontal, host.context, host.window);
    auto a = TestWidget::create("a", host.context, splitter, nullptr);
    auto b = TestWidget::create("b", host.context, splitter, nullptr);
    auto c = TestWidget::create("c", host.context, splitter, nullptr);
    host.settle(100, 40);
    // The first child ends before 100 / 2 - 4 / 2 = 48. The second starts at 48 + 2 + 4 + 2 = 56,
    // past the handle and both spacings. The third child takes no part in the split and gets the
    // whole box.
    EXPECT_EQ(Size2i(200, 200), splitter->getSizeHint());
    EXPECT_EQ(Stretch::Expanding, splitter->getHStretch());
    EXPECT_EQ(span(0, 47, 0, 39), a->getGeometry());
    EXPECT_EQ(span(56, 99, 0, 39), b->getGeometry());
    EXPECT_EQ(span(0, 99, 0, 39), c->getGeometry());

    // Hover colours the handle; a press outside it is not taken.
    host.window->cursorEnter(true);
    // x = 51 lies on the handle, which covers 50 to 53: the 48 where the first child ends plus the
    // spacing of 2. The later press() relies on this position to start the drag.
    host.window->cursorPos(51, 10);
    host.window->setGeometry(Box2<int>(0, 0, 1, 1));
    host.cycle(100, 40);
    auto rects = host.render->of("rect");
    ASSERT_EQ(2U, rects.size());
    EXPECT_EQ(span(50, 53, 0, 39), rects[0].box);
    EXPECT_EQ(host.style->getColorRole(ColorRole::Hover), rects[1].color);
    MouseClickEvent outside(0, 0, Vector2i(20, 10));
    splitter->mousePressEvent(outside);
    EXPECT_FALSE(outside.accept);

    // A drag to either edge stops at 0.1 and 0.9; the handle shows Pressed meanwhile.
    host.window->press();
    host.window->cursorPos(-50, 10);
    EXPECT_FLOAT_EQ(.1F, splitter->getSplit());
    host.window->cursorPos(99, 10);
    EXPECT_FLOAT_EQ(.9F, splitter->getSplit());
    // The split is the cursor's x over the width, 30 / 100, with no offset for where the handle
    // was grabbed.
    host.window->cursorPos(30, 10);
    EXPECT_FLOAT_EQ(.3F, splitter->getSplit());
    host.cycle(100, 40);
    rects = host.render->of("rect");
    ASSERT_EQ(2U, rects.size());
    EXPECT_EQ(host.style->getColorRole(ColorRole::Pressed), rects[1].color);
    host.window->release();
    // The 0.1 to 0.9 limits belong to dragging; setSplit() accepts .95 as given.
    splitter->setSplit(.95F);
    EXPECT_FLOAT_EQ(.95F, splitter->getSplit());

    // Hiding the second child removes the handle.
    b->hide();
    host.settle(100, 40);
    EXPECT_EQ(span(0, 99, 0, 39), a->getGeometry());
    host.window->setGeometry(Box2<int>(0, 0, 1, 1));
    host.cycle(100, 40);
    EXPECT_TRUE(host.render->of("rect").empty());
}

TEST(SplitterTest, VerticalSplitAndRoleChanges) {
    TestHost host;
    auto splitter = Splitter::create(Orientation::Vertical, host.context, host.window);
    auto a = TestWidget::create("a", host.context, splitter, nullptr);
    auto b = TestWidget::create("b", host.context, splitter, nullptr);
    host.settle(50, 200);
    // Default HandleSmall 6, SpacingSmall 5: pos = 100 - 3 = 97.
    EXPECT_EQ(span(0, 49, 0, 96), a->getGeometry());
    EXPECT_EQ(span(0, 49, 113, 199), b->getGeometry());
    // None counts as 0 pixels, so the second child moves up from 97 + 6 + 2 * 5 = 113 to 97 + 6 =
    // 103.
    splitter->setSpacingRole(SizeRole::None);
    host.settle(50, 200);
    EXPECT_EQ(span(0, 49, 103, 199), b->getGeometry());
    host.settle(50, 200, 2.F);
    EXPECT_EQ(Size2i(400, 400), splitter->getSizeHint());
}

TEST(BellowsTest, HeaderOpensAndClosesTheContent) {
    TestHost host;
    auto bellows = Bellows::create("Section", host.context, host.window);
    EXPECT_EQ("vl::ui::Bellows", bellows->getObjectName());
    auto content = Label::create("Inside", host.context);
    bellows->setWidget(content);
    EXPECT_FALSE(bellows->isOpen());
    EXPECT_FALSE(content->isVisible(false));
    host.settle(200, 100);
    // Taken while closed, when the hint leaves the content out; opening must add exactly the
    // content's own height.
    const int closedHeight = bellows->getSizeHint().h;

    // A click on the header opens it.
    host.window->cursorEnter(true);
    host.window->cursorPos(10, 5);
    host.window->press();
    host.window->release();
    EXPECT_TRUE(bellows->isOpen());
    EXPECT_TRUE(content->isVisible(false));
    host.settle(200, 100);
    EXPECT_EQ(closedHeight + content->getSizeHint().h, bellows->getSizeHint().h);
    // The cursor still rests at (10, 5), so this second click hits the header again and closes it.
    host.window->press();
    host.window->release();
    EXPECT_FALSE(bellows->isOpen());
    EXPECT_FALSE(content->isVisible(false));

    bellows->setOpen(true);
    EXPECT_TRUE(content->isVisible(false));
    // Replacing the content detaches the old one; an empty pointer leaves no content.
    auto other = Label::create("Other", host.context);
    bellows->setWidget(other);
    // The test's own pointer keeps the old label alive, so an expired parent means it was
    // detached, not destroyed.
    EXPECT_TRUE(content->getParent().expired());
    EXPECT_FALSE(other->getParent().expired());
    bellows->setWidget(nullptr);
    EXPECT_TRUE(other->getParent().expired());
    bellows->setOpen(false);
    EXPECT_FALSE(bellows->isOpen());
}
