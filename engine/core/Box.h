#pragma once

#include "engine/core/Size.h"
#include "engine/core/Vector.h"

#include <algorithm>
#include <type_traits>

namespace vl {
namespace math {

//! An axis-aligned box given by two corners, kept as given.
//!
//! An integer box is inclusive: max is the last pixel inside, so its width is
//! max.x - min.x + 1. A float box is continuous: its width is max.x - min.x.
template <typename T>
class Box2 {
public:
    constexpr Box2() = default;
    constexpr Box2(const Vector2<T>& min, const Vector2<T>& max)
        : min(min)
        , max(max) {}
    //! A box of w x h at (x, y).
    constexpr Box2(T x, T y, T w, T h)
        : min(x, y)
        , max(x + w - _one(), y + h - _one()) {}

    Vector2<T> min;
    Vector2<T> max;

    constexpr T getWidth() const { return max.x - min.x + _one(); }
    constexpr T getHeight() const { return max.y - min.y + _one(); }
    constexpr Size2<T> getSize() const { return Size2<T>(getWidth(), getHeight()); }
    constexpr float getAspect() const { return getSize().getAspect(); }

    //! Whether the point lies inside; the max edge is outside.
    constexpr bool contains(const Vector2<T>& p) const {
        return min.x <= p.x && p.x < max.x && min.y <= p.y && p.y < max.y;
    }

    //! Whether the boxes overlap; boxes that share an edge coordinate intersect.
    constexpr bool intersects(const Box2& b) const {
        return !(b.max.x < min.x || max.x < b.min.x || b.max.y < min.y || max.y < b.min.y);
    }

    //! The overlap of the boxes, not normalised: disjoint boxes give an empty box whose max
    //! lies below its min.
    constexpr Box2 intersect(const Box2& b) const {
        return Box2(Vector2<T>(std::max(min.x, b.min.x), std::max(min.y, b.min.y)),
                    Vector2<T>(std::min(max.x, b.max.x), std::min(max.y, b.max.y)));
    }

    //! Moves every side outward by m (inward for a negative m).
    constexpr Box2 grow(T m) const {
        return Box2(Vector2<T>(min.x - m, min.y - m), Vector2<T>(max.x + m, max.y + m));
    }

    constexpr bool operator==(const Box2&) const = default;

private:
    static constexpr T _one() { return std::is_integral_v<T> ? T(1) : T(0); }
};

using Box2i = Box2<int>;
using Box2f = Box2<float>;

//! Each coordinate multiplied in float and truncated toward zero.
Box2<int> operator*(const Box2<int>&, float);
Box2<float> operator*(const Box2<float>&, float);

//! Text form "0,0-1919,1079": the corners joined by "-" (negative coordinates as for ranges).
//! JSON form [[min.x, min.y], [max.x, max.y]].
std::ostream& operator<<(std::ostream&, const Box2<int>&);
std::ostream& operator<<(std::ostream&, const Box2<float>&);
std::istream& operator>>(std::istream&, Box2<int>&);
std::istream& operator>>(std::istream&, Box2<float>&);
void to_json(nlohmann::json&, const Box2<int>&);
void to_json(nlohmann::json&, const Box2<float>&);
void from_json(const nlohmann::json&, Box2<int>&);
void from_json(const nlohmann::json&, Box2<float>&);

} // namespace math
} // namespace vl
