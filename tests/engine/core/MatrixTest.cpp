/*
 * Checks the matrix types and the functions that build transforms by applying them to points and
 * by looking at single stored elements. The elements lie column after column, and vectors are
 * multiplied on the right, so in a product the right-hand matrix acts first. Results that pass
 * through trigonometry or division are compared within a small tolerance, and the others exactly.
 */
#include "engine/core/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vl::math;

namespace {

// Sets w to 1 so that translations take effect.
Vector4f apply(const Matrix4x4f& m, float x, float y, float z) {
    return m * Vector4f(x, y, z, 1.F);
}

void expectNear(const Vector4f& a, const Vector4f& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6F);
    EXPECT_NEAR(a.y, b.y, 1e-6F);
    EXPECT_NEAR(a.z, b.z, 1e-6F);
    EXPECT_NEAR(a.w, b.w, 1e-6F);
}

} // namespace

TEST(Matrix, StartsAsIdentityAndStoresValuesInOrder) {
    const Matrix4x4f identity;
    for (int i = 0; i < 16; ++i) {
        // The diagonal of a 4x4 matrix sits at 0, 5, 10 and 15, the multiples of 5.
        EXPECT_EQ(identity.e[i], (0 == i % 5) ? 1.F : 0.F) << i;
    }
    const Matrix4x4f m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.e[i], static_cast<float>(i));
    }
    // The first index picks the group of four: 3 * 4 + 0 = 12.
    EXPECT_EQ(m.get(3, 0), 12.F);
    EXPECT_EQ(identity * m, m);
    EXPECT_EQ(m * identity, m);
    const Matrix3x3f m3;
    EXPECT_EQ(m3.get(2, 2), 1.F);
    EXPECT_EQ(m3.get(0, 1), 0.F);
}

TEST(Matrix, MultipliesSoTheRightOperandActsFirst) {
    // The point (1, 1, 0) is scaled to (2, 2, 0), then moved to (3, 4, 3). In the other order it
    // moves to (2, 3, 3) and scales to (4, 6, 3).
    const Matrix4x4f m = translation(Vector3f(1.F, 2.F, 3.F)) * scaling(Vector3f(2.F, 2.F, 1.F));
    expectNear(apply(m, 1.F, 1.F, 0.F), Vector4f(3.F, 4.F, 3.F, 1.F));
    const Matrix4x4f other =
        scaling(Vector3f(2.F, 2.F, 1.F)) * translation(Vector3f(1.F, 2.F, 3.F));
    expectNear(apply(other, 1.F, 1.F, 0.F), Vector4f(4.F, 6.F, 3.F, 1.F));
    const Matrix4x4f a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Matrix4x4f b(2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 1, 0, 0, 2, 0, 1);
    // Column i of a * b is a applied to column i of b.
    const Matrix4x4f ab = a * b;
    for (int i = 0; i < 4; ++i) {
        const Vector4f column =
            a * Vector4f(b.e[4 * i], b.e[4 * i + 1], b.e[4 * i + 2], b.e[4 * i + 3]);
        EXPECT_EQ(ab.e[4 * i], column.x);
        EXPECT_EQ(ab.e[4 * i + 1], column.y);
        EXPECT_EQ(ab.e[4 * i + 2], column.z);
        EXPECT_EQ(ab.e[4 * i + 3], column.w);
    }
}

TEST(Matrix, BuildsOrthographicProjections) {
    const Matrix4x4f m = orthographic(0.F, 100.F, 50.F, 0.F, -1.F, 1.F);
    // With bottom 50 and top 0, y = 0 lands at +1, which gives a y-down pixel frame.
    expectNear(apply(m, 0.F, 0.F, 0.F), Vector4f(-1.F, 1.F, 0.F, 1.F));
    expectNear(apply(m, 100.F, 50.F, 0.F), Vector4f(1.F, -1.F, 0.F, 1.F));
    EXPECT_EQ(m.e[14], 0.F);
    // Negative zero compares equal to zero, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(m.e[14]));
    EXPECT_EQ(m.e[10], -1.F);
    EXPECT_EQ(m.e[15], 1.F);
}

TEST(Matrix, BuildsPerspectiveProjections) {
    const Matrix4x4f m = perspectiveProjection(90.F, 1.F, 0.1F, 10000.F);
    EXPECT_NEAR(m.e[0], 1.F, 1e-6F);
    EXPECT_NEAR(m.e[5], 1.F, 1e-6F);
    // With near 0.1 and far 10000 this is -(10000.1 / 9999.9), and element 14 is -(2000 / 9999.9).
    EXPECT_NEAR(m.e[10], -1.00002F, 1e-6F);
    EXPECT_EQ(m.e[11], -1.F);
    EXPECT_NEAR(m.e[14], -0.200002F, 1e-6F);
    EXPECT_EQ(m.e[15], 0.F);
    // Doubling the aspect halves the horizontal scale.
    const Matrix4x4f wide = perspectiveProjection(90.F, 2.F, 0.1F, 10000.F);
    EXPECT_NEAR(wide.e[0], 0.5F, 1e-6F);
}

TEST(Matrix, BuildsRotations) {
    expectNear(apply(rotationX(90.F), 0.F, 1.F, 0.F), Vector4f(0.F, 0.F, 1.F, 1.F));
    expectNear(apply(rotationY(90.F), 0.F, 0.F, 1.F), Vector4f(1.F, 0.F, 0.F, 1.F));
    EXPECT_EQ(degreesToRadians(180.F), 3.14159274F);
    EXPECT_EQ(rotationX(0.F), Matrix4x4f());
}
