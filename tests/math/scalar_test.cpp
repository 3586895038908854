#include "math/scalar.h"
#include "tests/math/scripted_rand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FastInvSqrt, OfOneIsJustBelowOne) {
    float y = fast_inv_sqrt(1.0f);
    EXPECT_LT(y, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.99830717f);  // the one Newton step from 0x5F3759DF - (i >> 1)
}

TEST(FastInvSqrt, StaysWithinTwoTenthsOfAPercent) {
    for (float x : {0.001f, 0.25f, 2.0f, 3.0f, 25.0f, 1000.0f, 12345.0f, 1.0e7f})
        EXPECT_NEAR(fast_inv_sqrt(x) * std::sqrt(x), 1.0f, 0.002f) << x;
}

struct RandomCase {
    float centre, spread;
    int drawn;  // what rand() returns
    float expected, tolerance;
};

// u = r/32767 * 2 - 1 spans [-1, 1]; the result is centre + spread * u * |u|.
const RandomCase randomCases[] = {
    {0, 1, 0, -1.0f, 0},
    {0, 1, 32767, 1.0f, 1e-6f},
    {0, 1, 16383, 0.0f, 1e-6f},
    {0, 1, 16384, 0.0f, 1e-6f},
    {0, 1, 24575, 0.25f, 1e-4f},  // u about 0.5: squared, keeping the sign
    {0, 1, 8192, -0.25f, 1e-4f},
    {10, 4, 0, 6.0f, 0},
    {10, 4, 32767, 14.0f, 1e-5f},
    {5, 0, 0, 5.0f, 0},
    {5, 0, 32767, 5.0f, 0},
    {5, 0, 12345, 5.0f, 0},
};

TEST(RandomRange, MapsEachRandValueAndDrawsExactlyOne) {
    for (const RandomCase& c : randomCases) {
        scriptedRand::script({c.drawn, 999});
        EXPECT_NEAR(randomRange(c.centre, c.spread), c.expected, c.tolerance)
            << "randomRange(" << c.centre << ", " << c.spread << ") with rand() = " << c.drawn;
        EXPECT_EQ(scriptedRand::calls(), 1);
    }
}

}  // namespace
