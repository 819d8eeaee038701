/*
 * Pins down the default behaviour of a widget: which update flags its setters raise, how children
 * are added, ordered and released, and how mouse, key focus, drawing and visibility react to state
 * changes. The fixture builds a small tree, with parent and other under the window, widget under
 * parent and child under widget, all writing to one shared log. Tests change a widget directly or
 * feed input through the host's window, then compare flags, state and log. Tests that use the
 * cursor call layout() first, so that the widgets have boxes to be hit.
 */
#include "tests/engine/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vl::ui;
using mirelo::test::TestHost;
using mirelo::test::TestWidget;
using vl::math::Box2;
using vl::math::Vector2i;

namespace {

// Plain int forms of the flags, so that they can be combined with | and compared with
// getUpdates().
constexpr int Size = static_cast<int>(Update::Size);
constexpr int Draw = static_cast<int>(Update::Draw);

class IWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        log = std::make_shared<std::vector<std::string>>();
        parent = TestWidget::create("parent", host.context, host.window, log);
        other = TestWidget::create("other", host.context, host.window, log);
        widget = TestWidget::create("widget", host.context, parent, log);
        child = TestWidget::create("child", host.context, widget, log);
        // Building the tree has already logged childAdded entries; clearing them lets tests
        // compare the whole log.
        log->clear();
    }

    //! Lays the window out with the widget and its child over the whole window.
    void layout() {
        host.settle(100, 100);
        // The test widgets do not place their children, so widget and child get their boxes by
        // hand. The second settle then works through the updates which those boxes have raised.
        widget->setGeometry(Box2<int>(0, 0, 100, 100));
        child->setGeometry(Box2<int>(0, 0, 100, 100));
        host.settle(100, 100);
    }

    void clearUpdates() {
        for (const auto& w : {parent, other, widget, child}) {
            w->clearUpdates();
        }
    }

    // The order is back to front: moveToBack puts a child first in the list and moveToFront puts
    // it last.
    std::vector<std::string> names(const std::shared_ptr<IWidget>& w) const {
        std::vector<std::string> out;
        for (const auto& c : w->getChildren()) {
            out.push_back(c->getObjectName());
        }
        return out;
    }

    TestHost host;
    std::shared_ptr<std::vector<std::string>> log;
    std::shared_ptr<TestWidget> parent;
    std::shared_ptr<TestWidget> other;
    std::shared_ptr<TestWidget> widget;
    std::shared_ptr<TestWidget> child;
};

} // namespace

// The cases run in order on the same widgets, and many rely on the state left by the one before.
// "same geometry", for example, expects no flags only because "geometry" has just set that box, so
// a case can't be moved or removed on its own.
TEST_F(IWidgetTest, SettersSetTheirFlagsOnTheirWidgets) {
    struct Case {
        std::string name;
        std::function<void()> op;
        int widget;
        int parent;
        int other;
        int child;
    };
    // An unchanged value raises nothing. Hiding and showing also flag the parent, whose layout is
    // affected, while disabling flags just the widget. Reparenting flags the old and the new
    // parent but not the moved widget; reordering flags the moved child and not its parent. In
    // "move a non-child", child is a grandchild of parent, so the call has no effect.
    const std::vector<Case> cases = {
        {"geometry", [&] { widget->setGeometry(Box2<int>(0, 0, 10, 10)); }, Size | Draw, 0, 0, 0},
        {"same geometry", [&] { widget->setGeometry(Box2<int>(0, 0, 10, 10)); }, 0, 0, 0, 0},
        {"one coordinate", [&] { widget->setGeometry(Box2<int>(0, 0, 10, 11)); }, Size | Draw, 0, 0,
         0},
        {"h stretch", [&] { widget->setHStretch(Stretch::Expanding); }, Size | Draw, 0, 0, 0},
        {"same stretch", [&] { widget->setStretch(Stretch::Expanding, Stretch::Fixed); }, 0, 0, 0,
         0},
        {"v stretch", [&] { widget->setStretch(Stretch::Expanding); }, Size | Draw, 0, 0, 0},
        {"align", [&] { widget->setAlign(HAlign::Right, VAlign::Bottom); }, Size | Draw, 0, 0, 0},
        {"same align", [&] { widget->setVAlign(VAlign::Bottom); }, 0, 0, 0, 0},
        {"h align", [&] { widget->setHAlign(HAlign::Center); }, Size | Draw, 0, 0, 0},
        {"background", [&] { widget->setBackgroundRole(ColorRole::Red); }, Draw, 0, 0, 0},
        {"same background", [&] { widget->setBackgroundRole(ColorRole::Red); }, 0, 0, 0, 0},
        {"hide", [&] { widget->hide(); }, Size | Draw, Size | Draw, 0, 0},
        {"hide again", [&] { widget->hide(); }, 0, 0, 0, 0},
        {"show", [&] { widget->show(); }, Size | Draw, Size | Draw, 0, 0},
        {"disable", [&] { widget->setEnabled(false); }, Size | Draw, 0, 0, 0},
        {"enable", [&] { widget->setEnabled(true); }, Size | Draw, 0, 0, 0},
        {"reparent", [&] { widget->setParent(other); }, 0, Size | Draw, Size | Draw, 0},
        {"back", [&] { widget->setParent(parent); }, 0, Size | Draw, Size | Draw, 0},
        {"move to back", [&] { parent->moveToBack(widget); }, Size | Draw, 0, 0, 0},
        {"move to front", [&] { parent->moveToFront(widget); }, Size | Draw, 0, 0, 0},
        {"move a non-child", [&] { parent->moveToFront(child); }, 0, 0, 0, 0},
        {"name, tool tip, focus flag",
         [&] {
             widget->setObjectName("widget");
             widget->setToolTip("tip");
             widget->setAcceptsKeyFocus(true);
             widget->setHover(true);
             widget->setPress(true);
         },
         0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Flags add up until they are cleared, so without this a case would also see those of
        // earlier cases.
        clearUpdates();
        c.op();
        EXPECT_EQ(c.widget, widget->getUpdates()) << c.name;
        EXPECT_EQ(c.parent, parent->getUpdates()) << c.name;
        EXPECT_EQ(c.other, other->getUpdates()) << c.name;
        EXPECT_EQ(c.child, child->getUpdates()) << c.name;
    }
    // A new geometry also becomes the children clip rectangle.
    EXPECT_EQ(Box2<int>(0, 0, 10, 11), widget->getChildrenClipRect());
}

TEST_F(IWidgetTest, SetParentToTheSameParentMovesToTheEnd) {
    auto second = TestWidget::create("second", host.context, parent, log);
    EXPECT_EQ((std::vector<std::string>{"parent:childAdded second"}), *log);
    log->clear();
    widget->setParent(parent);
    // Even with an unchanged parent the widget is taken out and added again, which is what moves
    // it behind second in the list.
    EXPECT_EQ((std::vector<std::string>{"parent:childRemoved widget", "parent:childAdded widget"}),
              *log);
    EXPECT_EQ((std::vector<std::string>{"second", "widget"}), names(parent));
    EXPECT_EQ(parent, widget->getParent().lock());
}

TEST_F(IWidgetTest, SetParentToNoneReleasesTheWidget) {
    std::weak_ptr<IWidget> weak = child;
    // From here widget holds the remaining reference to child, which the assertion below confirms.
    child.reset();
    ASSERT_FALSE(weak.expired());
    // The temporary pointer from lock() keeps the child alive while it leaves its parent. It ends
    // with the statement, so the child is destroyed there and weak expires.
    weak.lock()->setParent(nullptr);
    EXPECT_EQ((std::vector<std::string>{"widget:childRemoved child"}), *log);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(widget->getChildren().empty());
    EXPECT_EQ(Size | Draw, widget->getUpdates() & (Size | Draw));
}

TEST_F(IWidgetTest, ReordersChildren) {
    auto second = TestWidget::create("second", host.context, parent, log);
    parent->moveToBack(second);
    EXPECT_EQ((std::vector<std::string>{"second", "widget"}), names(parent));
    parent->moveToFront(second);
    EXPECT_EQ((std::vector<std::string>{"widget", "second"}), names(parent));
    // Reordering sends no childRemoved or childAdded; the entry found here comes from creating
    // second.
    EXPECT_EQ((std::vector<std::string>{"parent:childAdded second"}), *log);
}

TEST_F(IWidgetTest, HidingAHoveredPressedFocusedWidgetClearsAllThree) {
    widget->setHover(true);
    widget->setPress(true);
    widget->setAcceptsKeyFocus(true);
    layout();
    host.window->cursorPos(50, 50);
    host.window->press();
    widget->takeKeyFocus();
    // Makes sure all three states are really set, as the checks after hide() would otherwise pass
    // without proving anything.
    ASSERT_TRUE(widget->isMouseInside());
    ASSERT_TRUE(widget->isMousePressed());
    ASSERT_TRUE(widget->hasKeyFocus());
    clearUpdates();
    log->clear();

    widget->hide();
    EXPECT_FALSE(widget->isMouseInside());
    EXPECT_FALSE(widget->isMousePressed());
    EXPECT_FALSE(widget->hasKeyFocus());
    // The log is compared as a whole: focus loss is announced with an event, while hover and press
    // are cleared without a leave or release.
    EXPECT_EQ((std::vector<std::string>{"widget:focusOut"}), *log);
    EXPECT_EQ(Size | Draw, widget->getUpdates());
    EXPECT_EQ(Size | Draw, parent->getUpdates());

    // Showing the widget again does not bring the old states back, although the cursor has not
    // moved.
    widget->show();
    EXPECT_FALSE(widget->isMouseInside());
    EXPECT_FALSE(widget->isMousePressed());
    EXPECT_FALSE(widget->hasKeyFocus());
}

TEST_F(IWidgetTest, DisablingOrClippingReleasesMouseAndFocus) {
    widget->setHover(true);
    widget->setPress(true);
    layout();
    // Two ways to lose the input, tested by the same steps: disabling the widget, and telling it
    // that it is clipped.
    for (const auto& lose : std::vector<std::function<void()>>{
             [&] { widget->setEnabled(false); }, [&] { widget->clipEvent(Box2<int>(), true); }}) {
        // Undoes whichever of the two ways ran in the previous round, so that the widget can take
        // input again.
        widget->setEnabled(true);
        widget->clipEvent(Box2<int>(), false);
        host.window->cursorPos(40, 40);
        host.window->press();
        // No setAcceptsKeyFocus(true) is needed for this: a direct request gives focus without
        // that flag.
        widget->takeKeyFocus();
        ASSERT_TRUE(widget->isMousePressed());
        ASSERT_TRUE(widget->hasKeyFocus());
        lose();
        EXPECT_FALSE(widget->isMouseInside());
        EXPECT_FALSE(widget->isMousePressed());
        EXPECT_FALSE(widget->hasKeyFocus());
        // Ends the press in the window as well and moves the cursor away, so the next round begins
        // with a fresh move and press.
        host.window->release();
        host.window->cursorPos(0, 0);
    }
}

TEST_F(IWidgetTest, DefaultPressFilters) {
    struct Case {
        int button;
        int modifiers;
        int pressButton;
        int pressModifiers;
        bool accepted;
    };
    // A filter value of -1 matches anything. Otherwise the value must be equal, not just
    // contained: modifiers 3 are refused by a filter of 1 although that bit is set, and a filter
    // of 0 accepts a press without modifiers only.
    const std::vector<Case> cases = {
        {1, 0, 1, -1, true}, {1, 7, 1, -1, true},  {0, 0, 1, -1, false}, {2, 3, -1, -1, true},
        {0, 1, -1, 1, true}, {0, 3, -1, 1, false}, {1, 0, 1, 0, true},   {1, 1, 1, 0, false},
    };
    for (const auto& c : cases) {
        widget->setPress(true, c.pressButton, c.pressModifiers);
        MouseClickEvent event(c.button, c.modifiers, Vector2i(3, 4));
        widget->mousePressEvent(event);
        EXPECT_EQ(c.accepted, event.accept) << c.button << " " << c.modifiers;
        // A refused press must leave the widget unpressed. This also relies on the release below
        // having ended the press of the previous accepted case.
        EXPECT_EQ(c.accepted, widget->isMousePressed());
        if (c.accepted) {
            EXPECT_EQ(Vector2i(3, 4), widget->getMousePressPos());
            // The release of any button ends the press.
            MouseClickEvent release(5, 0, Vector2i());
            widget->mouseReleaseEvent(release);
            EXPECT_TRUE(release.accept);
            EXPECT_FALSE(widget->isMousePressed());
        }
    }
    // With press handling off, even a press that any filter would match is refused, and a release
    // without a press before it is not accepted.
    widget->setPress(false);
    MouseClickEvent event(0, 0, Vector2i());
    widget->mousePressEvent(event);
    EXPECT_FALSE(event.accept);
    MouseClickEvent release(0, 0, Vector2i());
    widget->mouseReleaseEvent(release);
    EXPECT_FALSE(release.accept);
}

TEST_F(IWidgetTest, DefaultMoveAcceptsOnlyWithHover) {
    MouseMoveEvent event(Vector2i(7, 8), Vector2i());
    widget->mouseMoveEvent(event);
    EXPECT_FALSE(event.accept);
    // The position is stored even though the event was not accepted.
    EXPECT_EQ(Vector2i(7, 8), widget->getMousePos());
    widget->setHover(true);
    MouseMoveEvent hovered(Vector2i(9, 8), Vector2i());
    widget->mouseMoveEvent(hovered);
    EXPECT_TRUE(hovered.accept);
}

TEST_F(IWidgetTest, DefaultDrawFillsTheBackgroundRole) {
    host.settle(100, 100);
    // No background role has been set yet, so the default drawing adds no rectangle.
    EXPECT_TRUE(host.render->of("rect").empty());

    widget->setBackgroundRole(ColorRole::Red);
    host.cycle(100, 100);
    auto rects = host.render->of("rect");
    ASSERT_EQ(1u, rects.size());
    EXPECT_EQ(widget->getGeometry(), rects[0].box);
    EXPECT_EQ(host.style->getColorRole(ColorRole::Red), rects[0].color);
    // Drawing has used up the flag that setBackgroundRole raised.
    EXPECT_EQ(0, widget->getUpdates() & Draw);

    // With the role table emptied, looking up a role gives transparent black. Changing the role
    // from Red to Window raises the Draw flag, so the widget is drawn again, and the rectangle is
    // still issued.
    host.style->setColorRoles({});
    widget->setBackgroundRole(ColorRole::Window);
    host.cycle(100, 100);
    rects = host.render->of("rect");
    ASSERT_EQ(1u, rects.size());
    EXPECT_EQ(vl::image::Color4f(0.F, 0.F, 0.F, 0.F), rects[0].color);
}

TEST_F(IWidgetTest, WidgetsOutsideAWindowHaveNone) {
    auto loose = TestWidget::create("loose", host.context, nullptr, log);
    auto inner = TestWidget::create("inner", host.context, loose, log);
    EXPECT_FALSE(inner->getWindow());
    // Without a window there is nothing to hold the focus, so the request has no effect.
    inner->takeKeyFocus();
    EXPECT_FALSE(inner->hasKeyFocus());
    EXPECT_EQ(host.window, child->getWindow());
}

// The argument true asks for the state combined with the ancestors, false for the widget's own
// flag. The combined state is brought up to date by the cycle, so it is read after that.
TEST_F(IWidgetTest, TickPassCombinesVisibilityAndEnablement) {
    widget->hide();
    parent->setEnabled(false);
    host.cycle(100, 100);
    EXPECT_TRUE(parent->isVisible(true));
    EXPECT_FALSE(parent->isEnabled(true));
    EXPECT_FALSE(widget->isVisible(true));
    EXPECT_FALSE(widget->isEnabled(true));
    // The widget's own flag is still set; the combined one is false because parent is disabled.
    EXPECT_TRUE(widget->isEnabled(false));
    EXPECT_FALSE(child->isVisible(true));
    EXPECT_TRUE(child->isVisible(false));
    // The child is visible by its own flag, but its hidden parent makes it clipped.
    EXPECT_TRUE(child->isClipped());
    EXPECT_TRUE(other->isEnabled(true));
}
