/*
 * Drives a window with cursor, button, key, text and scroll input and checks which widgets receive
 * which events, and in what order. The fixture's widgets write to one log, and most checks compare
 * that log as a whole, so an extra or missing event fails too. A test builds its widgets, calls
 * settle() to lay out, clip and empty the log, and then sends input. Popups, drags, key focus and
 * tool tips are covered as well, including widgets that vanish while the window is still dealing
 * with them. Time comes from a fake clock that moves when a test calls advance().
 */
#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/IClipboard.h"
#include "engine/ui/IPopup.h"
#include "engine/ui/ToolTip.h"

#include "engine/core/Image.h"

#include <gtest/gtest.h>

using namespace vl::ui;
using mirelo::test::TestHost;
using mirelo::test::TestWidget;
using vl::math::Box2;
using vl::math::Vector2i;

namespace {

using Log = std::vector<std::string>;

//! A popup that logs its closing and leaves the window.
class TestPopup : public IPopup {
public:
    // The log is set after _init, so close() must not be called before create() has returned.
    static std::shared_ptr<TestPopup> create(const std::shared_ptr<vl::system::Context>& c,
                                             const std::shared_ptr<IWidget>& parent,
                                             std::shared_ptr<Log> log) {
        auto out = std::shared_ptr<TestPopup>(new TestPopup);
        out->_init("popup", c, parent);
        out->log = log;
        return out;
    }

    void close() override {
        // The entry is written first, because leaving the parent can release the last reference to
        // the popup and with it the log member.
        log->push_back("popup:close");
        setParent(nullptr);
    }

    std::shared_ptr<Log> log;
};

//! The test clock: the tool-tip timer reads the context's clock.
vl::system::Context::Clock::time_point fakeNow;

vl::system::Context::Clock::time_point fakeClock() {
    return fakeNow;
}

class IWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the time too, so that a test does not start with what an earlier one has
        // advanced.
        fakeNow = vl::system::Context::Clock::time_point(std::chrono::hours(1));
        vl::system::Context::setClock(&fakeClock);
        log = std::make_shared<Log>();
        root = make("root", host.window);
    }

    // The clock is set for the whole class and not for one context, so it would otherwise stay in
    // place for tests that run after this fixture.
    void TearDown() override { vl::system::Context::setClock(nullptr); }

    std::shared_ptr<TestWidget> make(const std::string& name,
                                     const std::shared_ptr<IWidget>& parent,
                                     const Box2<int>& box = Box2<int>(0, 0, 100, 100)) {
        auto out = TestWidget::create(name, host.context, parent, log);
        // This box holds for widgets deeper in the tree. Direct children of the window, such as
        // root, get the window's box in settle().
        out->setGeometry(box);
        return out;
    }

    //! A widget that starts a drag of a text when moved while pressed.
    std::shared_ptr<TestWidget> makeSource(const Box2<int>& box = Box2<int>(0, 0, 100, 100)) {
        auto out = make("source", root, box);
        // The source has to take the press to be sent the moves that follow, and one of those
        // moves starts the drag.
        out->setPress(true);
        out->dragData = std::make_shared<TextDragAndDropData>("clip");
        return out;
    }

    //! A drag source on the left half and a widget taking drops on the right half.
    std::shared_ptr<TestWidget> makeSourceAndTarget() {
        // The source is created first and is therefore the first child of root;
        // DragEndsWhenItsSourceGoesAway finds it that way. Its pointer is dropped here, so root
        // alone keeps it alive.
        makeSource(Box2<int>(0, 0, 50, 100));
        auto target = make("target", root, Box2<int>(50, 0, 50, 100));
        target->acceptDrag = true;
        settle();
        return target;
    }

    //! Lays out (the window gives its own children its box) and clips.
    void settle() {
        // Clipping has to be done before input is sent, since it decides where widgets can be hit.
        // Clearing the log afterwards removes the childAdded entries from building the tree.
        host.settle(100, 100);
        log->clear();
    }

    void advance(int ms) { fakeNow += std::chrono::milliseconds(ms); }

    std::shared_ptr<ToolTip> toolTip() const {
        // An open tool tip is a direct child of the window, so the search does not go deeper. Null
        // means that none is open.
        for (const auto& child : host.window->getChildren()) {
            if (auto out = std::dynamic_pointer_cast<ToolTip>(child)) {
                return out;
            }
        }
        return nullptr;
    }

    TestHost host;
    std::shared_ptr<Log> log;
    std::shared_ptr<TestWidget> root;
};

} // namespace

TEST_F(IWindowTest, PressIsOfferedFrontToBackInnermostFirst) {
    auto a = make("a", root);
    auto a1 = make("a1", a);
    auto b = make("b", root);
    auto b1 = make("b1", b);
    settle();
    host.window->cursorPos(50, 50);
    log->clear();
    host.window->press();
    // Later children lie in front, so the branch of b comes before that of a, and inside a branch
    // the child comes before its parent. None of them accepts, so the press travels all the way to
    // root.
    EXPECT_EQ((Log{"b1:press", "b:press", "a1:press", "a:press", "root:press"}), *log);

    // The first one that accepts takes the press; the ones behind it never see it.
    host.window->release();
    a1->setPress(true);
    log->clear();
    host.window->press();
    EXPECT_EQ((Log{"b1:press", "b:press", "a1:press"}), *log);
    EXPECT_TRUE(a1->isMousePressed());
}

TEST_F(IWindowTest, PointOnTheMaximumEdgeIsOutside) {
    auto w = make("w", root, Box2<int>(10, 10, 10, 10));
    w->setPress(true);
    settle();
    // The box starts at 10 with a size of 10, so its largest coordinate is 19. That one already
    // counts as outside, and 18 is the last that hits.
    host.window->cursorPos(19, 19);
    host.window->press();
    EXPECT_FALSE(w->isMousePressed());
    host.window->release();
    host.window->cursorPos(18, 18);
    host.window->press();
    EXPECT_TRUE(w->isMousePressed());
}

TEST_F(IWindowTest, CapturedWidgetGetsEveryMoveUntilRelease) {
    auto left = make("left", root, Box2<int>(0, 0, 50, 100));
    auto right = make("right", root, Box2<int>(50, 0, 50, 100));
    left->setHover(true);
    left->setPress(true);
    right->setHover(true);
    settle();
    host.window->cursorPos(10, 10);
    EXPECT_EQ((Log{"left:enter", "left:move"}), *log);
    host.window->press();
    log->clear();
    // Both positions lie over right, yet left still holds the press: it gets the moves, and right
    // gets no enter.
    host.window->cursorPos(70, 10);
    host.window->cursorPos(80, 10);
    EXPECT_EQ((Log{"left:move", "left:move"}), *log);
    log->clear();
    host.window->release();
    // The release ends the capture, and the hover is then worked out again for the current
    // position. That is why right gets enter and move without another cursor movement.
    EXPECT_EQ((Log{"left:release", "left:leave", "right:enter", "right:move"}), *log);
}

TEST_F(IWindowTest, UnacceptedPressClosesPopupsUnderTheCursor) {
    auto popup = TestPopup::create(host.context, host.window, log);
    settle();
    host.window->cursorPos(50, 50);
    host.window->press();
    // The popup lies in front of root but does not take the press itself. It is closed after root
    // has been offered the press and refused it.
    EXPECT_EQ((Log{"root:press", "popup:close"}), *log);
    EXPECT_FALSE(popup->getParent().lock());
    host.window->release();

    // A press its own content takes leaves it open.
    popup = TestPopup::create(host.context, host.window, log);
    auto content = make("content", popup);
    content->setPress(true);
    settle();
    // The cursor is still at (50, 50), now over the content of the new popup.
    host.window->press();
    EXPECT_EQ((Log{"content:press"}), *log);
    EXPECT_EQ(host.window, popup->getParent().lock());
}

TEST_F(IWindowTest, DragEndsWithLeaveThenDropOnTheAcceptingWidget) {
    auto target = makeSourceAndTarget();
    host.window->cursorPos(10, 10);
    host.window->press();
    log->clear();
    host.window->cursorPos(20, 10);
    // The move that starts the drag still goes to the source. The window then ends the source's
    // press and hover, so no release reaches it when the button goes up later.
    EXPECT_EQ((Log{"source:move", "source:release", "source:leave"}), *log);
    log->clear();
    host.window->cursorPos(60, 10);
    // An accepted dragEnter is followed by dragMove in the same step; the next move sends dragMove
    // alone.
    EXPECT_EQ((Log{"target:dragEnter", "target:dragMove"}), *log);
    log->clear();
    host.window->cursorPos(70, 10);
    EXPECT_EQ((Log{"target:dragMove"}), *log);
    log->clear();
    host.window->release();
    // The target is told of the leave before the drop, so a highlight shown during the drag can be
    // taken away first.
    EXPECT_EQ((Log{"target:dragLeave", "target:drop"}), *log);
    auto text = std::dynamic_pointer_cast<TextDragAndDropData>(target->dropped);
    ASSERT_TRUE(text);
    EXPECT_EQ("clip", text->getText());
}

TEST_F(IWindowTest, DragIsOfferedOnlyInFrontOfTheCurrentTarget) {
    makeSource(Box2<int>(0, 0, 10, 10));
    auto back = make("back", root, Box2<int>(20, 0, 80, 100));
    auto front = make("front", root, Box2<int>(20, 0, 40, 100));
    back->acceptDrag = true;
    settle();
    host.window->cursorPos(5, 5);
    host.window->press();
    // This first move starts the drag and goes to the source, although the cursor is already over
    // back. Back is offered the drag with the next move.
    host.window->cursorPos(80, 5);
    log->clear();
    // Over the back widget only.
    host.window->cursorPos(81, 5);
    EXPECT_EQ((Log{"back:dragEnter", "back:dragMove"}), *log);
    log->clear();
    // The front widget is asked on every move, the current target is kept.
    host.window->cursorPos(30, 5);
    host.window->cursorPos(31, 5);
    // Front refuses and therefore is asked again with the next move, while back, the current
    // target, gets no second dragEnter.
    EXPECT_EQ((Log{"front:dragEnter", "back:dragMove", "front:dragEnter", "back:dragMove"}), *log);
    log->clear();
    // Leaving every widget that takes drags drops the target.
    host.window->cursorPos(5, 5);
    // The source and root are offered the drag and refuse. The old target is left only after that
    // search has found no new one.
    EXPECT_EQ((Log{"source:dragEnter", "root:dragEnter", "back:dragLeave"}), *log);
    log->clear();
    host.window->release();
    // Without a target nothing is dropped, and the source gets the release.
    EXPECT_EQ((Log{"source:release"}), *log);
}

TEST_F(IWindowTest, HidingTheWindowDuringADragDiscardsIt) {
    makeSourceAndTarget();
    host.window->cursorPos(10, 10);
    host.window->press();
    host.window->cursorPos(60, 10);
    // The first move over the target started the drag; this second one makes it the current
    // target, so hiding has a target to leave.
    host.window->cursorPos(61, 10);
    log->clear();
    host.window->hide();
    EXPECT_EQ((Log{"source:release", "target:dragLeave"}), *log);
    log->clear();
    host.window->show();
    // The host's settle is used and not the fixture's, which would clear the log that is searched
    // below.
    host.settle(100, 100);
    host.window->release();
    // The drag was discarded by hiding, so a release after showing the window again must not
    // deliver it.
    EXPECT_TRUE(std::find(log->begin(), log->end(), "target:drop") == log->end());
    EXPECT_TRUE(root->isClipped() == false);
}

TEST_F(IWindowTest, HidingTheWindowReleasesEveryReference) {
    auto w = make("w", root);
    w->setHover(true);
    w->setPress(true);
    // Lets w take the key press below. The window then owes it a key release, which hiding has to
    // send.
    w->acceptKeys = true;
    settle();
    host.window->cursorPos(10, 10);
    host.window->press();
    w->takeKeyFocus();
    host.window->key(Key::A, true);
    log->clear();
    host.window->hide();
    // All four ties are undone with their own event: hover, press, focus and the key still held.
    EXPECT_EQ((Log{"w:leave", "w:release", "w:focusOut", "w:keyRelease A"}), *log);
    EXPECT_TRUE(w->isClipped());
    EXPECT_TRUE(root->isClipped());
    EXPECT_FALSE(w->hasKeyFocus());
}

TEST_F(IWindowTest, TabMovesKeyFocusThroughCandidates) {
    auto a = make("a", root);
    auto b = make("b", root);
    auto c = make("c", root);
    auto hidden = make("hidden", root);
    for (const auto& w : {a, b, c, hidden}) {
        w->setAcceptsKeyFocus(true);
    }
    hidden->hide();
    settle();
    const int shift = static_cast<int>(KeyModifier::Shift);
    const int control = static_cast<int>(KeyModifier::Control);
    // With no focus yet, Tab starts at the first candidate in child order.
    host.window->key(Key::Tab, true);
    EXPECT_TRUE(a->hasKeyFocus());
    host.window->key(Key::Tab, true);
    EXPECT_TRUE(b->hasKeyFocus());
    EXPECT_FALSE(a->hasKeyFocus());
    // Shift steps backwards only when it is the sole modifier. With Control added the step goes
    // forwards, from b to c and not back to a.
    host.window->key(Key::Tab, true, shift | control);
    EXPECT_TRUE(c->hasKeyFocus());
    // The walk wraps at both ends and skips the hidden widget: forwards from c to a, then
    // backwards from a to c.
    host.window->key(Key::Tab, true);
    EXPECT_TRUE(a->hasKeyFocus());
    host.window->key(Key::Tab, true, shift);
    EXPECT_TRUE(c->hasKeyFocus());

    host.window->setKeyFocus(nullptr);
    // Going backwards without a focus starts at the last candidate.
    host.window->key(Key::Tab, true, shift);
    EXPECT_TRUE(c->hasKeyFocus());

    // A Tab taken by the focused widget or an ancestor does not move focus.
    root->acceptKeys = true;
    // Root is an ancestor of the focused c and takes the key first, so key() returns true and the
    // focus stays.
    EXPECT_TRUE(host.window->key(Key::Tab, true));
    EXPECT_TRUE(c->hasKeyFocus());
}

TEST_F(IWindowTest, ToolTipDoesNotTakeTheFocusRoot) {
    auto a = make("a", root);
    a->setAcceptsKeyFocus(true);
    a->setToolTip("tip");
    settle();
    host.window->cursorPos(50, 50);
    advance(1001);
    host.cycle(100, 100);
    // The tip must really be open here, since it is then the frontmost child of the window and the
    // Tab below has to look past it.
    ASSERT_TRUE(toolTip());
    host.window->key(Key::Tab, true);
    EXPECT_TRUE(a->hasKeyFocus());
}

TEST_F(IWindowTest, KeysGoToFocusThenAncestorsThenUnderTheCursor) {
    auto a = make("a", root, Box2<int>(0, 0, 50, 100));
    auto a1 = make("a1", a, Box2<int>(0, 0, 50, 100));
    auto b = make("b", root, Box2<int>(50, 0, 50, 100));
    settle();
    host.window->cursorPos(70, 10);
    a1->takeKeyFocus();
    log->clear();
    EXPECT_FALSE(host.window->key(Key::A, true));
    // Root appears twice, once as an ancestor of the focused a1 and once as an ancestor of b,
    // which is under the cursor. As no widget takes the key, key() returns false.
    EXPECT_EQ((Log{"a1:keyPress A", "a:keyPress A", "root:keyPress A", "b:keyPress A",
                   "root:keyPress A"}),
              *log);

    a->acceptKeys = true;
    log->clear();
    EXPECT_TRUE(host.window->key(Key::B, true));
    EXPECT_EQ((Log{"a1:keyPress B", "a:keyPress B"}), *log);
    // The release goes to the widget that took the last press, whatever the key.
    log->clear();
    // Accepting is switched from a to b, yet a gets the release, because it took the press.
    a->acceptKeys = false;
    b->acceptKeys = true;
    host.window->key(Key::C, false);
    EXPECT_EQ((Log{"a:keyRelease C"}), *log);

    log->clear();
    host.window->text("x");
    // The text takes the same route as a key press. It stops at b, which still accepts, so root is
    // not asked a second time.
    EXPECT_EQ((Log{"a1:text x", "a:text x", "root:text x", "b:text x"}), *log);

    log->clear();
    b->acceptScroll = true;
    host.window->scroll(0.F, 1.F);
    // Scrolling ignores the key focus: a1 is not asked, only the widget under the cursor.
    EXPECT_EQ((Log{"b:scroll"}), *log);
}

TEST_F(IWindowTest, ToolTipOpensAfterRestAndClosesAfterElevenPixels) {
    auto plain = make("plain", root, Box2<int>(0, 0, 50, 100));
    auto tipped = make("tipped", root, Box2<int>(50, 0, 50, 100));
    tipped->setToolTip("Hello");
    settle();
    host.window->cursorPos(20, 20);
    advance(5000);
    host.cycle(100, 100);
    EXPECT_FALSE(toolTip()) << "no tool tip text under the cursor";

    // The move restarts the rest time, so the 5000 ms spent over plain do not count for tipped.
    host.window->cursorPos(70, 20);
    advance(1000);
    host.cycle(100, 100);
    EXPECT_FALSE(toolTip()) << "1000 ms is not enough";
    // The rest has to be longer than 1000 ms, so 1001 is the first value that opens the tip.
    advance(1);
    host.cycle(100, 100);
    ASSERT_TRUE(toolTip());
    // A weak pointer is kept, as a shared one would hold the tip alive and hide a reference left
    // in the window.
    std::weak_ptr<ToolTip> weak = toolTip();

    host.window->cursorPos(80, 20);
    advance(100);
    host.cycle(100, 100);
    EXPECT_TRUE(toolTip()) << "10 pixels keep it";
    // The distance is counted from x = 70, where the tip opened, and not from the previous
    // position, which is one pixel away. The tip closes during the move itself, without another
    // cycle.
    host.window->cursorPos(81, 20);
    EXPECT_FALSE(toolTip()) << "11 pixels close it";
    EXPECT_TRUE(weak.expired());

    // The rest timer restarted with the move.
    advance(1000);
    host.cycle(100, 100);
    EXPECT_FALSE(toolTip());
    advance(1);
    host.cycle(100, 100);
    EXPECT_TRUE(toolTip());
}

TEST_F(IWindowTest, DragCursorIsDrawnAtTheHotSpot) {
    auto source = makeSource();
    source->dragCursor = vl::image::Image::create(8, 6, vl::image::PixelType::RGBA_U8);
    source->dragHotspot = Vector2i(2, 3);
    settle();
    host.window->cursorPos(10, 10);
    host.window->press();
    host.window->cursorPos(30, 40);
    EXPECT_TRUE(host.window->getUpdates() & static_cast<int>(Update::Draw));
    host.cycle(100, 100);
    auto images = host.render->of("image");
    ASSERT_EQ(1u, images.size());
    // The hot spot is subtracted from the cursor: (30, 40) - (2, 3) = (28, 37). The maximum is
    // inclusive, so 8 by 6 pixels end at 28 + 7 = 35 and 37 + 5 = 42.
    EXPECT_EQ(Box2<int>(Vector2i(28, 37), Vector2i(35, 42)), images[0].box);
    EXPECT_EQ(vl::image::Color4f(1.F, 1.F, 1.F, 1.F), images[0].color);

    host.window->release();
    host.cycle(100, 100);
    EXPECT_TRUE(host.render->of("image").empty());
}

TEST_F(IWindowTest, WidgetMayRemoveItselfInItsOwnHandlers) {
    auto w = make("w", root);
    w->setPress(true);
    w->setHover(true);
    std::weak_ptr<IWidget> weak = w;
    auto* raw = w.get();
    // The handler captures a raw pointer. It is stored in the widget itself, so a shared pointer
    // would keep the widget alive for good and weak could never expire.
    w->onPress = [raw] { raw->setParent(nullptr); };
    w.reset();
    settle();
    host.window->cursorPos(10, 10);
    host.window->press();
    // Expiring here shows that the window lets go of the widget once the press has been handled,
    // although it was the one being pressed.
    EXPECT_TRUE(weak.expired());
    // The input that follows meets a window whose pressed and hovered widget is gone. There is
    // nothing to compare; running through without a crash is the check.
    host.window->cursorPos(20, 20);
    host.window->release();
    host.window->key(Key::A, true);
    host.window->key(Key::A, false);
    host.settle(100, 100);

    // A handler that takes down the whole tree under the window.
    auto inner = make("inner", root);
    inner->setPress(true);
    auto* rootRaw = root.get();
    inner->onPress = [rootRaw] { rootRaw->setParent(nullptr); };
    std::weak_ptr<IWidget> weakRoot = root;
    // Drops the fixture's own reference, so the window's child list holds root from here on. The
    // fixture's root is null for the rest of the test.
    root.reset();
    inner.reset();
    settle();
    host.window->press();
    EXPECT_TRUE(weakRoot.expired());
    host.window->cursorPos(30, 30);
    host.window->release();
    EXPECT_TRUE(host.window->getChildren().empty());
}

TEST_F(IWindowTest, DragEndsWhenItsSourceGoesAway) {
    auto target = makeSourceAndTarget();
    // Root's first child is the source, since makeSourceAndTarget creates it before the target.
    auto source = std::dynamic_pointer_cast<TestWidget>(root->getChildren().front());
    host.window->cursorPos(10, 10);
    host.window->press();
    host.window->cursorPos(60, 10);
    host.window->cursorPos(61, 10);
    source->setParent(nullptr);
    // This was the last pointer outside the window, so the source is destroyed in the middle of
    // the drag.
    source.reset();
    log->clear();
    host.window->release();
    // The target is left but gets no drop, because a drag does not outlive its source.
    EXPECT_EQ((Log{"target:dragLeave"}), *log);

    // The next press starts from a clean state: its widget gets the moves.
    target->setPress(true);
    host.window->press();
    log->clear();
    host.window->cursorPos(70, 10);
    // A plain move and no drag event, although the target still accepts drags: nothing of the old
    // drag is left.
    EXPECT_EQ((Log{"target:move"}), *log);
}

TEST_F(IWindowTest, CursorLeavingTheWindowEndsTheHover) {
    auto w = make("w", root);
    w->setHover(true);
    settle();
    host.window->cursorPos(10, 10);
    host.window->cursorEnter(true);
    log->clear();
    host.window->cursorEnter(false);
    EXPECT_EQ((Log{"w:leave"}), *log);
    // Moving the cursor while hovered sends a move, without a second enter.
    host.window->cursorPos(12, 10);
    host.window->cursorPos(14, 10);
    // The log still begins with the leave from above. The first move after it counts as a new
    // enter, and the second does not.
    EXPECT_EQ((Log{"w:leave", "w:enter", "w:move", "w:move"}), *log);
}

TEST_F(IWindowTest, HoldsTheHostsClipboardAndMarksFocusChanges) {
    class Clipboard : public IClipboard {
    public:
        // The base class is initialized in the constructor, so std::make_shared yields an object
        // that is ready to use.
        Clipboard(const std::shared_ptr<vl::system::Context>& c) { _init(c); }
        std::string getText() const override { return text; }
        void setText(const std::string& value) override { text = value; }
        std::string text;
    };
    EXPECT_FALSE(host.window->getClipboard());
    auto clipboard = std::make_shared<Clipboard>(host.context);
    host.window->setClipboard(clipboard);
    // Written through the window and read from the test's own object, which shows that the window
    // hands out the same clipboard.
    host.window->getClipboard()->setText("copied");
    EXPECT_EQ("copied", clipboard->text);

    auto w = make("w", root);
    settle();
    // The flag has to be clear at this point, or the next check could not tell that the focus
    // change raised it.
    EXPECT_EQ(0, host.window->getUpdates() & static_cast<int>(Update::Draw));
    w->takeKeyFocus();
    EXPECT_NE(0, host.window->getUpdates() & static_cast<int>(Update::Draw));
    host.settle(100, 100);
    // The widget already has the focus, so asking again changes nothing and must not cause a
    // redraw.
    w->takeKeyFocus();
    EXPECT_EQ(0, host.window->getUpdates() & static_cast<int>(Update::Draw));
}
