/*
 * Drives four kinds of button through a test window and checks what comes out: callbacks, key
 * focus, size hints, icons and recorded draw calls. Input goes in through host.window, while
 * host.settle() and host.cycle() run the passes that lay out, tick and draw, so sizes and draw
 * lists are read after one of them. Expected text sizes are computed from the host's own font
 * system, which keeps the numbers independent of the font. The repeat test swaps the context's
 * clock for a stepped one and has to give the real one back.
 */
#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/CheckBox.h"
#include "engine/ui/DrawUtil.h"
#include "engine/ui/IconLibrary.h"
#include "engine/ui/ListButton.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/ToolButton.h"

#include "engine/io/System.h"

#include "engine/core/Image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace vl::ui;
using mirelo::test::TestHost;
using vl::math::Box2;
using vl::math::Size2i;
using vl::math::Vector2i;

namespace {

enum class Kind { Push, Tool, Check, List };

// Hands out each kind through the common IButton interface, so one table can run over all of them.
// The nullptr is reached only by a value that is none of the enumerators.
std::shared_ptr<IButton> makeButton(Kind kind, const std::string& text,
                                    const std::shared_ptr<vl::system::Context>& context,
                                    const std::shared_ptr<IWidget>& parent) {
    switch (kind) {
        case Kind::Push:
            return PushButton::create(text, context, parent);
        case Kind::Tool:
            return ToolButton::create(text, context, parent);
        case Kind::Check:
            return CheckBox::create(text, context, parent);
        case Kind::List:
            return ListButton::create(text, context, parent);
    }
    return nullptr;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Push:
            return "push";
        case Kind::Tool:
            return "tool";
        case Kind::Check:
            return "check";
        case Kind::List:
            return "list";
    }
    return "";
}

//! Records the callbacks of a button in the order they come.
struct CallbackLog {
    // The callbacks capture this log by pointer, so it must stay in place and outlive every event
    // sent to the button.
    void attach(IButton& button) {
        button.setPressedCallback([this] { log.push_back("pressed"); });
        button.setClickedCallback([this] { log.push_back("clicked"); });
        button.setCheckedCallback(
            [this](bool value) { log.push_back(value ? "checked 1" : "checked 0"); });
        button.setHoveredCallback([this](bool value) { hovered.push_back(value); });
    }
    std::vector<std::string> log;
    // Kept apart from log, so that cursor moves do not add entries to the pressed, clicked and
    // checked sequences.
    std::vector<bool> hovered;
};

// The clock is installed as a plain function with no object to read from, so the current time
// lives at namespace scope.
vl::system::Context::Clock::time_point buttonClockNow;
vl::system::Context::Clock::time_point buttonClock() {
    return buttonClockNow;
}

//! Sets the stepped clock for a test and puts the real one back after it.
struct SteppedClock {
    // Starts one hour after the clock's epoch, the same base at() uses, so at(0.0) is the starting
    // time and at(0.41) is 0.41 seconds later. Each call sets an offset from that base; offsets do
    // not add up.
    SteppedClock() {
        buttonClockNow = vl::system::Context::Clock::time_point(std::chrono::hours(1));
        vl::system::Context::setClock(&buttonClock);
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so later
    // tests do not inherit the stopped clock.
    ~SteppedClock() { vl::system::Context::setClock(nullptr); }
    void at(double seconds) {
        buttonClockNow = vl::system::Context::Clock::time_point(std::chrono::hours(1)) +
                         std::chrono::duration_cast<vl::system::Context::Clock::duration>(
                             std::chrono::duration<double>(seconds));
    }
};

// GoogleTest builds a new fixture for each test, so no widgets or focus carry over between tests.
// Loops inside one test do share the host.
class ButtonTest : public ::testing::Test {
protected:
    TestHost host;
};

} // namespace

// Runs each of the seven inputs on each of the four kinds, 28 rounds on one host. The expected
// callbacks are derived from the kind and the input by a few rules, so a new input needs a row
// here, a case in the switch and a look at those rules.
TEST_F(ButtonTest, EventTable) {
    enum class Input {
        Click,
        DragOff,
        ReleaseOnMaxColumn,
        Enter,
        ShiftEnter,
        EscapeWithFocus,
        EscapeWithoutFocus,
    };
    struct Case {
        Input input;
        const char* name;
        // What key() has to return. Mouse inputs leave the local variable at its initial true, so
        // for those rows this value checks nothing about the mouse events.
        bool accepted;
    };
    const std::vector<Case> cases = {
        {Input::Click, "click", true},
        {Input::DragOff, "drag off", true},
        {Input::ReleaseOnMaxColumn, "release on max column", true},
        {Input::Enter, "enter", true},
        {Input::ShiftEnter, "shift enter", false},
        {Input::EscapeWithFocus, "escape with focus", true},
        {Input::EscapeWithoutFocus, "escape without focus", false},
    };
    for (Kind kind : {Kind::Push, Kind::Tool, Kind::Check, Kind::List}) {
        for (const auto& c : cases) {
            const std::string what = std::string(kindName(kind)) + " " + c.name;
            auto button = makeButton(kind, "OK", host.context, host.window);
            // The list button is made checkable here because the rules below expect it to toggle.
            // The check box is expected to toggle without this call, and the push and tool buttons
            // stay uncheckable.
            if (Kind::List == kind) {
                button->setCheckable(true);
            }
            CallbackLog log;
            log.attach(*button);
            host.settle(100, 40);
            host.window->cursorEnter(true);
            host.window->cursorPos(50, 20);
            bool accepted = true;
            switch (c.input) {
                case Input::Click:
                    host.window->press();
                    EXPECT_TRUE(button->hasKeyFocus()) << what;
                    host.window->release();
                    break;
                case Input::DragOff:
                    // The press lands inside, but x = 300 is far beyond the 100 pixel wide window
                    // at release. That leaves "pressed" in the log without a click.
                    host.window->press();
                    host.window->cursorPos(300, 20);
                    host.window->release();
                    break;
                case Input::ReleaseOnMaxColumn:
                    host.window->press();
                    // The column at max.x belongs to the box, yet a release there counts as
                    // outside: the rules below expect "pressed" and no "clicked".
                    host.window->cursorPos(button->getGeometry().max.x, 20);
                    host.window->release();
                    break;
                case Input::Enter:
                    // No takeKeyFocus() comes first: Enter has to be accepted and click without
                    // it.
                    accepted = host.window->key(Key::Enter, true);
                    break;
                case Input::ShiftEnter:
                    accepted =
                        host.window->key(Key::Enter, true, static_cast<int>(KeyModifier::Shift));
                    break;
                case Input::EscapeWithFocus:
                    // Escape is accepted only when there is key focus to give up; the case without
                    // focus expects the same key to be refused.
                    button->takeKeyFocus();
                    EXPECT_TRUE(button->hasKeyFocus());
                    accepted = host.window->key(Key::Escape, true);
                    EXPECT_FALSE(button->hasKeyFocus()) << what;
                    break;
                case Input::EscapeWithoutFocus:
                    accepted = host.window->key(Key::Escape, true);
                    break;
            }
            EXPECT_EQ(c.accepted, accepted) << what;

            std::vector<std::string> expected;
            // Enter reports "pressed" for the list button only. The other kinds go straight to
            // "clicked".
            const bool pressed = Input::Click == c.input || Input::DragOff == c.input ||
                                 Input::ReleaseOnMaxColumn == c.input ||
                                 (Input::Enter == c.input && Kind::List == kind);
            const bool clicked = Input::Click == c.input || Input::Enter == c.input;
            if (pressed) {
                expected.push_back("pressed");
            }
            // The order is fixed: pressed, clicked, then checked. Each round starts with a new,
            // unchecked button, so a single click can only give "checked 1".
            if (clicked) {
                expected.push_back("clicked");
                if (Kind::Check == kind || Kind::List == kind) {
                    expected.push_back("checked 1");
                }
            }
            EXPECT_EQ(expected, log.log) << what;
            EXPECT_EQ(clicked && (Kind::Check == kind || Kind::List == kind), button->isChecked())
                << what;
            if (Input::Enter == c.input && Kind::List == kind) {
                EXPECT_TRUE(button->hasKeyFocus()) << what;
            }

            // Every key release is taken.
            KeyEvent release(Key::A, 0, Vector2i());
            // Goes directly to the button and not through the window, so the result does not
            // depend on where key focus is.
            button->keyReleaseEvent(release);
            EXPECT_TRUE(release.accept) << what;

            // The window is shared by all rounds. Without detaching the button it would stay a
            // child, and the next round's events could reach it as well.
            host.window->cursorEnter(false);
            button->setParent(nullptr);
        }
    }
}

// The log is not cleared between the steps, so each expectation also holds the entries of the
// steps before it.
TEST_F(ButtonTest, CheckableStateAndHoverCallbacks) {
    auto button = PushButton::create("A", host.context, host.window);
    CallbackLog log;
    log.attach(*button);
    host.settle(100, 40);
    // Not checkable: only clicks.
    host.window->key(Key::Enter, true);
    EXPECT_EQ(std::vector<std::string>{"clicked"}, log.log);
    EXPECT_FALSE(button->isChecked());
    // Checkable: the click comes before the toggle; setters call nothing.
    button->setCheckable(true);
    // Two Enters add a click and a toggle each, which with the earlier single click makes five
    // entries.
    host.window->key(Key::Enter, true);
    host.window->key(Key::Enter, true);
    EXPECT_EQ((std::vector<std::string>{"clicked", "clicked", "checked 1", "clicked", "checked 0"}),
              log.log);
    button->setChecked(true);
    // Checked first, so that there is a state to lose: turning checkable off also unchecks the
    // button, and neither setter reports it.
    button->setCheckable(false);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(5U, log.log.size());
    // Hover in and out, and a hide while the cursor is inside.
    host.window->cursorEnter(true);
    host.window->cursorPos(10, 10);
    // The point lies outside the 100 by 40 window, so this is the hover-out. Hiding the button
    // later has to report a hover-out too, although the cursor has not moved.
    host.window->cursorPos(500, 500);
    host.window->cursorPos(10, 10);
    button->hide();
    EXPECT_EQ((std::vector<bool>{true, false, true, false}), log.hovered);
}

TEST_F(ButtonTest, RepeatClickOnASteppedClock) {
    SteppedClock clock;
    auto button = PushButton::create("+", host.context, host.window);
    button->setRepeatClick(true);
    std::vector<double> clicks;
    double now = 0.0;
    // Stores the time of the running step, so the recorded values tell which cycle fired the
    // click.
    button->setClickedCallback([&] { clicks.push_back(now); });
    host.settle(100, 40);
    host.window->cursorEnter(true);
    host.window->cursorPos(20, 20);
    // The clock is set before the press because the wait for the first repeat is measured from it.
    clock.at(0.0);
    host.window->press();
    // Nothing fires up to 0.4, so the first repeat comes at 0.41. The next is not yet due 0.02
    // seconds later, at 0.43, but is at 0.44. The clock has to move before the cycle, whose tick
    // compares the times.
    for (double t : {0.2, 0.4, 0.41, 0.43, 0.44}) {
        now = t;
        clock.at(t);
        host.cycle(100, 40);
    }
    ASSERT_EQ(2U, clicks.size());
    EXPECT_DOUBLE_EQ(0.41, clicks[0]);
    EXPECT_DOUBLE_EQ(0.44, clicks[1]);
    // Repeats go on outside the button; the release inside adds one.
    host.window->cursorPos(500, 20);
    now = 0.5;
    clock.at(0.5);
    host.cycle(100, 40);
    // 0.06 seconds have passed since the last repeat, twice the step that was enough before, yet
    // one cycle gives only one click.
    EXPECT_EQ(3U, clicks.size());
    host.window->cursorPos(20, 20);
    host.window->release();
    EXPECT_EQ(4U, clicks.size());
    // 1.5 seconds is far longer than the first wait, so a repeat still running after the release
    // would show here.
    now = 2.0;
    clock.at(2.0);
    host.cycle(100, 40);
    EXPECT_EQ(4U, clicks.size());
}

TEST_F(ButtonTest, SizeHints) {
    // Default style at scale 1: Margin 10, MarginInside 2, SpacingSmall 5, Border 1.
    auto empty = PushButton::create(host.context, host.window);
    auto tool = ToolButton::create("i", host.context, host.window);
    auto check = CheckBox::create(host.context, host.window);
    auto checkText = CheckBox::create("Loop", host.context, host.window);
    auto list = ListButton::create("Item", host.context, host.window);
    host.settle(300, 100);
    // With no text or icon only the margins and a frame of two pixels on each side remain: 24 by
    // 8.
    EXPECT_EQ(Size2i(2 * 10 + 4, 2 * 2 + 4), empty->getSizeHint());

    const auto font = host.style->getFontRole(FontRole::Label, 1.F);
    const auto metrics = host.fontSystem->getMetrics(font);
    const int lh = metrics.lineHeight;
    // The narrow text "i" brings out the minimum width: the content is at least as wide as a line
    // is high, so the button never gets narrower than it is tall.
    EXPECT_GE(tool->getSizeHint().w, tool->getSizeHint().h);
    EXPECT_EQ(lh + 4 + 4, tool->getSizeHint().h);
    EXPECT_GE(tool->getSizeHint().w - 8, lh);

    // The side of the check square is cut to whole pixels. With a line height of 21 it is 16, as
    // 16.8 is truncated, and the empty check box is 16 + 5 + 8 + 4 = 33 wide and 29 high. The
    // spacing of 5 counts even when there is no text.
    const int k = static_cast<int>(lh * .8F);
    EXPECT_EQ(Size2i(k + 5 + 8 + 4, lh + 4 + 4), check->getSizeHint());
    const int tw = host.fontSystem->getSize("Loop", font, 0).w;
    EXPECT_EQ(Size2i(k + 5 + tw + 8 + 4, lh + 4 + 4), checkText->getSizeHint());
    const int itemW = host.fontSystem->getSize("Item", font, 0).w;
    EXPECT_EQ(Size2i(itemW + 4 + 4, lh + 4 + 4), list->getSizeHint());
    // The wider role changes only the horizontal margins, from 2 + 2 to 10 + 10; the height stays
    // as it was.
    list->setLabelMarginRole(SizeRole::Margin);
    host.settle(300, 100);
    EXPECT_EQ(Size2i(itemW + 20 + 4, lh + 4 + 4), list->getSizeHint());

    // At display scale 2 every size doubles.
    host.settle(300, 100, 2.F);
    EXPECT_EQ(Size2i(2 * 20 + 8, 2 * 4 + 8), empty->getSizeHint());
}

TEST_F(ButtonTest, IconsArriveInTheTickAndAreDroppedOnAScaleChange) {
    vl::io::init(host.context);
    host.iconLibrary = IconLibrary::create(host.context);
    auto push = PushButton::create(host.context, host.window);
    auto list = ListButton::create("Open", host.context, host.window);
    push->setIcon("Reset");
    list->setIcon("BellowsClosed");
    list->setCheckedIcon("BellowsOpen");
    auto tool = ToolButton::create("x", host.context, host.window);
    tool->setIcon("NoSuchIcon");
    host.settle(300, 100);
    // get() waits for this request alone. The button still has to collect its own image in a later
    // tick, hence the loop below.
    const auto reset = host.iconLibrary->request("Reset", 1.F).get();
    ASSERT_TRUE(reset);
    // 24 by 8 is the hint of an empty push button, and the icon's size is added to it: a 20 by 20
    // icon would give 44 by 28.
    const Size2i withIcon(reset->getWidth() + 24, reset->getHeight() + 8);
    // The images come from the library's thread; the tick collects them without waiting, so
    // until one has arrived the button lays out without it (how soon it arrives is the
    // thread's affair).
    EXPECT_TRUE(Size2i(24, 8) == push->getSizeHint() || withIcon == push->getSizeHint())
        << push->getSizeHint();
    // Stops as soon as the width leaves 24 and gives up after 200 rounds, at least a second of
    // sleeping. An icon that never comes therefore fails the check below and does not hang the
    // test.
    for (int i = 0; i < 200 && push->getSizeHint().w == 24; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        host.cycle(300, 100);
    }
    host.settle(300, 100);
    EXPECT_EQ(withIcon, push->getSizeHint());
    // An unknown icon gives no icon: the text lays out as without one.
    const auto font = host.style->getFontRole(FontRole::Label, 1.F);
    const int lh = host.fontSystem->getMetrics(font).lineHeight;
    EXPECT_EQ(lh + 8, tool->getSizeHint().h);

    // A checked list button draws its checked icon.
    list->setChecked(true);
    host.window->setGeometry(Box2<int>(0, 0, 1, 1));
    host.cycle(300, 100);
    EXPECT_FALSE(host.render->of("image").empty());

    // A new display scale drops the icons until the new ones arrive.
    host.cycle(300, 100, 2.F);
    // The hint of an empty button at scale 2, so the old icon no longer takes part in the layout.
    EXPECT_EQ(Size2i(48, 16), push->getSizeHint());
}

TEST_F(ButtonTest, PushButtonFrameFaceAndOverlays) {
    auto button = PushButton::create("Play", host.context, host.window);
    host.settle(120, 40);
    const Box2<int> g = button->getGeometry();
    const auto border = host.style->getColorRole(ColorRole::Border);
    const auto keyFocus = host.style->getColorRole(ColorRole::KeyFocus);

    // Setting the window to a tiny box first gives the cycle a size change to handle, so the
    // button is painted again. It returns to 120 by 40, which keeps g valid for every later
    // comparison. The meshes come back in drawing order.
    auto draw = [&] {
        host.window->setGeometry(Box2<int>(0, 0, 1, 1));
        host.cycle(120, 40);
        return host.render->of("mesh");
    };
    // Without focus: a one-pixel outline inset by one, then the Button face.
    auto meshes = draw();
    // Has to be an ASSERT, since the next lines index the first two entries.
    ASSERT_GE(meshes.size(), 2U);
    EXPECT_EQ(border, meshes[0].color);
    EXPECT_TRUE(vl::ui::border(g.grow(-1), 1) == meshes[0].mesh);
    EXPECT_EQ(host.style->getColorRole(ColorRole::Button), meshes[1].color);
    EXPECT_TRUE(vl::ui::rect(g.grow(-2)) == meshes[1].mesh);
    EXPECT_EQ(2U, meshes.size());

    // With focus: a two-pixel KeyFocus outline along the edge.
    button->takeKeyFocus();
    meshes = draw();
    EXPECT_EQ(keyFocus, meshes[0].color);
    // This outline covers the outer pixel left free before as well as the one the border used, so
    // gaining focus does not move the face.
    EXPECT_TRUE(vl::ui::border(g, 2) == meshes[0].mesh);

    // Hover, then pressed only while the cursor is inside.
    host.window->cursorEnter(true);
    host.window->cursorPos(30, 20);
    meshes = draw();
    // The hover and pressed overlays are drawn after the face, so the last mesh shows the current
    // state.
    EXPECT_EQ(host.style->getColorRole(ColorRole::Hover), meshes.back().color);
    host.window->press();
    meshes = draw();
    EXPECT_EQ(host.style->getColorRole(ColorRole::Pressed), meshes.back().color);
    // 119 is the last column of a 120 pixel wide button and counts as outside, as in the event
    // table. The button is still held, but must not look pressed.
    host.window->cursorPos(119, 20);
    meshes = draw();
    EXPECT_NE(host.style->getColorRole(ColorRole::Pressed), meshes.back().color);
    host.window->release();

    // A disabled button tints its text.
    button->setEnabled(false);
    host.window->setGeometry(Box2<int>(0, 0, 1, 1));
    host.cycle(120, 40);
    const auto texts = host.render->of("text");
    ASSERT_EQ(1U, texts.size());
    EXPECT_EQ(host.style->getColorRole(ColorRole::TextDisabled), texts[0].color);
}

// Flat buttons fill with "rect" calls where the push button uses meshes, so the number of rects
// tells which fills were drawn.
TEST_F(ButtonTest, FlatButtonsFillOnlyWhenCheckedOrHovered) {
    auto tool = ToolButton::create("T", host.context, host.window);
    host.settle(60, 40);
    auto draw = [&] {
        host.window->setGeometry(Box2<int>(0, 0, 1, 1));
        host.cycle(60, 40);
    };
    draw();
    EXPECT_TRUE(host.render->of("rect").empty());
    EXPECT_TRUE(host.render->of("mesh").empty());
    EXPECT_EQ(1U, host.render->of("text").size());
    tool->setCheckable(true);
    tool->setChecked(true);
    draw();
    auto rects = host.render->of("rect");
    ASSERT_EQ(1U, rects.size());
    EXPECT_EQ(host.style->getColorRole(ColorRole::Checked), rects[0].color);
    EXPECT_EQ(tool->getGeometry().grow(-2), rects[0].box);
    // Removes the tool button from the window, so that the rects counted below come from the check
    // box alone.
    tool->setParent(nullptr);

    // The check box square: Border outline, Checked or Base fill, unchanged when disabled.
    auto check = CheckBox::create("Loop", host.context, host.window);
    host.settle(100, 40);
    check->setEnabled(false);
    draw();
    rects = host.render->of("rect");
    ASSERT_EQ(1U, rects.size());
    EXPECT_EQ(host.style->getColorRole(ColorRole::Base), rects[0].color);
    EXPECT_EQ(host.style->getColorRole(ColorRole::TextDisabled), host.render->of("text")[0].color);
    check->setEnabled(true);
    // The click also leaves the cursor over the check box. The hover fill therefore comes first
    // and the check square is drawn on top of it, giving two rects.
    host.window->cursorEnter(true);
    host.window->cursorPos(10, 10);
    host.window->press();
    host.window->release();
    EXPECT_TRUE(check->isChecked());
    draw();
    rects = host.render->of("rect");
    ASSERT_EQ(2U, rects.size());
    EXPECT_EQ(host.style->getColorRole(ColorRole::Hover), rects[0].color);
    EXPECT_EQ(host.style->getColorRole(ColorRole::Checked), rects[1].color);
}
