/*
 * Checks how a button group of each type reacts to clicks and to setChecked(), and what becomes of
 * its buttons once the group is cleared or gone. Most tests go through a fixture that presses
 * Enter on three list buttons, logs the group's callbacks in order and writes the checked states
 * as a string. Clicks are expected to report through the callbacks, while setChecked() changes
 * states silently.
 */
#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/ButtonGroup.h"
#include "engine/ui/ListButton.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vl::ui;
using mirelo::test::TestHost;

namespace {

//! A group of three list buttons clicked through their keys.
struct GroupFixture {
    // The callbacks capture this, so the fixture has to stay where it was built: a copy would
    // share the group, but its clicks would still be logged in the first object. Buttons are added
    // in order, so the group's index equals the one in buttons.
    GroupFixture(ButtonGroupType type, const std::shared_ptr<vl::system::Context>& context)
        : group(ButtonGroup::create(type, context)) {
        for (int i = 0; i < 3; ++i) {
            auto button = ListButton::create(std::to_string(i), context);
            buttons.push_back(button);
            group->addButton(button);
        }
        group->setClickedCallback([this](int i) { log.push_back("clicked " + std::to_string(i)); });
        group->setCheckedCallback([this](int i, bool v) {
            log.push_back("checked " + std::to_string(i) + (v ? " 1" : " 0"));
        });
    }

    // The key press alone makes the click; no release is needed.
    void click(int i) {
        KeyEvent event(Key::Enter, 0, vl::math::Vector2i());
        buttons[i]->keyPressEvent(event);
    }

    // One character per button, button 0 first: "001" means that only button 2 is checked.
    std::string states() const {
        std::string out;
        for (const auto& b : buttons) {
            out += b->isChecked() ? "1" : "0";
        }
        return out;
    }

    std::shared_ptr<ButtonGroup> group;
    std::vector<std::shared_ptr<ListButton>> buttons;
    std::vector<std::string> log;
};

} // namespace

TEST(ButtonGroupTest, TypesAndClicks) {
    TestHost host;
    struct Case {
        ButtonGroupType type;
        std::vector<int> clicks;
        std::vector<std::string> log;
        std::string states;
    };
    using V = std::vector<std::string>;
    // "clicked" comes before "checked" for the same click. Radio and Toggle allow one checked
    // button at most, and the one that loses its check is not reported: going from 1 to 2 logs
    // only "checked 2 1". They differ on a second click, which leaves a Radio button checked but
    // turns a Toggle button off.
    const std::vector<Case> cases = {
        {ButtonGroupType::Click, {1, 1}, V{"clicked 1", "clicked 1"}, "000"},
        {ButtonGroupType::Check,
         {0, 2, 0},
         V{"clicked 0", "checked 0 1", "clicked 2", "checked 2 1", "clicked 0", "checked 0 0"},
         "001"},
        // A click on the checked button keeps it checked and reports nothing.
        {ButtonGroupType::Radio,
         {1, 1, 2},
         V{"clicked 1", "checked 1 1", "clicked 1", "clicked 2", "checked 2 1"},
         "001"},
        {ButtonGroupType::Toggle,
         {0, 0, 1, 2},
         V{"clicked 0", "checked 0 1", "clicked 0", "checked 0 0", "clicked 1", "checked 1 1",
           "clicked 2", "checked 2 1"},
         "001"},
    };
    for (const auto& c : cases) {
        // A new group for each case, so that neither states nor log carry over.
        GroupFixture f(c.type, host.context);
        for (int i : c.clicks) {
            f.click(i);
        }
        EXPECT_EQ(c.log, f.log) << static_cast<int>(c.type);
        EXPECT_EQ(c.states, f.states()) << static_cast<int>(c.type);
    }
}

TEST(ButtonGroupTest, SetCheckedByType) {
    TestHost host;
    {
        GroupFixture f(ButtonGroupType::Radio, host.context);
        // A Radio group ignores the false: naming the index is what checks it.
        f.group->setChecked(2, false);
        EXPECT_EQ("001", f.states());
        f.click(2);
        // The button was already checked, so the click adds no "checked" entry, and the
        // setChecked() call before it left none either.
        EXPECT_EQ(std::vector<std::string>{"clicked 2"}, f.log);
        // For Radio an index that matches no button unchecks them all.
        f.group->setChecked(7);
        EXPECT_EQ("000", f.states());
    }
    {
        GroupFixture f(ButtonGroupType::Check, host.context);
        f.group->setChecked(1, true);
        // For Check, indexes past the end or below 0 change nothing, so button 1 keeps its state.
        f.group->setChecked(5, true);
        f.group->setChecked(-1, true);
        EXPECT_EQ("010", f.states());
        EXPECT_TRUE(f.log.empty());
    }
    {
        GroupFixture f(ButtonGroupType::Toggle, host.context);
        f.group->setChecked(0, true);
        // Checking 1 takes the check from 0, as a click would.
        f.group->setChecked(1, true);
        EXPECT_EQ("010", f.states());
        // Unlike Radio, Toggle honours false and may end with nothing checked.
        f.group->setChecked(1, false);
        EXPECT_EQ("000", f.states());
        EXPECT_TRUE(f.log.empty());
    }
    {
        // A checked button added to a Click group is unchecked and stays so.
        auto group = ButtonGroup::create(ButtonGroupType::Click, host.context);
        auto button = ListButton::create(host.context);
        button->setCheckable(true);
        button->setChecked(true);
        group->addButton(button);
        EXPECT_FALSE(button->isChecked());
        EXPECT_FALSE(button->isCheckable());
        group->setChecked(0, true);
        EXPECT_FALSE(button->isChecked());
    }
}

TEST(ButtonGroupTest, IndexesRestartAfterClearing) {
    TestHost host;
    GroupFixture f(ButtonGroupType::Click, host.context);
    auto old = f.buttons[2];
    f.group->clearButtons();
    EXPECT_TRUE(f.group->getButtons().empty());
    auto fresh = ListButton::create(host.context);
    f.group->addButton(fresh);
    ASSERT_EQ(1U, f.group->getButtons().size());
    KeyEvent event(Key::Enter, 0, vl::math::Vector2i());
    fresh->keyPressEvent(event);
    old->keyPressEvent(event);
    // The new button gets index 0 because numbering starts over with the emptied group. The old
    // one is no longer listed but still reports under the index it was added with, 2, so a cleared
    // button that stays alive can go on calling the group's callback.
    EXPECT_EQ((std::vector<std::string>{"clicked 0", "clicked 2"}), f.log);
}

TEST(ButtonGroupTest, AClickAfterTheGroupHasEndedIsTheButtonsOwn) {
    TestHost host;
    // Given the window as parent, because the second half of the test clicks it with the mouse.
    auto button = ListButton::create(host.context, host.window);
    std::vector<int> got;
    {
        auto group = ButtonGroup::create(ButtonGroupType::Radio, host.context);
        group->addButton(button);
        group->setClickedCallback([&got](int i) { got.push_back(i); });
    }
    // The button still toggles itself; nothing reaches the freed group.
    KeyEvent event(Key::Enter, 0, vl::math::Vector2i());
    button->keyPressEvent(event);
    EXPECT_TRUE(event.accept);
    EXPECT_TRUE(got.empty());
    // The group is gone, but the button remains checkable, as the Radio group left it.
    EXPECT_TRUE(button->isChecked());
    // The button needs a layout before the pointer at (5, 5) can hit it.
    host.settle(100, 30);
    host.window->cursorEnter(true);
    host.window->cursorPos(5, 5);
    host.window->press();
    host.window->release();
    // A living Radio group would have kept the button checked on this second click. Turning off
    // shows that the group's rule ended with it.
    EXPECT_FALSE(button->isChecked());
}
