#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/GridLayout.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollWidget.h"

#include <gtest/gtest.h>

using namespace vl::ui;
using mirelo::test::TestHost;
using mirelo::test::TestWidget;
using vl::math::Box2;
using vl::math::Size2i;
using vl::math::Vector2i;

namespace {

class ScrollWidgetTest : public ::testing::Test {
protected:
    //! A scroll widget of 400 x 300 one level below the window, with a content of the size.
    void make(ScrollType type, const Size2i& contentSize) {
        holder = TestWidget::create("holder", host.context, host.window, nullptr);
        scroll = ScrollWidget::create(host.context, type, holder);
        content = TestWidget::create("content", host.context, nullptr, nullptr);
        content->hint = contentSize;
        scroll->setWidget(content);
        scroll->setScrollPosCallback([this](const Vector2i& pos) { positions.push_back(pos); });
        layOut();
    }

    void layOut() {
        for (int i = 0; i < 3; ++i) {
            host.cycle(1000, 1000);
            scroll->setGeometry(Box2<int>(0, 0, 400, 300));
            host.window->clip(Box2<int>(0, 0, 1000, 1000));
        }
    }

    std::shared_ptr<GridLayout> grid() const {
        return std::dynamic_pointer_cast<GridLayout>(scroll->getChildren().front());
    }

    //! The area and the bars, found in the grid's children.
    std::shared_ptr<ScrollArea> area() const {
        for (const auto& child : grid()->getChildren()) {
            if (auto out = std::dynamic_pointer_cast<ScrollArea>(child)) {
                return out;
            }
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<ScrollBar>> bars() const {
        std::vector<std::shared_ptr<ScrollBar>> out;
        for (const auto& child : grid()->getChildren()) {
            if (auto bar = std::dynamic_pointer_cast<ScrollBar>(child)) {
                out.push_back(bar);
            }
        }
        return out;
    }

    TestHost host;
    std::shared_ptr<TestWidget> holder;
    std::shared_ptr<ScrollWidget> scroll;
    std::shared_ptr<TestWidget> content;
    std::vector<Vector2i> positions;
};

} // namespace

TEST_F(ScrollWidgetTest, LaysOutAreaAndBarsIn400By300) {
    make(ScrollType::Both, Size2i(1000, 1000));
    const auto b = bars();
    ASSERT_EQ(2u, b.size());
    EXPECT_EQ(Box2<int>(Vector2i(0, 0), Vector2i(390, 290)), area()->getGeometry());
    EXPECT_EQ(Box2<int>(Vector2i(0, 291), Vector2i(390, 299)), b[0]->getGeometry());
    EXPECT_EQ(Box2<int>(Vector2i(391, 0), Vector2i(399, 290)), b[1]->getGeometry());
    EXPECT_EQ(Box2<int>(Vector2i(1, 1), Vector2i(389, 289)), scroll->getViewport());
    EXPECT_EQ(Box2<int>(1, 1, 1000, 1000), content->getGeometry());
    EXPECT_EQ(Vector2i(1000, 1000), scroll->getScrollSize());
    EXPECT_TRUE(scroll->areScrollBarsVisible());

    // Without the horizontal bar row 1 has no height and no spacing.
    b[0]->hide();
    layOut();
    EXPECT_EQ(299, area()->getGeometry().max.y);
    EXPECT_FALSE(scroll->areScrollBarsVisible());
    scroll->setScrollBarsVisible(false);
    scroll->setScrollBarsVisible(true);
    layOut();
    EXPECT_EQ(Box2<int>(Vector2i(0, 0), Vector2i(390, 290)), area()->getGeometry());

    // Without the border the viewport is the whole area, and the size hint shrinks by 2.
    const Size2i hint = scroll->getSizeHint();
    scroll->setBorder(false);
    layOut();
    EXPECT_EQ(area()->getGeometry(), scroll->getViewport());
    EXPECT_EQ(Size2i(hint.w - 2, hint.h - 2), scroll->getSizeHint());
}

TEST_F(ScrollWidgetTest, SmallContentDoesNotScroll) {
    make(ScrollType::Both, Size2i(100, 50));
    EXPECT_EQ(Vector2i(389, 289), scroll->getScrollSize());
    scroll->setScrollPos(Vector2i(50, 50), true);
    EXPECT_EQ(Vector2i(0, 0), scroll->getScrollPos());
    EXPECT_TRUE(positions.empty());
    host.cycle(1000, 1000);
    for (const auto& call : host.render->calls) {
        EXPECT_NE("rect", call.name) << "no handle is drawn";
    }
}

TEST_F(ScrollWidgetTest, ContentMovesAtTheNextLayout) {
    make(ScrollType::Vertical, Size2i(100, 1000));
    scroll->setScrollPos(Vector2i(0, 100));
    EXPECT_EQ((std::vector<Vector2i>{Vector2i(0, 100)}), positions);
    EXPECT_EQ(100, bars()[0]->getScrollPos());
    layOut();
    EXPECT_EQ(1 - 100, content->getGeometry().min.y);
    // The content widens to the viewport on the axis that does not scroll.
    EXPECT_EQ(scroll->getViewport().getWidth(), content->getGeometry().getWidth());

    // Unclamped positions pass until the next layout clamps them, with one callback.
    positions.clear();
    scroll->setScrollPos(Vector2i(0, 5000), false);
    EXPECT_EQ(Vector2i(0, 5000), scroll->getScrollPos());
    layOut();
    const int largest = 1000 - scroll->getViewport().getHeight();
    EXPECT_EQ(Vector2i(0, largest), scroll->getScrollPos());
    EXPECT_EQ((std::vector<Vector2i>{Vector2i(0, 5000), Vector2i(0, largest)}), positions);

    // A content that shrinks while scrolled to the end is clamped once.
    positions.clear();
    content->hint = Size2i(100, 500);
    content->setGeometry(Box2<int>());
    layOut();
    EXPECT_EQ((std::vector<Vector2i>{Vector2i(0, 500 - scroll->getViewport().getHeight())}),
              positions);
    EXPECT_EQ(1 - (500 - scroll->getViewport().getHeight()), content->getGeometry().min.y);
}

TEST_F(ScrollWidgetTest, WheelAndPageKeys) {
    make(ScrollType::Both, Size2i(2000, 2000));
    ASSERT_EQ(291, area()->getGeometry().getHeight());
    EXPECT_EQ(29, scroll->getLineStep());
    EXPECT_EQ(291, scroll->getPageStep());
    scroll->setScrollPos(Vector2i(10, 500));

    ScrollEvent wheel(vl::math::Vector2f(3.F, 1.F), 0, Vector2i());
    scroll->scrollEvent(wheel);
    EXPECT_TRUE(wheel.accept);
    EXPECT_EQ(Vector2i(10, 471), scroll->getScrollPos());

    KeyEvent down(Key::PageDown, 0, Vector2i());
    scroll->keyPressEvent(down);
    EXPECT_TRUE(down.accept);
    EXPECT_EQ(Vector2i(10, 762), scroll->getScrollPos());
    KeyEvent shifted(Key::PageDown, static_cast<int>(KeyModifier::Shift), Vector2i());
    scroll->keyPressEvent(shifted);
    EXPECT_FALSE(shifted.accept);
    EXPECT_EQ(Vector2i(10, 762), scroll->getScrollPos());
    KeyEvent up(Key::PageUp, 0, Vector2i());
    scroll->keyPressEvent(up);
    EXPECT_EQ(Vector2i(10, 471), scroll->getScrollPos());
    KeyEvent other(Key::Down, 0, Vector2i());
    scroll->keyPressEvent(other);
    EXPECT_FALSE(other.accept);
    KeyEvent release(Key::Down, 0, Vector2i());
    scroll->keyReleaseEvent(release);
    EXPECT_TRUE(release.accept);

    scroll->setScrollEventsEnabled(false);
    ScrollEvent off(vl::math::Vector2f(0.F, 1.F), 0, Vector2i());
    scroll->scrollEvent(off);
    EXPECT_FALSE(off.accept);
    EXPECT_EQ(Vector2i(10, 471), scroll->getScrollPos());

    // A scroll area 25 pixels high steps by 2.
    scroll->setGeometry(Box2<int>(0, 0, 400, 34));
    EXPECT_EQ(25, area()->getGeometry().getHeight());
    EXPECT_EQ(2, scroll->getLineStep());
}

TEST(ScrollBar, SizeHintFollowsTheDisplayScale) {
    TestHost host;
    auto horizontal = ScrollBar::create(Orientation::Horizontal, host.context);
    auto vertical = ScrollBar::create(Orientation::Vertical, host.context);
    EXPECT_EQ(Stretch::Expanding, horizontal->getHStretch());
    EXPECT_EQ(Stretch::Expanding, vertical->getVStretch());
    horizontal->sizeHintEvent(SizeHintEvent(host.style, nullptr, host.fontSystem, 1.F));
    vertical->sizeHintEvent(SizeHintEvent(host.style, nullptr, host.fontSystem, 1.F));
    EXPECT_EQ(Size2i(18, 9), horizontal->getSizeHint());
    EXPECT_EQ(Size2i(9, 18), vertical->getSizeHint());
    horizontal->sizeHintEvent(SizeHintEvent(host.style, nullptr, host.fontSystem, 2.F));
    EXPECT_EQ(Size2i(36, 18), horizontal->getSizeHint());
}

TEST_F(ScrollWidgetTest, DraggingTheHandleScrollsByTheTrackScale) {
    make(ScrollType::Vertical, Size2i(100, 2000));
    auto bar = bars()[0];
    const Box2<int> g = bar->getGeometry();
    // Track from g.min.y + 1 to g.max.y - 1.
    const int track = g.getHeight() - 2;
    const float scale = 2000.F / static_cast<float>(track);
    const int x = g.min.x + 3;

    // A press on the handle (at the top) moves nothing.
    MouseClickEvent press(0, 0, Vector2i(x, g.min.y + 3));
    bar->mousePressEvent(press);
    EXPECT_TRUE(press.accept);
    EXPECT_EQ(0, scroll->getScrollPos().y);
    MouseMoveEvent move(Vector2i(x, g.min.y + 3 + 40), Vector2i());
    bar->mouseMoveEvent(move);
    EXPECT_EQ(static_cast<int>(40.F * scale), scroll->getScrollPos().y);
    MouseClickEvent release(0, 0, Vector2i());
    bar->mouseReleaseEvent(release);
    EXPECT_TRUE(release.accept);

    // A press on the track centres the handle under the cursor.
    const int handle = std::max(
        16, static_cast<int>(static_cast<float>(track) / 2000.F * static_cast<float>(track)));
    const int y = g.min.y + 200;
    MouseClickEvent track1(0, 0, Vector2i(x, y));
    bar->mousePressEvent(track1);
    EXPECT_EQ(static_cast<int>(static_cast<float>(y - g.min.y - handle / 2) * scale),
              scroll->getScrollPos().y);
    bar->mouseReleaseEvent(release);

    // Far down the track the position stops at the end.
    MouseClickEvent end(0, 0, Vector2i(x, g.max.y - 1));
    bar->mousePressEvent(end);
    EXPECT_EQ(2000 - scroll->getViewport().getHeight(), scroll->getScrollPos().y);
}

TEST_F(ScrollWidgetTest, DrawsTheHandleInItsStates) {
    make(ScrollType::Vertical, Size2i(100, 2000));
    host.cycle(1000, 1000);
    auto bar = bars()[0];
    bar->mouseEnterEvent();
    host.cycle(1000, 1000);
    std::vector<vl::image::Color4f> colors;
    for (const auto& call : host.render->of("rect")) {
        colors.push_back(call.color);
    }
    EXPECT_EQ((std::vector<vl::image::Color4f>{host.style->getColorRole(ColorRole::Button),
                                               host.style->getColorRole(ColorRole::Hover)}),
              colors);
    const auto handle = host.render->of("rect")[0].box;
    EXPECT_EQ(bar->getGeometry().min.x, handle.min.x);
    EXPECT_EQ(bar->getGeometry().max.x - 1, handle.max.x);
    EXPECT_EQ(bar->getGeometry().min.y + 1, handle.min.y);
    // The bar's border reaches one pixel over the area on its near side.
    const auto meshes = host.render->of("mesh");
    ASSERT_EQ(2u, meshes.size());
    EXPECT_EQ(static_cast<float>(bar->getGeometry().min.x - 1), meshes[1].mesh.positions[0].x);
}
