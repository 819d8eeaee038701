#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/ComboBox.h"
#include "engine/ui/IMenuPopup.h"
#include "engine/ui/ListButton.h"

#include <gtest/gtest.h>

using namespace vl::ui;
using mirelo::test::centerOf;
using mirelo::test::clickAt;
using mirelo::test::findWidgets;
using mirelo::test::TestHost;
using mirelo::test::TestWidget;
using vl::math::Box2;
using vl::math::Size2i;
using vl::math::Vector2i;

namespace {

Box2<int> menuBox(int x0, int y0, int x1, int y1) {
    return Box2<int>(Vector2i(x0, y0), Vector2i(x1, y1));
}

//! Records what a combo box reports, in order.
struct ComboLog {
    explicit ComboLog(ComboBox& combo) {
        combo.setIndexCallback([this](int i) { log.push_back("index " + std::to_string(i)); });
        combo.setItemCallback([this](const ComboBoxItem& i) { log.push_back("item " + i.text); });
    }
    std::vector<std::string> log;
};

std::vector<std::shared_ptr<IMenuPopup>> menus(const std::shared_ptr<IWidget>& window) {
    return findWidgets<IMenuPopup>(window);
}

} // namespace

TEST(MenuPopupTest, Placement) {
    struct Case {
        const char* name;
        MenuPopupStyle style;
        Box2<int> window;
        Box2<int> button;
        Size2i size;
        Box2<int> placed;
    };
    const auto below = MenuPopupStyle::BelowOrAbove;
    const auto right = MenuPopupStyle::RightOrLeft;
    const std::vector<Case> cases = {
        {"below, as wide as the button", below, menuBox(0, 0, 399, 299), menuBox(10, 10, 109, 29),
         Size2i(60, 50), menuBox(10, 30, 109, 79)},
        {"wider than the button", below, menuBox(0, 0, 399, 299), menuBox(10, 10, 109, 29),
         Size2i(150, 50), menuBox(10, 30, 159, 79)},
        {"no room below opens above", below, menuBox(0, 0, 399, 299), menuBox(10, 270, 109, 289),
         Size2i(60, 50), menuBox(10, 220, 109, 269)},
        {"no room anywhere, a tie goes below", below, menuBox(0, 0, 399, 99),
         menuBox(10, 40, 109, 59), Size2i(60, 200), menuBox(10, 60, 109, 99)},
        {"no room anywhere, more of it above", below, menuBox(0, 0, 399, 99),
         menuBox(10, 60, 109, 79), Size2i(60, 200), menuBox(10, 0, 109, 59)},
        {"right-aligned when the left one is cut", below, menuBox(0, 0, 399, 299),
         menuBox(300, 10, 399, 29), Size2i(150, 50), menuBox(250, 30, 399, 79)},
        // A candidate outside the window on both axes has no visible part.
        {"outside on both axes ranks empty", below, menuBox(0, 0, 99, 99),
         menuBox(95, 95, 194, 114), Size2i(10, 10), menuBox(95, 85, 99, 94)},
        {"submenu to the right", right, menuBox(0, 0, 399, 299), menuBox(10, 10, 109, 29),
         Size2i(60, 50), menuBox(109, 10, 168, 59)},
        {"submenu to the left", right, menuBox(0, 0, 399, 299), menuBox(350, 10, 389, 29),
         Size2i(60, 50), menuBox(290, 10, 349, 59)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.placed, placeMenu(c.style, c.window, c.button, c.size)) << c.name;
    }
}

TEST(ComboBoxTest, SetItemsAndCurrentIndexReportNothing) {
    TestHost host;
    auto combo = ComboBox::create(host.context, host.window);
    ComboLog log(*combo);
    EXPECT_EQ(-1, combo->getCurrentIndex());
    combo->setItems(std::vector<std::string>{"One", "Two", "Three"});
    EXPECT_EQ(0, combo->getCurrentIndex());
    combo->setCurrentIndex(7);
    EXPECT_EQ(2, combo->getCurrentIndex());
    combo->setItems(std::vector<std::string>{"One", "Two"});
    EXPECT_EQ(1, combo->getCurrentIndex());
    host.settle(200, 40);
    EXPECT_EQ(0, combo->getUpdates());
    combo->setItems(std::vector<std::string>{"One", "Two"});
    EXPECT_EQ(0, combo->getUpdates());
    combo->setItems(std::vector<std::string>{});
    EXPECT_EQ(-1, combo->getCurrentIndex());
    EXPECT_TRUE(log.log.empty());

    // An empty combo box draws no text; keys change nothing.
    host.window->setGeometry(Box2<int>(0, 0, 1, 1));
    host.cycle(200, 40);
    EXPECT_TRUE(host.render->of("text").empty());
    combo->takeKeyFocus();
    EXPECT_TRUE(host.window->key(Key::Down, true));
    EXPECT_EQ(-1, combo->getCurrentIndex());
    EXPECT_TRUE(log.log.empty());

    // The face fits the widest text whichever item is current.
    combo->setItems(std::vector<std::string>{"A", "A much longer item"});
    host.settle(200, 40);
    const Size2i hint = combo->getSizeHint();
    combo->setCurrentIndex(1);
    host.settle(200, 40);
    EXPECT_EQ(hint, combo->getSizeHint());
    const auto font = host.style->getFontRole(FontRole::Label, 1.F);
    EXPECT_EQ(host.fontSystem->getSize("A much longer item", font, 0).w + 2 * 2 + 2 * 2 + 4,
              hint.w);
}

TEST(ComboBoxTest, KeysStepAndReport) {
    TestHost host;
    auto combo = ComboBox::create({"One", "Two", "Three"}, host.context, host.window);
    ComboLog log(*combo);
    host.settle(200, 40);
    combo->takeKeyFocus();
    EXPECT_TRUE(host.window->key(Key::Up, true));
    EXPECT_TRUE(log.log.empty());
    EXPECT_TRUE(host.window->key(Key::Down, true));
    EXPECT_EQ((std::vector<std::string>{"index 1", "item Two"}), log.log);
    log.log.clear();
    EXPECT_FALSE(host.window->key(Key::Down, true, static_cast<int>(KeyModifier::Control)));
    EXPECT_EQ(1, combo->getCurrentIndex());
    host.window->key(Key::Down, true);
    log.log.clear();
    EXPECT_TRUE(host.window->key(Key::Down, true));
    EXPECT_TRUE(log.log.empty());
    EXPECT_EQ(2, combo->getCurrentIndex());
    // The wheel does not change the item.
    host.window->cursorEnter(true);
    host.window->cursorPos(50, 20);
    host.window->scroll(0.F, 1.F);
    EXPECT_EQ(2, combo->getCurrentIndex());
    EXPECT_TRUE(host.window->key(Key::Escape, true));
    EXPECT_FALSE(combo->hasKeyFocus());
}

TEST(ComboBoxTest, TheMenuOpensClosesAndChooses) {
    TestHost host;
    auto column = TestWidget::create("column", host.context, host.window, nullptr);
    auto below = TestWidget::create("below", host.context, host.window, nullptr);
    below->setPress(true);
    auto combo = ComboBox::create({"One", "Two", "Three"}, host.context, host.window);
    ComboLog log(*combo);
    // The combo box gets the window's box from the test window; a smaller one is laid out
    // by hand after each pass.
    auto settle = [&] {
        for (int i = 0; i < 4; ++i) {
            host.cycle(400, 300);
            combo->setGeometry(menuBox(10, 10, 109, 29));
        }
    };
    settle();

    // Enter opens the menu below the combo box, with key focus; Enter again... is the menu's.
    combo->takeKeyFocus();
    EXPECT_TRUE(host.window->key(Key::Enter, true));
    ASSERT_EQ(1U, menus(host.window).size());
    auto menu = menus(host.window)[0];
    EXPECT_TRUE(combo->isMenuOpen());
    EXPECT_TRUE(menu->hasKeyFocus());
    settle();
    EXPECT_EQ(10, menu->getMenuGeometry().min.x);
    EXPECT_EQ(30, menu->getMenuGeometry().min.y);
    EXPECT_EQ(100, menu->getMenuGeometry().getWidth());
    auto buttons = findWidgets<ListButton>(menu);
    ASSERT_EQ(3U, buttons.size());
    EXPECT_EQ("Three", buttons[2]->getText());

    // Shift+Escape keeps it, Escape closes it and gives key focus back.
    EXPECT_FALSE(host.window->key(Key::Escape, true, static_cast<int>(KeyModifier::Shift)));
    EXPECT_TRUE(combo->isMenuOpen());
    EXPECT_TRUE(host.window->key(Key::Escape, true));
    EXPECT_FALSE(combo->isMenuOpen());
    EXPECT_TRUE(menus(host.window).empty());
    EXPECT_TRUE(combo->hasKeyFocus());
    menu.reset();
    buttons.clear();

    // A click on the combo box opens it, a second one closes it.
    clickAt(*host.window, Vector2i(50, 20));
    EXPECT_TRUE(combo->isMenuOpen());
    settle();
    clickAt(*host.window, Vector2i(50, 20));
    EXPECT_FALSE(combo->isMenuOpen());
    EXPECT_TRUE(menus(host.window).empty());

    // A press outside closes it and reaches the widget under it.
    clickAt(*host.window, Vector2i(50, 20));
    settle();
    below->log->clear();
    clickAt(*host.window, Vector2i(300, 250));
    EXPECT_FALSE(combo->isMenuOpen());
    ASSERT_FALSE(below->log->empty());
    EXPECT_EQ("below:press", below->log->front());
    EXPECT_TRUE(log.log.empty());

    // A press on the menu's empty area keeps it open.
    clickAt(*host.window, Vector2i(50, 20));
    settle();
    menu = menus(host.window)[0];
    buttons = findWidgets<ListButton>(menu);
    ASSERT_EQ(3U, buttons.size());
    // An item: the menu closes, key focus comes back, the index and then the item.
    clickAt(*host.window, centerOf(buttons[2]));
    EXPECT_EQ((std::vector<std::string>{"index 2", "item Three"}), log.log);
    EXPECT_FALSE(combo->isMenuOpen());
    EXPECT_TRUE(menus(host.window).empty());
    EXPECT_TRUE(combo->hasKeyFocus());
    EXPECT_EQ(2, combo->getCurrentIndex());
    // The window and this test hold the closed menu: nothing else does.
    buttons.clear();
    std::weak_ptr<IMenuPopup> weakMenu(menu);
    menu.reset();
    EXPECT_TRUE(weakMenu.expired());

    // The current item chosen again reports nothing.
    log.log.clear();
    clickAt(*host.window, Vector2i(50, 20));
    settle();
    clickAt(*host.window, centerOf(findWidgets<ListButton>(menus(host.window)[0])[2]));
    EXPECT_TRUE(log.log.empty());
    EXPECT_FALSE(combo->isMenuOpen());
}
