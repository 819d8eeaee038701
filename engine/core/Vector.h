#pragma once

#include <nlohmann/json_fwd.hpp>

#include <iosfwd>

namespace vl {
namespace math {

//! Two components; instances for int and float.
template <typename T>
class Vector2 {
public:
    constexpr Vector2() = default;
    constexpr Vector2(T x, T y)
        : x(x)
        , y(y) {}

    T x = T(0);
    T y = T(0);

    constexpr bool operator==(const Vector2&) const = default;
};

//! Three components; instance for float.
template <typename T>
class Vector3 {
public:
    constexpr Vector3() = default;
    constexpr Vector3(T x, T y, T z)
        : x(x)
        , y(y)
        , z(z) {}

    T x = T(0);
    T y = T(0);
    T z = T(0);

    constexpr bool operator==(const Vector3&) const = default;
};

//! Four components; instance for float.
template <typename T>
class Vector4 {
public:
    constexpr Vector4() = default;
    constexpr Vector4(T x, T y, T z, T w)
        : x(x)
        , y(y)
        , z(z)
        , w(w) {}

    T x = T(0);
    T y = T(0);
    T z = T(0);
    T w = T(0);

    constexpr bool operator==(const Vector4&) const = default;
};

using Vector2i = Vector2<int>;
using Vector2f = Vector2<float>;
using Vector3f = Vector3<float>;
using Vector4f = Vector4<float>;

//! Component-wise arithmetic in the component type.
template <typename T>
constexpr Vector2<T> operator+(const Vector2<T>& a, const Vector2<T>& b) {
    return Vector2<T>(a.x + b.x, a.y + b.y);
}
template <typename T>
constexpr Vector2<T> operator-(const Vector2<T>& a, const Vector2<T>& b) {
    return Vector2<T>(a.x - b.x, a.y - b.y);
}
template <typename T>
constexpr Vector2<T> operator*(const Vector2<T>& a, T b) {
    return Vector2<T>(a.x * b, a.y * b);
}
template <typename T>
constexpr Vector3<T> operator+(const Vector3<T>& a, const Vector3<T>& b) {
    return Vector3<T>(a.x + b.x, a.y + b.y, a.z + b.z);
}
template <typename T>
constexpr Vector3<T> operator-(const Vector3<T>& a, const Vector3<T>& b) {
    return Vector3<T>(a.x - b.x, a.y - b.y, a.z - b.z);
}
template <typename T>
constexpr Vector3<T> operator*(const Vector3<T>& a, T b) {
    return Vector3<T>(a.x * b, a.y * b, a.z * b);
}

//! Text forms: the components joined by "," ("3,4"). Readers take one word, split it at ","
//! into exactly the number of components (else vl::error::ParseError); a piece that holds no
//! number reads as 0.
std::ostream& operator<<(std::ostream&, const Vector2<int>&);
std::ostream& operator<<(std::ostream&, const Vector2<float>&);
std::ostream& operator<<(std::ostream&, const Vector3<float>&);
std::ostream& operator<<(std::ostream&, const Vector4<float>&);
std::istream& operator>>(std::istream&, Vector2<int>&);
std::istream& operator>>(std::istream&, Vector2<float>&);
std::istream& operator>>(std::istream&, Vector3<float>&);
std::istream& operator>>(std::istream&, Vector4<float>&);

//! JSON forms: arrays of the components. The JSON library's own errors pass through.
void to_json(nlohmann::json&, const Vector2<int>&);
void to_json(nlohmann::json&, const Vector2<float>&);
void to_json(nlohmann::json&, const Vector3<float>&);
void to_json(nlohmann::json&, const Vector4<float>&);
void from_json(const nlohmann::json&, Vector2<int>&);
void from_json(const nlohmann::json&, Vector2<float>&);
void from_json(const nlohmann::json&, Vector3<float>&);
void from_json(const nlohmann::json&, Vector4<float>&);

} // namespace math
} // namespace vl
