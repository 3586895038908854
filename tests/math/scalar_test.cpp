#include "math/scalar.h"

#include "math/crt_rand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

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

// The first draws after each seed, as Windows' C runtime gives them.
TEST(CrtRand, DrawsTheWindowsRuntimeSequence) {
    struct Seeded {
        std::uint32_t seed;
        int first[6];
    };
    const Seeded sequences[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724}},
        {0, {38, 7719, 21238, 2437, 8855, 11797}},
        {7, {61, 17422, 15215, 7040, 15521, 6516}},
    };
    for (const Seeded& s : sequences) {
        crtSrand(s.seed);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(crtRand(), s.first[i]) << "seed " << s.seed << ", draw " << i;
    }
}

#ifdef _WIN32
// Where the C runtime is Windows' own, its rand() and ours draw the same, seed after seed.
TEST(CrtRand, DrawsWhatTheCRuntimeDraws) {
    for (std::uint32_t seed : {1u, 0u, 7u, 12345u, 0xFFFFFFFFu}) {
        std::srand(seed);
        crtSrand(seed);
        for (int i = 0; i < 100000; ++i) ASSERT_EQ(crtRand(), std::rand()) << seed << ", " << i;
    }
}
#endif

TEST(CrtRand, StaysWithinFifteenBitsAndReachesBothEnds) {
    crtSrand(1);
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 1 << 20; ++i) {
        const int r = crtRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}

// The seed whose next draw is `drawn`: the state that draw leaves is drawn << 16, and one step
// back from it is (state - increment) times the multiplier's inverse modulo 2^32.
std::uint32_t seedBefore(int drawn) {
    const std::uint32_t multiplier = 214013u;
    std::uint32_t inverse = multiplier;  // Newton's iteration doubles the correct low bits
    for (int i = 0; i < 5; ++i) inverse *= 2u - multiplier * inverse;
    return ((static_cast<std::uint32_t>(drawn) << 16) - 2531011u) * inverse;
}

struct RandomCase {
    float centre, spread;
    int drawn;  // what the generator returns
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

TEST(RandomRange, MapsEachDrawnValueAndDrawsExactlyOne) {
    for (const RandomCase& c : randomCases) {
        crtSrand(seedBefore(c.drawn));
        const float value = randomRange(c.centre, c.spread);
        EXPECT_NEAR(value, c.expected, c.tolerance)
            << "randomRange(" << c.centre << ", " << c.spread << ") drawing " << c.drawn;
        // Exactly one draw: the generator stands where one step from the seed leaves it.
        crtSrand(seedBefore(c.drawn));
        crtRand();
        const std::uint32_t afterOne = crtRandState::seed;
        crtSrand(seedBefore(c.drawn));
        randomRange(c.centre, c.spread);
        EXPECT_EQ(crtRandState::seed, afterOne) << "drawing " << c.drawn;
    }
}

}  // namespace
