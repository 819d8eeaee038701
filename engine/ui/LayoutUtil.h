#pragma once

#include "engine/core/Box.h"
#include "engine/core/Size.h"

#include <string>

namespace vl {
namespace ui {

//! Whether a layout gives a widget its size hint or all the room along an axis.
enum class Stretch { Fixed, Expanding };

enum class HAlign { Left, Center, Right };

enum class VAlign { Top, Center, Bottom };

//! Where a widget of the size hint goes inside the box. An expanding axis takes the box's
//! whole extent; a fixed one takes the hint, which may reach past the box.
math::Box2<int> align(const math::Box2<int>& box, const math::Size2<int>& sizeHint,
                      Stretch hStretch, Stretch vStretch, HAlign, VAlign);

//! A text of '0' characters as wide as the number written in decimal (with its sign), for
//! measuring number fields.
std::string format(int value);

//! The same text as format() of the value truncated toward zero; the precision adds no
//! decimals.
std::string format(float value, int precision);

} // namespace ui
} // namespace vl
