/*
 * Multiplies 4x4 matrices and builds projection, translation, scaling and rotation matrices for
 * column vectors. Positions run column by column, so e[4 * i + j] is column i, row j, and every
 * builder relies on that. Builders start from zero() or the default identity and set only the
 * elements that differ.
 */
#include "engine/core/Matrix.h"

#include <cmath>

namespace vl {
namespace math {

namespace {

// Needed because a default matrix is the identity, whose diagonal would remain wherever a builder
// sets nothing.
Matrix4x4<float> zero() {
    return Matrix4x4<float>(0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F, 0.F,
                            0.F, 0.F);
}

} // namespace

// Column i of the result is a applied to column i of b. With a moving x by 10 and b doubling it, x
// = 1 ends at 12.
Matrix4x4<float> operator*(const Matrix4x4<float>& a, const Matrix4x4<float>& b) {
    Matrix4x4<float> out = zero();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.F;
            for (int k = 0; k < 4; ++k) {
                sum += b.e[4 * i + k] * a.e[4 * k + j];
            }
            out.e[4 * i + j] = sum;
        }
    }
    return out;
}

Vector4<float> operator*(const Matrix4x4<float>& m, const Vector4<float>& v) {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {0.F, 0.F, 0.F, 0.F};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            out[j] += m.e[4 * i + j] * in[i];
        }
    }
    return Vector4<float>(out[0], out[1], out[2], out[3]);
}

float degreesToRadians(float value) {
    return value / 360.F * 6.2831855F;
}

// Maps the given volume to -1..1 on each axis. With left 0 and right 100, e[0] is 0.02 and e[12]
// is -1, so x = 100 gives 1. Opposite bounds must differ, as their differences are divisors.
Matrix4x4<float> orthographic(float left, float right, float bottom, float top, float nearClip,
                              float farClip) {
    Matrix4x4<float> out = zero();
    out.e[0] = 2.F / (right - left);
    out.e[5] = 2.F / (top - bottom);
    out.e[10] = -2.F / (farClip - nearClip);
    out.e[12] = -(right + left) / (right - left);
    out.e[13] = -(top + bottom) / (top - bottom);
    out.e[14] = -(farClip + nearClip) / (farClip - nearClip);
    out.e[15] = 1.F;
    return out;
}

// The angle is vertical, since only the x scale is divided by the aspect.
Matrix4x4<float> perspectiveProjection(float fov, float aspect, float nearClip, float farClip) {
    const float t = std::tan(degreesToRadians(fov) * 0.5F);
    Matrix4x4<float> out = zero();
    out.e[0] = (1.F / t) / aspect;
    out.e[5] = 1.F / t;
    out.e[10] = -(farClip + nearClip) / (farClip - nearClip);
    // Makes w equal to -z, so the later division by w shrinks distant points. With clips 1 and 3,
    // e[10] is -2 and e[14] is -3: z = -1 maps to -1 and z = -3 to 1.
    out.e[11] = -1.F;
    out.e[14] = -2.F * farClip * nearClip / (farClip - nearClip);
    out.e[15] = 0.F;
    return out;
}

// The offset is multiplied by w, so a vector with w = 0 is not moved.
Matrix4x4<float> translation(const Vector3<float>& v) {
    Matrix4x4<float> out;
    out.e[12] = v.x;
    out.e[13] = v.y;
    out.e[14] = v.z;
    return out;
}

Matrix4x4<float> scaling(const Vector3<float>& v) {
    Matrix4x4<float> out = zero();
    out.e[0] = v.x;
    out.e[5] = v.y;
    out.e[10] = v.z;
    out.e[15] = 1.F;
    return out;
}

// A positive quarter turn takes +y to +z.
Matrix4x4<float> rotationX(float angle) {
    const float a = degreesToRadians(angle);
    const float c = std::cos(a);
    const float s = std::sin(a);
    Matrix4x4<float> out = zero();
    out.e[0] = 1.F;
    out.e[5] = c;
    out.e[6] = s;
    out.e[9] = -s;
    out.e[10] = c;
    out.e[15] = 1.F;
    return out;
}

// A positive quarter turn takes +z to +x, so the sine signs are placed opposite to those of
// rotationX().
Matrix4x4<float> rotationY(float angle) {
    const float a = degreesToRadians(angle);
    const float c = std::cos(a);
    const float s = std::sin(a);
    Matrix4x4<float> out = zero();
    out.e[0] = c;
    out.e[2] = -s;
    out.e[5] = 1.F;
    out.e[8] = s;
    out.e[10] = c;
    out.e[15] = 1.F;
    return out;
}

} // namespace math
} // namespace vl
