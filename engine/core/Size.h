#pragma once

#include <nlohmann/json_fwd.hpp>

#include <iosfwd>

namespace vl {
namespace math {

//! A width and a height; instances for int and float.
template <typename T>
class Size2 {
public:
    constexpr Size2() = default;
    constexpr Size2(T w, T h)
        : w(w)
        , h(h) {}

    T w = T(0);
    T h = T(0);

    constexpr bool isValid() const { return w > T(0) && h > T(0); }

    //! Width divided by height; 0 when the height is not positive.
    constexpr float getAspect() const {
        return h > T(0) ? static_cast<float>(w) / static_cast<float>(h) : 0.F;
    }

    constexpr bool operator==(const Size2&) const = default;

    //! By width, then by height.
    constexpr bool operator<(const Size2& other) const {
        return w < other.w || (w == other.w && h < other.h);
    }
};

using Size2i = Size2<int>;
using Size2f = Size2<float>;

//! Text form "1920x1080"; JSON form [w, h].
std::ostream& operator<<(std::ostream&, const Size2<int>&);
std::ostream& operator<<(std::ostream&, const Size2<float>&);
std::istream& operator>>(std::istream&, Size2<int>&);
std::istream& operator>>(std::istream&, Size2<float>&);
void to_json(nlohmann::json&, const Size2<int>&);
void to_json(nlohmann::json&, const Size2<float>&);
void from_json(const nlohmann::json&, Size2<int>&);
void from_json(const nlohmann::json&, Size2<float>&);

} // namespace math
} // namespace vl
