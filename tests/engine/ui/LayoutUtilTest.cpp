/*
 * Checks two layout helpers with plain values: align(), which places a size hint in a box by
 * stretch and alignment, and format(), which returns a string of zeros for measuring the width of
 * a number.
 */
#include "engine/ui/LayoutUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vl::ui;
using vl::math::Box2;
using vl::math::Size2i;
using vl::math::Vector2i;

TEST(LayoutUtil, AlignsHintsInBoxes) {
    // Both corners belong to the box, so 0 to 99 is 100 pixels wide. Centring a hint of 10 leaves
    // 90 spare and gives 45 to 54.
    const Box2<int> box(Vector2i(0, 0), Vector2i(99, 49));
    struct Case {
        Size2i hint;
        Stretch h;
        Stretch v;
        HAlign ha;
        VAlign va;
        Box2<int> result;
    };
    const std::vector<Case> cases = {
        {Size2i(10, 10), Stretch::Fixed, Stretch::Fixed, HAlign::Center, VAlign::Center,
         Box2<int>(Vector2i(45, 20), Vector2i(54, 29))},
        {Size2i(10, 10), Stretch::Fixed, Stretch::Fixed, HAlign::Right, VAlign::Bottom,
         Box2<int>(Vector2i(90, 40), Vector2i(99, 49))},
        {Size2i(10, 10), Stretch::Fixed, Stretch::Fixed, HAlign::Left, VAlign::Top,
         Box2<int>(Vector2i(0, 0), Vector2i(9, 9))},
        {Size2i(10, 10), Stretch::Expanding, Stretch::Expanding, HAlign::Right, VAlign::Top, box},
        {Size2i(10, 10), Stretch::Expanding, Stretch::Fixed, HAlign::Right, VAlign::Bottom,
         Box2<int>(Vector2i(0, 40), Vector2i(99, 49))},
        // A hint larger than the box reaches past it on both sides when centred.
        {Size2i(120, 60), Stretch::Fixed, Stretch::Fixed, HAlign::Center, VAlign::Center,
         Box2<int>(Vector2i(-10, -5), Vector2i(109, 54))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, align(box, c.hint, c.h, c.v, c.ha, c.va));
    }
    // This box is 11 wide and the hint 4. The 7 spare pixels halve to 3, rounded down, so the left
    // edge is 5 + 3 = 8.
    const Box2<int> odd(Vector2i(5, 0), Vector2i(15, 0));
    EXPECT_EQ(8,
              align(odd, Size2i(4, 1), Stretch::Fixed, Stretch::Fixed, HAlign::Center, VAlign::Top)
                  .min.x);
}

TEST(LayoutUtil, FormatsZerosAsWideAsTheNumber) {
    EXPECT_EQ("0", format(0));
    EXPECT_EQ("0", format(7));
    EXPECT_EQ("00", format(42));
    // The minus sign takes a place too: "-42" has three characters.
    EXPECT_EQ("000", format(-42));
    EXPECT_EQ("0000000000", format(2147483647));
    // Written as a subtraction because 2147483648 does not fit in an int.
    EXPECT_EQ("00000000000", format(-2147483647 - 1));
    // Only the integer part is measured, and the second argument adds no places: -.5 becomes 0 and
    // 123.9 has three digits.
    EXPECT_EQ("0", format(-.5F, 3));
    EXPECT_EQ("000", format(123.9F, 1));
    // Values beyond the range of int measure as the widest int.
    EXPECT_EQ("0000000000", format(1e20F, 2));
    EXPECT_EQ("00000000000", format(-1e20F, 2));
    // NaN has no integer value and is measured as 0.
    EXPECT_EQ("0", format(std::nanf(""), 2));
}
