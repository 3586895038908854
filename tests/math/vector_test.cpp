/*
 * Checks vector arithmetic, exact and fast normalisation and the plane's signed distance against
 * small values worked by hand. EXPECT_FLOAT_EQ leaves room for a few units in the last place,
 * while the division test compares exactly because the last bit is what it is about.
 */
#include "math/vector.h"
#include "math/plane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectVector(const Vector3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(Vector3, ArithmeticWorksPerComponent) {
    const Vector3 a(1, 2, 3), b(10, 20, 40);
    expectVector(a + b, 11, 22, 43);
    expectVector(b - a, 9, 18, 37);
    expectVector(-a, -1, -2, -3);
    expectVector(2.0f * a, 2, 4, 6);
    expectVector(a * 2.0f, 2, 4, 6);
    EXPECT_FLOAT_EQ(dot(a, b), 10 + 40 + 120);
    EXPECT_FLOAT_EQ(lengthSquared(a), 14);

    // The compound operators run as a chain on one vector: adding b and taking a away leaves b,
    // which is then halved.
    Vector3 v = a;
    v += b;
    expectVector(v, 11, 22, 43);
    v -= a;
    expectVector(v, 10, 20, 40);
    v *= 0.5f;
    expectVector(v, 5, 10, 20);
}

// Division is a true division per component, not a multiplication by the reciprocal; for these
// values the two differ in the last bit.
TEST(Vector3, DivisionDividesEachComponent) {
    const float s = 3.0f;
    const Vector3 v(1.0f, 7.0f, 10.0f);
    // If both ways of dividing gave the same z, the exact checks below could not tell them apart.
    ASSERT_NE(v.z / s, v.z * (1.0f / s));
    Vector3 q = v / s;
    EXPECT_EQ(q.x, v.x / s);
    EXPECT_EQ(q.y, v.y / s);
    EXPECT_EQ(q.z, v.z / s);
}

TEST(Vector3, NormalizeExactlyAndFast) {
    Vector3 exact(3, 4, 0);
    exact.normalize();
    expectVector(exact, 0.6f, 0.8f, 0.0f);

    Vector3 fast(3, 4, 0);
    fast.normalizeFast();
    EXPECT_NEAR(std::sqrt(lengthSquared(fast)), 1.0f, 0.002f);
    EXPECT_NEAR(fast.x / fast.y, 0.75f, 1e-6f);  // only the length is approximate

    Vector3 zero(0, 0, 0);
    // A zero vector has no direction; the fast form must leave it at zero and not produce NaN.
    zero.normalizeFast();
    expectVector(zero, 0, 0, 0);
}

TEST(Vector4, ThreeValuesMeanOpaqueAndArithmeticCoversAlpha) {
    Vector4 c(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(c.w, 1.0f);
    // Alpha goes through both operators like the colours: (1 + 1) * 2 = 4.
    Vector4 d = (c + Vector4(1, 1, 1, 1)) * 2.0f;
    EXPECT_FLOAT_EQ(d.x, 2.5f);
    EXPECT_FLOAT_EQ(d.y, 3.0f);
    EXPECT_FLOAT_EQ(d.z, 3.5f);
    EXPECT_FLOAT_EQ(d.w, 4.0f);
}

TEST(Plane, SignedDistanceUsesTheNormalAsGiven) {
    const Plane floor(0, 1, 0, -2);  // y = 2
    EXPECT_FLOAT_EQ(floor.signedDistance(Vector3(7, 2, -3)), 0.0f);
    EXPECT_FLOAT_EQ(floor.signedDistance(Vector3(7, 2, -3) + floor.normal), 1.0f);
    // The distance is the dot product with the normal plus the offset: -1 - 2 = -3, negative below
    // the plane.
    EXPECT_FLOAT_EQ(floor.signedDistance(Vector3(0, -1, 0)), -3.0f);
    // Not normalised: a normal of length 2 doubles the value.
    EXPECT_FLOAT_EQ(Plane(0, 2, 0, -4).signedDistance(Vector3(0, 3, 0)), 2.0f);
}

}  // namespace
