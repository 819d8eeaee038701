#include "engine/ui/LayoutUtil.h"

#include <algorithm>
#include <cstdlib>

namespace vl {
namespace ui {

namespace {

//! The first and last pixel of a span of "size" placed in [min, max].
void place(int min, int max, int size, Stretch stretch, int alignment, int& outMin, int& outMax) {
    if (Stretch::Expanding == stretch) {
        outMin = min;
        outMax = max;
        return;
    }
    const int length = max - min + 1;
    switch (alignment) {
        case 0:
            outMin = min;
            break;
        case 1:
            outMin = min + length / 2 - size / 2;
            break;
        default:
            outMin = max + 1 - size;
            break;
    }
    outMax = outMin + size - 1;
}

} // namespace

math::Box2<int> align(const math::Box2<int>& box, const math::Size2<int>& sizeHint,
                      Stretch hStretch, Stretch vStretch, HAlign hAlign, VAlign vAlign) {
    math::Box2<int> out;
    place(box.min.x, box.max.x, sizeHint.w, hStretch, static_cast<int>(hAlign), out.min.x,
          out.max.x);
    place(box.min.y, box.max.y, sizeHint.h, vStretch, static_cast<int>(vAlign), out.min.y,
          out.max.y);
    return out;
}

std::string format(int value) {
    int width = value < 0 ? 2 : 1;
    for (long long magnitude = std::llabs(static_cast<long long>(value)); magnitude >= 10;
         magnitude /= 10) {
        ++width;
    }
    return std::string(static_cast<size_t>(width), '0');
}

std::string format(float value, int precision) {
    // Truncation toward zero, kept inside the range of int (NaN counts as 0).
    const float limit = 2147483520.F;
    const float clamped = value == value ? std::max(-limit, std::min(value, limit)) : 0.F;
    return format(static_cast<int>(clamped));
}

} // namespace ui
} // namespace vl
