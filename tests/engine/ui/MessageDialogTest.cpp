#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/Label.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/MessageDialogSystem.h"
#include "engine/ui/PushButton.h"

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

class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = MessageDialogSystem::create(host.context);
        host.context->addSystem(system);
    }

    std::shared_ptr<PushButton> button(const std::string& text) {
        auto found = findWidgets<PushButton>(
            host.window, [&](const PushButton& b) { return b.getText() == text; });
        return found.empty() ? nullptr : found.front();
    }

    std::vector<std::shared_ptr<MessageDialog>> dialogs() {
        return findWidgets<MessageDialog>(host.window);
    }

    TestHost host;
    std::shared_ptr<MessageDialogSystem> system;
};

} // namespace

TEST_F(MessageDialogTest, AnswersOnceAndLeavesTheWindow) {
    struct Case {
        const char* button;
        std::vector<bool> answers;
    };
    for (const Case& c : {Case{"OK", {true}}, Case{"Cancel", {false}}}) {
        std::vector<bool> answers;
        system->open("Delete the clip?", host.window,
                     [&](bool value) { answers.push_back(value); });
        ASSERT_EQ(1U, dialogs().size());
        EXPECT_TRUE(dialogs()[0]->hasKeyFocus());
        host.settle(400, 300);
        auto labels = findWidgets<Label>(host.window);
        ASSERT_EQ(2U, labels.size());
        EXPECT_EQ("Message", labels[0]->getText());
        EXPECT_EQ("Delete the clip?", labels[1]->getText());
        // "Cancel" at the left edge, "OK" at the right.
        EXPECT_LT(button("Cancel")->getGeometry().max.x, button("OK")->getGeometry().min.x);

        clickAt(*host.window, centerOf(button(c.button)));
        EXPECT_EQ(c.answers, answers) << c.button;
        EXPECT_TRUE(dialogs().empty()) << c.button;
        EXPECT_FALSE(system->getDialog()) << c.button;
        host.settle(400, 300);
        EXPECT_EQ(c.answers, answers) << c.button;
    }
}

TEST_F(MessageDialogTest, ClosesWithoutAnAnswer) {
    enum class Way { Escape, ClickText, ClickOutside, ShiftEscape };
    for (Way way : {Way::Escape, Way::ClickText, Way::ClickOutside, Way::ShiftEscape}) {
        int answers = 0;
        auto below = TestWidget::create("below", host.context, host.window, nullptr);
        below->setPress(true);
        system->open("Text", host.window, [&](bool) { ++answers; });
        host.settle(400, 300);
        switch (way) {
            case Way::Escape:
                EXPECT_TRUE(host.window->key(Key::Escape, true));
                break;
            case Way::ShiftEscape:
                host.window->key(Key::Escape, true, static_cast<int>(KeyModifier::Shift));
                break;
            case Way::ClickText:
                clickAt(*host.window, centerOf(findWidgets<Label>(host.window)[1]));
                break;
            case Way::ClickOutside:
                clickAt(*host.window, Vector2i(2, 2));
                EXPECT_FALSE(below->log->empty());
                EXPECT_EQ("below:press", below->log->front());
                break;
        }
        EXPECT_EQ(0, answers);
        EXPECT_EQ(Way::ShiftEscape == way ? 1U : 0U, dialogs().size());
        EXPECT_EQ(Way::ShiftEscape == way, static_cast<bool>(system->getDialog()));
        if (auto dialog = system->getDialog()) {
            dialog->close();
        }
        below->setParent(nullptr);
    }
}

TEST_F(MessageDialogTest, ASecondOpenClosesTheFirstAndAnEmptyCallbackStillCloses) {
    std::vector<std::string> answers;
    system->open("first", host.window,
                 [&](bool v) { answers.push_back(v ? "first 1" : "first 0"); });
    auto first = system->getDialog();
    system->open("second", host.window,
                 [&](bool v) { answers.push_back(v ? "second 1" : "second 0"); });
    EXPECT_FALSE(first->isOpen());
    ASSERT_EQ(1U, dialogs().size());
    EXPECT_NE(first, dialogs()[0]);
    host.settle(400, 300);
    clickAt(*host.window, centerOf(button("OK")));
    EXPECT_EQ(std::vector<std::string>{"second 1"}, answers);
    EXPECT_TRUE(dialogs().empty());

    // No callback: the click closes the dialog, nothing is thrown.
    system->open("no callback", host.window, nullptr);
    host.settle(400, 300);
    EXPECT_NO_THROW(clickAt(*host.window, centerOf(button("Cancel"))));
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(system->getDialog());
}

TEST_F(MessageDialogTest, PanelInsideTheMarginWithShadowBelowOnly) {
    for (float scale : {1.F, 2.F}) {
        system->open("Text", host.window, [](bool) {});
        auto dialog = system->getDialog();
        host.settle(2000, 1200, scale);
        const int margin = 40 * static_cast<int>(scale);
        const auto content = dialog->getChildren().front();
        const Box2<int> g = content->getGeometry();
        EXPECT_GE(g.min.x, margin);
        EXPECT_GE(g.min.y, margin);
        // Centred: the size hint fits, so the content keeps it.
        EXPECT_EQ(content->getSizeHint(), g.getSize());
        EXPECT_NEAR(g.min.x, 2000 - 1 - g.max.x, 1);

        host.window->setGeometry(Box2<int>(0, 0, 1, 1));
        host.cycle(2000, 1200, scale);
        const auto shadows = host.render->of("colorMesh");
        ASSERT_FALSE(shadows.empty());
        int minY = 1 << 30;
        int maxY = -(1 << 30);
        for (const auto& v : shadows.front().mesh.positions) {
            minY = std::min(minY, static_cast<int>(v.y));
            maxY = std::max(maxY, static_cast<int>(v.y));
        }
        EXPECT_GE(minY, g.min.y) << scale;
        EXPECT_GT(maxY, g.max.y) << scale;
        const auto rects = host.render->of("rect");
        bool panel = false;
        for (const auto& r : rects) {
            panel |= r.box == g && r.color == host.style->getColorRole(ColorRole::Window);
        }
        EXPECT_TRUE(panel) << scale;
        dialog->close();
    }

    // A content larger than the room gets exactly the room; an expanding one fills it.
    auto dialog = MessageDialog::create("x", host.context);
    dialog->getChildren().front()->setParent(nullptr);
    auto big = TestWidget::create("big", host.context, dialog, nullptr);
    big->hint = Size2i(1000, 10);
    dialog->open(host.window);
    host.settle(400, 300);
    EXPECT_EQ(Box2<int>(Vector2i(40, 145), Vector2i(359, 154)), big->getGeometry());
    big->setStretch(Stretch::Expanding);
    host.settle(400, 300);
    EXPECT_EQ(Box2<int>(Vector2i(40, 40), Vector2i(359, 259)), big->getGeometry());

    // Every close detaches and calls the close callback.
    int closes = 0;
    dialog->setCloseCallback([&] { ++closes; });
    dialog->close();
    dialog->close();
    EXPECT_EQ(2, closes);
    EXPECT_FALSE(dialog->getParent().lock());
}
