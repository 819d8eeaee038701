#pragma once

#include "engine/core/Vector.h"

#include <array>

namespace vl {
namespace math {

//! A 4x4 matrix in OpenGL's layout: element (i, j) at position 4 * i + j, where i is the
//! column and j the row, so a translation is at positions 12, 13 and 14. A default matrix is
//! the identity.
template <typename T>
class Matrix4x4 {
public:
    constexpr Matrix4x4()
        : e{T(1), T(0), T(0), T(0), T(0), T(1), T(0), T(0),
            T(0), T(0), T(1), T(0), T(0), T(0), T(0), T(1)} {}
    constexpr Matrix4x4(T e0, T e1, T e2, T e3, T e4, T e5, T e6, T e7, T e8, T e9, T e10, T e11,
                        T e12, T e13, T e14, T e15)
        : e{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15} {}

    std::array<T, 16> e;

    //! Element (i, j): column i, row j.
    constexpr T get(int i, int j) const { return e[4 * i + j]; }

    constexpr bool operator==(const Matrix4x4&) const = default;
};

//! A 3x3 matrix, element (i, j) at position 3 * i + j. A default matrix is the identity.
template <typename T>
class Matrix3x3 {
public:
    constexpr Matrix3x3()
        : e{T(1), T(0), T(0), T(0), T(1), T(0), T(0), T(0), T(1)} {}
    constexpr Matrix3x3(T e0, T e1, T e2, T e3, T e4, T e5, T e6, T e7, T e8)
        : e{e0, e1, e2, e3, e4, e5, e6, e7, e8} {}

    std::array<T, 9> e;

    constexpr T get(int i, int j) const { return e[3 * i + j]; }

    constexpr bool operator==(const Matrix3x3&) const = default;
};

using Matrix4x4f = Matrix4x4<float>;
using Matrix3x3f = Matrix3x3<float>;

//! The product a * b: applied to a vector, b acts first and then a.
Matrix4x4<float> operator*(const Matrix4x4<float>& a, const Matrix4x4<float>& b);

//! The matrix applied to a column vector.
Vector4<float> operator*(const Matrix4x4<float>&, const Vector4<float>&);

//! Degrees to radians in single precision.
float degreesToRadians(float);

Matrix4x4<float> orthographic(float left, float right, float bottom, float top, float nearClip,
                              float farClip);
//! A perspective projection; the field of view is in degrees and the aspect is width / height.
Matrix4x4<float> perspectiveProjection(float fov, float aspect, float nearClip, float farClip);
Matrix4x4<float> translation(const Vector3<float>&);
Matrix4x4<float> scaling(const Vector3<float>&);
//! Rotations about the x and y axes; angles in degrees.
Matrix4x4<float> rotationX(float angle);
Matrix4x4<float> rotationY(float angle);

} // namespace math
} // namespace vl
