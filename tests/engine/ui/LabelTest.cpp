/*
 * Checks a label's size hint, its pending update flags and its draw calls without a GPU. The test
 * host supplies the style, the font system, a window and a render object that records calls, which
 * are then looked up by kind. Setters leave update flags on the label, and the host's settle() and
 * cycle() run the passes that use them up.
 */
#include "tests/engine/ui/UITestSupport.h"

#include "engine/ui/Label.h"

#include <gtest/gtest.h>

using namespace vl::ui;
using mirelo::test::TestHost;
using vl::math::Box2;
using vl::math::Size2i;
using vl::math::Vector2i;

namespace {

// The update kinds are bits, so as ints they can be combined and compared with getUpdates().
constexpr int Size = static_cast<int>(Update::Size);
constexpr int Draw = static_cast<int>(Update::Draw);

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window gives its own children its box: keep the label one level down.
        holder = mirelo::test::TestWidget::create("holder", host.context, host.window, nullptr);
        label = Label::create(host.context, holder);
        font = host.style->getFontRole(FontRole::Label, 1.F);
        metrics = host.fontSystem->getMetrics(font);
        // A zero line height would let the position and size checks below pass without proving
        // anything.
        ASSERT_GT(metrics.lineHeight, 0);
    }

    // Sends the event straight to the label, so measuring is tested without the window's other
    // passes.
    void sizeHint(float scale = 1.F) {
        label->sizeHintEvent(SizeHintEvent(host.style, nullptr, host.fontSystem, scale));
    }

    // Declared first and so destroyed last: the label and its holder are released before the host
    // they were created from.
    TestHost host;
    std::shared_ptr<mirelo::test::TestWidget> holder;
    std::shared_ptr<Label> label;
    vl::image::FontInfo font;
    vl::image::FontMetrics metrics;
};

} // namespace

TEST_F(LabelTest, SizeHintIsTheTextWithItsMargin) {
    label->setText("Hello");
    label->setMarginRole(SizeRole::MarginSmall);
    sizeHint();
    const Size2i text = host.fontSystem->getSize("Hello", font);
    // MarginSmall is 5 at scale 1 and applies to both sides, which adds 10.
    EXPECT_EQ(Size2i(text.w + 10, text.h + 10), label->getSizeHint());
    EXPECT_EQ(0, label->getUpdates() & Size);

    label->setText("");
    sizeHint();
    // Empty text has no width but keeps the height of one line.
    EXPECT_EQ(Size2i(10, metrics.lineHeight + 10), label->getSizeHint());

    // A new display scale measures again without any setter; MarginInside doubles.
    label->setText("Hello");
    label->setMarginRole(SizeRole::MarginInside);
    sizeHint(2.F);
    const auto big = host.style->getFontRole(FontRole::Label, 2.F);
    EXPECT_EQ(24, big.size);
    const Size2i bigText = host.fontSystem->getSize("Hello", big);
    EXPECT_EQ(Size2i(bigText.w + 8, bigText.h + 8), label->getSizeHint());
}

TEST_F(LabelTest, SettersMarkOnlyWhatChanged) {
    label->setText("Hello");
    host.settle(200, 100);
    EXPECT_EQ(0, label->getUpdates());
    // Setting an equal value must not mark anything, or unchanged labels would be laid out again.
    label->setText("Hello");
    EXPECT_EQ(0, label->getUpdates());
    // A colour cannot change the size, so only a redraw is due; the font and margin below need
    // both.
    label->setTextRole(ColorRole::Red);
    EXPECT_EQ(Draw, label->getUpdates());
    host.settle(200, 100);
    label->setFontRole(FontRole::Title);
    EXPECT_EQ(Size | Draw, label->getUpdates());
    host.settle(200, 100);
    label->setMarginRole(SizeRole::Margin);
    EXPECT_EQ(Size | Draw, label->getUpdates());
}

TEST_F(LabelTest, DrawsEveryLineAtItsBaseline) {
    label->setText("one\n\ntwo");
    label->setMarginRole(SizeRole::MarginSmall);
    host.settle(200, 100);
    label->setGeometry(Box2<int>(10, 20, 150, 80));
    host.settle(200, 100);
    // Settling leaves nothing pending, so a colour change is what makes the next cycle draw the
    // text again.
    label->setTextRole(ColorRole::Red);
    host.cycle(200, 100);
    const auto texts = host.render->of("text");
    ASSERT_EQ(3u, texts.size());
    // Left aligned, centred vertically in the geometry.
    const int top = 20 + 80 / 2 - label->getSizeHint().h / 2 + 5;
    for (size_t i = 0; i < 3; ++i) {
        // The x position is the geometry's 10 plus the margin of 5. Each line lies one line height
        // below the previous one, the empty one included.
        EXPECT_EQ(Vector2i(15, top + metrics.ascender + metrics.lineHeight * static_cast<int>(i)),
                  texts[i].pos);
        EXPECT_EQ(host.style->getColorRole(ColorRole::Red), texts[i].color);
    }
    EXPECT_EQ(3u, texts[0].glyphs.size());
    // The blank line still produces a draw call, only without glyphs.
    EXPECT_TRUE(texts[1].glyphs.empty());
    EXPECT_EQ(3u, texts[2].glyphs.size());
}

TEST_F(LabelTest, LeadingLineBreakCountsInTheSizeButNotInTheLines) {
    label->setText("\nword");
    host.settle(200, 100);
    EXPECT_EQ(metrics.lineHeight * 2, label->getSizeHint().h);
    // A geometry as high as the hint leaves no room for centring, so the baseline can be compared
    // with the ascender alone.
    label->setGeometry(Box2<int>(0, 0, 200, label->getSizeHint().h));
    host.settle(200, 100);
    label->setTextRole(ColorRole::Red);
    host.cycle(200, 100);
    const auto texts = host.render->of("text");
    ASSERT_EQ(1u, texts.size());
    // The remaining line sits where the first one would, although the size counts two lines.
    EXPECT_EQ(metrics.ascender, texts[0].pos.y);
}

TEST_F(LabelTest, EmptyTextDrawsNothing) {
    label->setBackgroundRole(ColorRole::Base);
    label->setGeometry(Box2<int>(0, 0, 50, 50));
    host.cycle(200, 100);
    EXPECT_TRUE(host.render->of("text").empty());
    // The background does not depend on the text and is still painted.
    EXPECT_EQ(1u, host.render->of("rect").size());
}
