// Scalar helpers of the scene math, all in single precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "math/crt_rand.h"

inline float square(float x) { return x * x; }

// Approximate 1/sqrt(x): the exponent trick for a first guess, then one Newton step, which keeps
// the relative error below about 0.2 %. Cheaper than sqrt and a division where that is enough
// (particle sprites, normal-map mip levels).
inline float fast_inv_sqrt(float x) {
    std::int32_t i;
    std::memcpy(&i, &x, sizeof i);
    std::int32_t j = 0x5F3759DF - (i >> 1);
    float y;
    std::memcpy(&y, &j, sizeof y);
    return y * (1.5f - 0.5f * x * y * y);
}

// A random value in [centre - spread, centre + spread], denser near the centre: u is uniform in
// [-1, 1] and u * |u| keeps its sign while pulling it in. Draws exactly one crtRand() value per
// call; the generator is never seeded, so every run sees the same sequence.
inline float randomRange(float centre, float spread) {
    const float inverseRandMax = 3.0518509e-05f;  // the float nearest to 1/32767
    // Windows' rand() on every platform: glibc's runs to 2^31 - 1 and draws another sequence.
    float u = float(crtRand()) * inverseRandMax * 2.0f - 1.0f;
    return centre + spread * u * std::fabs(u);
}
