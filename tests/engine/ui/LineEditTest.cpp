/*
 * Drives the line edit and the search box through a test window as a user would, with keys, typed
 * text, clicks and drags. A table test puts an edit into a starting state, plays some steps and
 * compares text, cursor, selection, clipboard and callbacks. The other tests follow focus changes,
 * a selection outliving its text, mouse positions, drawing order and the cursor blink. The blink
 * test replaces the context's clock with one it advances by hand, so it needs no sleeping.
 */
#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/LineEdit.h"
#include "engine/ui/SearchBox.h"
#include "engine/ui/ToolButton.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace vl::ui;
using mirelo::test::centerOf;
using mirelo::test::clickAt;
using mirelo::test::TestClipboard;
using mirelo::test::TestHost;
using mirelo::test::TestWidget;
using vl::math::Box2;
using vl::math::Size2i;
using vl::math::Vector2i;

namespace {

const int ctrl = static_cast<int>(KeyModifier::Control);
const int shift = static_cast<int>(KeyModifier::Shift);

// The replacement clock captures nothing, so the time it returns lives out here, where the test
// can move it.
vl::system::Context::Clock::time_point lineEditClockNow;
vl::system::Context::Clock::time_point lineEditClock() {
    return lineEditClockNow;
}

class LineEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        clipboard = TestClipboard::create(host.context);
        // The edit reaches the clipboard through its window, so the tests can read, fill or remove
        // it there.
        host.window->setClipboard(clipboard);
    }

    TestHost host;
    std::shared_ptr<TestClipboard> clipboard;
};

//! One step of a key table row: a key with modifiers, or typed text.
struct Step {
    // Unknown marks a text step; the table loop then sends the text and ignores the modifiers.
    Key key = Key::Unknown;
    int modifiers = 0;
    std::string text;
};

Step keyStep(Key k, int modifiers = 0) {
    return Step{k, modifiers, std::string()};
}

Step typeStep(const std::string& text) {
    return Step{Key::Unknown, 0, text};
}

} // namespace

TEST_F(LineEditTest, KeyTable) {
    // The members up to clipboardBefore describe the state before the steps, the rest what must be
    // found afterwards.
    struct Case {
        const char* name;
        std::string text;
        // Positions are byte offsets, not characters: after "a" and a two byte e acute the cursor
        // is at 3.
        int cursor;
        // Anchor first, then the end that moves, so a selection made leftwards has the larger
        // number first, as in {4, 1}.
        std::pair<int, int> selection;
        bool focus;
        std::vector<Step> steps;
        std::string clipboardBefore;
        // Expected:
        std::string outText;
        int outCursor;
        std::pair<int, int> outSelection;
        std::string outClipboard;
        std::vector<std::string> callbacks;
        // The result of the last key step. Text steps leave it alone, and it starts out true.
        bool accepted;
    };
    // The edit reports -1 for both ends when nothing is selected. That differs from {0, 0}, which
    // selecting all of an empty text gives.
    const std::pair<int, int> none(-1, -1);
    // For example, "type over selection" starts from {4, 1} in "abcdef". Typing Z replaces the
    // bytes 1 to 3, "bcd", so the text becomes "aZef" and the cursor ends behind the Z at 2.
    // Copying an empty selection leaves the clipboard as it was, and selecting all does not move
    // the cursor.
    const std::vector<Case> cases = {
        {"ctrl+a on empty, ctrl+c",
         "",
         0,
         none,
         true,
         {keyStep(Key::A, ctrl), keyStep(Key::C, ctrl)},
         "old",
         "",
         0,
         {0, 0},
         "old",
         {},
         true},
        {"select all, copy",
         "abc",
         1,
         none,
         true,
         {keyStep(Key::A, ctrl), keyStep(Key::C, ctrl)},
         "",
         "abc",
         1,
         {0, 3},
         "abc",
         {},
         true},
        {"shift+right twice, left",
         "abcdef",
         2,
         none,
         true,
         {keyStep(Key::Right, shift), keyStep(Key::Right, shift)},
         "",
         "abcdef",
         4,
         {2, 4},
         "",
         {},
         true},
        {"then left",
         "abcdef",
         4,
         {2, 4},
         true,
         {keyStep(Key::Left)},
         "",
         "abcdef",
         3,
         none,
         "",
         {},
         true},
        {"cut",
         "abcdef",
         4,
         {1, 4},
         true,
         {keyStep(Key::X, ctrl)},
         "",
         "aef",
         1,
         none,
         "bcd",
         {"changed aef"},
         true},
        {"paste over selection",
         "abcdef",
         4,
         {1, 4},
         true,
         {keyStep(Key::V, ctrl)},
         "XY",
         "aXYef",
         3,
         none,
         "XY",
         {"changed aXYef"},
         true},
        {"paste at cursor",
         "ab",
         1,
         none,
         true,
         {keyStep(Key::V, ctrl)},
         "XY",
         "aXYb",
         3,
         none,
         "XY",
         {"changed aXYb"},
         true},
        {"type over selection",
         "abcdef",
         1,
         {4, 1},
         true,
         {typeStep("Z")},
         "",
         "aZef",
         2,
         none,
         "",
         {"changed aZef"},
         true},
        {"backspace at 0",
         "ab",
         0,
         none,
         true,
         {keyStep(Key::Backspace)},
         "",
         "ab",
         0,
         none,
         "",
         {},
         true},
        {"delete at end",
         "ab",
         2,
         none,
         true,
         {keyStep(Key::Delete)},
         "",
         "ab",
         2,
         none,
         "",
         {},
         true},
        {"backspace",
         "abc",
         2,
         none,
         true,
         {keyStep(Key::Backspace)},
         "",
         "ac",
         1,
         none,
         "",
         {"changed ac"},
         true},
        {"delete selection",
         "abcd",
         3,
         {1, 3},
         true,
         {keyStep(Key::Delete)},
         "",
         "ad",
         1,
         none,
         "",
         {"changed ad"},
         true},
        {"home, end", "abc", 1, none, true, {keyStep(Key::Home)}, "", "abc", 0, none, "", {}, true},
        {"shift+end",
         "abc",
         1,
         none,
         true,
         {keyStep(Key::End, shift)},
         "",
         "abc",
         3,
         {1, 3},
         "",
         {},
         true},
        {"enter",
         "abc",
         3,
         none,
         true,
         {keyStep(Key::Enter)},
         "",
         "abc",
         3,
         none,
         "",
         {"text abc"},
         true},
        {"tab", "abc", 3, none, true, {keyStep(Key::Tab)}, "", "abc", 3, none, "", {}, false},
        {"up", "abc", 3, none, true, {keyStep(Key::Up)}, "", "abc", 3, none, "", {}, false},
        {"down", "abc", 3, none, true, {keyStep(Key::Down)}, "", "abc", 3, none, "", {}, false},
        {"page up",
         "abc",
         3,
         none,
         true,
         {keyStep(Key::PageUp)},
         "",
         "abc",
         3,
         none,
         "",
         {},
         false},
        {"page down",
         "abc",
         3,
         none,
         true,
         {keyStep(Key::PageDown)},
         "",
         "abc",
         3,
         none,
         "",
         {},
         false},
        {"escape with focus",
         "abc",
         3,
         none,
         true,
         {keyStep(Key::Escape)},
         "",
         "abc",
         3,
         none,
         "",
         {"text abc", "focus 0"},
         true},
        {"unknown key", "abc", 3, none, true, {keyStep(Key::F5)}, "", "abc", 3, none, "", {}, true},
        // Whole characters.
        {"backspace after e acute",
         "a\xC3\xA9",
         3,
         none,
         true,
         {keyStep(Key::Backspace)},
         "",
         "a",
         1,
         none,
         "",
         {"changed a"},
         true},
        {"left across e acute",
         "a\xC3\xA9",
         3,
         none,
         true,
         {keyStep(Key::Left)},
         "",
         "a\xC3\xA9",
         1,
         none,
         "",
         {},
         true},
        {"right across e acute",
         "\xC3\xA9z",
         0,
         none,
         true,
         {keyStep(Key::Right)},
         "",
         "\xC3\xA9z",
         2,
         none,
         "",
         {},
         true},
        {"delete e acute",
         "\xC3\xA9z",
         0,
         none,
         true,
         {keyStep(Key::Delete)},
         "",
         "z",
         0,
         none,
         "",
         {"changed z"},
         true},
    };
    for (const auto& c : cases) {
        auto edit = LineEdit::create(host.context, host.window);
        std::vector<std::string> callbacks;
        edit->setText(c.text);
        host.settle(200, 40);
        if (c.focus) {
            // The window passes keys on by focus, so the edit must have it before the moves below.
            edit->takeKeyFocus();
        }
        // Reach the cursor and the selection as a user would: Home, then Right, then shift.
        host.window->key(Key::Home, true);
        // The press count is limited by the byte length, so an offset that cannot be reached ends
        // in the assertion below and not in an endless loop. In "a" plus e acute, two presses go
        // from 0 to 1 to 3.
        for (int i = 0; i < static_cast<int>(c.text.size()) && edit->getCursorPos() < c.cursor;
             ++i) {
            host.window->key(Key::Right, true);
        }
        if (c.selection.first != -1) {
            // Anchor then end, by shift-moves from the anchor.
            host.window->key(Key::Home, true);
            // This counts key presses while the table holds byte offsets. The two agree because
            // the rows with a starting selection use single byte characters.
            for (int i = 0; i < c.selection.first; ++i) {
                host.window->key(Key::Right, true);
            }
            // For {4, 1} the anchor is reached with four moves right, then three shifted moves
            // left extend the selection to 1.
            const int step = c.selection.second > c.selection.first ? 1 : -1;
            for (int i = c.selection.first; i != c.selection.second; i += step) {
                host.window->key(step > 0 ? Key::Right : Key::Left, true, shift);
            }
            if (c.cursor != c.selection.second) {
                // Only the table rows whose cursor is the selection's end are reachable.
                ADD_FAILURE() << c.name;
            }
        }
        // Confirms the starting state first, so a failure in the setup is not mistaken for a wrong
        // result of the steps.
        ASSERT_EQ(c.cursor, edit->getCursorPos()) << c.name;
        ASSERT_EQ(c.selection, edit->getSelection()) << c.name;
        // Filled only after the setup moves, just before the steps that may read or replace it.
        clipboard->text = c.clipboardBefore;
        // The callbacks are attached after the setup, so taking focus and moving the cursor are
        // not recorded.
        edit->setTextCallback([&](const std::string& v) { callbacks.push_back("text " + v); });
        edit->setTextChangedCallback(
            [&](const std::string& v) { callbacks.push_back("changed " + v); });
        edit->setFocusCallback([&](bool v) { callbacks.push_back(v ? "focus 1" : "focus 0"); });
        bool accepted = true;
        for (const auto& step : c.steps) {
            if (Key::Tab == step.key) {
                // Through the window a Tab nobody takes moves key focus.
                KeyEvent event(step.key, step.modifiers, Vector2i());
                // Sent directly to the edit, so the accept flag shows the edit's own decision to
                // leave Tab to others.
                edit->keyPressEvent(event);
                accepted = event.accept;
            } else if (step.key != Key::Unknown) {
                accepted = host.window->key(step.key, true, step.modifiers);
            } else {
                host.window->text(step.text);
            }
        }
        EXPECT_EQ(c.outText, edit->getText()) << c.name;
        EXPECT_EQ(c.outCursor, edit->getCursorPos()) << c.name;
        EXPECT_EQ(c.outSelection, edit->getSelection()) << c.name;
        EXPECT_EQ(c.outClipboard, clipboard->text) << c.name;
        // The order counts too: Escape reports the text before the loss of focus.
        EXPECT_EQ(c.callbacks, callbacks) << c.name;
        EXPECT_EQ(c.accepted, accepted) << c.name;
        KeyEvent release(Key::A, 0, Vector2i());
        edit->keyReleaseEvent(release);
        EXPECT_TRUE(release.accept);
        // Losing focus reports the text and the focus change. The callbacks write to a vector that
        // is destroyed before the edit, so these two are removed before the edit is detached.
        edit->setTextCallback(nullptr);
        edit->setFocusCallback(nullptr);
        // Takes the edit out of the shared window, so the next row starts without it.
        edit->setParent(nullptr);
    }
}

TEST_F(LineEditTest, FocusSetTextAndAShorterTextUnderASelection) {
    auto edit = LineEdit::create(host.context, host.window);
    auto other = TestWidget::create("other", host.context, host.window, nullptr);
    // Without this the widget could not take the focus away from the edit later on.
    other->setAcceptsKeyFocus(true);
    std::vector<std::string> callbacks;
    edit->setTextCallback([&](const std::string& v) { callbacks.push_back("text " + v); });
    edit->setTextChangedCallback(
        [&](const std::string& v) { callbacks.push_back("changed " + v); });
    edit->setFocusCallback([&](bool v) { callbacks.push_back(v ? "focus 1" : "focus 0"); });
    edit->setText("abcdef");
    // Setting a text puts the cursor behind its last character.
    EXPECT_EQ(6, edit->getCursorPos());
    edit->setText("abcdef");
    edit->clearText();
    edit->clearText();
    EXPECT_EQ(0, edit->getCursorPos());
    // Changes made by the program are silent; the callbacks report only what the user does.
    EXPECT_TRUE(callbacks.empty());

    edit->takeKeyFocus();
    host.window->text("abcdef");
    host.window->key(Key::A, true, ctrl);
    EXPECT_EQ(std::make_pair(0, 6), edit->getSelection());
    // The selection stays past the end of a shorter text; copying takes what is left of it.
    edit->setText("ab");
    host.window->key(Key::C, true, ctrl);
    EXPECT_EQ("ab", clipboard->text);
    // Typing replaces the outdated selection 0 to 6, which covers all of "ab", so only the Z
    // remains.
    host.window->text("Z");
    EXPECT_EQ("Z", edit->getText());
    EXPECT_EQ(1, edit->getCursorPos());

    callbacks.clear();
    other->takeKeyFocus();
    // Losing focus commits the text first and then reports the focus change. It also drops the
    // selection.
    EXPECT_EQ((std::vector<std::string>{"text Z", "focus 0"}), callbacks);
    EXPECT_EQ(std::make_pair(-1, -1), edit->getSelection());

    // Escape without focus is taken and does nothing.
    callbacks.clear();
    KeyEvent escape(Key::Escape, 0, Vector2i());
    // The window would not route the key to an edit without focus, so the event is handed over
    // directly.
    edit->keyPressEvent(escape);
    EXPECT_TRUE(escape.accept);
    EXPECT_TRUE(callbacks.empty());

    // No clipboard: copy, cut and paste do nothing.
    host.window->setClipboard(nullptr);
    edit->takeKeyFocus();
    host.window->key(Key::A, true, ctrl);
    host.window->key(Key::X, true, ctrl);
    host.window->key(Key::V, true, ctrl);
    // Cutting must not delete the selected text when there is nowhere to store it.
    EXPECT_EQ("Z", edit->getText());
}

TEST_F(LineEditTest, SizeMouseAndBlink) {
    lineEditClockNow = vl::system::Context::Clock::time_point(std::chrono::hours(1));
    // The clock belongs to the Context class and not to one context, so it also applies to the
    // host's context made earlier. It has to be reset at the end of the test.
    vl::system::Context::setClock(&lineEditClock);
    auto edit = LineEdit::create(host.context, host.window);
    edit->setHStretch(Stretch::Expanding);
    host.settle(300, 40);
    const auto font = host.style->getFontRole(FontRole::Mono, 1.F);
    const auto metrics = host.fontSystem->getMetrics(font);
    // The preferred width is that of 20 characters in the mono font and does not depend on the
    // text.
    const Size2i format = host.fontSystem->getSize(std::string(20, ' '), font, 0);
    EXPECT_EQ(Size2i(format.w + 2 * 2 + 4, metrics.lineHeight + 2 * 2 + 4), edit->getSizeHint());

    // A click before anything was drawn puts the cursor at 0.
    edit->setText("hello");
    host.window->cursorEnter(true);
    host.window->cursorPos(250, 10);
    host.window->press();
    host.window->release();
    // Mouse positions are matched against glyph positions, which do not exist before the first
    // drawing.
    EXPECT_EQ(0, edit->getCursorPos());
    EXPECT_TRUE(edit->hasKeyFocus());
    // This pass lays out and draws "hello", so the next press can be matched to a character.
    host.settle(300, 40);

    // Past the last glyph: the end. Dragging back over the first glyph selects to 0.
    host.window->cursorPos(250, 10);
    host.window->press();
    EXPECT_EQ(5, edit->getCursorPos());
    host.window->cursorPos(2, 10);
    host.window->release();
    EXPECT_EQ(0, edit->getCursorPos());
    // The press set the anchor at 5 and the drag moved the other end to 0, so the pair runs
    // backwards.
    EXPECT_EQ(std::make_pair(5, 0), edit->getSelection());

    // Drawn: frame with focus, field, selection, text, cursor, clipped to the field.
    host.window->setGeometry(Box2<int>(0, 0, 1, 1));
    // The window was just set to 1 by 1, so this pass changes its size again and the whole edit is
    // drawn anew.
    host.cycle(300, 40);
    auto meshes = host.render->of("mesh");
    ASSERT_FALSE(meshes.empty());
    EXPECT_EQ(host.style->getColorRole(ColorRole::KeyFocus), meshes[0].color);
    auto rects = host.render->of("rect");
    // At least two, because the cursor may add a rectangle after the field and the selection.
    ASSERT_GE(rects.size(), 2U);
    EXPECT_EQ(host.style->getColorRole(ColorRole::Base), rects[0].color);
    EXPECT_EQ(host.style->getColorRole(ColorRole::Checked), rects[1].color);
    ASSERT_EQ(1U, host.render->of("text").size());
    // The 300 by 40 window covers 0 to 299 and 0 to 39; two pixels off each side leave 2 to 297
    // and 2 to 37.
    EXPECT_EQ(Box2<int>(Vector2i(2, 2), Vector2i(297, 37)), host.render->of("text")[0].clipRect);

    // The blink: visible after a move, hidden after more than half a second, then back.
    EXPECT_TRUE(edit->isCursorVisible());
    // Exactly 500 milliseconds is not yet enough. One more makes it 501 and hides the cursor at
    // the next pass.
    lineEditClockNow += std::chrono::milliseconds(500);
    host.cycle(300, 40);
    EXPECT_TRUE(edit->isCursorVisible());
    lineEditClockNow += std::chrono::milliseconds(1);
    host.cycle(300, 40);
    EXPECT_FALSE(edit->isCursorVisible());
    // The interval is counted from the last switch, so another 501 milliseconds bring the cursor
    // back.
    lineEditClockNow += std::chrono::milliseconds(501);
    host.cycle(300, 40);
    EXPECT_TRUE(edit->isCursorVisible());
    edit->releaseKeyFocus();
    host.cycle(300, 40);
    EXPECT_FALSE(edit->isCursorVisible());
    // Each step is longer than a blink interval, so a blink still running without focus would show
    // up here.
    for (int i = 0; i < 3; ++i) {
        lineEditClockNow += std::chrono::milliseconds(600);
        host.cycle(300, 40);
        EXPECT_FALSE(edit->isCursorVisible());
    }
    // Hiding hides the cursor at once.
    edit->takeKeyFocus();
    // Moving the cursor makes it visible at once, without waiting for a pass.
    host.window->key(Key::End, true);
    EXPECT_TRUE(edit->isCursorVisible());
    edit->hide();
    EXPECT_FALSE(edit->isCursorVisible());
    // Restores the normal clock; otherwise later tests in the same process would see time standing
    // still.
    vl::system::Context::setClock(nullptr);
}

TEST_F(LineEditTest, SearchBoxClearsItself) {
    auto box = SearchBox::create(host.context, host.window);
    std::vector<std::string> reported;
    box->setCallback([&](const std::string& v) { reported.push_back(v); });
    host.settle(300, 40);
    box->setText("x");
    box->setText("");
    // Setting the text from code does not call the search callback, just as with the line edit.
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(box->getClearButton()->isEnabled(false));

    box->getLineEdit()->takeKeyFocus();
    // Typing into the inner edit is reported by the box on each change, without Enter.
    host.window->text("a");
    EXPECT_EQ(std::vector<std::string>{"a"}, reported);
    EXPECT_TRUE(box->getClearButton()->isEnabled(false));
    // The clear button needs its geometry before the centre can be clicked.
    host.settle(300, 40);
    clickAt(*host.window, centerOf(box->getClearButton()));
    // Clearing by click counts as a user's change, so the empty text is reported, and the button
    // has nothing left to clear.
    EXPECT_EQ((std::vector<std::string>{"a", ""}), reported);
    EXPECT_EQ("", box->getText());
    EXPECT_FALSE(box->getClearButton()->isEnabled(false));
    EXPECT_EQ("Search", box->getLineEdit()->getToolTip());
    EXPECT_EQ("Clear the search", box->getClearButton()->getToolTip());
}
